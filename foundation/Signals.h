#pragma once
// The signal bus. A signal is an interface extending IGlobalSubscriber (SignalInterfaces.h); a
// subscriber implementing one or more of them subscribes itself once and then receives every
// signal sent to those interfaces, in subscription order:
//
//   Signals::Subscribe(this);                                   // in OnEnable, Awake, a show
//   Signals::Send<IAuthAction>([](IAuthAction& s) { s.AuthComplete(); });
//   Signals::Unsubscribe(this);                                 // in OnDisable, a hide
//
// The bus holds weak handles: a subscriber that is destroyed stops receiving and its entry is
// swept, even when it never unsubscribed. A handler's failure is reported and delivery goes on.
//
// Changes during a send never interrupt it: a subscriber removed and not yet reached is skipped,
// one added during the send first receives the next send, and blank entries are swept when the
// outermost send of that signal ends (a handler may send the same signal again; the inner send
// walks the list as it stands, with the same rules).
//
// The lists live in a service that survives scene loads, so they last as long as the engine.

#include <cstddef>
#include <exception>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/Services.h"
#include "foundation/SignalInterfaces.h"

// The subscribers of one signal interface, in subscription order.
class SignalsList {
public:
    struct Entry {
        void* target = nullptr;          // the subscriber seen as the list's interface; null: blank
        const void* identity = nullptr;  // the subscriber's most-derived address
        std::weak_ptr<const void> owner;  // keeps track of the subscriber's lifetime
        const engine::Destroyable* destroyable = nullptr;  // set for engine objects
    };

    void Add(Entry entry);
    bool ContainsKey(const void* identity) const;
    void Remove(const void* identity);
    void Cleanup();

    bool Executing() const { return _executing > 0; }
    std::size_t Count() const;  // live subscribers

    // Calls action(T&) on every live subscriber present when the send began.
    template <class T, class F>
    void Send(F& action);

private:
    static std::shared_ptr<const void> LockLive(const Entry& entry);
    void Blank(std::size_t index);
    static void ReportFailure(const std::type_info& signal, std::exception_ptr error);

    std::vector<Entry> _list;
    int _executing = 0;  // depth of the sends walking this list
    bool _isNeedsCleanUp = false;
};

class Signals : public engine::Service<Signals> {
public:
    // The subscriber is an engine component, or an object owned by a std::shared_ptr (passed as
    // that pointer, or derived from std::enable_shared_from_this; without an owner Subscribe throws
    // std::logic_error). A component that implements no signal interface subscribes to nothing.
    template <class S>
    static void Subscribe(S* subscriber);
    template <class S>
    static void Subscribe(const std::shared_ptr<S>& subscriber);

    template <class S>
    static void Unsubscribe(S* subscriber) {
        if (subscriber)
            UnsubscribeIdentity(dynamic_cast<const void*>(subscriber),
                                dynamic_cast<IGlobalSubscriber*>(subscriber));
    }

    // Performs action(T&) on every subscriber of T. Nothing happens when nobody subscribed.
    template <class T, class F>
    static void Send(F&& action);

    // Every signal interface the subscriber's class implements (IGlobalSubscriber excluded).
    static std::vector<std::type_index> GetSubscriberTypes(IGlobalSubscriber* subscriber);

    // The list of a signal, or null when nobody ever subscribed to it (tests, diagnostics).
    static const SignalsList* List(std::type_index signal);

    void OnServiceCreate() override;

private:
    struct Probe {
        std::type_index type;
        void* (*cast)(IGlobalSubscriber*);
    };
    template <class... I>
    static std::vector<Probe> MakeProbes(SignalTypeList<I...>);
    const std::vector<Probe>& ProbesOf(IGlobalSubscriber* subscriber);

    static void SubscribeOwned(IGlobalSubscriber* subscriber, std::weak_ptr<const void> owner,
                               const engine::Destroyable* destroyable);
    static void UnsubscribeIdentity(const void* identity, IGlobalSubscriber* subscriber);

    // Lists are held by pointer so that a list stays put while a send walks it.
    std::map<std::type_index, std::unique_ptr<SignalsList>> _subscribers;
    std::map<std::type_index, std::vector<Probe>> _cashedSubscriberTypes;
};

// ---- templates ----

template <class T, class F>
void SignalsList::Send(F& action) {
    struct Guard {
        SignalsList& list;
        ~Guard() {
            if (--list._executing == 0)
                list.Cleanup();
        }
    };
    ++_executing;
    Guard guard{*this};
    // Entries appended by handlers lie past count; blanked ones stay in place until the sweep,
    // so indexes do not move during the walk.
    const std::size_t count = _list.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!_list[i].target)
            continue;
        auto alive = LockLive(_list[i]);  // holds the subscriber for the duration of its call
        if (!alive) {
            Blank(i);
            continue;
        }
        T* target = static_cast<T*>(_list[i].target);
        try {
            action(*target);
        } catch (...) {
            ReportFailure(typeid(T), std::current_exception());
        }
    }
}

template <class S>
void Signals::Subscribe(S* subscriber) {
    if (!subscriber)
        return;
    if constexpr (std::is_base_of_v<engine::Component, S>) {
        auto* component = static_cast<engine::Component*>(subscriber);
        if (auto* signal = dynamic_cast<IGlobalSubscriber*>(subscriber))
            SubscribeOwned(signal, std::weak_ptr<const void>(component->SharedFromBase()),
                           component);
    } else {
        static_assert(
            requires { subscriber->weak_from_this(); },
            "a subscriber is an engine component or owned by a std::shared_ptr");
        if (auto* signal = dynamic_cast<IGlobalSubscriber*>(subscriber)) {
            // Without an owner the entry would count as dead and receive nothing.
            auto owner = subscriber->weak_from_this().lock();
            if (!owner)
                throw std::logic_error(
                    "Signals.Subscribe: the subscriber is not owned by a "
                    "std::shared_ptr");
            SubscribeOwned(signal, std::weak_ptr<const void>(owner), nullptr);
        }
    }
}

template <class S>
void Signals::Subscribe(const std::shared_ptr<S>& subscriber) {
    if (!subscriber)
        return;
    if constexpr (std::is_base_of_v<engine::Component, S>) {
        Subscribe(subscriber.get());
    } else if (auto* signal = dynamic_cast<IGlobalSubscriber*>(subscriber.get())) {
        SubscribeOwned(signal, std::weak_ptr<const void>(subscriber), nullptr);
    }
}

template <class T, class F>
void Signals::Send(F&& action) {
    static_assert(std::is_base_of_v<IGlobalSubscriber, T>,
                  "signals are IGlobalSubscriber interfaces");
    auto* self = engine::Services::Find<Signals>();
    if (!self)
        return;
    auto it = self->_subscribers.find(typeid(T));
    if (it == self->_subscribers.end())
        return;
    SignalsList* list = it->second.get();  // lists are never removed while the bus lives
    list->Send<T>(action);
}

template <class... I>
std::vector<Signals::Probe> Signals::MakeProbes(SignalTypeList<I...>) {
    return {Probe{typeid(I), [](IGlobalSubscriber* s) -> void* { return dynamic_cast<I*>(s); }}...};
}
