/*
 * Draws one gems pack into its row and passes a press of its buy control on to the screen. SetData
 * skips data the row already shows, otherwise stores a copy and has Bind push it to the data
 * context; Buy later reads the product id from that same copy.
 */
#include "shop/gems/GemItemController.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Services.h"
#include "foundation/Config.h"
#include "foundation/Stats.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "shop/gems/GemsScreen.h"
#include "shop/gems/GemsViews.h"
#include "shop/store/ProductIcons.h"
#include "ui/DataBindContext.h"
#include "ui/ImageLoadController.h"

void GemItemController::SetData(GemsScreen* screen, const Json& data) {
    // An empty _view marks a row that has not been set up yet, so the lookups run on the first
    // fill and are reused after it.
    if (!_view.Get()) {
        _view = engine::Weak<GemItemView>(GetComponent<GemItemView>());
        _caches = engine::Services::Get<Caches>();
        _client = engine::Services::Get<Client>();
        _stats = engine::Services::Get<Stats>();
        _context = engine::Weak<DataBindContext>(GetComponentInChildren<DataBindContext>(true));
        _icon =
            engine::Weak<ImageLoadController>(GetComponentInChildren<ImageLoadController>(true));
        _defaultIcon = producticons::DefaultIcon(*_caches, _client->Config(), _icon.Get());
    }
    if (screen)
        _controller = engine::Weak<GemsScreen>(screen);
    if (Tools::IsDataMatch(_data, data))
        return;
    Json copy = Tools::Clone(data);
    try {
        Json previous = _data;
        // Bind reads _data, so the copy goes in first. If Bind throws, the previous data comes
        // back; otherwise the match test above would take the failed pack as drawn and skip it on
        // the next fill.
        _data = copy;
        try {
            Bind();
        } catch (...) {
            _data = previous;
            throw;
        }
    } catch (const std::exception& error) {
        _stats->LogException(
            Utils::Format("Gems on fill fail: {0}, error: {1}", {data.ToString(), error.what()}),
            error);
    }
}

void GemItemController::Bind() {
    auto* context = _context.Get();
    if (!context)
        return;
    // The fields are read before the context is touched, so one that throws while being read
    // leaves the row's old content whole.
    const std::string icon = _data["u"].AsString();
    const std::string price = _data["price"].AsString();
    const std::string value = Utils::FormatWithSpaces(Tools::OnlyDigits(_data["n"].AsString()));
    const std::string info = _data.Find("d") ? _data["d"].AsString() : "";
    producticons::SetProductIcon(*context, _icon.Get(), icon, *_caches, _client->Config());
    context->Set("value", value);
    context->Set("price", price);
    context->Set("info", info);
    context->Set("bonus", !info.empty());
}

void GemItemController::Buy() {
    // A row that was never filled has no product to buy.
    if (!_data)
        return;
    if (auto screen = _controller.Lock())
        screen->Buy(_data["p"].AsString());
}
