/*
 * Fills a scrolling list with one row per configured language and reports the tapped row. OnShowed
 * gives the Scroller a fill listener, a row height and the language count; the Scroller then calls
 * OnFill, which hands title and flag to the row's LanguageItemController. A tap goes back through
 * that row to the popup as an index. OnHided takes both callbacks off again.
 */
#include "shop/settings/LanguagesPopupController.h"

#include <cctype>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "foundation/Config.h"
#include "foundation/Localization.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "ui/DataBindContext.h"
#include "ui/Scroller.h"

void LanguagesPopupController::OnInit() {
    _stats = engine::Services::Get<Stats>();
}

void LanguagesPopupController::OnShowed() {
    _stats->LogEvent("Popups", "Language select");
    _caches = engine::Services::Get<Caches>();
    _client = engine::Services::Get<Client>();
    _list = engine::Weak<Scroller>(GetComponentInChildren<Scroller>(true));
    if (auto list = _list.Lock()) {
        auto weak = WeakThis<LanguagesPopupController>();
        _fill = list->OnFill.AddListener([weak](int index, engine::GameObject* view) {
            if (auto self = weak.Lock())
                self->OnFill(index, view);
        });
        // Both callbacks are in place before InitData announces the row count, so rows built at
        // once already have a height and a filler.
        list->OnHeight = [](int) { return ITEM_HEIGHT; };
        list->InitData(static_cast<int>(_client->Config().Languages().size()), false);
    }
    SetLazyClose();
}

void LanguagesPopupController::OnHided() {
    if (auto list = _list.Lock()) {
        list->OnFill.RemoveListener(_fill);
        list->OnHeight = nullptr;
    }
    _fill = 0;
}

void LanguagesPopupController::OnFill(int index, engine::GameObject* view) {
    // The list is read again for each row, so the index is checked against its present size and a
    // stale row is left alone.
    const std::vector<std::string> languages = _client->Config().Languages();
    if (!view || index < 0 || static_cast<std::size_t>(index) >= languages.size())
        return;
    auto* row = view->GetComponent<LanguageItemController>();
    if (!row)
        return;
    const std::string& language = languages[static_cast<std::size_t>(index)];
    const std::string title =
        engine::Services::Get<Localization>()->Get(Utils::Format(LANGUAGE_TITLE_MASK, {language}));
    row->SetData(this, index, language, title,
                 _caches->GetSprite(Utils::Format(LANGUAGE_ICON_MASK, {language}),
                                    _client->Config().FlagsAtlas));
}

void LanguageItemController::Awake() {
    _view = engine::Weak<LanguageItemView>(GetComponent<LanguageItemView>());
    _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
}

void LanguageItemController::SetData(LanguagesPopupController* controller, int index,
                                     const std::string& language, const std::string& title,
                                     std::shared_ptr<engine::Sprite> icon) {
    _controller = engine::Weak<LanguagesPopupController>(controller);
    _index = index;
    auto context = _context.Lock();
    if (!context)
        return;
    std::string code = language;
    // "en" shows as "EN". The unsigned char cast is needed because toupper is undefined for
    // negative char values.
    for (char& c : code)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    context->Set("code", code);
    // Written for both outcomes, so a row filled again for another language does not keep the
    // earlier visibility.
    context->Set("icon-visible", icon != nullptr);
    if (icon)
        context->Set("icon", icon);
    context->Set("title", title);
}

void LanguageItemController::Select() {
    // The index is -1 until SetData has run, so a tap on an unfilled row does nothing.
    if (auto controller = _controller.Lock(); controller && _index >= 0)
        controller->Select(_index);
}
