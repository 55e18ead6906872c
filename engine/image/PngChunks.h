#pragma once
// One bounded pass over a PNG's chunks before the decoder sees the bytes, for two of the
// decoder's faults on hostile files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

struct PngForDecoder {
    // An image data chunk declares more than the file holds. The decoder sizes its buffer from
    // that length before it finds the bytes missing (a gigabyte from a few bytes; past 2^31 a
    // doubling that never ends): the picture is to be refused.
    bool imageDataCutShort = false;
    // The decoder copies an image data chunk of no bytes from a buffer it has not made yet. Such
    // chunks carry nothing: the bytes without them, or nothing when there are none.
    std::optional<std::vector<std::uint8_t>> withoutEmptyData;
};

// Nothing to do for bytes that are no PNG.
PngForDecoder PrepareForDecoder(const std::uint8_t* data, std::size_t size);

}  // namespace engine
