/*
 * Shows the list of other games, fetched from the remote configuration each time the screen is
 * shown. OnShowed connects the scroller and sends the request; OnList sorts the reply and gives
 * the scroller its row count; the scroller then asks OnFill for rows by index into the stored
 * list. OnHide undoes the connection and recycles the rows.
 */
#include "lobby/ListGamesScreen.h"

#include "account/RemoteConfig.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Localization.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "lobby/ListGameItemController.h"
#include "lobby/ListGamesView.h"
#include "ui/Loader.h"
#include "ui/ScreensNames.h"
#include "ui/Scroller.h"

void ListGamesScreen::OnStartShow(Json) {
    if (_isInited)
        return;
    _isInited = true;
    if (auto* view = GetComponent<ListGamesView>())
        _view = engine::Weak<ListGamesView>(view);
    if (auto* list = GetComponentInChildren<Scroller>(true))
        _list = engine::Weak<Scroller>(list);
    _loader = engine::Services::Get<Loader>();
    _stats = engine::Services::Get<Stats>();
}

void ListGamesScreen::OnShowed() {
    _stats->LogScreen(ScreensNames::LIST_GAMES);
    auto weak = WeakThis<ListGamesScreen>();
    if (auto list = _list.Lock()) {
        // A negative handler means not subscribed, so a second show without a hide adds no
        // duplicate listener.
        if (_fillHandler < 0)
            _fillHandler = list->OnFill.AddListener([weak](int index, engine::GameObject* view) {
                if (auto self = weak.Lock())
                    self->OnFill(index, view);
            });
        list->OnHeight = [](int) { return ITEM_HEIGHT; };
    }
    _loader->Loading(engine::Services::Get<Localization>()->Get(BaseLocalizations::Common::LOADING),
                     false, true);
    engine::Services::Get<RemoteConfig>()->Request(
        OUR_GAMES,
        [weak](Json reply) {
            if (auto self = weak.Lock())
                self->OnList(reply);
        },
        false);
}

void ListGamesScreen::OnList(const Json& reply) {
    // The loader goes first, so it is also gone when the reply is refused or malformed.
    _loader->Hide(nullptr);
    // A refusal was already shown by the remote configuration.
    if (!reply || reply.IsNull())
        return;
    // The reply wraps the value in an array, with the list of games at index 0.
    Json list = reply[0];
    if (!list.IsArray())
        throw JsonError("our_games is not an array");
    Utils::SortListBy(list, "sort", true);
    // The list must be stored before InitData, because OnFill reads its records from there.
    _listData = list;
    if (auto scroller = _list.Lock())
        scroller->InitData(static_cast<int>(_listData.Size()), false);
}

void ListGamesScreen::OnHide() {
    _loader->Hide(nullptr);
    if (auto list = _list.Lock()) {
        if (_fillHandler >= 0)
            list->OnFill.RemoveListener(_fillHandler);
        list->OnHeight = nullptr;
        list->RecycleAll();
    }
    // Back to -1, so the next OnShowed subscribes again.
    _fillHandler = -1;
}

void ListGamesScreen::OnFill(int index, engine::GameObject* view) {
    // One broken record leaves its row as it was and the others filled.
    try {
        // Nothing is filled when the scroller passes no view or the view holds no row controller.
        auto* row = view ? view->GetComponentInChildren<ListGameItemController>(true) : nullptr;
        if (row)
            row->SetData(_listData[static_cast<std::size_t>(index)]);
    } catch (const std::exception&) {
    }
}
