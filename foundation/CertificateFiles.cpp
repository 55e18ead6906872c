/*
 * Reads a whole file whose name is built from a server and an extension, so a file is found only
 * if it was stored under the name FileName gives for the same pair.
 */
#include "foundation/CertificateFiles.h"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

std::string CertificateFiles::FileName(std::string_view server, std::string_view ext) {
    std::string plain = std::string(server) + "." + std::string(ext);
    // Base64 turns every 3 bytes, or part of them, into 4 characters, and EVP_EncodeBlock adds a
    // final NUL: 5 bytes need 4 * 2 + 1 = 9. The returned length leaves the NUL out.
    std::vector<unsigned char> encoded(4 * ((plain.size() + 2) / 3) + 1);
    int length =
        EVP_EncodeBlock(encoded.data(), reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size()));
    return "tmp_" + std::string(reinterpret_cast<const char*>(encoded.data()),
                                static_cast<std::size_t>(length));
}

std::optional<std::string> CertificateFiles::GetCertData(const std::string& folder,
                                                         std::string_view server,
                                                         std::string_view ext) {
    std::filesystem::path path = std::filesystem::path(folder) / FileName(server, ext);
    std::error_code ec;
    // The error code keeps a failed check from throwing. An empty file still gives an empty
    // string, not nullopt.
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}
