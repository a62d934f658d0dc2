// InsertionOrderedMap: a map that walks its entries in the order they were
// first inserted (design-table order), for tables whose order is part of a
// rule (candidate lists, first-key fallbacks, seeded draws). The serializer
// treats it as a map: text keys are written as one JSON object, other keys
// as a list of {"Key", "Value"} entries, the same forms a std::map of the
// same key has, read back in document order.
//
// Entries live in one vector; lookups compare keys with == one by one, so
// it suits the small tables of design data (tens of entries), not large
// indexes. Replacing the value of a present key keeps its place; erase
// closes the gap. Iterators and references are invalidated by inserts and
// erases, as a vector's are.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace engine {

template <class K, class V>
class InsertionOrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using container_type = std::vector<value_type>;
    using iterator = typename container_type::iterator;
    using const_iterator = typename container_type::const_iterator;
    using size_type = std::size_t;

    InsertionOrderedMap() = default;
    InsertionOrderedMap(std::initializer_list<value_type> entries)
    {
        for (const value_type& entry : entries) insert_or_assign(entry.first, entry.second);
    }

    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    size_type size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void clear() { _entries.clear(); }

    iterator find(const K& key)
    {
        return std::find_if(_entries.begin(), _entries.end(), [&](const value_type& e) { return e.first == key; });
    }
    const_iterator find(const K& key) const
    {
        return std::find_if(_entries.begin(), _entries.end(), [&](const value_type& e) { return e.first == key; });
    }
    bool contains(const K& key) const { return find(key) != end(); }
    size_type count(const K& key) const { return contains(key) ? 1 : 0; }

    // The entry of `key`, appended with a value built from `args` when
    // missing; a present entry is left as it is.
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const K& key, Args&&... args)
    {
        if (auto it = find(key); it != end()) return {it, false};
        _entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<Args>(args)...));
        return {std::prev(_entries.end()), true};
    }
    template <class... Args>
    std::pair<iterator, bool> try_emplace(K&& key, Args&&... args)
    {
        if (auto it = find(key); it != end()) return {it, false};
        _entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::move(key)),
                              std::forward_as_tuple(std::forward<Args>(args)...));
        return {std::prev(_entries.end()), true};
    }
    template <class M>
    std::pair<iterator, bool> insert_or_assign(const K& key, M&& value)
    {
        auto [it, inserted] = try_emplace(key);
        it->second = std::forward<M>(value);
        return {it, inserted};
    }
    V& operator[](const K& key) { return try_emplace(key).first->second; }
    V& at(const K& key) { return Checked(find(key))->second; }
    const V& at(const K& key) const { return Checked(find(key))->second; }

    iterator erase(const_iterator at) { return _entries.erase(at); }
    size_type erase(const K& key)
    {
        const auto it = find(key);
        if (it == end()) return 0;
        _entries.erase(it);
        return 1;
    }

    // Equal when both hold the same entries in the same order.
    friend bool operator==(const InsertionOrderedMap& a, const InsertionOrderedMap& b)
    {
        return a._entries == b._entries;
    }

private:
    template <class It>
    It Checked(It it) const
    {
        if (it == _entries.end()) throw std::out_of_range("InsertionOrderedMap::at: no entry for the key");
        return it;
    }

    container_type _entries;
};

} // namespace engine
