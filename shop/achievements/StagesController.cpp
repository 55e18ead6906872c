/*
 * Lays out the stage markers of an achievement's progress bar and computes how far its fill
 * reaches. SetStages brings the number of markers in line with the number of stages and blanks
 * them; after it the caller lights and labels them by index. CalcProgress finds the last reached
 * stage and the share of the way to the next, and GetProgress turns both into a fraction of the
 * bar. GetProgress counts markers while CalcProgress counts stages, so SetStages must have run
 * with the same number first.
 */
#include "shop/achievements/StagesController.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

// ---- one marker -------------------------------------------------------------------------------

engine::RectTransform* StageItem::Rect() {
    return gameObject()->TransformAs<engine::RectTransform>();
}

void StageItem::SetPosition(float x) {
    if (auto* rect = Rect())
        rect->SetAnchoredPosition({x, 0});
}

void StageItem::SetValue(const std::string& text) {
    if (auto* label = ValueText.Get())
        label->SetText(text);
}

void StageItem::Switch(bool on, bool animate) {
    _isOn = on;
    if (auto* done = DoneIcon.Get())
        done->SetActive(on);
    if (auto* icon = Icon.Get()) {
        auto* rect = icon->gameObject()->TransformAs<engine::RectTransform>();
        // A running punch is stopped before the scale is reset; in the other order it could go on
        // changing the scale, and without the reset an interrupted punch would leave the icon at
        // an in-between size.
        engine::Tweens::Kill(rect, false);
        rect->localScale = {1, 1, 1};
        icon->color = on ? ENABLED_COLOR : DISABLED_COLOR;
        if (on && animate)
            engine::Tweens::PunchScale(*rect, PUNCH_SCALE, PUNCH_DURATION, 10, 1);
    }
    if (auto* label = ValueText.Get())
        label->SetAlpha(on ? 1.0f : VALUE_ALPHA_OFF);
}

// ---- the bar ----------------------------------------------------------------------------------

void StagesController::Collect() {
    // Markers already placed under the bar are taken over once, in child order; from then on
    // _items is the record of what the bar holds.
    if (_isCollected)
        return;
    _isCollected = true;
    for (engine::GameObject* child : gameObject()->Children())
        if (auto* item = child->GetComponent<StageItem>())
            _items.emplace_back(item);
}

StageItem* StagesController::Item(int index) const {
    if (index < 0 || index >= static_cast<int>(_items.size()))
        return nullptr;
    return _items[static_cast<std::size_t>(index)].Get();
}

float StagesController::Width() const {
    auto* rect = gameObject()->TransformAs<engine::RectTransform>();
    return rect ? rect->rect().width : 0;
}

void StagesController::SetStages(int count) {
    Collect();
    count = std::max(count, 0);
    while (static_cast<int>(_items.size()) < count) {
        engine::GameObject* marker = engine::Instantiate(StagePrefab, gameObject());
        auto* item = marker ? marker->GetComponent<StageItem>() : nullptr;
        // Without this exit a template that yields no StageItem would keep the loop running
        // forever, as the list would never grow.
        if (!item)
            break;
        _items.emplace_back(item);
    }
    // Destroying takes effect after the frame: the markers leave the list at once.
    while (static_cast<int>(_items.size()) > count) {
        if (auto* item = _items.front().Get()) {
            item->gameObject()->SetActive(false);
            engine::Destroy(item->gameObject());
        }
        // The entry goes even when its marker is already gone, so the loop always gets shorter by
        // one.
        _items.erase(_items.begin());
    }
    Reset();
}

void StagesController::Reset() {
    Collect();
    const int count = static_cast<int>(_items.size());
    const float w = Width();
    for (int i = 0; i < count; ++i) {
        StageItem* item = Item(i);
        // A marker destroyed elsewhere is skipped but keeps its index, so the others stay in their
        // places: four markers on a bar 300 wide stand at 0, 100, 200 and 300.
        if (!item)
            continue;
        // One marker stands for the whole bar: at its right edge, where a full fill ends.
        item->SetPosition(count > 1 ? w / static_cast<float>(count - 1) * static_cast<float>(i)
                                    : w);
        item->Switch(false, false);
        item->SetValue("");
    }
}

void StagesController::SwitchStage(int index, bool on) {
    if (StageItem* item = Item(index))
        item->Switch(on);
}

void StagesController::SetValueStage(int index, const std::string& text) {
    if (StageItem* item = Item(index))
        item->SetValue(text);
}

float StagesController::GetProgress(int stage, float progress) const {
    // There is one gap fewer than there are markers. With four markers, width 300, stage 1 and
    // progress 0.5, the step is 100, x is 100 + 100 * 0.5 = 150 and the result is 0.5.
    const int n = Count() - 1;
    if (n < 0)
        return 0;
    if (n == 0)
        return stage >= 0 && progress >= 1 ? 1.0f : 0.0f;
    const float w = Width();
    if (w <= 0)
        return 0;
    const float step = w / static_cast<float>(n);
    float x = step * static_cast<float>(stage);
    if (stage < n)
        x += (step * static_cast<float>(stage + 1) - x) * progress;
    return x <= 0 ? 0 : x / w;
}

int StagesController::ReachedStage(const Json& stages, std::int64_t count) {
    int reached = -1;
    // The loop doesn't stop at the first value missed. With values 10, 20, 50 and a count of 20
    // the answer is 1, since an equal count reaches the stage.
    for (std::size_t i = 0; i < stages.Size(); ++i)
        if (count >= stages[i]["value"].AsInt64())
            reached = static_cast<int>(i);
    return reached;
}

float StagesController::CalcProgress(const Json& stages, std::int64_t count) const {
    const int size = static_cast<int>(stages.Size());
    if (size == 0)
        return 0;
    const int reached = ReachedStage(stages, count);
    // A single stage is either reached or not: there is no next stage to measure against.
    if (size == 1)
        return reached >= 0 ? 1.0f : 0.0f;
    // Below the first stage the sum still starts from stage 0 and p turns negative: values 10 and
    // 20 with a count of 5 give -0.5, which GetProgress cuts to 0.
    const int s = std::max(reached, 0);
    float p = 1;
    if (s != size - 1) {
        // For a reached stage the next value is above count, or it would be the reached one, so
        // the divisor is positive. Values 10, 20, 50, 100 and a count of 35 give s = 1 and p = 15
        // / 30 = 0.5.
        const double from =
            static_cast<double>(stages[static_cast<std::size_t>(s)]["value"].AsInt64());
        const double to =
            static_cast<double>(stages[static_cast<std::size_t>(s + 1)]["value"].AsInt64());
        p = static_cast<float>((static_cast<double>(count) - from) / (to - from));
    }
    return GetProgress(s, p);
}
