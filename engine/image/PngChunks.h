#pragma once
// One bounded pass over a PNG's chunks, for the checks made before the decoder sees the bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace engine {

struct PngChunk {
    std::size_t begin = 0;     // where its length field starts
    std::size_t end = 0;       // past its check sum, or the end of the data if that comes first
    std::uint64_t length = 0;  // of its data, as the chunk declares it
    bool cutShort = false;     // declares more data than follows it
    const std::uint8_t* type = nullptr;

    bool Is(const char (&name)[5]) const { return std::equal(name, name + 4, type); }
};

inline bool IsPng(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return data && size >= 8 && std::equal(SIGNATURE, SIGNATURE + 8, data);
}

// Visits each chunk whose length and type are there, up to and with the first of the end chunk
// and a chunk cut short. False when the bytes are no PNG.
template <class Visit>
bool ForEachPngChunk(const std::uint8_t* data, std::size_t size, Visit&& visit) {
    if (!IsPng(data, size))
        return false;
    std::size_t at = 8;
    while (at + 8 <= size) {
        PngChunk chunk;
        chunk.begin = at;
        chunk.length = (std::uint64_t{data[at]} << 24) | (std::uint64_t{data[at + 1]} << 16) |
                       (std::uint64_t{data[at + 2]} << 8) | data[at + 3];
        chunk.type = data + at + 4;
        chunk.cutShort = at + 8 + chunk.length > size;
        chunk.end = static_cast<std::size_t>(std::min<std::uint64_t>(size, at + 12 + chunk.length));
        visit(chunk);
        if (chunk.cutShort || chunk.Is("IEND"))
            break;
        at = chunk.end;
    }
    return true;
}

// The decoder sizes its buffer from an image data chunk's declared length before it reads the
// data, so a few bytes declaring a gigabyte would cost a gigabyte before the picture is refused.
inline bool PngImageDataCutShort(const std::uint8_t* data, std::size_t size) {
    bool cut = false;
    ForEachPngChunk(data, size, [&](const PngChunk& chunk) {
        cut = cut || (chunk.cutShort && chunk.Is("IDAT"));
    });
    return cut;
}

}  // namespace engine
