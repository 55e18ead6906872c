/*
 * Keeps one subscriber list per signal type and controls who is in it. Subscribing finds the
 * interfaces of an object's class by trial casts, cached per class, and adds an entry to the list
 * of each; unsubscribing goes through the same probes and removes by identity. Removal first
 * blanks an entry, and blanks are erased only when no send is walking that list, because the walk
 * goes by index.
 */
#include "foundation/Signals.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "foundation/Stats.h"

// ---- SignalsList ----

std::shared_ptr<const void> SignalsList::LockLive(const Entry& entry) {
    // The owner is locked before destroyable is read, so the object cannot be freed in between.
    // The second test catches an engine object that is destroyed while something still holds a
    // pointer to it.
    auto strong = entry.owner.lock();
    if (!strong || (entry.destroyable && entry.destroyable->IsDestroyed()))
        return nullptr;
    return strong;
}

void SignalsList::Blank(std::size_t index) {
    _list[index].target = nullptr;
    _list[index].owner.reset();
    _isNeedsCleanUp = true;
}

void SignalsList::Add(Entry entry) {
    // An idle list drops the entries of destroyed subscribers first, so that a new object at a
    // dead one's address is not mistaken for it.
    if (!Executing()) {
        for (std::size_t i = 0; i < _list.size(); ++i)
            if (_list[i].target && !LockLive(_list[i]))
                Blank(i);
        Cleanup();
    }
    // This may reallocate the vector in the middle of a send, so no reference to an entry may be
    // kept across a handler call.
    _list.push_back(std::move(entry));
}

bool SignalsList::ContainsKey(const void* identity) const {
    return std::any_of(_list.begin(), _list.end(), [&](const Entry& e) {
        return e.target && e.identity == identity && LockLive(e);
    });
}

void SignalsList::Remove(const void* identity) {
    for (std::size_t i = 0; i < _list.size(); ++i) {
        if (!_list[i].target || _list[i].identity != identity)
            continue;
        if (!LockLive(_list[i])) {  // a dead subscriber that lived at the same address
            Blank(i);
            continue;
        }
        Blank(i);
        // One live match is enough, because SubscribeOwned admits a single live entry per
        // identity.
        break;
    }
    if (!Executing())
        Cleanup();
}

// Must not run during a send, and does not check for one itself: erasing index 1 would move entry
// 2 into its place, and a walk about to read index 2 would skip it.
void SignalsList::Cleanup() {
    if (!_isNeedsCleanUp)
        return;
    std::erase_if(_list, [](const Entry& e) { return e.target == nullptr; });
    _isNeedsCleanUp = false;
}

std::size_t SignalsList::Count() const {
    return static_cast<std::size_t>(std::count_if(
        _list.begin(), _list.end(), [](const Entry& e) { return e.target && LockLive(e); }));
}

void SignalsList::ReportFailure(const std::type_info& signal, std::exception_ptr error) {
    Stats::Report("Signal handler crash: " + Stats::TypeName(signal), error);
}

// ---- Signals ----

void Signals::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
}

const std::vector<Signals::Probe>& Signals::ProbesOf(IGlobalSubscriber* subscriber) {
    // Gives the object's dynamic class, on which the casts depend too, so one cached result serves
    // all its instances.
    std::type_index type = typeid(*subscriber);
    auto it = _cashedSubscriberTypes.find(type);
    if (it != _cashedSubscriberTypes.end())
        return it->second;
    std::vector<Probe> found;
    for (const Probe& probe : MakeProbes(AllSignals{}))
        if (probe.cast(subscriber))
            found.push_back(probe);
    // The returned reference stays valid when other classes are added, since std::map does not
    // move its elements.
    return _cashedSubscriberTypes.emplace(type, std::move(found)).first->second;
}

std::vector<std::type_index> Signals::GetSubscriberTypes(IGlobalSubscriber* subscriber) {
    std::vector<std::type_index> types;
    if (!subscriber)
        return types;
    for (const Probe& probe : engine::Services::Get<Signals>()->ProbesOf(subscriber))
        types.push_back(probe.type);
    return types;
}

void Signals::SubscribeOwned(IGlobalSubscriber* subscriber, std::weak_ptr<const void> owner,
                             const engine::Destroyable* destroyable) {
    Signals* self = engine::Services::Get<Signals>();
    // Casting to void* gives the address of the complete object, the same from whichever interface
    // pointer it starts, so one key works in every list.
    const void* identity = dynamic_cast<const void*>(subscriber);
    for (const Probe& probe : self->ProbesOf(subscriber)) {
        auto& list = self->_subscribers[probe.type];
        if (!list)
            list = std::make_unique<SignalsList>();
        // A repeated subscription keeps the first entry and its place in the order.
        if (list->ContainsKey(identity))
            continue;
        list->Add({probe.cast(subscriber), identity, owner, destroyable});
    }
}

void Signals::UnsubscribeIdentity(const void* identity, IGlobalSubscriber* subscriber) {
    if (!subscriber)
        return;
    Signals* self = engine::Services::Find<Signals>();
    if (!self)
        return;
    for (const Probe& probe : self->ProbesOf(subscriber)) {
        auto it = self->_subscribers.find(probe.type);
        if (it != self->_subscribers.end())
            it->second->Remove(identity);
    }
}

const SignalsList* Signals::List(std::type_index signal) {
    Signals* self = engine::Services::Find<Signals>();
    if (!self)
        return nullptr;
    auto it = self->_subscribers.find(signal);
    return it == self->_subscribers.end() ? nullptr : it->second.get();
}
