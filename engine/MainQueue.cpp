/*
 * Moves posted work from a mutex-guarded list to a main-thread deque and runs it there under a
 * per-frame item budget. Drain refills the deque from that list whenever it runs empty, then runs,
 * drops or parks each item; SetOpen brings parked items back. The mutex covers the incoming list
 * alone, so the deque, the gates and the counters must stay on the main thread.
 */
#include "engine/MainQueue.h"

#include <exception>
#include <iterator>
#include <utility>

#include "engine/Engine.h"

namespace engine {

MainQueue::~MainQueue() = default;

void MainQueue::Add(Item item) {
    if (!item.work)
        return;
    std::lock_guard guard(_lock);
    _incoming.push_back(std::move(item));
}

bool MainQueue::HasIncoming() const {
    std::lock_guard guard(_lock);
    return !_incoming.empty();
}

std::size_t MainQueue::Pending() const {
    std::size_t held = 0;
    for (auto& weak : _holding)
        if (auto gate = weak.lock())
            held += gate->_held.size();
    std::lock_guard guard(_lock);
    return _incoming.size() + _ready.size() + held;
}

void MainQueue::SetOpen(const std::shared_ptr<Gate>& gate, bool open) {
    if (!gate || gate->_open == open)
        return;
    gate->_open = open;
    if (!open || gate->_held.empty())
        return;
    // Held work is older than anything still waiting, so it goes first; it takes its gate
    // along in case the gate closes again before the work runs.
    for (auto& item : gate->_held)
        item.gate = gate;
    // With A and B held and C ready, the deque becomes A, B, C.
    _ready.insert(_ready.begin(), std::make_move_iterator(gate->_held.begin()),
                  std::make_move_iterator(gate->_held.end()));
    gate->_held.clear();
}

std::size_t MainQueue::Drain() {
    std::size_t ran = 0;
    // _spent outlives the call, so a second Drain in one frame gets only what the first left over.
    while (_spent < _budget) {
        if (_ready.empty()) {
            std::vector<Item> taken;
            {
                // Holding the lock while work runs would deadlock as soon as that work posts
                // again, because the mutex is not recursive.
                std::lock_guard guard(_lock);
                taken.swap(_incoming);
            }
            if (taken.empty())
                break;
            _ready.insert(_ready.end(), std::make_move_iterator(taken.begin()),
                          std::make_move_iterator(taken.end()));
        }
        Item item = std::move(_ready.front());
        _ready.pop_front();
        ++_spent;
        if (item.gate && !item.gate->_open) {
            auto gate = std::move(item.gate);  // no reference from the gate to itself
            if (gate->_held.empty()) {
                // This gate's own list is still empty here, so a leftover entry for it is erased
                // too. It is therefore listed once, and Pending counts its items once.
                std::erase_if(_holding, [](const std::weak_ptr<Gate>& g) {
                    auto live = g.lock();
                    return !live || live->_held.empty();
                });
                _holding.push_back(gate);
            }
            gate->_held.push_back(std::move(item));
            continue;
        }
        // The strong reference lasts until Run returns, so the target cannot be freed under its
        // own work.
        auto target = item.target.lock();
        if (!target || (item.alive && !item.alive(target.get())))
            continue;
        Run(item);
        ++ran;
    }
    return ran;
}

void MainQueue::Run(Item& item) {
    try {
        item.work();
    } catch (...) {
        if (Engine::HasCurrent())
            Engine::Current().ReportException("main-thread queue", std::current_exception());
    }
}

void MainQueue::Clear() {
    // Destroyed after the lock is released, so a captured object's destructor may post without
    // blocking on this thread's own lock.
    std::vector<Item> incoming;
    {
        std::lock_guard guard(_lock);
        incoming.swap(_incoming);
    }
    _ready.clear();
    _holding.clear();
}

}  // namespace engine
