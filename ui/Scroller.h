#pragma once
// The virtualised list behind every long list. It sits on a scroll view and keeps only as many
// row views as fit the viewport plus two, whatever the item count: rows are placed at the
// offsets of the items in view and reused as the list scrolls, and the owner fills a row with an
// item through OnFill(index, view). Item sizes come from OnHeight (vertical) or OnWidth
// (horizontal). At each end a pull label invites a pull; a release past the threshold is
// reported through OnPull(direction). The owner keeps the data; the list knows only the count.
//
// Sections: settings, owner interface, per-frame pass, pull labels, moves.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Event.h"
#include "engine/ui/Font.h"
#include "ui/Direction.h"

namespace engine {
class GameObject;
class Label;
class RectTransform;
class ScrollView;
}  // namespace engine

class Scroller : public engine::Component, public engine::IDropHandler {
public:
    static constexpr int UPDATE_TIME_DIFF = 500;  // ms between two accepted MoveToSide calls
    static constexpr float SCROLL_SPEED = 50;
    static constexpr float SCROLL_DURATION = 0.25f;

    // The size in pixels of item index along the scroll axis.
    using HeightItem = std::function<int(int index)>;

    // Settings (set in the view template before the component wakes).
    int Type = 0;  // 0 vertical, any other value horizontal
    std::shared_ptr<const engine::Prefab> RowTemplate;
    int TopPadding = 10, BottomPadding = 10, LeftPadding = 10, RightPadding = 10;
    int ItemSpacing = 2;
    std::shared_ptr<engine::Font> LabelsFont;
    int FontSize = 30;
    engine::Color FontColor{1, 1, 1, 1};
    std::string TopPullLabel = "Pull to refresh", BottomPullLabel = "Pull to refresh",
                LeftPullLabel = "Pull to refresh", RightPullLabel = "Pull to refresh";
    std::string TopReleaseLabel = "Release to load", BottomReleaseLabel = "Release to load",
                LeftReleaseLabel = "Release to load", RightReleaseLabel = "Release to load";
    bool IsPullTop = true, IsPullBottom = true, IsPullLeft = true, IsPullRight = true;
    float PullValue = 1.5f;
    float LabelOffset = 85;
    engine::Weak<engine::GameObject> ParentContainer;

    // Owner callbacks. One size answer counts: a new subscriber replaces the old one.
    HeightItem OnHeight;
    HeightItem OnWidth;
    engine::Event<int, engine::GameObject*> OnFill;
    engine::Event<Direction> OnPull;

    // Owner interface.
    void InitData(int count, bool isOtherSide);
    void ApplyDataTo(int count, int newCount, Direction direction);
    void Recycle(int index);
    void RecycleAll();
    void UpdateVisible();
    void RefreshViews(int count);
    void ScrollTo(int index);
    void MoveToSide(float start, Direction direction);
    void StopMoving();

    int ViewsCount() const { return static_cast<int>(_views.size()); }
    bool IsInited() const { return _isInited; }
    int Count() const { return _count; }
    float NormalizedPosition() const;
    std::vector<engine::GameObject*> GetAllViews() const;
    bool IsMoving() const { return _move.active; }

    void OnDrop(engine::PointerEventData& e) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool Vertical() const { return Type == 0; }
    float CalcSizesPositions(int count);
    void CreateViews(bool isForceCreate);
    void CreateLabels();
    engine::Label* CreateLabel(const std::string& name, engine::Vector2 anchorMin,
                               engine::Vector2 anchorMax, engine::Vector2 pivot,
                               engine::Vector2 size, const std::string& text);
    void OnScrollChanged();
    void OnVisible(int item);
    void FillSlot(int slot, int item);
    void PlaceSlot(int slot, int item);
    void SetContentLength(float length);
    // The content's anchored offset along the list's axis: vertical y
    // (positive when scrolled down), horizontal x (negative when scrolled right).
    float ContentOffset() const;
    void SetContentOffset(float offset);
    // How far the list is scrolled from its start, positive toward the far end.
    float ScrolledDistance() const;
    float AxisVelocity() const;
    void SetAxisVelocity(float v);
    float ItemOffset(int item) const { return _positions[static_cast<std::size_t>(item)]; }
    int ItemSize(int item) const { return _sizes[static_cast<std::size_t>(item)]; }
    float SlotOffset(int slot) const;
    int NameIndex(const engine::GameObject* view) const;  // -1 when the name is no item
    void UniformPass();
    void VariedPass();
    void StartMove(float start, Direction direction);
    void MoveStep(float dt);
    double Now() const;
    engine::RectTransform* RowRect(int slot) const;

    // The scroll view on the same object and the content; held weakly, looked up per use.
    engine::ScrollView* Scroll() const { return _scroll.Get(); }
    engine::RectTransform* Content() const;
    engine::Weak<engine::ScrollView> _scroll;
    engine::Weak<engine::GameObject> _contentObject;
    engine::Vector2 _container;
    std::vector<engine::Weak<engine::GameObject>> _views;
    std::vector<int> _indexes;
    int _count = 0;
    // Item sizes and offsets by item index (vertical offsets negative, horizontal positive).
    std::vector<int> _sizes;
    std::vector<float> _positions;
    float _offsetData = 0;
    bool _isComplexList = false;
    int _previousPosition = -1;
    bool _isCanLoadUp = false, _isCanLoadDown = false, _isCanLoadLeft = false,
         _isCanLoadRight = false;
    float _previousScrollPosition = -1;
    int _scrollToIndex = -1;
    double _lastMoveTime = 0;
    bool _isInited = false;
    int _scrollListener = 0;
    engine::Weak<engine::Label> _firstLabel, _secondLabel;  // top/left and bottom/right

    struct Move {
        bool active = false;
        float start = 0, end = 0, speed = 0, t = 0;
        Direction direction = Direction::Top;
    };
    Move _move;
};
