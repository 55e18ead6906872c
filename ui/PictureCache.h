#pragma once
// The picture cache every part of the client shares: the folder "{0}/images" under the
// temporary-cache folder, one file "{0}.dat" per picture named by the upper-case hexadecimal MD5
// of its key (the full address of a downloaded picture, the picture id of a picture stored by
// name), holding the bytes as received; and a memory copy of at most 512 pictures and
// `Caches::MAX_RUNTIME_CACHE_BYTES` bytes that is emptied whole when it would grow past either.
//
// The memory copy itself lives in the users-info cache service (`Caches`); this class holds the
// names and the file work, class-level only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PictureCache {
public:
    PictureCache() = delete;
    using Bytes = std::vector<std::uint8_t>;

    static constexpr const char* FILE_MASK = "{0}.dat";
    static constexpr const char* PATH_MASK = "{0}/images";
    // Larger files are not read back: no picture the client shows comes near it.
    static constexpr std::size_t MAX_FILE_BYTES = 32u << 20;

    // "<32 upper-case hex digits>.dat" for a key's bytes.
    static std::string FileName(const std::string& key);
    // The cache folder; created when missing.
    static std::string ImagesPath();
    // An address is fetched over the network only when it is http or https.
    static bool IsRemote(const std::string& link);

    // File helpers for the cache folder: read (null when missing, unreadable or over
    // MAX_FILE_BYTES) and write by replacing the file atomically.
    static std::optional<Bytes> ReadFile(const std::string& path);
    static void WriteFile(const std::string& path, const Bytes& data);
};
