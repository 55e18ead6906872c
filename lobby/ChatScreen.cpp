/*
 * Runs the screen of one conversation: it loads messages in pages, keeps them in _listData oldest
 * first, answers the scroller from there by index and sends texts and pictures. OnStartShow fills
 * the references and picks the conversation, OnShowed registers listeners and asks for the newest
 * page, and OnHide takes the listeners off. Callbacks hold the screen weakly, so an answer that
 * comes after its destruction is dropped. Sending and deleting do not touch the list; the server's
 * pushes do. The screen's own raises of the shared overlay state are kept in flags, and while that
 * state is up, focus changes are ignored.
 */
#include "lobby/ChatScreen.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextInput.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/EmojiHelper.h"
#include "foundation/Frontend.h"
#include "foundation/Localizations.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "lobby/ChatItemController.h"
#include "lobby/ChatView.h"
#include "lobby/RequestLoading.h"
#include "lobby/ScrollerRows.h"
#include "net/Connector.h"
#include "platform/Hardware.h"
#include "platform/Images.h"
#include "platform/MobileInputField.h"
#include "ui/AvatarController.h"
#include "ui/ClientSounds.h"
#include "ui/CustomPopupController.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Popup.h"
#include "ui/Scroller.h"
#include "ui/Sounds.h"

namespace {

constexpr const char* CATEGORY = "Chat";

// Cuts blanks from the ends only: "  a b " gives "a b", and a text of nothing but blanks gives an
// empty one. Once a first character is found a last one exists too, so the second search needs no
// check.
std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    std::size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos)
        return "";
    return text.substr(begin, text.find_last_not_of(blanks) + 1 - begin);
}

std::string Base64(const std::vector<std::uint8_t>& bytes) {
    // Base64 gives 4 characters for each 3 bytes begun, and EVP_EncodeBlock also writes a closing
    // zero, hence the extra place. For 5 bytes that is 4 * 2 + 1 = 9; the call returns 8 and the
    // resize drops the zero.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                 static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string T(const char* key) {
    return Frontend::Text(key);
}

}  // namespace

// Wraps a method as a request callback. Handlers also pass the wrapper of themselves to
// IsRequestValidated, so that a request repeated after a captcha is answered in the same method.
template <class Method>
std::function<void(Json)> ChatScreen::Reply(Method method) {
    auto weak = WeakThis<ChatScreen>();
    return [weak, method](Json reply) {
        if (auto self = weak.Lock())
            ((*self).*method)(std::move(reply));
    };
}

// ---- rows

int ChatScreen::LinesCount(const std::string& text) {
    // Estimates lines after wrapping: a piece between line breaks counts as one line, plus one for
    // each MAX_LINE_CHARACTERS_COUNT characters in it. An empty text is 1 line, and "a" with a
    // break after it is 2, as the empty piece at the end counts too.
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::size_t piece = (end == std::string::npos ? text.size() : end) - start;
        // Characters, not bytes: continuation bytes of UTF-8 do not count.
        std::size_t characters = 0;
        for (std::size_t i = start; i < start + piece; ++i)
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
                ++characters;
        lines += 1 + static_cast<int>(characters / MAX_LINE_CHARACTERS_COUNT);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// OnHeight and OnFill both take the height from here, so the space the scroller reserves and the
// size the row lays itself out to agree. Both callers catch what parsing a bad record throws.
int ChatScreen::GetMessageItemHeight(const Json& record) {
    int type = record["t"].AsInt();
    if (type == static_cast<int>(ChatType::TEXT)) {
        // The "m" field is JSON text in itself, so it is parsed once more: only then does an
        // escaped line break become a real one that LinesCount can see.
        int lines = LinesCount(Json::Parse(record["m"].AsString()).AsString());
        if (lines == 1)
            return MIN_ITEM_HEIGHT;
        // MIN_ITEM_HEIGHT already holds the first line, so 3 lines add 2 * LINE_HEIGHT, rounded
        // once for the sum and not for each line.
        return static_cast<int>(std::lround((lines - 1) * LINE_HEIGHT)) + MIN_ITEM_HEIGHT;
    }
    if (type == static_cast<int>(ChatType::ASSET)) {
        Json asset = Json::Parse(record["m"].AsString());
        return asset["count"].AsInt64() > 1 ? ASSET_HEIGHT_COUNT : ASSET_HEIGHT;
    }
    if (type == static_cast<int>(ChatType::PICTURE)) {
        // Without a running engine or a registered client a default Config gives the height.
        auto* client = engine::Engine::HasCurrent() ? engine::Services::Find<Client>() : nullptr;
        return client ? client->Config().ChatImagePreview() : Config().ChatImagePreview();
    }
    return MIN_ITEM_HEIGHT;
}

// Comes to the smaller of 1 / COEF and 1 / total: up to COEF rows the result stays at 1 / COEF,
// and beyond that it shrinks as the list grows. The total must be above 0; OnNewMessage calls this
// from 2 rows on.
float ChatScreen::PushScrollStart(int total) {
    return std::min(1.0f, static_cast<float>(COEF) / static_cast<float>(total)) /
           static_cast<float>(COEF);
}

int ChatScreen::OnHeight(int index) {
    // One unreadable record gets the smallest height and a log entry, instead of an exception that
    // passes into the scroller.
    try {
        return GetMessageItemHeight(_listData[index]);
    } catch (const std::exception& e) {
        _stats->LogException("Chat row height error", e);
        return MIN_ITEM_HEIGHT;
    }
}

void ChatScreen::OnFill(int index, engine::GameObject* view) {
    try {
        Json record = _listData[index];
        int height = GetMessageItemHeight(record);
        auto side =
            record["f"].AsInt64() != _user->ID() ? ChatMessageSide::OPPONENT : ChatMessageSide::MY;
        if (auto* row = view ? view->GetComponent<ChatItemController>() : nullptr)
            row->SetData(this, record, height, side);
    } catch (const std::exception& e) {
        // The row keeps what it showed.
        _stats->LogException("Chat row fill error", e);
    }
}

// ---- the screen cycle

void ChatScreen::Prepare() {
    // OnStartShow calls this at each show and the flag keeps the work to the first: a second pass
    // would add another onValueChanged listener, and each change of the text would be handled
    // twice.
    if (_prepared)
        return;
    _prepared = true;
    _view = engine::Weak<ChatView>(GetComponent<ChatView>());
    _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
    _list = engine::Weak<Scroller>(GetComponentInChildren<Scroller>(true));
    _avatar = engine::Weak<AvatarController>(GetComponentInChildren<AvatarController>(true));
    _inputMessage = engine::Weak<MobileInputField>(GetComponentInChildren<MobileInputField>(true));
    _connector = engine::Services::Get<Connector>();
    _loader = engine::Services::Get<Loader>();
    _popup = engine::Services::Get<Popup>();
    _stats = engine::Services::Get<Stats>();
    _user = engine::Services::Get<User>();
    _caches = engine::Services::Get<Caches>();
    _client = engine::Services::Get<Client>();
    if (auto avatar = _avatar.Lock())
        avatar->Prepare(_client->Config().BigAvatar());
    if (auto field = _inputMessage.Lock()) {
        if (auto* input = field->InputField()) {
            auto weak = WeakThis<ChatScreen>();
            input->onValueChanged.AddListener([weak](const std::string& value) {
                if (auto self = weak.Lock())
                    self->OnMessageInputChanged(value);
            });
        }
    }
}

void ChatScreen::OnStartShow(Json data) {
    // Has to come first, because the services and references used below are filled there.
    Prepare();
    if (auto field = _inputMessage.Lock())
        field->SetText("");
    if (auto list = _list.Lock()) {
        list->TopPullLabel = T(BaseLocalizations::Common::PULL_REFRESH);
        list->TopReleaseLabel = T(BaseLocalizations::Common::PULL_RELEASE);
    }
    // Back from another screen hands no data: the conversation stays the last one.
    if (data && data.IsObject() && data.Has("id"))
        _chatId = data["id"].AsInt64();
    // The general header stands until the partner's name arrives, and stays if the answer brings
    // none.
    auto context = _context.Lock();
    if (context)
        context->Set("header", T(Localizations::Chat::HEADER));
    auto weak = WeakThis<ChatScreen>();
    // The callback keeps the id it asked for. If another conversation has been opened before the
    // answer comes, the former partner's name and photo are dropped.
    std::int64_t chatId = _chatId;
    _caches->GetUserInfo(_chatId, [weak, chatId](Json info) {
        auto self = weak.Lock();
        if (!self || self->_chatId != chatId || !info || !info.IsObject())
            return;
        if (auto avatar = self->_avatar.Lock()) {
            if (info.Has("a"))
                avatar->SetPhoto(info["a"].AsString());
            if (info.Has("r"))
                avatar->SetRating(info["r"].AsInt64());
            if (info.Has("f"))
                avatar->SetFrame(info["f"].AsInt());
        }
        if (auto ctx = self->_context.Lock(); ctx && info.Has("n"))
            ctx->Set("header", EmojiHelper::ParseEmojiSequence(info["n"].AsString()));
    });
}

// What is registered here is undone in OnHide through the kept handles: the two pushes, the pull
// listener, the rows, the keyboard handler and the signals. A new registration needs its
// counterpart there, or the next show would leave two of them.
void ChatScreen::OnShowed() {
    _shown = true;
    _stats->LogScreen("Chat");
    if (auto* connection = _connector->Use(Connector::USER)) {
        _pushMessage = connection->On("CM", Reply(&ChatScreen::OnNewMessage), true);
        _pushDelete = connection->On("CMD", Reply(&ChatScreen::OnMessageDelete), true);
    }
    if (auto list = _list.Lock()) {
        auto weak = WeakThis<ChatScreen>();
        _pull = list->OnPull.AddListener([weak](Direction direction) {
            if (auto self = weak.Lock())
                self->OnPull(direction);
        });
        _fill = lobby::FeedRows(*list, weak, MIN_ITEM_HEIGHT);
    }
    if (auto* hardware = Hardware::TryInstance()) {
        auto weak = WeakThis<ChatScreen>();
        _keyboard = hardware->OnKeyboardAction.Add([weak](bool isShow, int height) {
            if (auto self = weak.Lock())
                self->OnKeyboard(isShow, height);
        });
    }
    LoadImagePrice();
    LoadNewest();
    Signals::Subscribe(this);
}

void ChatScreen::OnHide() {
    _shown = false;
    Signals::Unsubscribe(this);
    _loader->Hide(nullptr);
    if (auto* connection = _connector->Use(Connector::USER)) {
        connection->Off("CM", _pushMessage);
        connection->Off("CMD", _pushDelete);
    }
    if (auto field = _inputMessage.Lock())
        field->Hide();
    if (auto list = _list.Lock())
        list->OnPull.RemoveListener(_pull);
    lobby::StopRows(_list, _fill);
    if (auto* hardware = Hardware::TryInstance())
        hardware->OnKeyboardAction.Remove(_keyboard);
    _keyboard = -1;
    // The keyboard handler is already removed, so no closing event can bring the input box back
    // down; this call does it directly.
    HideKeyboard();
    // The screen is gone: no overlay of its own stays up.
    LowerOverlay(_pickerOverlay);
    LowerOverlay(_sendOverlay);
    if (auto* connection = _connector->Use(Connector::USER))
        connection->SendRequest("CE", Json::Array({_chatId}), Reply(&ChatScreen::OnLeave), true);
}

void ChatScreen::OnLeave(Json reply) {
    _loader->Hide(nullptr);
    RequestCheck check = _connector->IsRequestValidated(reply, Reply(&ChatScreen::OnLeave), false);
    if (check == RequestCheck::ERROR)
        ShowError(reply);
}

void ChatScreen::OnDestroy() {
    // After OnHide both flags are down and these calls return at once; if the screen is destroyed
    // while shown, they give its raises back.
    LowerOverlay(_pickerOverlay);
    LowerOverlay(_sendOverlay);
    ScreenController::OnDestroy();
}

void ChatScreen::Update() {
    // The image-source popup went without a result (a tap outside, replaced, hidden): the
    // overlay it raised goes with it.
    if (_pickerOverlay && !_customPopup.Lock() && _customPopupOpen) {
        _customPopupOpen = false;
        LowerOverlay(_pickerOverlay);
    }
}

// ---- errors and the overlay

std::string ChatScreen::ErrorCode(const Json& reply) const {
    // The code is the first element: ["B", 1700000000] gives "B", [12] gives "12", and an object
    // there gives its JSON text. A reply that is empty or no array gives an empty code.
    if (!reply.IsArray() || reply.Empty())
        return "";
    Json code = reply[0];
    return code.IsString() || code.IsNumber() ? code.AsString() : code.ToString();
}

void ChatScreen::ShowError(const Json& reply) {
    _popup->Error(Frontend::ErrorText(Connector::USER, ErrorCode(reply)), nullptr);
}

// The overlay state is shared, and chat rows raise it too, so a double raise or a lowering without
// a raise would upset the others. The flag lets one raise and one lowering through in turn. The
// picker and the sending have a flag each, so the end of one does not end the other.
void ChatScreen::RaiseOverlay(bool& flag) {
    if (flag)
        return;
    flag = true;
    _client->Config().SetIsOverlay(true);
}

void ChatScreen::LowerOverlay(bool& flag) {
    if (!flag)
        return;
    flag = false;
    // This runs from OnDestroy as well, when the client may already be gone, so it is looked up
    // again and tested instead of reached through _client.
    if (auto* client = engine::Services::Find<Client>())
        client->Config().SetIsOverlay(false);
}

// ---- pages and pushes

void ChatScreen::LoadImagePrice() {
    // The price is kept once it is known: _priceAsked bars a second request while the first is
    // under way, _imagePrice does so after the answer. An error clears _priceAsked, so the next
    // show asks again.
    if (_imagePrice || _priceAsked)
        return;
    _priceAsked = true;
    if (auto* connection = _connector->Use(Connector::USER))
        connection->SendRequest("CGP", Reply(&ChatScreen::OnImagePrice), true);
}

void ChatScreen::OnImagePrice(Json reply) {
    RequestCheck check =
        _connector->IsRequestValidated(reply, Reply(&ChatScreen::OnImagePrice), false);
    if (check == RequestCheck::CAPTCHA)
        return;
    if (check == RequestCheck::ERROR) {
        _priceAsked = false;
        ShowError(reply);
        return;
    }
    _imagePrice = reply;
    const auto& config = _client->Config();
    if (auto context = _context.Lock()) {
        // The reply is read as asset and amount: the second element is the shown count, and the
        // first picks the icon through the mask.
        context->Set("image-count", reply[1].AsString());
        context->Set("image-asset",
                     _caches->GetSprite(Utils::Format(config.AssetIconMask, {reply[0].AsString()}),
                                        config.AssetsAtlas()));
    }
    if (auto view = _view.Lock())
        view->ShowImagePrice();
}

// Both page requests hand this to the loading indicator; _requestId holds the request sent last.
void ChatScreen::CancelPage() {
    if (auto* connection = _connector->Use(Connector::USER))
        connection->CancelRequest(_requestId);
    _loader->Hide(nullptr);
}

void ChatScreen::LoadNewest() {
    lobby::RequestLoading(*_loader, WeakThis<ChatScreen>(), &ChatScreen::CancelPage);
    // A 0 in the second place asks for the newest messages. OnPull puts the id of the oldest held
    // row there to get the ones before it.
    if (auto* connection = _connector->Use(Connector::USER))
        _requestId = connection->SendRequest("CC", Json::Array({_chatId, 0}),
                                             Reply(&ChatScreen::OnNewest), true);
}

namespace {

// The request's parameters come back as the reply's last element: a page of another
// conversation than the shown one is not for this screen.
bool IsForChat(const Json& reply, std::int64_t chatId) {
    // A reply without readable parameters is let through. With conversation 9 shown, [page, [7,
    // 0]] is refused and [page, [9, 0]] accepted.
    if (!reply.IsArray() || reply.Size() < 2)
        return true;
    Json params = reply[reply.Size() - 1];
    if (!params.IsArray() || params.Empty() || !params[0].IsNumber())
        return true;
    return params[0].AsInt64() == chatId;
}

// Turns a page, which comes newest first, into the order of _listData. The index is tested before
// it is lowered, so the unsigned counter stops after 0 and an empty page skips the loop.
Json Reversed(const Json& page) {
    Json out = Json::Array();
    for (std::size_t i = page.Size(); i-- > 0;)
        out.Add(page[i]);
    return out;
}

}  // namespace

// First step of both page handlers; they may use the reply only when this returns true. The loader
// is hidden before the checks, so no outcome leaves it up.
bool ChatScreen::AcceptPage(const Json& reply, void (ChatScreen::*retry)(Json)) {
    _loader->Hide(nullptr);
    RequestCheck check = _connector->IsRequestValidated(reply, Reply(retry), false);
    if (check == RequestCheck::CAPTCHA)
        return false;
    if (check == RequestCheck::ERROR) {
        ShowError(reply);
        return false;
    }
    // A page of a conversation left meanwhile.
    return IsForChat(reply, _chatId);
}

void ChatScreen::OnNewest(Json reply) {
    if (!AcceptPage(reply, &ChatScreen::OnNewest))
        return;
    // The data is replaced before the scroller is told, because OnHeight and OnFill read _listData
    // by the index it asks for.
    _listData = Reversed(reply[0]);
    auto list = _list.Lock();
    if (!list)
        return;
    if (_listData.Size() > 0)
        list->InitData(static_cast<int>(_listData.Size()), false);
    else
        list->RecycleAll();
}

void ChatScreen::OnPull(Direction direction) {
    (void)direction;
    // An empty list has no oldest row whose id could mark where the older page begins.
    if (_listData.Size() == 0)
        return;
    lobby::RequestLoading(*_loader, WeakThis<ChatScreen>(), &ChatScreen::CancelPage);
    if (auto* connection = _connector->Use(Connector::USER))
        _requestId = connection->SendRequest("CC", Json::Array({_chatId, _listData[0]["id"]}),
                                             Reply(&ChatScreen::OnOlder), true);
}

void ChatScreen::OnOlder(Json reply) {
    if (!AcceptPage(reply, &ChatScreen::OnOlder))
        return;
    Json page = Reversed(reply[0]);
    // Nothing older came, so the rows and the scroll position stay as they are.
    if (page.Size() == 0)
        return;
    // Each insert goes to the front, so the page is walked from its end: [a, b] put before [c]
    // gives [b, c] and then [a, b, c].
    for (std::size_t i = page.Size(); i-- > 0;)
        _listData.Insert(0, page[i]);
    if (auto list = _list.Lock()) {
        list->ApplyDataTo(static_cast<int>(_listData.Size()), static_cast<int>(page.Size()),
                          Direction::Top);
        list->StopMoving();
    }
}

void ChatScreen::OnNewMessage(Json data) {
    std::int64_t me = _user->ID();
    std::int64_t from = data[1].AsInt64(), to = data[2].AsInt64();
    // Only the shown conversation: between this player and the partner, either way.
    if (!((from == _chatId && to == me) || (from == me && to == _chatId)))
        return;
    // The push is a plain array, while the rows and the search by id read fields by name, so it is
    // rebuilt in the form that the loaded records have.
    Json record = Json::Object({{"id", data[0]},
                                {"f", data[1]},
                                {"to", data[2]},
                                {"d", data[3]},
                                {"t", data[4]},
                                {"m", data[5]}});
    _listData.Add(record);
    auto list = _list.Lock();
    if (!list)
        return;
    int total = static_cast<int>(_listData.Size());
    // The first message of an empty conversation has to start the list; later ones are added to
    // rows already there and the list moves to the bottom.
    if (total == 1) {
        list->InitData(1, false);
        return;
    }
    list->ApplyDataTo(total, 1, Direction::Bottom);
    list->MoveToSide(PushScrollStart(total), Direction::Bottom);
}

// This push takes the row away; OnDelete, which gets the reply to the player's own request, only
// reports errors. A message that is not among the loaded rows gives a negative index and changes
// nothing.
void ChatScreen::OnMessageDelete(Json data) {
    _loader->Hide(nullptr);
    if (_connector->IsRequestValidated(data, {}, true) != RequestCheck::SUCCESS)
        return;
    int index = Utils::FindItem(_listData, "id", data[0].AsInt64());
    if (index < 0)
        return;
    _listData.RemoveAt(static_cast<std::size_t>(index));
    if (auto list = _list.Lock())
        list->Recycle(index);
}

// ---- sending

void ChatScreen::SendMessage() {
    _stats->LogEvent(CATEGORY, "Send");
    // The button sends the text when something is typed and offers a picture otherwise. The mode
    // follows the untrimmed text, so a field of blanks is still in message mode and stops at the
    // empty check.
    if (_currentInputType == ChatInputType::MESSAGE) {
        auto field = _inputMessage.Lock();
        std::string text = Trim(field ? field->Text() : std::string());
        if (text.empty())
            return;
        // The text stays in the field until OnSendMessage sees success, so a failed send loses
        // nothing. The new row comes with the "CM" push, which OnNewMessage also accepts for the
        // player's own messages.
        _loader->Loading(T(BaseLocalizations::Common::WAIT), false, true);
        if (auto* connection = _connector->Use(Connector::USER))
            connection->SendRequest("CM", Json::Array({_chatId, text}),
                                    Reply(&ChatScreen::OnSendMessage), true);
        return;
    }
    HideKeyboard();
    // The overlay goes up before the popup opens and stays up while the picker is out, so that
    // OnApplicationFocus ignores the focus lost to it. If no popup opens, or opening it throws, it
    // comes down here.
    RaiseOverlay(_pickerOverlay);
    try {
        auto weak = WeakThis<ChatScreen>();
        auto* popup = _popup->Custom(_client->Config().ImageSelectPopup(), PopupTransition::DEFAULT,
                                     true, [weak](Json result) {
                                         if (auto self = weak.Lock())
                                             self->OnImageSource(std::move(result));
                                     });
        _customPopup = engine::Weak<CustomPopupController>(popup);
        _customPopupOpen = popup != nullptr;
        if (!popup)
            LowerOverlay(_pickerOverlay);
    } catch (...) {
        LowerOverlay(_pickerOverlay);
        throw;
    }
}

void ChatScreen::OnImageSource(Json result) {
    // Both are cleared before the picker opens. Otherwise Update would take the closed popup for
    // one that went without a result and lower the overlay while the picker is still in use.
    _customPopup = nullptr;
    _customPopupOpen = false;
    int choice = result && result.IsNumber() ? result.AsInt() : -1;
    auto weak = WeakThis<ChatScreen>();
    auto selected = [weak](std::optional<std::string> path, int degree) {
        auto self = weak.Lock();
        if (!self)
            return;
        if (!path) {  // the player cancelled the picker
            self->LowerOverlay(self->_pickerOverlay);
            self->ShowInput(true);
            return;
        }
        self->OnImageSelected(*path, degree);
    };
    if (choice == IMAGE_GALLERY) {
        _stats->LogEvent(CATEGORY, "Get image from gallery");
        Images::Pick(selected);
    } else if (choice == IMAGE_CAMERA) {
        _stats->LogEvent(CATEGORY, "Get image from camera");
        Images::Capture(selected);
    } else {
        LowerOverlay(_pickerOverlay);
    }
}

void ChatScreen::OnImageSelected(const std::string& path, int degree) {
    _stats->LogEvent(CATEGORY, "Image selected");
    // The picker has answered, so its raise ends here whether or not the file can be used; the
    // sending raises its own further down.
    LowerOverlay(_pickerOverlay);
    auto weak = WeakThis<ChatScreen>();
    auto showInput = [weak] {
        if (auto self = weak.Lock())
            self->ShowInput(true);
    };
    // With an error code passed in, a path that cannot be examined counts as no regular file
    // instead of throwing, and ends in the same error popup.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        _popup->Error(T(BaseLocalizations::Plugins::ERROR_IMAGE_LOAD), showInput);
        _stats->LogEvent(CATEGORY, "Image fail");
        return;
    }
    std::vector<std::uint8_t> bytes;
    try {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            throw std::runtime_error("cannot open the picture");
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // The iterators show a failed read only as an early end, so without this test a cut
        // picture would be sent.
        if (file.bad())
            throw std::runtime_error("cannot read the picture");
    } catch (const std::exception& e) {
        _stats->LogException(Utils::Format("Load image from path fail: {0}", {path}), e);
        _popup->Error(T(BaseLocalizations::Plugins::ERROR_IMAGE_LOAD), showInput);
        return;
    }
    ShowInput(true);
    std::vector<std::uint8_t> picture = Utils::PrepareForChat(bytes, degree, _client->Config());
    // JSON cannot hold raw bytes, so the picture travels as base64 text, a third longer: 300 bytes
    // become 400 characters.
    std::string text = Base64(picture);
    RaiseOverlay(_sendOverlay);
    _loader->Loading(T(BaseLocalizations::Common::WAIT), false, true);
    if (auto* connection = _connector->Use(Connector::USER))
        connection->SendRequest("CMI", Json::Array({_chatId, text}),
                                Reply(&ChatScreen::OnSendPicture), true);
}

void ChatScreen::OnSendMessage(Json reply) {
    _loader->Hide(nullptr);
    RequestCheck check =
        _connector->IsRequestValidated(reply, Reply(&ChatScreen::OnSendMessage), false);
    // Handed to the captcha: the text stays until the repeated request is answered.
    if (check == RequestCheck::CAPTCHA)
        return;
    if (check == RequestCheck::SUCCESS) {
        ClearInput();
        return;
    }
    std::string code = ErrorCode(reply);
    // Code "B" brings a time in Unix seconds, which is put into the error text as a local date.
    // Without a number in the second place the reply falls through to the general error.
    if (code == "B" && reply.Size() > 1 && reply[1].IsNumber()) {
        std::string date = ChatItemController::FormatDate(T(Localizations::Client::BAN_DATE_MASK),
                                                          reply[1].AsInt64());
        _popup->Error(Utils::Format(Frontend::ErrorText(Connector::USER, code), {date}), nullptr);
        return;
    }
    _stats->LogEvent(CATEGORY, "Send message fail", code, 0);
    ShowError(reply);
}

void ChatScreen::OnSendPicture(Json reply) {
    // A request repeated after a captcha ends here a second time; the flag is down by then, so the
    // shared state is not lowered twice.
    LowerOverlay(_sendOverlay);
    _loader->Hide(nullptr);
    RequestCheck check =
        _connector->IsRequestValidated(reply, Reply(&ChatScreen::OnSendPicture), false);
    // Handed to the captcha: nothing was spent yet.
    if (check == RequestCheck::CAPTCHA)
        return;
    if (check == RequestCheck::SUCCESS) {
        if (auto* sounds = engine::Services::Find<Sounds>())
            sounds->PlaySound(ClientSounds::SPEND);
        ClearInput();
        return;
    }
    std::string code = ErrorCode(reply);
    if (code == "US") {
        _stats->LogEvent(CATEGORY, "Send picture size limit", std::string("US"), 0);
        // The second element is the size limit in bytes, turned into a readable size; if it is
        // missing, an empty string fills its place in the text.
        std::string limit = reply.Size() > 1 && reply[1].IsNumber()
                                ? Utils::ConvertToStringBytes(reply[1].AsInt64(), 2)
                                : std::string();
        _popup->Error(Utils::Format(Frontend::ErrorText(Connector::USER, code), {limit}), nullptr);
        return;
    }
    _stats->LogEvent(CATEGORY, "Send picture fail", code, 0);
    ShowError(reply);
}

void ChatScreen::DeleteMessage(std::int64_t id) {
    _stats->LogEvent(CATEGORY, "Delete attempt");
    HideKeyboard();
    auto weak = WeakThis<ChatScreen>();
    // Only a button result above 0 goes on to the request. The id is copied into the callback
    // because rows are recycled, and the one that asked may show another message by the time the
    // player answers.
    _popup->Dialog(T(BaseLocalizations::Headers::CONFIRM),
                   T(Localizations::Chat::MESSAGE_DELETE_CONFIRM),
                   T(BaseLocalizations::Buttons::NO_YES), [weak, id](int button) {
                       auto self = weak.Lock();
                       if (!self || button <= 0)
                           return;
                       self->_stats->LogEvent(CATEGORY, "Delete confirm");
                       self->_loader->Loading(T(BaseLocalizations::Common::WAIT), false, true);
                       if (auto* connection = self->_connector->Use(Connector::USER))
                           connection->SendRequest("CMD", Json::Array({id}),
                                                   self->Reply(&ChatScreen::OnDelete), true);
                   });
}

void ChatScreen::OnDelete(Json reply) {
    _loader->Hide(nullptr);
    RequestCheck check = _connector->IsRequestValidated(reply, Reply(&ChatScreen::OnDelete), false);
    if (check == RequestCheck::ERROR)
        ShowError(reply);
}

void ChatScreen::GetUserInfo() {
    _stats->LogEvent(CATEGORY, "Get user info");
    HideKeyboard();
    User::GetInfo(_chatId, nullptr);
}

// ---- the input box

void ChatScreen::ClearInput() {
    if (auto field = _inputMessage.Lock())
        field->SetText("");
    // Mode and icon are set directly, so they are right whether or not SetText reports the change
    // to the listener.
    _currentInputType = ChatInputType::PICTURE;
    UpdateSendIcon();
}

void ChatScreen::UpdateSendIcon() {
    auto context = _context.Lock();
    if (!context)
        return;
    const char* icon = _currentInputType == ChatInputType::PICTURE ? PICTURE_ICON : MESSAGE_ICON;
    context->Set("send-icon", _caches->GetSprite(icon, _client->Config().RuntimeAtlas()));
}

void ChatScreen::OnMessageInputChanged(const std::string& value) {
    _currentInputType = value.empty() ? ChatInputType::PICTURE : ChatInputType::MESSAGE;
    // The untrimmed value is counted, so a line break just typed makes the box grow at once.
    if (auto view = _view.Lock())
        view->SetInputBoxLines(LinesCount(value));
    UpdateSendIcon();
}

void ChatScreen::OnKeyboard(bool isShow, int height) {
    (void)isShow;
    auto view = _view.Lock();
    if (!view)
        return;
    auto field = _inputMessage.Lock();
    view->SetInputBoxLines(LinesCount(Trim(field ? field->Text() : std::string())));
    float ratio = _client->Config().ScreenRatio();
    // The keyboard height is divided by the screen ratio to suit the view: 600 at a ratio of 2
    // moves the box by 300. A ratio of 0 or less cannot be divided by, so the height is then used
    // as it is.
    view->MoveInputBox(ratio > 0 ? static_cast<float>(height) / ratio : static_cast<float>(height));
}

void ChatScreen::HideKeyboard() {
    OnKeyboard(false, 0);
    if (auto field = _inputMessage.Lock())
        field->Hide();
}

void ChatScreen::ShowInput(bool visible) {
    if (auto field = _inputMessage.Lock())
        field->SetVisible(visible);
}

// ---- signals and focus

void ChatScreen::AuthComplete() {
    // The newest page is asked for only once "CL" is answered, whatever the answer says, and it
    // then replaces the rows held so far.
    auto weak = WeakThis<ChatScreen>();
    if (auto* connection = _connector->Use(Connector::USER))
        connection->SendRequest(
            "CL",
            [weak](Json) {
                if (auto self = weak.Lock())
                    self->LoadNewest();
            },
            true);
}

void ChatScreen::PopupShow() {
    ShowInput(false);
}
void ChatScreen::PopupHide() {
    ShowInput(true);
}

void ChatScreen::OnApplicationFocus(bool hasFocus) {
    // _shown is tested first because _client is null until the first show has run Prepare.
    if (!_shown || _client->Config().IsOverlay())
        return;
    if (hasFocus) {
        ShowInput(true);
        return;
    }
    _popup->Hide(nullptr);
    if (_customPopup.Lock())
        _popup->HideCustom();
}
