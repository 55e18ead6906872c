#pragma once
// Protects a text with a pass phrase: Encrypt turns it into a Base64 token that only the same
// pass phrase turns back. Token bytes before Base64 (standard alphabet, padded): a 32-byte random
// salt, a 32-byte random initialisation vector, then the cipher text: Rijndael with a 256-bit
// block and a 256-bit key from PBKDF2 (HMAC-SHA1, ITERATIONS rounds), CBC mode, PKCS #7 padding.
//
// Failure is an empty result, never a text, so it cannot be mistaken for a decrypted text. The
// token carries no integrity check: a wrong pass phrase or a damaged token is caught only when the
// padding or the UTF-8 of the decrypted bytes comes out invalid.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Crypto {
public:
    Crypto() = delete;

    static constexpr int KEY_SIZE = 256;  // key and block size in bits
    static constexpr int ITERATIONS = 1000;

    // The token of text (UTF-8) under secret; empty when text is not valid UTF-8 or the random
    // source fails. Never throws.
    static std::optional<std::string> Encrypt(std::string_view text, std::string_view secret);
    // The text inside token; empty on bad Base64, a token too short or of the wrong length, invalid
    // padding or decrypted bytes that are not UTF-8 (wrong pass phrase, damaged token). Never
    // throws.
    static std::optional<std::string> Decrypt(std::string_view token, std::string_view secret);
    // 32 bytes from the cryptographic random source; throws std::runtime_error when it fails.
    static std::array<std::uint8_t, KEY_SIZE / 8> Generate256();
};
