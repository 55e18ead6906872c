/*
 * Turns a rating into a level number and a percentage with one CalcLevel call, then picks the
 * sprite by the level and writes the percentage on the label. Image and label are looked up once,
 * and either may be absent without stopping the other.
 */
#include "ui/LevelController.h"

#include <cstdio>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "foundation/Tools.h"

void LevelController::Prepare() {
    if (_prepared)
        return;
    _prepared = true;
    _levelImage = engine::Weak<engine::Image>(GetComponent<engine::Image>());
    // The first text label below the badge's own object.
    for (engine::GameObject* child : gameObject()->Children()) {
        if (auto* label = child->GetComponentInChildren<engine::Label>(true)) {
            _ratingText = engine::Weak<engine::Label>(label);
            break;
        }
    }
}

void LevelController::Set(double rating) {
    Prepare();
    // Also brings back a badge hidden by an earlier negative rating; zero is shown.
    gameObject()->SetActive(rating >= 0);
    if (rating < 0)
        return;
    const Config& config = engine::Services::Get<Client>()->Config();
    float percent = 0;
    int level = Tools::CalcLevel(rating, percent);
    if (auto image = _levelImage.Lock()) {
        std::string name = LEVEL_MASK;
        // Level 4 gives "level-4". The mask must contain "{0}", or replace throws.
        name.replace(name.find("{0}"), 3, std::to_string(level));
        image->sprite = engine::Services::Get<Caches>()->GetSprite(name, config.RuntimeAtlas());
    }
    if (auto text = _ratingText.Lock()) {
        char buffer[64];
        // Two decimals: 37.5 is written as "37.50".
        std::snprintf(buffer, sizeof buffer, "%.2f", percent);
        text->SetText(buffer);
    }
}
