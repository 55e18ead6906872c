#pragma once
// The bar of stage markers under an achievement row: one marker per stage, spread evenly from
// the left edge of the bar to its right edge, each with the stage's value under it and lit once
// the stage is reached. Also the maths of the row's progress fill, which reaches the marker of
// the last reached stage plus the part of the way to the next one.
//
// A bar of one stage has its single marker at the right edge and a fill of 0 or 1; a bar of
// no stages has no markers and no fill.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "foundation/Json.h"

namespace engine {
class GameObject;
class Graphic;
class Image;
class Label;
class RectTransform;
}  // namespace engine

class StageItem : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/StageItem";
    static constexpr engine::Color ENABLED_COLOR{0.988f, 0.941f, 0.807f, 1};
    static constexpr engine::Color DISABLED_COLOR{0.5f, 0.5f, 0.5f, 1};
    static constexpr engine::Vector3 PUNCH_SCALE{1.2f, 1.2f, 1.2f};
    static constexpr float PUNCH_DURATION = 0.3f;
    static constexpr float VALUE_ALPHA_OFF = 0.35f;

    // Set in the marker's template.
    engine::Weak<engine::Image> Icon;
    engine::Weak<engine::GameObject> DoneIcon;
    engine::Weak<engine::Label> ValueText;

    // The anchored position (x, 0) in the bar.
    void SetPosition(float x);
    void SetValue(const std::string& text);
    // Lit (with a punch of the icon) or grey; animate false switches without the punch.
    void Switch(bool on, bool animate = true);
    bool IsOn() const { return _isOn; }

private:
    engine::RectTransform* Rect();
    bool _isOn = false;
};

class StagesController : public engine::Component {
public:
    // The marker's template (set in the bar's template).
    std::shared_ptr<const engine::Prefab> StagePrefab;

    // Makes or removes markers (from the front) until there are count, then Reset.
    void SetStages(int count);
    // Every marker in its place, off, without a value.
    void Reset();
    void SwitchStage(int index, bool on);
    void SetValueStage(int index, const std::string& text);
    // The fraction of the bar up to the marker of stage plus progress of the way to the next.
    float GetProgress(int stage, float progress) const;
    // The fill for count against the stages' "value"s.
    float CalcProgress(const Json& stages, std::int64_t count) const;

    int Count() const { return static_cast<int>(_items.size()); }
    StageItem* Item(int index) const;
    float Width() const;

    // The last index whose "value" count reaches, -1 when none.
    static int ReachedStage(const Json& stages, std::int64_t count);

private:
    void Collect();

    std::vector<engine::Weak<StageItem>> _items;
    bool _isCollected = false;
};
