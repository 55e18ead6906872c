#pragma once
// Certificates made at test time: a server certificate with its key, a second unrelated server
// certificate (a wrong pin), and a client certificate packed as PKCS#12. Install() writes the
// files a TLS connection reads ("tmp_" + Base64 of "{name}.crt" / "{name}.pfx").

#include <string>

// Install() writes into a folder; the tests that use it keep theirs in a TempFolder.
#include "tests/support/TempFolder.h"

struct TestKeyPair {
    std::string CertPem;
    std::string KeyPem;
    std::string CertDer;
};

class TestCertificates {
public:
    TestCertificates();  // makes all three (elliptic-curve keys, quick)

    const TestKeyPair& Server() const { return _server; }
    const TestKeyPair& OtherServer() const { return _otherServer; }
    const TestKeyPair& Client() const { return _client; }
    // The client certificate and key as PKCS#12 bytes, sealed with `password`.
    std::string ClientPkcs12(const std::string& password = "") const;

    // Writes the pinned server certificate (PEM, or the other server's with wrongPin) and the
    // client PKCS#12 for connection `name` into `folder`.
    void Install(const std::string& folder, const std::string& name,
                 const std::string& password = "", bool wrongPin = false) const;
    // Writes one file of connection `name` ("crt" or "pfx") with the given bytes.
    static void WriteFile(const std::string& folder, const std::string& name,
                          const std::string& ext, const std::string& bytes);
    // Removes one file of connection `name`.
    static void RemoveFile(const std::string& folder, const std::string& name,
                           const std::string& ext);

private:
    TestKeyPair _server;
    TestKeyPair _otherServer;
    TestKeyPair _client;
};
