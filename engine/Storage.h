#pragma once
// Preferences (string, float, int) in one file written atomically: temporary file, flush, rename.
// The protected store keeps secrets in a file readable by the owner alone (mode 0600).

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

class Preferences {
public:
    explicit Preferences(std::string file);  // loads the file if it exists; a broken file is empty

    bool HasKey(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    float GetFloat(const std::string& key, float fallback = 0) const;
    int GetInt(const std::string& key, int fallback = 0) const;
    void SetString(const std::string& key, const std::string& value);
    void SetFloat(const std::string& key, float value);
    void SetInt(const std::string& key, int value);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    void Save();  // atomic write; throws std::runtime_error when the folder is not writable

    const std::string& file() const { return _file; }

private:
    std::string _file;
    std::map<std::string, std::variant<std::string, float, int>> _values;
};

class ProtectedStore {
public:
    explicit ProtectedStore(std::string file);
    std::optional<std::string> Get(const std::string& key) const;
    void Set(const std::string& key, const std::string& value);  // saved at once
    void Delete(const std::string& key);

private:
    void Save();
    std::string _file;
    std::map<std::string, std::string> _values;
};

}  // namespace engine
