/*
 * Turns server replies into what the shop shows: Accept sorts a reply into usable, repeated by a
 * captcha or failed, and a failure goes through Code to ShowError, which looks up the localized
 * text. PreviewGroupAsset is separate and maps an asset's group to its popup.
 */
#include "shop/store/ShopReplies.h"

#include "engine/Services.h"
#include "foundation/Config.h"
#include "foundation/Frontend.h"
#include "shop/store/AssetsCatalog.h"
#include "ui/Popup.h"

namespace shopreplies {

std::string Code(const Json& reply) {
    if (!reply.IsArray() || reply.Empty())
        return "";
    // Scalars are read as plain text, so a number can be compared with the text codes; an object
    // or array becomes its ToString() form.
    Json code = reply[0];
    return code.IsString() || code.IsNumber() || code.IsBool() ? code.AsString() : code.ToString();
}

void ShowError(const Json& reply) {
    ShowError(Code(reply));
}

void ShowError(const std::string& code) {
    engine::Services::Get<Popup>()->Error(Frontend::ErrorText(Connector::USER, code), nullptr);
}

bool Accept(Connector& connector, const Json& reply, const Connector::Callback& again) {
    RequestCheck check = connector.IsRequestValidated(reply, again, false);
    // No popup here: the captcha's repeated reply arrives later through again.
    if (check == RequestCheck::CAPTCHA)
        return false;
    if (check == RequestCheck::ERROR) {
        ShowError(reply);
        return false;
    }
    return true;
}

void PreviewGroupAsset(Popup& popup, const Config& config, std::int64_t userId, int group,
                       int asset) {
    // Under "id" frames send the user, bones the asset itself; a number outside these four groups
    // opens nothing.
    switch (static_cast<InventoryGroup>(group)) {
        case InventoryGroup::FRAMES:
            popup.Custom(config.ProfilePopup(), Json::Object({{"asset", asset}, {"id", userId}}),
                         PopupTransition::DEFAULT, true, nullptr);
            break;
        case InventoryGroup::SMILEYS:
            popup.Custom(config.SmileysPopup, Json::Object({{"asset", asset}}),
                         PopupTransition::DEFAULT, true, nullptr);
            break;
        case InventoryGroup::BONES:
            popup.Custom(config.PreviewAssetPopup, Json::Object({{"asset", asset}, {"id", asset}}),
                         PopupTransition::DEFAULT, true, nullptr);
            break;
        case InventoryGroup::TABLES:
            popup.Custom(config.PreviewTablePopup, Json::Object({{"asset", asset}}),
                         PopupTransition::DEFAULT, true, nullptr);
            break;
        default:
            break;
    }
}

}  // namespace shopreplies
