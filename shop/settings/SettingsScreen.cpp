/*
 * Drives the settings screen: local switches, server-held flags, language, avatar, name and
 * account deletion. OnStartShow looks up the services and binds the texts; OnShowed loads the
 * data, asks for the price of an edit and attaches listeners, which OnHide removes. Paid edits
 * pass through ConfirmPrice before a request is sent, and each reply handler hands itself to
 * IsRequestValidated, so that a request repeated after a captcha comes back to the same handler.
 * Callbacks hold the screen weakly, since popups and replies can outlast it.
 */
#include "shop/settings/SettingsScreen.h"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "account/AchievementsRefresh.h"
#include "account/Caches.h"
#include "account/Client.h"
#include "account/RemoteConfig.h"
#include "account/User.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/TextInput.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Config.h"
#include "foundation/Frontend.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Settings.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "foundation/UtilsPictures.h"
#include "lobby/ChatItemController.h"
#include "net/BaseCommands.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "platform/Hardware.h"
#include "platform/Images.h"
#include "platform/MobileInputField.h"
#include "platform/Share.h"
#include "platform/Vibro.h"
#include "shop/ImageSelectPopupController.h"
#include "ui/AvatarController.h"
#include "ui/ClientSounds.h"
#include "ui/CustomPopupController.h"
#include "ui/DataBindContext.h"
#include "ui/Debugger.h"
#include "ui/Loader.h"
#include "ui/Notice.h"
#include "ui/Popup.h"
#include "ui/ScreensNames.h"
#include "ui/Sounds.h"
#include "ui/ToggleButton.h"

// Sections: the tables of switches, showing and hiding, switches, flags, language, avatar,
// name, account deletion, the rest.

namespace {

using Texts = Localizations::Settings;

std::string Base64(const std::vector<std::uint8_t>& bytes) {
    // Base64 gives four characters for each started group of three bytes, and EVP_EncodeBlock also
    // writes a closing zero, hence the + 1. Four bytes reserve 4 * 2 + 1 = 9 characters; the
    // returned length is 8, and the resize drops the zero.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                 static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    std::size_t begin = text.find_first_not_of(blanks);
    // Text of blanks alone ends here, so the search from the back below is sure to find something.
    // For " Ann " begin is 1 and the last letter is at 3, giving substr(1, 3).
    if (begin == std::string::npos)
        return "";
    return text.substr(begin, text.find_last_not_of(blanks) + 1 - begin);
}

std::string ErrorCode(const Json& reply) {
    // Gives an empty code for a reply that is not an array or has no elements, so callers can
    // compare and log the result without checking the reply's shape.
    if (!reply.IsArray() || reply.Empty())
        return "";
    Json code = reply[0];
    return code.IsString() || code.IsNumber() ? code.AsString() : code.ToString();
}

// A price the confirmation can show: the currency's asset id and a whole amount.
bool IsPrice(const Json& price) {
    return price && price.IsObject() && price.Has("id") && price.Has("count") &&
           (price["id"].IsNumber() || price["id"].IsString()) && price["count"].IsNumber();
}

int ButtonOf(const Json& result) {
    // A popup closed without a numeric answer gives -1, which fails both the "> 0" tests for a
    // confirming button and the range check on a language index.
    return result && result.IsNumber() ? result.AsInt() : -1;
}

}  // namespace

// ---- the tables of switches -------------------------------------------------------------------

struct SettingsScreen::Setting {
    // Pointers to members let one static table serve the screen: this->*toggle reaches the switch
    // and config.*key the name its state is stored under.
    engine::Weak<ToggleButton> SettingsScreen::*toggle;
    std::string Config::*key;
    // The state shown while nothing is stored under the key yet.
    int fallback;
    const char* action;
    int noticeState;  // the state whose notice shows
    const char* notice;
};

struct SettingsScreen::Flag {
    engine::Weak<ToggleButton> SettingsScreen::*toggle;
    int index;  // sent with "f"
    const char* name;
    const char* notice;  // when it becomes 1
    const char* action;
};

// The rows differ in sense: for sounds state 1 means muted, and the sounds, vibro and highlight
// rows start at 0 and give notice at 1, while bones and table start at 1 and give notice at 0. A
// row's position is also its slot in _handlers, so the order must stay the same between adding and
// removing listeners.
const SettingsScreen::Setting SettingsScreen::SETTINGS[] = {
    {&SettingsScreen::SoundsToggle, &Config::SettingsSoundsKey, 0, "Change sounds", 1,
     Texts::NO_SOUNDS},
    {&SettingsScreen::VibroToggle, &Config::SettingsVibroKey, 0, "Change vibro", 1,
     Texts::NO_VIBRO},
    {&SettingsScreen::BonesToggle, &Config::SettingsBonesKey, 1, "Change my bones show", 0,
     Texts::MY_BONES},
    {&SettingsScreen::TableToggle, &Config::SettingsTableKey, 1, "Change my table show", 0,
     Texts::MY_TABLE},
    {&SettingsScreen::HighlightToggle, &Config::SettingsHighlightKey, 0, "Change tiles highlight",
     1, Texts::NO_HIGHLIGHT},
};

// The listener loops run over exactly four rows here, and the slots of these rows in _handlers
// follow those of SETTINGS. A new row needs those loops and the array to grow with it.
const SettingsScreen::Flag SettingsScreen::FLAGS[] = {
    {&SettingsScreen::InviteToggle, 0, "FRIENDS_REQUESTS", Texts::FLAG_FRIENDS,
     "Change friends invite"},
    {&SettingsScreen::MessagesToggle, 1, "NEW_MESSAGES", Texts::FLAG_MESSAGES,
     "Change message invite"},
    {&SettingsScreen::GameToggle, 2, "GAME_INVITES", Texts::FLAG_GAMES, "Change game invite"},
    {&SettingsScreen::SmileysToggle, 3, "SEND_SMILEYS", Texts::FLAG_SMILEYS, "Change smileys show"},
};

namespace {
// Must equal the number of rows in SETTINGS. LoadData walks the whole table, but the listener
// loops stop at this count, so an uncounted row would show its state and ignore taps.
constexpr int SETTINGS_COUNT = 5;
}

std::string SettingsView::Name() const {
    return ScreensNames::SETTINGS;
}

// ---- showing and hiding -----------------------------------------------------------------------

void SettingsScreen::Prepare() {
    // OnStartShow calls this at each showing, while the component and service lookups need to run
    // just once.
    if (_isPrepared)
        return;
    _isPrepared = true;
    _view = engine::Weak<SettingsView>(GetComponent<SettingsView>());
    _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
    _avatar = engine::Weak<AvatarController>(GetComponentInChildren<AvatarController>(true));
    _nameInput = engine::Weak<MobileInputField>(GetComponentInChildren<MobileInputField>(true));
    _popup = engine::Services::Get<Popup>();
    _loader = engine::Services::Get<Loader>();
    _user = engine::Services::Get<User>();
    _stats = engine::Services::Get<Stats>();
    _client = engine::Services::Get<Client>();
    _sounds = engine::Services::Get<Sounds>();
    _caches = engine::Services::Get<Caches>();
    _connector = engine::Services::Get<Connector>();
    _notices = engine::Services::Get<Notice>();
    if (auto avatar = _avatar.Lock())
        avatar->Prepare(_client->Config().BigAvatar());
}

void SettingsScreen::OnStartShow(Json data) {
    (void)data;
    // Comes first because the three calls below use the client, caches and context that it looks
    // up.
    Prepare();
    LoadFlags();
    BindLanguage();
    BindDebug();
}

void SettingsScreen::OnShowed() {
    _isShown = true;
    _stats->LogScreen(CATEGORY);
    LoadData();
    // Asked for ahead of any edit, since ConfirmPrice can open the payment popup only once
    // _updateData holds a usable price.
    RequestPrice();
    AddToggleHandlers();
    auto weak = WeakThis<SettingsScreen>();
    // The push's own payload is ignored: the callback reads the stored flags again through
    // LoadFlags. The returned handle is kept because OnHide needs it to unsubscribe.
    _flagPush = _connector->Use(Connector::USER)
                    ->On(
                        BaseCommands::UPDATE_FLAG,
                        [weak](Json) {
                            if (auto self = weak.Lock())
                                self->LoadFlags();
                        },
                        true);
    Signals::Subscribe(this);
}

void SettingsScreen::OnHide() {
    _isShown = false;
    // Pairs with the Subscribe at the end of OnShowed, which hands over the bare this pointer; a
    // subscription left behind could outlive the screen.
    Signals::Unsubscribe(this);
    _loader->Hide(nullptr);
    RemoveToggleHandlers();
    // Zero means that no push subscription is held, as when the screen hides without having been
    // fully shown.
    if (_flagPush)
        _connector->Use(Connector::USER)->Off(BaseCommands::UPDATE_FLAG, _flagPush);
    _flagPush = 0;
    if (auto field = _nameInput.Lock())
        field->Hide();
    if (Images::TryInstance())
        Images::Close();
}

void SettingsScreen::OnDestroy() {
    // The overlay mark lives in the shared Config, so a screen destroyed while a picker is open
    // must take its own raise back. Without a raise this does nothing.
    LowerOverlay();
    ScreenController::OnDestroy();
}

void SettingsScreen::Update() {
    // The image-source popup closed without a result (a tap outside it, or replaced): the
    // overlay raised for it goes with it.
    if (_isPickerOpen && !_customPopup.Lock()) {
        // A chosen source does not end here: the callback in OpenCustom clears _customPopup and
        // then runs OnImageSource, which clears _isPickerOpen, all in one call. The overlay
        // therefore stays up while the gallery or camera is open.
        _isPickerOpen = false;
        LowerOverlay();
    }
}

void SettingsScreen::LoadData() {
    if (auto avatar = _avatar.Lock()) {
        avatar->SetPhoto(_user->Avatar().value_or(""));
        avatar->SetRating(_user->Rating());
        avatar->SetFrame(_user->Frame());
    }
    SetFieldText(_user->Name());
    const Config& config = _client->Config();
    for (const Setting& setting : SETTINGS)
        if (auto toggle = (this->*setting.toggle).Lock())
            toggle->SetState(Settings::Load<int>(config.*setting.key, setting.fallback), false);
    if (auto context = _context.Lock()) {
        context->Set("rid", Utils::Format(Text(Texts::PLAYER_ID_MASK), {_user->RID()}));
        context->Set("version", Utils::Format(Text(Texts::VERSION_MASK),
                                              {engine::Engine::Current().device().appVersion,
                                               Utils::GetBuildCode()}));
    }
}

void SettingsScreen::LoadFlags() {
    const std::string mask = _client->Config().UserFlagMask();
    // Each flag has its own key, made by putting its name into the mask. A flag with nothing
    // stored counts as 1, that is, switched on.
    for (const Flag& flag : FLAGS)
        if (auto toggle = (this->*flag.toggle).Lock())
            toggle->SetState(Settings::Load<int>(Utils::Format(mask, {flag.name}), 1), false);
}

void SettingsScreen::BindLanguage() {
    auto context = _context.Lock();
    if (!context)
        return;
    const std::string language = engine::Services::Get<Localization>()->Language();
    // Two steps: the language code completes a text key, and Text then looks that key up.
    context->Set("language", Text(Utils::Format(Texts::LANGUAGE_MASK, {language})));
    auto sprite = _caches->GetSprite(Utils::Format(LANGUAGE_ICON_MASK, {language}),
                                     _client->Config().FlagsAtlas);
    // Without the flag in the package the row shows the name alone.
    context->Set("flag-visible", sprite != nullptr);
    if (sprite)
        context->Set("flag", sprite);
}

void SettingsScreen::BindDebug() {
    if (auto context = _context.Lock()) {
        // Reads the stored state, so it must run after a change has been saved. While the debugger
        // is shown the bound text is empty.
        const bool shown = Settings::Load<bool>(_client->Config().SettingsDebuggerKey, false);
        context->Set("debug-text", shown ? std::string() : Text(Localizations::Client::SHOW_PING));
    }
}

void SettingsScreen::AddToggleHandlers() {
    // Clears earlier listeners first, so a second showing without a hide between does not make one
    // tap run its handler twice.
    RemoveToggleHandlers();
    auto weak = WeakThis<SettingsScreen>();
    for (int i = 0; i < SETTINGS_COUNT; ++i)
        if (auto toggle = (this->*SETTINGS[i].toggle).Lock())
            _handlers[i] = toggle->OnStateChange.AddListener([weak, i](int state) {
                if (auto self = weak.Lock())
                    self->OnSettingChange(SETTINGS[i], state);
            });
    // Flag listeners take the slots after the settings: with SETTINGS_COUNT at 5, the game flag at
    // i = 2 goes to _handlers[7]. RemoveToggleHandlers uses the same sum.
    for (int i = 0; i < 4; ++i)
        if (auto toggle = (this->*FLAGS[i].toggle).Lock())
            _handlers[SETTINGS_COUNT + i] = toggle->OnStateChange.AddListener([weak, i](int state) {
                if (auto self = weak.Lock())
                    self->OnFlagChange(FLAGS[i], state);
            });
}

void SettingsScreen::RemoveToggleHandlers() {
    for (int i = 0; i < SETTINGS_COUNT; ++i)
        if (auto toggle = (this->*SETTINGS[i].toggle).Lock(); toggle && _handlers[i])
            toggle->OnStateChange.RemoveListener(_handlers[i]);
    for (int i = 0; i < 4; ++i)
        if (auto toggle = (this->*FLAGS[i].toggle).Lock(); toggle && _handlers[SETTINGS_COUNT + i])
            toggle->OnStateChange.RemoveListener(_handlers[SETTINGS_COUNT + i]);
    // Slots are zeroed even where the toggle no longer exists, so an old handle cannot be used
    // against a toggle later.
    for (int& handler : _handlers)
        handler = 0;
}

// ---- switches ---------------------------------------------------------------------------------

void SettingsScreen::OnSettingChange(const Setting& setting, int state) {
    LogEvent(setting.action, std::to_string(state));
    const Config& config = _client->Config();
    Settings::Save(config.*setting.key, state);
    // The row is recognised by its key member rather than by its position, so reordering the table
    // does not move these side effects to another switch.
    if (setting.key == &Config::SettingsSoundsKey) {
        // State 1 mutes and state 0 brings back the configured volume. The volume is set before
        // the sample sound plays, or the sample would still be muted.
        _sounds->SetSoundVolume(state == 1 ? 0.0f : config.SoundsVolume);
        if (state == 0)
            _sounds->PlaySound(ClientSounds::SELECT);
    } else if (setting.key == &Config::SettingsVibroKey && state == 0) {
        // Vibration has just been switched back on, and one pulse lets the player feel it.
        Vibro::Vibrate(VibroType::DEFAULT);
    }
    if (state == setting.noticeState)
        _notices->Info(Text(setting.notice), nullptr);
}

void SettingsScreen::ToggleDebug() {
    const std::string& key = _client->Config().SettingsDebuggerKey;
    // The stored value is the state that gets flipped; a missing one counts as hidden, so the
    // first call shows the debugger. The save has to precede BindDebug, which reads the value
    // back.
    const bool shown = !Settings::Load<bool>(key, false);
    Settings::Save(key, shown);
    engine::Services::Get<Debugger>()->SwitchVisible(shown);
    BindDebug();
}

// ---- flags ------------------------------------------------------------------------------------

void SettingsScreen::OnFlagChange(const Flag& flag, int state) {
    LogEvent(flag.action, std::to_string(state));
    auto weak = WeakThis<SettingsScreen>();
    // Sends the flag's number with its new state: switching new messages off sends [1, 0]. Nothing
    // is stored here; the toggle has already moved, and LoadFlags sets it from the stored value
    // when the push arrives.
    _connector->Use(Connector::USER)
        ->SendRequest(
            BaseCommands::CHANGE_FLAG, Json::Array({flag.index, state}),
            [weak](Json reply) {
                if (auto self = weak.Lock())
                    self->OnFlagReply(std::move(reply));
            },
            true);
    if (state == 1)
        _notices->Info(Text(flag.notice), nullptr);
}

void SettingsScreen::OnFlagReply(Json reply) {
    auto weak = WeakThis<SettingsScreen>();
    // Receives the reply of a request repeated after a captcha and brings it back to this handler,
    // where it is checked like the first one.
    auto again = [weak](Json repeated) {
        if (auto self = weak.Lock())
            self->OnFlagReply(std::move(repeated));
    };
    // The lobby's "Uf" push carries the accepted flags.
    if (_connector->IsRequestValidated(reply, again, false) == RequestCheck::ERROR)
        _popup->Error(Frontend::ErrorText(Connector::USER, ErrorCode(reply)), nullptr);
}

// ---- language ---------------------------------------------------------------------------------

void SettingsScreen::ChangeLanguage() {
    LogEvent("Languages open");
    auto weak = WeakThis<SettingsScreen>();
    OpenCustom(LANGUAGES_POPUP, Json(), [weak](Json result) {
        if (auto self = weak.Lock())
            self->OnLanguage(std::move(result));
    });
}

void SettingsScreen::OnLanguage(Json result) {
    const std::vector<std::string> languages = _client->Config().Languages();
    // The picker answers with an index into this same list. Closing it without a choice gives -1,
    // and the language stays as it is.
    const int index = ButtonOf(result);
    if (index < 0 || static_cast<std::size_t>(index) >= languages.size())
        return;
    const std::string language = languages[static_cast<std::size_t>(index)];
    // The switch is made and saved at once, without waiting for the server. It must come before
    // BindLanguage at the end, which asks Localization for the current language.
    engine::Services::Get<Localization>()->SetLanguage(language);
    Settings::Save(_client->Config().LanguageKey, language);
    auto weak = WeakThis<SettingsScreen>();
    _connector->Use(Connector::USER)
        ->SendRequest(
            BaseCommands::CHANGE_LANGUAGE, Json::Array({language}),
            [weak, language](Json reply) {
                if (auto self = weak.Lock())
                    self->OnLanguageReply(std::move(reply), language);
            },
            true);
    BindLanguage();
}

void SettingsScreen::OnLanguageReply(Json reply, std::string language) {
    auto weak = WeakThis<SettingsScreen>();
    // The language travels by value through the request and its repeat, so the steps after success
    // use the language this request was sent for, even if the player has picked another since.
    auto again = [weak, language](Json repeated) {
        if (auto self = weak.Lock())
            self->OnLanguageReply(std::move(repeated), language);
    };
    RequestCheck check = _connector->IsRequestValidated(reply, again, false);
    if (check == RequestCheck::CAPTCHA)
        return;  // the repeated request's reply comes here again
    if (check == RequestCheck::ERROR) {
        const std::string code = ErrorCode(reply);
        LogEvent("Change language fail", code);
        _popup->Error(Frontend::ErrorText(Connector::USER, code), nullptr);
        return;
    }
    Json catalogue = _user->AssetsList();
    if (catalogue && (catalogue.IsArray() || catalogue.IsObject()))
        catalogue.Clear();
    else
        _user->SetAssetsList(Json::Array());
    BindDebug();
    Hardware::SaveDeviceSettings("language", language);
    // Sent once the server has accepted the change and the asset list has been dealt with, so
    // listeners that reload their texts do so under the new state.
    Signals::Send<IChangeLanguageAction>([](IChangeLanguageAction& s) { s.SetNewLanguage(); });
    LogEvent("Languages changed", language);
    // The old file goes before the refresh is asked for; the other way round, a file just written
    // by the refresh could be the one deleted.
    Utils::DeleteFile(_client->Config().AchievementsFile(),
                      engine::Engine::Current().device().temporaryCachePath);
    AchievementsRefresh::Update();
}

// ---- avatar -----------------------------------------------------------------------------------

void SettingsScreen::EditAvatar() {
    LogEvent("Edit avatar");
    // The overlay counts raises: a second tap while the source popup is up raises nothing more.
    if (!_isOverlay) {
        _isOverlay = true;
        // While this is set, OnApplicationFocus returns early, so leaving the app for the gallery
        // or camera neither closes popups nor brings the name field back.
        _client->Config().SetIsOverlay(true);
    }
    auto weak = WeakThis<SettingsScreen>();
    try {
        OpenCustom(_client->Config().ImageSelectPopup(), Json(), [weak](Json result) {
            if (auto self = weak.Lock())
                self->OnImageSource(std::move(result));
        });
    } catch (...) {
        // If opening the popup throws, no callback will come to lower the overlay, so it is
        // lowered here before the exception goes on.
        LowerOverlay();
        throw;
    }
    // No popup after the call means there is nothing for Update to watch, so the overlay is
    // lowered at once.
    _isPickerOpen = _customPopup.Lock() != nullptr;
    if (!_isPickerOpen)
        LowerOverlay();
}

void SettingsScreen::OnImageSource(Json result) {
    // Cleared before a picker opens; otherwise Update would see a closed popup and lower the
    // overlay while the player is still choosing.
    _isPickerOpen = false;
    auto weak = WeakThis<SettingsScreen>();
    // One callback serves both gallery and camera. A missing path means the player backed out and
    // shows no error; an empty path is passed on and reported as a failed load.
    auto selected = [weak](std::optional<std::string> path, int degree) {
        auto self = weak.Lock();
        if (!self)
            return;
        if (!path) {  // the player left the picker without a picture
            self->LowerOverlay();
            self->ShowInput(true);
            return;
        }
        self->OnImageSelected(*path, degree);
    };
    const int choice = ButtonOf(result);
    if (choice == static_cast<int>(ImageSelectType::GALLERY)) {
        LogEvent("Get image from gallery");
        Images::Pick(selected);
    } else if (choice == static_cast<int>(ImageSelectType::CAMERA)) {
        LogEvent("Get image from camera");
        Images::Capture(selected);
    } else {
        // Without a source no picker starts, so none would call back to lower the overlay.
        LowerOverlay();
    }
}

void SettingsScreen::OnImageSelected(const std::string& path, int degree) {
    LogEvent("Edit avatar selected");
    // Done on entry, before the checks below, so each way out of this method leaves the overlay
    // down.
    LowerOverlay();
    auto weak = WeakThis<SettingsScreen>();
    auto showInput = [weak] {
        if (auto self = weak.Lock())
            self->ShowInput(true);
    };
    const std::string failure = Text(BaseLocalizations::Plugins::ERROR_IMAGE_LOAD);
    std::error_code error;
    // The error_code overload reports a bad path as false instead of throwing, which matters
    // because this check stands outside the try block.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        _popup->Error(failure, showInput);
        LogEvent("Edit avatar fail");
        return;
    }
    std::string picture;
    // Reading, cropping, turning and encoding share one handler: any std::exception from them is
    // logged with the path and shown to the player as the same load failure.
    try {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            throw std::runtime_error("cannot open the picture");
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
        if (file.bad())
            throw std::runtime_error("cannot read the picture");
        bytes = UtilsPictures::PrepareSquare(bytes, _client->Config().BigAvatar());
        // Degrees become a count of quarter turns: 270 gives 3, and zero or a negative value gives
        // 0. The picture is already square, so a quarter turn does not change its size.
        bytes = UtilsPictures::Rotate(bytes, degree > 0 ? degree / 90 : 0);
        picture = Base64(bytes);
    } catch (const std::exception& e) {
        _stats->LogException(Utils::Format("Load image from path fail: {0}", {path}), e);
        _popup->Error(failure, showInput);
        return;
    }
    ShowInput(true);
    // The encoded picture is captured by value, because the player confirms long after this
    // method's locals are gone.
    ConfirmPrice([weak, picture] {
        if (auto self = weak.Lock()) {
            self->LogEvent("Edit avatar");
            self->SendAvatar(picture);
        }
    });
}

void SettingsScreen::RemoveAvatar() {
    LogEvent("Remove avatar attempt");
    auto weak = WeakThis<SettingsScreen>();
    // Removal takes two consents, this dialog and then the price. Button 0 or below counts as a
    // refusal.
    _popup->Dialog(Text(BaseLocalizations::Headers::CONFIRM), Text(Texts::CONFIRM_REMOVE_AVATAR),
                   Text(BaseLocalizations::Buttons::NO_YES), [weak](int button) {
                       auto self = weak.Lock();
                       if (!self || button <= 0)
                           return;
                       self->LogEvent("Remove avatar confirm");
                       self->ConfirmPrice([weak] {
                           if (auto again = weak.Lock())
                               again->SendAvatar("");
                       });
                   });
}

void SettingsScreen::SendAvatar(const std::string& picture) {
    auto weak = WeakThis<SettingsScreen>();
    _connector->Use(Connector::USER)
        ->SendRequest(
            BaseCommands::SET_AVATAR_PAYED, Json::Array({picture}),
            [weak](Json reply) {
                if (auto self = weak.Lock())
                    self->OnAvatarReply(std::move(reply));
            },
            true);
}

void SettingsScreen::OnAvatarReply(Json reply) {
    auto weak = WeakThis<SettingsScreen>();
    auto again = [weak](Json repeated) {
        if (auto self = weak.Lock())
            self->OnAvatarReply(std::move(repeated));
    };
    RequestCheck check = _connector->IsRequestValidated(reply, again, false);
    // The player still has to solve the captcha; the repeated request's reply enters here again
    // through again, so nothing is logged or shown yet.
    if (check == RequestCheck::CAPTCHA)
        return;
    if (check == RequestCheck::SUCCESS) {
        LogEvent("Edit avatar success");  // the picture comes with the next info of the player
        return;
    }
    const std::string code = ErrorCode(reply);
    // "AN" is left out of the failure events: it leads to the offer to visit the shop, in
    // ShowKnownRefusal.
    if (code == "B")
        LogEvent("Edit avatar load banned", code);
    else if (code == "US")
        LogEvent("Edit avatar load size limit", code);
    else if (code != "AN")
        LogEvent("Edit avatar load fail", code);
    if (!ShowKnownRefusal(reply, code))
        _popup->Error(Frontend::ErrorText(Connector::USER, code), nullptr);
}

bool SettingsScreen::ShowKnownRefusal(const Json& reply, const std::string& code) {
    // Handles the refusals that need more than a plain message and returns true once it has shown
    // something. On false nothing has been shown, and the caller must show the error itself.
    const std::string text = Frontend::ErrorText(Connector::USER, code);
    if (code == "B") {
        std::string until;
        // The second element is optional. When it is missing or not a number, the message still
        // appears, with an empty string in the date's place.
        if (reply.Size() > 1 && reply[1].IsNumber())
            until = ChatItemController::FormatDate(Text(Localizations::Client::BAN_DATE_MASK),
                                                   reply[1].AsInt64());
        _popup->Error(Utils::Format(text, {until}), nullptr);
        return true;
    }
    if (code == "US") {
        std::string limit;
        // For "US" the same element is a byte count, turned into readable text for the message.
        if (reply.Size() > 1 && reply[1].IsNumber())
            limit = Utils::ConvertToStringBytes(reply[1].AsInt64(), 2);
        _popup->Error(Utils::Format(text, {limit}), nullptr);
        return true;
    }
    if (code == "AN") {
        auto weak = WeakThis<SettingsScreen>();
        _popup->Dialog(Text(BaseLocalizations::Headers::CONFIRM),
                       Text(Localizations::Pay::NOT_ENOUGH_FOR_PAY),
                       Text(Localizations::Pay::CLOSE_BUY), [weak](int button) {
                           if (auto self = weak.Lock(); self && button > 0)
                               self->Screen(ScreensNames::SHOP);
                       });
        return true;
    }
    return false;
}

// ---- price ------------------------------------------------------------------------------------

void SettingsScreen::RequestPrice() {
    auto weak = WeakThis<SettingsScreen>();
    engine::Services::Get<RemoteConfig>()->Request(
        RemoteConfigActions::UPDATE_PRICE,
        [weak](Json reply) {
            auto self = weak.Lock();
            // An unusable reply leaves _updateData alone, so a price received earlier stays in
            // use.
            if (self && reply && reply.IsArray() && !reply.Empty())
                self->_updateData = reply[0];
        },
        true);
}

void SettingsScreen::ConfirmPrice(std::function<void()> confirmed) {
    // Without a price there is nothing to confirm: ask again and let the player retry.
    if (!IsPrice(_updateData)) {
        RequestPrice();
        _notices->Info(Text(PRICE_UNKNOWN), nullptr);
        return;
    }
    // IsPrice has made sure of the id and count that the payment popup receives. Closing it
    // without an answer gives -1, so confirmed runs only after a positive button.
    OpenCustom(PAY_POPUP, _updateData, [confirmed = std::move(confirmed)](Json result) {
        if (ButtonOf(result) > 0)
            confirmed();
    });
}

// ---- name -------------------------------------------------------------------------------------

void SettingsScreen::OnNameChange(const std::string& name) {
    _cachedName = name;
}

void SettingsScreen::OnNameChanged(const std::string& name) {
    _cachedName = name;
}

void SettingsScreen::UpdateName() {
    // Focus is dropped whether or not the name has changed; the comparison below then spares an
    // unchanged name the payment popup.
    if (auto field = _nameInput.Lock())
        field->SetFocus(false);
    if (_cachedName && *_cachedName != _user->Name())
        SetName(*_cachedName);
}

void SettingsScreen::SetName(const std::string& name) {
    // Trimmed before the empty check, so a name made of spaces is refused before any price is
    // shown. The trimmed form is also what gets sent.
    const std::string trimmed = Trim(name);
    if (trimmed.empty()) {
        _popup->Error(Text(Texts::EMPTY_NAME), nullptr);
        return;
    }
    auto weak = WeakThis<SettingsScreen>();
    ConfirmPrice([weak, trimmed] {
        auto self = weak.Lock();
        if (!self)
            return;
        self->LogEvent("Edit name");
        self->_connector->Use(Connector::USER)
            ->SendRequest(
                BaseCommands::SET_NAME_PAYED, Json::Array({trimmed}),
                [weak](Json reply) {
                    if (auto again = weak.Lock())
                        again->OnNameReply(std::move(reply));
                },
                true);
    });
}

void SettingsScreen::OnNameReply(Json reply) {
    auto weak = WeakThis<SettingsScreen>();
    auto again = [weak](Json repeated) {
        if (auto self = weak.Lock())
            self->OnNameReply(std::move(repeated));
    };
    RequestCheck check = _connector->IsRequestValidated(reply, again, false);
    if (check == RequestCheck::CAPTCHA)
        return;
    if (check == RequestCheck::SUCCESS) {
        _notices->Success(Text(Texts::NAME_UPDATED), nullptr);
        LogEvent("Edit name success");
        return;
    }
    const std::string code = ErrorCode(reply);
    if (code == "B")
        LogEvent("Edit name banned", code);
    else if (code != "AN")
        LogEvent("Edit name fail", code);
    // "US" is kept away from ShowKnownRefusal, which would word it as a picture's size limit; here
    // it gets the plain error text. "B" and "AN" are still handled there.
    if (code == "US" || !ShowKnownRefusal(reply, code))
        _popup->Error(Frontend::ErrorText(Connector::USER, code), nullptr);
}

// ---- account deletion -------------------------------------------------------------------------

void SettingsScreen::DeleteUser() {
    auto weak = WeakThis<SettingsScreen>();
    const std::string title = Text(BaseLocalizations::Headers::WARNING);
    const std::string buttons = Text(BaseLocalizations::Buttons::NO_YES);
    // Deletion needs a yes in two dialogs, one opened from the other's callback. The title and
    // buttons are captured by value because the second dialog opens after this method has
    // returned.
    _popup->Dialog(title, Text(BaseLocalizations::Common::USER_DELETE_REQUEST), buttons,
                   [weak, title, buttons](int first) {
                       auto self = weak.Lock();
                       if (!self || first <= 0)
                           return;
                       self->_popup->Dialog(
                           title, self->Text(BaseLocalizations::Common::CONTINUE_CONFIRM), buttons,
                           [weak](int second) {
                               auto again = weak.Lock();
                               if (!again || second <= 0)
                                   return;
                               again->_connector->Use(Connector::USER)
                                   ->SendRequest(
                                       BaseCommands::USER_DELETE,
                                       [weak](Json reply) {
                                           if (auto last = weak.Lock())
                                               last->OnDeleteReply(std::move(reply));
                                       },
                                       true);
                           });
                   });
}

void SettingsScreen::OnDeleteReply(Json reply) {
    auto weak = WeakThis<SettingsScreen>();
    auto again = [weak](Json repeated) {
        if (auto self = weak.Lock())
            self->OnDeleteReply(std::move(repeated));
    };
    RequestCheck check = _connector->IsRequestValidated(reply, again, false);
    if (check == RequestCheck::CAPTCHA)
        return;
    if (check == RequestCheck::SUCCESS) {
        Back();
        LogEvent("Delete user success");
        return;
    }
    const std::string code = ErrorCode(reply);
    LogEvent("Delete user fail", code);
    _popup->Error(Frontend::ErrorText(Connector::USER, code), nullptr);
}

// ---- the rest ---------------------------------------------------------------------------------

void SettingsScreen::CopyRID() {
    LogEvent("Copy RID");
    Hardware::CopyToClipboard(_user->RID());
    _notices->Info(Text(Texts::PLAYER_ID_COPIED), nullptr);
}

void SettingsScreen::OpenShare() {
    LogEvent("Open share");
    Share::Text(Tools::GenerateShareText());
}

void SettingsScreen::PopupShow() {
    ShowInput(false);
}

void SettingsScreen::PopupHide() {
    ShowInput(true);
}

void SettingsScreen::UserInfo(std::int64_t id, Json data) {
    // The signal carries a player's id, so news of other players is dropped. Each field below is
    // optional and checked for its type, and one that is absent leaves the shown value alone.
    if (!_user || id != _user->ID() || !data || !data.IsObject())
        return;
    if (auto avatar = _avatar.Lock()) {
        if (data.Has("a") && data["a"].IsString())
            avatar->SetPhoto(data["a"].AsString());
        if (data.Has("r") && data["r"].IsNumber())
            avatar->SetRating(data["r"].AsInt64());
        if (data.Has("f") && data["f"].IsNumber())
            avatar->SetFrame(data["f"].AsInt());
    }
    if (data.Has("n") && data["n"].IsString())
        SetFieldText(data["n"].AsString());
}

void SettingsScreen::OnApplicationFocus(bool hasFocus) {
    // An overlay means the app lost focus to a picker this game opened itself, so popups and the
    // name field are left as they are.
    if (!_isShown || _client->Config().IsOverlay())
        return;
    if (hasFocus) {
        ShowInput(true);
        return;
    }
    _popup->Hide(nullptr);
    // A custom popup is closed only while the one opened by this screen still exists.
    if (_customPopup.Lock())
        _popup->HideCustom();
}

void SettingsScreen::OpenCustom(const std::string& path, Json data,
                                std::function<void(Json)> result) {
    auto weak = WeakThis<SettingsScreen>();
    CustomPopupController* popup =
        _popup->Custom(path, std::move(data), PopupTransition::DEFAULT, true,
                       [weak, result = std::move(result)](Json answer) {
                           // The reference is cleared before result runs, because result may open
                           // another custom popup whose reference must not be wiped afterwards.
                           // Note that result runs even if the screen is gone, so the callbacks
                           // passed in check their own weak reference.
                           if (auto self = weak.Lock())
                               self->_customPopup = nullptr;
                           result(std::move(answer));
                       });
    _customPopup = engine::Weak<CustomPopupController>(popup);
}

void SettingsScreen::SetFieldText(const std::string& text) {
    auto field = _nameInput.Lock();
    if (!field)
        return;
    // Until the native field is made it only keeps the text for later; the engine's field
    // under it holds the name meanwhile, so the field reads right at once.
    if (auto* input = field->InputField())
        input->SetTextWithoutNotify(text);
    field->SetText(text);
}

void SettingsScreen::ShowInput(bool visible) {
    if (auto field = _nameInput.Lock())
        field->SetVisible(visible);
}

void SettingsScreen::LowerOverlay() {
    // Config counts raises, so this flag keeps them paired: one raise by this screen is answered
    // by one lowering, however many paths call here.
    if (!_isOverlay)
        return;
    _isOverlay = false;
    // Looked up afresh and checked for null instead of using _client, since OnDestroy also comes
    // here and the service may already be gone by then.
    if (auto* client = engine::Services::Find<Client>())
        client->Config().SetIsOverlay(false);
}

void SettingsScreen::LogEvent(const std::string& action, const std::string& label) {
    _stats->LogEvent(CATEGORY, action, label, 0);
}

std::string SettingsScreen::Text(const std::string& key) const {
    return Frontend::Text(key);
}
