#pragma once
// Pieces the user's panel and a table seat share: the badge size, the small and score text
// styles, and hiding an object as it is built.

#include "app/templates/Kit.h"
#include "engine/GameObject.h"

namespace seatkit {

inline constexpr float BADGE = 96;
inline constexpr kit::TextStyle SMALL{Theme::TEXT_SMALL, Theme::TEXT_LIGHT};
inline constexpr kit::TextStyle SCORE{Theme::TEXT_BODY, Theme::ACCENT,
                                      engine::TextAlignment::Center, true};

inline engine::GameObject* Hidden(engine::GameObject* object) {
    object->SetActive(false);
    return object;
}

}  // namespace seatkit
