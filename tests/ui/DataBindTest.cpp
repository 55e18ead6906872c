#include "ui/DataBindContext.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "tests/support/UiHarness.h"
#include "ui/BindTextTemplate.h"
#include "ui/DataContext.h"

namespace {

// A bindable child that shows its key's value as text (a type-safe read, like a text label).
class TextProbe : public engine::Component, public IBindable {
public:
    TextProbe(std::vector<std::string>* log, std::string tag, std::string key)
        : _log(log), _tag(std::move(tag)), _key(std::move(key)) {}
    void SetKey(std::string key) override { _key = std::move(key); }
    std::string Key() const override { return _key; }
    void Bind(const DataContext& context) override {
        ++binds;
        if (_key.empty() || !context.ContainsKey(_key))
            return;
        shown = context.Get(_key).AsText();
        _log->push_back(_tag + "=" + shown);
    }
    std::string shown;
    int binds = 0;

private:
    std::vector<std::string>* _log;
    std::string _tag;
    std::string _key;
};

class DataBindTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = engine::GameObject::Create("View");
        context = view->AddComponent<DataBindContext>();
        title = Probe("title", "title", view);
        auto* inner = engine::GameObject::Create("Inner", view);
        inner->SetActive(false);
        hidden = Probe("hidden", "content", inner);
        any = Probe("any", "", view);
    }
    TextProbe* Probe(const std::string& tag, const std::string& key, engine::GameObject* parent) {
        auto* object = engine::GameObject::Create(tag, parent);
        return object->AddComponent<TextProbe>(&ui.log, tag, key);
    }

    uitest::UiHarness ui;
    engine::GameObject* view = nullptr;
    DataBindContext* context = nullptr;
    TextProbe* title = nullptr;
    TextProbe* hidden = nullptr;
    TextProbe* any = nullptr;
};

TEST_F(DataBindTest, AStoreBindsTheChildrenOfItsKeyAndThoseWithoutAKey) {
    (*context)["title"] = "Hello";
    EXPECT_EQ(ui.TakeLog(), (std::vector<std::string>{"title=Hello"}));
    EXPECT_EQ(title->binds, 1);
    EXPECT_EQ(hidden->binds, 0);
    EXPECT_EQ(any->binds, 1);

    // A component on an inactive object is bound as well.
    (*context)["content"] = "Body";
    EXPECT_EQ(ui.TakeLog(), (std::vector<std::string>{"hidden=Body"}));
    EXPECT_EQ(title->binds, 1);
    EXPECT_EQ(any->binds, 2);

    const DataValue& back = (*context)["title"];
    EXPECT_EQ(back.AsText(), "Hello");
}

TEST_F(DataBindTest, NullStoresChangeNothingAndRaiseNoEvent) {
    (*context)["title"] = "Kept";
    ui.TakeLog();
    int events = 0;
    ASSERT_NE(context->Context(), nullptr);
    const_cast<DataContext*>(context->Context())->AddContextChanged([&](const std::string&) {
        ++events;
    });
    for (DataValue nothing :
         {DataValue(), DataValue(nullptr), DataValue((const char*)nullptr),
          DataValue(DataValue::SpritePtr()), DataValue(Json()), DataValue(Json::Null())}) {
        (*context)["title"] = nothing;
    }
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(ui.TakeLog().empty());
    EXPECT_EQ(title->shown, "Kept");
    EXPECT_EQ(context->Get("title").AsText(), "Kept");
}

TEST_F(DataBindTest, AWrongTypeFailsToTheStorerKeepsTheValueAndStopsTheRefresh) {
    // Hierarchy order: title, Inner/hidden, any. A number under "title" fails at the title probe,
    // so "any" (after it) is not refreshed for that store.
    EXPECT_THROW((*context)["title"] = 42, BindTypeError);
    EXPECT_EQ(context->Get("title").AsInteger(), 42);
    EXPECT_EQ(any->binds, 0);
    (*context)["other"] = "x";
    EXPECT_EQ(any->binds, 1);
}

TEST_F(DataBindTest, ChildrenAreCollectedOnceUntilBindAll) {
    (*context)["title"] = "A";
    auto* late = Probe("late", "title", view);
    (*context)["title"] = "B";
    EXPECT_EQ(late->binds, 0);
    context->BindAll();
    EXPECT_EQ(late->shown, "B");
    (*context)["title"] = "C";
    EXPECT_EQ(late->shown, "C");
}

TEST_F(DataBindTest, AStoreMadeByBindAllStillShowsLaterValues) {
    context->BindAll();
    EXPECT_EQ(title->binds, 1);
    (*context)["title"] = "After";
    EXPECT_EQ(title->shown, "After");
}

TEST_F(DataBindTest, ReadingAKeyNeverStoredFails) {
    EXPECT_THROW(context->Get("title"), std::out_of_range);
    EXPECT_FALSE(context->ContainsKey("title"));
    (*context)["title"] = "x";
    EXPECT_THROW(context->Get("Title"), std::out_of_range);  // keys are case-sensitive
    EXPECT_TRUE(context->ContainsKey("title"));
}

TEST_F(DataBindTest, ADestroyedChildIsSkipped) {
    (*context)["title"] = "A";
    engine::Destroy(title->gameObject());
    ui.Step();
    (*context)["title"] = "B";
    EXPECT_TRUE(ui.engineErrors.empty());
    EXPECT_EQ(ui.TakeLog(), (std::vector<std::string>{"title=A"}));
}

TEST(DataValueTest, ReadsAreTypeSafe) {
    EXPECT_EQ(DataValue(3).AsInteger(), 3);
    EXPECT_DOUBLE_EQ(DataValue(3).AsNumber(), 3);
    EXPECT_THROW(DataValue(3).AsFloat(), BindTypeError);  // a fill amount must be a float
    EXPECT_FLOAT_EQ(DataValue(0.25).AsFloat(), 0.25f);
    EXPECT_THROW(DataValue("3").AsInteger(), BindTypeError);
    EXPECT_THROW(DataValue(true).AsText(), BindTypeError);
    EXPECT_THROW(DataValue(engine::Color{}).AsSprite(), BindTypeError);
    EXPECT_EQ(DataValue(std::string("a")).AsText(), "a");
    EXPECT_TRUE(DataValue(false).kind() == DataValue::Kind::Flag);
}

TEST(DataValueTest, JsonScalarsKeepTheirKind) {
    EXPECT_EQ(DataValue(Json(7)).AsInteger(), 7);
    EXPECT_EQ(DataValue(Json("seven")).AsText(), "seven");
    EXPECT_TRUE(DataValue(Json(true)).AsFlag());
    EXPECT_DOUBLE_EQ(DataValue(Json(1.5)).AsNumber(), 1.5);
    EXPECT_THROW(DataValue(Json::Array()), std::invalid_argument);
    EXPECT_THROW(DataValue(Json::Object()), std::invalid_argument);
}

TEST(DataValueTest, PlainTextAndFormats) {
    struct Case {
        DataValue value;
        std::string pattern;
        std::optional<std::string> formatted;
    };
    const Case cases[] = {
        {1234567, "N0", "1,234,567"},
        {-1234.5, "N2", "-1,234.50"},
        {0.5, "F0", "0"},
        {2.345, "F1", "2.3"},
        {7, "D3", "007"},
        {-7, "D3", "-007"},
        {7.5, "D3", std::nullopt},  // D is for integers only
        {7, "X", std::nullopt},
        {7, "F99", std::nullopt},
        {"text", "F2", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.Format(c.pattern), c.formatted) << c.pattern;
    EXPECT_EQ(DataValue(0.1).ToText(), "0.1");
    EXPECT_EQ(DataValue(3.0).ToText(), "3");
    EXPECT_EQ(DataValue(-12).ToText(), "-12");
    EXPECT_EQ(DataValue(true).ToText(), "true");
    EXPECT_EQ((DataValue(engine::Color{1, 0, 0.5f, 1}).ToText()), "RGBA(1, 0, 0.5, 1)");
}

TEST(BindTextTemplateTest, FillsEveryPlaceholderOnceAKeyIsHeld) {
    struct Case {
        std::string original;
        std::optional<std::string> filled;
    };
    DataContext context;
    context.Set("points", 1500);
    context.Set("name", "Ann");
    context.Set("time", 12.5);
    const Case cases[] = {
        {"{{points}} of {{total}}", "1500 of "},
        {"{{total}} left", std::nullopt},
        {"no placeholders", std::nullopt},
        {"{{points:N0}} pts", "1,500 pts"},
        {"{{name:N0}}", "Ann"},      // texts are not formattable
        {"{{time:hh:mm}}", "12.5"},  // a pattern holding ':' is not applied
        {"{{time:F1}}s", "12.5s"},
        {"{{time:bogus}}", "12.5"},          // an unknown pattern gives the plain text
        {"{{missing}} {{name}}!", " Ann!"},  // any held key fills them all
        {"{{points}}{{points}}", "15001500"},
        {"{ {points}}", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BindTextTemplate::Fill(c.original, context), c.filled) << c.original;
}

}  // namespace
