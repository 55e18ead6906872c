/*
 * Gives template builders checked-free access to an object's rectangle and to sprites of the
 * configured runtime atlas.
 */
#include "app/templates/TemplateParts.h"

#include <string>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/image/Sprite.h"
#include "engine/ui/RectTransform.h"

namespace templateparts {

// Dereferences the cast directly, so the object must be non-null and have a RectTransform.
engine::RectTransform& Rect(engine::GameObject* object) {
    return *object->TransformAs<engine::RectTransform>();
}

// LoadAtlas is called before every lookup, so callers needn't load the atlas themselves.
std::shared_ptr<engine::Sprite> ThemeSprite(const char* name) {
    auto* caches = engine::Services::Get<Caches>();
    const std::string atlas = engine::Services::Get<Client>()->Config().RuntimeAtlas();
    caches->LoadAtlas(atlas, "Atlases");
    return caches->GetSprite(name, atlas);
}

}  // namespace templateparts
