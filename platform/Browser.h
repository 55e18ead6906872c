#pragma once
// The browser plug-in: the native embedded web view, placed over a UI rectangle. Where the
// device has no web view to embed (a desktop), the native side opens the page in the system's
// browser instead and answers "EXTERNAL" with its address.
//
// A page asks the app for something by opening a special link; the web view hands over its query
// string ("INAPP"), which reaches OnCommand as an object of texts: "cmd=external&link=..." gives
// {"cmd": "external", "link": "..."}.

#include <functional>
#include <string>

#include "platform/Plugins.h"

namespace engine {
class RectTransform;
}

class Browser : public PluginOf<Browser> {
public:
    static constexpr const char* CLASS_NAME = "Browser";
    static constexpr const char* LOADED = "LOADED";
    static constexpr const char* EXTERNAL = "EXTERNAL";
    static constexpr const char* IN_APP_COMMAND = "INAPP";

    // A page went to the system's browser instead of the web view; with its address.
    PluginEvent<std::string> OnOpenedOutside;
    // A page command: the pairs of the special link's query string, values unescaped.
    PluginEvent<Json> OnCommand;

    // "show" with one JSON text {"x", "y", "width", "height"}: the rectangle's screen position
    // (y from the top) and size as parts of the screen's width and height, each a text.
    static void Show(const engine::RectTransform& rect);
    // "loadUrl" with the address; callback (may be empty) runs on every "LOADED" reply until the
    // next LoadUrl. Only web addresses are loaded: anything else throws std::invalid_argument
    // and makes no native call.
    static void LoadUrl(const std::string& url, std::function<void()> callback);
    // "hide": the web view disappears.
    static void Hide();

    // "a=1&b=x%20y" as {"a": "1", "b": "x y"}: keys before the first '=', values up to the next
    // '=' with percent escapes decoded ('+' stays). A later key replaces an earlier one. A part
    // without '=' or a broken escape throws std::invalid_argument.
    static Json ParseQuery(const std::string& query);

protected:
    void HandleData(const Json& reply) override;

private:
    std::function<void()> _callback;
};
