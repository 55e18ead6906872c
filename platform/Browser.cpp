#include "platform/Browser.h"

#include <stdexcept>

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
    self._callback = std::move(callback);
    self.Call("loadUrl", {url});
}

void Browser::Hide() {
    Instance().Call("hide");
}

void Browser::HandleData(const Json& reply) {
    Json data = DataObject(reply);
    auto action = OptionalText(data, "action");
    if (action == EXTERNAL) {
        OnOpenedOutside.Raise(OptionalText(data, "url").value_or(""));
        return;
    }
    if (action != LOADED)
        return;
    if (auto callback = _callback)
        callback();
}
