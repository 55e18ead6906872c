/*
 * Runs the main menu: it binds the player's balance, badges, name and avatar, and reacts to server
 * pushes, notifications and button presses. OnStartShow gathers services and prepares the two
 * reply callbacks; OnShowed subscribes and then goes through the rejoin, rating, update, news and
 * account deletion checks; OnHide removes the subscriptions. Two flags keep the rejoin and
 * deletion dialogs from being open together. Callbacks that need the screen hold it weakly, since
 * replies and dialog answers can come after it is destroyed.
 */
#include "lobby/MainScreen.h"

#include <exception>

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/EmojiHelper.h"
#include "foundation/Exec.h"
#include "foundation/Frontend.h"
#include "foundation/Localization.h"
#include "foundation/ServerData.h"
#include "foundation/Settings.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "lobby/MainView.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "platform/Hardware.h"
#include "platform/Push.h"
#include "platform/Review.h"
#include "table/Game.h"
#include "ui/AvatarController.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Navigator.h"
#include "ui/Notice.h"
#include "ui/Popup.h"
#include "ui/PopupTransition.h"
#include "ui/ScreensNames.h"

// Sections: the screen cycle, bindings, the show sequence, buttons, notifications, requests.

namespace {

constexpr const char* JOIN_EXISTS = "game.join-exists";
constexpr const char* UPDATE_AVAILABLE = "common.update-available";
constexpr const char* READ_NEWS = "client.read-news";
constexpr const char* DELETE_MASK = "common.user-delete-mask";
constexpr const char* SIGN_IN_RESTORE = "buttons.sign-in-restore";
constexpr const char* USER_RESTORED = "common.user-restored";
constexpr const char* WAIT = "common.wait";
// An error code for Frontend::ErrorText, unlike the constants above, which are localization keys.
constexpr const char* DELETE_ERROR = "UD";

}  // namespace

// ---- the screen cycle ----

void MainScreen::OnStartShow(Json) {
    // The lookups run once per screen instance, while the account data below is bound again on
    // every start of a show.
    if (!_isInited) {
        _isInited = true;
        if (auto* view = GetComponent<MainView>()) {
            _view = engine::Weak<MainView>(view);
            _avatar = view->Avatar;
        }
        // Falls back to a search among the children when the view is missing or has no avatar
        // assigned.
        if (!_avatar)
            if (auto* avatar = gameObject()->GetComponentInChildren<AvatarController>(true))
                _avatar = engine::Weak<AvatarController>(avatar);
        if (auto* context = GetComponent<DataBindContext>())
            _context = engine::Weak<DataBindContext>(context);
        _exec = engine::Services::Get<Exec>();
        _user = engine::Services::Get<User>();
        _stats = engine::Services::Get<Stats>();
        _loader = engine::Services::Get<Loader>();
        _caches = engine::Services::Get<Caches>();
        _notices = engine::Services::Get<Notice>();
        _connector = engine::Services::Get<Connector>();
        _popup = engine::Services::Get<Popup>();
        _client = engine::Services::Get<Client>();
        if (auto avatar = _avatar.Lock())
            avatar->Prepare(_client->Config().SmallAvatar());
        auto weak = WeakThis<MainScreen>();
        // Both reply callbacks are kept as members because the same one is handed to SendRequest
        // and again to IsRequestValidated, which needs it to deliver the reply repeated after a
        // captcha.
        _onJoinGame = [weak](Json reply) {
            if (auto self = weak.Lock())
                self->OnJoinGame(reply);
        };
        _onRestoreUser = [weak](Json reply) {
            if (auto self = weak.Lock())
                self->OnRestoreUser(reply);
        };
    }
    SetAccountData();
}

void MainScreen::OnShowed() {
    Signals::Subscribe(this);
    _stats->LogScreen(ScreensNames::MAIN);

    auto weak = WeakThis<MainScreen>();
    Connection* user = _connector->Use(Connector::USER);
    // The listeners are registered with this screen as their owner, the same key OnHide passes to
    // Off to remove them.
    user->On(
        NEW_MESSAGES,
        [weak](Json) {
            if (auto self = weak.Lock())
                self->UpdateMessageIcon();
        },
        true, this);
    user->On(
        ASSET_UPDATE,
        [weak](Json data) {
            auto self = weak.Lock();
            if (!self)
                return;
            // The first element is the id of the changed asset. The new amount is not taken from
            // the push: SetAccountData reads the balance from the user object, and other assets
            // change nothing here.
            std::int64_t asset = data[0].AsInt64();
            if (asset == POINTS_ASSET || asset == GEMS_ASSET)
                self->SetAccountData();
        },
        true, this);
    // The plug-ins come from the configured list; a build without one has nothing to ask.
    Push* push = Push::TryInstance();
    // A negative handler means not subscribed, which keeps repeated shows from adding a second
    // listener.
    if (push && _pushHandler < 0)
        _pushHandler = push->OnReceive.Add([weak](Json data) {
            if (auto self = weak.Lock())
                self->OnReceive(data);
        });

    // The answer may come later, so the screen, its binding context and the name field are checked
    // before anything is bound.
    _caches->GetUserInfo(_user->ID(), [weak](Json info) {
        auto self = weak.Lock();
        if (!self || !self->_context || !info.IsObject() || !info.Has("n"))
            return;
        self->BindUserInfo(info);
    });

    // True means the game is already being entered, so none of the prompts below may open over it.
    // A rejoin that is only being asked about returns false, and the other checks go on.
    if (CheckRejoin())
        return;
    AskForRate();
    CheckUpdate();
    CheckNews();
    CheckUserDeleted();
    // Asked for last, when the OnReceive listener above is already in place.
    if (push)
        Push::GetCurrentNotification();
}

void MainScreen::OnHide() {
    Signals::Unsubscribe(this);
    _loader->Hide(nullptr);
    if (_pushHandler >= 0) {
        if (Push* push = Push::TryInstance())
            push->OnReceive.Remove(_pushHandler);
        _pushHandler = -1;
    }
    // The listeners are taken off only while a user connection exists.
    if (_connector->HasConnection(Connector::USER)) {
        Connection* user = _connector->Use(Connector::USER);
        user->Off(NEW_MESSAGES, this);
        user->Off(ASSET_UPDATE, this);
    }
}

// ---- bindings ----

void MainScreen::SetAccountData() {
    auto context = _context.Lock();
    if (!context)
        return;
    (*context)["news"] = _user->IsNews();
    (*context)["points"] = Utils::FormatWithSpaces(_user->Points());
    (*context)["gems"] = Utils::FormatWithSpaces(_user->Gems());
    UpdateMessageIcon();
}

// Badge and number are bound separately: 0 messages give no badge, 1 gives a badge with empty
// text, 5 give a badge with "5".
void MainScreen::UpdateMessageIcon() {
    auto context = _context.Lock();
    if (!context)
        return;
    int count = _user->NewMessages();
    // One unread message shows the badge without a number.
    (*context)["messages"] = count >= 2 ? std::to_string(count) : std::string();
    (*context)["new-messages"] = count > 0;
}

void MainScreen::BindUserInfo(const Json& data) {
    if (auto context = _context.Lock())
        (*context)["name"] = EmojiHelper::ParseEmojiSequence(data["n"].AsString());
    auto avatar = _avatar.Lock();
    if (!avatar)
        return;
    // A player without a photo shows the default picture.
    Json photo = data.Find("a");
    avatar->SetPhoto(photo && photo.IsString() ? photo.AsString() : std::string());
    // A rating or frame that is absent or not a number leaves the avatar's current one untouched,
    // unlike the photo, which is reset.
    if (Json rating = data.Find("r"); rating && rating.IsNumber())
        avatar->SetRating(static_cast<long long>(rating.AsInt64()));
    if (Json frame = data.Find("f"); frame && frame.IsNumber())
        avatar->SetFrame(frame.AsInt());
}

void MainScreen::UserInfo(std::int64_t id, Json data) {
    // Data about other players is ignored; this screen shows only the signed-in user.
    if (id != _user->ID())
        return;
    BindUserInfo(data);
}

void MainScreen::AuthComplete() {
    SetAccountData();
}

// ---- the show sequence ----

bool MainScreen::CheckRejoin() {
    const Config& config = _client->Config();
    if (!Settings::Load<bool>(config.RejoinKey, false))
        return false;
    int seconds = Tools::GetSecondsFromLostFocus();
    // With a timeout of 30, for example, 29 seconds enters directly and 30 opens the dialog.
    if (seconds < config.AutoRejoinTimeout) {
        _stats->LogEvent(CATEGORY, "Auto rejoin");
        engine::Services::Get<Game>()->Enter();
        return true;
    }
    _stats->LogEvent(CATEGORY, "Rejoin attempt");
    // Set before the dialog opens, because OnShowed goes on to CheckUserDeleted, which must see
    // that a question is pending.
    _isRejoinAsking = true;
    auto weak = WeakThis<MainScreen>();
    _popup->Dialog(Text(BaseLocalizations::Headers::CONFIRM), Text(JOIN_EXISTS),
                   Text(BaseLocalizations::Buttons::NO_YES), [weak](int index) {
                       if (auto self = weak.Lock())
                           self->OnRejoinAnswer(index);
                   });
    return false;
}

void MainScreen::OnRejoinAnswer(int index) {
    _isRejoinAsking = false;
    if (index > 0) {
        _stats->LogEvent(CATEGORY, "Rejoin confirm");
        // The postponed deletion warning is dropped as the game is entered. It can come up again
        // on a later show, as IsDeleting stays set.
        _isDeletionWaiting = false;
        engine::Services::Get<Game>()->Enter();
        return;
    }
    // Declining clears the stored mark, so the next show does not ask again.
    Settings::Save(_client->Config().RejoinKey, false);
    // Now that the rejoin dialog is answered, the deletion warning held back by CheckUserDeleted
    // can be shown.
    if (_isDeletionWaiting) {
        _isDeletionWaiting = false;
        CheckUserDeleted();
    }
}

void MainScreen::AskForRate() {
    const Config& config = _client->Config();
    // The rating popup needs its show mark set and neither the rated mark nor the do-not-show
    // mark; a key that was never saved counts as false.
    if (!Settings::Load<bool>(config.RateShowKey, false) ||
        Settings::Load<bool>(config.RatedKey, false) ||
        Settings::Load<bool>(config.RateNoShowKey, false))
        return;
    _popup->Custom(config.RatePopup, Json(), PopupTransition::DEFAULT, true, nullptr);
}

void MainScreen::CheckUpdate() {
    if (!Hardware::TryInstance())
        return;
    auto weak = WeakThis<MainScreen>();
    Hardware::CheckUpdate([weak](bool status) {
        auto self = weak.Lock();
        if (!self)
            return;
        // The notice appears once per screen instance, but the update button below follows the
        // status of every check.
        if (status && !self->_isUpdateShowed) {
            self->_isUpdateShowed = true;
            int id = self->_notices->Info(self->Text(UPDATE_AVAILABLE), [weak] {
                if (auto screen = weak.Lock())
                    screen->OpenMarket();
            });
            self->_notices->UpdateTimer(id, UPDATE_NOTICE_TIMER);
        }
        if (auto context = self->_context.Lock())
            (*context)["update-button"] = status;
    });
}

void MainScreen::CheckNews() {
    // The reminder is given once per screen instance, even if the news is still unread on later
    // shows.
    if (!_user->IsNews() || _isNewsShowed)
        return;
    _isNewsShowed = true;
    auto weak = WeakThis<MainScreen>();
    int id = _notices->Info(Text(READ_NEWS), [weak] {
        if (auto self = weak.Lock())
            self->OpenNews();
    });
    _notices->UpdateTimer(id, UPDATE_NOTICE_TIMER);
}

void MainScreen::CheckUserDeleted() {
    if (!_user->IsDeleting)
        return;
    // While the rejoin question is open the warning is only noted; OnRejoinAnswer calls this
    // method again if the player declines.
    if (_isRejoinAsking) {
        _isDeletionWaiting = true;
        return;
    }
    // The dialog text joins the server error's wording with the time left until deletion,
    // separated by an empty line.
    std::string error = Frontend::ErrorText(Connector::USER, DELETE_ERROR);
    std::string left =
        Utils::Format(Text(DELETE_MASK), {Utils::GetCountDown(_user->DeleteTimeStamp())});
    auto weak = WeakThis<MainScreen>();
    _popup->Dialog(Text(BaseLocalizations::Headers::WARNING), error + "\n\n" + left,
                   Text(SIGN_IN_RESTORE), [weak](int index) {
                       if (auto self = weak.Lock())
                           self->OnDeleteAnswer(index);
                   });
}

void MainScreen::OnDeleteAnswer(int index) {
    Connection* user = _connector->Use(Connector::USER);
    if (index > 0) {
        // No fields go out; the empty parameter array lets a captcha answer travel with a retry.
        user->SendRequest(RESTORE_USER, Json::Array(), _onRestoreUser, true);
        return;
    }
    // Signing in anew: the app starts over without the stored account.
    user->Disconnect([] {
        auto* profile = engine::Services::Get<User>();
        profile->IsDeleting = false;
        profile->SetData(Json::Object());
        const std::string splash = engine::Services::Get<Client>()->Config().SplashScene();
        engine::Services::Get<Navigator>()->Scene(splash, false, false, "", false);
    });
}

void MainScreen::OnRestoreUser(const Json& reply) {
    RequestCheck check = _connector->IsRequestValidated(reply, _onRestoreUser, false);
    // The captcha takes the request over; its repeated reply comes back here.
    if (check == RequestCheck::CAPTCHA)
        return;
    if (check == RequestCheck::SUCCESS) {
        // Clearing the flag stops CheckUserDeleted from warning again on the next show.
        _user->IsDeleting = false;
        _notices->Success(Text(USER_RESTORED), nullptr);
        _stats->LogEvent(CATEGORY, "Restore user success");
        return;
    }
    // The first element of a refused reply is the error code; it is logged as is and turned into
    // readable text for the popup.
    std::string code = reply[0].AsString();
    _stats->LogEvent(CATEGORY, "Restore user fail", code, 0);
    _popup->Error(ErrorText(reply), nullptr);
}

// ---- buttons ----

void MainScreen::OpenNews() {
    _stats->LogEvent(CATEGORY, "News");
    Screen(ScreensNames::NEWS);
}

void MainScreen::Play() {
    _stats->LogEvent(CATEGORY, "Play");
    Screen(ScreensNames::GAMES_LIST);
}

void MainScreen::NewGame() {
    _stats->LogEvent(CATEGORY, "New game");
    Screen(ScreensNames::CREATE_GAME);
}

void MainScreen::OpenProfile() {
    _stats->LogEvent(CATEGORY, "Profile");
    User::GetInfo(_user->ID(), nullptr);
}

void MainScreen::OpenMarket() {
    Review::OpenMarket();
}

// ---- notifications ----

void MainScreen::OnReceive(const Json& data) {
    // Empty messages and those carrying a "payload" field are not handled here.
    if (data.Empty() || data.Has("payload"))
        return;
    Json params;
    try {
        // The "params" field is itself JSON text, so it needs a second parse. Text that parses to
        // something other than an object takes the same path as a parse failure: it is logged and
        // the message dropped.
        params = Json::Parse(data["params"].AsString());
        if (!params.IsObject())
            throw JsonError("params is not an object");
    } catch (const std::exception& error) {
        _stats->LogException(Utils::Format("Parse push fail: data = {0}", {data.ToString()}),
                             error);
        return;
    }
    Json cmd = data["cmd"];
    if (!cmd.IsString()) {
        _stats->LogEvent(CATEGORY, "Unknown push type");
        return;
    }
    const std::string type = cmd.AsString();
    if (type == PushType::CONTACT_ADDED) {
        Screen(ScreensNames::CONTACTS);
    } else if (type == PushType::CONTACT_MESSAGE) {
        // The sender's user id serves as the chat id. A player with no contacts is sent to the
        // contacts screen instead, with the same data.
        Json chat = Json::Object({{"id", params["user_id"]}});
        Screen(_user->ContactsList().Size() > 0 ? ScreensNames::CHAT : ScreensNames::CONTACTS,
               chat);
    } else if (type == PushType::INVITE_TO_GAME) {
        try {
            std::int64_t gameId = params["game_id"].AsInt64();
            // The password is optional: a null "p" becomes an empty optional, which JoinGame sends
            // as null.
            Json password = params["params"]["p"];
            JoinGame(gameId, password.IsNull() ? std::nullopt
                                               : std::optional<std::string>(password.AsString()));
        } catch (const std::exception& error) {
            _stats->LogException(
                Utils::Format("Parse game push fail: data = {0}", {data.ToString()}), error);
        }
    } else {
        _stats->LogEvent(CATEGORY, "Unknown push type", type, 0);
    }
}

// ---- requests ----

void MainScreen::JoinGame(std::int64_t gameId, std::optional<std::string> password) {
    _loader->Loading(Text(WAIT), false, true);
    // The order is fixed: game id, then password. Game 42 without a password goes out as [42,
    // null].
    Json params = Json::Array(
        {Json(static_cast<long long>(gameId)), password ? Json(*password) : Json::Null()});
    _connector->Use(Connector::USER)->SendRequest(JOIN_GAME, params, _onJoinGame, true);
}

void MainScreen::OnJoinGame(const Json& reply) {
    // Hidden before the reply is checked, so the loader started by JoinGame ends on each path
    // below.
    _loader->Hide(nullptr);
    if (_connector->IsRequestValidated(reply, _onJoinGame, false) == RequestCheck::ERROR) {
        _popup->Error(ErrorText(reply), nullptr);
        return;
    }
    // A captcha take-over carries no table.
    if (reply.Size() < 2 || !reply[1].IsObject())
        return;
    // The server taken from the table record must be stored before Enter, which starts the game.
    _client->Config().SetGameServer(ServerData::FromTableRecord(reply, 0));
    engine::Services::Get<Game>()->Enter();
}

std::string MainScreen::Text(const std::string& key) const {
    return engine::Services::Get<Localization>()->Get(key);
}

std::string MainScreen::ErrorText(const Json& reply) const {
    // Expects the error code as the reply's first element and looks it up among the user
    // connection's errors.
    return Frontend::ErrorText(Connector::USER, reply[0].AsString());
}
