/*
 * Sends simulated pointer input through the event system and compares the order in which
 * components hear of it. Handler, ClickOnly and Dragger implement different sets of pointer
 * interfaces and write to the fixture's log, so the log shows both who was chosen and when. Calls
 * on EventSystem act at once, while input queued on Input waits for the next Step. Box places the
 * objects that the pointer positions are aimed at.
 */
#include "engine/input/EventSystem.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Services.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEvents.h"
#include "tests/engine/UiFixture.h"

namespace enginetest {
namespace {

using engine::EventSystem;
using engine::GameObject;
using engine::PointerEventData;
using engine::Vector2;

// Logs every pointer event it receives as "<tag>:<event>".
class Handler : public engine::Component,
                public engine::IPointerEnterHandler,
                public engine::IPointerExitHandler,
                public engine::IPointerDownHandler,
                public engine::IPointerUpHandler,
                public engine::IPointerClickHandler,
                public engine::IBeginDragHandler,
                public engine::IDragHandler,
                public engine::IEndDragHandler,
                public engine::IDropHandler {
public:
    Handler(Log* log, std::string tag) : _log(log), _tag(std::move(tag)) {}
    std::function<void()> onClick;
    // Set only by OnEndDrag, and null until a drag has ended on this component. It is borrowed,
    // not owned.
    GameObject* lastRaycast = nullptr;
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override {
        // Logged first, because onClick may throw or destroy the object.
        Add("click");
        if (onClick)
            onClick();
    }
    void OnBeginDrag(PointerEventData&) override { Add("begin"); }
    void OnDrag(PointerEventData&) override { Add("drag"); }
    void OnEndDrag(PointerEventData& e) override {
        lastRaycast = e.pointerCurrentRaycast;
        Add("end");
    }
    void OnDrop(PointerEventData&) override { Add("drop"); }

private:
    void Add(const char* what) { _log->push_back(_tag + ":" + what); }
    Log* _log;
    std::string _tag;
};

// Receives clicks only (no down handler): the press goes to it as the click target.
class ClickOnly : public engine::Component, public engine::IPointerClickHandler {
public:
    explicit ClickOnly(Log* log) : _log(log) {}
    void OnPointerClick(PointerEventData&) override { _log->push_back("clickonly:click"); }

private:
    Log* _log;
};

class Dragger : public engine::Component,
                public engine::IBeginDragHandler,
                public engine::IDragHandler,
                public engine::IEndDragHandler {
public:
    // With no enter, down or click interface, this component can log nothing but drag events.
    explicit Dragger(Log* log) : _log(log) {}
    void OnBeginDrag(PointerEventData&) override { _log->push_back("dragger:begin"); }
    void OnDrag(PointerEventData&) override { _log->push_back("dragger:drag"); }
    void OnEndDrag(PointerEventData&) override { _log->push_back("dragger:end"); }

private:
    Log* _log;
};

class EventsTest : public UiTest {
protected:
    void SetUp() override {
        // The base has to run first, as the service is looked up from what it has set up. The
        // fixture only borrows the pointer.
        UiTest::SetUp();
        events = engine::Services::Get<EventSystem>();
    }
    EventSystem* events = nullptr;
};

TEST_F(EventsTest, TapGoesToTheNearestHandlerAboveTheHitObject) {
    auto* button = Box("button", {500, 500}, {200, 100});
    button->AddComponent<Handler>(&log, "button");
    // The icon lies over the button and takes the hit, but the events climb to its parent because
    // it handles none itself.
    Box("icon", {500, 500}, {40, 40}, button);  // child without handlers
    events->Tap({500, 500});
    EXPECT_EQ(Take(),
              (Log{"button:enter", "button:down", "button:up", "button:click", "button:exit"}));
}

TEST_F(EventsTest, ReleaseAwayFromThePressedObjectGivesUpButNoClick) {
    auto* a = Box("a", {500, 500}, {100, 100});
    a->AddComponent<Handler>(&log, "a");
    auto* b = Box("b", {800, 500}, {100, 100});
    b->AddComponent<Handler>(&log, "b");
    // The move below covers 300 units. Handler also implements the drag interfaces, so under a
    // lower threshold it would begin a drag and change the log.
    events->dragThreshold = 1000;  // no drag in this test
    events->PointerDown(0, {500, 500});
    events->PointerMove(0, {800, 500});
    // Up goes to the object that was pressed, wherever the pointer is now. A click needs press and
    // release on the same target, so neither object gets one.
    events->PointerUp(0, {800, 500});
    EXPECT_EQ(Take(), (Log{"a:enter", "a:down", "a:exit", "b:enter", "a:up", "b:exit"}));
}

TEST_F(EventsTest, ClickOnlyHandlersGetTheClick) {
    auto* o = Box("o", {500, 500}, {100, 100});
    o->AddComponent<ClickOnly>(&log);
    // Tapping by object instead of by position. The click arrives although nothing on the object
    // handles the press.
    events->Tap(o);
    EXPECT_EQ(Take(), (Log{"clickonly:click"}));
}

TEST_F(EventsTest, DragAndDropRunInOrderAndTheDraggedObjectKeepsTheEvents) {
    auto* tile = Box("tile", {300, 300}, {80, 80});
    tile->AddComponent<Handler>(&log, "tile");
    auto* zone = Box("zone", {900, 300}, {200, 200});
    zone->AddComponent<Handler>(&log, "zone");
    events->PointerDown(0, {300, 300});
    events->PointerMove(0, {305, 300});  // under the threshold: no drag yet
    // Crosses the threshold, so begin and the first drag arrive in this one move. The pointer is
    // over neither object here, which is why the tile has already had its exit.
    events->PointerMove(0, {600, 300});
    events->PointerMove(0, {900, 300});
    // On release the tile gets up and end, while the zone under the pointer gets the drop in
    // between. No click follows a drag, and the zone never receives drag events although it could
    // handle them.
    events->PointerUp(0, {900, 300});
    // Enter and exit follow the pointer before the drag event of the same move.
    EXPECT_EQ(Take(),
              (Log{"tile:enter", "tile:down", "tile:exit", "tile:begin", "tile:drag", "zone:enter",
                   "tile:drag", "tile:up", "zone:drop", "tile:end", "zone:exit"}));
    // During the end event the current raycast names the object under the pointer, not the one
    // being dragged.
    EXPECT_EQ(tile->GetComponent<Handler>()->lastRaycast, zone);
}

TEST_F(EventsTest, DraggingAParentCancelsTheChildsClick) {
    auto* list = Box("list", {500, 500}, {400, 400});
    list->AddComponent<Dragger>(&log);
    auto* row = Box("row", {500, 500}, {400, 100}, list);
    row->AddComponent<ClickOnly>(&log);
    // The row is pressed but cannot be dragged, so the drag goes to the list above it. Three moves
    // give three drag entries, the first preceded by begin, and the row's click is missing from
    // the log.
    events->Drag({500, 500}, {500, 600}, 3);
    EXPECT_EQ(Take(), (Log{"dragger:begin", "dragger:drag", "dragger:drag", "dragger:drag",
                           "dragger:end"}));
}

TEST_F(EventsTest, InactiveAndBlockedObjectsReceiveNothing) {
    auto* below = Box("below", {500, 500}, {100, 100});
    below->AddComponent<Handler>(&log, "below");
    auto* above = Box("above", {500, 500}, {100, 100});
    auto* handler = above->AddComponent<Handler>(&log, "above");
    handler->SetEnabled(false);  // a disabled handler: the object still takes the hit
    // Nothing falls through to the object below: the hit is decided by the objects, and the
    // disabled handler is merely skipped.
    events->Tap({500, 500});
    EXPECT_EQ(Take(), Log{});
    // Deactivating the whole object, unlike disabling its handler, takes it out of hit testing.
    above->SetActive(false);
    events->Tap({500, 500});
    EXPECT_EQ(Take(), (Log{"below:enter", "below:down", "below:up", "below:click", "below:exit"}));
}

TEST_F(EventsTest, AClickThatDestroysItsObjectEndsCleanly) {
    auto* button = Box("button", {500, 500}, {100, 100});
    auto* h = button->AddComponent<Handler>(&log, "button");
    h->onClick = [button] { engine::DestroyImmediate(button); };
    // The usual exit entry is absent because the object no longer exists when the pointer leaves.
    events->Tap({500, 500});
    EXPECT_EQ(Take(), (Log{"button:enter", "button:down", "button:up", "button:click"}));
    // An extra frame brings out leftover references to the destroyed object; TearDown would report
    // an exception from it.
    Step();
}

TEST_F(EventsTest, AThrowingHandlerIsReportedAndTheOthersStillRun) {
    auto* button = Box("button", {500, 500}, {100, 100});
    auto* h = button->AddComponent<Handler>(&log, "button");
    h->onClick = [] { throw std::runtime_error("boom"); };
    // Added after the throwing handler on the same object, so its click entry shows that one
    // failure does not stop the rest.
    button->AddComponent<ClickOnly>(&log);
    events->Tap({500, 500});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    // TearDown requires an empty list, so the expected error is removed here.
    errors.clear();
    Log got = Take();
    EXPECT_NE(std::find(got.begin(), got.end(), "clickonly:click"), got.end());
}

TEST_F(EventsTest, QueuedInputRunsInTheInputPhaseWithTouchPhases) {
    auto* input = engine::Services::Get<engine::Input>();
    auto* button = Box("button", {500, 500}, {100, 100});
    button->AddComponent<Handler>(&log, "button");
    input->QueuePointer(engine::PointerAction::Down, 0, {500, 500});
    // Queuing alone delivers nothing; the events run in the next frame's input phase.
    EXPECT_EQ(Take(), Log{});
    Step();
    EXPECT_EQ(Take(), (Log{"button:enter", "button:down"}));
    ASSERT_EQ(input->touchCount(), 1);
    EXPECT_EQ(input->GetTouch(0).phase, engine::TouchPhase::Began);
    // A frame without new input turns a held touch from Began to Stationary.
    Step();
    EXPECT_EQ(input->GetTouch(0).phase, engine::TouchPhase::Stationary);
    // Five units stay below the drag threshold, so the release still counts as a click and no drag
    // events are logged.
    input->QueuePointer(engine::PointerAction::Move, 0, {505, 500});
    Step();
    EXPECT_EQ(input->GetTouch(0).phase, engine::TouchPhase::Moved);
    EXPECT_EQ(input->GetTouch(0).deltaPosition, (Vector2{5, 0}));
    input->QueuePointer(engine::PointerAction::Up, 0, {505, 500});
    Step();
    EXPECT_EQ(input->GetTouch(0).phase, engine::TouchPhase::Ended);
    // An ended touch stays visible for one frame and is dropped in the next.
    Step();
    EXPECT_EQ(input->touchCount(), 0);
    EXPECT_EQ(Take(), (Log{"button:up", "button:click", "button:exit"}));
}

TEST_F(EventsTest, BackKeyCountsForOneFrame) {
    auto* input = engine::Services::Get<engine::Input>();
    input->QueueBack();
    // The key is not visible until a frame has taken it from the queue.
    EXPECT_FALSE(input->backPressed());
    Step();
    EXPECT_TRUE(input->backPressed());
    Step();
    EXPECT_FALSE(input->backPressed());
}

TEST_F(EventsTest, MouseHoverEntersAndExitsWithoutAPress) {
    auto* a = Box("a", {500, 500}, {100, 100});
    a->AddComponent<Handler>(&log, "a");
    events->PointerMove(-1, {500, 500});
    // Still inside the box, so enter is not repeated. Only the third move, which leaves it, logs
    // the exit.
    events->PointerMove(-1, {520, 500});
    events->PointerMove(-1, {900, 900});
    EXPECT_EQ(Take(), (Log{"a:enter", "a:exit"}));
}

}  // namespace
}  // namespace enginetest
