#pragma once
// PNG bytes made wrong on purpose, for the decoders' tests.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace testsupport {

// The PNG with an image data chunk put before its end chunk that declares `length` bytes of data
// and holds two.
inline std::vector<std::uint8_t> WithImageDataDeclaring(std::vector<std::uint8_t> png,
                                                        std::uint32_t length) {
    const std::uint8_t chunk[] = {static_cast<std::uint8_t>(length >> 24),
                                  static_cast<std::uint8_t>(length >> 16),
                                  static_cast<std::uint8_t>(length >> 8),
                                  static_cast<std::uint8_t>(length),
                                  'I',
                                  'D',
                                  'A',
                                  'T',
                                  0x78,
                                  0x9c};
    png.insert(png.end() - 12, std::begin(chunk), std::end(chunk));
    return png;
}

// The PNG with an image data chunk of no bytes put at `at` (a chunk's start): it carries nothing.
inline std::vector<std::uint8_t> WithEmptyImageDataAt(std::vector<std::uint8_t> png,
                                                      std::size_t at) {
    const std::uint8_t chunk[] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xaf, 0x06, 0x1e};
    png.insert(png.begin() + static_cast<std::ptrdiff_t>(at), std::begin(chunk), std::end(chunk));
    return png;
}

}  // namespace testsupport
