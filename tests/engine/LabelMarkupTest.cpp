/*
 * Checks how label markup turns into styled runs and how a label lays those runs out. The first
 * tests call ParseMarkup, EscapeMarkup and StripMarkup directly with a default TextStyle, and
 * Describe flattens parsed runs into one string so that a table of cases can compare them. The
 * LabelTest cases need the UI fixture instead: they create a label under its canvas, set its text
 * and read back line counts, sizes, links and sprites.
 */
#include "engine/ui/LabelMarkup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Services.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/UiFixture.h"

namespace enginetest {
namespace {

using engine::Color;
using engine::TextRun;
using engine::TextStyle;

std::string Describe(const std::vector<TextRun>& runs) {
    std::string out;
    for (auto& r : runs) {
        out += r.kind == TextRun::Kind::Sprite ? "[sprite " + r.text + "]" : "[" + r.text + "]";
        if (r.style.size != 32)
            out += "s" + std::to_string(static_cast<int>(r.style.size));
        if (!(r.style.color == Color{1, 1, 1, 1}))
            out += "c";
        if (r.style.underline)
            out += "u";
        if (r.style.bold)
            out += "b";
        if (!r.style.link.empty())
            out += "l=" + r.style.link;
    }
    return out;
}

TEST(LabelMarkup, TagsBecomeStyledRuns) {
    struct Case {
        const char* markup;
        const char* runs;
    };
    // Tags the parser does not know, or whose value it cannot read, stay in the text and join the
    // run around them, while a closing tag with no opener disappears. A size of 50% is taken from
    // the default 32, giving s16.
    const Case cases[] = {
        {"plain", "[plain]"},
        {"hi <sprite name=\"1f600\"> there", "[hi ][sprite 1f600][ there]"},
        {"<sprite name=1f44d>", "[sprite 1f44d]"},
        {"a<color=#ff0000>red</color>b", "[a][red]c[b]"},
        {"<#e0e0e0><u><link=\"http://x.io/a\">x.io</link></u></color>", "[x.io]cul=http://x.io/a"},
        {"<size=40>big</size><size=50%>small</size>", "[big]s40[small]s16"},
        {"<b>bold</b> <unknown>tag</unknown>", "[bold]b[ <unknown>tag</unknown>]"},
        {"a < b > c", "[a < b > c]"},
        {"1 &lt;b&gt; 2 &amp;", "[1 <b> 2 &]"},
        {"line<br>next", "[line\nnext]"},
        {"</color>unbalanced", "[unbalanced]"},
        {"<color=nonsense>x", "[<color=nonsense>x]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(engine::ParseMarkup(c.markup, TextStyle{})), c.runs) << c.markup;
}

TEST(LabelMarkup, ColoursParseInTheirForms) {
    // The last two digits of the eight-digit form are alpha, hex 80 being 128 of 255. In the short
    // form each digit is doubled, so f00 means ff0000. The last tag is left open and applies to
    // the end of the text.
    auto runs = engine::ParseMarkup("<color=#00ff0080>g</color><color=\"blue\">b</color><#f00>r",
                                    TextStyle{});
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].style.color, (Color{0, 1, 0, 128 / 255.0f}));
    EXPECT_EQ(runs[1].style.color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(runs[2].style.color, (Color{1, 0, 0, 1}));
}

// Escaping and then parsing must give back the same characters as one unstyled run. The
// "&lt;b&gt;" entry shows that the ampersand has to be escaped too, otherwise it would come back
// as "<b>".
TEST(LabelMarkup, EscapedPlayerTextNeverBecomesMarkup) {
    const std::string hostile[] = {
        "<sprite name=\"x\">",
        "<color=red>evil</color>",
        "<link=\"javascript:x\">click</link>",
        "&lt;b&gt;",
        "a<b>c",
        "<<>>&&;",
    };
    for (const std::string& text : hostile) {
        auto runs = engine::ParseMarkup(engine::EscapeMarkup(text), TextStyle{});
        ASSERT_EQ(runs.size(), 1u) << text;
        EXPECT_EQ(runs[0].kind, TextRun::Kind::Text);
        EXPECT_EQ(runs[0].text, text);
        EXPECT_EQ(runs[0].style, TextStyle{});
    }
    // Escaped text keeps working inside the system's own markup.
    std::string name = engine::EscapeMarkup("<b>Ann</b>");
    EXPECT_EQ(engine::StripMarkup("<color=#ff0000>" + name + "</color>"), "<b>Ann</b>");
}

using LabelTest = UiTest;

TEST_F(LabelTest, WrapsWordsAndFindsLinksUnderAPoint) {
    auto* o = engine::CreateUIObject("label", canvas);
    auto& rt = Rect(o);
    rt.SetSizeDelta({100, 100});  // x 910..1010, y 490..590
    auto* label = o->AddComponent<engine::Label>();
    label->fontSize = 20;  // headless measure: 10 units per character
    label->SetText("aaaa bbbb <link=\"L\">cccc</link>");
    auto layout = label->Layout();
    ASSERT_EQ(layout.lineCount, 2);  // "aaaa bbbb " fills 100, "cccc" wraps
    // Nine characters of 10 units: the space at the end of the first line is not counted.
    EXPECT_FLOAT_EQ(layout.width, 90);
    // The preferred width ignores wrapping: 14 visible characters on one line, 140 units. The
    // preferred height below does count the two wrapped lines, 24 units each.
    EXPECT_FLOAT_EQ(label->preferredWidth(), 140);
    EXPECT_FLOAT_EQ(label->preferredHeight(), 48);
    // The link sits at the start of line 2: x 0..40 from the left edge, y 24..48 from the top.
    EXPECT_EQ(label->FindLinkAt({930, 560}), "L");
    EXPECT_EQ(label->FindLinkAt({930, 580}), "");
    EXPECT_EQ(label->FindLinkAt({970, 560}), "");
}

TEST_F(LabelTest, SpritesComeFromTheSpriteSet) {
    auto set = std::make_shared<engine::SpriteAtlas>("emoji");
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = "1f600";
    set->Add(sprite);
    // The label is given no set of its own, so its sprite names are looked up in this default one.
    engine::Services::Get<engine::UiSystem>()->defaultSpriteSet = set;
    auto* label = engine::CreateUIObject("label", canvas)->AddComponent<engine::Label>();
    label->SetText("hi <sprite name=\"1f600\"><sprite name=\"none\">");
    auto layout = label->Layout(0);
    ASSERT_EQ(layout.runs.size(), 4u);  // "hi", " ", two sprites
    EXPECT_EQ(layout.runs[2].sprite, sprite);
    EXPECT_EQ(layout.runs[3].sprite, nullptr);  // an unknown sprite keeps its place, draws nothing
    // Three characters of "hi " at 16 units each, then the 32 units of the first sprite, put the
    // second one at 80.
    EXPECT_FLOAT_EQ(layout.runs[3].x, 3 * 16 + 32);
}

}  // namespace
}  // namespace enginetest
