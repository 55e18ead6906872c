#include "shop/store/ShopReplies.h"

#include "engine/Services.h"
#include "foundation/Frontend.h"
#include "net/Connector.h"
#include "ui/Popup.h"

namespace shopreplies {

std::string Code(const Json& reply) {
    if (!reply.IsArray() || reply.Empty())
        return "";
    Json code = reply[0];
    return code.IsString() || code.IsNumber() || code.IsBool() ? code.AsString() : code.ToString();
}

void ShowError(const Json& reply) {
    ShowError(Code(reply));
}

void ShowError(const std::string& code) {
    engine::Services::Get<Popup>()->Error(Frontend::ErrorText(Connector::USER, code), nullptr);
}

}  // namespace shopreplies
