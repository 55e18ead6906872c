/*
 * Plays taps and queued keys into a text field and checks the stored text, what the label shows,
 * the focus and the two events. SetUp wires a field to a text label and a placeholder and records
 * each event's text in its own list. Input is only queued by the tests, so a frame must be stepped
 * before its effect can be read. A tap at the field's centre gives it focus, which typing depends
 * on.
 */
#include "engine/ui/TextInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Services.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Label.h"
#include "tests/engine/UiFixture.h"

namespace enginetest {
namespace {

class TextInputTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto* field = Box("field", {960, 540}, {400, 60});
        text = engine::CreateUIObject("text", field);
        text->AddComponent<engine::Label>();
        placeholder = engine::CreateUIObject("placeholder", field);
        placeholder->AddComponent<engine::Label>()->SetText("Type here");
        input = field->AddComponent<engine::TextInput>();
        input->SetTextComponent(text);
        input->SetPlaceholder(placeholder);
        input->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        input->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
        keys = engine::Services::Get<engine::Input>();
        events = engine::Services::Get<engine::EventSystem>();
    }
    // Queues the text and runs one frame of 0.02 s, so the whole string arrives as a single batch.
    void Type(const std::string& s) {
        keys->QueueText(s);
        Step(1, 0.02f);
    }
    engine::GameObject* text = nullptr;
    engine::GameObject* placeholder = nullptr;
    engine::TextInput* input = nullptr;
    engine::Input* keys = nullptr;
    engine::EventSystem* events = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(TextInputTest, TypingNeedsFocusAndShowsEscapedText) {
    // Text typed without focus is dropped, not kept for later: the exact match after the tap would
    // fail if it were still waiting.
    Type("ignored");
    EXPECT_EQ(input->text(), "");
    EXPECT_TRUE(placeholder->activeSelf());
    events->Tap({960, 540});
    ASSERT_TRUE(input->isFocused());
    Type("<b>hi</b>");
    EXPECT_EQ(input->text(), "<b>hi</b>");
    EXPECT_FALSE(placeholder->activeSelf());
    // The label understands tags, so the typed ones must reach it escaped. One run holding the
    // literal characters and no bold style shows that they were not parsed as markup.
    auto runs = text->GetComponent<engine::Label>()->Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>hi</b>");
    EXPECT_FALSE(runs[0].style.bold);
    keys->QueueBackspace();
    Step(1, 0.02f);
    EXPECT_EQ(input->text(), "<b>hi</b");
    // In this field, with its line type left as it was, Return ends the edit and drops focus
    // instead of adding a newline.
    keys->QueueReturn();
    Step(1, 0.02f);
    EXPECT_FALSE(input->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"<b>hi</b"}));
}

TEST_F(TextInputTest, LimitsContentTypesAndAPressElsewhere) {
    input->characterLimit = 4;
    input->contentType = engine::TextInput::ContentType::Pin;
    events->Tap({960, 540});
    // The literal is split because a hex escape takes every hex digit after it, so 345 would join
    // the last byte. Of the batch, the letter and the accented character are filtered out, 1234
    // fills the limit of four and 5 is cut.
    Type(
        "1a2\xC3\xA9"
        "345");
    EXPECT_EQ(input->text(), "1234");
    EXPECT_EQ(text->GetComponent<engine::Label>()->text(), "****");
    // One batch gives one report carrying the final text, not one for each character.
    EXPECT_EQ(changes, (std::vector<std::string>{"1234"}));
    events->Tap({100, 100});  // outside the field
    EXPECT_FALSE(input->isFocused());
    EXPECT_EQ(ends.size(), 1u);
    input->SetText("98765");  // code sets are cut to the limit too
    EXPECT_EQ(input->text(), "9876");
}

TEST_F(TextInputTest, MultiLineFieldsKeepNewlinesAndCountCodePoints) {
    input->lineType = engine::TextInput::LineType::MultiLineNewline;
    input->characterLimit = 3;
    events->Tap({960, 540});
    Type("\xC3\xA9");
    keys->QueueReturn();
    Step(1, 0.02f);
    Type("xyz");
    // The limit counts code points, not bytes: the accented letter takes two bytes but counts as
    // one, the newline is the second and x the third, so y and z are cut.
    EXPECT_EQ(input->text(), "\xC3\xA9\nx");
    EXPECT_TRUE(input->isFocused());
}

}  // namespace
}  // namespace enginetest
