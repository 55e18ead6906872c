// "Prefabs/Bank": the pot. Its picture is shown by "bank-icon", its total by "points"; the cup
// carries its own binding context for "win-points" and "win-points-shadow" and two glows behind
// it; "Placeholder" is the point the stakes fly to.

#include "app/templates/Kit.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "table/BankController.h"
#include "table/BankView.h"
#include "ui/BindText.h"
#include "ui/BindVisible.h"
#include "ui/DataBindContext.h"

namespace {

constexpr float PICTURE = 160;
constexpr float CUP = 200;
// Wider than the cup by 60 on each side, (320 - 200) / 2, so the glow shows around its rim.
constexpr float GLOW = 320;
constexpr kit::TextStyle POINTS{Theme::TEXT_BODY, Theme::ACCENT, engine::TextAlignment::Center,
                                true};

}  // namespace

void BuildBank(engine::GameObject& root) {
    // The height just holds the picture and the total. The picture, centred at 30, covers 110 down
    // to -50; the total, centred at -80 and 60 high, covers -50 down to -110. Together that is
    // 220, or PICTURE + 60.
    kit::Root(root).SetSizeDelta({PICTURE * 2, PICTURE + 60});
    root.AddComponent<DataBindContext>();
    auto* view = root.AddComponent<BankView>();
    auto* controller = root.AddComponent<BankController>();

    engine::GameObject* picture = kit::AddObject("BankImage", &root, {PICTURE, PICTURE}, {0, 30});
    auto* image = kit::AddIcon("Picture", picture, {PICTURE, PICTURE}, Theme::ACCENT);
    kit::Bind<BindVisible>(image, "bank-icon");
    // Only the inner icon starts hidden; its holder "BankImage" stays active.
    image->gameObject()->SetActive(false);
    kit::Bind<BindText>(kit::AddLabel("Points", &root, {PICTURE * 2, 60}, POINTS, {0, -80}),
                        "points");
    // Has no size and shares the picture's centre at {0, 30}; move both together, or the stakes
    // will land beside the pot.
    engine::GameObject* placeholder = kit::AddObject("Placeholder", &root, {0, 0}, {0, 30});

    engine::GameObject* cup = kit::AddObject("Winner", &root, {CUP, CUP});
    // Kept in a variable because the controller is given this context as CupContext below, apart
    // from the one on the root.
    auto* cupContext = cup->AddComponent<DataBindContext>();
    engine::GameObject* glow = kit::AddObject("Glow", cup, {GLOW, GLOW});
    kit::AddIcon("GlowImage", glow, {GLOW, GLOW}, Theme::Hex(0xF2B33D, 0.4f));
    engine::GameObject* reverse = kit::AddObject("GlowReverse", cup, {GLOW, GLOW});
    kit::AddIcon("GlowReverseImage", reverse, {GLOW, GLOW}, Theme::Hex(0xFFFFFF, 0.3f));
    kit::AddShape(cup, Theme::SPRITE_CIRCLE, Theme::ACCENT);
    // The shadow is the same line of text, 3 right and 3 down, added first so that the bright
    // label covers it. The two labels have separate keys, so a new total has to be set under both.
    kit::TextStyle shadow{Theme::TEXT_HEADER, Theme::SHADOW, engine::TextAlignment::Center, true};
    kit::Bind<BindText>(kit::AddLabel("WinPointsShadow", cup, {CUP * 2, 70}, shadow, {3, -3}),
                        "win-points-shadow");
    kit::TextStyle text{Theme::TEXT_HEADER, Theme::TEXT_LIGHT, engine::TextAlignment::Center, true};
    kit::Bind<BindText>(kit::AddLabel("WinPoints", cup, {CUP * 2, 70}, text), "win-points");
    // Switches off the cup with its glows and labels in one step, after everything under it is
    // built.
    cup->SetActive(false);

    controller->Placeholder = placeholder->WeakThis();
    controller->CupContext = engine::Weak<DataBindContext>(cupContext);
    view->BankImage = engine::Weak<engine::Image>(image);
    view->Winner = cup->WeakThis();
    view->GlowRect = glow->WeakThis();
    view->GlowReverseRect = reverse->WeakThis();
}
