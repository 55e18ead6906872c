/*
 * Keeps two key-value stores in memory, each backed by a JSON file that is read in the constructor
 * and rewritten whole on save. Both read through LoadObject and write through WriteFileAtomically.
 * Preferences setters only mark the store dirty; Save writes at once or, during a step of the
 * engine that owns the store, puts the write off to a Render frame hook that calls SaveIfChanged.
 * ProtectedStore writes as part of Set and Delete, and undoes the change in memory when the write
 * fails.
 */
#include "engine/Storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Internal.h"

namespace engine {

namespace fs = std::filesystem;

namespace detail {

namespace {
std::runtime_error SystemError(const std::string& what, const std::string& file) {
    return std::runtime_error(what + " " + file + ": " + std::strerror(errno));
}
}  // namespace

void WriteFileAtomically(const std::string& file, const std::string& content, mode_t mode) {
    fs::path target(file);
    std::error_code ec;
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec)
            throw std::runtime_error("cannot create folder " + target.parent_path().string() +
                                     ": " + ec.message());
    }
    // The temporary file sits beside the target because rename replaces atomically only within one
    // file system.
    std::string tmp = file + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        throw SystemError("cannot create", tmp);
    // Builds the error before close and unlink, since either may overwrite errno.
    auto fail = [&](const char* what) {
        auto error = SystemError(what, tmp);
        ::close(fd);
        ::unlink(tmp.c_str());
        return error;
    };
    // An owner-only file must stay so whatever the umask or an earlier temp file left; other
    // files keep what the umask gives them.
    if ((mode & 077) == 0 && ::fchmod(fd, mode) != 0)
        throw fail("cannot set the mode of");
    const char* data = content.data();
    std::size_t left = content.size();
    // write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
    // interrupted by a signal is repeated.
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw fail("cannot write");
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (::fsync(fd) != 0)
        throw fail("cannot flush");
    // fail is not used here because it would close the descriptor a second time.
    if (::close(fd) != 0) {
        auto error = SystemError("cannot close", tmp);
        ::unlink(tmp.c_str());
        throw error;
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        auto error = SystemError("cannot replace", file);
        ::unlink(tmp.c_str());
        throw error;
    }
    // Make the rename itself durable.
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    // Best effort: the new content already stands under its final name, so a folder that cannot be
    // opened or flushed is not reported as a failure.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

std::optional<std::string> ReadWholeFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return out.str();
}

}  // namespace detail

namespace {
// Parses the store's JSON object; a file that exists but is not one is moved aside.
std::optional<nlohmann::json> LoadObject(const std::string& file) {
    auto text = detail::ReadWholeFile(file);
    if (!text)
        return std::nullopt;
    // Text that does not parse, such as an empty file, and valid JSON of another kind, such as an
    // array, both reach the rename below.
    try {
        auto value = nlohmann::json::parse(*text);
        if (value.is_object())
            return value;
    } catch (const nlohmann::json::exception&) {
    }
    std::error_code ec;
    fs::rename(file, file + ".broken", ec);
    return std::nullopt;
}
}  // namespace

// ---- Preferences ---------------------------------------------------------------------------

Preferences::Preferences(std::string file) : _file(std::move(file)) {
    auto object = LoadObject(_file);
    if (!object)
        return;
    for (auto& [key, value] : object->items()) {
        if (value.is_string()) {
            _values[key] = value.get<std::string>();
        } else if (value.is_number_integer()) {
            // Read as 64 bits first so the range can be checked: 3000000000 does not fit an int
            // and is skipped rather than cut.
            auto v = value.get<std::int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                _values[key] = static_cast<int>(v);
        } else if (value.is_number_float()) {
            _values[key] = static_cast<float>(value.get<double>());
        }
    }
}

bool Preferences::HasKey(const std::string& key) const {
    return _values.count(key) != 0;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
    auto it = _values.find(key);
    if (it == _values.end())
        return fallback;
    if (auto* v = std::get_if<std::string>(&it->second))
        return *v;
    return fallback;
}

float Preferences::GetFloat(const std::string& key, float fallback) const {
    auto it = _values.find(key);
    if (it == _values.end())
        return fallback;
    // Kinds are not converted: after SetInt(key, 3) this returns the fallback, not 3.0.
    if (auto* v = std::get_if<float>(&it->second))
        return *v;
    return fallback;
}

int Preferences::GetInt(const std::string& key, int fallback) const {
    auto it = _values.find(key);
    if (it == _values.end())
        return fallback;
    if (auto* v = std::get_if<int>(&it->second))
        return *v;
    return fallback;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    _values[key] = value;
    _dirty = true;
}

void Preferences::SetFloat(const std::string& key, float value) {
    // JSON has no NaN or infinity; the library would write null, which the constructor skips, so
    // the value would be lost on the next load.
    if (!std::isfinite(value))
        throw std::invalid_argument("preference " + key + ": not a finite float");
    _values[key] = value;
    _dirty = true;
}

void Preferences::SetInt(const std::string& key, int value) {
    _values[key] = value;
    _dirty = true;
}

void Preferences::DeleteKey(const std::string& key) {
    if (_values.erase(key))
        _dirty = true;
}

void Preferences::DeleteAll() {
    if (!_values.empty())
        _dirty = true;
    _values.clear();
}

// True only for the current engine's own preferences during a step or teardown; another
// Preferences object writes at once even then.
bool Preferences::IsCoalescing() const {
    if (!Engine::HasCurrent())
        return false;
    Engine& engine = Engine::Current();
    Engine::Impl& impl = engine.impl();
    return (impl.inStep || impl.tearingDown) && &engine.preferences() == this;
}

void Preferences::Save() {
    if (!IsCoalescing()) {
        Write();
        return;
    }
    // Marks the store even when nothing changed, because the deferred write goes through
    // SaveIfChanged and would otherwise be dropped.
    _dirty = true;
    if (_endOfFrameHook != 0 || Engine::Current().impl().tearingDown)
        return;  // the hook already waits, or the engine writes once as it shuts down
    // The frame's last phase: queues, destruction and scene loads, all of which may save, have
    // run by then. A save asked for while the frame draws waits for the next frame's end.
    Engine& engine = Engine::Current();
    _endOfFrameHook = engine.AddFrameHook(FramePhase::Render, [this, &engine](float) {
        engine.RemoveFrameHook(_endOfFrameHook);
        // Cleared before the write, so that if it throws a later Save can still queue a new hook.
        _endOfFrameHook = 0;
        SaveIfChanged();
    });
}

void Preferences::Write() {
    nlohmann::json object = nlohmann::json::object();
    // Floats widen to double and are written with a decimal point, 2.0f as 2.0, so loading gives a
    // float again and not an int.
    for (auto& [key, value] : _values) {
        if (auto* s = std::get_if<std::string>(&value))
            object[key] = *s;
        else if (auto* f = std::get_if<float>(&value))
            object[key] = static_cast<double>(*f);
        else
            object[key] = std::get<int>(value);
    }
    // Invalid UTF-8 in a value is replaced rather than failing the whole save.
    std::string text = object.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    detail::WriteFileAtomically(_file, text, 0644);
    // Reached only when the write succeeded; after a failure the store stays dirty and the next
    // SaveIfChanged tries again.
    _dirty = false;
}

void Preferences::SaveIfChanged() {
    if (_dirty)
        Write();
}

// ---- ProtectedStore ------------------------------------------------------------------------

ProtectedStore::ProtectedStore(std::string file) : _file(std::move(file)) {
    struct stat st {};
    // A file open to group or others, say 0644, where 0644 & 077 is 044, is narrowed to its owner
    // before the content is read.
    if (::stat(_file.c_str(), &st) == 0 && (st.st_mode & 077) != 0)
        ::chmod(_file.c_str(), 0600);
    auto object = LoadObject(_file);
    if (!object)
        return;
    for (auto& [key, value] : object->items())
        if (value.is_string())
            _values[key] = value.get<std::string>();
}

std::optional<std::string> ProtectedStore::Get(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end())
        return std::nullopt;
    return it->second;
}

void ProtectedStore::Set(const std::string& key, const std::string& value) {
    // The earlier value is copied before it is overwritten so that a failed save can put it back;
    // a key that was absent is erased again.
    auto old = Get(key);
    _values[key] = value;
    try {
        Save();
    } catch (...) {
        if (old)
            _values[key] = *old;
        else
            _values.erase(key);
        throw;
    }
}

void ProtectedStore::Delete(const std::string& key) {
    auto it = _values.find(key);
    if (it == _values.end())
        return;
    // Copied first because erase invalidates the iterator.
    std::string old = it->second;
    _values.erase(it);
    try {
        Save();
    } catch (...) {
        _values[key] = old;
        throw;
    }
}

void ProtectedStore::Save() {
    nlohmann::json object = nlohmann::json::object();
    for (auto& [key, value] : _values)
        object[key] = value;
    std::string text = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    detail::WriteFileAtomically(_file, text, 0600);
}

}  // namespace engine
