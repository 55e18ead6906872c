/*
 * Checks text encryption against fixed tokens, by round trips and by feeding it damaged input. A
 * token is Base64 over a 32-byte salt, a 32-byte vector and whole 32-byte cipher blocks, and the
 * length, freshness and tampering tests all rely on that layout. Both directions return an
 * optional result, so a failure shows as an empty value rather than an exception. The fixed tokens
 * guard the format itself, which round trips alone could not.
 */
#include "foundation/Crypto.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Tokens made outside this code for the documented layout: salt 40..5f, vector 60..7f, key from
// PBKDF2-HMAC-SHA1 over 1000 rounds, then the wide-block cipher in CBC with PKCS #7 padding.
const std::string FOX_TOKEN =
    "QEFCQ0RFRkdISUpLTE1OT1BRUlNUVVZXWFlaW1xdXl9gYWJjZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXp7fH1+f2Qzubca"
    "vDBUkkVaG0DJ8FEuCFf5UnHD4ek6dS1GtlYYVNaTz4giNpP1A51GFfDmTnmwS+vRSzOnAqN5iq1vdoc=";
const std::string FOX_SECRET = "pass phrase";
const std::string FOX_TEXT = "The quick brown fox jumps over the lazy dog";

const std::string CYRILLIC_TOKEN =
    "QEFCQ0RFRkdISUpLTE1OT1BRUlNUVVZXWFlaW1xdXl9gYWJjZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXp7fH1+f/x67c02"
    "1ggya36tbhpC0G8Pi16XTGtn6ZiM7mvYblz/";

std::string Base64Alphabet() {
    return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

// Replaces the Base64 character at index with another one, changing the bytes under it.
std::string Tamper(std::string token, std::size_t index) {
    // The replacement is chosen so that it always differs from what was there; writing A
    // everywhere could leave a token unchanged.
    token[index] = token[index] == 'A' ? 'B' : 'A';
    return token;
}

TEST(Crypto, DecryptsTokensMadeByAnotherImplementationOfTheLayout) {
    EXPECT_EQ(Crypto::Decrypt(FOX_TOKEN, FOX_SECRET), FOX_TEXT);
    EXPECT_EQ(Crypto::Decrypt(CYRILLIC_TOKEN, "пароль"), "Привет, мир");
}

TEST(Crypto, RoundTripsTextsOfEveryShape) {
    // Lengths 31, 32 and 33 sit on both sides of the block size. The text with a zero byte needs
    // its explicit length of 10, or construction would stop at that byte.
    const std::vector<std::string> texts = {
        "",
        "a",
        std::string(31, 'x'),
        std::string(32, 'y'),
        std::string(33, 'z'),
        "Привет, мир 🎲 — ünïcödé",
        std::string("nul\0inside", 10),
        std::string(5000, 'q'),
    };
    for (const std::string& secret : {std::string("secret"), std::string(), std::string("ключ")}) {
        for (const auto& text : texts) {
            auto token = Crypto::Encrypt(text, secret);
            // A fatal check, because the result is dereferenced on the next line. The text's
            // length identifies the failing case.
            ASSERT_TRUE(token) << text.size();
            EXPECT_EQ(Crypto::Decrypt(*token, secret), text) << text.size();
        }
    }
}

TEST(Crypto, TokenIsPaddedStandardBase64OfHeaderAndWholeBlocks) {
    for (std::size_t length : {0u, 31u, 32u, 33u}) {
        auto token = Crypto::Encrypt(std::string(length, 'k'), "s");
        ASSERT_TRUE(token);
        // Padding adds at least one byte, so a text of exactly 32 bytes gains a whole extra block:
        // lengths 0 and 31 give 96 bytes and 128 characters, while 32 and 33 give 128 bytes and
        // 172 characters.
        std::size_t bytes = 64 + (length / 32 + 1) * 32;
        EXPECT_EQ(token->size(), 4 * ((bytes + 2) / 3)) << length;
        EXPECT_EQ(token->find_first_not_of(Base64Alphabet() + "="), std::string::npos);
    }
}

TEST(Crypto, EveryTokenHasFreshSaltAndVector) {
    std::set<std::string> tokens;
    // Kept apart from the whole tokens, because a fresh vector alone would already make those
    // differ. Four distinct prefixes show that the salt changes as well.
    std::set<std::string> headers;
    for (int i = 0; i < 4; ++i) {
        auto token = Crypto::Encrypt("same text", "same secret");
        ASSERT_TRUE(token);
        EXPECT_EQ(Crypto::Decrypt(*token, "same secret"), "same text");
        tokens.insert(*token);
        headers.insert(token->substr(0, 42));  // the salt alone spans the first 42 characters
    }
    EXPECT_EQ(tokens.size(), 4u);
    EXPECT_EQ(headers.size(), 4u);
    EXPECT_NE(Crypto::Generate256(), Crypto::Generate256());
}

TEST(Crypto, WrongPassPhraseFails) {
    EXPECT_FALSE(Crypto::Decrypt(FOX_TOKEN, "pass phrasE"));
    EXPECT_FALSE(Crypto::Decrypt(FOX_TOKEN, ""));
    // The last letter of the right pass phrase is missing, so a phrase that is only a prefix must
    // fail too.
    EXPECT_FALSE(Crypto::Decrypt(CYRILLIC_TOKEN, "парол"));
}

TEST(Crypto, MalformedTokensFail) {
    // The full token holds two cipher blocks. Cut after the first, the plaintext ends in the 32nd
    // byte of the text, the letter t with value 116, which is no valid padding length for a
    // 32-byte block.
    const std::string truncatedBlock = FOX_TOKEN.substr(0, 128);  // 96 bytes: header + 1 block
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"not base64", "this is plain text!"},
        {"missing padding", FOX_TOKEN.substr(0, FOX_TOKEN.size() - 1)},
        {"line break inside", FOX_TOKEN.substr(0, 40) + "\n" + FOX_TOKEN.substr(40)},
        {"character outside the alphabet", FOX_TOKEN.substr(0, 40) + "-" + FOX_TOKEN.substr(41)},
        {"padding inside", FOX_TOKEN.substr(0, 40) + "=" + FOX_TOKEN.substr(41)},
        {"header only", FOX_TOKEN.substr(0, 84) + "AAAA"},        // 64 bytes, no cipher block
        {"short of a block", FOX_TOKEN.substr(0, 124) + "AA=="},  // 94 bytes
        {"last block cut off", truncatedBlock},
        {"salt changed", Tamper(FOX_TOKEN, 5)},
        {"last block changed", Tamper(FOX_TOKEN, FOX_TOKEN.size() - 6)},
    };
    for (const auto& [name, token] : cases) {
        EXPECT_FALSE(Crypto::Decrypt(token, FOX_SECRET)) << name;
    }
}

TEST(Crypto, RefusesTextThatIsNotUtf8) {
    // In order: a byte that UTF-8 never uses, a two-byte character cut short, an overlong slash, a
    // surrogate, and a code point just above the Unicode maximum.
    for (const std::string& text :
         {std::string("\xff"), std::string("a\xc3"), std::string("\xc0\xaf"),
          std::string("\xed\xa0\x80"), std::string("\xf4\x90\x80\x80")}) {
        EXPECT_FALSE(Crypto::Encrypt(text, "secret"));
    }
}

}  // namespace
