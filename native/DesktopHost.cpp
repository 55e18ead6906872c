/*
 * Answers calls to native plug-in methods on a desktop from a table of handlers keyed by plug-in
 * and method name. The constructor fills the table through AddReplies and AddImages. The three
 * CallStatic variants go through Dispatch, which takes the plug-in name out of the class name,
 * checks the result kind and runs the handler. A handler returns a number to its caller, and where
 * the app expects a message it also passes JSON text to Send through ReplyData or ReplyError.
 * Options, clipboard, device settings and text fields are members that the handlers reach through
 * the captured this.
 */
#include "native/DesktopHost.h"

#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "native/NetworkState.h"

namespace native {
namespace {

// Gives a null text as "", so handlers cannot tell null from empty. The result refers into args or
// to the static empty string, so it must not outlive args. A missing argument or one of another
// type throws NativeCallError.
const std::string& TextArg(const NativeArgs& args, std::size_t index, const std::string& method) {
    static const std::string empty;
    if (index >= args.size())
        throw NativeCallError(method + ": missing argument " + std::to_string(index));
    if (std::holds_alternative<NullText>(args[index]))
        return empty;
    if (auto* text = std::get_if<std::string>(&args[index]))
        return *text;
    throw NativeCallError(method + ": argument " + std::to_string(index) + " is not a text");
}

// The count must match exactly: surplus arguments are refused as well as missing ones, so a call
// that disagrees with its handler's signature fails at once.
void ExpectCount(const NativeArgs& args, std::size_t count, const std::string& method) {
    if (args.size() != count)
        throw NativeCallError(method + ": expects " + std::to_string(count) + " arguments, got " +
                              std::to_string(args.size()));
}

}  // namespace

// The options must be stored before AddReplies runs, because it reads the sign-in token while
// building the table. The handlers capture this, so they belong to this very object.
DesktopHost::DesktopHost(DesktopOptions options) : _options(std::move(options)) {
    AddReplies();
}

std::string DesktopHost::DeviceModel() {
    utsname name{};
    if (uname(&name) != 0)
        return "Desktop";
    return std::string("Desktop ") + name.machine;
}

std::string DesktopHost::OperatingSystem() {
    utsname name{};
    if (uname(&name) != 0)
        return "Linux";
    return std::string(name.sysname) + " " + name.release;
}

std::int64_t DesktopHost::FreeSpace(const std::string& folder) {
    struct statvfs info {};
    // An empty folder means the current directory, and a failed query gives -1, which no real
    // amount of space can be.
    if (statvfs(folder.empty() ? "." : folder.c_str(), &info) != 0)
        return -1;
    // f_bavail counts the blocks open to ordinary users in units of f_frsize: 1000 blocks of 4096
    // bytes give 4096000. Both are widened before the product is taken, so it is computed in 64
    // bits.
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

// Finds the plug-in name by matching the class name against the text around "{0}" in the pattern.
// With "app.{0}.Plugin", the name "app.share.Plugin" has 16 characters; without the prefix of 4
// and the suffix of 7, the 5 left are "share". A pattern without the mark, or a name that does not
// fit, gives "".
std::string DesktopHost::PluginOf(const std::string& className) const {
    const std::string& pattern = _options.classPattern;
    auto mark = pattern.find("{0}");
    if (mark == std::string::npos)
        return {};
    std::string prefix = pattern.substr(0, mark), suffix = pattern.substr(mark + 3);
    // The length test comes first: it keeps prefix and suffix from overlapping, refuses an empty
    // plug-in name, and keeps the unsigned subtractions below from wrapping round.
    if (className.size() <= prefix.size() + suffix.size() ||
        className.compare(0, prefix.size(), prefix) != 0 ||
        className.compare(className.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    return className.substr(prefix.size(), className.size() - prefix.size() - suffix.size());
}

void DesktopHost::CallStatic(const std::string& className, const std::string& method,
                             const NativeArgs& args) {
    Dispatch(Kind::Void, className, method, args);
}

bool DesktopHost::CallStaticBool(const std::string& className, const std::string& method,
                                 const NativeArgs& args) {
    // Handlers return a 64-bit number whatever their kind; here anything but 0 counts as true.
    return Dispatch(Kind::Bool, className, method, args) != 0;
}

std::int64_t DesktopHost::CallStaticLong(const std::string& className, const std::string& method,
                                         const NativeArgs& args) {
    return Dispatch(Kind::Long, className, method, args);
}

std::int64_t DesktopHost::Dispatch(Kind kind, const std::string& className,
                                   const std::string& method, const NativeArgs& args) {
    std::string plugin = PluginOf(className);
    auto it = _handlers.find({plugin, method});
    // A class name that does not fit the pattern is reported like an unknown method, with the full
    // class name in the message.
    if (plugin.empty() || it == _handlers.end())
        throw NativeCallError("no native method " + className + "." + method);
    // The kind given at registration must be the one called for, so a Void method called through
    // CallStaticBool throws instead of yielding a meaningless false.
    if (it->second.first != kind)
        throw NativeCallError("native method " + className + "." + method +
                              " called with the wrong result type");
    return it->second.second(Request{plugin, method, args});
}

void DesktopHost::Add(const std::string& plugin, const std::string& method, Kind kind,
                      Handler handler) {
    // Assignment, not insertion: adding the same plug-in and method again replaces the earlier
    // handler.
    _handlers[{plugin, method}] = {kind, std::move(handler)};
}

void DesktopHost::ReplyData(const std::string& plugin, const std::optional<std::string>& data) {
    nlohmann::json reply{{"name", plugin}};
    // The "data" member is present even without a value: {"data":null,"name":"share"} is then the
    // whole reply.
    reply["data"] = data ? nlohmann::json(*data) : nlohmann::json(nullptr);
    Send(_options.replyObject, _options.replyMethod, reply.dump());
}

void DesktopHost::ReplyError(const std::string& plugin, const std::string& code,
                             const std::string& message) {
    // An error reply carries "error" in place of "data", so the receiver can tell the two apart by
    // the member present.
    nlohmann::json reply{{"name", plugin}, {"error", {{"code", code}, {"message", message}}}};
    Send(_options.replyObject, _options.replyMethod, reply.dump());
}

void DesktopHost::AddReplies() {
    // A method that takes `count` arguments and does nothing.
    auto nothing = [](std::size_t count) {
        // The count is captured by value because the handler lives on in the table after this
        // function has returned.
        return [count](const Request& r) -> std::int64_t {
            ExpectCount(r.args, count, r.method);
            return 0;
        };
    };
    // Like nothing, but with a fixed answer; a bool passed as value becomes 1 or 0.
    auto constant = [](std::size_t count, std::int64_t value) {
        return [count, value](const Request& r) -> std::int64_t {
            ExpectCount(r.args, count, r.method);
            return value;
        };
    };
    // Data replies whose payload is an object travel as its JSON text.
    auto replyObject = [this](const std::string& plugin, const nlohmann::json& payload) {
        // The payload is turned into text here and wrapped as a string by ReplyData, so the
        // receiver has to parse twice: the reply first, then its "data".
        ReplyData(plugin, payload.dump());
    };
    // Taken once while the table is built, so the answer of checkPlayServices is fixed from then
    // on.
    const bool canSignIn = _options.signInToken.has_value();

    // Hardware: answers from the machine.
    Add("hardware", "init", Kind::Void, nothing(0));
    Add("hardware", "checkIsTablet", Kind::Bool, constant(0, 0));
    // Answers 1 exactly when a sign-in token is configured, which is also when signIn below can
    // succeed.
    Add("hardware", "checkPlayServices", Kind::Bool, constant(0, canSignIn));
    Add("hardware", "checkHuaweiServices", Kind::Bool, constant(0, 0));
    Add("hardware", "checkIsRotateLocked", Kind::Bool, constant(0, 0));
    Add("hardware", "copyClipboard", Kind::Void, [this](const Request& r) -> std::int64_t {
        ExpectCount(r.args, 1, r.method);
        // The text is kept in a member that the share handler writes too, so the later of the two
        // calls wins.
        _clipboard = TextArg(r.args, 0, r.method);
        return 0;
    });
    Add("hardware", "freeSpace", Kind::Long, [this](const Request& r) -> std::int64_t {
        ExpectCount(r.args, 0, r.method);
        return FreeSpace(_options.dataDir);
    });
    Add("hardware", "saveDeviceSettings", Kind::Void, [this](const Request& r) -> std::int64_t {
        ExpectCount(r.args, 2, r.method);
        // Saving under a known key overwrites its value. The right side is evaluated first, so a
        // second argument that is no text throws before any key is added.
        _deviceSettings[TextArg(r.args, 0, r.method)] = TextArg(r.args, 1, r.method);
        return 0;
    });
    Add("hardware", "checkConnection", Kind::Void, [this, replyObject](const Request& r) {
        ExpectCount(r.args, 0, r.method);
        // The call itself returns nothing of use; the state travels in the reply. The interfaces
        // are looked at anew for each call, so a later call can give another answer.
        replyObject(r.plugin, {{"msg", "CONNECTION_STATE"},
                               {"status", HasActiveNetworkInterface(_options.networkRoot)}});
        return std::int64_t{0};
    });
    Add("hardware", "checkGoogleUpdate", Kind::Void, [replyObject](const Request& r) {
        ExpectCount(r.args, 0, r.method);
        replyObject(r.plugin, {{"msg", "UPDATE_STATE"}, {"status", false}});
        return std::int64_t{0};
    });
    Add("hardware", "getGAID", Kind::Void, [replyObject](const Request& r) {
        ExpectCount(r.args, 0, r.method);
        replyObject(r.plugin, {{"msg", "ADV_ACTION"}, {"id", nullptr}});
        return std::int64_t{0};
    });

    Add("vibro", "vibrate", Kind::Void, nothing(1));

    // No in-app review on a desktop: the system falls back to the store page.
    Add("review", "isAvailable", Kind::Bool, constant(0, 0));
    Add("review", "openReview", Kind::Void, [this](const Request& r) {
        ExpectCount(r.args, 0, r.method);
        ReplyError(r.plugin, "REVIEW_FAIL", "in-app review is not available on this device");
        return std::int64_t{0};
    });

    // Sharing puts the text on the clipboard.
    Add("share", "share", Kind::Void, [this](const Request& r) -> std::int64_t {
        ExpectCount(r.args, 1, r.method);
        _clipboard = TextArg(r.args, 0, r.method);
        return 0;
    });

    // No mail composer: answered as a device without a mail account.
    Add("mail", "send", Kind::Void, [this](const Request& r) {
        // The five arguments are counted but not read, since the answer does not depend on them.
        ExpectCount(r.args, 5, r.method);
        ReplyError(r.plugin, "NO_ACCOUNT", "no mail account on this device");
        return std::int64_t{0};
    });

    // Push: no push service, so no token and no permission.
    Add("push", "checkPermissions", Kind::Void, [this](const Request& r) {
        ExpectCount(r.args, 0, r.method);
        ReplyError(r.plugin, "NO_PERMISSIONS", "notifications are not available on this device");
        return std::int64_t{0};
    });
    Add("push", "getCurrentToken", Kind::Void, [replyObject](const Request& r) {
        ExpectCount(r.args, 0, r.method);
        // The inner object has a "data" member of its own: the outer "data" is the text
        // {"data":null,"type":"TOKEN"}.
        replyObject(r.plugin, {{"type", "TOKEN"}, {"data", nullptr}});
        return std::int64_t{0};
    });
    // The push methods from here on check their argument count and send no reply, so a caller must
    // not wait for one.
    Add("push", "requestPermissions", Kind::Void, nothing(0));
    Add("push", "getCurrentNotification", Kind::Void, nothing(0));
    Add("push", "scheduleLocalNotification", Kind::Void, nothing(9));
    Add("push", "clearLocalNotification", Kind::Void, nothing(1));
    Add("push", "clearAllLocalNotifications", Kind::Void, nothing(0));
    Add("push", "settings", Kind::Void, nothing(0));

    // Account sign-in: the configured token, or unavailable.
    auto signIn = [this](const std::string& unavailableCode, std::size_t count) {
        return [this, unavailableCode, count](const Request& r) -> std::int64_t {
            ExpectCount(r.args, count, r.method);
            if (_options.signInToken)
                ReplyData(r.plugin, *_options.signInToken);
            else
                ReplyError(r.plugin, unavailableCode, "sign-in is not available on this device");
            return 0;
        };
    };
    auto signedOut = [this](const Request& r) -> std::int64_t {
        ExpectCount(r.args, 0, r.method);
        ReplyData(r.plugin, "SIGN_OUT");
        return 0;
    };
    Add("googlesignin", "init", Kind::Void, nothing(1));
    Add("googlesignin", "signIn", Kind::Void, signIn("AUTH_ERROR", 0));
    Add("googlesignin", "signOut", Kind::Void, signedOut);
    Add("googlesignin", "switchOff", Kind::Void, [this](const Request& r) -> std::int64_t {
        ExpectCount(r.args, 0, r.method);
        ReplyData(r.plugin, "SWITCH_OFF");
        return 0;
    });
    Add("huaweisignin", "signIn", Kind::Void, signIn("AUTH_ERROR", 0));
    Add("huaweisignin", "signOut", Kind::Void, signedOut);
    Add("applesignin", "signIn", Kind::Void, [this, replyObject](const Request& r) {
        ExpectCount(r.args, 3, r.method);
        // The token and the configured name go out together as an object's text, while the shared
        // signIn sends the bare token. The failure code differs as well, so a receiver cannot
        // treat the two alike.
        if (_options.signInToken)
            replyObject(r.plugin,
                        {{"token", *_options.signInToken}, {"name", _options.signInName}});
        else
            ReplyError(r.plugin, "NOT_HANDLED", "sign-in is not available on this device");
        return std::int64_t{0};
    });

    // No store and no ad network on a desktop.
    auto unavailable = [this](const std::string& code, std::size_t count) {
        // Each call to such a handler ends in the error reply under the given code; only the
        // argument count is checked.
        return [this, code, count](const Request& r) -> std::int64_t {
            ExpectCount(r.args, count, r.method);
            ReplyError(r.plugin, code, "the service is not available on this device");
            return 0;
        };
    };
    // The store is out of reach, so it knows no product: the gems store falls back on the web
    // payment links.
    Add("purchases", "request", Kind::Void, [replyObject](const Request& r) {
        ExpectCount(r.args, 1, r.method);
        // An explicit empty array tells the receiver that the list has arrived and holds nothing,
        // which null would not.
        replyObject(r.plugin, {{"type", "LIST"}, {"data", nlohmann::json::array()}});
        return std::int64_t{0};
    });
    Add("purchases", "buy", Kind::Void, unavailable("CANT_BUY", 2));
    Add("purchases", "finish", Kind::Void, unavailable("FINISH_FAIL", 1));
    Add("purchases", "restore", Kind::Void, unavailable("RESTORE_FAIL", 0));
    Add("purchases", "close", Kind::Void, nothing(0));
    Add("huaweiadskit", "init", Kind::Void, nothing(0));
    Add("huaweiadskit", "show", Kind::Void, unavailable("LOAD_FAIL", 3));

    // No web view to lay over the app: the page opens in the system's browser, and the reply
    // says so, so the screen can tell the player where it went.
    Add("browser", "show", Kind::Void, nothing(1));
    Add("browser", "hide", Kind::Void, nothing(0));
    Add("browser", "loadUrl", Kind::Void, [this, replyObject](const Request& r) {
        ExpectCount(r.args, 1, r.method);
        const std::string& url = TextArg(r.args, 0, r.method);
        // openUrl may be unset, and calling an empty std::function would throw, so it is tested
        // first. An unset opener and one that returns false both end in LOAD_FAIL.
        if (_options.openUrl && _options.openUrl(url))
            replyObject(r.plugin, {{"action", "EXTERNAL"}, {"url", url}});
        else
            ReplyError(r.plugin, "LOAD_FAIL", "the page cannot be opened on this device");
        return std::int64_t{0};
    });

    AddImages();
    // Start-up call of the text-field plug-in.
    Add("mobileinput", "init", Kind::Void, nothing(0));
    Add("mobileinput", "destroy", Kind::Void, nothing(0));
    Add("mobileinput", "execute", Kind::Void, [this](const Request& r) {
        ExpectCount(r.args, 2, r.method);
        // The id must be held as a 32-bit integer; another number type in the argument is refused,
        // not converted.
        const auto* id = std::get_if<std::int32_t>(&r.args[0]);
        if (!id)
            throw NativeCallError("execute needs the field's id");
        // With exceptions turned off, malformed text gives a discarded value, which is no object.
        // Such a message is dropped silently, while a wrong id type above throws.
        auto message = nlohmann::json::parse(TextArg(r.args, 1, r.method), nullptr, false);
        if (message.is_object())
            _textFields.Execute(*id, message);
        return std::int64_t{0};
    });
}

void DesktopHost::AddImages() {
    // Sends the reply that pick and capture share. A null path tells the receiver that no picture
    // was chosen, which is not an error.
    auto picture = [this](const std::optional<std::string>& path) {
        nlohmann::json payload{{"degree", 0}};
        payload["path"] = path ? nlohmann::json(*path) : nlohmann::json(nullptr);
        ReplyData("images", payload.dump());
    };
    Add("images", "init", Kind::Void, [](const Request& r) -> std::int64_t {
        ExpectCount(r.args, 1, r.method);
        return 0;
    });
    // No picker to ask: the picture named on the command line, if it can be read.
    Add("images", "pick", Kind::Void, [this, picture](const Request& r) -> std::int64_t {
        ExpectCount(r.args, 0, r.method);
        // No configured picture counts as a cancelled pick; one that is configured but is no
        // regular file is an error.
        if (!_options.pickImage) {
            picture(std::nullopt);
            return 0;
        }
        std::error_code ec;
        if (!std::filesystem::is_regular_file(*_options.pickImage, ec)) {
            ReplyError(r.plugin, "IMAGE_ERROR", "the picture file cannot be read");
            return 0;
        }
        // Made absolute so that the receiver can open the file whatever its own working directory
        // is.
        picture(std::filesystem::absolute(*_options.pickImage, ec).string());
        return 0;
    });
    // No camera: a capture is always cancelled.
    Add("images", "capture", Kind::Void, [picture](const Request& r) -> std::int64_t {
        ExpectCount(r.args, 0, r.method);
        picture(std::nullopt);
        return 0;
    });
    Add("images", "save", Kind::Void, [this](const Request& r) -> std::int64_t {
        ExpectCount(r.args, 1, r.method);
        std::filesystem::path source = TextArg(r.args, 0, r.method);
        std::filesystem::path folder =
            _options.dataDir.empty() ? std::filesystem::path(PICTURES_FOLDER)
                                     : std::filesystem::path(_options.dataDir) / PICTURES_FOLDER;
        std::error_code ec;
        // The return value is not used because it is false when the folder already exists; only ec
        // tells of a failure.
        std::filesystem::create_directories(folder, ec);
        // The order matters: each step runs only if those before it succeeded, and the later calls
        // overwrite ec. has_filename refuses an empty path or one ending in a slash. A source
        // "/tmp/cat.png" becomes "cat.png" in the pictures folder and replaces a file of that
        // name.
        bool copied =
            !ec && source.has_filename() && std::filesystem::is_regular_file(source, ec) &&
            std::filesystem::copy_file(source, folder / source.filename(),
                                       std::filesystem::copy_options::overwrite_existing, ec);
        if (copied && !ec)
            ReplyData(r.plugin, nlohmann::json{{"path", "SAVE_SUCCESS"}, {"degree", 0}}.dump());
        else
            ReplyError(r.plugin, "SAVE_ERROR", "the picture cannot be saved");
        return 0;
    });
    Add("images", "close", Kind::Void, [](const Request& r) -> std::int64_t {
        ExpectCount(r.args, 0, r.method);
        return 0;
    });
    Add("images", "settings", Kind::Void, [](const Request& r) -> std::int64_t {
        ExpectCount(r.args, 0, r.method);
        return 0;
    });
}

}  // namespace native
