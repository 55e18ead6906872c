#pragma once
// One of the two targets at the ends of the chain onto which the user drops or taps a tile.
// Index 0 serves end 0, index 1 end 1. A zone is a valid target only while shown.

#include <memory>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/input/PointerEvents.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine
class ITableContext;

class DropZoneController : public engine::Component, public engine::IPointerDownHandler {
public:
    static constexpr const char* TEMPLATE = "Prefabs/DropZone";

    int Index = -1;

    void SetContext(std::weak_ptr<ITableContext> context) { _context = std::move(context); }
    void Prepare();
    void SwitchVisible(bool value);
    // Green while the zone is the target of a drag.
    void SwitchActive(bool value);
    void Set(engine::Vector3 position, engine::Vector3 rotation);
    void SetScale(float coef);
    bool IsActive() const { return _isActive; }

    void OnPointerDown(engine::PointerEventData& e) override;

private:
    float Animation() const;

    std::weak_ptr<ITableContext> _context;
    bool _prepared = false;
    engine::Image* _icon = nullptr;
    engine::Tween::Ptr _iconTween;
    bool _isActive = false;
};
