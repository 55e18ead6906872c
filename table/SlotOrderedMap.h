#pragma once
// A map whose enumeration order is its slot order: a new key takes the most recently freed slot,
// else a new slot at the end. An opponent's hand is laid out in this order, so a tile drawn after
// a play takes the played tile's place in the row.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

template <class TKey, class TValue>
class SlotOrderedMap {
public:
    std::size_t Count() const { return _count; }
    bool Contains(const TKey& key) const { return Find(key) != NONE; }
    // The value at key; a default value when missing.
    TValue Get(const TKey& key) const {
        std::size_t at = Find(key);
        return at == NONE ? TValue{} : *_slots[at].value;
    }
    // An existing key keeps its slot.
    void Set(const TKey& key, TValue value) {
        std::size_t at = Find(key);
        if (at != NONE) {
            _slots[at].value = std::move(value);
            return;
        }
        if (!_free.empty()) {
            at = _free.back();
            _free.pop_back();
        } else {
            at = _slots.size();
            _slots.emplace_back();
        }
        _slots[at].key = key;
        _slots[at].value = std::move(value);
        ++_count;
    }
    bool Remove(const TKey& key) {
        std::size_t at = Find(key);
        if (at == NONE)
            return false;
        _slots[at].value.reset();
        _free.push_back(at);
        --_count;
        return true;
    }
    void Clear() {
        _slots.clear();
        _free.clear();
        _count = 0;
    }
    // Entries in slot order.
    std::vector<std::pair<TKey, TValue>> Entries() const {
        std::vector<std::pair<TKey, TValue>> entries;
        entries.reserve(_count);
        for (const Slot& slot : _slots)
            if (slot.value)
                entries.emplace_back(slot.key, *slot.value);
        return entries;
    }

private:
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    struct Slot {
        TKey key{};
        std::optional<TValue> value;  // empty while the slot is free
    };
    std::size_t Find(const TKey& key) const {
        for (std::size_t i = 0; i < _slots.size(); ++i)
            if (_slots[i].value && _slots[i].key == key)
                return i;
        return NONE;
    }
    std::vector<Slot> _slots;
    std::vector<std::size_t> _free;  // freed slots, the latest last
    std::size_t _count = 0;
};
