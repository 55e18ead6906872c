// Cost of the pass-phrase tokens and of the wide-block cipher under them, both ways, next to
// OpenSSL's AES in CBC on the same bytes (our byte-wise cipher has no hardware speed-ups).
// Decryption should cost about what encryption does. A token's cost is mostly the 1000 rounds of
// key derivation, not the cipher.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "foundation/Crypto.h"
#include "foundation/Rijndael.h"

namespace {

// Times CBC with our Rijndael at 32-byte and 16-byte blocks, AES-256 CBC through OpenSSL, and the
// pass-phrase tokens built by Crypto. Each benchmark makes its key material and input before the
// timed loop, sized by its argument, and the decrypting ones first encrypt their own input there.
// The cipher runs report bytes per second, the token runs plain time.
void BM_RijndaelWideBlockCbc(benchmark::State& state) {
    Rijndael::Bytes key(32, 7), iv(32, 9), plain(static_cast<std::size_t>(state.range(0)), 'x');
    Rijndael rijndael(key, 32);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rijndael.EncryptCbc(iv, plain));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
// 64 bytes are two wide blocks and 4096 are 128, so the pair shows how much of a call is fixed
// cost.
BENCHMARK(BM_RijndaelWideBlockCbc)->Arg(64)->Arg(4096);

void BM_RijndaelWideBlockCbcDecrypt(benchmark::State& state) {
    Rijndael::Bytes key(32, 7), iv(32, 9), plain(static_cast<std::size_t>(state.range(0)), 'x');
    Rijndael rijndael(key, 32);
    Rijndael::Bytes cipher = rijndael.EncryptCbc(iv, plain);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rijndael.DecryptCbc(iv, cipher));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RijndaelWideBlockCbcDecrypt)->Arg(64)->Arg(4096);

void BM_RijndaelNarrowBlockCbc(benchmark::State& state) {
    Rijndael::Bytes key(32, 7), iv(16, 9), plain(static_cast<std::size_t>(state.range(0)), 'x');
    // A 32-byte key with 16-byte blocks is the shape of AES-256, so this run compares directly
    // with the OpenSSL one, which uses the same key, IV and plain bytes.
    Rijndael rijndael(key, 16);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rijndael.EncryptCbc(iv, plain));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RijndaelNarrowBlockCbc)->Arg(4096);

void BM_RijndaelNarrowBlockCbcDecrypt(benchmark::State& state) {
    Rijndael::Bytes key(32, 7), iv(16, 9), plain(static_cast<std::size_t>(state.range(0)), 'x');
    Rijndael rijndael(key, 16);
    Rijndael::Bytes cipher = rijndael.EncryptCbc(iv, plain);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rijndael.DecryptCbc(iv, cipher));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RijndaelNarrowBlockCbcDecrypt)->Arg(4096);

void BM_OpenSslAes256Cbc(benchmark::State& state) {
    std::vector<unsigned char> key(32, 7), iv(16, 9),
        plain(static_cast<std::size_t>(state.range(0)), 'x');
    // Padding, on by default, adds 1 to 16 bytes: 4096 bytes become 4112, which fills this buffer
    // exactly.
    std::vector<unsigned char> out(plain.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        int n = 0, tail = 0;
        // Finishing a message ends it, so the context is initialised again each pass, and the key
        // set-up is part of the time.
        EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
        EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), static_cast<int>(plain.size()));
        // The last block goes right after the n bytes already written.
        EVP_EncryptFinal_ex(ctx, out.data() + n, &tail);
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenSslAes256Cbc)->Arg(4096);

void BM_CryptoEncrypt(benchmark::State& state) {
    std::string text(static_cast<std::size_t>(state.range(0)), 'q');
    for (auto _ : state) {
        benchmark::DoNotOptimize(Crypto::Encrypt(text, "pass phrase"));
    }
}
BENCHMARK(BM_CryptoEncrypt)->Arg(64)->Arg(4096);

void BM_CryptoDecrypt(benchmark::State& state) {
    // Made outside the loop so its key derivation is not timed. The result is dereferenced
    // unchecked, so encryption must succeed here, and the loop must use the same pass phrase.
    std::string token =
        *Crypto::Encrypt(std::string(static_cast<std::size_t>(state.range(0)), 'q'), "pass phrase");
    for (auto _ : state) {
        benchmark::DoNotOptimize(Crypto::Decrypt(token, "pass phrase"));
    }
}
BENCHMARK(BM_CryptoDecrypt)->Arg(64)->Arg(4096);

}  // namespace
