#pragma once
// Shared JSON value. A `Json` is a handle: copies share one node, so a profile stored in two
// places or a parameter array changed in place is seen by every holder. `Clone()` copies deeply.
//
// A handle can be absent (default-constructed): that is "no value at all", distinct from a JSON
// null node. Looking up a missing key or index throws `JsonError`; `Has`/`Find` test first.
//
// Sections: types and errors, the handle, parsing and writing.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class JsonType { Null, Bool, Int, Double, String, Array, Object };

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonParseError : public JsonError {
public:
    JsonParseError(const std::string& message, std::size_t offset)
        : JsonError(message), _offset(offset) {}
    std::size_t Offset() const { return _offset; }

private:
    std::size_t _offset;
};

struct JsonParseLimits {
    std::size_t MaxDepth = 128;
    std::size_t MaxSize = 16 * 1024 * 1024;
};

struct JsonNode;

class Json {
public:
    using Member = std::pair<std::string, Json>;

    Json() = default;  // absent
    Json(std::nullptr_t);
    Json(bool value);
    Json(int value);
    Json(unsigned value);
    Json(long value);
    Json(long long value);
    Json(unsigned long value);
    Json(unsigned long long value);
    Json(double value);
    Json(float value) : Json(static_cast<double>(value)) {}
    Json(const char* value);
    Json(std::string value);
    Json(std::string_view value);

    static Json Null();
    static Json Array();
    static Json Array(std::initializer_list<Json> items);
    static Json Object();
    static Json Object(std::initializer_list<Member> members);

    // Presence and type.
    bool IsAbsent() const { return !_node; }
    explicit operator bool() const { return static_cast<bool>(_node); }
    JsonType Type() const;  // throws when absent
    bool IsNull() const;
    bool IsBool() const;
    bool IsInt() const;
    bool IsNumber() const;  // integer or double
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;

    // Scalar reads. Numbers and numeric strings convert to each other; anything else throws.
    bool AsBool() const;
    std::int64_t AsInt64() const;
    int AsInt() const;  // throws when the value does not fit 32 bits
    double AsDouble() const;
    float AsFloat() const { return static_cast<float>(AsDouble()); }
    std::string AsString() const;  // a string's text, or the JSON text of a number or bool

    // Containers. Size() is 0 for scalars.
    std::size_t Size() const;
    bool Empty() const { return Size() == 0; }

    // Arrays.
    Json operator[](std::size_t index) const;  // throws when out of range
    Json operator[](int index) const { return (*this)[static_cast<std::size_t>(index)]; }
    Json& Add(Json value);  // returns *this for chaining
    void Insert(std::size_t index, Json value);
    void RemoveAt(std::size_t index);
    void SetAt(std::size_t index, Json value);
    const std::vector<Json>& Elements() const;  // throws unless an array

    // Objects (insertion-ordered; setting an existing key keeps its place, a removed key that
    // comes back goes to the end). Objects past a few dozen members keep a hash index, so a
    // lookup or an insertion costs the same in an object of any size; a removal stays linear.
    Json operator[](std::string_view key) const;  // throws when missing
    Json operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    Json operator[](const std::string& key) const { return (*this)[std::string_view(key)]; }
    bool Has(std::string_view key) const;   // false for non-objects
    Json Find(std::string_view key) const;  // absent when missing or not an object
    Json& Set(std::string_view key, Json value);
    bool Remove(std::string_view key);
    std::vector<std::string> Keys() const;
    const std::vector<Member>& Members() const;  // throws unless an object

    void Clear();  // empties an array or object

    // Identity and comparison.
    bool SameNode(const Json& other) const { return _node == other._node; }
    bool Equals(const Json& other) const;  // deep; integers and doubles compare by value
    Json Clone() const;

    // Text.
    std::string ToString() const;  // compact; an absent handle writes "null"
    static Json Parse(std::string_view text, const JsonParseLimits& limits = {});
    static Json TryParse(std::string_view text,
                         const JsonParseLimits& limits = {});  // absent on error

private:
    explicit Json(std::shared_ptr<JsonNode> node) : _node(std::move(node)) {}
    JsonNode& Node() const;
    friend class JsonBuilder;

    std::shared_ptr<JsonNode> _node;
};

// Writes `text` as a quoted JSON string with the wire escaping rules.
void AppendJsonString(std::string& out, std::string_view text);

// Outside text as a log or error text may carry it: the text itself when it is short, else its
// first `limit` bytes (cut at a character boundary) and its whole length. A report never
// carries a whole body or field of unbounded size.
inline constexpr std::size_t EXCERPT_LIMIT = 512;
std::string Excerpt(std::string_view text, std::size_t limit = EXCERPT_LIMIT);
