/*
 * Walks a PNG's chunk headers without decoding them, noting empty image data chunks and one that
 * runs past the end. Bytes are copied only when there are empty chunks to leave out; otherwise the
 * caller goes on with its own buffer.
 */
#include "engine/image/PngChunks.h"

#include <algorithm>
#include <utility>

namespace engine {

PngForDecoder PrepareForDecoder(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    PngForDecoder result;
    if (!data || size < 8 || !std::equal(SIGNATURE, SIGNATURE + 8, data))
        return result;
    std::vector<std::pair<std::size_t, std::size_t>> empty;  // [begin, end) of each such chunk
    // Each chunk whose length and type are there, up to the end chunk or one cut short.
    std::size_t at = 8;
    while (at + 8 <= size) {
        const std::uint64_t length = (std::uint64_t{data[at]} << 24) |
                                     (std::uint64_t{data[at + 1]} << 16) |
                                     (std::uint64_t{data[at + 2]} << 8) | data[at + 3];
        const std::uint8_t* type = data + at + 4;
        const bool imageData = std::equal(type, type + 4, "IDAT");
        // The length is held in 64 bits, so a declared size near 4 GB does not wrap the sum.
        if (at + 8 + length > size) {
            result.imageDataCutShort = imageData;
            break;
        }
        // A chunk is 8 bytes of header, its data and a 4 byte checksum; a missing checksum is
        // tolerated by clamping to the size.
        const auto end = static_cast<std::size_t>(std::min<std::uint64_t>(size, at + 12 + length));
        if (imageData && length == 0)
            empty.emplace_back(at, end);
        if (std::equal(type, type + 4, "IEND"))
            break;
        at = end;
    }
    if (result.imageDataCutShort || empty.empty())
        return result;
    std::vector<std::uint8_t> kept;
    kept.reserve(size);
    std::size_t from = 0;
    // Copies the stretches between empty chunks, which were recorded in file order.
    for (const auto& [begin, end] : empty) {
        kept.insert(kept.end(), data + from, data + begin);
        from = end;
    }
    kept.insert(kept.end(), data + from, data + size);
    result.withoutEmptyData = std::move(kept);
    return result;
}

}  // namespace engine
