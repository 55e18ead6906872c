#pragma once
// Small pieces every template builder uses.

#include <memory>

namespace engine {
class GameObject;
class RectTransform;
struct Sprite;
}  // namespace engine

namespace templateparts {

// The object's rectangle (every template object is a UI object).
engine::RectTransform& Rect(engine::GameObject* object);

// A sprite of the runtime atlas, loading the atlas on first use; null (a plain rectangle) when
// the package has none.
std::shared_ptr<engine::Sprite> ThemeSprite(const char* name);

}  // namespace templateparts
