#pragma once
// The Rijndael block cipher with any of its block and key sizes (128, 192 or 256 bits each), and
// CBC mode with PKCS #7 padding on top. OpenSSL offers only the 128-bit block (AES); the cipher
// tokens use the 256-bit block, so the cipher is written out here. With a 128-bit block it is
// AES and gives the same results as OpenSSL's AES.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class Rijndael {
public:
    using Bytes = std::vector<std::uint8_t>;

    // key: 16, 24 or 32 bytes; blockSize: 16, 24 or 32 bytes. Other sizes throw
    // std::invalid_argument.
    Rijndael(std::span<const std::uint8_t> key, std::size_t blockSize);
    ~Rijndael();
    Rijndael(const Rijndael&) = delete;
    Rijndael& operator=(const Rijndael&) = delete;

    std::size_t BlockSize() const { return 4 * _nb; }
    int Rounds() const { return _nr; }

    // One block of BlockSize() bytes; in and out may be the same buffer.
    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

    // CBC with PKCS #7 padding. iv must be BlockSize() bytes (else std::invalid_argument). The
    // result of EncryptCbc is always a whole, non-zero number of blocks.
    Bytes EncryptCbc(std::span<const std::uint8_t> iv, std::span<const std::uint8_t> plain) const;
    // Empty when the cipher text is not a whole, non-zero number of blocks or its padding is
    // invalid after decryption.
    std::optional<Bytes> DecryptCbc(std::span<const std::uint8_t> iv,
                                    std::span<const std::uint8_t> cipher) const;

private:
    static constexpr int MAX_WORDS = 8 * 15;  // Nb * (Nr + 1) at most: 8 * (14 + 1)

    void AddRoundKey(std::uint8_t* state, int round) const;

    int _nb = 0;  // block length in 32-bit words
    int _nk = 0;  // key length in 32-bit words
    int _nr = 0;  // rounds
    std::uint8_t _schedule[4 * MAX_WORDS] = {};
};
