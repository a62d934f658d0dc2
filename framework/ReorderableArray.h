// List wrapper for engine-serialised lists: its one stored field is the list.
// Index errors throw std::out_of_range.
#pragma once

#include "platform/serializer/Describe.h"

#include <algorithm>
#include <vector>

namespace VelkoCore {

// Wraps a vector behind list operations with int indexes and turns a bad index into
// std::out_of_range before any iterator is formed from it. Access and removal by index go through
// Index, while Insert and CopyTo check their own wider bounds. Contains and Remove build on
// IndexOf, so they need an equality operator on T. The vector itself is public and can be changed
// without these checks.
template <class T>
class ReorderableArray {
public:
    std::vector<T> array;

    virtual ~ReorderableArray() = default;

    // A plain list (not a ReorderableArray) with the same elements: a shallow copy.
    std::vector<T> Clone() const { return array; }
    const T& operator[](int index) const { return array.at(Index(index)); }
    T& operator[](int index) { return array.at(Index(index)); }
    int IndexOf(const T& item) const {
        // The first of several equal elements wins: in {5, 7, 7} the item 7 gives 1, and 9 gives
        // -1.
        auto it = std::find(array.begin(), array.end(), item);
        return it == array.end() ? -1 : static_cast<int>(it - array.begin());
    }
    void Insert(int index, T item) {
        // An index equal to the size is allowed and appends, so three elements accept 0 to 3. The
        // sign is tested before the cast, which would turn -1 into a huge number.
        if (index < 0 || static_cast<std::size_t>(index) > array.size()) throw std::out_of_range("Index must be within the bounds of the List.");
        array.insert(array.begin() + index, std::move(item));
    }
    void RemoveAt(int index) { array.erase(array.begin() + static_cast<std::ptrdiff_t>(Index(index, true))); }
    int Count() const { return static_cast<int>(array.size()); }
    bool IsReadOnly() const { return false; }
    void Add(T item) { array.push_back(std::move(item)); }
    void Clear() { array.clear(); }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    void CopyTo(std::vector<T>& destination, int arrayIndex) const {
        // The destination is never grown: three elements fit into five places at arrayIndex 2 (2 +
        // 3 = 5), but 3 throws before anything is copied.
        if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) + array.size() > destination.size())
            throw std::out_of_range("Destination array was not long enough.");
        std::copy(array.begin(), array.end(), destination.begin() + arrayIndex);
    }
    bool Remove(const T& item) {
        const int i = IndexOf(item);
        if (i < 0) return false;
        // Only the first match goes; later equal elements stay.
        array.erase(array.begin() + i);
        return true;
    }
    auto begin() { return array.begin(); }
    auto end() { return array.end(); }
    auto begin() const { return array.begin(); }
    auto end() const { return array.end(); }

protected:
    ReorderableArray() : ReorderableArray(0) {}
    // Room for `length` elements; holds none.
    explicit ReorderableArray(int length) { array.reserve(static_cast<std::size_t>(std::max(length, 0))); }

private:
    std::size_t Index(int index, bool = false) const {
        if (index < 0 || static_cast<std::size_t>(index) >= array.size())
            throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
        return static_cast<std::size_t>(index);
    }

    BOOST_DESCRIBE_CLASS(ReorderableArray, (), (array), (), ())
};

}  // namespace VelkoCore
