#pragma once
// The screen "Chat": the one-to-one conversation with one other player, whose user id is the
// chat id. It loads the conversation page by page (newest first from the server, shown oldest
// first), follows the messages the server pushes for it, sends texts and pictures, deletes
// messages, and keeps its input box above the on-screen keyboard. The text is typed in a native
// field that is hidden while any popup covers the screen.
//
// Sections: the screen cycle, pages and pushes, sending, the input box, rows.

#include <cstdint>
#include <string>

#include "engine/Weak.h"
#include "foundation/Json.h"
#include "foundation/SignalInterfaces.h"
#include "lobby/ChatItemView.h"
#include "ui/Direction.h"
#include "ui/ScreenController.h"

namespace engine {
class GameObject;
}
class AvatarController;
class Caches;
class ChatView;
class Client;
class Connector;
class CustomPopupController;
class DataBindContext;
class Loader;
class MobileInputField;
class Popup;
class Scroller;
class Stats;
class User;

enum class ChatInputType { MESSAGE = 0, PICTURE = 1 };

class ChatScreen : public ScreenController, public IAuthAction, public IPopupAction {
public:
    static constexpr const char* TEMPLATE = "Prefabs/ChatScreen";
    static constexpr const char* ROW_TEMPLATE = "Prefabs/ChatItem";
    static constexpr int MIN_ITEM_HEIGHT = 104;
    static constexpr int MAX_LINE_CHARACTERS_COUNT = 25;
    static constexpr float LINE_HEIGHT = 40.0f;
    static constexpr int COEF = 10;
    static constexpr int ASSET_HEIGHT_COUNT = 230;
    static constexpr int ASSET_HEIGHT = 190;
    static constexpr const char* MESSAGE_ICON = "messages-button-on";
    static constexpr const char* PICTURE_ICON = "send-image-button";
    // The image-source popup's results.
    static constexpr int IMAGE_CAMERA = 0;
    static constexpr int IMAGE_GALLERY = 1;

    void OnStartShow(Json data) override;
    void OnShowed() override;
    void OnHide() override;

    void SendMessage();
    void OnMessageInputChanged(const std::string& value);
    void GetUserInfo();
    void DeleteMessage(std::int64_t id);
    void OnKeyboard(bool isShow, int height);

    void OnPull(Direction direction);
    void OnFill(int index, engine::GameObject* view);
    int OnHeight(int index);

    void AuthComplete() override;
    void PopupShow() override;
    void PopupHide() override;

    // A row's height from its record alone (no text layout).
    static int GetMessageItemHeight(const Json& record);
    // Lines of a text: the pieces between line breaks, plus one per full 25 characters of each.
    static int LinesCount(const std::string& text);
    // The normalized start a pushed message scrolls from in a list of total messages.
    static float PushScrollStart(int total);

    std::int64_t ChatId() const { return _chatId; }
    const Json& ListData() const { return _listData; }
    ChatInputType InputType() const { return _currentInputType; }
    const Json& ImagePrice() const { return _imagePrice; }

protected:
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

private:
    void Prepare();
    void LoadImagePrice();
    void OnImagePrice(Json reply);
    void LoadNewest();
    void OnNewest(Json reply);
    void OnOlder(Json reply);
    // Hides the loader and checks a page reply (`retry` answers again after a captcha); true
    // when it is a page of the conversation shown now.
    bool AcceptPage(const Json& reply, void (ChatScreen::*retry)(Json));
    void CancelPage();
    void OnNewMessage(Json data);
    void OnMessageDelete(Json data);
    void OnSendMessage(Json reply);
    void OnSendPicture(Json reply);
    void OnDelete(Json reply);
    void OnLeave(Json reply);
    void OnImageSelected(const std::string& path, int degree);
    void OnImageSource(Json result);
    void ClearInput();
    void UpdateSendIcon();
    void HideKeyboard();
    void ShowInput(bool visible);
    // This screen's own raises of the shared overlay count, each lowered once.
    void RaiseOverlay(bool& flag);
    void LowerOverlay(bool& flag);
    std::string ErrorCode(const Json& reply) const;
    void ShowError(const Json& reply);
    // A reply callback that reaches this screen only while it exists.
    template <class Method>
    std::function<void(Json)> Reply(Method method);

    engine::Weak<ChatView> _view;
    engine::Weak<Scroller> _list;
    Json _listData = Json::Array();
    Connector* _connector = nullptr;
    engine::Weak<AvatarController> _avatar;
    Loader* _loader = nullptr;
    Popup* _popup = nullptr;
    Stats* _stats = nullptr;
    User* _user = nullptr;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    int _requestId = -1;
    std::int64_t _chatId = -1;
    engine::Weak<DataBindContext> _context;
    engine::Weak<MobileInputField> _inputMessage;
    ChatInputType _currentInputType = ChatInputType::PICTURE;
    Json _imagePrice;
    engine::Weak<CustomPopupController> _customPopup;
    bool _prepared = false;
    bool _shown = false;
    bool _priceAsked = false;
    bool _pickerOverlay = false, _sendOverlay = false;
    bool _customPopupOpen = false;
    int _pushMessage = 0, _pushDelete = 0, _keyboard = -1;
    int _fill = 0, _pull = 0;
};
