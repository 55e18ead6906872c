#include "platform/Review.h"

#include "engine/Device.h"

bool Review::IsAvailable() {
    return Instance().CallBool("isAvailable");
}

void Review::Open() {
    Instance().Call("openReview");
}

void Review::OpenMarket() {
    auto& self = Instance();
    // The engine opens http and https addresses only; anything else is refused there.
    engine::Engine::Current().device().OpenURL(self.Bridge().GetConfig().AppMarketUrl());
}

void Review::HandleError(const Json&, const Json& error) {
    if (OptionalText(error, "code") == REVIEW_FAIL)
        OpenMarket();
}
