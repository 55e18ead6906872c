/*
 * Calls DesktopHost by plugin class and method name, as native code is called, and reads its
 * answers from a MessageQueue. Answers are JSON with a plugin name and either "data" or "error",
 * and "data" is often JSON text itself that must be parsed a second time. Make has to run before
 * any call on the fixture's host, and reading replies empties the queue, so each check sees only
 * what came since the last one. The network tests run the interface check on a made-up folder tree
 * instead of the machine's own.
 */
#include "native/DesktopHost.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "native/NetworkState.h"
#include "tests/support/TempFolder.h"

namespace native {
namespace {

const std::string PATTERN = "com.quorvane.{0}.Plugin";
// Builds the class name the host expects: "hardware" gives "com.quorvane.hardware.Plugin".
std::string ClassOf(const std::string& plugin) {
    return "com.quorvane." + plugin + ".Plugin";
}

// A folder laid out like /sys/class/net, made per test.
class NetRoot {
public:
    // Calling this again for the same name overwrites the state, which is how a test takes a link
    // down. An empty carrier writes no carrier file, and does not remove one written earlier.
    void Interface(const std::string& name, const std::string& state,
                   const std::string& carrier = "", const std::string& type = "1") {
        std::filesystem::path dir = _root / name;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "operstate") << state << "\n";
        std::ofstream(dir / "type") << type << "\n";
        if (!carrier.empty())
            std::ofstream(dir / "carrier") << carrier << "\n";
    }
    std::string Path() const { return _root.Path(); }

private:
    TempFolder _root{"net"};
};

TEST(NetworkStateTest, OnlyANonLoopbackInterfaceThatIsUpCounts) {
    struct Case {
        const char* what;
        // In order: name, state, carrier, type.
        std::vector<std::tuple<std::string, std::string, std::string, std::string>> interfaces;
        bool online;
    };
    // Type 772 is Linux's loopback type, so lo0 does not count although it is up. A state of "up"
    // is enough without a carrier file, as the last case shows. "unknown" counts only with carrier
    // 1: tun0 passes and wlan0 with carrier 0 does not. "dormant" fails even with carrier.
    const std::vector<Case> cases = {
        {"nothing but loopback", {{"lo", "unknown", "1", "772"}}, false},
        {"loopback up under another name", {{"lo0", "up", "1", "772"}}, false},
        {"cable unplugged", {{"lo", "unknown", "1", "772"}, {"eth0", "down", "0", "1"}}, false},
        {"wired link up", {{"lo", "unknown", "1", "772"}, {"eth0", "up", "1", "1"}}, true},
        {"tunnel without a state but with carrier", {{"tun0", "unknown", "1", "65534"}}, true},
        {"state unknown without carrier", {{"wlan0", "unknown", "0", "1"}}, false},
        {"dormant wireless", {{"wlan0", "dormant", "1", "1"}}, false},
        {"one of several up", {{"eth0", "down", "", "1"}, {"wlan0", "up", "", "1"}}, true},
    };
    for (const auto& c : cases) {
        // A new folder per case keeps one case's interfaces out of the next.
        NetRoot root;
        for (const auto& [name, state, carrier, type] : c.interfaces)
            root.Interface(name, state, carrier, type);
        EXPECT_EQ(HasActiveNetworkInterface(root.Path()), c.online) << c.what;
    }
}

TEST(NetworkStateTest, UnreadableRootFallsBackToTheInterfaceListWithoutThrowing) {
    // Whatever the machine's state, the fallback answers instead of failing.
    EXPECT_NO_THROW(HasActiveNetworkInterface("/nonexistent/class/net"));
}

class DesktopHostTest : public ::testing::Test {
protected:
    // May be called several times in one test: each call replaces the host and its options but
    // attaches the same queue.
    void Make(DesktopOptions options = {}) {
        host = std::make_unique<DesktopHost>(std::move(options));
        host->SetOutbox(queue);
    }
    std::vector<nlohmann::json> Replies() {
        std::vector<nlohmann::json> replies;
        // Takes the messages off the queue. Each must be addressed to the "Plugins" object and its
        // "OnDataReceive" method, and text that is not JSON throws and fails the test.
        for (auto& message : queue->TakeAll()) {
            EXPECT_EQ(message.object, "Plugins");
            EXPECT_EQ(message.method, "OnDataReceive");
            replies.push_back(nlohmann::json::parse(message.text));
        }
        return replies;
    }
    // Takes everything waiting and expects exactly one message, so a surplus reply is caught as
    // well. With none it records the failure and returns null JSON instead of indexing an empty
    // list.
    nlohmann::json OnlyReply() {
        auto replies = Replies();
        EXPECT_EQ(replies.size(), 1u);
        return replies.empty() ? nlohmann::json() : replies[0];
    }
    std::shared_ptr<MessageQueue> queue = std::make_shared<MessageQueue>();
    std::unique_ptr<DesktopHost> host;
};

TEST_F(DesktopHostTest, ConnectivityReplyCarriesTheInterfaceStateAsDoubleEncodedData) {
    NetRoot root;
    root.Interface("eth0", "up");
    Make({.networkRoot = root.Path()});
    host->CallStatic(ClassOf("hardware"), "checkConnection", {});
    auto reply = OnlyReply();
    EXPECT_EQ(reply["name"], "hardware");
    ASSERT_TRUE(reply["data"].is_string());
    // The inner text has to be parsed separately, because "data" holds a string and not an object.
    auto data = nlohmann::json::parse(reply["data"].get<std::string>());
    EXPECT_EQ(data["msg"], "CONNECTION_STATE");
    EXPECT_EQ(data["status"], true);

    // The same host is asked again after the file changed, so the state must be read on each call
    // and not kept from the first.
    root.Interface("eth0", "down");
    host->CallStatic(ClassOf("hardware"), "checkConnection", {});
    data = nlohmann::json::parse(OnlyReply()["data"].get<std::string>());
    EXPECT_EQ(data["status"], false);
}

TEST_F(DesktopHostTest, HardwareQueriesAnswerFromTheMachine) {
    TempFolder data("desktop");
    Make({.dataDir = data.Path()});
    EXPECT_FALSE(host->CallStaticBool(ClassOf("hardware"), "checkIsTablet", {}));
    EXPECT_FALSE(host->CallStaticBool(ClassOf("hardware"), "checkIsRotateLocked", {}));
    EXPECT_GT(host->CallStaticLong(ClassOf("hardware"), "freeSpace", {}), 0);
    // rfind with position 0 returns 0 only if the text starts with "Desktop".
    EXPECT_EQ(DesktopHost::DeviceModel().rfind("Desktop", 0), 0u);
    EXPECT_FALSE(DesktopHost::OperatingSystem().empty());

    host->CallStatic(ClassOf("hardware"), "copyClipboard", {std::string("player 42")});
    EXPECT_EQ(host->Clipboard(), "player 42");
    // Sharing on a desktop puts the text on the clipboard, in place of what was copied before.
    host->CallStatic(ClassOf("share"), "share", {std::string("come and play")});
    EXPECT_EQ(host->Clipboard(), "come and play");
    host->CallStatic(ClassOf("hardware"), "saveDeviceSettings",
                     {std::string("language"), std::string("en")});
    EXPECT_EQ(host->DeviceSettings().at("language"), "en");

    host->CallStatic(ClassOf("hardware"), "init", {});
    host->CallStatic(ClassOf("vibro"), "vibrate", {std::int32_t{2}});
    // No replies were taken earlier in this test, so this covers the clipboard, share and settings
    // calls too, not just init and vibrate.
    EXPECT_TRUE(Replies().empty());
}

TEST_F(DesktopHostTest, CallsThatCannotBeMadeFailLikeAMissingNativeMethod) {
    Make();
    struct Case {
        std::string className, method;
        NativeArgs args;
    };
    // In order: a foreign package, an unknown plugin, an unknown method, a missing argument, an
    // integer where text is needed, and two arguments where mail takes five. Each one must throw
    // instead of answering with an error reply.
    const std::vector<Case> cases = {
        {"com.other.hardware.Plugin", "init", {}},
        {ClassOf("nosuchplugin"), "init", {}},
        {ClassOf("hardware"), "noSuchMethod", {}},
        {ClassOf("hardware"), "copyClipboard", {}},
        {ClassOf("hardware"), "copyClipboard", {std::int32_t{1}}},
        {ClassOf("mail"), "send", {std::string("a"), std::string("b")}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(host->CallStatic(c.className, c.method, c.args), NativeCallError)
            << c.className << "." << c.method;
    // The result type is part of the method.
    EXPECT_THROW(host->CallStatic(ClassOf("hardware"), "checkIsTablet", {}), NativeCallError);
    // freeSpace gives a long, so asking for it as a bool does not find it.
    EXPECT_THROW(host->CallStaticBool(ClassOf("hardware"), "freeSpace", {}), NativeCallError);
    EXPECT_TRUE(Replies().empty());
}

TEST_F(DesktopHostTest, SignInAnswersWithTheConfiguredTokenOrAsUnavailable) {
    Make({.signInToken = "local-token", .signInName = "Tester"});
    EXPECT_TRUE(host->CallStaticBool(ClassOf("hardware"), "checkPlayServices", {}));
    host->CallStatic(ClassOf("googlesignin"), "signIn", {});
    auto google = OnlyReply();
    // The Google reply carries the token as plain text in "data", while the Apple reply wraps
    // token and name in JSON text. Callers have to read the two differently.
    EXPECT_EQ(google, (nlohmann::json{{"name", "googlesignin"}, {"data", "local-token"}}));
    host->CallStatic(ClassOf("applesignin"), "signIn",
                     {std::string("client"), std::string("https://cb"), std::string("name")});
    auto apple = OnlyReply();
    EXPECT_EQ(nlohmann::json::parse(apple["data"].get<std::string>()),
              (nlohmann::json{{"token", "local-token"}, {"name", "Tester"}}));
    host->CallStatic(ClassOf("googlesignin"), "signOut", {});
    EXPECT_EQ(OnlyReply()["data"], "SIGN_OUT");

    // The second host has no token. checkPlayServices turns false with it, and each sign-in still
    // answers, with its own code: AUTH_ERROR for Google and Huawei, NOT_HANDLED for Apple.
    Make();
    EXPECT_FALSE(host->CallStaticBool(ClassOf("hardware"), "checkPlayServices", {}));
    host->CallStatic(ClassOf("googlesignin"), "signIn", {});
    EXPECT_EQ(OnlyReply()["error"]["code"], "AUTH_ERROR");
    host->CallStatic(ClassOf("applesignin"), "signIn",
                     {std::string("client"), std::string("https://cb"), std::string("name")});
    EXPECT_EQ(OnlyReply()["error"]["code"], "NOT_HANDLED");
    host->CallStatic(ClassOf("huaweisignin"), "signIn", {});
    auto huawei = OnlyReply();
    EXPECT_EQ(huawei["name"], "huaweisignin");
    EXPECT_EQ(huawei["error"]["code"], "AUTH_ERROR");
    EXPECT_TRUE(huawei["error"]["message"].is_string());
}

TEST_F(DesktopHostTest, ServicesWithoutADesktopProviderAnswerAsUnavailable) {
    Make();
    struct Case {
        std::string plugin, method;
        NativeArgs args;
        std::string code;
    };
    // The arguments here fit their methods in number and type, so the calls are accepted and the
    // failure comes back as a reply. A wrong signature would throw NativeCallError, and a caller
    // waiting for a reply would get none.
    const std::vector<Case> cases = {
        {"purchases", "buy", {std::string("gems1"), std::string("")}, "CANT_BUY"},
        {"purchases", "finish", {std::string("order")}, "FINISH_FAIL"},
        {"purchases", "restore", {}, "RESTORE_FAIL"},
        {"huaweiadskit", "show", {std::string("unit"), std::int64_t{7}, true}, "LOAD_FAIL"},
        {"review", "openReview", {}, "REVIEW_FAIL"},
        {"mail",
         "send",
         {std::string("a@b"), std::string("s"), std::string("b"), std::string("g"),
          std::string("")},
         "NO_ACCOUNT"},
        {"push", "checkPermissions", {}, "NO_PERMISSIONS"},
    };
    for (const auto& c : cases) {
        host->CallStatic(ClassOf(c.plugin), c.method, c.args);
        auto reply = OnlyReply();
        EXPECT_EQ(reply["name"], c.plugin) << c.method;
        EXPECT_EQ(reply["error"]["code"], c.code) << c.plugin << "." << c.method;
    }
    // This one is asked directly and returns its answer, so it leaves no reply in the queue.
    EXPECT_FALSE(host->CallStaticBool(ClassOf("review"), "isAvailable", {}));
}

TEST_F(DesktopHostTest, TheStoreAnswersItsListWithNoProduct) {
    Make();
    host->CallStatic(ClassOf("purchases"), "request", {std::string("[\"gems1\",\"gems2\"]")});
    auto reply = OnlyReply();
    EXPECT_EQ(reply["name"], "purchases");
    auto data = nlohmann::json::parse(reply["data"].get<std::string>());
    EXPECT_EQ(data["type"], "LIST");
    // Two products are asked for and none is found, yet the answer is a normal LIST with an empty
    // array and not an error.
    EXPECT_EQ(data["data"], nlohmann::json::array());
    host->CallStatic(ClassOf("purchases"), "close", {});
    EXPECT_TRUE(Replies().empty());
    // request needs its list of ids; without it the call throws.
    EXPECT_THROW(host->CallStatic(ClassOf("purchases"), "request", {}), NativeCallError);
}

TEST_F(DesktopHostTest, PushHasNoToken) {
    Make();
    host->CallStatic(ClassOf("push"), "getCurrentToken", {});
    auto data = nlohmann::json::parse(OnlyReply()["data"].get<std::string>());
    EXPECT_EQ(data["type"], "TOKEN");
    // The missing token is reported as a "TOKEN" message with null data, not as an error.
    EXPECT_TRUE(data["data"].is_null());
    host->CallStatic(ClassOf("push"), "getCurrentNotification", {});
    host->CallStatic(ClassOf("push"), "clearAllLocalNotifications", {});
    // Having no current notification is not reported, and clearing has no answer either.
    EXPECT_TRUE(Replies().empty());
}

TEST_F(DesktopHostTest, RepliesWithoutAnOutboxAreDropped) {
    // Built directly and not through Make, which would attach the queue.
    host = std::make_unique<DesktopHost>();
    EXPECT_NO_THROW(host->CallStatic(ClassOf("push"), "getCurrentToken", {}));
    EXPECT_EQ(queue->Size(), 0u);
}

}  // namespace
}  // namespace native

namespace native {
namespace {

TEST_F(DesktopHostTest, PagesGoToTheSystemBrowserThroughTheOpener) {
    struct Case {
        const char* name;
        bool hasOpener;
        bool opens;
        const char* reply;  // "data" or "error"
    };
    const Case cases[] = {
        {"opened", true, true, "data"},
        {"refused by the opener", true, false, "error"},
        {"no opener", false, false, "error"},
    };
    const std::string url = "https://static.test/s/client/android/tos_en.html";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> opened;
        DesktopOptions options;
        // opens is copied into the callback, but opened is held by reference and lives for this
        // round only. The next Make replaces the host before another page is loaded.
        if (c.hasOpener)
            options.openUrl = [&, opens = c.opens](const std::string& page) {
                opened.push_back(page);
                return opens;
            };
        Make(options);
        // No web view to place or hide on a desktop: those calls answer nothing.
        host->CallStatic(ClassOf("browser"), "show", {std::string("{}")});
        host->CallStatic(ClassOf("browser"), "hide", {});
        EXPECT_TRUE(Replies().empty());
        host->CallStatic(ClassOf("browser"), "loadUrl", {url});
        // A refusing opener is still asked once. The error reply then comes from its false result,
        // and without an opener the same error comes with no call made.
        EXPECT_EQ(opened.size(), c.hasOpener ? 1u : 0u);
        auto reply = OnlyReply();
        EXPECT_EQ(reply["name"], "browser");
        if (std::string(c.reply) == "data") {
            auto data = nlohmann::json::parse(reply["data"].get<std::string>());
            // "EXTERNAL" together with the address tells the caller that the page went to a
            // browser outside the program.
            EXPECT_EQ(data["action"], "EXTERNAL");
            EXPECT_EQ(data["url"], url);
        } else {
            EXPECT_EQ(reply["error"]["code"], "LOAD_FAIL");
        }
    }
}

// A fresh folder for the pictures of one test.
class PictureFolder : public TempFolder {
public:
    PictureFolder() : TempFolder("pictures") {}
};

TEST_F(DesktopHostTest, APickHandsOverTheGivenPictureAndOtherwiseAnswersAsCancelled) {
    PictureFolder folder;
    const std::filesystem::path picture = folder.Path() + "/photo.png";
    // These three bytes are no real picture; pick hands over the path without needing to decode
    // the file.
    std::ofstream(picture, std::ios::binary) << "png";
    struct Case {
        const char* name;
        std::optional<std::string> pickImage;
        const char* method;
        nlohmann::json path;  // the data reply's path; null: a cancel
        const char* error;    // an error reply's code instead
    };
    // A cancel is a normal data reply with a null path, whereas a given file that does not exist
    // is an IMAGE_ERROR. The last case shows that the configured picture serves "pick" only:
    // "capture" answers as cancelled even with one given.
    const Case cases[] = {
        {"nothing given", std::nullopt, "pick", nullptr, nullptr},
        {"a picture given", picture.string(), "pick", picture.string(), nullptr},
        {"a missing picture", folder.Path() + "/missing.png", "pick", nullptr, "IMAGE_ERROR"},
        {"no camera", picture.string(), "capture", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own host, because the picture to pick is fixed in the options.
        Make({.pickImage = c.pickImage});
        host->CallStatic(ClassOf("images"), c.method, {});
        auto reply = OnlyReply();
        EXPECT_EQ(reply["name"], "images");
        if (c.error) {
            EXPECT_EQ(reply["error"]["code"], c.error);
            continue;
        }
        ASSERT_TRUE(reply["data"].is_string());
        auto data = nlohmann::json::parse(reply["data"].get<std::string>());
        EXPECT_EQ(data["path"], c.path);
        // The degree is 0 for a cancel too, so both kinds of data reply have the same fields.
        EXPECT_EQ(data["degree"], 0);
    }
}

TEST_F(DesktopHostTest, SavingCopiesThePictureIntoTheDataFoldersPictures) {
    PictureFolder folder;
    // The test does not create this folder, so saving has to work when neither it nor its
    // "pictures" folder was there before.
    const std::string data = folder.Path() + "/data";
    const std::filesystem::path source = folder.Path() + "/ABCDEF.dat";
    std::ofstream(source, std::ios::binary) << "picture bytes";
    Make({.dataDir = data});

    host->CallStatic(ClassOf("images"), "save", {source.string()});
    auto reply = OnlyReply();
    auto payload = nlohmann::json::parse(reply["data"].get<std::string>());
    EXPECT_EQ(payload["path"], "SAVE_SUCCESS");
    // The copy keeps the full name of its source, so ABCDEF.dat is looked for under data/pictures.
    std::ifstream saved(std::filesystem::path(data) / "pictures" / "ABCDEF.dat", std::ios::binary);
    // The extra parentheses around the first argument keep the line from being read as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "picture bytes");

    // A source that does not exist gives an error reply, not an exception.
    host->CallStatic(ClassOf("images"), "save", {folder.Path() + "/gone.dat"});
    EXPECT_EQ(OnlyReply()["error"]["code"], "SAVE_ERROR");
    // Closing and the settings page have nothing to show on a desktop.
    host->CallStatic(ClassOf("images"), "close", {});
    host->CallStatic(ClassOf("images"), "settings", {});
    EXPECT_TRUE(Replies().empty());
}

}  // namespace
}  // namespace native
