#pragma once
// The native side on a Linux desktop: what a desktop can honestly provide for each plug-in.
// Hardware queries come from the machine, the clipboard is kept in the process, vibration does
// nothing, push has no token, the store lists no product and sells nothing, the ad networks
// answer as unavailable services, account sign-in answers with a token given by a setting
// (unavailable without one), the browser, having no web view to embed, hands its pages to the
// system's browser (so no page command ever comes back), and the picture picker asks nothing:
// it hands over the picture named by a setting, or answers as cancelled; saved pictures go to
// the data folder.
//
// Replies follow the plug-ins' message contract: {"name": plug-in, "data": text} or
// {"name": plug-in, "error": {"code", "message"}}, where "data" is itself JSON text for the
// plug-ins whose payload is an object.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "native/DesktopHostTextFields.h"
#include "native/NativeHost.h"

namespace native {

struct DesktopOptions {
    // The plug-ins' native class names; {0} is the plug-in's lower-case name.
    std::string classPattern = "com.quorvane.{0}.Plugin";
    // The engine object and method the plug-ins answer to.
    std::string replyObject = "Plugins";
    std::string replyMethod = "OnDataReceive";
    // The account token handed out by every sign-in provider; none: sign-in is unavailable.
    std::optional<std::string> signInToken;
    // The account name given with an Apple token.
    std::string signInName;
    // Folder whose file system is measured for the free-space query, and under whose
    // "pictures" saved pictures are written; empty: the current folder.
    std::string dataDir;
    // The picture a pick hands over; none: a pick answers as cancelled.
    std::optional<std::string> pickImage;
    // Where the interface states are read (see NetworkState.h).
    std::string networkRoot = "/sys/class/net";
    // Opens a page in the system's browser (the engine's URL opener); true when it took the
    // address. None: pages cannot be shown on this desktop.
    std::function<bool(const std::string& url)> openUrl;
};

class DesktopHost : public NativeHost {
public:
    explicit DesktopHost(DesktopOptions options = {});

    void CallStatic(const std::string& className, const std::string& method,
                    const NativeArgs& args) override;
    bool CallStaticBool(const std::string& className, const std::string& method,
                        const NativeArgs& args) override;
    std::int64_t CallStaticLong(const std::string& className, const std::string& method,
                                const NativeArgs& args) override;

    const DesktopOptions& Options() const { return _options; }
    // The in-process clipboard (copy and share write it).
    const std::string& Clipboard() const { return _clipboard; }
    // The text fields of the text-field plug-in (engine elements over the interface).
    DesktopTextFields& TextFields() { return _textFields; }
    // Device settings handed over by the system ("saveDeviceSettings").
    const std::map<std::string, std::string>& DeviceSettings() const { return _deviceSettings; }

    // Machine queries.
    static std::string DeviceModel();      // "Desktop <machine>", e.g. "Desktop x86_64"
    static std::string OperatingSystem();  // "<system> <release>", e.g. "Linux 6.1.0"
    static std::int64_t FreeSpace(const std::string& folder);  // bytes free to the user; -1 unknown
    // Where saved pictures go.
    static constexpr const char* PICTURES_FOLDER = "pictures";

private:
    struct Request {
        const std::string& plugin;
        const std::string& method;
        const NativeArgs& args;
    };
    enum class Kind { Void, Bool, Long };
    using Handler = std::function<std::int64_t(const Request&)>;

    std::string PluginOf(const std::string& className) const;
    std::int64_t Dispatch(Kind kind, const std::string& className, const std::string& method,
                          const NativeArgs& args);
    void Add(const std::string& plugin, const std::string& method, Kind kind, Handler handler);
    void AddReplies();
    void AddImages();

    void ReplyData(const std::string& plugin, const std::optional<std::string>& data);
    void ReplyError(const std::string& plugin, const std::string& code, const std::string& message);

    DesktopOptions _options;
    std::string _clipboard;
    std::map<std::string, std::string> _deviceSettings;
    std::map<std::pair<std::string, std::string>, std::pair<Kind, Handler>> _handlers;
    DesktopTextFields _textFields{
        [this](const nlohmann::json& message) { ReplyData("mobileinput", message.dump()); }};
};

}  // namespace native
