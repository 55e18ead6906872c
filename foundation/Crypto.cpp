/*
 * Turns text into a self-contained token and back, keeping no state between calls. Encrypt draws a
 * salt and an initialisation vector, derives the key from secret and salt, and encodes salt,
 * vector and cipher text joined in that order. Decrypt cuts the decoded bytes at the same offsets
 * and derives the key again from the salt it finds there, so both directions must agree on layout
 * and iteration count. Helpers report bad input as an empty or false result and library failures
 * by throwing; both public directions turn either into an empty result.
 */
#include "foundation/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <span>
#include <stdexcept>
#include <vector>

#include "foundation/Rijndael.h"

namespace {

// 256 / 8 = 32 bytes, so the header takes 64 and the shortest token is 96 bytes, or 128 Base64
// characters.
constexpr std::size_t BLOCK_BYTES = Crypto::KEY_SIZE / 8;
constexpr std::size_t SALT_BYTES = BLOCK_BYTES;
constexpr std::size_t IV_BYTES = BLOCK_BYTES;
constexpr std::size_t HEADER_BYTES = SALT_BYTES + IV_BYTES;

using Bytes = std::vector<std::uint8_t>;

// Wipes the derived key however the operation ends.
struct Key {
    std::array<std::uint8_t, BLOCK_BYTES> bytes{};
    ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Fills the caller's Key in place, so the derived bytes sit in the object whose destructor wipes
// them.
void DeriveKey(std::string_view secret, std::span<const std::uint8_t> salt, Key& key) {
    if (PKCS5_PBKDF2_HMAC_SHA1(secret.data(), static_cast<int>(secret.size()), salt.data(),
                               static_cast<int>(salt.size()), Crypto::ITERATIONS,
                               static_cast<int>(key.bytes.size()), key.bytes.data()) != 1) {
        throw std::runtime_error("Crypto: key derivation failed");
    }
}

std::string EncodeBase64(const Bytes& bytes) {
    // Four characters for each started group of three bytes: 97 bytes give 4 * 33 = 132.
    // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

// Standard alphabet with padding and nothing else: no blanks, no line breaks, no missing '='.
std::optional<Bytes> DecodeBase64(std::string_view text) {
    // Also makes the reads of the last two characters below valid.
    if (text.empty() || text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    if (text.back() == '=') {
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    }
    // EVP_DecodeBlock tolerates surrounding white space, so strictness has to come from this scan.
    // It also rejects an '=' anywhere before the final padding.
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (!IsBase64Char(text[i])) {
            return std::nullopt;
        }
    }
    Bytes out(3 * (text.size() / 4));
    int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (written < 0 || static_cast<std::size_t>(written) != out.size()) {
        return std::nullopt;
    }
    out.resize(out.size() - padding);  // EVP_DecodeBlock counts the padding as zero bytes
    return out;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::span<const std::uint8_t> s) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::uint8_t b = s[i];
        std::size_t extra;
        std::uint32_t cp;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xc2 && b <= 0xdf) {
            // The range starts at 0xc2 because 0xc0 and 0xc1 could only begin overlong forms, so
            // two-byte sequences need no check later.
            extra = 1;
            cp = b & 0x1f;
        } else if (b >= 0xe0 && b <= 0xef) {
            extra = 2;
            cp = b & 0x0f;
        } else if (b >= 0xf0 && b <= 0xf4) {
            extra = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        // The lead byte and its continuation bytes must all fit in what remains, which keeps the
        // reads below in bounds.
        if (s.size() - i <= extra) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xc0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: e2 82 ac goes 0x2, 0x82, 0x20ac.
            cp = (cp << 6) | (s[i + k] & 0x3f);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10ffff))) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

std::span<const std::uint8_t> AsBytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

std::array<std::uint8_t, Crypto::KEY_SIZE / 8> Crypto::Generate256() {
    std::array<std::uint8_t, KEY_SIZE / 8> out{};
    if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) {
        throw std::runtime_error("Crypto: the random source failed");
    }
    return out;
}

std::optional<std::string> Crypto::Encrypt(std::string_view text, std::string_view secret) {
    try {
        if (!IsValidUtf8(AsBytes(text))) {
            return std::nullopt;
        }
        // Fresh values on every call make the same text and secret give a different token each
        // time.
        auto salt = Generate256();
        auto iv = Generate256();
        // Declared inside the try block, so a later throw still wipes it during unwinding.
        Key key;
        DeriveKey(secret, salt, key);
        Bytes cipher = Rijndael(key.bytes, BLOCK_BYTES).EncryptCbc(iv, AsBytes(text));

        Bytes token;
        token.reserve(HEADER_BYTES + cipher.size());
        token.insert(token.end(), salt.begin(), salt.end());
        token.insert(token.end(), iv.begin(), iv.end());
        token.insert(token.end(), cipher.begin(), cipher.end());
        return EncodeBase64(token);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<std::string> Crypto::Decrypt(std::string_view token, std::string_view secret) {
    try {
        auto bytes = DecodeBase64(token);
        // At least one cipher block follows the header: PKCS #7 always adds one.
        if (!bytes || bytes->size() < HEADER_BYTES + BLOCK_BYTES ||
            (bytes->size() - HEADER_BYTES) % BLOCK_BYTES != 0) {
            return std::nullopt;
        }
        // A view into the decoded bytes, which must outlive it.
        std::span<const std::uint8_t> all(*bytes);
        Key key;
        DeriveKey(secret, all.first(SALT_BYTES), key);
        auto plain = Rijndael(key.bytes, BLOCK_BYTES)
                         .DecryptCbc(all.subspan(SALT_BYTES, IV_BYTES), all.subspan(HEADER_BYTES));
        if (!plain || !IsValidUtf8(*plain)) {
            return std::nullopt;
        }
        // An encrypted empty text comes back as a present, empty string, distinct from the failure
        // result.
        return std::string(plain->begin(), plain->end());
    } catch (...) {
        return std::nullopt;
    }
}
