/*
 * Parses price texts and web addresses and formats the countdown, without keeping any state.
 * ReadPrice collects digits and separators in one pass and then decides which separator, if any,
 * is the decimal one. The two address checks share Split, which cuts out a lower-case scheme and
 * host, so they compare without regard to case.
 */
#include "shop/gems/GemsRules.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <vector>

namespace gems {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of a space that may stand between digit groups at text[at]: a plain space, a
// no-break space or a narrow no-break space; 0 for anything else.
std::size_t GroupSpace(std::string_view text, std::size_t at) {
    if (text[at] == ' ')
        return 1;
    if (text.substr(at, 2) == "\xC2\xA0")
        return 2;
    if (text.substr(at, 3) == "\xE2\x80\xAF")
        return 3;
    return 0;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // tolower is defined for values of unsigned char, so a byte above 127 is cast first.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct Address {
    std::string scheme;
    std::string host;
};

// Scheme and host of "scheme://[user@]host[:port][/...]"; empty parts when it has none.
Address Split(std::string_view url) {
    Address address;
    auto colon = url.find("://");
    if (colon == std::string_view::npos)
        return address;
    address.scheme = Lower(url.substr(0, colon));
    std::string_view rest = url.substr(colon + 3);
    // The authority ends at the first slash, question mark or hash, so an @ or a colon further on
    // can't be mistaken for part of the host.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // The host starts after the last @; what stands before it is user information and must not be
    // compared as the host.
    if (auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    // An IPv6 host has colons of its own, so it is cut at its closing bracket and not at the first
    // colon.
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        address.host = close == std::string_view::npos ? "" : Lower(authority.substr(0, close + 1));
    } else {
        address.host = Lower(authority.substr(0, authority.find(':')));
    }
    return address;
}

bool IsLoopback(const std::string& host) {
    if (host == "localhost" || host == "[::1]")
        return true;
    // Searching from the end at position 0 makes this a test of the prefix alone.
    if (host.rfind("127.", 0) != 0)
        return false;
    // The prefix isn't enough, as a domain name can begin the same way: the rest must be digits
    // and dots, with three dots in all and a digit at the end.
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (!IsDigit(c))
            return false;
    }
    return dots == 3 && host.back() != '.';
}

}  // namespace

double ReadPrice(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && !IsDigit(text[at]))
        ++at;
    // The run of digits and the separators between them.
    std::string digits;
    std::string marks;               // '.' or ',' in order
    std::vector<std::size_t> where;  // digits before each mark
    while (at < text.size()) {
        if (IsDigit(text[at])) {
            digits += text[at++];
            continue;
        }
        std::size_t width = text[at] == '.' || text[at] == ',' ? 1 : GroupSpace(text, at);
        // A separator counts only when a digit follows, so a closing full stop or the space before
        // a currency sign ends the number.
        if (width == 0 || at + width >= text.size() || !IsDigit(text[at + width]))
            break;
        if (width == 1 && text[at] != ' ') {
            marks += text[at];
            where.push_back(digits.size());
        }
        at += width;
    }
    if (digits.empty())
        return 0;
    // The decimal separator: the last mark, unless its kind repeats.
    std::size_t decimal = std::string::npos;
    // "1,234.50" has a single point as its last mark and gives 1234.5; in "1.234.567" the point
    // repeats, so the result is 1234567.
    if (!marks.empty()) {
        char last = marks.back();
        std::size_t count = 0;
        for (char c : marks)
            count += c == last ? 1 : 0;
        if (count == 1)
            decimal = where.back();
    }
    // "4 590,00" leaves the digits 459000 with the mark after four of them, which makes "4590.00".
    std::string number = decimal == std::string::npos
                             ? digits
                             : digits.substr(0, decimal) + "." + digits.substr(decimal);
    double value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    return error == std::errc() ? value : 0;
}

bool IsServiceAddress(std::string_view url) {
    Address address = Split(url);
    if (address.host.empty())
        return false;
    return address.scheme == "https" || (address.scheme == "http" && IsLoopback(address.host));
}

bool IsPaymentLink(std::string_view url) {
    Address address = Split(url);
    return !address.host.empty() && (address.scheme == "https" || address.scheme == "http");
}

std::string CountdownText(long long secondsLeft) {
    // Time already past shows as "00:00:00". Whole hours are dropped: 3725 seconds are 62 minutes
    // and 5 seconds, shown as "00:02:05".
    if (secondsLeft < 0)
        secondsLeft = 0;
    char text[16];
    std::snprintf(text, sizeof text, "00:%02lld:%02lld", (secondsLeft / 60) % 60, secondsLeft % 60);
    return text;
}

}  // namespace gems
