#pragma once
// Preferences (string, float, int) in one file written atomically: temporary file, flush, rename.
// Saves made during a frame are written together when the frame ends.
// The protected store keeps secrets in a file readable by the owner alone (mode 0600).
// Both files hold one JSON object; a file that cannot be read as one is set aside as
// "<file>.broken" and the store starts empty, so the next save cannot overwrite what was there.

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

namespace detail {
// Writes content to "<file>.tmp" (created with mode), flushes it to disk and renames it over
// file, then flushes the folder: a crash at any point leaves either the old or the new file.
// Creates missing folders. Throws std::runtime_error on failure (the old file stays).
void WriteFileAtomically(const std::string& file, const std::string& content, mode_t mode);
// The whole file, or null when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& file);
}  // namespace detail

class Preferences {
public:
    explicit Preferences(std::string file);  // loads the file if it exists; a broken file is empty

    // Getters return the fallback when the key is missing or holds another kind of value.
    bool HasKey(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    float GetFloat(const std::string& key, float fallback = 0) const;
    int GetInt(const std::string& key, int fallback = 0) const;
    void SetString(const std::string& key, const std::string& value);
    void SetFloat(const std::string& key, float value);  // NaN and infinities: invalid_argument
    void SetInt(const std::string& key, int value);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Atomic write of the whole file. The running engine's preferences coalesce the saves of a
    // frame (and of its shutdown): the file is written once when the frame ends, and a failure
    // then reaches the engine's exception handler. Otherwise, and between frames, the file is
    // written at once and a failure (std::runtime_error) reaches the caller.
    void Save();
    void SaveIfChanged();  // write now when something changed since the last load or save

    const std::string& file() const { return _file; }

private:
    void Write();
    bool IsCoalescing() const;

    std::string _file;
    std::map<std::string, std::variant<std::string, float, int>> _values;
    bool _dirty = false;
    int _endOfFrameHook = 0;  // the pending write's frame hook, 0 when none
};

class ProtectedStore {
public:
    explicit ProtectedStore(std::string file);
    std::optional<std::string> Get(const std::string& key) const;
    // Saved at once; when the save fails the store keeps its earlier value and the error
    // (std::runtime_error) reaches the caller.
    void Set(const std::string& key, const std::string& value);
    void Delete(const std::string& key);
    const std::string& file() const { return _file; }

private:
    void Save();
    std::string _file;
    std::map<std::string, std::string> _values;
};

}  // namespace engine
