/*
 * Checks how values stored under string keys travel from a DataBindContext to the components below
 * it. A store goes through operator[], is kept in the context, and then binds the children with
 * that key as well as those with an empty key, in hierarchy order. Probes that log their binds
 * cover this routing; real labels, images and property copiers cover what each bind component does
 * with a value. Between the two, DataValue conversions, number formats and template filling are
 * tested without any view. Type errors thrown by a child come out at the storing statement, which
 * is why many checks wrap the assignment itself.
 */
#include "ui/DataBindContext.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "foundation/Localization.h"
#include "foundation/StringTable.h"
#include "tests/support/UiHarness.h"
#include "ui/BindColor.h"
#include "ui/BindImage.h"
#include "ui/BindProperty.h"
#include "ui/BindText.h"
#include "ui/BindTextLocale.h"
#include "ui/BindTextTemplate.h"
#include "ui/BindVisible.h"
#include "ui/DataContext.h"

namespace {

// A bindable child that shows its key's value as text (a type-safe read, like a text label).
class TextProbe : public engine::Component, public IBindable {
public:
    // The log belongs to the harness and is only borrowed, so it has to outlive the probe.
    TextProbe(std::vector<std::string>* log, std::string tag, std::string key)
        : _log(log), _tag(std::move(tag)), _key(std::move(key)) {}
    void SetKey(std::string key) override { _key = std::move(key); }
    std::string Key() const override { return _key; }
    void Bind(const DataContext& context) override {
        // Counted before the key is looked at, so a probe without a key or without a stored value
        // still shows that it was visited.
        ++binds;
        if (_key.empty() || !context.ContainsKey(_key))
            return;
        // AsText throws BindTypeError for a value that is not text. The throw leaves shown and the
        // log as they were, though binds has already gone up.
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
    // Creation order sets the hierarchy order title, Inner/hidden, any. Inner is inactive so that
    // binding below a switched-off object is covered, and the probe with an empty key should be
    // visited on every store that gets that far.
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

    // Declared before the pointers below, which do not own anything: the objects are made through
    // the engine that the harness sets up.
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
    // The keyless probe is bound but logs nothing, as it has no key to read, so only its counter
    // shows the visit.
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
    // Context() returns a const pointer, and subscribing needs a mutable one. The handler is added
    // after the first store so that only the null stores could raise the counter.
    const_cast<DataContext*>(context->Context())->AddContextChanged([&](const std::string&) {
        ++events;
    });
    // Each entry is a different way to spell no value: default, nullptr, a null C string, an empty
    // sprite pointer and JSON null. None may overwrite "Kept" or reach a child.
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
    // The value is stored before the children are bound, so it stays in the context although the
    // store threw.
    EXPECT_EQ(context->Get("title").AsInteger(), 42);
    EXPECT_EQ(any->binds, 0);
    (*context)["other"] = "x";
    // No probe has the key "other", so this store skips the title probe that would throw again on
    // 42, and the keyless one gets its first bind.
    EXPECT_EQ(any->binds, 1);
}

TEST_F(DataBindTest, ChildrenAreCollectedOnceUntilBindAll) {
    (*context)["title"] = "A";
    // Added after the first store has collected the children, so it is not in the list until
    // BindAll collects anew.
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
    // BindAll visits the title probe although nothing is stored yet; the probe finds no value and
    // shows nothing. The child list and context made here must still serve the next store.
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
    // The step lets the destruction take effect before the next store, which must pass over the
    // dead child without an engine error.
    ui.Step();
    (*context)["title"] = "B";
    EXPECT_TRUE(ui.engineErrors.empty());
    // The log was not emptied in between, so a single entry proves that the second store reached
    // no title probe.
    EXPECT_EQ(ui.TakeLog(), (std::vector<std::string>{"title=A"}));
}

TEST(DataValueTest, ReadsAreTypeSafe) {
    EXPECT_EQ(DataValue(3).AsInteger(), 3);
    EXPECT_DOUBLE_EQ(DataValue(3).AsNumber(), 3);
    // An integer widens to a number but not to a float, whereas the double 0.25 below is accepted
    // as one.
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
    // Only scalars and null can be converted from JSON; a container is refused on construction,
    // before it can be stored.
    EXPECT_THROW(DataValue(Json::Array()), std::invalid_argument);
    EXPECT_THROW(DataValue(Json::Object()), std::invalid_argument);
}

TEST(DataValueTest, PlainTextAndFormats) {
    struct Case {
        DataValue value;
        std::string pattern;
        std::optional<std::string> formatted;
    };
    // An empty optional means that the pattern does not apply to the value. Rounding 0.5 with F0
    // gives 0 rather than 1, and D3 pads the digits without counting the sign, so -7 becomes -007.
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
    // Plain text is the short form of a number: 0.1 shows no trailing binary digits, and the whole
    // double 3.0 loses its fraction.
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
    // Holds points, name and time but neither total nor missing, so the cases can mix held and
    // absent keys.
    DataContext context;
    context.Set("points", 1500);
    context.Set("name", "Ann");
    context.Set("time", 12.5);
    // Fill returns nothing unless at least one placeholder names a held key. Once one does, absent
    // keys become empty text: with points = 1500, "{{points}} of {{total}}" gives "1500 of " with
    // the space kept, while "{{total}} left" is not filled at all.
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

// A view as the templates build it: a root with the context and bound labels and images.
class BindComponentsTest : public ::testing::Test {
protected:
    // Puts the bind on the same object as the component it drives, with the target added first so
    // that it is already there. Without a parent the object goes directly under view.
    template <class Bind, class Target>
    Bind* Add(const std::string& name, const std::string& tag,
              engine::GameObject* parent = nullptr) {
        auto* object = engine::CreateUIObject(name, parent ? parent : view);
        object->AddComponent<Target>();
        auto* bind = object->AddComponent<Bind>();
        bind->SetKey(tag);
        return bind;
    }
    // Looks the component up by object name, so each object fetched this way needs a name of its
    // own within the test.
    template <class T>
    T* Of(const std::string& name) {
        return ui.FindComponent<T>(name);
    }
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    void TearDown() override { EXPECT_TRUE(ui.engineErrors.empty()) << ui.engineErrors.front(); }

    // Must stay the first member: the initializers of view and context below create engine objects
    // and run in declaration order, after the harness is built.
    uitest::UiHarness ui;
    engine::GameObject* view = engine::CreateUIObject("View", engine::CreateCanvas("Canvas"));
    DataBindContext* context = view->AddComponent<DataBindContext>();
};

TEST_F(BindComponentsTest, EachComponentShowsItsKindOfValue) {
    Add<BindText, engine::Label>("Title", "title");
    Add<BindTextColor, engine::Label>("Count", "count-color");
    Add<BindImage, engine::Image>("Icon", "icon");
    Add<BindImageFill, engine::Image>("Timer", "timer");
    Add<BindImageVisible, engine::Image>("Dot", "dot");
    Add<BindRawImage, engine::RawImage>("Picture", "picture");
    // One image serves two binds that sit on other objects. BindColor and BindImageExternal reach
    // it through Target, unlike the binds made by Add, which work on their own object.
    auto* shade = engine::CreateUIObject("Shade", view);
    auto* shadeImage = shade->AddComponent<engine::Image>();
    auto* colour = engine::CreateUIObject("Tint", view)->AddComponent<BindColor>();
    colour->Tag = "highlight";
    colour->Target = engine::Weak<engine::Graphic>(shadeImage);
    auto* external = engine::CreateUIObject("Flag", view)->AddComponent<BindImageExternal>();
    external->Tag = "flag";
    external->Target = engine::Weak<engine::Image>(shadeImage);
    auto* panel = engine::CreateUIObject("Panel", view);
    // Has no target to set, as it switches the object it sits on.
    panel->AddComponent<BindVisible>()->Tag = "panel";

    // Sprites and textures are shared pointers, so the checks below compare identity: the
    // component must hold the very object that was stored.
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = "icon-gems";
    auto flag = std::make_shared<engine::Sprite>();
    auto texture = std::make_shared<engine::Texture>(2, 2);
    engine::Color red{1, 0, 0, 1};
    (*context)["title"] = "Shop";
    (*context)["count-color"] = red;
    (*context)["icon"] = sprite;
    (*context)["timer"] = 0.25f;
    (*context)["dot"] = false;
    (*context)["picture"] = texture;
    (*context)["highlight"] = engine::Color{0, 1, 0, 1};
    (*context)["flag"] = flag;
    (*context)["panel"] = false;

    EXPECT_EQ(Of<engine::Label>("Title")->text(), "Shop");
    EXPECT_EQ(Of<engine::Label>("Count")->color, red);
    EXPECT_EQ(Of<engine::Image>("Icon")->sprite, sprite);
    EXPECT_FLOAT_EQ(Of<engine::Image>("Timer")->fillAmount(), 0.25f);
    EXPECT_FALSE(Of<engine::Image>("Dot")->enabled());
    EXPECT_EQ(Of<engine::RawImage>("Picture")->texture, texture);
    EXPECT_EQ(shadeImage->color, (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(shadeImage->sprite, flag);
    EXPECT_FALSE(panel->activeSelf());
    // A value of the wrong kind fails to the code that stored it.
    EXPECT_THROW((*context)["timer"] = 1, BindTypeError);
    // The integer 1 above is refused because a fill needs a float, and a sprite is refused because
    // a label needs text.
    EXPECT_THROW((*context)["title"] = sprite, BindTypeError);
    // The failed store leaves the label showing its last good text.
    EXPECT_EQ(Of<engine::Label>("Title")->text(), "Shop");
}

TEST_F(BindComponentsTest, AHiddenObjectIsBoundAndShowsTheValueWhenShown) {
    auto* panel = engine::CreateUIObject("Panel", view);
    panel->AddComponent<BindVisible>()->Tag = "panel";
    // The label sits below the panel that gets hidden, so the store of "name" has to reach it
    // through an inactive parent.
    auto* name = Add<BindText, engine::Label>("Name", "name", panel);
    (*context)["panel"] = false;
    (*context)["name"] = "Ann";
    EXPECT_FALSE(panel->activeSelf());
    (*context)["panel"] = true;
    EXPECT_TRUE(panel->activeSelf());
    // The name was not stored again after the panel came back, so the text must have been written
    // while it was hidden.
    EXPECT_EQ(name->GetComponent<engine::Label>()->text(), "Ann");
}

TEST_F(BindComponentsTest, TheTemplateKeepsItsFirstTextAndFillsOnEveryStore) {
    auto* object = engine::CreateUIObject("Score", view);
    auto* label = object->AddComponent<engine::Label>();
    label->SetText("{{points}} / {{total}}");
    // SetKey has no effect here. The key stays empty, which makes the context bind this component
    // on every store, whichever placeholder the key belongs to.
    object->AddComponent<BindTextTemplate>()->SetKey("ignored");
    EXPECT_EQ(object->GetComponent<BindTextTemplate>()->Key(), "");
    (*context)["other"] = 1;
    // Neither placeholder names a held key yet, so the original text is left in place instead of
    // being blanked.
    EXPECT_EQ(label->text(), "{{points}} / {{total}}");
    (*context)["points"] = 10;
    EXPECT_EQ(label->text(), "10 / ");
    (*context)["total"] = 50;
    // The first fill already replaced both placeholders in the label, so total can only appear if
    // the fill starts again from the remembered original.
    EXPECT_EQ(label->text(), "10 / 50");
}

TEST_F(BindComponentsTest, LocaleTextsComeBackAfterALanguageChange) {
    auto* strings = engine::Services::Get<Localization>();
    // The first row names the key column and the languages; each further row holds one key with
    // its text per language.
    strings->SetTable(StringTable::Parse("KEY,en,ru\nheaders.title,Title,Заголовок\n"));
    strings->SetLanguage("en");
    auto* locale = Add<BindTextLocale, engine::Label>("Header", "headers.title");
    auto* label = locale->GetComponent<engine::Label>();
    auto* missing = Add<BindTextLocale, engine::Label>("Missing", "headers.none");
    // Switching off and on again makes the component look its text up, which is needed because Add
    // sets the key only after the component is on an active object.
    locale->gameObject()->SetActive(false);
    locale->gameObject()->SetActive(true);
    missing->gameObject()->SetActive(false);
    missing->gameObject()->SetActive(true);
    EXPECT_EQ(label->text(), "Title");
    // A key absent from the table is shown as it is, so the label is not left empty.
    EXPECT_EQ(missing->GetComponent<engine::Label>()->text(), "headers.none");
    (*context)["headers.title"] = "Bound";
    EXPECT_EQ(label->text(), "Bound");
    strings->SetLanguage("ru");
    // The language change looks the key up again and replaces the bound text, although "Bound" is
    // still stored in the context.
    EXPECT_EQ(label->text(), "Заголовок");
}

TEST_F(BindComponentsTest, BindPropertyCopiesOncePerTrigger) {
    auto* from = engine::CreateUIObject("From", view)->AddComponent<engine::Label>();
    auto* to = engine::CreateUIObject("To", view)->AddComponent<engine::Label>();
    auto* bar = engine::CreateUIObject("Bar", view)->AddComponent<engine::Image>();
    from->SetText("first");
    bar->SetFillAmount(0.5f);

    auto* holder = engine::CreateUIObject("Copier", view);
    // Kept inactive until the fields are filled in, because OnActivated copies at the moment of
    // activation and would otherwise run with nothing set.
    holder->SetActive(false);
    auto* copy = holder->AddComponent<BindProperty>();
    copy->Source = engine::Weak<engine::Component>(from);
    copy->Destination = engine::Weak<engine::Component>(to);
    copy->SourceProperty = "text";
    copy->DestinationProperty = "text";
    copy->Update = UpdateMethod::OnActivated;
    holder->SetActive(true);
    EXPECT_EQ(to->text(), "first");
    from->SetText("second");  // not followed
    EXPECT_EQ(to->text(), "first");
    // Each activation is a new trigger, so the text changed in between is picked up now.
    holder->SetActive(false);
    holder->SetActive(true);
    EXPECT_EQ(to->text(), "second");

    // A number into a text property is written as text; the other way is a type error.
    copy->Source = engine::Weak<engine::Component>(bar);
    copy->SourceProperty = "fillAmount";
    // Copies at once, without waiting for an activation: the fill amount 0.5 arrives in the label
    // as "0.5".
    copy->UpdateBind();
    EXPECT_EQ(to->text(), "0.5");
    copy->Direction = UpdateDirection::DestinationUpdatesSource;
    // Now the label's text would go into the fill amount. It reads "0.5", but text is not parsed
    // into a number, so the types do not match.
    EXPECT_THROW(copy->UpdateBind(), BindTypeError);

    // Unknown or unset names do nothing.
    copy->Direction = UpdateDirection::SourceUpdatesDestination;
    copy->SourceProperty = "nothing";
    copy->UpdateBind();
    copy->SourceProperty = "";
    copy->UpdateBind();
    // The text from the last good copy is still there, so neither the unknown nor the empty name
    // wrote anything.
    EXPECT_EQ(to->text(), "0.5");
}

}  // namespace
