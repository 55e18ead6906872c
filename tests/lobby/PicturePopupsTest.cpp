/*
 * Opens the picture source popup and the picture preview through the Popup service and follows
 * their results. The source popup answers through its callback, while the preview asks the host to
 * save a copy of a cached picture and waits for the reply. That reply is sent by the test, handed
 * over by the NativeBridge and acted on while frames are stepped, so the order send, deliver, step
 * matters in the save tests.
 */
#include "shop/PreviewImagePopupController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/image/Texture.h"
#include "shop/ImageSelectPopupController.h"
#include "tests/lobby/ChatFixture.h"
#include "ui/PictureCache.h"

namespace {

using lobbytest::ChatTest;

class PicturePopupsTest : public ChatTest {
protected:
    // Steps 40 frames of 0.02, or 0.8 seconds, to let the popup slide in, then looks it up by
    // type. The result is null when no such object exists.
    template <class T>
    T* Open(const std::string& path, Json data, std::function<void(Json)> callback = nullptr) {
        engine::Services::Get<Popup>()->Custom(path, std::move(data), PopupTransition::DEFAULT,
                                               true, std::move(callback));
        Step(40, 0.02f);
        return engine::FindObjectOfType<T>(true);
    }
};

TEST_F(PicturePopupsTest, TheSourceButtonsAnswerTheirIndexAndATapOutsideNothing) {
    std::vector<Json> results;
    // All three popups share this recorder, so a total of two results shows that the tap outside
    // added none.
    auto record = [&](Json r) { results.push_back(r); };
    Open<ImageSelectPopupController>(config->ImageSelectPopup(), Json(), record)->Gallery();
    Step(40, 0.02f);
    Open<ImageSelectPopupController>(config->ImageSelectPopup(), Json(), record)->Camera();
    Step(40, 0.02f);
    auto* popup = Open<ImageSelectPopupController>(config->ImageSelectPopup(), Json(), record);
    engine::PointerEventData e;
    // The tap is given straight to the click handler of the shadow object, so no pointer position
    // is needed.
    popup->GetComponent<ImageSelectPopupView>()
        ->GetShadowObject()
        ->GetComponent<PointerClickTrigger>()
        ->OnPointerClick(e);
    Step(40, 0.02f);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].AsInt(), 1);
    EXPECT_EQ(results[1].AsInt(), 0);
    EXPECT_EQ(engine::FindObjectOfType<ImageSelectPopupController>(true), nullptr);
}

TEST_F(PicturePopupsTest, SavingTwiceLeavesNoCopyBehind) {
    engine::Texture picture(20, 10);
    // The picture has to be in the cache under its id before the popup opens, or HasPicture would
    // be false.
    PictureCache::WriteFile(PreviewImagePopupController::CacheFile("pic-9"), picture.EncodePng());
    std::string copy = PreviewImagePopupController::CopyFile("pic-9");
    // The second round repeats the save after the first copy was removed. Host calls are not
    // cleared between rounds, so the count is 1 and then 2.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto* popup = Open<PreviewImagePopupController>(config->PreviewImagePopup,
                                                        Json::Object({{"id", "pic-9"}}));
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->HasPicture());
        popup->Save();
        ASSERT_EQ(host->Count("images", "save"), round + 1);
        EXPECT_EQ(host->Last("images", "save")->Arg(0), copy);
        EXPECT_TRUE(std::filesystem::exists(copy)) << "the copy exists while the save runs";
        // Until this reply is delivered the copy must stay, since the host was given its path;
        // afterwards both the copy and the popup are gone.
        host->SendData("images", Json::Object({{"path", "SAVE_SUCCESS"}, {"degree", 0}}));
        engine::Services::Get<native::NativeBridge>()->Deliver();
        Step(40, 0.02f);
        EXPECT_FALSE(std::filesystem::exists(copy));
        EXPECT_EQ(engine::FindObjectOfType<PreviewImagePopupController>(true), nullptr);
    }
}

TEST_F(PicturePopupsTest, AFailedSaveShowsItsErrorAfterTheSlideOut) {
    engine::Texture picture(20, 10);
    PictureCache::WriteFile(PreviewImagePopupController::CacheFile("pic-8"), picture.EncodePng());
    auto* popup = Open<PreviewImagePopupController>(config->PreviewImagePopup,
                                                    Json::Object({{"id", "pic-8"}}));
    popup->Save();
    host->SendError("images", "SAVE_ERROR");
    engine::Services::Get<native::NativeBridge>()->Deliver();
    // One frame after delivery the popup is still sliding out, so the dialog must be empty; 40
    // frames later it holds the error.
    Step(1, 0.02f);
    EXPECT_EQ(DialogText(), "") << "not while the popup slides out";
    Step(40, 0.02f);
    EXPECT_EQ(DialogText(), "common.image-save-failed");
    // A failed save removes its copy as well.
    EXPECT_FALSE(std::filesystem::exists(PreviewImagePopupController::CopyFile("pic-8")));
}

TEST_F(PicturePopupsTest, APictureNotInTheCacheShowsNothingAndSavesNothing) {
    auto* popup = Open<PreviewImagePopupController>(config->PreviewImagePopup,
                                                    Json::Object({{"id", "missing"}}));
    // A missing picture does not stop the popup from opening; Save then returns without calling
    // the host.
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->HasPicture());
    popup->Save();
    EXPECT_EQ(host->Count("images", "save"), 0);
}

}  // namespace
