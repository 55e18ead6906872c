/*
 * Checks how the plug-in table is built, how replies find their plug-in and what happens when
 * handling fails. Most cases use a probe plug-in that notes each reply and throws on request. A
 * reply is routed by its name to the data or the error handler; if the handler throws, the failure
 * is reported and the reply kept for the next return to the foreground. The remaining cases cover
 * outgoing calls, the errors raised when a plug-in or the bridge is absent, and the redaction of
 * reported texts.
 */
#include "platform/Plugins.h"

#include <gtest/gtest.h>

#include "platform/Hardware.h"
#include "platform/HuaweiSignIn.h"
#include "platform/Mail.h"
#include "platform/Share.h"
#include "tests/platform/PluginFixture.h"

namespace {

// A plug-in that records what reaches it and fails while told to.
class Probe : public PluginOf<Probe> {
public:
    // Replies address the plug-in in lower case, as "probe", while failure reports use this
    // spelling.
    static constexpr const char* CLASS_NAME = "Probe";
    std::vector<std::string> handled;
    bool failData = false;
    bool failError = false;

protected:
    // The reply is noted before the throw, so a failed attempt counts in the list just like a
    // successful one.
    void HandleData(const Json& reply) override {
        handled.push_back("data " + reply["data"].AsString());
        if (failData)
            throw std::runtime_error("data handling failed");
    }
    void HandleError(const Json&, const Json& error) override {
        handled.push_back("error " + error["code"].AsString());
        if (failError)
            throw std::runtime_error("error handling failed");
    }
};

class PluginsTest : public PluginFixture {
protected:
    // The probe must be on the object before Init, which takes it into the table although it is
    // not in the list. The list names Hardware because an empty one would build no table and leave
    // the probe unreachable.
    Probe& AddProbe() {
        auto* probe = plugins->gameObject()->AddComponent<Probe>();
        plugins->Init({"Hardware"});
        return *probe;
    }
    static std::string ProbeData(const std::string& text) {
        return FakeNativeHost::DataReply("probe", Json(text));
    }
    static std::string ProbeError(const std::string& code) {
        return FakeNativeHost::ErrorReply("probe", code, "message");
    }
};

TEST_F(PluginsTest, InitCreatesEachListedClassOnceAndSkipsUnknownNames) {
    // Of five names, Mail comes twice and two are unknown, so two plug-ins remain and the event
    // reports 2.
    plugins->Init({"Mail", "NoSuchPlugin", "Mail", "Share", "Teleport"});
    EXPECT_EQ(plugins->gameObject()->GetComponents<Mail>().size(), 1u);
    EXPECT_EQ(plugins->gameObject()->GetComponents<Share>().size(), 1u);
    EXPECT_EQ(plugins->Count(), 2u);
    EXPECT_NE(plugins->Find("mail"), nullptr);
    EXPECT_EQ(plugins->Find("teleport"), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"Plugins/Plugins inited/2"}));
    EXPECT_EQ(plugins->gameObject()->name(), "Plugins");
}

TEST_F(PluginsTest, InitWithAnEmptyListBuildsNoTable) {
    plugins->Init({});
    EXPECT_FALSE(plugins->IsInited());
    EXPECT_TRUE(events.empty());
    Receive(FakeNativeHost::DataReply("mail", Json("x")));
    ASSERT_EQ(reports.size(), 1u);  // replies before the table exists are reported
}

TEST_F(PluginsTest, TheConfiguredListCreatesEveryBuiltPluginButHuawei) {
    InitAll();
    for (const char* name : {"applesignin", "googlesignin", "hardware", "images", "mail",
                             "mobileinput", "push", "review", "share", "vibro"})
        EXPECT_NE(plugins->Find(name), nullptr) << name;
    EXPECT_EQ(plugins->Find("huaweisignin"), nullptr);
    EXPECT_EQ(events.back(), "Plugins/Plugins inited/" + std::to_string(plugins->Count()));
}

TEST_F(PluginsTest, RepliesAreRoutedByNameAndAnErrorKeyMakesAnErrorReply) {
    Probe& probe = AddProbe();
    Receive(ProbeData("one"));
    // With both keys present the error wins: the data "two" reaches no handler.
    Receive(R"({"name":"probe","data":"two","error":{"code":"BOTH"}})");
    Receive(ProbeError("ONLY"));
    EXPECT_EQ(probe.handled, (std::vector<std::string>{"data one", "error BOTH", "error ONLY"}));
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(probe.KeptData());
    EXPECT_FALSE(probe.KeptError());
}

TEST_F(PluginsTest, RepliesForAPluginThatIsNotListedAreDroppedSilently) {
    Probe& probe = AddProbe();
    // A well-formed reply with an unknown name is no failure, so unlike an unreadable one it
    // leaves no report.
    Receive(FakeNativeHost::DataReply("huaweisignin", Json("token")));
    Receive(FakeNativeHost::ErrorReply("nosuchplugin", "X"));
    EXPECT_TRUE(probe.handled.empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(PluginsTest, UnreadableRepliesAreReportedOnceWithoutTheirContent) {
    Probe& probe = AddProbe();
    // Five ways to be unreadable: no JSON at all, an array instead of an object, a missing name,
    // an error that is not an object, and an object cut off before its last brace. Each holds a
    // marked text that must not leak into the report.
    const std::vector<std::string> texts = {
        "not json secret-token-1",
        R"(["secret-token-2"])",
        R"({"data":"secret-token-3"})",
        R"({"name":"probe","error":"secret-token-4"})",
        R"({"name":"probe","error":{"code":"X","message":"secret-token-5"})",
    };
    for (const auto& text : texts) {
        reports.clear();
        Receive(text);
        ASSERT_EQ(reports.size(), 1u) << text;
        EXPECT_EQ(reports[0].description.rfind("Plugins receive error: ", 0), 0u);
        EXPECT_EQ(reports[0].description.find("secret-token"), std::string::npos)
            << reports[0].description;
        EXPECT_EQ(reports[0].error.find("secret-token"), std::string::npos) << reports[0].error;
    }
    // None of them reached the probe, even where its name could be read, and none was kept for a
    // retry.
    EXPECT_TRUE(probe.handled.empty());
    EXPECT_FALSE(probe.KeptError());
}

TEST_F(PluginsTest, AFailedHandlingIsKeptAndHandledAgainAtEveryReturnToTheForeground) {
    Probe& probe = AddProbe();
    probe.failData = true;
    Receive(ProbeData("first"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].description, "Probe plugin OnData error: data handling failed");
    EXPECT_EQ(probe.KeptData()["data"].AsString(), "first");

    Engine().SetPause(true);  // a pause that begins does nothing
    EXPECT_EQ(probe.handled.size(), 1u);
    // The retry fails as well, so it adds a second report and the reply stays kept. Each further
    // return would try it again.
    Engine().SetPause(false);
    EXPECT_EQ(probe.handled, (std::vector<std::string>{"data first", "data first"}));
    EXPECT_EQ(reports.size(), 2u);

    // A newer data reply replaces the kept one; once it succeeds nothing is left to retry.
    probe.failData = false;
    Receive(ProbeData("second"));
    EXPECT_FALSE(probe.KeptData());
    ReturnToForeground();
    EXPECT_EQ(probe.handled.back(), "data second");
    // Two attempts at "first" and one at "second" make three; the last return added none, as the
    // success had emptied the slot.
    EXPECT_EQ(probe.handled.size(), 3u);
}

TEST_F(PluginsTest, AKeptDataReplyGoesFirstAndTheKeptErrorWaitsForTheNextReturn) {
    Probe& probe = AddProbe();
    // Data and error replies are kept in separate slots, so the later d1 does not push out E1.
    probe.failData = probe.failError = true;
    Receive(ProbeError("E1"));
    Receive(ProbeData("d1"));
    EXPECT_EQ(reports.back().description, "Probe plugin OnData error: data handling failed");
    probe.handled.clear();

    probe.failData = false;
    // One return handles one kept reply. The data goes first although the error arrived earlier,
    // and its success frees the next return for the error.
    ReturnToForeground();
    EXPECT_EQ(probe.handled, (std::vector<std::string>{"data d1"}));
    ReturnToForeground();
    EXPECT_EQ(probe.handled, (std::vector<std::string>{"data d1", "error E1"}));
    EXPECT_EQ(probe.KeptError()["error"]["code"].AsString(), "E1");  // still failing, still kept
}

TEST_F(PluginsTest, RepliesTravelThroughTheEngineMessageEntryAtTheNextFrame) {
    Probe& probe = AddProbe();
    // The scripted answer is produced by the call but waits for the engine's step, so the caller
    // never sees its reply handled inside the call.
    host->AnswerData("probe", "ask", Json("answer"));
    Plugins::Call("probe", "ask");
    EXPECT_TRUE(probe.handled.empty());
    Engine().Step(1.0f / 60);
    EXPECT_EQ(probe.handled, (std::vector<std::string>{"data answer"}));

    // While held, replies stay in the host even across a frame. Release returns how many it let
    // go, and they still need another step to arrive.
    host->Hold(true);
    Plugins::Call("probe", "ask");
    Engine().Step(1.0f / 60);
    EXPECT_EQ(probe.handled.size(), 1u);
    EXPECT_EQ(host->Release(), 1);
    Engine().Step(1.0f / 60);
    EXPECT_EQ(probe.handled.size(), 2u);
}

TEST_F(PluginsTest, TheCallConventionNamesTheClassAndPassesArgumentsInOrder) {
    AddProbe();
    host->SetBool("probe", "query", true);
    // This size does not fit in 32 bits, so a narrowing anywhere on the way back would change it.
    host->SetLong("probe", "size", 1234567890123LL);
    Plugins::Call("probe", "act", {std::string("a"), native::NullText{}, std::int32_t{3}, true});
    EXPECT_TRUE(Plugins::CallBool("probe", "query"));
    EXPECT_EQ(Plugins::CallLong("probe", "size"), 1234567890123LL);
    ASSERT_EQ(host->Calls().size(), 3u);
    const auto& call = host->Calls()[0];
    // The short name "probe" is expanded to the full native class name, with the plug-in's name as
    // the package part.
    EXPECT_EQ(call.className, "com.quorvane.probe.Plugin");
    EXPECT_EQ(call.method, "act");
    EXPECT_EQ(call.args,
              (native::NativeArgs{std::string("a"), native::NullText{}, std::int32_t{3}, true}));
}

TEST_F(PluginsTest, AFailedNativeCallReachesTheCaller) {
    InitAll();
    host->Fail("hardware", "checkIsTablet", "no such method");
    // The exception passes through to the caller and is not also reported, so the caller has to
    // deal with it.
    EXPECT_THROW(Hardware::IsTablet(), native::NativeCallError);
    EXPECT_TRUE(reports.empty());
}

TEST_F(PluginsTest, APluginThatWasNeverCreatedRaisesADefinedError) {
    InitAll();
    EXPECT_THROW(HuaweiSignIn::Launch(), PluginNotCreatedError);
    // The check comes before the native side is reached, so no sign-in call was made.
    EXPECT_EQ(host->Count("huaweisignin", "signIn"), 0);
}

TEST_F(PluginsTest, StaticOperationsWithoutABridgeRaiseTheSameError) {
    // Removing the object destroys the plug-ins service with it, so the fixture's pointer must not
    // be used from here on. The operations still raise a defined error and make no native call.
    engine::DestroyImmediate(plugins->gameObject());
    EXPECT_THROW(Hardware::Init(), PluginNotCreatedError);
    EXPECT_THROW(Mail::Send("a", "b", "c", ""), PluginNotCreatedError);
    EXPECT_EQ(Hardware::ScreenScale(), 1.0f);  // needs no plug-in and no native call
    EXPECT_TRUE(host->Calls().empty());
}

TEST(PluginsRedactionTest, QuotedRunsAreReplacedByTheirLength) {
    // The quotes stay and only the run between them is replaced: tok-123 has seven characters.
    // Single quotes work the same way, and a quote without a partner leaves the message unchanged.
    EXPECT_EQ(Plugins::RedactMessage(R"(JSON string "tok-123" is not a number)"),
              R"(JSON string "<7 chars>" is not a number)");
    EXPECT_EQ(Plugins::RedactMessage("parse error; last read: 'abc'"),
              "parse error; last read: '<3 chars>'");
    EXPECT_EQ(Plugins::RedactMessage("unbalanced \"quote"), "unbalanced \"quote");
    // A readable reply is described by its name and its total length, here 36 bytes, and the data
    // is left out. A text that yields no name is described by its length alone.
    EXPECT_EQ(Plugins::DescribeReply(R"({"name":"googlesignin","data":"tok"})"),
              "[reply for \"googlesignin\", 36 bytes]");
    EXPECT_EQ(Plugins::DescribeReply("tok"), "[3 bytes]");
}

}  // namespace
