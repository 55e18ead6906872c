#pragma once
// A plain blocking line client on 127.0.0.1 for the tests of the local servers: lines go out
// with an LF, and every read gives up after 10 s.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

class LineSocket {
public:
    explicit LineSocket(int port) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(_fd);
            throw std::runtime_error("connect failed");
        }
    }
    ~LineSocket() { ::close(_fd); }
    LineSocket(const LineSocket&) = delete;
    LineSocket& operator=(const LineSocket&) = delete;

    void Send(const std::string& line) {
        std::string bytes = line + "\n";
        ASSERT_EQ(::send(_fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }
    // The next line without its LF; nothing once the link closed or 10 s went by.
    std::optional<std::string> Read() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (true) {
            if (auto lf = _buffer.find('\n'); lf != std::string::npos) {
                std::string line = _buffer.substr(0, lf);
                _buffer.erase(0, lf + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            pollfd p{_fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            char chunk[4096];
            ssize_t n = ::recv(_fd, chunk, sizeof(chunk), 0);
            if (n <= 0)
                return std::nullopt;
            _buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // What came after the last LF.
    const std::string& Rest() const { return _buffer; }

private:
    int _fd = -1;
    std::string _buffer;
};

// The fields of a line, split at each TAB.
inline std::vector<std::string> LineFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        auto tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

}  // namespace testsupport
