/*
 * Looks for a usable link among the machine's interfaces, through the files under root or, only
 * when that folder cannot be opened, through getifaddrs. The first interface that qualifies ends
 * the search. A readable folder with no match gives false without asking the fallback.
 */
#include "native/NetworkState.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace native {
namespace {

// A missing or unreadable file gives "", which equals none of the values compared below, so such
// an interface does not count as up.
std::string ReadFirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (in)
        std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

bool IsLoopback(const std::filesystem::path& interfaceDir) {
    if (interfaceDir.filename() == "lo")
        return true;
    // ARPHRD_LOOPBACK is 772 in "type".
    return ReadFirstLine(interfaceDir / "type") == "772";
}

bool FromInterfaceList() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        unsigned flags = entry->ifa_flags;
        found = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    // The loop ends through its condition rather than a return, so the list is freed whether or
    // not a match was found.
    freeifaddrs(list);
    return found;
}

}  // namespace

bool HasActiveNetworkInterface(const std::string& root) {
    std::error_code error;
    std::filesystem::directory_iterator it(root, error);
    if (error)
        return FromInterfaceList();
    for (const auto& entry : it) {
        const auto& dir = entry.path();
        if (IsLoopback(dir))
            continue;
        std::string state = ReadFirstLine(dir / "operstate");
        if (state == "up")
            return true;
        if (state == "unknown" && ReadFirstLine(dir / "carrier") == "1")
            return true;
    }
    return false;
}

}  // namespace native
