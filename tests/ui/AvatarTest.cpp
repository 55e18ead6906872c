/*
 * Checks how an avatar shows its photo, level badge and frame. SetUp writes two small atlases to
 * disk, loads them into the caches and builds the widget tree by hand, linking the photo, level
 * and frame controllers to the AvatarController. The tests then call the avatar and read the
 * result from the child widgets. Prepare has to come before SetPhoto, as a photo set earlier is
 * not requested. Downloads go to a local test server, and frames are stepped until the load
 * reports back.
 */
#include "ui/AvatarController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "foundation/Http.h"
#include "tests/engine/UiFixture.h"
#include "tests/support/HttpMarker.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/StepUntil.h"
#include "ui/FrameController.h"
#include "ui/ImageLoadController.h"
#include "ui/ImageLoadView.h"
#include "ui/LevelController.h"

namespace {

using namespace std::chrono_literals;
using engine::GameObject;

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    // The folders have to exist first, because opening an output stream does not create them.
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps PNG bytes from being altered as line ends. The temporary stream closes at
    // the end of the statement, so the file is complete when the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

std::string Png(int width, int height) {
    auto bytes = engine::Texture(width, height).EncodePng();
    return std::string(bytes.begin(), bytes.end());
}

// An avatar (photo, level badge with its text, frame) and the two atlases it draws from.
class AvatarTest : public enginetest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto resources = dir / "resources" / "Atlases";
        // The two default pictures differ in width, 4 and 8, so a test can tell by size which one
        // was chosen.
        std::string runtime =
            R"({"sprites": [{"name": "default-avatar", "x": 0, "y": 0, "width": 4, "height": 4},
                {"name": "default-avatar-big", "x": 4, "y": 0, "width": 8, "height": 8})";
        // Adds level-0 to level-8 side by side in the row at y 16: level-3 starts at x 6, and
        // level-8 ends at x 18, inside the 32 pixel wide picture.
        for (int i = 0; i < 9; ++i)
            runtime += R"(, {"name": "level-)" + std::to_string(i) + R"(", "x": )" +
                       std::to_string(2 * i) + R"(, "y": 16, "width": 2, "height": 2})";
        runtime += "]}";
        WriteFile(resources / "Runtime.json", runtime);
        WriteFile(resources / "Runtime.png", Png(32, 32));
        WriteFile(
            resources / "Assets.json",
            R"({"sprites": [{"name": "asset-400-icon", "x": 0, "y": 0, "width": 8, "height": 8}]})");
        WriteFile(resources / "Assets.png", Png(8, 8));

        config = &engine::Services::Get<Client>()->Config();
        config->SetHttpTimeout(30000);
        auto* caches = engine::Services::Get<Caches>();
        // The atlases are loaded only after their files are written, and before any widget asks
        // for a sprite.
        caches->LoadAtlas(config->RuntimeAtlas(), "Atlases");
        caches->LoadAtlas(config->AssetsAtlas(), "Atlases");

        GameObject* root = engine::CreateUIObject("Avatar", canvas);
        GameObject* photo = engine::CreateUIObject("Photo", root);
        auto* view = photo->AddComponent<ImageLoadView>();
        view->Image = engine::Weak<engine::RawImage>(photo->AddComponent<engine::RawImage>());
        photoWidget = photo->AddComponent<ImageLoadController>();
        GameObject* level = engine::CreateUIObject("Level", root);
        levelImage = level->AddComponent<engine::Image>();
        badge = level->AddComponent<LevelController>();
        // The badge is given no explicit link to its image or label: the image sits on its own
        // object and the label on a child.
        text = engine::CreateUIObject("Text", level)->AddComponent<engine::Label>();
        GameObject* frame = engine::CreateUIObject("Frame", root);
        frameImage = frame->AddComponent<engine::Image>();
        frameWidget = frame->AddComponent<FrameController>();
        avatar = root->AddComponent<AvatarController>();
        avatar->Photo = engine::Weak<ImageLoadController>(photoWidget);
        avatar->Level = engine::Weak<LevelController>(badge);
        avatar->Frame = engine::Weak<FrameController>(frameWidget);
    }
    bool StepUntil(const std::function<bool()>& done) {
        // Runs frames of a 60th of a second until the condition holds; the result tells whether it
        // did, so callers assert it.
        return testsupport::StepUntil([this] { eng().Step(1.0f / 60); }, done);
    }

    Config* config = nullptr;
    AvatarController* avatar = nullptr;
    ImageLoadController* photoWidget = nullptr;
    LevelController* badge = nullptr;
    engine::Image* levelImage = nullptr;
    engine::Label* text = nullptr;
    FrameController* frameWidget = nullptr;
    engine::Image* frameImage = nullptr;
};

TEST_F(AvatarTest, LevelBadgeShowsTheLeagueAndTheProgressInIt) {
    avatar->Prepare(100);
    struct Case {
        long long rating;
        int level;
        const char* text;
    };
    // The text is the share of the current league in per cent. 2000 still belongs to level 0; 2001
    // opens level 1, where 11000 is half way, which fits a range of 2000 to 20000: 1 / 18000
    // rounds to 0.01. The last level has no successor, so its share may pass 100.
    const Case cases[] = {{0, 0, "0.00"},         {1000, 0, "50.00"},  {2000, 0, "100.00"},
                          {2001, 1, "0.01"},      {11000, 1, "50.00"}, {15700000, 8, "100.00"},
                          {20000000, 8, "165.15"}};
    for (const Case& c : cases) {
        avatar->SetRating(c.rating);
        EXPECT_TRUE(badge->gameObject()->activeSelf()) << c.rating;
        ASSERT_TRUE(levelImage->sprite) << c.rating;
        EXPECT_EQ(levelImage->sprite->name, "level-" + std::to_string(c.level)) << c.rating;
        EXPECT_EQ(text->text(), c.text) << c.rating;
    }
    // A negative rating hides the badge, and the next valid one has to bring it back.
    avatar->SetRating(-1);
    EXPECT_FALSE(badge->gameObject()->activeSelf());
    avatar->SetRating(5);
    EXPECT_TRUE(badge->gameObject()->activeSelf());
}

TEST_F(AvatarTest, PathsGetTheAvatarAddressInFront) {
    const std::string base = "https://avatars.example/";
    struct Case {
        const char* link;
        std::string address;
    };
    // Only a scheme at the very start marks a full address: photos/http-17.jpg merely contains
    // "http" and still gets the base. An empty link stays empty and does not turn into the bare
    // base address.
    const Case cases[] = {{"17/photo.jpg", base + "17/photo.jpg"},
                          {"https://cdn.example/a.jpg", "https://cdn.example/a.jpg"},
                          {"http://cdn.example/a.jpg", "http://cdn.example/a.jpg"},
                          {"photos/http-17.jpg", base + "photos/http-17.jpg"},
                          {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(AvatarController::PhotoAddress(c.link, base), c.address) << c.link;
}

TEST_F(AvatarTest, SetPhotoDownloadsFromTheAvatarServer) {
    HttpTestServer server;
    server.Route("/avatars/17.png", Png(3, 3), "image/png");
    config->SetAvatarsUrl(server.Url("/avatars/"));
    avatar->SetPhoto("17.png");  // before Prepare: nothing
    // Waiting for a marker request gives a stray photo request the time to reach the server; a
    // plain check right after the call could pass too early.
    ASSERT_TRUE(testsupport::StepPastHttpMarker(server, [this] { Step(1, 0.02f); }));
    EXPECT_EQ(server.Connections(), 1u) << "the marker only";

    avatar->Prepare(100);
    int loaded = 0;
    // A success adds 1 and a failure 100, so the expected 1 rules out both a failed load and a
    // second report.
    photoWidget->OnImageLoaded.AddListener([&](bool ok) { loaded += ok ? 1 : 100; });
    avatar->SetPhoto("17.png");
    ASSERT_TRUE(StepUntil([&] { return loaded != 0; }));
    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(server.Requests().size(), 2u);
    // Request 0 is the marker from above, so the photo is request 1.
    EXPECT_EQ(server.Requests()[1].Path, "/avatars/17.png");
    EXPECT_FALSE(photoWidget->FilePath().empty()) << "avatars are cached in files";
}

TEST_F(AvatarTest, DefaultPictureFollowsTheAvatarSize) {
    avatar->Prepare(config->BigAvatar());
    ASSERT_TRUE(photoWidget->DefaultImage());
    EXPECT_EQ(photoWidget->DefaultImage()->width(), 8);
    // Preparing again with another size must replace the default picture chosen before.
    avatar->Prepare(128);
    EXPECT_EQ(photoWidget->DefaultImage()->width(), 4);
    // An empty link shows the default picture at once, with no frame stepped.
    avatar->SetPhoto("");
    EXPECT_EQ(photoWidget->gameObject()->GetComponent<engine::RawImage>()->texture,
              photoWidget->DefaultImage());
}

TEST_F(AvatarTest, FrameShowsTheAssetIconOrNothing) {
    avatar->Prepare(100);
    avatar->SetFrame(400);
    EXPECT_TRUE(frameWidget->gameObject()->activeSelf());
    ASSERT_TRUE(frameImage->sprite);
    // The sprite name is built from the frame's number: 400 gives asset-400-icon. A frame of -1
    // hides the widget.
    EXPECT_EQ(frameImage->sprite->name, "asset-400-icon");
    avatar->SetFrame(-1);
    EXPECT_FALSE(frameWidget->gameObject()->activeSelf());
}

}  // namespace
