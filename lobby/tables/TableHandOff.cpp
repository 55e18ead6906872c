#include "lobby/tables/TableHandOff.h"

#include "account/Client.h"
#include "foundation/ServerData.h"
#include "table/Game.h"

bool TableHandOff::IsAddress(const Json& element) {
    return element && element.IsObject();
}

void TableHandOff::Enter(const Json& cookie, const Json& address,
                         const std::function<void()>& beforeEnter) {
    // Read in full first: a broken address must leave the previous record in place.
    ServerData server = ServerData::FromAddress(address, cookie.AsString());
    engine::Services::Get<Client>()->Config().SetGameServer(std::move(server));
    if (beforeEnter)
        beforeEnter();
    engine::Services::Get<Game>()->Enter();
}
