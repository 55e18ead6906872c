/*
 * Answers questions about the machine and the app, and hands web addresses to the desktop. The
 * constructor fills the plain fields from uname and the environment, and callers may overwrite
 * them afterwards. The id is resolved lazily instead: memory first, then the file in the data
 * folder, then fresh random bytes that are written back for the next run. OpenURL filters an
 * address, records it and, only when allowed, starts the system opener without waiting for it.
 */
#include "engine/Device.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <thread>

#include "engine/Storage.h"

extern char** environ;

namespace engine {

namespace {
constexpr const char* DEVICE_ID_FILE = "device_id";

// Checks the exact form that deviceUniqueIdentifier writes, so a truncated, edited or upper-case
// file counts as no id and a new one is made.
bool IsDeviceId(const std::string& id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
               return std::isdigit(c) || (c >= 'a' && c <= 'f');
           });
}

std::string LanguageFromEnv() {
    const char* lang = std::getenv("LANG");
    std::string value = lang ? lang : "";
    // Two letters count only when no third letter follows: "de_DE.UTF-8" gives "de", while
    // "C.UTF-8" and "POSIX" fall through to the default.
    if (value.size() >= 2 && std::isalpha(static_cast<unsigned char>(value[0])) &&
        std::isalpha(static_cast<unsigned char>(value[1])) &&
        (value.size() == 2 || !std::isalpha(static_cast<unsigned char>(value[2])))) {
        std::string code = value.substr(0, 2);
        for (auto& c : code)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return code;
    }
    return "en";  // "C", "POSIX", unset or unreadable
}
}  // namespace

Device::Device(const std::string& dataDir) : _dataDir(dataDir) {
    struct utsname u {};
    if (::uname(&u) == 0) {
        model = std::string("Desktop ") + u.machine;
        operatingSystem = std::string(u.sysname) + " " + u.release;
    } else {
        model = "Desktop";
        operatingSystem = "Unknown";
    }
    systemLanguage = LanguageFromEnv();
    appVersion = "1.0.0";
}

const std::string& Device::deviceUniqueIdentifier() const {
    if (!_deviceId.empty())
        return _deviceId;
    std::string file = _dataDir + "/" + DEVICE_ID_FILE;
    if (auto stored = detail::ReadWholeFile(file)) {
        std::string id = *stored;
        // The file is written with a trailing newline, which would make the id 33 characters long
        // and fail the check.
        while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back())))
            id.pop_back();
        if (IsDeviceId(id))
            return _deviceId = id;
    }
    std::random_device random;
    static const char* HEX = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {  // 4 x 32 random bits = 16 bytes = 32 hex digits
        std::uint32_t word = random();
        for (int j = 0; j < 4; ++j) {
            // Lowest byte first, high digit before low: the word 0x12345678 adds "78563412".
            unsigned byte = (word >> (j * 8)) & 0xff;
            id += HEX[byte >> 4];
            id += HEX[byte & 0xf];
        }
    }
    _deviceId = id;
    // Kept for later runs; when the folder is not writable the id still holds for this run.
    try {
        detail::WriteFileAtomically(file, id + "\n", 0644);
    } catch (const std::exception&) {
    }
    return _deviceId;
}

bool Device::OpenURL(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos)
        return false;
    // Only this copy is lowered for the comparison; the address is recorded and passed on as the
    // caller wrote it.
    std::string scheme = url.substr(0, colon);
    for (auto& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https")
        return false;
    std::string rest = url.substr(colon + 3);
    if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#')
        return false;
    // Whitespace and control characters have no place in an address handed to another program.
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; }))
        return false;
    // Recorded whether or not the opener runs. The result is true for an accepted address even if
    // no program was started.
    openedUrls.push_back(url);
    if (allowSystemOpen) {
        pid_t pid = 0;
        std::string program = "xdg-open";
        char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
        if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) {
            // Reap the opener when it ends so that it leaves no zombie; the frame never waits.
            std::thread([pid] {
                int status = 0;
                ::waitpid(pid, &status, 0);
            }).detach();
        }
    }
    return true;
}

}  // namespace engine
