#include "ui/LevelController.h"

#include <algorithm>
#include <cstdio>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/GameObject.h"
#include "engine/Services.h"

std::pair<int, double> LevelController::CalcLevel(double rating, const std::vector<int>& limits,
                                                  int leaguesCount) {
    int count = std::min(static_cast<int>(limits.size()), leaguesCount);
    if (count <= 0)
        return {0, 0};
    int level = count - 1;
    for (int i = 0; i < count; ++i) {
        if (limits[static_cast<std::size_t>(i)] >= rating) {
            level = i;
            break;
        }
    }
    double limit = limits[static_cast<std::size_t>(level)];
    double lower = level > 0 ? limits[static_cast<std::size_t>(level - 1)] : 0;
    double percent = limit > lower ? (rating - lower) / (limit - lower) * 100 : 100;
    return {level, percent};
}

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
    gameObject()->SetActive(rating >= 0);
    if (rating < 0)
        return;
    const Config& config = engine::Services::Get<Client>()->Config();
    auto [level, percent] = CalcLevel(rating, config.MaxLeagueLimits, config.MaxLeaguesCount);
    if (auto image = _levelImage.Lock()) {
        std::string name = LEVEL_MASK;
        name.replace(name.find("{0}"), 3, std::to_string(level));
        image->sprite = engine::Services::Get<Caches>()->GetSprite(name, config.RuntimeAtlas());
    }
    if (auto text = _ratingText.Lock()) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f", percent);
        text->SetText(buffer);
    }
}
