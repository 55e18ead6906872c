#pragma once
// The TLS certificate files of a connection: "tmp_" + Base64 of "{name}.{ext}" in the
// persistent-data folder. They are provisioned from outside; the client only reads them.

#include <optional>
#include <string>
#include <string_view>

class CertificateFiles {
public:
    CertificateFiles() = delete;

    // "tmp_" + Base64 (standard alphabet, "=" padding) of the UTF-8 text "{server}.{ext}".
    static std::string FileName(std::string_view server, std::string_view ext);

    // The bytes of that file in `folder`, or nothing when it does not exist or cannot be read.
    static std::optional<std::string> GetCertData(const std::string& folder,
                                                  std::string_view server, std::string_view ext);
};
