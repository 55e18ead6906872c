/*
 * Exercises the signal bus, where objects subscribe once and are then called through each signal
 * interface they implement. Send walks one interface's list in subscription order and applies a
 * callable to each live subscriber. The tests fix what happens when that list changes under the
 * walk: a removed or destroyed entry is skipped at once, an added one waits for the next send, and
 * dead entries are gone when the send ends. Most tests share one log, in which listeners write as
 * they are called, so its order is the delivery order.
 */
#include "foundation/Signals.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "tests/foundation/FoundationFixture.h"
#include "tests/support/RecordingAnalytics.h"

namespace {

using Log = std::vector<std::string>;

// A component subscriber of IAuthAction whose handler can run a test's code.
class AuthListener : public engine::Component, public IAuthAction {
public:
    // The log is borrowed, not owned, so it has to outlive the listener's last call.
    AuthListener(Log* log, std::string name) : _log(log), _name(std::move(name)) {}
    std::function<void()> onAuth;
    void AuthComplete() override {
        // The name is logged before the hook runs, so a hook that throws or changes the list still
        // leaves proof that the call arrived.
        _log->push_back(_name);
        if (onAuth)
            onAuth();
    }

private:
    Log* _log;
    std::string _name;
};

// Two signal interfaces on one component, to test that a single Subscribe or Unsubscribe handles
// both.
class UserListener : public engine::Component, public IUserInfo, public IUserAction {
public:
    explicit UserListener(Log* log) : _log(log) {}
    void UserInfo(std::int64_t id, Json data) override {
        _log->push_back("info " + std::to_string(id) + " " + data.ToString());
    }
    void LoadAchievements() override { _log->push_back("achievements"); }

private:
    Log* _log;
};

// Implements a signal through a base class.
class BaseListener : public engine::Component, public ITimerAction {
public:
    void HalfTimer() override { ++half; }
    void EndTimer() override {}
    int half = 0;
};
class DerivedListener : public BaseListener {};

// A subscriber that is not an engine object.
class PlainListener : public IPopupAction {
public:
    // Without an engine object behind it, its lifetime is known to the bus through the shared_ptr
    // passed to Subscribe.
    void PopupShow() override { ++shown; }
    void PopupHide() override {}
    int shown = 0;
};

// A subscriber that reaches its owner through enable_shared_from_this.
class SharedListener : public IAuthAction, public std::enable_shared_from_this<SharedListener> {
public:
    void AuthComplete() override { ++received; }
    int received = 0;
};

class SignalsTest : public foundationtest::EngineTest {
protected:
    AuthListener* MakeAuth(const std::string& name) {
        auto* object = engine::GameObject::Create(name);
        return object->AddComponent<AuthListener>(&log, name);
    }
    static void SendAuth() {
        Signals::Send<IAuthAction>([](IAuthAction& s) { s.AuthComplete(); });
    }
    static std::size_t AuthCount() {
        // The list pointer is null for a signal that nobody has subscribed to, so that case is
        // counted as zero.
        const SignalsList* list = Signals::List(typeid(IAuthAction));
        return list ? list->Count() : 0;
    }

    Log log;
};

TEST_F(SignalsTest, DeliversInSubscriptionOrderAndSubscribingTwiceKeepsThePlace) {
    auto* a = MakeAuth("A");
    auto* b = MakeAuth("B");
    Signals::Subscribe(a);
    Signals::Subscribe(b);
    // The repeat neither adds a second entry, which would log A twice, nor moves A behind B.
    Signals::Subscribe(a);
    SendAuth();
    EXPECT_EQ(log, (Log{"A", "B"}));

    // Unsubscribing and subscribing again moves to the end.
    Signals::Unsubscribe(a);
    Signals::Subscribe(a);
    log.clear();
    SendAuth();
    EXPECT_EQ(log, (Log{"B", "A"}));
}

TEST_F(SignalsTest, AFailingHandlerIsReportedAndTheOthersStillReceive) {
    // The recorder has to be in place before the send, because the handler's exception is reported
    // there and does not reach the sender.
    auto* analytics = RecordingAnalytics::Install();
    auto* a = MakeAuth("A");
    auto* b = MakeAuth("B");
    a->onAuth = [] { throw std::runtime_error("handler broke"); };
    Signals::Subscribe(a);
    Signals::Subscribe(b);
    EXPECT_NO_THROW(SendAuth());
    EXPECT_EQ(log, (Log{"A", "B"}));
    auto errors = analytics->Of("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].parameters["message"].AsString(), "handler broke");
}

TEST_F(SignalsTest, ChangesDuringASend) {
    struct Case {
        const char* name;
        // What A's handler does, given A, B and a fresh C.
        std::function<void(AuthListener*, AuthListener*, AuthListener*)> duringA;
        Log firstSend;
        // Its length is also the number of subscribers expected right after the first send, before
        // the second one starts.
        Log secondSend;
    };
    const std::vector<Case> cases = {
        {"A removes B: B is skipped and gone",
         [](AuthListener*, AuthListener* b, AuthListener*) { Signals::Unsubscribe(b); },
         {"A"},
         {"A"}},
        {"A removes itself: the walk goes on to B",
         [](AuthListener* a, AuthListener*, AuthListener*) { Signals::Unsubscribe(a); },
         {"A", "B"},
         {"B"}},
        {"A adds C: C gets the next send",
         [](AuthListener*, AuthListener*, AuthListener* c) { Signals::Subscribe(c); },
         {"A", "B"},
         {"A", "B", "C"}},
        {"A removes and re-adds itself: it moves behind B",
         [](AuthListener* a, AuthListener*, AuthListener*) {
             // Unsubscribing first is what moves A; Subscribe alone would leave it in place. The
             // new entry at the end is not visited in the running send, or the first log would
             // read A, B, A.
             Signals::Unsubscribe(a);
             Signals::Subscribe(a);
         },
         {"A", "B"},
         {"B", "A"}},
        {"A destroys B at once: B is skipped and swept",
         [](AuthListener*, AuthListener* b, AuthListener*) {
             // B dies while the walk still has its entry ahead, so the walk must test that a
             // subscriber is alive just before calling it.
             engine::DestroyImmediate(b->gameObject());
         },
         {"A"},
         {"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs empty subscriber lists; listeners left from the previous case would add
        // to the counts and logs.
        RestartEngine();
        log.clear();
        auto* a = MakeAuth("A");
        auto* b = MakeAuth("B");
        auto* newcomer = MakeAuth("C");
        bool once = true;
        // The hook acts in the first send only. Run again in the second, it would repeat the
        // change and blur what the first one left behind.
        a->onAuth = [&] {
            if (once)
                c.duringA(a, b, newcomer);
            once = false;
        };
        Signals::Subscribe(a);
        Signals::Subscribe(b);
        SendAuth();
        EXPECT_EQ(log, c.firstSend);
        // Checked between the sends, so it shows that the first send itself removed the entries,
        // not the start of the second.
        EXPECT_EQ(AuthCount(), c.secondSend.size());
        log.clear();
        SendAuth();
        EXPECT_EQ(log, c.secondSend);
    }
}

TEST_F(SignalsTest, NestedSendWalksTheListAsItStandsAndSweepsAtTheEnd) {
    auto* a = MakeAuth("A");
    auto* b = MakeAuth("B");
    auto* c = MakeAuth("C");
    bool nested = false, insideInner = false;
    a->onAuth = [&] {
        // The inner send calls A again; without this guard A would start sends without end.
        if (nested)
            return;
        nested = insideInner = true;
        SendAuth();  // inner send: A, B, C
        insideInner = false;
        Signals::Unsubscribe(c);  // the outer send then skips C
    };
    b->onAuth = [&] {
        // B leaves only while the inner send runs. The outer walk has not reached B yet and must
        // then skip it.
        if (insideInner)
            Signals::Unsubscribe(b);
    };
    Signals::Subscribe(a);
    Signals::Subscribe(b);
    Signals::Subscribe(c);
    SendAuth();
    // Outer A, inner A B C (B leaves), outer skips B (left) and C (left).
    EXPECT_EQ(log, (Log{"A", "A", "B", "C"}));
    // A alone remains. The inner send must not compact the list while the outer one is still
    // walking it, or the outer position would point at the wrong entry.
    EXPECT_EQ(AuthCount(), 1u);
}

TEST_F(SignalsTest, DestroyedSubscribersStopReceivingWithoutUnsubscribing) {
    auto* a = MakeAuth("A");
    auto* b = MakeAuth("B");
    Signals::Subscribe(a);
    Signals::Subscribe(b);
    engine::Destroy(a->gameObject());
    // Destroy is followed by one step before the send, unlike DestroyImmediate in the cases above.
    Step();
    SendAuth();
    EXPECT_EQ(log, (Log{"B"}));
    // Three entries could be confused with a skipped one here, so the count confirms that A's
    // entry was removed and not just passed over.
    EXPECT_EQ(AuthCount(), 1u);

    auto plain = std::make_shared<PlainListener>();
    Signals::Subscribe(plain);
    Signals::Send<IPopupAction>([](IPopupAction& s) { s.PopupShow(); });
    EXPECT_EQ(plain->shown, 1);
    // Drops the last owner. The bus must not hold a strong reference itself, or the listener would
    // live on and the count below would stay at 1.
    plain.reset();  // gone without unsubscribing
    EXPECT_NO_THROW(Signals::Send<IPopupAction>([](IPopupAction& s) { s.PopupShow(); }));
    // The emptied list still exists, so List gives a valid pointer with count 0, unlike the null
    // for a signal never subscribed to.
    EXPECT_EQ(Signals::List(typeid(IPopupAction))->Count(), 0u);
}

TEST_F(SignalsTest, APlainSubscriberNeedsAnOwnerOrSubscribingFails) {
    auto owned = std::make_shared<SharedListener>();
    Signals::Subscribe(owned.get());  // finds its owner through enable_shared_from_this
    SendAuth();
    EXPECT_EQ(owned->received, 1);

    // An object on the stack has no shared_ptr behind it, so enable_shared_from_this has no owner
    // to hand out.
    SharedListener unowned;  // could never be reached: refused instead of dropped silently
    EXPECT_THROW(Signals::Subscribe(&unowned), std::logic_error);
    SendAuth();
    EXPECT_EQ(unowned.received, 0);
    // The refused subscriber left no entry behind; the one counted is the owned listener.
    EXPECT_EQ(AuthCount(), 1u);
}

TEST_F(SignalsTest, OneSubscribeCoversEverySignalOfTheClass) {
    auto* object = engine::GameObject::Create("user");
    auto* user = object->AddComponent<UserListener>(&log);
    Signals::Subscribe(user);
    // Vectors compare in order, so the types must come out as IUserInfo, then IUserAction, the
    // order in which the class lists its bases.
    EXPECT_EQ(Signals::GetSubscriberTypes(user),
              (std::vector<std::type_index>{typeid(IUserInfo), typeid(IUserAction)}));

    Signals::Send<IUserInfo>([](IUserInfo& s) { s.UserInfo(7, Json::Object({{"n", "Ann"}})); });
    Signals::Send<IUserAction>([](IUserAction& s) { s.LoadAchievements(); });
    EXPECT_EQ(log, (Log{R"(info 7 {"n":"Ann"})", "achievements"}));

    Signals::Unsubscribe(user);
    log.clear();
    Signals::Send<IUserInfo>([](IUserInfo& s) { s.UserInfo(7, Json::Object()); });
    Signals::Send<IUserAction>([](IUserAction& s) { s.LoadAchievements(); });
    EXPECT_TRUE(log.empty());
}

TEST_F(SignalsTest, SignalsImplementedThroughABaseClassAndThroughABasePointer) {
    auto* object = engine::GameObject::Create("timer");
    auto* derived = object->AddComponent<DerivedListener>();
    // The static type is now a plain component that knows nothing of ITimerAction, so Subscribe
    // has to find the interface from the object's run-time type.
    engine::Component* asComponent = derived;
    Signals::Subscribe(asComponent);  // as a screen base class would subscribe `this`
    Signals::Send<ITimerAction>([](ITimerAction& s) { s.HalfTimer(); });
    EXPECT_EQ(derived->half, 1);
    EXPECT_EQ(Signals::GetSubscriberTypes(derived),
              (std::vector<std::type_index>{typeid(ITimerAction)}));
}

TEST_F(SignalsTest, SendingWithoutSubscribersDoesNothing) {
    EXPECT_NO_THROW(Signals::Send<ITimerAction>([](ITimerAction& s) { s.EndTimer(); }));
    // Sending must not create a list as a side effect.
    EXPECT_EQ(Signals::List(typeid(ITimerAction)), nullptr);
    auto* a = MakeAuth("A");
    EXPECT_NO_THROW(Signals::Unsubscribe(a));  // never subscribed
}

}  // namespace
