#pragma once
// An insertion-ordered dictionary and its one key move. Setting an existing key keeps its place;
// a new key goes to the end. Lookups are linear: the dictionaries this serves hold a hand of
// tiles, a few dozen entries at most.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

template <class TKey, class TValue>
class OrderedDictionary {
public:
    using value_type = std::pair<TKey, TValue>;

    std::size_t Count() const { return _entries.size(); }
    bool Contains(const TKey& key) const { return Locate(key) != _entries.end(); }
    // The value at key; a default value when missing.
    TValue Get(const TKey& key) const {
        auto it = Locate(key);
        return it == _entries.end() ? TValue{} : it->second;
    }
    void Set(const TKey& key, TValue value) {
        auto it = Locate(key);
        if (it != _entries.end())
            it->second = std::move(value);
        else
            _entries.emplace_back(key, std::move(value));
    }
    bool Remove(const TKey& key) {
        auto it = Locate(key);
        if (it == _entries.end())
            return false;
        _entries.erase(it);
        return true;
    }
    void Clear() { _entries.clear(); }

    // Entries by position, in insertion order.
    const value_type& At(std::size_t index) const { return _entries.at(index); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

private:
    auto Locate(const TKey& key) const {
        return std::find_if(_entries.begin(), _entries.end(),
                            [&](const value_type& entry) { return entry.first == key; });
    }
    auto Locate(const TKey& key) {
        return std::find_if(_entries.begin(), _entries.end(),
                            [&](const value_type& entry) { return entry.first == key; });
    }

    std::vector<value_type> _entries;
};

class OrderedDictionaryExtensions {
public:
    OrderedDictionaryExtensions() = delete;

    // Moves the value at keyFrom (a default value when missing) to keyTo: a new keyTo goes to the
    // end of the order, an existing one keeps its place.
    template <class TValue>
    static void ChangeKey(OrderedDictionary<int, TValue>& dictionary, int keyFrom, int keyTo) {
        TValue value = dictionary.Get(keyFrom);
        dictionary.Remove(keyFrom);
        dictionary.Set(keyTo, std::move(value));
    }
};
