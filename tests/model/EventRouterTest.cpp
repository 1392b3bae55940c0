/*
 * Checks how EventManage routes add, remove and receive calls by id to the floor, box, named and
 * timer managers. It also checks how TimerEventManage walks its entries on each second. Listener
 * counts the events it hears and keeps the last pointers it got. On a timer it appends its name to
 * a journal and runs an optional callback, which lets a test add or remove entries in the middle
 * of a walk. Failures are checked through the error strings the port logs.
 */
#include "ModelTestSupport.h"

#include "model/BoxBase.h"
#include "model/EventManage.h"
#include "model/FloorEventManage.h"
#include "model/TimerEventManage.h"
#include "model/Utils.h"

#include <functional>

namespace {

// Keeps the last type, key and data pointers it was given, so tests can check that the router
// passes them on unchanged.
struct Listener : EventBase {
    std::string name;
    std::vector<std::string>* journal = nullptr;
    std::function<void()> onTimer;
    int events = 0;
    int lastType = 0;
    void* lastKey = nullptr;
    void* lastData = nullptr;

    explicit Listener(std::string n = "", std::vector<std::string>* j = nullptr) : name(std::move(n)), journal(j) {}
    void onEventHandle(int type, void* key, void* data) override {
        ++events;
        lastType = type, lastKey = key, lastData = data;
    }
    void onTimerHandle() override {
        if (journal) journal->push_back(name);
        if (onTimer) onTimer();
    }
};

// An interval of 1 at namespace scope, passed by address as the key when a timer entry is added.
int interval1 = 1;

class EventRouterTest : public ModelTest {};

TEST_F(EventRouterTest, IdsOutsideTheRangesAreIgnored) {
    Listener l;
    std::vector<std::string> journal;
    Listener ticker("t", &journal);
    EventManage::addEvent(5001, TIMER_TYPE, &interval1, &ticker);

    // Ids outside every routed range, including 0 and both int extremes, are refused with 0 by all
    // three calls and log nothing.
    for (int id : {999, 6000, -1, 0, 2147483647, -2147483647 - 1}) {
        EXPECT_EQ(EventManage::addEvent(id, 1, nullptr, &l), 0) << id;
        EXPECT_EQ(EventManage::removeEvent(id, 1, nullptr, &l), 0) << id;
        EXPECT_EQ(EventManage::receiverEvent(id, 1, nullptr, nullptr), 0) << id;
    }
    EXPECT_TRUE(journal.empty());
    // 5999 still reaches the timer manager: receiving on it runs one walk, so the ticker fires
    // exactly once.
    EXPECT_EQ(EventManage::receiverEvent(5999, 0, nullptr, nullptr), 1);
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_TRUE(port.errors.empty());
}

TEST_F(EventRouterTest, FloorKeepsTheFirstTargetAndReportsMisses) {
    Listener first, second;
    int floor = 7;
    EXPECT_EQ(EventManage::addEvent(1001, 1, &floor, &first), 1);
    // The floor manager keeps the first listener for a floor key; the second add still returns 1
    // but is never called.
    EXPECT_EQ(EventManage::addEvent(1001, 1, &floor, &second), 1);
    int data = 42;
    EXPECT_EQ(EventManage::receiverEvent(1001, 1, &floor, &data), 1);
    EXPECT_EQ(first.events, 1);
    EXPECT_EQ(second.events, 0);
    EXPECT_EQ(first.lastKey, &floor);
    EXPECT_EQ(first.lastData, &data);

    EXPECT_EQ(EventManage::removeEvent(1001, 1, &floor, &second), 1); // the target is not compared
    // The earlier removal by key took first's entry, so this receive and the next remove both
    // miss, and each logs not found for floor 7.
    EXPECT_EQ(EventManage::receiverEvent(1001, 1, &floor, nullptr), 0);
    EXPECT_EQ(EventManage::removeEvent(1001, 1, &floor, &first), 0);
    EXPECT_EQ(port.errorsContaining("ERROR  [not found]   foorNum: 7"), 2);
    EXPECT_EQ(port.errorsContaining("FUNC: receiverEvent()"), 1);
    EXPECT_EQ(port.errorsContaining("FUNC: removeEvent()"), 1);
    EXPECT_EQ(port.errorsContaining("FILE: FloorEventManage.cpp"), 2);
}

TEST_F(EventRouterTest, BoxRefusalsAreSilent) {
    Listener a;
    EXPECT_EQ(EventManage::addEvent(2006, 1, nullptr, &a), 1);
    // A box id takes one listener, and a repeated add returns 0 without an error.
    EXPECT_EQ(EventManage::addEvent(2006, 1, nullptr, &a), 0); // already registered
    int button = 6;
    EXPECT_EQ(EventManage::receiverEvent(2006, 1, &button, nullptr), 1);
    EXPECT_EQ(a.events, 1);
    EXPECT_EQ(a.lastKey, &button);
    // Removal with type 2 still succeeds, so the type isn't matched against the one added.
    EXPECT_EQ(EventManage::removeEvent(2006, 2, nullptr, &a), 1);
    EXPECT_EQ(EventManage::removeEvent(2006, 2, nullptr, &a), 0);
    EXPECT_EQ(EventManage::receiverEvent(2006, 1, &button, nullptr), 0);
    EXPECT_TRUE(port.errors.empty());
}

// The view shows one dialog per id: a second box's dialog replaces the first,
// whose box hears the close, and the answers reach the second.
TEST_F(EventRouterTest, ASecondBoxTakesTheIdOver) {
    Listener a, b;
    EXPECT_EQ(EventManage::addEvent(2001, 1, nullptr, &a), 1);
    EXPECT_EQ(EventManage::addEvent(2001, 1, nullptr, &b), 1);
    EXPECT_EQ(a.events, 1);
    // Registering b sends a a type 2 event.
    EXPECT_EQ(a.lastType, 2);
    int button = 1;
    // The answer reaches only b, the box that holds the id now.
    EXPECT_EQ(EventManage::receiverEvent(2001, 1, &button, nullptr), 1);
    EXPECT_EQ(a.events, 1);
    EXPECT_EQ(b.events, 1);
    EXPECT_EQ(b.lastKey, &button);
    EXPECT_TRUE(port.errors.empty());
}

TEST_F(EventRouterTest, NamedListenersShareTheirNameAcrossIds) {
    Listener menu, other;
    char name[] = "Menu";
    EXPECT_EQ(EventManage::addEvent(3007, 1, name, &menu), 1);
    // Named listeners are keyed by name: a second listener under a taken name is refused and the
    // error names it.
    EXPECT_EQ(EventManage::addEvent(3007, 1, name, &other), 0);
    EXPECT_EQ(port.errorsContaining("ERROR  [Other -> Repeat Add Event]   ClassName: Menu"), 1);

    // Menu is found again under 4001, so the id only picks the manager and not the entry.
    EXPECT_EQ(EventManage::receiverEvent(4001, 23, name, nullptr), 1); // any id of 3000-4999
    EXPECT_EQ(menu.events, 1);
    EXPECT_EQ(menu.lastType, 23);
    EXPECT_EQ(other.events, 0);

    char roof[] = "Roof";
    // An unknown name fails both the receive and the remove, and each logs not found.
    EXPECT_EQ(EventManage::receiverEvent(4001, 1, roof, nullptr), 0);
    EXPECT_EQ(EventManage::removeEvent(4001, 1, roof, nullptr), 0);
    EXPECT_EQ(port.errorsContaining("ERROR  [Other -> Not Found]   ClassName: Roof"), 2);
    // Removal through id 3000 finds Menu too.
    EXPECT_EQ(EventManage::removeEvent(3000, 1, name, nullptr), 1);
}

TEST_F(EventRouterTest, TimerRefusesBadIntervalsAndSecondRegistrations) {
    Listener l;
    int zero = 0, negative = -3, five = 5;
    // Intervals of zero or less are refused, each with its own error.
    EXPECT_EQ(EventManage::addEvent(5001, TIMER_TYPE, &zero, &l), 0);
    EXPECT_EQ(EventManage::addEvent(5001, TIMER_TYPE, &negative, &l), 0);
    EXPECT_EQ(port.errorsContaining("ERROR  [ timeIterval <= 0]   timeIterval: 0"), 1);
    EXPECT_EQ(port.errorsContaining("ERROR  [ timeIterval <= 0]   timeIterval: -3"), 1);
    EXPECT_EQ(EventManage::addEvent(5001, TIMER_TYPE, &interval1, &l), 1);
    // A second registration of the same listener is refused without logging, so the error count
    // stays at 2.
    EXPECT_EQ(EventManage::addEvent(5001, TIMER_TYPE, &five, &l), 0);
    EXPECT_EQ(port.errors.size(), 2u);
    EXPECT_EQ(EventManage::removeEvent(5001, TIMER_TYPE, nullptr, &l), 1);
    // Removal checks the type: type 77 finds nothing and is logged.
    EXPECT_EQ(EventManage::removeEvent(5001, 77, nullptr, &l), 0);
    EXPECT_EQ(port.errorsContaining("ERROR  [Timer Not Found ]   EventType: 77"), 1);
}

TEST_F(EventRouterTest, TimerWalkSkipsTheEntryThatMovedDown) {
    std::vector<std::string> journal;
    Listener a("A", &journal), b("B", &journal);
    EventManage::addEvent(5001, TIMER_TYPE, &interval1, &a);
    EventManage::addEvent(5001, TIMER_TYPE, &interval1, &b);
    Utils::secondTick();
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "B"}));

    // When A removes itself during a walk, B moves down into A's slot, which the walk has already
    // passed. B misses that tick and fires again on the next one.
    a.onTimer = [&] { EventManage::removeEvent(5001, TIMER_TYPE, nullptr, &a); };
    journal.clear();
    Utils::secondTick();
    EXPECT_EQ(journal, (std::vector<std::string>{"A"}));
    journal.clear();
    Utils::secondTick();
    EXPECT_EQ(journal, (std::vector<std::string>{"B"}));
    // Three secondTicks move the counter three steps.
    EXPECT_EQ(TimerEventManage::tickCounter(), 3);
}

TEST_F(EventRouterTest, EntriesAddedDuringTheWalkFireInTheSameTick) {
    std::vector<std::string> journal;
    Listener a("A", &journal), late("late", &journal);
    // An entry added inside a callback lands beyond the walk's position, so it fires in the same
    // tick.
    a.onTimer = [&] { EventManage::addEvent(5001, TIMER_TYPE, &interval1, &late); };
    EventManage::addEvent(5001, TIMER_TYPE, &interval1, &a);
    Utils::secondTick();
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "late"}));
}

TEST_F(EventRouterTest, PeriodsAlignToTheCounter) {
    std::vector<std::string> journal;
    Listener third("third", &journal);
    for (int i = 0; i < 4; ++i) Utils::secondTick();
    ASSERT_EQ(TimerEventManage::tickCounter(), 4);
    int three = 3;
    // An interval-3 entry added at counter 4 fires when the counter is a multiple of 3, at 6 and
    // 9, and not 3 ticks after it was added.
    EventManage::addEvent(5001, TIMER_TYPE, &three, &third);
    std::vector<int> firedAt;
    third.onTimer = [&] { firedAt.push_back(TimerEventManage::tickCounter()); };
    for (int i = 0; i < 6; ++i) Utils::secondTick();
    EXPECT_EQ(firedAt, (std::vector<int>{6, 9}));
}

TEST_F(EventRouterTest, OnceEntriesFireOnceAndGo) {
    std::vector<std::string> journal;
    Listener once("once", &journal), keep("keep", &journal);
    int two = 2;
    Utils::secondTick(); // counter 1: an interval-2 entry waits for 2
    EventManage::addEvent(5001, TIMER_ONCE, &two, &once);
    EventManage::addEvent(5001, TIMER_TYPE, &interval1, &keep);
    for (int i = 0; i < 4; ++i) Utils::secondTick();
    // At counter 2 the spent entry goes and "keep" moves into the visited slot: it waits a tick.
    EXPECT_EQ(journal, (std::vector<std::string>{"keep", "once", "keep", "keep"}));
    // The TIMER_ONCE entry fires once and is then removed, leaving only keep.
    EXPECT_EQ(TimerEventManage::entries().size(), 1u);
    EXPECT_TRUE(port.errors.empty());
}

TEST_F(EventRouterTest, NotifyViewReachesThePortUnchanged) {
    int key = 4, data = 9;
    // notifyView passes the id, the command and both pointers to the port as they were given.
    EventManage::notifyView(2006, 3, &key, &data);
    ASSERT_EQ(port.views.size(), 1u);
    EXPECT_EQ(port.views[0].id, 2006);
    EXPECT_EQ(port.views[0].command, 3);
    EXPECT_EQ(port.views[0].key, &key);
    EXPECT_EQ(port.views[0].data, &data);
}

// BoxBase gives SampleBox a static getInstance.
struct SampleBox : BoxBase<SampleBox> {
    int opened = 0;
};

TEST_F(EventRouterTest, SingletonsAreMadeOnceOnFirstUse) {
    SampleBox* box = SampleBox::getInstance();
    ASSERT_NE(box, nullptr);
    // Each call returns the same pointer.
    EXPECT_EQ(SampleBox::getInstance(), box);
}

} // namespace
