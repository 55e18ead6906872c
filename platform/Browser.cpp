/*
 * Drives the native web view and interprets what it sends back. Show, LoadUrl and Hide make native
 * calls, while HandleData sorts replies by their action into page commands, pages opened outside
 * and finished loads. LoadUrl leaves its callback in shared state for the later load replies, and
 * ParseQuery turns a page command into an object.
 */
#include "platform/Browser.h"

#include <stdexcept>
#include <string_view>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"

void Browser::Show(const engine::RectTransform& rect) {
    auto& self = Instance();
    const engine::Device& device = engine::Engine::Current().device();
    engine::Rect screen = Utils::GetScreenRectFromUiRect(rect);
    float width = static_cast<float>(device.screenWidth);
    float height = static_cast<float>(device.screenHeight);
    // On a 1000 by 2000 screen, a rectangle at 100, 500 sized 800 by 1000 gives 0.1, 0.25, 0.8 and
    // 0.5.
    Json place = Json::Object({{"x", Utils::InvariantCultureString(screen.x / width)},
                               {"y", Utils::InvariantCultureString(screen.y / height)},
                               {"width", Utils::InvariantCultureString(screen.width / width)},
                               {"height", Utils::InvariantCultureString(screen.height / height)}});
    self.Call("show", {place.ToString()});
}

void Browser::LoadUrl(const std::string& url, std::function<void()> callback) {
    auto& self = Instance();
    // Page addresses are built from server-supplied bases; the web view gets web pages only.
    if (!Tools::IsWebAddress(url))
        throw std::invalid_argument("Browser.LoadUrl: not a web address");
    // Stored only after the address check, so a refused address leaves the previous callback in
    // place.
    self._callback = std::move(callback);
    self.Call("loadUrl", {url});
}

void Browser::Hide() {
    Instance().Call("hide");
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text, so "x%2" throws. For "%20" high is 2 and low is 0,
        // giving byte 32, a space.
        int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        if (low < 0)
            throw std::invalid_argument("broken percent escape in a page command");
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

}  // namespace

Json Browser::ParseQuery(const std::string& query) {
    Json result = Json::Object();
    std::string_view rest = query;
    while (true) {
        std::size_t end = rest.find('&');
        std::string_view part = rest.substr(0, end);
        std::size_t eq = part.find('=');
        // An empty query or a trailing '&' leaves an empty part, which throws here too.
        if (eq == std::string_view::npos)
            throw std::invalid_argument("a page command part without '='");
        std::string_view value = part.substr(eq + 1);
        // Cuts at a second '=', so "a=1=2" gives "1". Splitting comes before unescaping, so an
        // escaped '&' or '=' stays inside its value.
        value = value.substr(0, value.find('='));
        result.Set(std::string(part.substr(0, eq)), Json(Unescape(value)));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return result;
}

void Browser::HandleData(const Json& reply) {
    Json data = DataObject(reply);
    auto action = OptionalText(data, "action");
    if (action == IN_APP_COMMAND) {
        OnCommand.Raise(ParseQuery(data["data"].AsString()));
        return;
    }
    if (action == EXTERNAL) {
        OnOpenedOutside.Raise(OptionalText(data, "url").value_or(""));
        return;
    }
    if (action != LOADED)
        return;
    // Runs a copy, because the callback may call LoadUrl and replace _callback while it is still
    // executing.
    if (auto callback = _callback)
        callback();
}
