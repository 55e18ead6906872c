/*
 * Shows a pack of smileys as buttons and sends the index of a tapped one to the game connection.
 * Opening picks the pack, makes sure its atlas is loaded, and gives each button an index and an
 * image key. A tap runs from the button to the controller, which sends the request and hides the
 * popup without waiting for the reply. The reply goes to a static handler that shows a message
 * only when the check reports an error.
 */
#include "table/SmileysPopupController.h"

#include <climits>
#include <cstdint>
#include <string>

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Localization.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "ui/BindImage.h"
#include "ui/ClientSounds.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Popup.h"
#include "ui/Sounds.h"

namespace {

const Config& ClientConfig() {
    return engine::Services::Get<Client>()->Config();
}

std::string SmileKey(int index) {
    return Utils::Format("smile-{0}", {std::to_string(index)});
}

}  // namespace

// Built from the current pack, so loading and unloading name the same atlas only while the pack
// stays as it was set at opening.
std::string SmileysPopupController::AtlasName() const {
    return Utils::Format(ClientConfig().SmileysAtlasMask, {std::to_string(_pack)});
}

void SmileysPopupController::OnInit() {
    _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
    // A pack id names an atlas: only a number is taken, anything else shows the user's own pack.
    _pack = engine::Services::Get<User>()->Smileys();
    // -1 stands for no usable pack id: no preview, or an asset that is not an integer.
    const std::int64_t asset = IsPreview() && Data["asset"].IsInt() ? Data["asset"].AsInt64() : -1;
    // The range is checked before narrowing to int: 3000000000 is above INT32_MAX, so it leaves
    // the user's own pack in place.
    if (asset >= 0 && asset <= INT32_MAX) {
        _pack = static_cast<int>(asset);
        _isPreviewPack = true;
    }
    auto* caches = engine::Services::Get<Caches>();
    const std::string atlas = AtlasName();
    if (!caches->IsAtlasLoaded(atlas, ATLASES))
        caches->LoadAtlas(atlas, ATLASES);
    auto* content = Content.Get();
    if (!content)
        return;
    int index = 0;
    // The index counts every child, even one without a button, so the third child gets index 2 and
    // the key "smile-2".
    for (engine::GameObject* child : content->Children()) {
        if (auto* button = child->GetComponent<SmileButton>())
            button->Init(index, *this);
        // The sprite is stored under the same key that the button's image is given in Init, which
        // ties the two together.
        if (auto* bind = _context.Get())
            bind->Set(SmileKey(index), caches->GetSprite(SmileKey(index), atlas));
        ++index;
    }
}

void SmileysPopupController::OnShowed() {
    engine::Services::Get<Stats>()->LogEvent("Popups", "Smileys");
    SetLazyClose();
}

void SmileysPopupController::Send(int index) {
    // Any data stops the sending, even when its asset was rejected and the user's own pack is
    // shown.
    if (!Data.IsAbsent() && !Data.IsNull())
        return;
    engine::Services::Get<Stats>()->LogEvent("Game", "Send smile", std::to_string(index), 0);
    engine::Services::Get<Sounds>()->PlaySound(ClientSounds::TAP);
    // The reply may come after the popup is gone, so its handler holds nothing of it.
    engine::Services::Get<Connector>()
        ->Use(Connector::GAME)
        ->SendRequest(
            SEND_SMILE, Json::Array({Json(index)}), [](Json result) { OnSendSmile(result); }, true);
    Hide();
}

void SmileysPopupController::OnSendSmile(const Json& result) {
    if (auto* loader = engine::Services::Find<Loader>())
        loader->Hide(nullptr);
    const RequestCheck check = engine::Services::Get<Connector>()->IsRequestValidated(
        result, [](Json again) { OnSendSmile(again); }, false);
    if (check != RequestCheck::ERROR)
        return;
    // An empty or non-array result gives an empty code, which is still logged and put into the
    // message key.
    const std::string code =
        result.IsArray() && result.Size() > 0 ? result[0].AsString() : std::string();
    engine::Services::Get<Stats>()->LogEvent("Game", "Send smile fail", code, 0);
    engine::Services::Get<Popup>()->Error(
        engine::Services::Get<Localization>()->Get(
            Utils::Format(BaseLocalizations::Common::ERROR_MASK, {Connector::GAME, code})),
        nullptr);
}

void SmileysPopupController::OnHided() {
    // Only a pack loaded for the preview goes: the user's own pack stays for the table.
    if (_isPreviewPack)
        engine::Services::Get<Caches>()->UnloadAtlas(AtlasName());
}

void SmileButton::Init(int index, SmileysPopupController& controller) {
    _index = index;
    _controller = engine::Weak<SmileysPopupController>(&controller);
    auto* bind = GetComponentInChildren<BindImage>(true);
    _bind = engine::Weak<BindImage>(bind);
    if (bind)
        bind->SetKey(SmileKey(index));
}

void SmileButton::Send() {
    // A tap after the controller is gone does nothing.
    if (auto controller = _controller.Lock())
        controller->Send(_index);
}
