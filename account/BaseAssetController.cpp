/*
 * Takes the card's binding context from its own object, and the shared services, when the card
 * wakes.
 */
#include "account/BaseAssetController.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Services.h"
#include "ui/DataBindContext.h"

void BaseAssetController::Awake() {
    _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
    _caches = engine::Services::Get<Caches>();
    _client = engine::Services::Get<Client>();
}
