/*
 * Checks the Rijndael cipher for the block and key sizes it supports, first on single blocks and
 * then in CBC mode with padding. Wide blocks are compared with fixed vectors. The 128-bit block is
 * the AES case, so there OpenSSL serves as a second implementation to compare with. Refusals come
 * in two kinds: sizes that cannot be used throw, while cipher text of a bad length or with bad
 * padding gives an empty optional.
 */
#include "foundation/Rijndael.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <ostream>
#include <random>
#include <stdexcept>
#include <string>

namespace {

using Bytes = Rijndael::Bytes;

Bytes FromHex(const std::string& hex) {
    Bytes out;
    // Takes two digits per byte. A single digit left over at the end is ignored.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Gives n bytes counting up from first and wrapping after 255. Sequence(32, 0xa0) runs from a0 to
// bf.
Bytes Sequence(std::size_t n, std::uint8_t first) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<std::uint8_t>(first + i);
    }
    return out;
}

// The block size is not stored: it follows from the length of plain, where 48 hex digits mean a
// 24-byte block. The key length follows in the same way.
struct KnownAnswer {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

// GoogleTest finds this by overload and prints the row's name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const KnownAnswer& vector, std::ostream* os) {
    *os << vector.name;
}

// The 128-bit block rows are the AES examples of FIPS-197 appendices B and C. The wider blocks are
// the example vectors published with the cipher for every block and key length (key 2b7e1516...,
// plain text 3243f6a8...), plus two more; all were checked against an independent
// implementation whose own known-answer self-test passes.
const KnownAnswer KNOWN_ANSWERS[] = {
    {"aes128_appendix_b", "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
     "3925841d02dc09fbdc118597196a0b32"},
    {"aes128", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"aes192", "000102030405060708090a0b0c0d0e0f1011121314151617",
     "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"aes256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    {"block192_key256", "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
     "3243f6a8885a308d313198a2e03707344a4093822299f31d",
     "0ebacf199e3315c2e34b24fcc7c46ef4388aa475d66c194c"},
    {"block256_key128", "2b7e151628aed2a6abf7158809cf4f3c",
     "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
     "7d15479076b69a46ffb3b3beae97ad8313f622f67fedb487de9f06b9ed9c8f19"},
    {"block256_key192", "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da5",
     "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
     "5d7101727bb25781bf6715b0e6955282b9610e23a43c2eb062699f0ebf5887b2"},
    {"block256_key256", "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
     "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
     "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"},
    {"block256_zeros", "0000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "c6227e7740b7e53b5cb77865278eab0726f62366d9aabad908936123a1fc8af3"},
    {"block256_sequence", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "623d2bd4ca3796dc3d02ecf2f37fb637fd3da58509cebb67ab9265b04db51e7d"},
};

class RijndaelKnownAnswer : public testing::TestWithParam<KnownAnswer> {};

TEST_P(RijndaelKnownAnswer, EncryptsAndDecryptsOneBlock) {
    const auto& v = GetParam();
    Bytes key = FromHex(v.key), plain = FromHex(v.plain), cipher = FromHex(v.cipher);
    // The second argument is the block size in bytes, independent of the key length. A 16-byte key
    // may go with a 32-byte block.
    Rijndael rijndael(key, plain.size());
    ASSERT_EQ(rijndael.BlockSize(), plain.size());

    Bytes out(plain.size());
    rijndael.EncryptBlock(plain.data(), out.data());
    EXPECT_EQ(out, cipher);
    // Decrypts the expected cipher text and not the result above, so a fault in encryption cannot
    // hide one in decryption.
    rijndael.DecryptBlock(cipher.data(), out.data());
    EXPECT_EQ(out, plain);
}

// GoogleTest allows only letters, digits and underscores in these names and needs them to be
// unique, which a new row in the table has to respect.
INSTANTIATE_TEST_SUITE_P(Vectors, RijndaelKnownAnswer, testing::ValuesIn(KNOWN_ANSWERS),
                         [](const auto& vector) { return std::string(vector.param.name); });

// The count is the larger of the two lengths in 32-bit words, plus 6. A 16-byte key with a 32-byte
// block gives 8 + 6 = 14, and a 24-byte key with a 16-byte block gives 6 + 6 = 12.
TEST(Rijndael, RoundCountFollowsTheLongerOfBlockAndKey) {
    EXPECT_EQ(Rijndael(Bytes(16), 16).Rounds(), 10);
    EXPECT_EQ(Rijndael(Bytes(16), 32).Rounds(), 14);
    EXPECT_EQ(Rijndael(Bytes(24), 16).Rounds(), 12);
    EXPECT_EQ(Rijndael(Bytes(32), 24).Rounds(), 14);
}

TEST(Rijndael, RefusesSizesOutsideTheCipher) {
    EXPECT_THROW(Rijndael(Bytes(15), 32), std::invalid_argument);
    EXPECT_THROW(Rijndael(Bytes(33), 32), std::invalid_argument);
    EXPECT_THROW(Rijndael(Bytes(32), 20), std::invalid_argument);
    Rijndael rijndael(Bytes(32), 32);
    // The initial vector must be as long as the block, 32 bytes here. A wrong length throws in
    // both directions, unlike bad cipher text, which is reported through the result.
    EXPECT_THROW(rijndael.EncryptCbc(Bytes(16), Bytes(5)), std::invalid_argument);
    EXPECT_THROW(rijndael.DecryptCbc(Bytes(16), Bytes(32)), std::invalid_argument);
}

// Encrypts with OpenSSL's default padding to give a reference result. A key that is neither 16 nor
// 24 bytes long is treated as a 256-bit key.
Bytes OpenSslAesCbc(const Bytes& key, const Bytes& iv, const Bytes& plain) {
    const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_cbc()
                               : key.size() == 24 ? EVP_aes_192_cbc()
                                                  : EVP_aes_256_cbc();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Padding adds between 1 and 16 bytes, so one extra block is always enough room.
    Bytes out(plain.size() + 16);
    int n = 0, tail = 0;
    EVP_EncryptInit_ex(ctx, cipher, nullptr, key.data(), iv.data());
    EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), static_cast<int>(plain.size()));
    // The final call writes the padded last block behind what the update wrote. For 17 bytes of
    // text, n is 16 and tail is 16, which gives 32 in total.
    EVP_EncryptFinal_ex(ctx, out.data() + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<std::size_t>(n + tail));
    return out;
}

// With the 128-bit block the cipher is AES: CBC with padding must agree with OpenSSL byte for byte
// for every key size and for texts on and off block boundaries.
TEST(Rijndael, CbcWithTheNarrowBlockMatchesOpenSslAes) {
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing case
    // comes back on the next run.
    std::mt19937 random(7);
    auto randomBytes = [&](std::size_t n) {
        Bytes out(n);
        for (auto& b : out) {
            b = static_cast<std::uint8_t>(random());
        }
        return out;
    };
    for (std::size_t keySize : {16u, 24u, 32u}) {
        // The lengths lie on and around the block boundaries. At 0, 16 and 32 the padding is a
        // whole extra block, so 16 bytes of text give 32 bytes of cipher text.
        for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
            Bytes key = randomBytes(keySize), iv = randomBytes(16), plain = randomBytes(length);
            Rijndael rijndael(key, 16);
            Bytes ours = rijndael.EncryptCbc(iv, plain);
            EXPECT_EQ(ours, OpenSslAesCbc(key, iv, plain)) << keySize << " " << length;
            EXPECT_EQ(rijndael.DecryptCbc(iv, ours), plain) << keySize << " " << length;
        }
    }
}

// Random blocks reach every entry of the inverse mix's tables: decryption must agree with
// OpenSSL's AES for every key size, and undo encryption for every block size.
TEST(Rijndael, DecryptionOfRandomBlocksAgreesWithOpenSslAndUndoesEncryption) {
    std::mt19937 random(11);
    auto randomBytes = [&](std::size_t n) {
        Bytes out(n);
        for (auto& b : out) {
            b = static_cast<std::uint8_t>(random());
        }
        return out;
    };
    for (std::size_t keySize : {16u, 24u, 32u}) {
        Bytes key = randomBytes(keySize);
        // Makes 512 blocks. Arbitrary bytes can serve as cipher text because a block cipher maps
        // each possible block back to exactly one plain block.
        Bytes blocks = randomBytes(16 * 512);
        const EVP_CIPHER* aes = keySize == 16   ? EVP_aes_128_ecb()
                                : keySize == 24 ? EVP_aes_192_ecb()
                                                : EVP_aes_256_ecb();
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        Bytes expected(blocks.size() + 16);
        int n = 0;
        EVP_DecryptInit_ex(ctx, aes, nullptr, key.data(), nullptr);
        // Random blocks do not end in valid padding, and with padding on OpenSSL would also hold
        // back the last block. With it off and only whole blocks given, the update delivers
        // everything and no final call is needed.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_DecryptUpdate(ctx, expected.data(), &n, blocks.data(), static_cast<int>(blocks.size()));
        EVP_CIPHER_CTX_free(ctx);
        expected.resize(static_cast<std::size_t>(n));

        Rijndael rijndael(key, 16);
        Bytes ours(blocks.size());
        // ECB treats blocks separately, so decrypting them one at a time must give the same bytes
        // as OpenSSL's single call.
        for (std::size_t offset = 0; offset < blocks.size(); offset += 16) {
            rijndael.DecryptBlock(blocks.data() + offset, ours.data() + offset);
        }
        EXPECT_EQ(ours, expected) << keySize;
    }
    for (std::size_t blockSize : {16u, 24u, 32u}) {
        for (std::size_t keySize : {16u, 24u, 32u}) {
            Rijndael rijndael(randomBytes(keySize), blockSize);
            for (int i = 0; i < 256; ++i) {
                Bytes plain = randomBytes(blockSize), block(blockSize);
                rijndael.EncryptBlock(plain.data(), block.data());
                // Input and output are the same buffer, so DecryptBlock must not overwrite bytes
                // it still has to read.
                rijndael.DecryptBlock(block.data(), block.data());
                ASSERT_EQ(block, plain) << blockSize << " " << keySize << " " << i;
            }
        }
    }
}

// Chaining and padding of the wide block: two text blocks and the full padding block, as the
// independent implementation produced them.
TEST(Rijndael, CbcWithTheWideBlockKnownAnswer) {
    Rijndael rijndael(Sequence(32, 0xa0), 32);
    // 64 bytes of text fill two 32-byte blocks exactly, so padding adds a third, and the expected
    // cipher text is 96 bytes long.
    Bytes iv = Sequence(32, 0), plain = Sequence(64, 0);
    Bytes cipher = FromHex(
        "8cbd13431722e84d00e5f56ce21ddc1beed43a7411b24b1148a5ea24ab81466a"
        "3b7bdbbc91c830f599cb405c29192e7c9f69ce5cad9da05f0824682c5ae00870"
        "b5d6e0bc94b5b946525872e2e1abacc710ef4807b1a3f2e1a0e834cbd82db519");
    EXPECT_EQ(rijndael.EncryptCbc(iv, plain), cipher);
    EXPECT_EQ(rijndael.DecryptCbc(iv, cipher), plain);
}

TEST(Rijndael, CbcPadsToWholeBlocksAndRoundTrips) {
    Rijndael rijndael(Sequence(32, 1), 32);
    Bytes iv = Sequence(32, 9);
    for (std::size_t length = 0; length <= 70; ++length) {
        Bytes plain = Sequence(length, 3);
        Bytes cipher = rijndael.EncryptCbc(iv, plain);
        // Padding is added even when the text already fills its blocks: 31 bytes give 32, 32 give
        // 64 and 70 give 96.
        EXPECT_EQ(cipher.size(), (length / 32 + 1) * 32) << length;
        EXPECT_EQ(rijndael.DecryptCbc(iv, cipher), plain) << length;
    }
}

// Cipher texts whose decryption ends in each kind of bad padding, made by encrypting chosen last
// blocks without padding of their own.
TEST(Rijndael, CbcRefusesBadLengthsAndBadPadding) {
    Rijndael rijndael(Sequence(32, 1), 32);
    Bytes iv(32);
    // Cipher text must be a whole, nonzero number of blocks. Empty input is refused too, because
    // even an empty text encrypts to one padding block.
    EXPECT_FALSE(rijndael.DecryptCbc(iv, Bytes{}));
    EXPECT_FALSE(rijndael.DecryptCbc(iv, Bytes(31)));
    EXPECT_FALSE(rijndael.DecryptCbc(iv, Bytes(33)));

    // With a vector of zeros the chaining XOR changes nothing in the first block, so encrypting
    // the block alone gives valid one-block CBC text whose padding the test controls.
    auto encryptRaw = [&](Bytes block) {  // one block, CBC with a zero vector, no padding
        rijndael.EncryptBlock(block.data(), block.data());
        return block;
    };
    // The last byte gives the padding length, which must lie between 1 and 32. The first block
    // claims 0 and the second claims 33, one more than a block holds.
    Bytes zeroPad(32, 0);
    Bytes tooLong(32, 33);
    Bytes uneven(32, 4);
    uneven[28] = 5;  // claims 4 bytes of padding, the fourth from the end differs
    EXPECT_FALSE(rijndael.DecryptCbc(iv, encryptRaw(zeroPad)));
    EXPECT_FALSE(rijndael.DecryptCbc(iv, encryptRaw(tooLong)));
    EXPECT_FALSE(rijndael.DecryptCbc(iv, encryptRaw(uneven)));

    // A block made up entirely of padding is valid and leaves no text. The result must therefore
    // hold a value that is empty, which differs from the refusals above.
    Bytes fullPad(32, 32);
    auto empty = rijndael.DecryptCbc(iv, encryptRaw(fullPad));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

}  // namespace
