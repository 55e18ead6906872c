/*
 * Makes throwaway P-256 key pairs with self-signed certificates through OpenSSL and writes them as
 * the files a connection loads. The constructor runs each pair through MakePair, which fills a
 * Made and exports it to strings, so no OpenSSL handle outlives it. ClientPkcs12 parses the
 * client's PEM strings back into handles to pack them, and Install passes that bundle and a server
 * certificate to WriteFile.
 */
#include "tests/support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>

#include "foundation/CertificateFiles.h"

namespace {

// The data pointer belongs to the BIO, so the bytes are copied out here, before the caller frees
// it.
std::string BioText(BIO* bio) {
    char* data = nullptr;
    long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(length));
}

// Owns both handles, so a throw halfway through MakeSelfSigned still frees what was made; the
// OpenSSL free functions accept null. Pass it by reference, since a copy would free the same
// handles twice.
struct Made {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    ~Made() {
        EVP_PKEY_free(key);
        X509_free(cert);
    }
};

void MakeSelfSigned(Made& made, const char* commonName, long serial) {
    made.key = EVP_EC_gen("P-256");
    if (!made.key)
        throw std::runtime_error("test key generation failed");
    made.cert = X509_new();
    // Versions count from zero in X.509, so 2 means v3.
    X509_set_version(made.cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(made.cert), serial);
    // Validity starts an hour in the past, so a slightly different clock doesn't reject the
    // certificate, and ends 30 days from now.
    X509_gmtime_adj(X509_getm_notBefore(made.cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(made.cert), 3600L * 24 * 30);
    X509_set_pubkey(made.cert, made.key);
    X509_NAME* name = X509_get_subject_name(made.cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // Issuer equals subject, which makes it self-signed. Signing comes last because the signature
    // covers the fields set above.
    X509_set_issuer_name(made.cert, name);
    if (!X509_sign(made.cert, made.key, EVP_sha256()))
        throw std::runtime_error("test certificate signing failed");
}

TestKeyPair Export(const Made& made) {
    TestKeyPair pair;
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, made.cert);
    pair.CertPem = BioText(bio);
    BIO_free(bio);
    bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, made.key, nullptr, nullptr, 0, nullptr, nullptr);
    pair.KeyPem = BioText(bio);
    BIO_free(bio);
    unsigned char* der = nullptr;
    // With a null der, i2d allocates the buffer itself, so it must be released with OPENSSL_free
    // after the copy.
    int length = i2d_X509(made.cert, &der);
    pair.CertDer.assign(reinterpret_cast<char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return pair;
}

TestKeyPair MakePair(const char* commonName, long serial) {
    Made made;
    MakeSelfSigned(made, commonName, serial);
    return Export(made);
}

}  // namespace

TestCertificates::TestCertificates()
    : _server(MakePair("127.0.0.1", 1)),
      _otherServer(MakePair("127.0.0.1", 2)),
      _client(MakePair("client", 3)) {}

std::string TestCertificates::ClientPkcs12(const std::string& password) const {
    BIO* bio = BIO_new_mem_buf(_client.CertPem.data(), static_cast<int>(_client.CertPem.size()));
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    bio = BIO_new_mem_buf(_client.KeyPem.data(), static_cast<int>(_client.KeyPem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    // The zeros leave the algorithms and iteration counts to OpenSSL's defaults. The bundle holds
    // its own encoded copies, so key and cert are freed before the check and a throw leaks
    // neither.
    PKCS12* p12 = PKCS12_create(password.c_str(), "client", key, cert, nullptr, 0, 0, 0, 0, 0);
    EVP_PKEY_free(key);
    X509_free(cert);
    if (!p12)
        throw std::runtime_error("test PKCS#12 creation failed");
    unsigned char* der = nullptr;
    int length = i2d_PKCS12(p12, &der);
    PKCS12_free(p12);
    std::string bytes(reinterpret_cast<char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return bytes;
}

void TestCertificates::Install(const std::string& folder, const std::string& name,
                               const std::string& password, bool wrongPin) const {
    // The wrong pin goes under the same file name; the client bundle is the same either way.
    WriteFile(folder, name, "crt", wrongPin ? _otherServer.CertPem : _server.CertPem);
    WriteFile(folder, name, "pfx", ClientPkcs12(password));
}

void TestCertificates::WriteFile(const std::string& folder, const std::string& name,
                                 const std::string& ext, const std::string& bytes) {
    std::filesystem::create_directories(folder);
    std::ofstream out(std::filesystem::path(folder) / CertificateFiles::FileName(name, ext),
                      std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Also catches a failed open, since writing to an unopened stream sets its error state.
    if (!out)
        throw std::runtime_error("cannot write test certificate file");
}

void TestCertificates::RemoveFile(const std::string& folder, const std::string& name,
                                  const std::string& ext) {
    // The error code overload doesn't throw, so removing a file that isn't there is harmless.
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(folder) / CertificateFiles::FileName(name, ext),
                            ec);
}
