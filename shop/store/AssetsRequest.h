#pragma once
// The asset catalogue asked of the lobby ("Ass") behind the loader "Loading", which the player
// can cancel: the shop's screens and the gems store ask for it the same way.
//
//   _assets.Send(*_loader, *_connector, shopreplies::Again(weak, &Screen::OnLoadList));
//   void Screen::OnLoadList(const Json& reply) {
//       if (!_assets.Accept(reply, shopreplies::Again(weak, &Screen::OnLoadList))) return;

#include <memory>

#include "foundation/Json.h"
#include "net/Connector.h"

class Loader;

class AssetsRequest {
public:
    // Shows the loader and sends the request; the reply goes to onReply. Cancelling the loader
    // hides it and drops the request, and does nothing once this request object is gone.
    void Send(Loader& loader, Connector& connector, Connector::Callback onReply);
    // The reply came: the request is over and the loader goes. Whether the reply can be used
    // (false while a captcha repeats the request to again, and after an error, shown).
    bool Accept(const Json& reply, const Connector::Callback& again);

private:
    struct State {
        int requestId = -1;
        Loader* loader = nullptr;
        Connector* connector = nullptr;
    };
    // The loader's cancel holds it weakly: it dies with the screen that holds this.
    std::shared_ptr<State> _state = std::make_shared<State>();
};
