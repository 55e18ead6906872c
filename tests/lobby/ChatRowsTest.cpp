/*
 * Checks the chat's static text rules with no screen open and no server: row heights from message
 * records, the scroll start after a push, link shortening and marking, and line counting. The link
 * tests pass a message through ApplyLinks and then engine::ParseMarkup, so they judge the runs a
 * label would draw, not the markup between the two steps. What was typed must come out of that
 * round trip unchanged, with link styles only on web addresses.
 */
#include "lobby/ChatItemController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/LabelMarkup.h"
#include "lobby/ChatScreen.h"
#include "tests/lobby/ChatFixture.h"

namespace {

// The payload is serialised first, so "m" holds JSON text inside a string: the text hi is stored
// with its own quotes.
Json Record(int type, const Json& payload) {
    return Json::Object(
        {{"id", 1}, {"f", 1}, {"to", 2}, {"d", 0}, {"t", type}, {"m", payload.ToString()}});
}

TEST(ChatRowHeight, FollowsTheTextLinesAndTheKind) {
    struct Case {
        const char* name;
        Json record;
        int height;
    };
    // Text rows grow by 40 per line: 104, 144, 184. A line takes 24 characters, so 25 wrap to two
    // lines and 60 to three (24 + 24 + 12). An asset count above one also costs 40, from 190 to
    // 230.
    const std::vector<Case> cases = {
        {"24 characters", Record(1, Json(std::string(24, 'a'))), 104},
        {"25 characters", Record(1, Json(std::string(25, 'a'))), 144},
        {"two short lines", Record(1, Json("a\nb")), 144},
        {"three lines", Record(1, Json("a\nb\nc")), 184},
        {"60 characters", Record(1, Json(std::string(60, 'a'))), 184},
        {"24 two-byte letters", Record(1, Json([] {
                                           // These 24 letters take 48 bytes. Counting bytes would
                                           // give two lines and 144, so the expected 104 holds the
                                           // wrap to characters.
                                           std::string s;
                                           for (int i = 0; i < 24; ++i)
                                               s += "\xd0\xb6";
                                           return s;
                                       }())),
         104},
        {"an asset of one", Record(2, Json::Object({{"asset_id", 3}, {"count", 1}})), 190},
        {"an asset of two", Record(2, Json::Object({{"asset_id", 3}, {"count", 2}})), 230},
        {"a picture", Record(3, Json("p1")), 288},
        {"an unknown kind", Record(9, Json("x")), 104},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChatScreen::GetMessageItemHeight(c.record), c.height) << c.name;
}

// The three values fit 1 / count capped at 0.1: 50 rows give 0.02, while 4 and 2 rows would give
// 0.25 and 0.5 and stay at 0.1.
TEST(ChatRowHeight, PushScrollStartShrinksWithTheList) {
    EXPECT_FLOAT_EQ(ChatScreen::PushScrollStart(4), 0.1f);
    EXPECT_FLOAT_EQ(ChatScreen::PushScrollStart(50), 0.02f);
    EXPECT_FLOAT_EQ(ChatScreen::PushScrollStart(2), 0.1f);
}

TEST(ChatLinks, ShortLinkKeepsTwentyEightCharactersWhole) {
    std::string exact = "http://example.org/abcdefghi";  // 28
    ASSERT_EQ(exact.size(), 28u);
    EXPECT_EQ(ChatItemController::ShortLink(exact), exact);
    // At 29 characters the middle is cut: 9 from the front, three dots and 16 from the end make 28
    // again.
    std::string longer = exact + "j";
    std::string shown = ChatItemController::ShortLink(longer);
    EXPECT_EQ(shown, "http://ex...e.org/abcdefghij");
    EXPECT_EQ(shown.size(), 28u);
}

// What a reader sees and which links the label carries.
struct Shown {
    std::string text;
    std::vector<std::string> links;
};
Shown Render(const std::string& message) {
    Shown out;
    std::string previous;
    for (const auto& run : engine::ParseMarkup(ChatItemController::ApplyLinks(message), {})) {
        if (run.kind == engine::TextRun::Kind::Text)
            out.text += run.text;
        // One link may span several runs, so neighbours with the same target count once.
        if (!run.style.link.empty() && run.style.link != previous)
            out.links.push_back(run.style.link);
        // Plain runs store their empty link too. That resets the comparison, so the same address
        // typed twice with text between is listed twice.
        previous = run.style.link;
    }
    return out;
}

TEST(ChatLinks, AddressesBecomeLinksAndEverythingElseStaysText) {
    struct Case {
        const char* message;
        const char* shown;
        std::vector<std::string> links;
    };
    const std::vector<Case> cases = {
        {"see https://a.io/x now", "see https://a.io/x now", {"https://a.io/x"}},
        {"go www.site.com", "go www.site.com", {"www.site.com"}},
        {"plain site.com", "plain site.com", {}},
        {"http://x.y", "http://x.y", {}},  // one tail character is no address
        {"HTTP://Big.COM/a?b=1&c=2", "HTTP://Big.COM/a?b=1&c=2", {"HTTP://Big.COM/a?b=1&c=2"}},
        {"a http://s.io b http://s.io",
         "a http://s.io b http://s.io",
         {"http://s.io", "http://s.io"}},
    };
    for (const auto& c : cases) {
        Shown shown = Render(c.message);
        EXPECT_EQ(shown.text, c.shown) << c.message;
        EXPECT_EQ(shown.links, c.links) << c.message;
    }
}

TEST(ChatLinks, MarkupInAMessageIsShownAsTyped) {
    const std::vector<std::string> attempts = {
        "<b>bold</b>",
        "<color=red>x</color>",
        "<link=\"http://evil.io\">tap</link>",
        "&lt;b&gt;",
        "</u></color><sprite name=\"x\">",
        "http://a.io/\"><b>x",
        "www.a.io<size=200>",
    };
    for (const auto& text : attempts) {
        auto runs = engine::ParseMarkup(ChatItemController::ApplyLinks(text), {});
        std::string seen;
        for (const auto& run : runs) {
            // A tag that took effect would show up as another run kind, a bold run or a changed
            // size; the joined text then proves that nothing was swallowed, and that a typed
            // "&lt;" is not turned into "<".
            EXPECT_EQ(run.kind, engine::TextRun::Kind::Text) << text;
            EXPECT_FALSE(run.style.bold) << text;
            EXPECT_EQ(run.style.size, engine::TextStyle{}.size) << text;
            seen += run.text;
        }
        EXPECT_EQ(seen, text);
    }
}

TEST(ChatLinks, OnlyWebAddressesOpen) {
    EXPECT_EQ(ChatItemController::LinkTarget("https://a.io"), "https://a.io");
    EXPECT_EQ(ChatItemController::LinkTarget("HTTP://a.io"), "HTTP://a.io");
    EXPECT_EQ(ChatItemController::LinkTarget("www.a.io"), "http://www.a.io");
    EXPECT_EQ(ChatItemController::LinkTarget("javascript:alert(1)"), "");
    EXPECT_EQ(ChatItemController::LinkTarget("file:///etc/passwd"), "");
}

TEST(ChatLinks, LongTextIsScannedInOnePass) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "http://";
    Shown shown = Render(text);
    EXPECT_EQ(shown.text, text);
    EXPECT_TRUE(shown.links.empty());
}

// Wrapping and line breaks both count: 60 characters make three lines, the blank line in the last
// text is one of its three, and empty text still takes one.
TEST(ChatInputBox, LinesCount) {
    EXPECT_EQ(ChatScreen::LinesCount(""), 1);
    EXPECT_EQ(ChatScreen::LinesCount(std::string(60, 'x')), 3);
    EXPECT_EQ(ChatScreen::LinesCount("a\n\nb"), 3);
}

}  // namespace
