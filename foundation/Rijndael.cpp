/*
 * Encrypts and decrypts bytes with the Rijndael block cipher, for keys and blocks of 16, 24 or 32
 * bytes, chained in CBC mode with PKCS #7 padding. The substitution and multiplication tables are
 * computed at compile time. The constructor expands the key into _schedule, which both block
 * functions then read without changing it. EncryptCbc and DecryptCbc cut the data into blocks,
 * link each to the previous cipher block and handle the padding.
 */
#include "foundation/Rijndael.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

// The state is kept as the cipher's definition lays it out: byte r + 4c is row r of column c,
// which is also the order of the input bytes. Plain byte operations are fast enough here: the key
// derivation in front of the cipher costs far more than the cipher itself.

namespace {

using Table = std::array<std::uint8_t, 256>;

// Doubles a in GF(2^8). When the top bit is set the shift overflows, and 0x1b folds it back: 0x57
// gives 0xae, and 0xae gives 0x5c ^ 0x1b = 0x47.
constexpr std::uint8_t XTime(std::uint8_t a) {
    return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00));
}

// Adds up, by XOR, the doublings of a that the bits of b select. For 0x57 times 3 that is 0x57 ^
// 0xae = 0xf9.
constexpr std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
    std::uint8_t result = 0;
    while (b != 0) {
        if (b & 1) {
            result ^= a;
        }
        a = XTime(a);
        b >>= 1;
    }
    return result;
}

constexpr std::uint8_t RotateLeft(std::uint8_t v, int n) {
    return static_cast<std::uint8_t>((v << n) | (v >> (8 - n)));
}

// Multiplicative inverse in GF(2^8) through the powers of the generator 3, then the affine map.
constexpr Table MakeSBox() {
    Table exp{};
    Table log{};
    std::uint8_t p = 1;
    // The powers of 3 run through all 255 non-zero values once, so each gets a logarithm. Zero has
    // none, and log[0] must not be used.
    for (int i = 0; i < 255; ++i) {
        exp[i] = p;
        log[p] = static_cast<std::uint8_t>(i);
        p = static_cast<std::uint8_t>(p ^ XTime(p));  // p * 3
    }
    Table box{};
    for (int x = 0; x < 256; ++x) {
        // The inverse of 3^k is 3^(255-k). The remainder matters for x = 1, whose logarithm is 0:
        // index 255 was never filled, while index 0 holds the right answer 1. Zero maps to itself
        // by definition.
        std::uint8_t inverse = x == 0 ? 0 : exp[(255 - log[x]) % 255];
        box[x] =
            static_cast<std::uint8_t>(inverse ^ RotateLeft(inverse, 1) ^ RotateLeft(inverse, 2) ^
                                      RotateLeft(inverse, 3) ^ RotateLeft(inverse, 4) ^ 0x63);
    }
    return box;
}

// Works because the S-box is a permutation: each index is written exactly once. As box[0x53] is
// 0xed, inverse[0xed] becomes 0x53.
constexpr Table MakeInverse(const Table& box) {
    Table inverse{};
    for (int x = 0; x < 256; ++x) {
        inverse[box[x]] = static_cast<std::uint8_t>(x);
    }
    return inverse;
}

constexpr Table S_BOX = MakeSBox();
constexpr Table INV_S_BOX = MakeInverse(S_BOX);
// A mistake in the table construction stops the build here.
static_assert(S_BOX[0x00] == 0x63 && S_BOX[0x53] == 0xed && S_BOX[0xff] == 0x16);

// Row r moves left by SHIFTS[r] columns; the 256-bit block shifts rows 2 and 3 further.
constexpr std::array<int, 4> Shifts(int nb) {
    return nb == 8 ? std::array<int, 4>{0, 1, 3, 4} : std::array<int, 4>{0, 1, 2, 3};
}

void SubBytes(std::uint8_t* state, int n, const Table& box) {
    for (int i = 0; i < n; ++i) {
        state[i] = box[state[i]];
    }
}

void ShiftRows(std::uint8_t* state, int nb, bool inverse) {
    auto shifts = Shifts(nb);
    // Eight columns is the widest state, that of a 32-byte block.
    std::uint8_t row[8];
    for (int r = 1; r < 4; ++r) {
        for (int c = 0; c < nb; ++c) {
            // Adding nb keeps the left side from going negative before the remainder. With four
            // columns, row 1 and c = 0, the forward move reads column 1 and the inverse reads
            // column (0 - 1 + 4) % 4 = 3.
            int from = inverse ? (c - shifts[r] + nb) % nb : (c + shifts[r]) % nb;
            row[c] = state[r + 4 * from];
        }
        for (int c = 0; c < nb; ++c) {
            state[r + 4 * c] = row[c];
        }
    }
}

void MixColumns(std::uint8_t* state, int nb) {
    for (int c = 0; c < nb; ++c) {
        std::uint8_t* col = state + 4 * c;
        // Copies are needed because each output byte depends on all four old ones. The column db
        // 13 53 45 gives all = de, so the first byte is db ^ de ^ XTime(c8) = 05 ^ 8b = 8e.
        std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        std::uint8_t all = a0 ^ a1 ^ a2 ^ a3;
        // 2a0 ^ 3a1 ^ a2 ^ a3 = a0 ^ all ^ 2(a0 ^ a1), and so on round the column.
        col[0] = static_cast<std::uint8_t>(a0 ^ all ^ XTime(a0 ^ a1));
        col[1] = static_cast<std::uint8_t>(a1 ^ all ^ XTime(a1 ^ a2));
        col[2] = static_cast<std::uint8_t>(a2 ^ all ^ XTime(a2 ^ a3));
        col[3] = static_cast<std::uint8_t>(a3 ^ all ^ XTime(a3 ^ a0));
    }
}

// Products by the inverse mix's coefficients, worked out at compile time: the loop of Multiply
// per byte made decryption several times slower than encryption.
constexpr Table MultiplyTable(std::uint8_t factor) {
    Table table{};
    for (int x = 0; x < 256; ++x) {
        table[x] = Multiply(static_cast<std::uint8_t>(x), factor);
    }
    return table;
}

constexpr Table MUL_9 = MultiplyTable(9);
constexpr Table MUL_11 = MultiplyTable(11);
constexpr Table MUL_13 = MultiplyTable(13);
constexpr Table MUL_14 = MultiplyTable(14);
static_assert(MUL_9[0x57] == Multiply(0x57, 9) && MUL_14[0xff] == Multiply(0xff, 14));

// Undoes MixColumns. Each row uses the coefficients 14, 11, 13, 9 moved one place further right.
void InvMixColumns(std::uint8_t* state, int nb) {
    for (int c = 0; c < nb; ++c) {
        std::uint8_t* col = state + 4 * c;
        std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = MUL_14[a0] ^ MUL_11[a1] ^ MUL_13[a2] ^ MUL_9[a3];
        col[1] = MUL_9[a0] ^ MUL_14[a1] ^ MUL_11[a2] ^ MUL_13[a3];
        col[2] = MUL_13[a0] ^ MUL_9[a1] ^ MUL_14[a2] ^ MUL_11[a3];
        col[3] = MUL_11[a0] ^ MUL_13[a1] ^ MUL_9[a2] ^ MUL_14[a3];
    }
}

bool IsValidSize(std::size_t bytes) {
    return bytes == 16 || bytes == 24 || bytes == 32;
}

}  // namespace

Rijndael::Rijndael(std::span<const std::uint8_t> key, std::size_t blockSize) {
    if (!IsValidSize(key.size())) {
        throw std::invalid_argument("Rijndael: the key must be 16, 24 or 32 bytes");
    }
    if (!IsValidSize(blockSize)) {
        throw std::invalid_argument("Rijndael: the block must be 16, 24 or 32 bytes");
    }
    _nk = static_cast<int>(key.size() / 4);
    _nb = static_cast<int>(blockSize / 4);
    // The longer of key and block sets the rounds: 16 and 16 bytes give 10, a 16-byte key with a
    // 32-byte block gives 14.
    _nr = std::max(_nk, _nb) + 6;

    // One block of key material per round plus one before the first. That is 4 * 11 = 44 words for
    // 16-byte key and block, and at most 8 * 15 = 120 words, or 480 bytes, which _schedule has to
    // hold.
    const int words = _nb * (_nr + 1);
    std::memcpy(_schedule, key.data(), key.size());
    std::uint8_t rcon = 1;
    for (int i = _nk; i < words; ++i) {
        std::uint8_t temp[4];
        std::memcpy(temp, _schedule + 4 * (i - 1), 4);
        if (i % _nk == 0) {
            // Saved because temp[0] is overwritten before the rotation needs it for temp[3].
            std::uint8_t first = temp[0];
            temp[0] = static_cast<std::uint8_t>(S_BOX[temp[1]] ^ rcon);
            temp[1] = S_BOX[temp[2]];
            temp[2] = S_BOX[temp[3]];
            temp[3] = S_BOX[first];
            rcon = XTime(rcon);
        } else if (_nk > 6 && i % _nk == 4) {
            // Only a 32-byte key gets here: an extra substitution halfway through each group of
            // eight words, first at i = 12.
            for (auto& b : temp) {
                b = S_BOX[b];
            }
        }
        for (int j = 0; j < 4; ++j) {
            _schedule[4 * i + j] = _schedule[4 * (i - _nk) + j] ^ temp[j];
        }
    }
}

Rijndael::~Rijndael() {
    // OPENSSL_cleanse is not optimised away, as a plain memset on a dying object may be.
    OPENSSL_cleanse(_schedule, sizeof(_schedule));
}

// XOR undoes itself, so encryption and decryption share this step and differ only in the order of
// rounds.
void Rijndael::AddRoundKey(std::uint8_t* state, int round) const {
    const std::uint8_t* key = _schedule + 4 * _nb * round;
    for (int i = 0; i < 4 * _nb; ++i) {
        state[i] ^= key[i];
    }
}

void Rijndael::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    const int n = 4 * _nb;
    // Working on a local copy lets in and out be the same buffer, which EncryptCbc relies on.
    std::uint8_t state[32];
    std::memcpy(state, in, n);
    AddRoundKey(state, 0);
    for (int round = 1; round < _nr; ++round) {
        SubBytes(state, n, S_BOX);
        ShiftRows(state, _nb, false);
        MixColumns(state, _nb);
        AddRoundKey(state, round);
    }
    // The last round has no MixColumns, as the cipher defines it.
    SubBytes(state, n, S_BOX);
    ShiftRows(state, _nb, false);
    AddRoundKey(state, _nr);
    std::memcpy(out, state, n);
    OPENSSL_cleanse(state, sizeof(state));
}

void Rijndael::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    const int n = 4 * _nb;
    std::uint8_t state[32];
    std::memcpy(state, in, n);
    AddRoundKey(state, _nr);
    // Runs the encryption steps backwards. The round key is removed before InvMixColumns, so the
    // schedule made for encryption serves unchanged.
    for (int round = _nr - 1; round > 0; --round) {
        ShiftRows(state, _nb, true);
        SubBytes(state, n, INV_S_BOX);
        AddRoundKey(state, round);
        InvMixColumns(state, _nb);
    }
    ShiftRows(state, _nb, true);
    SubBytes(state, n, INV_S_BOX);
    AddRoundKey(state, 0);
    std::memcpy(out, state, n);
    OPENSSL_cleanse(state, sizeof(state));
}

Rijndael::Bytes Rijndael::EncryptCbc(std::span<const std::uint8_t> iv,
                                     std::span<const std::uint8_t> plain) const {
    const std::size_t n = BlockSize();
    if (iv.size() != n) {
        throw std::invalid_argument("Rijndael: the initialisation vector must be one block");
    }
    // PKCS #7 always pads, a whole block when the text already ends on a block boundary.
    const std::size_t pad = n - plain.size() % n;
    // With 16-byte blocks, 20 bytes of text get 12 bytes of value 12, and 16 bytes get 16 of value
    // 16. Empty text becomes one full block.
    Bytes out(plain.begin(), plain.end());
    out.insert(out.end(), pad, static_cast<std::uint8_t>(pad));
    const std::uint8_t* previous = iv.data();
    for (std::size_t offset = 0; offset < out.size(); offset += n) {
        for (std::size_t i = 0; i < n; ++i) {
            out[offset + i] ^= previous[i];
        }
        EncryptBlock(out.data() + offset, out.data() + offset);
        // out has reached its final size before the loop, so this pointer into it stays valid.
        previous = out.data() + offset;
    }
    return out;
}

// A vector of the wrong length throws, as in EncryptCbc; cipher text of a wrong length or with bad
// padding gives none.
std::optional<Rijndael::Bytes> Rijndael::DecryptCbc(std::span<const std::uint8_t> iv,
                                                    std::span<const std::uint8_t> cipher) const {
    const std::size_t n = BlockSize();
    if (iv.size() != n) {
        throw std::invalid_argument("Rijndael: the initialisation vector must be one block");
    }
    if (cipher.empty() || cipher.size() % n != 0) {
        return std::nullopt;
    }
    Bytes out(cipher.size());
    const std::uint8_t* previous = iv.data();
    for (std::size_t offset = 0; offset < cipher.size(); offset += n) {
        DecryptBlock(cipher.data() + offset, out.data() + offset);
        for (std::size_t i = 0; i < n; ++i) {
            out[offset + i] ^= previous[i];
        }
        // The chain continues with the cipher block, not the decrypted one; out is a separate
        // buffer, so the input is still intact.
        previous = cipher.data() + offset;
    }
    const std::uint8_t pad = out.back();
    // The range check comes first and keeps the loop within the last block. A final byte of 4 then
    // requires the last four bytes all to be 4.
    bool valid = pad >= 1 && pad <= n;
    for (std::size_t i = 0; valid && i < pad; ++i) {
        valid = out[out.size() - 1 - i] == pad;
    }
    if (!valid) {
        OPENSSL_cleanse(out.data(), out.size());
        return std::nullopt;
    }
    // When the padding fills the only block, the result is present but empty.
    out.resize(out.size() - pad);
    return out;
}
