/*
 * Fills one chat row from a message's JSON and answers its clicks, copying and deletion. SetData
 * keeps a clone of the message, which the later handlers read, and publishes values to the data
 * context; text passes through the link finder to become markup. A picture is first looked for in
 * the image cache, and otherwise requested over the user link, after which OnImage decodes the
 * reply, stores the full picture and a preview, and shows the preview. Replies reach the row
 * through weak handles, since it may be gone by then, and the overlay raised for a request is
 * lowered on reply or destruction.
 */
#include "lobby/ChatItemController.h"

#include <openssl/evp.h>

#include <ctime>
#include <vector>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelMarkup.h"
#include "foundation/EmojiHelper.h"
#include "foundation/Frontend.h"
#include "foundation/Localizations.h"
#include "foundation/Stats.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "lobby/ChatScreen.h"
#include "net/Connector.h"
#include "platform/Hardware.h"
#include "ui/DataBindContext.h"
#include "ui/ImageLoadController.h"
#include "ui/Notice.h"
#include "ui/Popup.h"

// ---- links

namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters
// pass through untouched.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsAlnum(char c) {
    c = Lower(c);
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
// The host part: letters, digits and '.' to ':' ('.', '/', the digits, ':').
bool IsHostChar(char c) {
    return IsAlnum(c) || (c >= '.' && c <= ':');
}
// The tail after the last point: letters, digits and ? ; ~ & # = - _ . /
bool IsTailChar(char c) {
    return IsAlnum(c) || c == '?' || c == ';' || c == '~' || c == '&' || c == '#' || c == '=' ||
           c == '-' || c == '_' || c == '.' || c == '/';
}

// Gives the length of the link prefix that starts at this position, ignoring case, or 0. The
// position must not exceed the text's size, because the subtraction below is unsigned.
std::size_t PrefixAt(const std::string& text, std::size_t at) {
    for (std::string_view prefix : {"http://", "https://", "www."}) {
        if (text.size() - at < prefix.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < prefix.size() && same; ++i)
            same = Lower(text[at + i]) == prefix[i];
        if (same)
            return prefix.size();
    }
    return 0;
}

// Byte offsets of one address; end is one past its last character.
struct LinkMatch {
    std::size_t begin, end;
};

// The addresses of the text, leftmost first and not overlapping: a prefix, a host run, a point
// and at least two tail characters, the last such point of the host run taken (as a greedy
// matcher would). Runs and points are tabled once, so the scan stays linear.
std::vector<LinkMatch> FindLinks(const std::string& text) {
    std::size_t n = text.size();
    // hostEnd[i] is the first position from i on that is not a host character, and tailLength[i]
    // counts the tail characters starting at i. The extra entries let the code look one past the
    // last character.
    std::vector<std::size_t> hostEnd(n + 1, n), tailLength(n + 2, 0);
    // Runs backwards because each entry is built from its right neighbour; the condition also
    // copes with empty text.
    for (std::size_t i = n; i-- > 0;) {
        hostEnd[i] = IsHostChar(text[i]) ? hostEnd[i + 1] : i;
        tailLength[i] = IsTailChar(text[i]) ? tailLength[i + 1] + 1 : 0;
    }
    hostEnd[n] = n;
    // lastPoint[i]: the last point at or before i that has two tail characters after it.
    constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    std::vector<std::size_t> lastPoint(n, NONE);
    for (std::size_t i = 0; i < n; ++i) {
        // The point in "a.bc" qualifies with two tail characters after it, the one in "a.b" does
        // not.
        bool good = text[i] == '.' && tailLength[i + 1] >= 2;
        lastPoint[i] = good ? i : (i > 0 ? lastPoint[i - 1] : NONE);
    }
    std::vector<LinkMatch> matches;
    std::size_t at = 0;
    while (at < n) {
        std::size_t prefix = PrefixAt(text, at);
        if (prefix == 0) {
            ++at;
            continue;
        }
        std::size_t host = at + prefix;
        std::size_t runEnd = host < n ? hostEnd[host] : host;
        std::size_t point = runEnd > host + 1 ? lastPoint[runEnd - 1] : NONE;
        if (point == NONE || point < host + 1) {
            ++at;
            continue;
        }
        std::size_t end = point + 1 + tailLength[point + 1];
        matches.push_back({at, end});
        at = end;
    }
    return matches;
}

// Escaping goes first, so that whatever the emoji step inserts is not escaped itself.
std::string Plain(std::string_view text) {
    return EmojiHelper::ParseEmojiSequence(engine::EscapeMarkup(text));
}

// Gives the decoded bytes, none for empty text, and throws std::runtime_error when the length or
// the characters are not valid Base64.
std::string Base64Decode(const std::string& text) {
    std::string clean;
    clean.reserve(text.size());
    // Line breaks and spaces are dropped before the length test, which counts in groups of four
    // characters.
    for (char c : text)
        if (c != '\n' && c != '\r' && c != ' ')
            clean += c;
    if (clean.size() % 4 != 0)
        throw std::runtime_error("picture is not Base64");
    std::string out(clean.size() / 4 * 3, '\0');
    int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                 reinterpret_cast<const unsigned char*>(clean.data()),
                                 static_cast<int>(clean.size()));
    if (length < 0)
        throw std::runtime_error("picture is not Base64");
    // EVP_DecodeBlock counts padding as zero bytes, so they are cut off by hand: "TWE=" reports 3
    // bytes, of which 2 remain, and "TQ==" leaves 1.
    std::size_t padding = 0;
    if (!clean.empty() && clean.back() == '=')
        padding = clean.size() > 1 && clean[clean.size() - 2] == '=' ? 2 : 1;
    out.resize(static_cast<std::size_t>(length) - padding);
    return out;
}

}  // namespace

// Keeps the first 9 and last 16 characters around "...", 28 in all. SHORT_LINK_LENGTH must be at
// least 15, or size() - 16 could wrap around. Addresses from FindLinks are plain ASCII, so cutting
// by bytes splits no character.
std::string ChatItemController::ShortLink(const std::string& address) {
    if (address.size() <= SHORT_LINK_LENGTH)
        return address;
    return address.substr(0, 9) + "..." + address.substr(address.size() - 16);
}

// Builds the label's markup: text between links goes through Plain, while addresses are escaped
// but kept away from the emoji step, which could alter them.
std::string ChatItemController::ApplyLinks(const std::string& text) {
    std::string out;
    std::size_t at = 0;
    for (const auto& match : FindLinks(text)) {
        out += Plain(std::string_view(text).substr(at, match.begin - at));
        std::string address = text.substr(match.begin, match.end - match.begin);
        out += "<";
        out += LINK_COLOR;
        // The link attribute holds the full address and only the visible text is shortened, so a
        // click still finds the whole target.
        out += "><u><link=\"" + engine::EscapeMarkup(address) + "\">" +
               engine::EscapeMarkup(ShortLink(address)) + "</link></u></color>";
        at = match.end;
    }
    // The rest after the last link, or the whole text when there was none.
    out += Plain(std::string_view(text).substr(at));
    return out;
}

std::string ChatItemController::LinkTarget(const std::string& address) {
    std::string lower;
    // Eight characters are enough for the longest prefix compared below.
    for (char c : address.substr(0, 8))
        lower += Lower(c);
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0)
        return address;
    if (lower.rfind("www.", 0) == 0)
        return "http://" + address;
    return "";
}

// Replaces yyyy, dd, MM, HH and mm with local time and copies everything else, single letters
// included. With "dd.MM.yyyy HH:mm", 7:09 on 5 March 2024 gives "05.03.2024 07:09".
std::string ChatItemController::FormatDate(const std::string& mask, std::int64_t unixSeconds) {
    std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&time, &local);
    auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    std::string out;
    for (std::size_t i = 0; i < mask.size();) {
        auto starts = [&](std::string_view token) {
            // Near the end of the mask compare takes only what is left, so a shorter remainder is
            // simply unequal.
            return mask.compare(i, token.size(), token) == 0;
        };
        if (starts("yyyy")) {
            out += std::to_string(local.tm_year + 1900);
            i += 4;
        } else if (starts("dd")) {
            out += two(local.tm_mday);
            i += 2;
        } else if (starts("MM")) {
            out += two(local.tm_mon + 1);
            i += 2;
        } else if (starts("HH")) {
            out += two(local.tm_hour);
            i += 2;
        } else if (starts("mm")) {
            out += two(local.tm_min);
            i += 2;
        } else {
            out += mask[i++];
        }
    }
    return out;
}

// ---- filling

void ChatItemController::Prepare() {
    // SetData calls this for every message, but the services and components are looked up only
    // once.
    if (_prepared)
        return;
    _prepared = true;
    _view = engine::Weak<ChatItemView>(GetComponent<ChatItemView>());
    _client = engine::Services::Get<Client>();
    _caches = engine::Services::Get<Caches>();
    _stats = engine::Services::Get<Stats>();
    _connector = engine::Services::Get<Connector>();
    _popup = engine::Services::Get<Popup>();
    _imageLoader =
        engine::Weak<ImageLoadController>(GetComponentInChildren<ImageLoadController>(true));
    _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
    const auto& config = _client->Config();
    _defaultIcon = _caches->GetSprite(config.NoProductIcon, config.RuntimeAtlas());
    if (auto loader = _imageLoader.Lock())
        loader->SetDefault(_defaultIcon);
}

void ChatItemController::SetData(ChatScreen* controller, const Json& data, int height,
                                 ChatMessageSide side) {
    // Set ahead of the comparison below, so the row follows a new screen even when the message is
    // the same.
    _controller = engine::Weak<ChatScreen>(controller);
    Prepare();
    // An equal message ends here, so the row is not rebuilt and its picture not requested again.
    if (Tools::IsDataMatch(_data, data))
        return;
    // A clone keeps the click, copy and delete handlers independent of later changes to the
    // caller's JSON.
    _data = data.Clone();
    auto context = _context.Lock();
    if (!context)
        return;
    const auto& config = _client->Config();
    if (side != _side) {
        _side = side;
        context->Set(
            "background",
            _caches->GetSprite(side == ChatMessageSide::OPPONENT ? OPPONENT_FRAME : USER_FRAME,
                               config.ChatAtlas));
        if (auto view = _view.Lock())
            view->SetOffsets(side);
    }
    // A row can be given another message, so all three parts are hidden first and the type then
    // shows its own; an unknown type shows none.
    context->Set("text", false);
    context->Set("asset", false);
    context->Set("picture", false);
    ChatType type = static_cast<ChatType>(_data["t"].AsInt());
    std::string raw = _data.Has("m") ? _data["m"].AsString() : std::string();
    // The message field is itself JSON text inside the message. A failure in here is logged and
    // replaced by "...", and the date and sizes below are still set.
    try {
        if (type == ChatType::PICTURE) {
            Json id = Json::Parse(raw);
            _imageId = id.AsString();
            _previewName = Utils::Format(PREVIEW_IMAGE_MASK, {_imageId});
            context->Set("picture", true);
            ShowPicture();
        } else if (type == ChatType::ASSET) {
            Json asset = Json::Parse(raw);
            std::int64_t count = asset["count"].AsInt64();
            context->Set("asset", true);
            // A single item shows no number; from 2 on the count is written.
            context->Set("count", count < 2 ? std::string() : Utils::FormatNumber(count));
            context->Set("icon", _caches->GetSprite(Utils::Format(config.AssetIconMask,
                                                                  {asset["asset_id"].AsString()}),
                                                    config.AssetsAtlas()));
        } else if (type == ChatType::TEXT) {
            // Switched on before parsing, so the "..." of a failed parse is visible.
            context->Set("text", true);
            Json text = Json::Parse(raw);
            context->Set("message", ApplyLinks(text.AsString()));
        }
    } catch (const std::exception& e) {
        _stats->LogException(Utils::Format("Chat message parse error: {0}", {raw}), e);
        context->Set("message", "...");
    }
    context->Set("date",
                 FormatDate(Frontend::Text(Localizations::Chat::DATE_MASK), _data["d"].AsInt64()));
    if (auto view = _view.Lock())
        view->SetMaxSizes(type, height);
}

void ChatItemController::ShowPicture() {
    auto loader = _imageLoader.Lock();
    if (!loader)
        return;
    // A preview the loader can already show needs no request and no overlay.
    if (loader->SetByName(_previewName))
        return;
    RaiseOverlay();
    loader->SwitchLoader(true);
    // The row may be destroyed before the reply comes, so the callback holds it weakly and then
    // does nothing.
    auto weak = WeakThis<ChatItemController>();
    Connector::Callback callback = [weak](Json reply) {
        if (auto self = weak.Lock())
            self->OnImage(reply);
    };
    if (auto* connection = _connector->Use(Connector::USER))
        connection->SendRequest("CGI", Json::Array({_imageId}), callback, true);
}

void ChatItemController::OnImage(const Json& reply) {
    // Comes first because the code below can return early or throw, and the overlay must not
    // outlast the reply.
    LowerOverlay();
    auto loader = _imageLoader.Lock();
    if (loader)
        loader->SwitchLoader(false);
    auto self = WeakThis<ChatItemController>();
    // Handed to the check so that the reply to a repeated request comes back to this same method.
    Connector::Callback retry = [self](Json again) {
        if (auto row = self.Lock())
            row->OnImage(again);
    };
    RequestCheck check = _connector->IsRequestValidated(reply, retry, false);
    if (check == RequestCheck::CAPTCHA)
        return;
    if (check == RequestCheck::ERROR) {
        // The error code is the reply's first element; a reply that is not an array or is empty
        // gives an empty code.
        std::string code = reply.IsArray() && !reply.Empty() ? reply[0].AsString() : "";
        _popup->Error(Frontend::ErrorText(Connector::USER, code), nullptr);
        return;
    }
    // The request's parameters come back as the reply's last element.
    Json params = reply[reply.Size() - 1];
    // The row may have taken another message meanwhile, so the id to store under is read from the
    // reply, with the row's own id as fallback.
    std::string id = params.IsArray() && !params.Empty() ? params[0].AsString() : _imageId;
    std::string bytes = Base64Decode(reply[0].AsString());
    Utils::Bytes data(bytes.begin(), bytes.end());
    auto picture = Utils::LoadPicture(data);
    if (!picture)
        throw std::runtime_error("chat picture does not decode");
    // Encoded anew, so the cache receives JPEG whatever accepted format arrived.
    Utils::Bytes jpeg = Utils::EncodeToJpg(*picture);
    if (!loader)
        return;
    // The full picture is stored under its id and the square preview under the masked name that
    // ShowPicture looks for.
    loader->SaveToCache(jpeg, id, false);
    Utils::Bytes preview =
        Utils::PrepareSquare(jpeg, static_cast<float>(_client->Config().ChatImagePreview()));
    loader->SaveToCache(preview, Utils::Format(PREVIEW_IMAGE_MASK, {id}), true);
    // Asks for the preview of the row's current message, which need not be the one this reply was
    // for.
    loader->SetByName(_previewName);
}

// The flag remembers that this row raised the overlay, so repeated calls raise it once and
// LowerOverlay acts only on a raise of its own.
void ChatItemController::RaiseOverlay() {
    if (_overlayRaised)
        return;
    _overlayRaised = true;
    _client->Config().SetIsOverlay(true);
}

void ChatItemController::LowerOverlay() {
    if (!_overlayRaised)
        return;
    _overlayRaised = false;
    // Looked up again instead of using the stored pointer, because this also runs on destruction,
    // when the service may no longer exist.
    if (auto* client = engine::Services::Find<Client>())
        client->Config().SetIsOverlay(false);
}

void ChatItemController::OnDestroy() {
    // A row destroyed while its picture is on the way would otherwise leave the overlay up, as its
    // weak callback no longer reaches it.
    LowerOverlay();
}

// ---- controls

void ChatItemController::OnPointerClick(engine::PointerEventData& eventData) {
    // A row that has not been given a message yet ignores clicks.
    if (!_data || !_data.IsObject())
        return;
    ChatType type = static_cast<ChatType>(_data["t"].AsInt());
    if (type == ChatType::PICTURE) {
        Json data = Json::Object();
        data.Set("id", _imageId);
        _popup->Custom(_client->Config().PreviewImagePopup, data, PopupTransition::DEFAULT, true,
                       nullptr);
    } else if (type == ChatType::TEXT) {
        auto label = MessageText.Lock();
        if (!label)
            return;
        // Gives the address from the link attribute, or nothing when the click hit no link.
        std::string link = label->FindLinkAt(eventData.position);
        std::string target = link.empty() ? std::string() : LinkTarget(link);
        // The address comes from a chat message, so it is opened only if it also passes the web
        // address check.
        if (!target.empty() && Tools::IsWebAddress(target))
            engine::Engine::Current().device().OpenURL(target);
    }
}

void ChatItemController::CopyMessage() {
    if (!_data || !_data.IsObject() || _data["t"].AsInt() != static_cast<int>(ChatType::TEXT))
        return;
    std::string raw = _data["m"].AsString();
    try {
        // Copies the message as it was sent, without the link markup and emoji changes made for
        // display.
        Hardware::CopyToClipboard(Json::Parse(raw).AsString());
        if (auto* notice = engine::Services::Find<Notice>())
            notice->Info(Frontend::Text(Localizations::Chat::MESSAGE_COPIED), nullptr);
    } catch (const std::exception& e) {
        _stats->LogException(Utils::Format("Copy message parse error: {0}", {raw}), e);
    }
}

void ChatItemController::DeleteMessage() {
    if (!_data || !_data.IsObject())
        return;
    // The row does not remove itself; it passes the message id to the screen, if that still
    // exists.
    if (auto controller = _controller.Lock())
        controller->DeleteMessage(_data["id"].AsInt64());
}
