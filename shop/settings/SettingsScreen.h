#pragma once
// The settings ("Settings"): the player's avatar, name, public id and the app version; the
// switches of sounds, vibration, the table's skins and tile highlighting, stored on the device;
// the four privacy flags, kept by the lobby ("f", confirmed by the push "Uf"); the interface
// language ("LC"); paid name and avatar changes ("NP", "AvP") at the price of the remote value
// "user_update_price"; the debug overlay; sharing; and account deletion ("UD").
//
// A toggle's state is the index of its picture. Sounds, vibration and highlight store 0 for on;
// the two skin switches store 1 for "show the strongest player's skin"; a privacy flag is 1 for
// allowed. The screen never writes the flags' preferences: the user service does on "Uf".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Weak.h"
#include "foundation/Json.h"
#include "foundation/SignalInterfaces.h"
#include "ui/ScreenController.h"
#include "ui/ScreenView.h"

class AvatarController;
class Caches;
class Client;
class Connector;
class CustomPopupController;
class DataBindContext;
class Loader;
class MobileInputField;
class Notice;
class Popup;
class Sounds;
class Stats;
class ToggleButton;
class User;

class SettingsView : public ScreenView {
public:
    std::string Name() const override;
};

class SettingsScreen : public ScreenController, public IPopupAction, public IUserInfo {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Screens/Settings";
    static constexpr const char* LANGUAGE_ICON_MASK = "language-{0}-icon";
    static constexpr const char* LANGUAGES_POPUP = "Prefabs/LanguagesPopup";
    static constexpr const char* PAY_POPUP = "Prefabs/ConfirmPayPopup";
    static constexpr const char* CATEGORY = "Settings";
    static constexpr const char* PRICE_UNKNOWN = "settings.price-unknown";

    // Set in the screen's template.
    engine::Weak<ToggleButton> SoundsToggle, VibroToggle, InviteToggle, MessagesToggle, GameToggle,
        SmileysToggle, HighlightToggle, BonesToggle, TableToggle;

    void OnShowed() override;
    void OnStartShow(Json data) override;
    void OnHide() override;

    // The template's controls.
    void EditAvatar();
    void RemoveAvatar();
    void UpdateName();
    void OnNameChange(const std::string& name);
    void OnNameChanged(const std::string& name);
    void ChangeLanguage();
    void CopyRID();
    void OpenShare();
    void ToggleDebug();
    void DeleteUser();

    // The image plug-in's answer.
    void OnImageSelected(const std::string& path, int degree);
    void SetName(const std::string& name);

    void PopupShow() override;
    void PopupHide() override;
    void UserInfo(std::int64_t id, Json data) override;

    // The price of a paid change, {"id", "count"}; absent until the lobby told it.
    const Json& UpdateData() const { return _updateData; }
    bool IsShown() const { return _isShown; }

protected:
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    struct Setting;
    struct Flag;
    static const Setting SETTINGS[];
    static const Flag FLAGS[];

    void Prepare();
    void LoadData();
    void LoadFlags();
    void BindLanguage();
    void BindDebug();
    void AddToggleHandlers();
    void RemoveToggleHandlers();
    void OnSettingChange(const Setting& setting, int state);
    void OnFlagChange(const Flag& flag, int state);
    void RequestPrice();
    // Opens the price confirmation, or asks for the price again when it is not known yet.
    void ConfirmPrice(std::function<void()> confirmed);
    void OpenCustom(const std::string& path, Json data, std::function<void(Json)> result);
    void OnImageSource(Json result);
    void OnLanguage(Json result);
    void SendAvatar(const std::string& picture);
    void ShowInput(bool visible);
    void SetFieldText(const std::string& text);
    void LowerOverlay();
    void LogEvent(const std::string& action, const std::string& label = "");
    std::string Text(const std::string& key) const;
    // The ban, size and funds refusals shared by the name and the avatar replies.
    bool ShowKnownRefusal(const Json& reply, const std::string& code);

    void OnFlagReply(Json reply);
    void OnLanguageReply(Json reply, std::string language);
    void OnAvatarReply(Json reply);
    void OnNameReply(Json reply);
    void OnDeleteReply(Json reply);

    engine::Weak<SettingsView> _view;
    engine::Weak<DataBindContext> _context;
    engine::Weak<AvatarController> _avatar;
    engine::Weak<MobileInputField> _nameInput;
    engine::Weak<CustomPopupController> _customPopup;
    Popup* _popup = nullptr;
    Loader* _loader = nullptr;
    User* _user = nullptr;
    Stats* _stats = nullptr;
    Client* _client = nullptr;
    Sounds* _sounds = nullptr;
    Caches* _caches = nullptr;
    Connector* _connector = nullptr;
    Notice* _notices = nullptr;

    std::optional<std::string> _cachedName;
    Json _updateData;
    bool _isPrepared = false;
    bool _isShown = false;
    bool _isOverlay = false;  // the image source or the picker is in front
    bool _isPickerOpen = false;
    int _handlers[9] = {};
    int _flagPush = 0;
};
