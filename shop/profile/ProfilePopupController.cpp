/*
 * Runs the profile popup from opening to closing. OnInit collects the services and listens for the
 * contact push; OnShowed then puts in placeholders and starts two independent downloads. The
 * public info fills the name, photo, rating and league bar, the extended info fills the statistics
 * and both lists, and either may arrive first. Their callbacks hold the popup weakly and check
 * _isClosed, which Release sets when the popup hides or is destroyed. Buttons that lead to another
 * screen or popup hide this one first and act after a delay.
 */
#include "shop/profile/ProfilePopupController.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/LabelMarkup.h"
#include "engine/ui/ScrollView.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Config.h"
#include "foundation/EmojiHelper.h"
#include "foundation/Exec.h"
#include "foundation/Frontend.h"
#include "foundation/Http.h"
#include "foundation/Stats.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "net/BaseCommands.h"
#include "net/Connector.h"
#include "shop/profile/ProfileItems.h"
#include "shop/store/ShopReplies.h"
#include "ui/AvatarController.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Navigator.h"
#include "ui/Notice.h"
#include "ui/Popup.h"
#include "ui/ScreensNames.h"
#include "ui/Scroller.h"

// Sections: helpers, opening and closing, the public info, the extended info, the buttons, the
// lists.

namespace {

constexpr const char* CATEGORY = "Profile";
// A key that Frontend::Text turns into the shown text; both the reply and the push use it.
constexpr const char* CONTACT_ADDED_TEXT = "contacts.contact-added";
using Common = BaseLocalizations::Common;

// The number of digits is passed to the format through the star: Fixed(33.333, 1) gives "33.3".
// The size given to snprintf keeps the text within the buffer.
std::string Fixed(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
    return buffer;
}

// ERROR leaves the switch and shares the last return, which also gives a value outside the listed
// states a name for the log.
std::string StateName(HttpState state) {
    switch (state) {
        case HttpState::SUCCESS:
            return "SUCCESS";
        case HttpState::CANCELED:
            return "CANCELED";
        case HttpState::ERROR:
            break;
    }
    return "ERROR";
}

// What a player typed is shown as typed: markup in it never takes effect.
std::string ShownName(const std::string& name) {
    // Escaping comes first, so that it touches just what the player typed. In the other order it
    // would also escape whatever the emoji step puts in.
    return EmojiHelper::ParseEmojiSequence(engine::EscapeMarkup(name));
}

}  // namespace

// ---- opening and closing ----------------------------------------------------------------------

std::int64_t ProfilePopupController::Id() const {
    return Data["id"].AsInt64();
}

bool ProfilePopupController::IsOwn() const {
    return Id() == _user->ID();
}

void ProfilePopupController::OnInit() {
    // The pointers kept here serve the popup while it is open. Release doesn't rely on them and
    // looks the services up again.
    _connector = engine::Services::Get<Connector>();
    _loader = engine::Services::Get<Loader>();
    _popup = engine::Services::Get<Popup>();
    _user = engine::Services::Get<User>();
    _caches = engine::Services::Get<Caches>();
    _http = engine::Services::Get<Http>();
    _client = engine::Services::Get<Client>();
    _notice = engine::Services::Get<Notice>();
    _navigator = engine::Services::Get<Navigator>();
    _stats = engine::Services::Get<Stats>();
    _exec = engine::Services::Get<Exec>();
    _avatar = engine::Weak<AvatarController>(GetComponentInChildren<AvatarController>(true));
    _context = engine::Weak<DataBindContext>(GetComponentInChildren<DataBindContext>(true));
    auto weak = WeakThis<ProfilePopupController>();
    // The handler is registered with this as its owner, and Release passes the same pointer to Off
    // to remove it. The weak pointer makes a push that comes after the popup's end do nothing.
    _connector->Use(Connector::USER)
        ->On(
            BaseCommands::CONTACT_ADDED,
            [weak](Json data) {
                if (auto self = weak.Lock())
                    self->OnContactAdded(data);
            },
            true, this);
    if (auto* avatar = _avatar.Get())
        avatar->Prepare(_client->Config().BigAvatar());
    // These buttons start switched off, because whose profile it is gets decided in OnShowed. The
    // gift button isn't among them; it is set in OnShowed or ControlButtons.
    if (auto* context = _context.Get())
        for (const char* key :
             {"request-button", "chat-button", "complaint-button", "history-button"})
            context->Set(key, false);
}

void ProfilePopupController::OnShowed() {
    _stats->LogEvent("Popups", "Profile");
    auto* context = _context.Get();
    // The placeholders go in before the download starts, so they can't overwrite an answer that is
    // delivered at once. They also remain when the info never comes.
    if (auto* avatar = _avatar.Get()) {
        avatar->SetPhoto("");
        avatar->SetFrame(-1);
    }
    if (context) {
        context->Set("name", UNKNOWN_NAME);
        context->Set("rating", "");
    }
    auto weak = WeakThis<ProfilePopupController>();
    _caches->DownloadUserInfo(Id(), [weak](Json info) {
        if (auto self = weak.Lock(); self && !self->_isClosed)
            self->OnPlainInfo(info);
    });
    // Request and chat exclude each other: a friend gets the chat button, anyone else the request
    // button. ControlButtons may still take one of them away below.
    if (!IsOwn() && context) {
        context->Set("gift-button", true);
        context->Set("complaint-button", true);
        context->Set("request-button", !IsContacted());
        context->Set("chat-button", IsContacted());
    }
    // The fill handlers have to be in place before the extended info arrives, because
    // ApplyExtended starts the lists with InitData.
    SubscribeLists();
    _loader->Request(
        Frontend::Text(Common::LOADING),
        [weak] {
            if (auto self = weak.Lock())
                self->OnLoadCancel();
        },
        false);
    // The id marks the extended download as running, and -1 means there is none. Release uses it
    // to tell whether there is a download to stop and a loader to hide.
    _requestId = _http->Download(
        Utils::GetUserInfoUrl(Id(), true),
        [weak](const HttpResponse& response) {
            if (auto self = weak.Lock(); self && !self->_isClosed)
                self->OnUserInfoSuccess(response);
        },
        [weak](HttpState state) {
            if (auto self = weak.Lock(); self && !self->_isClosed)
                self->OnUserInfoFail(state);
        },
        {}, true);
    // This must follow the defaults set above. For another player ControlButtons just switches
    // buttons off, so in the reverse order the defaults would switch them on again.
    ControlButtons();
    SetLazyClose();
}

void ProfilePopupController::OnHided() {
    UnsubscribeLists();
    Release();
}

void ProfilePopupController::OnDestroy() {
    // A popup replaced by the next one ends without OnHided.
    Release();
}

void ProfilePopupController::Release() {
    // OnHided and OnDestroy may both come here for one popup; the flag lets the first call do the
    // work and turns the second into a no-op.
    if (_isClosed)
        return;
    // Whatever is still on its way belongs to no popup any more. The services may have gone
    // with their scene already.
    _isClosed = true;
    // Off removes the handlers this popup registered in OnInit. The connection is checked first,
    // so that closing doesn't call Use on one that is gone.
    if (auto* connector = engine::Services::Find<Connector>();
        connector && connector->HasConnection(Connector::USER))
        connector->Use(Connector::USER)->Off(BaseCommands::CONTACT_ADDED, this);
    if (_requestId != -1) {
        // The field is reset before Stop is called, so anything that runs during the stop already
        // sees no download. When the answer has come earlier the id is -1 and the loader is left
        // alone.
        const int id = std::exchange(_requestId, -1);
        if (auto* http = engine::Services::Find<Http>())
            http->Stop(id, false);
        if (auto* loader = engine::Services::Find<Loader>())
            loader->Hide(nullptr);
    }
}

bool ProfilePopupController::IsContacted() const {
    Json contacts = _user->ContactsList();
    // Entries without "id" or "t" are passed over. The id alone isn't enough: the same player
    // listed under a type other than FRIEND doesn't count as contacted.
    for (const Json& contact : contacts.Elements())
        if (contact.IsObject() && contact.Has("id") && contact.Has("t") &&
            contact["id"].AsInt64() == Id() &&
            contact["t"].AsInt() == static_cast<int>(ContactsListType::FRIEND))
            return true;
    return false;
}

void ProfilePopupController::ControlButtons() {
    auto* context = _context.Get();
    if (!context)
        return;
    // The own profile gets the history button and none of the four actions meant for another
    // player.
    if (IsOwn()) {
        for (const char* key : {"request-button", "chat-button", "complaint-button", "gift-button"})
            context->Set(key, false);
        context->Set("history-button", true);
        return;
    }
    // For another player, the game scene takes the chat button away, and the leaders screen of the
    // menu scene takes the request button. Anywhere else the choice made in OnShowed stands.
    const Config& config = _client->Config();
    if (_navigator->CurrentScene() == config.GameScene())
        context->Set("chat-button", false);
    else if (_navigator->CurrentScene() == config.MenuScene() &&
             _navigator->CurrentScreen() == ScreensNames::LEADERS)
        context->Set("request-button", false);
}

// ---- the public info --------------------------------------------------------------------------

void ProfilePopupController::SetLeagueStatus(std::int64_t rating) {
    auto* context = _context.Get();
    if (!context)
        return;
    const int leagues = _client->Config().MaxLeaguesCount;
    // Each league is dimmed and its percent emptied first, so a second call with a lower rating
    // leaves no league lit from the call before.
    for (int i = 0; i < leagues; ++i) {
        context->Set(Utils::Format(LEVEL_ICON_MASK, {std::to_string(i)}), _inActiveLeague);
        context->Set(Utils::Format(LEVEL_PERCENT_MASK, {std::to_string(i)}), "");
    }
    float percent = 0;
    // CalcLevel returns the level and writes the progress into percent. With level 2, "level-0",
    // "level-1" and "level-2" get the active colour, and "level-2-percent" alone gets a text, with
    // two decimals.
    const int level = Tools::CalcLevel(static_cast<double>(rating), percent);
    for (int i = 0; i <= level; ++i)
        context->Set(Utils::Format(LEVEL_ICON_MASK, {std::to_string(i)}), ACTIVE_LEAGUE);
    context->Set(Utils::Format(LEVEL_PERCENT_MASK, {std::to_string(level)}), Fixed(percent, 2));
}

void ProfilePopupController::OnPlainInfo(const Json& info) {
    try {
        auto* avatar = _avatar.Get();
        auto* context = _context.Get();
        // A player without a photo has no "a": the default picture stays.
        Json photo = info.Find("a");
        if (avatar)
            avatar->SetPhoto(photo && photo.IsString() ? photo.AsString() : "");
        // A frame under "asset" in the popup's data is a preview and wins over the player's own
        // frame "f".
        if (avatar)
            avatar->SetFrame(Data.Has("asset") ? Data["asset"].AsInt() : info["f"].AsInt());
        const std::int64_t rating = info["r"].AsInt64();
        SetLeagueStatus(rating);
        if (avatar)
            avatar->SetRating(rating);
        if (context) {
            context->Set("rating",
                         Frontend::Text(Common::RATING) + ": " + Utils::FormatWithSpaces(rating));
            context->Set("name", ShownName(info["n"].AsString()));
        }
    } catch (const std::exception&) {
        // Incomplete info: what was set stays.
    }
}

// ---- the extended info ------------------------------------------------------------------------

std::string ProfilePopupController::StatText(std::int64_t value, std::int64_t total) {
    // Without games there is no share to show, and the early return also avoids a division by
    // zero.
    if (total == 0)
        return Utils::FormatWithSpaces(value);
    // The cast comes before the division, since dividing the integers would cut any share below
    // the whole to 0. A value of 30 out of 40 gives "30" and, on a second, smaller line, "75.0%".
    const float share = static_cast<float>(value) / static_cast<float>(total) * 100.0f;
    return Utils::FormatWithSpaces(value) + "\n<alpha=#88><size=70%>" + Fixed(share, 1) +
           "%</size>";
}

Json ProfilePopupController::FilterNoStages(const Json& achieves, const Json& catalogue) {
    // Sorting works on a clone, so the caller's list keeps its order.
    Json sorted = Tools::Clone(achieves);
    Utils::SortListBy(sorted, "s", true);
    Json entries = catalogue["achieves"];
    Json kept = Json::Array();
    for (const Json& achievement : sorted.Elements()) {
        const std::int64_t id = achievement["id"].AsInt64();
        Json entry;
        for (const Json& candidate : entries.Elements())
            if (candidate["id"].AsInt64() == id) {
                entry = candidate;
                break;
            }
        // One achievement the catalogue doesn't know ends the whole filter. The exception passes
        // through ApplyExtended to OnUserInfoSuccess, by which time the statistics and the items
        // are set, but the achievements list isn't started.
        if (!entry)
            throw std::runtime_error("the catalogue has no achievement " + std::to_string(id));
        const std::int64_t count = achievement["c"].AsInt64();
        std::int64_t value = -1;
        int reached = -1;
        Json stages = entry["stages"];
        // The loop has no break, so the last stage in list order whose value isn't above the count
        // wins. With stages 5, 10 and 20, a count of 12 takes 5, then 10, and fails at 20, so the
        // row gets 10 as its "c".
        for (std::size_t i = 0; i < stages.Size(); ++i)
            if (stages[i]["value"].AsInt64() <= count) {
                reached = static_cast<int>(i);
                value = stages[i]["value"].AsInt64();
            }
        // A count of 3 against those stages reaches none, and the achievement is left out of the
        // list.
        if (reached < 0)
            continue;
        Json shown = Tools::Clone(achievement);
        shown.Set("c", value);
        kept.Add(shown);
    }
    return kept;
}

void ProfilePopupController::OnUserInfoSuccess(const HttpResponse& response) {
    // The download is over whatever the answer holds, so the id goes first. A later Release then
    // neither stops it nor hides the loader again.
    _requestId = -1;
    _loader->Hide(nullptr);
    Json info = Json::TryParse(response.Text);
    // An answer that isn't a JSON object is logged together with its text, and the statistics and
    // lists stay as they were.
    if (!info || !info.IsObject()) {
        _stats->LogException(Frontend::Format("Parse profile fail: {0}", {response.Text}),
                             std::runtime_error("the extended info is not a JSON object"));
        return;
    }
    try {
        ApplyExtended(info);
    } catch (const std::exception&) {
        // A missing key or an achievement the catalogue lacks: what was set stays.
    }
}

void ProfilePopupController::ApplyExtended(const Json& info) {
    // The rows are stored before InitData is called, because the fill handlers read them from
    // these members by index.
    _listAssetsData = info["assets"];
    _listAchievementsData = info["achieves"];
    auto* context = _context.Get();
    Json stat = info["stat"];
    // "wins" and "loses" make up the total, so their shares have the same base: 30 and 10 give
    // 75.0% and 25.0%. "win" and "lose" are separate keys, shown as plain numbers without a share.
    const std::int64_t wins = stat["wins"].AsInt64();
    const std::int64_t loses = stat["loses"].AsInt64();
    const std::int64_t total = wins + loses;
    if (context) {
        context->Set("wins", StatText(wins, total));
        context->Set("loses", StatText(loses, total));
        context->Set("win", Utils::FormatNumber(stat["win"].AsInt64()));
        context->Set("lose", Utils::FormatNumber(stat["lose"].AsInt64()));
    }
    Json catalogue = _user->Achievements();
    // Stages can't be looked up without a catalogue, so a missing or empty one is treated like an
    // empty achievements list: its text is switched on and the list isn't started.
    const bool isCatalogue = catalogue && catalogue.IsObject() && !catalogue.Empty();
    if (context) {
        context->Set("assets-text", _listAssetsData.Empty());
        context->Set("achievements-text", _listAchievementsData.Empty() || !isCatalogue);
    }
    if (!_listAssetsData.Empty())
        if (auto* list = ListAssets.Get())
            list->InitData(static_cast<int>(_listAssetsData.Size()), false);
    if (!_listAchievementsData.Empty() && isCatalogue) {
        // The filter replaces the stored rows before their number is passed on, so the list's
        // indexes match the filtered rows. Taking the size earlier would count achievements that
        // were dropped.
        _listAchievementsData = FilterNoStages(_listAchievementsData, catalogue);
        if (auto* list = ListAchievements.Get())
            list->InitData(static_cast<int>(_listAchievementsData.Size()), false);
    }
    // The previewed frame is set here as well, so it shows even when this answer arrives before
    // the public info.
    if (Data.Has("asset"))
        if (auto* avatar = _avatar.Get())
            avatar->SetFrame(Data["asset"].AsInt());
}

void ProfilePopupController::OnUserInfoFail(HttpState state) {
    // The id is cleared outside the try, so the download counts as finished even if a step below
    // throws.
    _requestId = -1;
    try {
        _stats->LogEvent(CATEGORY, "Failed to download user data", StateName(state), 0);
        _loader->Hide(nullptr);
        _popup->Error(Frontend::Text(Common::LOAD_FAIL), nullptr);
    } catch (const std::exception&) {
    }
}

void ProfilePopupController::OnLoadCancel() {
    // This concerns the extended download alone. The public info has no id kept here, so it can
    // still arrive and fill the popup.
    if (_requestId != -1)
        _http->Stop(_requestId, false);
    _loader->Hide(nullptr);
}

// ---- the buttons ------------------------------------------------------------------------------

void ProfilePopupController::AfterHide(std::function<void()> action) {
    Hide();
    // By the time the action runs this controller may be gone. The callers therefore capture
    // copies of what they need and look the services up again inside the action instead of using
    // members.
    _exec->RunAfterDelay(HIDE_DELAY, std::move(action));
}

void ProfilePopupController::Request() {
    _stats->LogEvent(CATEGORY, "Request");
    _loader->Loading(Frontend::Text(Common::WAIT), false, true);
    auto weak = WeakThis<ProfilePopupController>();
    _connector->Use(Connector::USER)
        ->SendRequest(BaseCommands::CONTACT_REQUEST, Json::Array({Id()}),
                      shopreplies::Again(weak, &ProfilePopupController::OnRequestReply), true);
}

void ProfilePopupController::OnRequestReply(const Json& reply) {
    // Accept below is handed this same method as a callback, so the method has to cope with
    // running more than once. Hiding the loader first means it goes away whether or not the reply
    // is accepted.
    _loader->Hide(nullptr);
    if (!shopreplies::Accept(*_connector, reply,
                             shopreplies::Again(WeakThis<ProfilePopupController>(),
                                                &ProfilePopupController::OnRequestReply)))
        return;
    // The reply brings up the notice just while the contacts list isn't initialised;
    // OnContactAdded shows the same text for the push.
    if (!_user->ContactsListInited)
        _notice->Info(Frontend::Text(CONTACT_ADDED_TEXT), nullptr);
}

void ProfilePopupController::OnContactAdded(const Json&) {
    // The notice is left out on the contact search screen of the menu scene; both scene and screen
    // have to match. The push's data isn't read, so an added contact other than the player on show
    // brings the notice too.
    if (_navigator->CurrentScene() == _client->Config().MenuScene() &&
        _navigator->CurrentScreen() == ScreensNames::CONTACTS_FIND)
        return;
    _notice->Info(Frontend::Text(CONTACT_ADDED_TEXT), nullptr);
}

void ProfilePopupController::Chat() {
    _stats->LogEvent(CATEGORY, "Chat");
    Json data = Data;
    // The navigator takes no switch while the popup holds its block, so the chat opens once the
    // popup has gone.
    AfterHide([data] {
        auto* navigator = engine::Services::Get<Navigator>();
        // The screen is checked when the action runs, not at the tap, so a chat that is open by
        // then isn't opened a second time.
        if (navigator->CurrentScreen() != ScreensNames::CHAT)
            navigator->Screen(ScreensNames::CHAT, data, ScreenTransition::DEFAULT, true);
    });
}

void ProfilePopupController::Complaint() {
    // The path and the data are copied now, while the popup still exists, and travel inside the
    // action.
    const std::string path = _client->Config().ComplaintPopup;
    Json data = Data;
    AfterHide([path, data] {
        engine::Services::Get<Popup>()->Custom(path, data, PopupTransition::DEFAULT, true, nullptr);
    });
}

void ProfilePopupController::Gift() {
    const std::string path = _client->Config().GiftPopup;
    Json data = Data;
    AfterHide([path, data] {
        engine::Services::Get<Popup>()->Custom(path, data, PopupTransition::DEFAULT, true, nullptr);
    });
}

void ProfilePopupController::History() {
    // Nothing is captured, as the history takes no player id: ControlButtons switches its button
    // on for the own profile alone.
    AfterHide([] {
        engine::Services::Get<Navigator>()->Screen(ScreensNames::HISTORY, Json(),
                                                   ScreenTransition::DEFAULT, true);
    });
}

// ---- the lists --------------------------------------------------------------------------------

void ProfilePopupController::SubscribeLists() {
    auto weak = WeakThis<ProfilePopupController>();
    if (auto* list = ListAssets.Get()) {
        // The returned id is kept because RemoveListener needs it in UnsubscribeLists. The handler
        // holds the popup weakly, so a fill after its end does nothing.
        _assetFill = list->OnFill.AddListener([weak](int index, engine::GameObject* view) {
            if (auto self = weak.Lock())
                self->OnAssetFill(index, view);
        });
        // Each cell has the same width, whatever its index, and the function captures nothing that
        // could go out of date.
        list->OnWidth = [](int) { return ITEM_WIDTH; };
    }
    if (auto* list = ListAchievements.Get()) {
        _achievementFill = list->OnFill.AddListener([weak](int index, engine::GameObject* view) {
            if (auto self = weak.Lock())
                self->OnAchievementFill(index, view);
        });
        list->OnWidth = [](int) { return ITEM_WIDTH; };
    }
}

void ProfilePopupController::UnsubscribeLists() {
    if (auto* list = ListAssets.Get()) {
        // An id of 0 means no listener was added, for instance when OnShowed never reached this
        // list.
        if (_assetFill)
            list->OnFill.RemoveListener(_assetFill);
        // OnWidth holds a single function, not a set of listeners, so it is cleared by assignment.
        list->OnWidth = nullptr;
    }
    if (auto* list = ListAchievements.Get()) {
        if (_achievementFill)
            list->OnFill.RemoveListener(_achievementFill);
        list->OnWidth = nullptr;
    }
    _assetFill = _achievementFill = 0;
}

void ProfilePopupController::OnAssetFill(int index, engine::GameObject* view) {
    try {
        // A view without the expected controller is skipped. An exception from a broken row ends
        // here, so it doesn't reach the list and the other cells can still be filled.
        if (auto* cell = view ? view->GetComponent<ProfileAssetItemController>() : nullptr)
            cell->SetData(this, _listAssetsData[static_cast<std::size_t>(index)]);
    } catch (const std::exception&) {
    }
}

void ProfilePopupController::OnAchievementFill(int index, engine::GameObject* view) {
    try {
        // The index refers to the filtered rows, whose "c" is already the reached stage's value.
        if (auto* cell = view ? view->GetComponent<ProfileAchievementItemController>() : nullptr)
            cell->SetData(_listAchievementsData[static_cast<std::size_t>(index)]);
    } catch (const std::exception&) {
    }
}
