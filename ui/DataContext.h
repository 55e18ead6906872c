#pragma once
// The value store behind a view's DataBindContext: values by key, and an event raised with the
// key of every value stored. Keys compare exactly (case-sensitive).
//
// A DataValue is one of: nothing (null), a flag, an integer, a floating-point number, a text, a
// colour, a sprite or a texture. Reading it as another kind throws BindTypeError, the way a
// bindable component refuses a value of the wrong type. A null value is never stored.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/Transform.h"
#include "foundation/Json.h"

namespace engine {
struct Sprite;
class Texture;
}  // namespace engine

class BindTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataValue {
public:
    using SpritePtr = std::shared_ptr<engine::Sprite>;
    using TexturePtr = std::shared_ptr<engine::Texture>;
    enum class Kind { Null, Flag, Integer, Number, Text, Colour, Sprite, Texture };

    DataValue() = default;
    DataValue(std::nullptr_t) {}
    DataValue(bool value) : _value(value) {}
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) DataValue(T value)
        : _value(static_cast<std::int64_t>(value)) {}
    template <class T>
    requires std::is_floating_point_v<T> DataValue(T value) : _value(static_cast<double>(value)) {}
    DataValue(const char* text);  // a null pointer is a null value
    DataValue(std::string text) : _value(std::move(text)) {}
    DataValue(std::string_view text) : _value(std::string(text)) {}
    DataValue(engine::Color colour) : _value(colour) {}
    DataValue(SpritePtr sprite);    // a null pointer is a null value
    DataValue(TexturePtr texture);  // a null pointer is a null value
    // A JSON scalar as its own kind; JSON null and an absent handle are null. Arrays and objects
    // are not values: std::invalid_argument.
    DataValue(const Json& json);

    Kind kind() const { return static_cast<Kind>(_value.index()); }
    bool IsNull() const { return kind() == Kind::Null; }

    // Type-safe reads: BindTypeError unless the value is of that kind. AsNumber also reads an
    // integer, since both are numbers; AsFloat reads a floating-point number only.
    bool AsFlag() const;
    std::int64_t AsInteger() const;
    double AsNumber() const;
    float AsFloat() const;
    const std::string& AsText() const;
    engine::Color AsColour() const;
    const SpritePtr& AsSprite() const;
    const TexturePtr& AsTexture() const;

    // Numbers (integers and floating-point values) can be formatted.
    bool IsFormattable() const { return kind() == Kind::Integer || kind() == Kind::Number; }
    // The plain text form: the text itself, "true"/"false", the number in its shortest exact
    // form, "RGBA(r, g, b, a)", the sprite's or texture's name; "" for null.
    std::string ToText() const;
    // A number formatted with one of the patterns "F<n>" (n decimals), "N<n>" (n decimals,
    // thousands grouped with ','), "D<n>" (integer, zero-padded to n digits), n from 0 to 15 and
    // optional; null when the pattern is not one of them.
    std::optional<std::string> Format(std::string_view pattern) const;

    static const char* KindName(Kind kind);

private:
    [[noreturn]] void Refuse(Kind wanted) const;
    std::variant<std::monostate, bool, std::int64_t, double, std::string, engine::Color, SpritePtr,
                 TexturePtr>
        _value;
};

class DataContext {
public:
    using Handler = std::function<void(const std::string& key)>;

    // Stores value under key and raises OnContextChanged(key); a null value does nothing.
    void Set(const std::string& key, DataValue value);
    // The stored value; std::out_of_range for a key that was never stored.
    const DataValue& Get(const std::string& key) const;
    bool ContainsKey(const std::string& key) const;

    // OnContextChanged: handlers run in the order added, over a snapshot, so a handler that adds
    // or removes handlers neither breaks nor extends the current raise.
    int AddContextChanged(Handler handler);
    void RemoveContextChanged(int id);
    std::size_t HandlerCount() const { return _handlers.size(); }

private:
    struct Entry {
        int id;
        Handler handler;
        bool alive = true;
    };
    std::map<std::string, DataValue, std::less<>> _activeBinds;
    std::vector<std::shared_ptr<Entry>> _handlers;
    int _nextId = 0;
};
