// A received line through the codec: the head, the fields and the text a log shows of it.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line = fuzzing::Text(data, size);
    Package package = PackageProtocol::Decode(line);
    // A decoded line is a reply, a push or nothing, never two at once.
    if (package.Id != 0 && package.Command)
        std::abort();
    if (package.Data && !package.Data.IsArray())
        std::abort();
    (void)package.ToString();
    PackageProtocol::ParseCommand(line.substr(0, line.find('\t')));
    // What is decoded encodes again when it is a push.
    if (package.Command && package.Command->find_first_of("\t\n") == std::string::npos) {
        std::string again = PackageProtocol::Encode(*package.Command, package.Data);
        again.pop_back();
        Package back = PackageProtocol::Decode(again);
        if (!back.Command || *back.Command != *package.Command)
            std::abort();
    }
    return 0;
}
