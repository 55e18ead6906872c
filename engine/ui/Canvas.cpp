/*
 * Registers a canvas with the UiSystem while it is enabled and fits its rectangle to the device
 * screen. Refresh derives the scale, size and position from the current screen size and does
 * nothing without a RectTransform or a current engine. The two factory functions build the objects
 * it works on, and CreateCanvas ends with a Refresh of its own.
 */
#include "engine/ui/Canvas.h"

#include <cmath>
#include <memory>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::OnEnable() {
    Services::Get<UiSystem>()->RegisterCanvas(this);
    Refresh();
}

void Canvas::OnDisable() {
    if (auto* ui = Services::Find<UiSystem>())
        ui->UnregisterCanvas(this);
}

void Canvas::Refresh() {
    auto* rt = gameObject() ? gameObject()->TransformAs<RectTransform>() : nullptr;
    if (!rt || !Engine::HasCurrent())
        return;
    const Device& device = Engine::Current().device();
    int w = std::max(device.screenWidth, 1), h = std::max(device.screenHeight, 1);
    // Blending logarithms lets halving and doubling cancel out: with a match of 0.5, a 960x2160
    // screen against 1920x1080 gives -1 and 1, so the scale is 1 and not 1.25.
    float logW = std::log2(static_cast<float>(w) / referenceResolution.x);
    float logH = std::log2(static_cast<float>(h) / referenceResolution.y);
    float scale = std::exp2(logW + (logH - logW) * matchWidthOrHeight);
    // The negated test also catches NaN.
    if (!(scale > 0))
        scale = 1;
    rt->localScale = {scale, scale, 1};
    rt->localEulerAngles = {};
    if (w != _lastWidth || h != _lastHeight || scale != _scaleFactor) {
        _lastWidth = w;
        _lastHeight = h;
        _scaleFactor = scale;
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0.5f, 0.5f});
        // Dividing by the scale offsets localScale, so the rectangle still covers w by h pixels.
        rt->SetSizeDelta({w / scale, h / scale});
    }
    rt->SetAnchoredPosition({w / 2.0f, h / 2.0f});
}

GameObject* CreateUIObject(std::string name, GameObject* parent) {
    GameObject* object = GameObject::Create(std::move(name), parent);
    object->SetTransform(std::make_unique<RectTransform>());
    // Fetched after SetTransform, because the cast below needs the new RectTransform.
    Transform& t = object->transform();
    t.localPosition = {};
    t.localEulerAngles = {};
    t.localScale = {1, 1, 1};
    static_cast<RectTransform&>(t).Sync();
    return object;
}

GameObject* CreateCanvas(std::string name, int sortingOrder) {
    GameObject* object = CreateUIObject(std::move(name), nullptr);
    auto* canvas = object->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->Refresh();
    return object;
}

}  // namespace engine
