/*
 * Implements a JSON value as a handle to a shared node, along with its text form in both
 * directions. A node holds one variant, and the reads, container calls, deep copy and comparison
 * reach it through the handle and choose their work by the alternative stored there. Objects keep
 * a member vector for order and, once large, a hash index that must agree with it position by
 * position. Parsing checks the size limit, then lets the nlohmann SAX parser drive a builder that
 * attaches each value to the innermost open container. Writing walks the tree recursively into one
 * output string.
 */
#include "foundation/Json.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <variant>

#include <nlohmann/json.hpp>

// Sections: node, construction, reads, containers, clone and compare, writing, SAX parsing.

namespace {

// Lookups by string_view without making a string.
struct KeyHash {
    using is_transparent = void;
    // Stored strings convert to string_view here, so a stored key and a looked-up view of the same
    // text hash alike.
    std::size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};

}  // namespace

// An object's members in insertion order. Past INDEX_FROM members a hash index maps each key to
// its position; small objects are searched in place, which is faster for them.
struct JsonObjectData {
    static constexpr std::size_t INDEX_FROM = 32;

    std::vector<Json::Member> members;
    // Holds either nothing or exactly one entry for each member. Code that adds, removes or moves
    // members must update both containers.
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index;

    // An empty index means none is in use. Once built, it is kept while removals shrink the object
    // below INDEX_FROM, until the last member goes or Clear() runs.
    bool Indexed() const { return !index.empty(); }

    std::optional<std::size_t> Position(std::string_view key) const {
        if (Indexed()) {
            auto found = index.find(key);
            if (found == index.end())
                return std::nullopt;
            return found->second;
        }
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i].first == key)
                return i;
        return std::nullopt;
    }

    // The pointer leads into the member vector, so it is good only until members are next added or
    // removed.
    const Json* Get(std::string_view key) const {
        auto position = Position(key);
        return position ? &members[*position].second : nullptr;
    }

    // Replacing a value leaves its position alone, so the index needs no change. A new key goes to
    // the end: with an index in use it is registered there, otherwise the 33rd member triggers the
    // first build, and 32 members are still searched in place.
    void Set(std::string_view key, Json value) {
        if (auto position = Position(key)) {
            members[*position].second = std::move(value);
            return;
        }
        members.emplace_back(std::string(key), std::move(value));
        if (Indexed())
            index.emplace(members.back().first, members.size() - 1);
        else if (members.size() > INDEX_FROM)
            BuildIndex();
    }

    bool Remove(std::string_view key) {
        auto position = Position(key);
        if (!position)
            return false;
        // The index first: key may be a view of the member's own name.
        if (Indexed()) {
            index.erase(index.find(key));
            // Members behind the removed one move down by one, so their stored positions must
            // follow. Removing position 1 from a, b, c, d turns c from 2 into 1 and d from 3 into
            // 2. This pass visits the whole index.
            for (auto& entry : index)
                if (entry.second > *position)
                    --entry.second;
        }
        members.erase(members.begin() + static_cast<std::ptrdiff_t>(*position));
        return true;
    }

    // Both must be emptied together: a leftover index entry would point past the end of the
    // vector.
    void Clear() {
        members.clear();
        index.clear();
    }

    void BuildIndex() {
        index.clear();
        // Room for twice the members lets the object keep growing for a while without a rehash.
        index.reserve(members.size() * 2);
        for (std::size_t i = 0; i < members.size(); ++i)
            index.emplace(members[i].first, i);
    }
};

// Defined here and only declared in the header, so the variant and the object layout stay private
// to this source. The recursion through Json works because a handle holds just a pointer.
struct JsonNode {
    using Array = std::vector<Json>;
    using Object = JsonObjectData;
    // The order of the alternatives must match the order of JsonType, because Type() casts the
    // variant index straight to the enum. A new kind has to be added at the same place in both.
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Object> value;
};

namespace {

const char* TypeName(JsonType type) {
    switch (type) {
        case JsonType::Null:
            return "null";
        case JsonType::Bool:
            return "bool";
        case JsonType::Int:
            return "integer";
        case JsonType::Double:
            return "number";
        case JsonType::String:
            return "string";
        case JsonType::Array:
            return "array";
        case JsonType::Object:
            return "object";
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return "?";
}

// The static type of the argument picks the variant alternative, which is why the integer
// constructors cast to std::int64_t before calling this.
template <typename T>
std::shared_ptr<JsonNode> MakeNode(T value) {
    auto node = std::make_shared<JsonNode>();
    node->value = std::move(value);
    return node;
}

// Strips blanks at both ends and one leading plus, which from_chars does not accept, so " +42 "
// gives 42. The whole remaining text must be used up: "12abc" and "1.5" fail, as does a number
// outside 64 bits.
bool ParseInt64(std::string_view text, std::int64_t& out) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool ParseDouble(std::string_view text, double& out) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty())
        return false;
    // Fraction and exponent forms are accepted, such as "1.5" and "1e3". As with integers, unread
    // characters at the end make the text fail.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars takes "nan" and "inf", which no JSON number text can be.
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}

void AppendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";  // JSON has no NaN or infinity
        return;
    }
    // Whole values are written without a fraction or exponent, so 3.0 becomes "3" and reads back
    // as an Int. The bound lies below 2^53 (about 9.007e15), where a double still holds each
    // integer exactly and the cast cannot overflow.
    if (value == std::floor(value) && std::fabs(value) < 9.0e15) {
        out += std::to_string(static_cast<std::int64_t>(value));
        return;
    }
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double.
    // That takes well under 64 characters, so the buffer suffices.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out.append(buffer, ptr);
}

}  // namespace

// ---- construction ----

Json::Json(std::nullptr_t) : _node(MakeNode(std::monostate{})) {}
Json::Json(bool value) : _node(MakeNode(value)) {}
Json::Json(int value) : _node(MakeNode(static_cast<std::int64_t>(value))) {}
// Each 32-bit unsigned value fits the signed 64-bit node, so no range check is needed here, unlike
// in the wider unsigned constructors.
Json::Json(unsigned value) : _node(MakeNode(static_cast<std::int64_t>(value))) {}
Json::Json(long value) : _node(MakeNode(static_cast<std::int64_t>(value))) {}
Json::Json(long long value) : _node(MakeNode(static_cast<std::int64_t>(value))) {}
// Values above the signed 64-bit maximum become doubles and may lose low digits instead of
// wrapping to negative. Where unsigned long has 32 bits, the cast limit becomes 4294967295, so the
// test is never true and the value is stored as an integer.
Json::Json(unsigned long value) {
    if (value > static_cast<unsigned long>(std::numeric_limits<std::int64_t>::max()))
        _node = MakeNode(static_cast<double>(value));
    else
        _node = MakeNode(static_cast<std::int64_t>(value));
}
Json::Json(unsigned long long value) {
    if (value > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max()))
        _node = MakeNode(static_cast<double>(value));
    else
        _node = MakeNode(static_cast<std::int64_t>(value));
}
Json::Json(double value) : _node(MakeNode(value)) {}
// A null pointer becomes an empty string, not a JSON null.
Json::Json(const char* value) : _node(MakeNode(std::string(value ? value : ""))) {}
Json::Json(std::string value) : _node(MakeNode(std::move(value))) {}
Json::Json(std::string_view value) : _node(MakeNode(std::string(value))) {}

Json Json::Null() {
    return Json(nullptr);
}
Json Json::Array() {
    return Json(MakeNode(JsonNode::Array{}));
}
// The array is new but its items are not cloned: each element shares its node with the handle
// passed in.
Json Json::Array(std::initializer_list<Json> items) {
    Json array = Array();
    for (const auto& item : items)
        array.Add(item);
    return array;
}
Json Json::Object() {
    return Json(MakeNode(JsonNode::Object{}));
}
// Goes through Set(), so a key listed twice keeps its first place and takes the last value.
Json Json::Object(std::initializer_list<Member> members) {
    Json object = Object();
    for (const auto& [key, value] : members)
        object.Set(key, value);
    return object;
}

// The gate for calls that need a value: an absent handle throws here. It returns a mutable node
// from a const method, since a const handle fixes which node is held, not what the node contains.
JsonNode& Json::Node() const {
    if (!_node)
        throw JsonError("JSON value is absent");
    return *_node;
}

// ---- type and reads ----

JsonType Json::Type() const {
    return static_cast<JsonType>(Node().value.index());
}
bool Json::IsNull() const {
    // Index 0 is the monostate alternative. Like the other type tests, this answers false for an
    // absent handle, while Type() throws.
    return _node && _node->value.index() == 0;
}
bool Json::IsBool() const {
    return _node && std::holds_alternative<bool>(_node->value);
}
bool Json::IsInt() const {
    return _node && std::holds_alternative<std::int64_t>(_node->value);
}
bool Json::IsNumber() const {
    return _node && (std::holds_alternative<std::int64_t>(_node->value) ||
                     std::holds_alternative<double>(_node->value));
}
bool Json::IsString() const {
    return _node && std::holds_alternative<std::string>(_node->value);
}
bool Json::IsArray() const {
    return _node && std::holds_alternative<JsonNode::Array>(_node->value);
}
bool Json::IsObject() const {
    return _node && std::holds_alternative<JsonNode::Object>(_node->value);
}

// Numbers are true when not zero. Strings must be exactly "true" or "false", or integer text, so
// "2" is true and "0" is false; "yes", "TRUE", "1.5" and an empty string throw, and so do null and
// containers.
bool Json::AsBool() const {
    const auto& v = Node().value;
    if (auto* b = std::get_if<bool>(&v))
        return *b;
    if (auto* i = std::get_if<std::int64_t>(&v))
        return *i != 0;
    if (auto* d = std::get_if<double>(&v))
        return *d != 0.0;
    if (auto* s = std::get_if<std::string>(&v)) {
        if (*s == "true")
            return true;
        if (*s == "false")
            return false;
        std::int64_t n = 0;
        if (ParseInt64(*s, n))
            return n != 0;
    }
    throw JsonError(std::string("JSON ") + TypeName(Type()) + " is not a bool");
}

std::int64_t Json::AsInt64() const {
    const auto& v = Node().value;
    if (auto* i = std::get_if<std::int64_t>(&v))
        return *i;
    if (auto* d = std::get_if<double>(&v)) {
        // The bound sits just under 2^63 (about 9.223e18), because casting a double outside the
        // 64-bit range is undefined behaviour. The cast drops the fraction towards zero: 2.7 gives
        // 2 and -2.7 gives -2.
        if (std::isfinite(*d) && std::fabs(*d) < 9.2e18)
            return static_cast<std::int64_t>(*d);
        throw JsonError("JSON number does not fit 64 bits");
    }
    if (auto* b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    if (auto* s = std::get_if<std::string>(&v)) {
        std::int64_t n = 0;
        // Integer text is tried first so that large values keep all their digits. Only if that
        // fails is the text read as a double, which lets "1e3" give 1000 and "2.7" give 2.
        if (ParseInt64(*s, n))
            return n;
        double d = 0;
        if (ParseDouble(*s, d) && std::isfinite(d) && std::fabs(d) < 9.2e18)
            return static_cast<std::int64_t>(d);
        throw JsonError("JSON string \"" + Excerpt(*s) + "\" is not a number");
    }
    throw JsonError(std::string("JSON ") + TypeName(Type()) + " is not a number");
}

// The range is checked on the 64-bit value before narrowing, so 3000000000 throws instead of
// wrapping. A fraction has already been dropped by then.
int Json::AsInt() const {
    std::int64_t value = AsInt64();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw JsonError("JSON number " + std::to_string(value) + " does not fit 32 bits");
    return static_cast<int>(value);
}

// Integers beyond 2^53 may round on the way: 9007199254740993 reads as 9007199254740992.
double Json::AsDouble() const {
    const auto& v = Node().value;
    if (auto* d = std::get_if<double>(&v))
        return *d;
    if (auto* i = std::get_if<std::int64_t>(&v))
        return static_cast<double>(*i);
    if (auto* b = std::get_if<bool>(&v))
        return *b ? 1.0 : 0.0;
    if (auto* s = std::get_if<std::string>(&v)) {
        double d = 0;
        if (ParseDouble(*s, d))
            return d;
        throw JsonError("JSON string \"" + Excerpt(*s) + "\" is not a number");
    }
    throw JsonError(std::string("JSON ") + TypeName(Type()) + " is not a number");
}

std::string Json::AsString() const {
    const auto& v = Node().value;
    if (auto* s = std::get_if<std::string>(&v))
        return *s;
    // ToString() writes these three kinds without quotes, so its result is the plain text. Null
    // and containers are refused instead of being turned into text.
    if (std::holds_alternative<std::int64_t>(v) || std::holds_alternative<double>(v) ||
        std::holds_alternative<bool>(v))
        return ToString();
    throw JsonError(std::string("JSON ") + TypeName(Type()) + " is not a string");
}

// ---- containers ----

std::size_t Json::Size() const {
    if (!_node)
        return 0;
    if (auto* a = std::get_if<JsonNode::Array>(&_node->value))
        return a->size();
    if (auto* o = std::get_if<JsonNode::Object>(&_node->value))
        return o->members.size();
    return 0;
}

namespace {
JsonNode::Array& ArrayOf(JsonNode& node) {
    auto* a = std::get_if<JsonNode::Array>(&node.value);
    if (!a)
        throw JsonError("JSON value is not an array");
    return *a;
}
JsonNode::Object& ObjectOf(JsonNode& node) {
    auto* o = std::get_if<JsonNode::Object>(&node.value);
    if (!o)
        throw JsonError("JSON value is not an object");
    return *o;
}
}  // namespace

// Returns a handle to the element's node. Changing a container through it shows in the array, but
// assigning another value to the returned handle does not; SetAt() replaces the element.
Json Json::operator[](std::size_t index) const {
    auto& a = ArrayOf(Node());
    if (index >= a.size())
        throw JsonError("JSON index " + std::to_string(index) + " out of range (size " +
                        std::to_string(a.size()) + ")");
    return a[index];
}

Json& Json::Add(Json value) {
    ArrayOf(Node()).push_back(std::move(value));
    return *this;
}

void Json::Insert(std::size_t index, Json value) {
    auto& a = ArrayOf(Node());
    // An index equal to the size is allowed and appends, whereas RemoveAt() and SetAt() need an
    // existing element.
    if (index > a.size())
        throw JsonError("JSON insert index out of range");
    a.insert(a.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
}

void Json::RemoveAt(std::size_t index) {
    auto& a = ArrayOf(Node());
    if (index >= a.size())
        throw JsonError("JSON remove index out of range");
    a.erase(a.begin() + static_cast<std::ptrdiff_t>(index));
}

void Json::SetAt(std::size_t index, Json value) {
    auto& a = ArrayOf(Node());
    if (index >= a.size())
        throw JsonError("JSON set index out of range");
    a[index] = std::move(value);
}

// The reference leads into the shared node. Adding or removing elements through another handle to
// the same array invalidates iterators over it.
const std::vector<Json>& Json::Elements() const {
    return ArrayOf(Node());
}

Json Json::operator[](std::string_view key) const {
    if (const Json* value = ObjectOf(Node()).Get(key))
        return *value;
    throw JsonError("JSON key \"" + Excerpt(key) + "\" is missing");
}

bool Json::Has(std::string_view key) const {
    if (!IsObject())
        return false;
    return std::get<JsonNode::Object>(_node->value).Position(key).has_value();
}

// A key stored with JSON null gives a present null handle, so the result tells "missing" and
// "null" apart where a caller tests for absence.
Json Json::Find(std::string_view key) const {
    if (!IsObject())
        return Json();
    const Json* value = std::get<JsonNode::Object>(_node->value).Get(key);
    return value ? *value : Json();
}

Json& Json::Set(std::string_view key, Json value) {
    ObjectOf(Node()).Set(key, std::move(value));
    return *this;
}

bool Json::Remove(std::string_view key) {
    return ObjectOf(Node()).Remove(key);
}

// Returns copies of the names, so a caller can add or remove members while walking the list, which
// is not possible over Members().
std::vector<std::string> Json::Keys() const {
    std::vector<std::string> keys;
    for (auto& member : ObjectOf(Node()).members)
        keys.push_back(member.first);
    return keys;
}

const std::vector<Json::Member>& Json::Members() const {
    return ObjectOf(Node()).members;
}

// Empties the node itself, so holders of other handles to it see the container empty too.
void Json::Clear() {
    auto& v = Node().value;
    if (auto* a = std::get_if<JsonNode::Array>(&v))
        a->clear();
    else if (auto* o = std::get_if<JsonNode::Object>(&v))
        o->Clear();
    else
        throw JsonError("JSON value is not a container");
}

// ---- clone and compare ----

Json Json::Clone() const {
    // An absent handle stays absent and does not turn into a null node.
    if (!_node)
        return Json();
    const auto& v = _node->value;
    if (auto* a = std::get_if<JsonNode::Array>(&v)) {
        Json copy = Array();
        auto& target = std::get<JsonNode::Array>(copy._node->value);
        target.reserve(a->size());
        for (const auto& item : *a)
            target.push_back(item.Clone());
        return copy;
    }
    if (auto* o = std::get_if<JsonNode::Object>(&v)) {
        Json copy = Object();
        auto& target = std::get<JsonNode::Object>(copy._node->value);
        target.members.reserve(o->members.size());
        // Fills the vector directly instead of calling Set(): the source keys are already unique,
        // so a lookup for each would be wasted work.
        for (const auto& [key, item] : o->members)
            target.members.emplace_back(key, item.Clone());
        target.index = o->index;  // the same keys at the same positions
        return copy;
    }
    // Only scalars get here. They hold no handles, so copying the node is already a deep copy.
    auto node = std::make_shared<JsonNode>(*_node);
    return Json(std::move(node));
}

bool Json::Equals(const Json& other) const {
    // Absent equals only absent; it does not equal a JSON null.
    if (!_node || !other._node)
        return !_node && !other._node;
    // Two handles to one node are equal without a walk through its contents.
    if (_node == other._node)
        return true;
    const auto& a = _node->value;
    const auto& b = other._node->value;
    if (IsNumber() && other.IsNumber()) {
        // Two integers are compared as integers, since as doubles 9007199254740993 and
        // 9007199254740992 would look the same. Mixed pairs go through double, so 3 equals 3.0.
        if (IsInt() && other.IsInt())
            return std::get<std::int64_t>(a) == std::get<std::int64_t>(b);
        return AsDouble() == other.AsDouble();
    }
    if (a.index() != b.index())
        return false;
    if (auto* x = std::get_if<JsonNode::Array>(&a)) {
        const auto& y = std::get<JsonNode::Array>(b);
        if (x->size() != y.size())
            return false;
        for (std::size_t i = 0; i < x->size(); ++i)
            if (!(*x)[i].Equals(y[i]))
                return false;
        return true;
    }
    if (auto* x = std::get_if<JsonNode::Object>(&a)) {
        const auto& y = std::get<JsonNode::Object>(b);
        // Keys are unique within an object, so equal counts plus a match for each key on this side
        // prove the sets are the same. Lookup is by key, so member order does not matter.
        if (x->members.size() != y.members.size())
            return false;
        for (const auto& [key, value] : x->members) {
            const Json* match = y.Get(key);
            if (!match || !value.Equals(*match))
                return false;
        }
        return true;
    }
    if (auto* x = std::get_if<bool>(&a))
        return *x == std::get<bool>(b);
    if (auto* x = std::get_if<std::string>(&a))
        return *x == std::get<std::string>(b);
    return true;  // both null
}

// ---- writing ----

void AppendJsonString(std::string& out, std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    out += '"';
    // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative, pass
    // the test below 0x20 and be escaped. As it is, UTF-8 sequences go out unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

std::string Excerpt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return std::string(text);
    // The text is longer than the limit here, so reading the byte at the cut is within range. With
    // a limit of 4 and a three-byte character at bytes 3 to 5, byte 4 is a continuation byte and
    // the cut moves back to 3. The length note comes on top of the limit.
    std::size_t cut = limit;
    // Back to the first byte of a UTF-8 sequence (at most three continuation bytes).
    for (int i = 0; i < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++i)
        --cut;
    std::string out(text.substr(0, cut));
    out += "... (";
    out += std::to_string(text.size());
    out += " bytes)";
    return out;
}

namespace {
void Write(std::string& out, const Json& value) {
    // Absent handles can sit inside containers, and Type() would throw on them, so they are
    // handled before the switch.
    if (!value) {
        out += "null";
        return;
    }
    switch (value.Type()) {
        case JsonType::Null:
            out += "null";
            break;
        case JsonType::Bool:
            out += value.AsBool() ? "true" : "false";
            break;
        case JsonType::Int:
            out += std::to_string(value.AsInt64());
            break;
        case JsonType::Double:
            AppendDouble(out, value.AsDouble());
            break;
        case JsonType::String:
            AppendJsonString(out, value.AsString());
            break;
        case JsonType::Array: {
            out += '[';
            bool first = true;
            for (const auto& item : value.Elements()) {
                if (!first)
                    out += ',';
                first = false;
                // Recurses once for each nesting level, so stack use grows with the depth of the
                // value.
                Write(out, item);
            }
            out += ']';
            break;
        }
        case JsonType::Object: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : value.Members()) {
                if (!first)
                    out += ',';
                first = false;
                AppendJsonString(out, key);
                out += ':';
                Write(out, item);
            }
            out += '}';
            break;
        }
    }
}
}  // namespace

std::string Json::ToString() const {
    // Strings take a direct path that spares the copy AsString() would make within Write().
    if (IsString()) {
        std::string out;
        AppendJsonString(out, std::get<std::string>(_node->value));
        return out;
    }
    std::string out;
    Write(out, *this);
    return out;
}

// ---- SAX parsing ----

class JsonBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    // The builder's callbacks return true to go on and false to stop the parser. The stack holds
    // handles to the containers still open, innermost last, and the root is kept apart from it.
    explicit JsonBuilder(std::size_t maxDepth) : _maxDepth(maxDepth) {}

    bool null() override { return Put(Json(nullptr)); }
    bool boolean(bool value) override { return Put(Json(value)); }
    bool number_integer(number_integer_t value) override {
        return Put(Json(static_cast<long long>(value)));
    }
    // The parser reports integers without a minus sign here, so 5 still ends up as an Int. Only
    // values above the signed 64-bit maximum become doubles, through the constructor.
    bool number_unsigned(number_unsigned_t value) override {
        return Put(Json(static_cast<unsigned long long>(value)));
    }
    bool number_float(number_float_t value, const string_t&) override { return Put(Json(value)); }
    bool string(string_t& value) override { return Put(Json(std::move(value))); }
    bool binary(binary_t&) override { return Fail("binary values are not JSON"); }
    bool start_object(std::size_t) override { return Open(Json::Object()); }
    // Kept until the next Put() uses it. One slot is enough for nested objects, because Open()
    // attaches the inner object under its key before any inner key arrives.
    bool key(string_t& value) override {
        _key = std::move(value);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Json::Array()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        // Records the reason and place without throwing; returning false ends the parse, and
        // Parse() raises the error.
        _error = ex.what();
        _position = position;
        return false;
    }

    Json Result() const { return _root; }
    const std::string& Error() const { return _error; }
    std::size_t Position() const { return _position; }

private:
    bool Put(Json value) {
        // With no container open, the value is the root, so a bare scalar such as 5 is a complete
        // text.
        if (_stack.empty()) {
            _root = std::move(value);
            return true;
        }
        Json& parent = _stack.back();
        if (parent.IsArray())
            parent.Add(std::move(value));
        else
            parent.Set(_key, std::move(value));  // a repeated key keeps its place, last value wins
        return true;
    }
    bool Open(Json container) {
        // Checked before the container is attached. With a limit of 2, [[1]] passes and [[[1]]]
        // fails at the third bracket.
        if (_stack.size() >= _maxDepth)
            return Fail("nesting deeper than " + std::to_string(_maxDepth) + " levels");
        // Attach first, then push: Put() uses the top of the stack as parent, so the reverse order
        // would put the container inside itself. The copied handle shares its node with the pushed
        // one, so children added later appear in the tree.
        Put(container);
        _stack.push_back(std::move(container));
        return true;
    }
    bool Close() {
        _stack.pop_back();
        return true;
    }
    bool Fail(std::string message) {
        _error = std::move(message);
        return false;
    }

    std::size_t _maxDepth;
    std::vector<Json> _stack;
    std::string _key;
    Json _root;
    std::string _error;
    std::size_t _position = 0;
};

Json Json::Parse(std::string_view text, const JsonParseLimits& limits) {
    // Tested before any parsing, so an oversized text costs no tree building. The offset is 0
    // because no byte has been read.
    if (text.size() > limits.MaxSize)
        throw JsonParseError("JSON text of " + std::to_string(text.size()) +
                                 " bytes exceeds the limit of " + std::to_string(limits.MaxSize),
                             0);
    JsonBuilder builder(limits.MaxDepth);
    bool ok = false;
    // The parser's message quotes the last token it read, which may be a whole long string.
    try {
        // The two flags ask for strict parsing and no comment support: anything but whitespace
        // after the first value, as in "1 2", is an error, and so is a comment.
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                       nlohmann::json::input_format_t::json, true, false);
    } catch (const std::exception& ex) {
        throw JsonParseError("JSON parse error: " + Excerpt(ex.what()), builder.Position());
    }
    // A parse that succeeds always leaves a root, and a null text leaves a present null node, so
    // it passes this test.
    if (!ok || builder.Result().IsAbsent()) {
        std::string reason = builder.Error().empty() ? "empty or incomplete text" : builder.Error();
        throw JsonParseError("JSON parse error: " + Excerpt(reason), builder.Position());
    }
    return builder.Result();
}

Json Json::TryParse(std::string_view text, const JsonParseLimits& limits) {
    // Parse() turns standard exceptions from the parser into JsonParseError, which derives from
    // JsonError, so this one handler covers them along with the size limit. The text "null" still
    // gives a present null node, distinct from the absent result of a failure.
    try {
        return Parse(text, limits);
    } catch (const JsonError&) {
        return Json();
    }
}
