#pragma once
// One recycled row of the chat list: a bubble with a text and its links, an asset given with the
// message, or a picture fetched from the lobby and cached on the device; the date under it.
// A row redraws only when its record's JSON text changed and applies the side only when the
// side changed. The partner's text is shown literally: it is escaped before any markup is added.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Weak.h"
#include "engine/input/PointerEvents.h"
#include "foundation/Json.h"
#include "lobby/ChatItemView.h"

namespace engine {
class Label;
struct Sprite;
}  // namespace engine
class Caches;
class ChatScreen;
class Client;
class Connector;
class DataBindContext;
class ImageLoadController;
class Popup;
class Stats;

class ChatItemController : public engine::Component, public engine::IPointerClickHandler {
public:
    static constexpr const char* LINK_COLOR = "#e0e0e0";
    static constexpr const char* USER_FRAME = "message-user-frame";
    static constexpr const char* OPPONENT_FRAME = "message-opponent-frame";
    static constexpr const char* PREVIEW_IMAGE_MASK = "{0}_preview";
    static constexpr std::size_t SHORT_LINK_LENGTH = 28;

    engine::Weak<engine::Label> MessageText;

    void SetData(ChatScreen* controller, const Json& data, int height, ChatMessageSide side);
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void CopyMessage();
    void DeleteMessage();

    // A link's shown text: whole up to 28 characters, else its first 9, "..." and its last 16.
    static std::string ShortLink(const std::string& address);
    // The text escaped, its emoji turned into sprite tags and its web addresses into links, in
    // one pass over the addresses found in the original text.
    static std::string ApplyLinks(const std::string& text);
    // The address a link opens: http and https as they are, "www." with "http://" in front;
    // empty for anything else.
    static std::string LinkTarget(const std::string& address);
    // A date in the local time written with a mask of dd, MM, yyyy, HH and mm.
    static std::string FormatDate(const std::string& mask, std::int64_t unixSeconds);

    ChatMessageSide Side() const { return _side; }
    const Json& Data() const { return _data; }

private:
    void Prepare();
    void OnImage(const Json& reply);
    void ShowPicture();
    void RaiseOverlay();
    void LowerOverlay();

    engine::Weak<ChatItemView> _view;
    engine::Weak<ChatScreen> _controller;
    Json _data;
    Client* _client = nullptr;
    Caches* _caches = nullptr;
    Stats* _stats = nullptr;
    Connector* _connector = nullptr;
    Popup* _popup = nullptr;
    engine::Weak<ImageLoadController> _imageLoader;
    engine::Weak<DataBindContext> _context;
    ChatMessageSide _side = ChatMessageSide::MY;
    std::string _imageId;
    std::string _previewName;
    std::shared_ptr<engine::Sprite> _defaultIcon;
    bool _prepared = false;
    // This row's own raise of the shared overlay count, lowered exactly once.
    bool _overlayRaised = false;

protected:
    void OnDestroy() override;
};
