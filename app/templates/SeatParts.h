#pragma once
// Pieces the table's templates share: the seat's and the badge's size, the small and score text
// styles, hiding an object as it is built, and pictures of the "Game" atlas.

#include <memory>
#include <string>

#include "account/Caches.h"
#include "account/Client.h"
#include "app/templates/Kit.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/Image.h"

namespace seatkit {

inline constexpr engine::Vector2 SEAT{280, 340};  // a seat at its place, its tap area
// A seat's face-down hand, just below the seat's plate.
inline constexpr engine::Vector2 SEAT_HAND{200, 60};
inline constexpr float SEAT_HAND_Y = -200;
inline constexpr float BADGE = 96;
inline constexpr kit::TextStyle SMALL{Theme::TEXT_SMALL, Theme::TEXT_LIGHT};
inline constexpr kit::TextStyle SCORE{Theme::TEXT_BODY, Theme::ACCENT,
                                      engine::TextAlignment::Center, true};

inline engine::GameObject* Hidden(engine::GameObject* object) {
    object->SetActive(false);
    return object;
}

// A sprite of the "Game" atlas, loading the atlas on first use; null when the package has none.
inline std::shared_ptr<engine::Sprite> GameSprite(const std::string& name) {
    auto* caches = engine::Services::Get<Caches>();
    const std::string& atlas = engine::Services::Get<Client>()->Config().GameAtlas;
    caches->LoadAtlas(atlas, "Atlases");
    return caches->GetSprite(name, atlas);
}

// Shows the atlas picture tinted by tint; without the atlas the image stays a plain rectangle
// of fallback, so the piece is still seen.
inline engine::Image* Dress(engine::Image* image, const std::string& sprite, engine::Color tint,
                            engine::Color fallback) {
    image->sprite = GameSprite(sprite);
    const float alpha = image->color.a;
    image->color = image->sprite ? tint : fallback;
    image->color.a *= alpha;
    return image;
}

}  // namespace seatkit
