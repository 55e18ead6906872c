/*
 * Keeps one catalogue request and its loader in a shared state, so that the reply and the player's
 * cancel both end the same request. Accept uses the loader and connector that Send stored, so Send
 * has to come first.
 */
#include "shop/store/AssetsRequest.h"

#include "engine/Services.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Localization.h"
#include "net/BaseCommands.h"
#include "shop/store/ShopReplies.h"
#include "ui/Loader.h"

void AssetsRequest::Send(Loader& loader, Connector& connector, Connector::Callback onReply) {
    _state->loader = &loader;
    _state->connector = &connector;
    std::weak_ptr<State> weak = _state;
    loader.Request(
        engine::Services::Get<Localization>()->Get(BaseLocalizations::Common::LOADING),
        [weak] {
            auto state = weak.lock();
            if (!state)
                return;
            state->loader->Hide(nullptr);
            state->connector->Use(Connector::USER)->CancelRequest(state->requestId);
            state->requestId = -1;
        },
        false);
    // The cancel handler reads the id from the shared state when it runs, so it can be handed over
    // before the id exists.
    _state->requestId = connector.Use(Connector::USER)
                            ->SendRequest(BaseCommands::GET_ASSETS, std::move(onReply), true);
}

bool AssetsRequest::Accept(const Json& reply, const Connector::Callback& again) {
    _state->requestId = -1;
    _state->loader->Hide(nullptr);
    return shopreplies::Accept(*_state->connector, reply, again);
}
