/*
 * Drives the image plug-in's static operations against the scripted host and checks both
 * directions of the traffic. Outgoing operations are read back from the host's call log. Incoming
 * replies are made as JSON text and pushed straight into the plug-in router, so their effects can
 * be checked without stepping a frame. Results land in the picture and save lists here, or in the
 * reports, errors and dialogs recorded by the base fixture.
 */
#include "platform/Images.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/templates/Templates.h"
#include "engine/Engine.h"
#include "engine/Services.h"
#include "tests/platform/PluginFixture.h"
#include "ui/Loader.h"

namespace {

class ImagesTest : public PluginFixture {
protected:
    ImagesTest() {
        // The template goes into the engine's resources before the plug-in exists, so it is in
        // place when a wait reply asks for the loader.
        RegisterLoaderTemplate(Engine().resources());
        plugins->Init({"Images"});
    }
    void Reply(const Json& payload) { Receive(FakeNativeHost::DataReply("images", payload)); }
    void Fail(const std::string& code, std::optional<std::string> message = std::nullopt) {
        Receive(FakeNativeHost::ErrorReply("images", code, message));
    }
    Images::PictureCallback Record() {
        return [this](std::optional<std::string> path, int degrees) {
            // One entry per call, as path@degrees: a 90 degree picture gives
            // "/sdcard/DCIM/p.jpg@90", and an empty optional gives "<cancel>@0".
            pictures.push_back((path ? *path : std::string("<cancel>")) + "@" +
                               std::to_string(degrees));
        };
    }
    Loader* loader() { return engine::Services::Get<Loader>(); }

    std::vector<std::string> pictures;
    std::vector<bool> saves;
};

TEST_F(ImagesTest, OperationsMakeTheirNativeCalls) {
    Images::Init();
    Images::Pick(Record());
    Images::Capture(Record());
    Images::Save("/cache/images/ABC.dat", [](bool) {});
    Images::Close();
    ASSERT_EQ(host->Calls().size(), 5u);
    EXPECT_EQ(host->Last("images", "init")->Arg(0), "ruveve");
    EXPECT_TRUE(host->Last("images", "pick")->args.empty());
    EXPECT_TRUE(host->Last("images", "capture")->args.empty());
    EXPECT_EQ(host->Last("images", "save")->Arg(0), "/cache/images/ABC.dat");
    EXPECT_TRUE(host->Last("images", "close")->args.empty());
}

TEST_F(ImagesTest, PictureRepliesReachTheLatestCallerAndANullPathIsACancel) {
    // Capture replaces this callback, so "first caller" must not turn up in the list compared
    // below.
    Images::Pick([this](std::optional<std::string>, int) { pictures.push_back("first caller"); });
    Images::Capture(Record());

    Reply(Json::Object({{"path", "WAIT_STATE"}, {"degree", 0}}));
    EXPECT_TRUE(pictures.empty()) << "the wait calls nobody";
    EXPECT_TRUE(loader()->IsPending()) << "the wait loader is on its way";

    Reply(Json::Object({{"path", "/sdcard/DCIM/p.jpg"}, {"degree", 90}}));
    EXPECT_FALSE(loader()->IsPending());
    Reply(Json::Object({{"path", Json::Null()}, {"degree", 0}}));
    // The callback stays kept: a later reply reaches it again.
    Reply(Json::Object({{"path", "/sdcard/DCIM/q.jpg"}, {"degree", 270}}));
    EXPECT_EQ(pictures, (std::vector<std::string>{"/sdcard/DCIM/p.jpg@90", "<cancel>@0",
                                                  "/sdcard/DCIM/q.jpg@270"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(ImagesTest, RepliesWithoutTheirKeysFailTheHandling) {
    Images::Pick(Record());
    // Each reply lacks one of the two keys. Even the wait value brings up no loader when its
    // degree is absent, and each failure adds its own report.
    Reply(Json::Object({{"path", "WAIT_STATE"}}));
    Reply(Json::Object({{"degree", 0}}));
    EXPECT_FALSE(loader()->IsPending());
    EXPECT_TRUE(pictures.empty());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].description.rfind("Images plugin OnData error", 0), 0u);
}

TEST_F(ImagesTest, SaveOutcomesReachTheSaveCallback) {
    Fail("SAVE_ERROR");
    EXPECT_EQ(reports.size(), 1u) << "a failed save before any save is reported";
    Images::Save("/cache/a.dat", [this](bool saved) { saves.push_back(saved); });
    // Success arrives as a data reply with a marker in place of a path, failure as an error reply.
    // Both go to the save callback, which stays kept between them, and neither counts as a
    // picture.
    Reply(Json::Object({{"path", "SAVE_SUCCESS"}, {"degree", 0}}));
    Fail("SAVE_ERROR", "disk full");
    EXPECT_EQ(saves, (std::vector<bool>{true, false}));
    EXPECT_TRUE(pictures.empty());
}

TEST_F(ImagesTest, ErrorsShowTheSettingsQuestionOrThePictureError) {
    Fail("NEVER_ASK_STATE");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "<headers.permissions>{0}");
    EXPECT_EQ(dialogs[0].content, "<plugins.images-settings>{0}");
    EXPECT_EQ(dialogs[0].buttons, "<buttons.no-yes>{0}");
    // Button 0 leaves the settings alone; button 1 opens them through one native call.
    dialogs[0].callback(0);
    EXPECT_EQ(host->Count("images", "settings"), 0);
    dialogs[0].callback(1);
    EXPECT_EQ(host->Count("images", "settings"), 1);

    // A missing and an empty message both give the bare text, while a real one is appended in
    // parentheses. The unknown code adds no error, dialog or report, hence three errors from four
    // replies.
    Fail("IMAGE_ERROR");
    Fail("IMAGE_ERROR", "");
    Fail("IMAGE_ERROR", "decoder failed");
    Fail("SOMETHING_ELSE", "ignored");
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].text, "<plugins.images-error>{0}");
    EXPECT_EQ(errors[1].text, "<plugins.images-error>{0}");
    EXPECT_EQ(errors[2].text, "<plugins.images-error>{0} (decoder failed)");
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(reports.empty());
}

}  // namespace
