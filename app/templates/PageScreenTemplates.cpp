// "Screens/News" and "Screens/Rules": the web page screens. A top bar with the back control,
// the title and a support button (NewsScreen::Support, RulesScreen::Support), and under it the
// rectangle "Container" that the web view covers, holding the hidden "Message" that tells where
// the page went when no web view shows it.

#include <functional>

#include "app/templates/Kit.h"
#include "app/templates/ScreenParts.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "lobby/NewsScreen.h"
#include "lobby/NewsView.h"
#include "lobby/RulesScreen.h"
#include "lobby/RulesView.h"
#include "ui/BindTextLocale.h"

namespace {

template <class Screen>
void BuildPage(engine::GameObject& root, Screen* screen, const char* title) {
    engine::GameObject* bar = screenkit::AddTopBar(&root, title, kit::Call(screen, &Screen::Back));
    kit::Button support = kit::AddButton("Support", bar,
                                         {.size = {300, Theme::ICON + 16},
                                          .color = Theme::SECONDARY,
                                          .caption = {Theme::TEXT_SMALL, Theme::TEXT_LIGHT}},
                                         kit::Call(screen, &Screen::Support));
    kit::PinTo(support.object, {1, 0.5f});
    kit::Rect(support.object).SetAnchoredPosition({-150 - Theme::SPACE_M, 0});
    kit::Bind<BindTextLocale>(support.caption, "pages.support");

    engine::GameObject* container = screenkit::AddContent(&root);
    container->SetName("Container");
    screen->Container = container->WeakThis();
    screen->Message = engine::Weak<engine::Label>(screenkit::AddMessage(container));
}

}  // namespace

void BuildNewsScreen(engine::GameObject& root) {
    screenkit::ScreenRoot(root);
    root.AddComponent<NewsView>();
    BuildPage(root, root.AddComponent<NewsScreen>(), "screens.news");
}

void BuildRulesScreen(engine::GameObject& root) {
    screenkit::ScreenRoot(root);
    root.AddComponent<RulesView>();
    BuildPage(root, root.AddComponent<RulesScreen>(), "screens.rules");
}
