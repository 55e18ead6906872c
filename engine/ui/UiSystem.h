#pragma once
// The UI service: knows the canvases and layout groups, refreshes them each frame, hit-tests
// points against the graphics in drawing order and builds the draw list. Holds the UI defaults: the
// text measurer, the default font and the default sprite set of rich-text labels.

#include <memory>
#include <vector>

#include "engine/Services.h"
#include "engine/image/SpriteAtlas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Font.h"

namespace engine {

class Canvas;
class Graphic;
class LayoutGroup;

class UiSystem : public Service<UiSystem> {
public:
    void OnServiceCreate() override;
    void OnServiceDestroy() override;

    void RegisterCanvas(Canvas* canvas);
    void UnregisterCanvas(Canvas* canvas);
    // Root canvases in drawing order (lowest first).
    std::vector<Canvas*> Canvases() const;
    // Follows the screen size, then lays out the groups whose inputs changed (RunLayouts).
    void RefreshCanvases();

    void RegisterLayout(LayoutGroup* group);
    void UnregisterLayout(LayoutGroup* group);
    // Active layout groups whose inputs changed, outer groups before the ones inside them.
    void RunLayouts();

    // Objects whose raycast graphics contain the world point (pixels, y up), topmost first.
    // Inactive objects, disabled graphics, graphics that are not raycast targets, points outside
    // a mask above, and subtrees under an alpha group that does not block raycasts are skipped.
    std::vector<GameObject*> RaycastAll(Vector2 world);
    GameObject* Raycast(Vector2 world);

    std::vector<DrawItem> BuildDrawList();

    const TextMeasurer& measurer() const { return *_measurer; }
    void SetMeasurer(std::shared_ptr<TextMeasurer> measurer);
    std::shared_ptr<Font> defaultFont = std::make_shared<Font>(Font{"default", ""});
    std::shared_ptr<SpriteAtlas> defaultSpriteSet;

private:
    struct Visit;
    void Walk(const std::function<void(GameObject&, const Visit&)>& visit);

    std::vector<Weak<Component>> _canvases;
    std::vector<Weak<Component>> _layouts;
    std::shared_ptr<TextMeasurer> _measurer = std::make_shared<HeadlessTextMeasurer>();
    int _hook = -1;
    int _layoutHook = -1;
};

}  // namespace engine
