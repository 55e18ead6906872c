/*
 * Shows a long list of items through a small pool of row objects, which are moved, renamed and
 * handed to the owner again as the list scrolls. InitData measures the items, builds the pool if
 * there is none and fills the first rows; after that Update runs one of two passes per frame,
 * chosen from the measured sizes, to match rows to the scroll distance. A row's object name holds
 * the index of the item it shows, and the name is read back when rows are refilled or recycled.
 * The scroll view's change event separately drives the pull labels and the flags that OnDrop turns
 * into a pull report. Sizes must be measured before any row is placed, because placing looks the
 * item up in the measured vectors.
 */
#include "ui/Scroller.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

namespace {
// Accepts null, so a caller can pass in a looked-up object directly and test just the resulting
// pointer.
engine::RectTransform* RectOf(engine::GameObject* o) {
    return o ? o->TransformAs<engine::RectTransform>() : nullptr;
}
}  // namespace

// ---- creation ------------------------------------------------------------------------------

void Scroller::Awake() {
    // The visible size comes from ParentContainer when it has a rect, otherwise from this object.
    // It is measured only here, and both the pool size and the far-end offset rest on it later.
    engine::RectTransform* own = RectOf(ParentContainer.Get());
    if (!own)
        own = RectOf(gameObject());
    if (own) {
        engine::Rect r = own->rect();
        _container = {std::abs(r.width), std::abs(r.height)};
    }
    auto* scroll = GetComponent<engine::ScrollView>();
    _scroll = engine::Weak<engine::ScrollView>(scroll);
    if (scroll) {
        // The listener holds the component weakly, so a change reported after the component has
        // gone does nothing. The returned id is kept for OnDestroy.
        _scrollListener =
            scroll->onValueChanged.AddListener([weak = WeakThis<Scroller>()](engine::Vector2) {
                if (auto self = weak.Lock())
                    self->OnScrollChanged();
            });
        engine::RectTransform* viewport = scroll->viewport();
        engine::GameObject* viewObject = viewport ? viewport->gameObject() : nullptr;
        // The viewport's first child is taken as the content that rows are placed in, so child
        // order in the template matters.
        if (viewObject && viewObject->ChildCount() > 0)
            _contentObject = viewObject->Child(0)->WeakThis();
    }
    // Backdated by the full interval so that the first MoveToSide is accepted at once: waking at
    // 3.0 s stores 2.5, and a call at 3.0 s measures 500 ms, which is not below the limit.
    _lastMoveTime = Now() - UPDATE_TIME_DIFF / 1000.0;
    // Runs after the content lookup because the labels become children of the same viewport. In an
    // empty viewport a label would otherwise be picked up as the content.
    CreateLabels();
}

engine::RectTransform* Scroller::Content() const {
    return RectOf(_contentObject.Get());
}

void Scroller::OnDestroy() {
    // An id of 0 means that no listener is registered.
    if (auto* scroll = Scroll(); scroll && _scrollListener)
        scroll->onValueChanged.RemoveListener(_scrollListener);
    _scrollListener = 0;
}

double Scroller::Now() const {
    // The value is in seconds; MoveToSide multiplies by 1000 to compare it with its limit in
    // milliseconds. Without a current engine the clock reads 0.
    return engine::Engine::HasCurrent() ? engine::Engine::Current().time().unscaledTime : 0;
}

engine::Label* Scroller::CreateLabel(const std::string& name, engine::Vector2 anchorMin,
                                     engine::Vector2 anchorMax, engine::Vector2 pivot,
                                     engine::Vector2 size, const std::string& text) {
    engine::RectTransform* viewport = Scroll() ? Scroll()->viewport() : nullptr;
    // Labels hang on the viewport rather than the content, so they don't count among the content's
    // children that CreateViews may adopt as rows.
    engine::GameObject* parent = viewport ? viewport->gameObject() : gameObject();
    engine::GameObject* o = engine::CreateUIObject(name, parent);
    auto* rect = RectOf(o);
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition({0, 0});
    rect->localScale = {1, 1, 1};
    auto* label = o->AddComponent<engine::Label>();
    label->font = LabelsFont;
    label->color = FontColor;
    label->fontSize = static_cast<float>(FontSize);
    label->alignment = engine::TextAlignment::Center;
    label->raycastTarget = false;
    label->SetText(text);
    // Labels start hidden; OnScrollChanged shows one once the list is pulled far enough.
    o->SetActive(false);
    return label;
}

void Scroller::CreateLabels() {
    engine::Label* first;
    engine::Label* second;
    // Each label is anchored along one edge of the viewport and stretched across the other axis,
    // where a size delta of 0 means the full span. With LabelOffset 85 a vertical list gets labels
    // 85 high, a horizontal one labels 170 wide.
    if (Vertical()) {
        first = CreateLabel("TopLabel", {0, 1}, {1, 1}, {0.5f, 1}, {0, LabelOffset}, TopPullLabel);
        second = CreateLabel("BottomLabel", {0, 0}, {1, 0}, {0.5f, 0}, {0, LabelOffset},
                             BottomPullLabel);
    } else {
        first = CreateLabel("LeftLabel", {0, 0}, {0, 1}, {0, 0.5f}, {2 * LabelOffset, 0},
                            LeftPullLabel);
        second = CreateLabel("RightLabel", {1, 0}, {1, 1}, {1, 0.5f}, {2 * LabelOffset, 0},
                             RightPullLabel);
    }
    _firstLabel = engine::Weak<engine::Label>(first);
    _secondLabel = engine::Weak<engine::Label>(second);
}

// ---- geometry ------------------------------------------------------------------------------

float Scroller::CalcSizesPositions(int count) {
    const HeightItem& size = Vertical() ? OnHeight : OnWidth;
    // Checked before the loop, so a missing callback is reported even for a count of 0 and with a
    // message that names it, instead of the std::bad_function_call an empty std::function throws.
    if (!size)
        throw std::logic_error(Vertical() ? "Scroller needs an OnHeight answer before data"
                                          : "Scroller needs an OnWidth answer before data");
    int leading = Vertical() ? TopPadding : LeftPadding;
    int trailing = Vertical() ? BottomPadding : RightPadding;
    // A negative count is treated as 0 and leaves both vectors empty.
    _sizes.assign(static_cast<std::size_t>(std::max(count, 0)), 0);
    _positions.assign(_sizes.size(), 0);
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        int s = size(i);
        // Padding, then the sizes and gaps of all earlier items. With padding 10, spacing 2 and
        // sizes 50 and 30, item 0 starts at 10 and item 1 at 10 + 2 + 50 = 62, stored as -62 in a
        // vertical list. The sum is a double so that rounding does not build up over a long list.
        float offset = static_cast<float>(leading + static_cast<double>(i) * ItemSpacing + sum);
        _sizes[static_cast<std::size_t>(i)] = s;
        _positions[static_cast<std::size_t>(i)] = Vertical() ? -offset : offset;
        sum += s;
    }
    _offsetData = count > 0 ? static_cast<float>(sum / count) : 0;
    // Compares the mean size with the first one, and Update picks its pass by the result. Sizes of
    // 50 and 50 give a mean of 50 and the uniform pass; 50 and 30 give 40 and the varied pass.
    _isComplexList = count > 0 && _offsetData != static_cast<float>(_sizes[0]);
    // Gaps lie only between items, hence count - 1. Sizes 50 and 30 with paddings of 10 and
    // spacing 2 make 80 + 20 + 2 = 102.
    return static_cast<float>(sum + leading + trailing +
                              static_cast<double>(ItemSpacing) * std::max(count - 1, 0));
}

void Scroller::SetContentLength(float length) {
    engine::RectTransform* content = Content();
    if (!content)
        return;
    content->SetSizeWithCurrentAnchors(Vertical() ? engine::RectTransform::Axis::Vertical
                                                  : engine::RectTransform::Axis::Horizontal,
                                       length);
}

float Scroller::ContentOffset() const {
    engine::RectTransform* content = Content();
    if (!content)
        return 0;
    engine::Vector2 p = content->anchoredPosition();
    return Vertical() ? p.y : p.x;
}

void Scroller::SetContentOffset(float offset) {
    engine::RectTransform* content = Content();
    if (!content)
        return;
    if (Vertical())
        content->SetAnchoredPositionY(offset);
    else
        content->SetAnchoredPositionX(offset);
}

// A horizontal content moves left (negative x) as the list scrolls toward its far end, so the
// distance scrolled is -x; the vertical one moves up (positive y).
float Scroller::ScrolledDistance() const {
    return Vertical() ? ContentOffset() : -ContentOffset();
}

float Scroller::AxisVelocity() const {
    engine::ScrollView* scroll = Scroll();
    if (!scroll)
        return 0;
    return Vertical() ? scroll->velocity().y : scroll->velocity().x;
}

void Scroller::SetAxisVelocity(float v) {
    engine::ScrollView* scroll = Scroll();
    if (!scroll)
        return;
    // The current velocity is read first so that the component across the list's axis is written
    // back unchanged.
    engine::Vector2 velocity = scroll->velocity();
    (Vertical() ? velocity.y : velocity.x) = v;
    scroll->SetVelocity(velocity);
}

float Scroller::NormalizedPosition() const {
    engine::ScrollView* scroll = Scroll();
    if (!scroll)
        return 0;
    return Vertical() ? scroll->verticalNormalizedPosition()
                      : scroll->horizontalNormalizedPosition();
}

// The slot must lie in 0..ViewsCount()-1. The result is null when the row object is gone, and
// callers check for that.
engine::RectTransform* Scroller::RowRect(int slot) const {
    return RectOf(_views[static_cast<std::size_t>(slot)].Get());
}

float Scroller::SlotOffset(int slot) const {
    engine::RectTransform* rect = RowRect(slot);
    if (!rect)
        return 0;
    engine::Vector2 p = rect->anchoredPosition();
    return Vertical() ? p.y : p.x;
}

int Scroller::NameIndex(const engine::GameObject* view) const {
    if (!view)
        return -1;
    const std::string& name = view->name();
    int value = -1;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    // The whole name must be one non-negative number: "12" gives 12, while "Row12", "12a", "-3",
    // an empty name and a number too large for int give -1. A row still carrying a non-numeric
    // template name therefore counts as showing no item.
    if (error != std::errc() || end != name.data() + name.size() || value < 0)
        return -1;
    return value;
}

// The position in the result is the slot number, so a row that no longer exists stays in the list
// as a null entry.
std::vector<engine::GameObject*> Scroller::GetAllViews() const {
    std::vector<engine::GameObject*> views;
    views.reserve(_views.size());
    for (const auto& v : _views)
        views.push_back(v.Get());
    return views;
}

// ---- row views -----------------------------------------------------------------------------

void Scroller::CreateViews(bool isForceCreate) {
    engine::RectTransform* contentRect = Content();
    // An existing pool is kept, so calling InitData again reuses the same rows.
    if (!_views.empty() || !contentRect)
        return;
    engine::GameObject* content = contentRect->gameObject();
    // Rows already present under the content are adopted as the pool. RefreshViews forces creation
    // so that it does not take back children it has just handed to Destroy.
    if (content->ChildCount() > 0 && !isForceCreate) {
        for (engine::GameObject* child : content->Children())
            _views.push_back(child->WeakThis());
    } else {
        double pitch = 0;
        for (int s : _sizes)
            pitch += s + ItemSpacing;
        int average = _sizes.empty() ? 0 : static_cast<int>(pitch / _sizes.size());
        float length = Vertical() ? _container.y : _container.x;
        // Enough rows to cover the container at the average pitch, plus two for the partly visible
        // ones at the ends. A container of 800 with items of 98 and spacing 2 has a pitch of 100
        // and gets 8 + 2 = 10 rows. Without items, or with an average of 0, the division is
        // skipped and two rows are made.
        int n = (average > 0 ? static_cast<int>(std::lround(length / average)) : 0) + 2;
        if (!RowTemplate)
            throw std::logic_error("Scroller needs a RowTemplate when its content has no rows");
        for (int i = 0; i < n; ++i) {
            engine::GameObject* row = engine::Instantiate(RowTemplate, content);
            if (!row)
                continue;
            if (auto* rect = RectOf(row)) {
                rect->localScale = {1, 1, 1};
                // Anchors and pivot sit on the content's start edge, so a row's anchored position
                // is directly the item offset computed by CalcSizesPositions. The row stretches
                // across the other axis.
                if (Vertical()) {
                    rect->SetAnchors({0, 1}, {1, 1});
                    rect->SetPivot({0.5f, 1});
                } else {
                    rect->SetAnchors({0, 0}, {0, 1});
                    rect->SetPivot({0, 0.5f});
                }
                // Zero offsets make the row fill its anchors across the list; the length along the
                // list is set later by PlaceSlot.
                rect->SetOffsetMin({0, 0});
                rect->SetOffsetMax({0, 0});
                rect->SetAnchoredPosition({0, 0});
            }
            _views.push_back(row->WeakThis());
        }
    }
    // Sized together with the pool, because UniformPass looks up its entry by slot number.
    _indexes.assign(_views.size(), 0);
}

// The item must be below the count last given to CalcSizesPositions. Only the scroll axis is
// changed, so the row keeps its stretch across the list.
void Scroller::PlaceSlot(int slot, int item) {
    engine::RectTransform* rect = RowRect(slot);
    if (!rect)
        return;
    if (Vertical()) {
        rect->SetAnchoredPositionY(ItemOffset(item));
        rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                        static_cast<float>(ItemSize(item)));
    } else {
        rect->SetAnchoredPositionX(ItemOffset(item));
        rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                        static_cast<float>(ItemSize(item)));
    }
}

void Scroller::FillSlot(int slot, int item) {
    engine::GameObject* view = _views[static_cast<std::size_t>(slot)].Get();
    if (!view)
        return;
    PlaceSlot(slot, item);
    // The name is set before the callbacks, so a listener that calls back into the list finds the
    // row under its new item.
    view->SetName(std::to_string(item));
    OnVisible(item);
    OnFill.Invoke(item, view);
}

void Scroller::OnVisible(int item) {
    // Ends a ScrollTo as soon as its target item is given a row: the target is cleared, the move
    // stops, and the velocity is zeroed so the list does not glide past. -1 means no target.
    if (_scrollToIndex >= 0 && _scrollToIndex == item) {
        _scrollToIndex = -1;
        _move.active = false;
        SetAxisVelocity(0);
    }
}

// ---- owner interface -----------------------------------------------------------------------

void Scroller::InitData(int count, bool isOtherSide) {
    // A count below 1 leaves the list as it was; RecycleAll is the call that empties it.
    if (count < 1)
        return;
    _isInited = true;
    // Measuring comes first because CreateViews derives the pool size from the item sizes.
    float length = CalcSizesPositions(count);
    CreateViews(false);
    _previousPosition = 0;
    _count = count;
    SetContentLength(length);
    // The far end: the content moved by everything the viewport does not show.
    float viewport = Vertical() ? _container.y : _container.x;
    // A length of 1002 in a container of 800 gives 202, applied as +202 vertically or -202
    // horizontally. A list shorter than its container has nothing to scroll, so the result is held
    // at 0.
    float far = std::max(0.0f, length - viewport);
    SetContentOffset(isOtherSide ? (Vertical() ? far : -far) : 0);
    int n = ViewsCount();
    // Slot s takes item s, which agrees with the item % n mapping used by the passes. Rows beyond
    // the count are hidden, not destroyed, so a later and longer list can use them.
    for (int s = 0; s < n; ++s) {
        engine::GameObject* view = _views[static_cast<std::size_t>(s)].Get();
        if (!view)
            continue;
        view->SetActive(s < count);
        if (s < count)
            FillSlot(s, s);
    }
}

void Scroller::ApplyDataTo(int count, int newCount, Direction direction) {
    if (!_isInited)
        return;
    _count = count;
    int n = ViewsCount();
    // When the pool has a row for every item there is nothing to recycle, so the list simply
    // starts over from its beginning.
    if (n >= count) {
        InitData(count, false);
        return;
    }
    float length = CalcSizesPositions(count);
    SetContentLength(length);
    // Keeps the summing loops below inside the measured sizes.
    newCount = std::clamp(newCount, 0, count);
    if (Vertical()) {
        // The offset skips exactly the new items at the front. Three new items of 50 with spacing
        // 2 give 156, and the first older item, at 10 + 156 = 166, then sits just the padding
        // below the viewport's start. For any other direction a vertical list keeps its offset,
        // since items added at the end do not shift the earlier ones.
        if (direction == Direction::Top) {
            double sum = 0;
            for (int i = 0; i < newCount; ++i)
                sum += ItemSize(i) + ItemSpacing;
            SetContentOffset(static_cast<float>(sum));
            _previousPosition = newCount;
        }
    } else if (direction == Direction::Left) {
        double sum = 0;
        for (int i = 0; i < newCount; ++i)
            sum += ItemSize(i) + ItemSpacing;
        SetContentOffset(static_cast<float>(-sum));
        _previousPosition = newCount;
    } else {
        // Leaves the viewport's far edge short of the end by the extent of the new items. With
        // length 2000, container 800 and 300 of new items the offset is 300 - 2000 + 800 = -900,
        // so the view ends at 1700.
        double sum = 0;
        for (int i = count - newCount; i < count; ++i)
            sum += ItemSize(i) + ItemSpacing;
        SetContentOffset(static_cast<float>(sum - length + _container.x));
    }
    // The count may have shrunk since the last pass, and the position is used as an item index
    // just below. At least one item is certain here, as smaller counts took the InitData branch.
    if (_previousPosition >= count)
        _previousPosition = count - 1;
    if (_previousPosition < 0)
        _previousPosition = 0;
    // Vertical offsets are stored negative, so the absolute value gives the item's far edge as a
    // distance from the start.
    float edge = std::abs(ItemOffset(_previousPosition)) + ItemSize(_previousPosition);
    int first =
        ScrolledDistance() - ItemSpacing > edge ? _previousPosition + 1 : _previousPosition - 1;
    if (first < 0) {
        first = 1;
        _previousPosition = 0;
    }
    // -1 matches no item, so the next UniformPass fills each slot it visits again with the new
    // data. FillSlot itself does not update these entries.
    if (!_isComplexList)
        std::fill(_indexes.begin(), _indexes.end(), -1);
    for (int k = 0, item = first; k < n && item < count; ++k, ++item) {
        // Any n consecutive items fall into n different slots: with 10 rows, items 12 to 21 use
        // slots 2 to 9, then 0 and 1.
        int slot = item % n;
        engine::GameObject* view = _views[static_cast<std::size_t>(slot)].Get();
        if (!view)
            continue;
        view->SetActive(true);
        FillSlot(slot, item);
    }
}

void Scroller::Recycle(int index) {
    --_count;
    if (_count <= 0 || !_isInited) {
        RecycleAll();
        return;
    }
    // The size callback is asked again for indices 0 to _count - 1, so the owner's data should
    // already be without the removed item.
    float length = CalcSizesPositions(_count);
    std::string name = std::to_string(index);
    for (auto& weak : _views) {
        engine::GameObject* view = weak.Get();
        if (view && view->name() == name) {
            // The row is hidden only for a moment: UpdateVisible shows the slots below the count
            // again and refills each by its name, so the row named index receives the item that
            // has moved up to that index.
            view->SetActive(false);
            SetContentLength(length);
            UpdateVisible();
            // UpdatePositions: rows back at the offsets of the items they now show.
            for (int s = 0; s < ViewsCount() && s < _count; ++s) {
                int item = NameIndex(_views[static_cast<std::size_t>(s)].Get());
                if (item >= 0 && item < _count)
                    PlaceSlot(s, item);
            }
            return;
        }
    }
}

void Scroller::RecycleAll() {
    // The count is cleared even before the first InitData. The rows and the initialised state are
    // kept, so new data can go into the same pool.
    _count = 0;
    if (_views.empty() || !_isInited)
        return;
    for (auto& weak : _views)
        if (engine::GameObject* view = weak.Get())
            view->SetActive(false);
}

void Scroller::UpdateVisible() {
    if (!_isInited)
        return;
    // Refreshes content in place: rows keep their position and name, and the owner is asked to
    // fill each with the item it already shows. A row whose name is not a current item is left
    // unfilled.
    for (int s = 0; s < ViewsCount(); ++s) {
        engine::GameObject* view = _views[static_cast<std::size_t>(s)].Get();
        if (!view)
            continue;
        view->SetActive(s < _count);
        if (s >= _count)
            continue;
        int item = NameIndex(view);
        if (item >= 0 && item < _count) {
            OnVisible(item);
            OnFill.Invoke(item, view);
        }
    }
}

void Scroller::RefreshViews(int count) {
    if (_views.empty())
        return;
    // The list stays idle after this call, with Update and the refill methods returning early,
    // until InitData is called and fills the new pool.
    _isInited = false;
    for (auto it = _views.rbegin(); it != _views.rend(); ++it)
        if (engine::GameObject* view = it->Get())
            engine::Destroy(view);
    _views.clear();
    _indexes.clear();
    // Sizes come before CreateViews, which works out the new pool size from them.
    CalcSizesPositions(count);
    CreateViews(true);
}

void Scroller::StopMoving() {
    if (_isInited)
        SetAxisVelocity(0);
}

// ---- per-frame pass ------------------------------------------------------------------------

void Scroller::Update() {
    // The move step comes before the pass so that rows are chosen after this frame's move has been
    // applied.
    if (_move.active)
        MoveStep(engine::Engine::Current().time().deltaTime);
    // The check for an empty pool also protects the passes, which take item numbers modulo the
    // number of rows.
    if (_count <= 0 || !_isInited || _views.empty())
        return;
    if (_isComplexList)
        VariedPass();
    else
        UniformPass();
}

void Scroller::UniformPass() {
    int n = ViewsCount();
    float distance = ScrolledDistance();
    // The first item whose far edge is still below the viewport's start. The padding before
    // the first item counts too, or a partly shown row would leave a blank strip at the top.
    int leading = Vertical() ? TopPadding : LeftPadding;
    // With size 50, spacing 2 and padding 10, a distance of 200 gives 192 / 52 = 3.69, so item 3,
    // which spans 166 to 216. Adding the spacing moves on to the next item once only the gap is
    // left: item 2 ends at 164, and a distance of 165 already yields 3.
    int first = static_cast<int>(
        std::floor((distance - leading + ItemSpacing) / (_offsetData + ItemSpacing)));
    for (int i = first; i < first + n; ++i) {
        // The first index is negative near the start or while the list is pulled past it, and the
        // range can run beyond the last item. Those indices get no row.
        if (i < 0 || i >= _count)
            continue;
        int slot = i % n;
        // Placed every frame, even when the item is unchanged, so that recomputed sizes and
        // offsets take effect. The owner's fill below runs only when the slot changes its item.
        PlaceSlot(slot, i);
        if (_indexes[static_cast<std::size_t>(slot)] != i) {
            _indexes[static_cast<std::size_t>(slot)] = i;
            engine::GameObject* view = _views[static_cast<std::size_t>(slot)].Get();
            if (!view)
                continue;
            view->SetName(std::to_string(i));
            OnVisible(i);
            OnFill.Invoke(i, view);
        }
    }
}

void Scroller::VariedPass() {
    int n = ViewsCount();
    float d = ScrolledDistance() - ItemSpacing;
    int leading = Vertical() ? TopPadding : LeftPadding;
    // Back at the start while slot 0 no longer shows item 0: start over.
    float slot0 = Vertical() ? -SlotOffset(0) : SlotOffset(0);
    if (d <= 0 && slot0 > leading + 10) {
        InitData(_count, false);
        return;
    }
    // The pass advances by one item per frame and only while the list has velocity along its axis.
    if (d < 0 || _previousPosition < 0 || _previousPosition >= _count || AxisVelocity() == 0)
        return;
    float edge = std::abs(ItemOffset(_previousPosition)) + ItemSize(_previousPosition);
    // Past the far edge of the remembered item the step goes forward, otherwise one item back.
    int next = d > edge ? _previousPosition + 1 : _previousPosition - 1;
    if (next < 0)
        return;
    if (next > _previousPosition) {
        // Going forward, the row that dropped off the start is reused at the far end. With 10 rows
        // and next 4, item 13 goes into slot 3, where item 3 was; stepping back to 3 returns item
        // 3 to that slot. Near the end of the list no new item is left, so the row stays where it
        // is.
        int item = next + n - 1;
        if (item < _count)
            FillSlot((next - 1) % n, item);
    } else {
        FillSlot(next % n, next);
    }
    _previousPosition = next;
}

// ---- pull labels and release ---------------------------------------------------------------

void Scroller::OnScrollChanged() {
    if (Vertical()) {
        // The flags are cleared on every change, so a release counts only if the latest position
        // is still beyond the threshold.
        _isCanLoadUp = _isCanLoadDown = false;
    } else {
        _isCanLoadLeft = _isCanLoadRight = false;
    }
    if (_views.empty())
        return;
    auto show = [](const engine::Weak<engine::Label>& weak, bool visible, const std::string& text) {
        auto label = weak.Lock();
        if (!label)
            return;
        if (visible)
            label->SetText(text);
        label->gameObject()->SetActive(visible);
    };
    // With the defaults the label appears beyond 85 and switches to its release text beyond 85 *
    // 1.5 = 127.5.
    float threshold = LabelOffset * PullValue;
    float x = ContentOffset();
    float p = NormalizedPosition();
    if (Vertical()) {
        float y = x;
        float b;
        if (p == 1 || p == 0) {
            b = y;
        } else if (p >= 0) {
            b = 0;
            // Remembers the last offset before the content went past the far end, so the overshoot
            // can be measured from it. With 1200 remembered, an offset of 1300 gives 100: the
            // label shows, but still with the pull text.
            _previousScrollPosition = y;
        } else {
            b = y - _previousScrollPosition;
        }
        bool top = y < -LabelOffset && IsPullTop;
        _isCanLoadUp = top && y < -threshold;
        show(_firstLabel, top, _isCanLoadUp ? TopReleaseLabel : TopPullLabel);
        bool bottom = b > LabelOffset && IsPullBottom;
        _isCanLoadDown = bottom && b > threshold;
        show(_secondLabel, bottom, _isCanLoadDown ? BottomReleaseLabel : BottomPullLabel);
    } else {
        float r;
        if (p == 1 || p == 0) {
            r = x;
        } else if (p <= 1) {
            r = 0;
            // Mirrors the vertical case with the sign reversed, because the offset falls toward
            // the right end: from -1200 to -1300 the overshoot is -100.
            _previousScrollPosition = x;
        } else {
            r = x - _previousScrollPosition;
        }
        bool left = x > LabelOffset && IsPullLeft;
        _isCanLoadLeft = left && x > threshold;
        show(_firstLabel, left, _isCanLoadLeft ? LeftReleaseLabel : LeftPullLabel);
        bool right = r < -LabelOffset && IsPullRight;
        _isCanLoadRight = right && r < -threshold;
        show(_secondLabel, right, _isCanLoadRight ? RightReleaseLabel : RightPullLabel);
    }
}

void Scroller::OnDrop(engine::PointerEventData&) {
    if (Vertical()) {
        // Copied and cleared before the event is raised, so a listener that drops back into the
        // list cannot have the same pull reported twice. One release reports at most one
        // direction.
        bool up = _isCanLoadUp, down = _isCanLoadDown;
        _isCanLoadUp = _isCanLoadDown = false;
        if (up)
            OnPull.Invoke(Direction::Top);
        else if (down)
            OnPull.Invoke(Direction::Bottom);
    } else {
        bool left = _isCanLoadLeft, right = _isCanLoadRight;
        _isCanLoadLeft = _isCanLoadRight = false;
        if (left)
            OnPull.Invoke(Direction::Left);
        else if (right)
            OnPull.Invoke(Direction::Right);
    }
}

// ---- moves ---------------------------------------------------------------------------------

void Scroller::ScrollTo(int index) {
    if (!_isInited || _views.empty())
        return;
    _scrollToIndex = index;
    // The item in slot 0 stands for the current place in the list. If its index is at or past the
    // target the move heads for the start, otherwise for the far end, and OnVisible stops it when
    // the target gets a row.
    int shown = NameIndex(_views[0].Get());
    Direction direction;
    if (Vertical())
        direction = shown >= index ? Direction::Top : Direction::Bottom;
    else
        direction = shown >= index ? Direction::Left : Direction::Right;
    StartMove(NormalizedPosition(), direction);
}

void Scroller::MoveToSide(float start, Direction direction) {
    if (!_isInited)
        return;
    double now = Now();
    // Only accepted calls restart the interval: of calls at 1.0, 1.3 and 1.5 s, the second is
    // dropped and the third goes through.
    if ((now - _lastMoveTime) * 1000 < UPDATE_TIME_DIFF)
        return;
    _lastMoveTime = now;
    StartMove(start, direction);
}

void Scroller::StartMove(float start, Direction direction) {
    _move.active = true;
    _move.start = start;
    _move.direction = direction;
    // Normalized positions run from 0 at the bottom or left to 1 at the top or right. Starting a
    // move replaces one that is still running.
    _move.end =
        (Vertical() ? direction == Direction::Bottom : direction == Direction::Left) ? 0 : 1;
    _move.speed = SCROLL_SPEED;
    _move.t = 0;
}

// Toward Top (vertical) or Left (horizontal) the velocity that carries the content there.
void Scroller::MoveStep(float dt) {
    bool towardStart =
        Vertical() ? _move.direction == Direction::Top : _move.direction == Direction::Left;
    // Follows the sign of the content offset, which grows toward the bottom in a vertical list and
    // falls toward the right in a horizontal one.
    float sign = Vertical() ? (towardStart ? -1.0f : 1.0f) : (towardStart ? 1.0f : -1.0f);
    auto place = [this](float position) {
        if (engine::ScrollView* scroll = Scroll()) {
            if (Vertical())
                scroll->SetVerticalNormalizedPosition(position);
            else
                scroll->SetHorizontalNormalizedPosition(position);
        }
    };
    if (_move.t > 1) {
        // The last step seldom lands on t = 1 exactly (only at frame times that divide 0.25 s):
        // the move ends at the side, then the list glides on by inertia.
        _move.active = false;
        place(_move.end);
        SetAxisVelocity(sign * SCROLL_SPEED);
        return;
    }
    // The damping builds up from step to step: at frames of 0.05 s, t is 0, 0.2 and 0.4, and the
    // speed goes 50, 40, 24. As t is at most 1 here, the speed cannot turn negative.
    _move.speed *= 1 - _move.t;
    float t = std::clamp(_move.t, 0.0f, 1.0f);
    place(_move.start + (_move.end - _move.start) * t);
    SetAxisVelocity(sign * _move.speed);
    // Advanced after placing, so the first step puts the list exactly at the start position. At 4
    // per second, t runs from 0 to 1 in 0.25 s.
    _move.t += 4 * dt;
}
