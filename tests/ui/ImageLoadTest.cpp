/*
 * Runs the image widget against a loopback HTTP server and checks where each picture comes from:
 * memory, the cache file or a download. Every widget built by Make appends its name and result to
 * one shared list, so a test can tell which widget reported, how often, and whether it did so
 * inside the call or on a later frame. Requests and connections counted by the server show when
 * the network was left alone. Pictures are told apart by their size alone. Answers from the server
 * or from a file reach a widget only while the engine is stepped, which is what StepUntil does.
 */
#include "ui/ImageLoadController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/RawImage.h"
#include "foundation/Http.h"
#include "tests/engine/UiFixture.h"
#include "tests/support/HttpMarker.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/StepUntil.h"
#include "ui/ImageLoadView.h"
#include "ui/PictureCache.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// One flat colour is enough, because the tests recognise a picture by its width and height.
Bytes Picture(int width, int height) {
    engine::Texture t(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            t.SetPixel(x, y, {1, 0.5f, 0, 1});
    return t.EncodePng();
}

// Built from the iterator range, so zero bytes inside the PNG are kept and do not cut the text
// short.
std::string Text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// A widget with its view (raw image and spinner) on the canvas, the HTTP service and a loopback
// server with a few pictures.
class ImageLoadTest : public enginetest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::Services::Get<Client>()->Config().SetHttpTimeout(30000);
        http = engine::Services::Get<Http>();
        server.Route("/a.png", Text(Picture(2, 3)), "image/png");
        server.Route("/b.png", Text(Picture(4, 4)), "image/png");
        server.Route("/junk.png", "this is not a picture", "image/png");
        server.Route("/gone.png", HttpTestServer::Response{404, "missing"});
        widget = Make("Photo");
    }

    // The view is added and given its image and spinner before the controller joins the object, so
    // the controller never sees a half-wired view. The spinner starts inactive and can only be
    // running after a Set.
    ImageLoadController* Make(const std::string& name) {
        engine::GameObject* o = engine::CreateUIObject(name, canvas);
        auto* raw = o->AddComponent<engine::RawImage>();
        engine::GameObject* spinner = engine::CreateUIObject("Loader", o);
        auto* loader = spinner->AddComponent<engine::Image>();
        spinner->SetActive(false);
        auto* view = o->AddComponent<ImageLoadView>();
        view->Image = engine::Weak<engine::RawImage>(raw);
        view->LoaderImage = engine::Weak<engine::Image>(loader);
        auto* controller = o->AddComponent<ImageLoadController>();
        // The name is captured by value because the listener lives on after Make has returned. A
        // success of "Photo" is logged as "Photo:ok".
        controller->OnImageLoaded.AddListener(
            [this, name](bool ok) { reports.push_back(name + (ok ? ":ok" : ":fail")); });
        return controller;
    }
    engine::RawImage* Raw(ImageLoadController* c) {
        return c->gameObject()->GetComponent<engine::RawImage>();
    }
    bool Spinning(ImageLoadController* c) {
        return c->gameObject()->GetComponent<ImageLoadView>()->IsLoaderShown();
    }
    // Steps one frame at a time until the condition holds; the result is false if it never does,
    // so callers assert on it.
    bool StepUntil(const std::function<bool()>& done) {
        return testsupport::StepUntil([this] { eng().Step(1.0f / 60); }, done);
    }
    // The path expected for a key, put together from the cache's own folder and name rules and
    // compared with what the widget reports.
    std::string CacheFile(const std::string& key) {
        return PictureCache::ImagesPath() + "/" + PictureCache::FileName(key);
    }

    HttpTestServer server;
    Http* http = nullptr;
    ImageLoadController* widget = nullptr;
    std::vector<std::string> reports;
};

TEST_F(ImageLoadTest, FileNamesAre32UpperHexDigitsAndDat) {
    for (std::string key : {"", "http://127.0.0.1/a.png", "chat-picture-17"}) {
        std::string name = PictureCache::FileName(key);
        // 32 digits and the four characters of ".dat" make 36. This is an ASSERT because
        // substr(32) throws on a shorter text.
        ASSERT_EQ(name.size(), 36u);
        EXPECT_EQ(name.substr(32), ".dat");
        for (char c : name.substr(0, 32))
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << name;
        // The same key must give the same name each time, or a stored picture could not be found
        // again.
        EXPECT_EQ(name, PictureCache::FileName(key));
    }
    EXPECT_NE(PictureCache::FileName("a"), PictureCache::FileName("b"));
}

TEST_F(ImageLoadTest, DownloadThenMemoryThenFile) {
    std::string url = server.Url("/a.png");
    widget->Set(url, true);
    // The spinner shows within the call, before any frame has run.
    EXPECT_TRUE(Spinning(widget));
    ASSERT_TRUE(StepUntil([&] { return !reports.empty(); }));
    EXPECT_EQ(reports, std::vector<std::string>{"Photo:ok"});
    EXPECT_FALSE(Spinning(widget));
    ASSERT_TRUE(Raw(widget)->texture);
    EXPECT_EQ(Raw(widget)->texture->width(), 2);
    EXPECT_EQ(Raw(widget)->texture->height(), 3);
    EXPECT_EQ(widget->FilePath(), CacheFile(url));
    EXPECT_TRUE(std::filesystem::exists(CacheFile(url)));

    // The same address again: nothing new.
    widget->Set(url, true);
    Step(3, 0.02f);
    // Still one report and one request: an address that is already current is left as it is.
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(server.Requests().size(), 1u);

    // Another widget finds the memory copy at once.
    reports.clear();
    auto* second = Make("Second");
    second->Set(url, true);
    // No frame is stepped between Set and this check, so the report must have come from inside the
    // call.
    EXPECT_EQ(reports, std::vector<std::string>{"Second:ok"});
    EXPECT_EQ(Raw(second)->texture->width(), 2);

    // Without the memory copy the file is read on a later frame, still without a request.
    engine::Services::Get<Caches>()->ClearRuntimeCache();
    reports.clear();
    auto* third = Make("Third");
    third->Set(url, false);
    EXPECT_TRUE(reports.empty());
    ASSERT_TRUE(StepUntil([&] { return !reports.empty(); }));
    EXPECT_EQ(reports, std::vector<std::string>{"Third:ok"});
    EXPECT_EQ(Raw(third)->texture->height(), 3);
    // Reading the file also puts the picture back in memory, so the next widget would get it at
    // once.
    EXPECT_NE(engine::Services::Get<Caches>()->GetRuntimeCache(PictureCache::FileName(url)),
              nullptr);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ImageLoadTest, FailuresShowTheDefaultAndTheNextSetTriesAgain) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = std::make_shared<engine::Texture>(8, 8);
    sprite->texture->SetPixel(5, 6, {0, 1, 0, 1});
    // The sprite is a 3 by 3 cut from an 8 by 8 texture starting at (4, 4). The green pixel at (5,
    // 6) therefore lands at (1, 2) in the default image, which proves that the cut is used and not
    // the whole texture.
    sprite->rect = {4, 4, 3, 3};
    widget->SetDefault(sprite);
    ASSERT_TRUE(widget->DefaultImage());
    EXPECT_EQ(widget->DefaultImage()->width(), 3);
    EXPECT_EQ(widget->DefaultImage()->GetPixel(1, 2), (engine::Color{0, 1, 0, 1}));

    struct Case {
        std::string path;
        int requests;
    };
    // A 404, and bytes that the bounded decoder refuses.
    for (const Case& c : {Case{"/gone.png", 2}, Case{"/junk.png", 2}}) {
        reports.clear();
        // The server's list keeps growing over the cases, so each one counts from its own start:
        // the second begins at 2, ends at 4 and again gives 2.
        std::size_t before = server.Requests().size();
        std::string url = server.Url(c.path);
        widget->Set(url, true);
        ASSERT_TRUE(StepUntil([&] { return !reports.empty(); })) << c.path;
        EXPECT_EQ(reports, std::vector<std::string>{"Photo:fail"}) << c.path;
        EXPECT_FALSE(Spinning(widget));
        EXPECT_EQ(Raw(widget)->texture, widget->DefaultImage());
        // The failed address is not kept as current. Otherwise the second Set below would be taken
        // for a repeat and send no request.
        EXPECT_TRUE(widget->CurrentImage().empty());
        EXPECT_FALSE(std::filesystem::exists(CacheFile(url)));
        widget->Set(url, true);
        ASSERT_TRUE(StepUntil([&] { return reports.size() == 2; })) << c.path;
        EXPECT_EQ(server.Requests().size() - before, static_cast<std::size_t>(c.requests));
    }

    // An empty address.
    reports.clear();
    widget->Set("", true);
    // Fails inside the call; there is nothing to wait for.
    EXPECT_EQ(reports, std::vector<std::string>{"Photo:fail"});
}

TEST_F(ImageLoadTest, APictureDownloadStopsAtWhatTheCacheReadsBack) {
    // A valid picture padded after its end: the decoder ignores the padding.
    const std::string picture = Text(Picture(2, 3));
    const std::size_t cap = PictureCache::MAX_FILE_BYTES;
    // The padding brings the body to exactly the cap, which is still accepted. The next route is
    // one byte longer and must fail although the picture in it is just as valid.
    server.Route("/fits.png", picture + std::string(cap - picture.size(), '\0'), "image/png");
    server.Route("/over.png", picture + std::string(cap - picture.size() + 1, '\0'), "image/png");
    for (const auto& [path, expected] :
         {std::pair{"/fits.png", "Photo:ok"}, std::pair{"/over.png", "Photo:fail"}}) {
        reports.clear();
        widget->Set(server.Url(path), false);
        ASSERT_TRUE(StepUntil([&] { return !reports.empty(); })) << path;
        EXPECT_EQ(reports, std::vector<std::string>{expected}) << path;
    }
}

TEST_F(ImageLoadTest, OnlyHttpAndHttpsAddressesAreDownloaded) {
    // The other schemes name the test server, so a transfer started for one would reach it.
    std::string where = "127.0.0.1:" + std::to_string(server.Port()) + "/a.png";
    const std::vector<std::string> links = {"ftp://" + where, "file:///etc/passwd",
                                            "avatars/17.png", "xhttp://" + where};
    for (const std::string& link : links) {
        reports.clear();
        widget->Set(link, true);
        // The refusal is reported inside Set, before any frame could start a transfer.
        EXPECT_EQ(reports, std::vector<std::string>{"Photo:fail"}) << link;
        EXPECT_FALSE(Spinning(widget));
    }
    // The marker is a request made after all the refused ones. Once it has gone through, a
    // transfer started earlier would have shown up as a further connection.
    ASSERT_TRUE(testsupport::StepPastHttpMarker(server, [this] { eng().Step(0.02f); }));
    EXPECT_EQ(server.Connections(), 1u) << "the marker only";
    EXPECT_TRUE(PictureCache::IsRemote("https://x/y"));
    EXPECT_TRUE(PictureCache::IsRemote("http://x/y"));
}

TEST_F(ImageLoadTest, APictureForAnOlderAddressIsDropped) {
    std::string a = server.Url("/a.png"), b = server.Url("/b.png");
    // Puts the second picture in memory under its file name, the key the widget looks up, so that
    // the second Set finishes while the first download is still under way.
    engine::Services::Get<Caches>()->SetRuntimeCache(Picture(4, 4), PictureCache::FileName(b));
    widget->Set(a, true);
    widget->Set(b, true);  // from memory, at once
    EXPECT_EQ(reports, std::vector<std::string>{"Photo:ok"});
    // Waits for the old picture to reach the memory cache. The download is thus known to be over,
    // and its bytes are kept for later use though the widget no longer wants them.
    ASSERT_TRUE(StepUntil([&] {
        return engine::Services::Get<Caches>()->GetRuntimeCache(PictureCache::FileName(a));
    }));
    Step(2, 0.02f);
    EXPECT_EQ(reports, std::vector<std::string>{"Photo:ok"}) << "no report for the old address";
    EXPECT_EQ(Raw(widget)->texture->width(), 4) << "the newer picture stays";
    EXPECT_EQ(widget->CurrentImage(), PictureCache::FileName(b));
}

TEST_F(ImageLoadTest, AWidgetDestroyedBeforeItsPictureArrivesIsLeftAlone) {
    widget->Set(server.Url("/a.png"), true);
    // At once: a deferred destroy could let a fast answer reach the widget in this very frame.
    engine::DestroyImmediate(widget->gameObject());
    Step(1, 0.02f);
    // Proves that the request did go out before the widget was gone; without it the test could
    // pass with nothing to drop.
    ASSERT_TRUE(server.WaitForRequests(1));
    // A later transfer of the same picture; the first one's answer comes in meanwhile.
    bool done = false;
    // Goes straight to the HTTP service, so it stores nothing in the picture cache. Its end serves
    // as the sign that the earlier answer has had time to arrive.
    http->Download(server.Url("/a.png"), [&](const HttpResponse&) { done = true; });
    ASSERT_TRUE(StepUntil([&] { return done; }));
    Step(5, 0.02f);
    EXPECT_TRUE(reports.empty());
    // Nothing was cached either: with the widget destroyed its answer is dropped whole, while a
    // live widget that has moved on still stores the old picture.
    EXPECT_EQ(engine::Services::Get<Caches>()->GetRuntimeCache(
                  PictureCache::FileName(server.Url("/a.png"))),
              nullptr);
}

TEST_F(ImageLoadTest, ARefusedDownloadEndsTheSpinnerAsAFailure) {
    HttpTestServer::Response stall;
    stall.Mode = HttpTestServer::Behavior::Stall;
    server.Route("/stall", stall);
    // Takes up every transfer the service allows. A result above 0 means the download was
    // accepted, and the stalled route keeps each of them open.
    for (int i = 0; i < Http::HTTP_MAX; ++i)
        ASSERT_GT(http->Download(server.Url("/stall"), [](const HttpResponse&) {}), 0);
    widget->Set(server.Url("/a.png"), true);
    // With no room left the service refuses at once, so the failure is reported inside Set and the
    // spinner must not be left running.
    EXPECT_EQ(reports, std::vector<std::string>{"Photo:fail"});
    EXPECT_FALSE(Spinning(widget));
    EXPECT_TRUE(widget->CurrentImage().empty());
}

TEST_F(ImageLoadTest, PicturesStoredByNameAreShownFromMemoryOrFileOnly) {
    // A name is not an address: when neither memory nor a file has it, the call returns false and
    // nothing is downloaded.
    EXPECT_FALSE(widget->SetByName("picture-9"));
    EXPECT_EQ(Raw(widget)->texture, nullptr) << "the shown picture stays";

    // With false the picture goes to the file without a memory copy, so showing it takes some
    // frames.
    widget->SaveToCache(Picture(5, 2), "picture-9", false);
    EXPECT_EQ(widget->FilePath(), CacheFile("picture-9"));
    EXPECT_TRUE(widget->SetByName("picture-9"));
    // True again without a second load, as the single report below confirms. That report also
    // shows that the failed lookup at the start reported nothing.
    EXPECT_TRUE(widget->SetByName("picture-9")) << "already current";
    ASSERT_TRUE(StepUntil([&] { return Raw(widget)->texture != nullptr; }));
    EXPECT_EQ(Raw(widget)->texture->width(), 5);
    EXPECT_EQ(reports, std::vector<std::string>{"Photo:ok"});

    auto* other = Make("Other");
    // With true a memory copy is kept as well, and the texture is there as soon as SetByName
    // returns.
    other->SaveToCache(Picture(1, 7), "picture-10", true);
    EXPECT_TRUE(other->SetByName("picture-10"));
    EXPECT_EQ(Raw(other)->texture->height(), 7) << "from memory at once";
    ASSERT_TRUE(testsupport::StepPastHttpMarker(server, [this] { eng().Step(0.02f); }));
    EXPECT_EQ(server.Connections(), 1u) << "the marker only";
}

}  // namespace
