/*
 * Passes a link to the host's store app once its form and scheme are checked; the link goes on
 * unchanged, as only a copy of the scheme is lower-cased.
 */
#include "native/StoreOpener.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

namespace native {
namespace {

// Google Play, the Huawei store and Apple's App Store.
constexpr std::array<std::string_view, 4> STORE_SCHEMES = {"market", "appmarket", "itms-apps",
                                                           "itms-appss"};
constexpr std::string_view SEPARATOR = "://";

}  // namespace

bool StoreOpener::IsStoreLink(std::string_view link) {
    std::size_t colon = link.find(SEPARATOR);
    if (colon == std::string_view::npos || colon + SEPARATOR.size() >= link.size())
        return false;
    // The unsigned type matters: as negative chars, the bytes of non-ASCII text would fall below
    // 0x20 and be refused.
    if (std::any_of(link.begin(), link.end(),
                    [](unsigned char c) { return c <= 0x20 || c == 0x7f; }))
        return false;
    std::string scheme(link.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(STORE_SCHEMES.begin(), STORE_SCHEMES.end(), scheme) != STORE_SCHEMES.end();
}

void StoreOpener::Open(NativeHost& host, const std::string& link) {
    if (!IsStoreLink(link))
        throw std::invalid_argument("not a store link");
    host.CallStatic(CLASS_NAME, METHOD, {link});
}

}  // namespace native
