/*
 * Checks which links count as store links and what opening one does. IsStoreLink judges the text
 * alone, and Open applies it before it calls the host, so a refused link makes no native call. A
 * fake host records the calls, and the desktop host shows the failure where no store exists.
 */
#include "native/StoreOpener.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "native/DesktopHost.h"
#include "tests/support/FakeNativeHost.h"

namespace native {
namespace {

// The scheme must match as a whole but in either case: "MARKET" passes and "marketing" does not.
// It needs "://" with something behind it, and a space or line break in the link rejects it.
TEST(StoreOpenerTest, OnlyStoreLinksCount) {
    struct Case {
        std::string link;
        bool store;
    };
    const Case cases[] = {
        {"market://details?id=com.quorvane.ruveve", true},
        {"MARKET://details?id=x", true},
        {"appmarket://details?id=x", true},
        {"itms-apps://apps.example/app/id42", true},
        {"itms-appss://apps.example/app/id42", true},
        {"market://", false},
        {"market:details?id=x", false},
        {"market://details?id=a b", false},
        {"market://details?id=x\n", false},
        {"https://store.example/app", false},
        {"marketing://x", false},
        {"javascript:alert(1)", false},
        {"://x", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoreOpener::IsStoreLink(c.link), c.store) << c.link;
}

TEST(StoreOpenerTest, AStoreLinkGoesToTheHostAndNothingElseDoes) {
    FakeNativeHost host;
    StoreOpener::Open(host, "market://details?id=x");
    auto calls = host.CallsTo(StoreOpener::CLASS_NAME, StoreOpener::METHOD);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].className, StoreOpener::CLASS_NAME);
    ASSERT_EQ(calls[0].args.size(), 1u);
    EXPECT_EQ(calls[0].Arg(0), "market://details?id=x");

    EXPECT_THROW(StoreOpener::Open(host, "https://store.example/app"), std::invalid_argument);
    // The count is still 1 from the first link, so the exception came before the host was called.
    EXPECT_EQ(host.Calls().size(), 1u);
}

TEST(StoreOpenerTest, TheDesktopHasNoStoreApp) {
    DesktopHost host;
    auto queue = std::make_shared<MessageQueue>();
    host.SetOutbox(queue);
    EXPECT_THROW(StoreOpener::Open(host, "market://details?id=x"), NativeCallError);
    // The failure reaches the caller as an exception alone; no message is queued for a later
    // frame.
    EXPECT_EQ(queue->Size(), 0u);
}

}  // namespace
}  // namespace native
