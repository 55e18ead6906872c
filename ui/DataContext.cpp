/*
 * Implements the bindable value and the keyed store that announces changes. Null pointers and JSON
 * null become the empty alternative, which Set drops, while the typed reads test the held
 * alternative and end in Refuse on a mismatch. The variant's index serves as the Kind, so the enum
 * and the variant's type list must keep the same order. Set writes first and calls the handlers
 * afterwards, so a handler can already read the new value through Get.
 */
#include "ui/DataContext.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"

DataValue::DataValue(const char* text) {
    if (text)
        _value = std::string(text);
}

DataValue::DataValue(SpritePtr sprite) {
    // A null pointer leaves the variant empty, so a value of kind Sprite starts out with a real
    // object behind it and ToText can read its name without a check.
    if (sprite)
        _value = std::move(sprite);
}

DataValue::DataValue(TexturePtr texture) {
    if (texture)
        _value = std::move(texture);
}

DataValue::DataValue(const Json& json) {
    if (json.IsAbsent() || json.IsNull())
        return;
    switch (json.Type()) {
        case JsonType::Bool:
            _value = json.AsBool();
            break;
        case JsonType::Int:
            _value = json.AsInt64();
            break;
        case JsonType::Double:
            _value = json.AsDouble();
            break;
        case JsonType::String:
            _value = json.AsString();
            break;
        default:
            throw std::invalid_argument("a JSON array or object is not a bind value");
    }
}

const char* DataValue::KindName(Kind kind) {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Flag:
            return "flag";
        case Kind::Integer:
            return "integer";
        case Kind::Number:
            return "number";
        case Kind::Text:
            return "text";
        case Kind::Colour:
            return "colour";
        case Kind::Sprite:
            return "sprite";
        case Kind::Texture:
            return "texture";
    }
    return "?";
}

void DataValue::Refuse(Kind wanted) const {
    throw BindTypeError(std::string("bind value is a ") + KindName(kind()) + ", not a " +
                        KindName(wanted));
}

bool DataValue::AsFlag() const {
    if (auto* v = std::get_if<bool>(&_value))
        return *v;
    Refuse(Kind::Flag);
}

std::int64_t DataValue::AsInteger() const {
    if (auto* v = std::get_if<std::int64_t>(&_value))
        return *v;
    Refuse(Kind::Integer);
}

double DataValue::AsNumber() const {
    if (auto* v = std::get_if<double>(&_value))
        return *v;
    // Integers widen to double here; beyond 2^53 in magnitude the result may be rounded.
    if (auto* v = std::get_if<std::int64_t>(&_value))
        return static_cast<double>(*v);
    Refuse(Kind::Number);
}

float DataValue::AsFloat() const {
    if (auto* v = std::get_if<double>(&_value))
        return static_cast<float>(*v);
    Refuse(Kind::Number);
}

const std::string& DataValue::AsText() const {
    if (auto* v = std::get_if<std::string>(&_value))
        return *v;
    Refuse(Kind::Text);
}

engine::Color DataValue::AsColour() const {
    if (auto* v = std::get_if<engine::Color>(&_value))
        return *v;
    Refuse(Kind::Colour);
}

const DataValue::SpritePtr& DataValue::AsSprite() const {
    if (auto* v = std::get_if<SpritePtr>(&_value))
        return *v;
    Refuse(Kind::Sprite);
}

const DataValue::TexturePtr& DataValue::AsTexture() const {
    if (auto* v = std::get_if<TexturePtr>(&_value))
        return *v;
    Refuse(Kind::Texture);
}

namespace {

std::string Shortest(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double, so
    // 0.5 gives "0.5" and 3.0 gives "3". The buffer has ample room for any double in this form.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Fixed(double value, int decimals) {
    // Large enough for every call from Format: the largest double has 309 digits before the point,
    // and with a sign, the point and 15 decimals that makes 326 characters.
    char buffer[512];
    int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    if (n < 0 || n >= static_cast<int>(sizeof buffer))
        return Shortest(value);
    return std::string(buffer, static_cast<std::size_t>(n));
}

// Puts a comma before each digit that has a multiple of three digits from itself to the point. For
// "-1234567.50" start is 1 and end is 8, so commas go in before indexes 2 and 5, giving
// "-1,234,567.50". The sign and the decimals are copied unchanged.
std::string Grouped(const std::string& fixed) {
    std::size_t start = (!fixed.empty() && fixed[0] == '-') ? 1 : 0;
    std::size_t end = fixed.find('.');
    if (end == std::string::npos)
        end = fixed.size();
    std::string out = fixed.substr(0, start);
    for (std::size_t i = start; i < end; ++i) {
        // The test i > start prevents a leading comma when the digit count is itself a multiple of
        // three, as in "123.00".
        if (i > start && (end - i) % 3 == 0)
            out += ',';
        out += fixed[i];
    }
    out += fixed.substr(end);
    return out;
}

}  // namespace

std::string DataValue::ToText() const {
    switch (kind()) {
        case Kind::Null:
            return "";
        case Kind::Flag:
            return AsFlag() ? "true" : "false";
        case Kind::Integer:
            return std::to_string(AsInteger());
        case Kind::Number:
            return Shortest(std::get<double>(_value));
        case Kind::Text:
            return AsText();
        case Kind::Colour: {
            auto c = AsColour();
            return "RGBA(" + Shortest(c.r) + ", " + Shortest(c.g) + ", " + Shortest(c.b) + ", " +
                   Shortest(c.a) + ")";
        }
        case Kind::Sprite:
            return AsSprite()->name;
        case Kind::Texture:
            return AsTexture()->name;
    }
    return "";
}

std::optional<std::string> DataValue::Format(std::string_view pattern) const {
    if (!IsFormattable() || pattern.empty())
        return std::nullopt;
    char letter = pattern[0];
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    // -1 means that the pattern gave no count: F and N then use 2 decimals and D adds no padding.
    // An explicit 0 is different, so "F0" shows no decimals.
    int digits = -1;
    if (pattern.size() > 1) {
        auto rest = pattern.substr(1);
        int parsed = 0;
        auto result = std::from_chars(rest.data(), rest.data() + rest.size(), parsed);
        // The whole rest must be a number: "F2x" stops before the end and is refused, as are "F16"
        // and a count too large for int.
        if (result.ec != std::errc() || result.ptr != rest.data() + rest.size() || parsed < 0 ||
            parsed > 15)
            return std::nullopt;
        digits = parsed;
    }
    // F and N work on the double, so very large integers may be rounded; D reads the integer
    // itself and stays exact.
    double number = AsNumber();
    switch (letter) {
        case 'F':
            return Fixed(number, digits < 0 ? 2 : digits);
        case 'N':
            return Grouped(Fixed(number, digits < 0 ? 2 : digits));
        case 'D': {
            if (kind() != Kind::Integer)
                return std::nullopt;
            std::int64_t value = AsInteger();
            // Negation is done in unsigned arithmetic because the smallest int64 has no positive
            // counterpart; its magnitude comes out as 9223372036854775808.
            std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                                : static_cast<std::uint64_t>(value);
            std::string text = std::to_string(magnitude);
            // Zeros are added to the magnitude before the sign, so the sign does not count towards
            // the width: -7 with "D3" becomes "-007". Longer numbers are never cut.
            if (digits > 0 && static_cast<int>(text.size()) < digits)
                text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
            return value < 0 ? "-" + text : text;
        }
        default:
            return std::nullopt;
    }
}

void DataContext::Set(const std::string& key, DataValue value) {
    if (value.IsNull())
        return;
    _activeBinds.insert_or_assign(key, std::move(value));
    // The copy shares the entries with _handlers, so an entry removed during the raise still
    // exists here. Its alive flag is then false, and it is skipped if its turn has not come yet.
    auto snapshot = _handlers;
    for (auto& entry : snapshot)
        if (entry->alive)
            entry->handler(key);
}

const DataValue& DataContext::Get(const std::string& key) const {
    auto it = _activeBinds.find(key);
    if (it == _activeBinds.end())
        throw std::out_of_range("no bind value under \"" + key + "\"");
    // The reference stays valid while other keys are stored, since map nodes do not move; storing
    // the same key again changes the value behind it.
    return it->second;
}

bool DataContext::ContainsKey(const std::string& key) const {
    return _activeBinds.count(key) != 0;
}

int DataContext::AddContextChanged(Handler handler) {
    // Ids start at 1 and are not reused after a removal, so an old id does not reach a newer
    // handler.
    int id = ++_nextId;
    _handlers.push_back(std::make_shared<Entry>(Entry{id, std::move(handler)}));
    return id;
}

// Marks the entry dead before erasing it, because a raise under way may still hold it in its
// snapshot. An unknown id does nothing.
void DataContext::RemoveContextChanged(int id) {
    for (auto it = _handlers.begin(); it != _handlers.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->alive = false;
            _handlers.erase(it);
            return;
        }
    }
}
