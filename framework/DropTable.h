// Weighted drop tables: entries of an object and a weight; positive weights
// are normalised to sum 1 and a roll (a fraction) is matched against the running
// sum, both ends of each interval inclusive, so a roll exactly on a boundary
// picks the earlier entry. Rolls may exclude entries (the rest is
// renormalised); an entry may itself be a table, rolled in turn with
// StrongRandom::Default().
//
// `DropTable<>` is the untyped base, `DropTable<T>` the typed table.
// Only positive weights take part: an entry of weight 0 or less never wins.
// A miss (empty table, no positive weight, a roll outside [0, 1]) gives T's
// default value (none, 0).
//
// Threads: not synchronised; a roll rewrites the stored normalised weights.
#pragma once

#include "framework/IRandomizer.h"
#include "framework/ObjectText.h"
#include "framework/StrongRandom.h"
#include "platform/serializer/Describe.h"

#include <any>
#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace VelkoCore {

template <class T = void>
class DropTable;

template <>
class DropTable<void> {
public:
    virtual ~DropTable() = default;
    // The source for rolling a nested table; never set, so nested tables use StrongRandom::Default().
    IRandomizer* Randomizer() const { return nullptr; }
    virtual std::any GetNormalizedItem(double roll, const std::vector<std::any>* excludeList = nullptr) = 0;
    // Throws std::bad_any_cast when `item` is not of the table's element type.
    virtual void Add(const std::any& item, double weight) = 0;
};

namespace detail {
// Types with an absent value: pointers, smart pointers, optionals, and text
// (assignable from a null pointer), whose absent value is T{}.
template <class T>
inline constexpr bool kNullable = std::is_default_constructible_v<T> &&
    (requires(T t) { t = nullptr; } || requires(const T& t) { { t.has_value() } -> std::convertible_to<bool>; });

template <class T>
bool IsAbsent(const T& v) {
    if constexpr (requires { v == nullptr; }) return v == nullptr;
    else if constexpr (requires { v.has_value(); }) return !v.has_value();
    else return false;
}

// A nested table behind a picked object, or nullptr.
template <class T>
DropTable<>* AsNestedTable(const T& v) {
    if constexpr (requires { v.get(); }) {
        if constexpr (std::is_polymorphic_v<std::remove_cvref_t<decltype(*v.get())>>)
            return dynamic_cast<DropTable<>*>(v.get());
        else
            return nullptr;
    } else if constexpr (std::is_pointer_v<T>) {
        if constexpr (std::is_polymorphic_v<std::remove_pointer_t<T>>)
            return dynamic_cast<DropTable<>*>(v);
        else
            return nullptr;
    } else {
        return (void)v, nullptr;
    }
}

template <class T>
bool AnyEquals(const std::any& a, const T& v) {
    if (!a.has_value()) return IsAbsent(v);
    if (const T* p = std::any_cast<T>(&a)) return *p == v;
    return false;
}
}  // namespace detail

template <class T>
class DropTableEnumT {
public:
    explicit DropTableEnumT(const std::vector<std::shared_ptr<typename DropTable<T>::Item>>& items) : _items(items) {}
    bool MoveNext() { return static_cast<std::size_t>(++_position) < _items.size(); }
    // Throws std::logic_error before the first MoveNext and after the end.
    const T& Current() const {
        if (_position < 0 || static_cast<std::size_t>(_position) >= _items.size())
            throw std::logic_error("Enumeration has either not started or has already finished.");
        return _items[static_cast<std::size_t>(_position)]->Object;
    }
    void Reset() { _position = -1; }
    void Dispose() {}

private:
    const std::vector<std::shared_ptr<typename DropTable<T>::Item>>& _items;
    std::ptrdiff_t _position = -1;
};

template <class T>
class DropTable : public DropTable<void> {
public:
    struct Item {
        Item() = default;
        Item(T obj, double weight) : Object(std::move(obj)), Weight(weight) {}
        T Object{};
        double Weight = 1;
        double NormalizedWeight = 0;
        BOOST_DESCRIBE_CLASS(Item, (), (Object, Weight, NormalizedWeight), (), ())
    };

    // Entries in insertion order, shared with the filtered lists of a roll.
    std::vector<std::shared_ptr<Item>> Items;

    // An absent value (an empty any, or one holding nullptr or std::nullopt)
    // adds T's absent value when T has one (pointers, optionals).
    void Add(const std::any& item, double weight) override {
        if (const T* typed = std::any_cast<T>(&item)) {
            Add(T(*typed), weight);
            return;
        }
        if constexpr (detail::kNullable<T>) {
            if (!item.has_value() || std::any_cast<std::nullptr_t>(&item) || std::any_cast<std::nullopt_t>(&item)) {
                Add(T{}, weight);
                return;
            }
        }
        throw std::bad_any_cast();
    }
    void Add(T item, double weight) {
        Items.push_back(std::make_shared<Item>(std::move(item), weight));
        UpdateDropTable(Items);
    }

    std::any GetNormalizedItem(double roll, const std::vector<std::any>* excludeList = nullptr) override {
        std::vector<std::shared_ptr<Item>> filtered;
        const std::vector<std::shared_ptr<Item>>* candidates = &Items;
        if (excludeList) {
            for (const auto& e : Items) {
                bool excluded = false;
                for (const std::any& x : *excludeList) excluded = excluded || detail::AnyEquals(x, e->Object);
                if (!excluded) filtered.push_back(e);
            }
            candidates = &filtered;
        }
        const Item* picked = Pick(*candidates, roll);
        if (!picked) return std::any(T{});
        if (DropTable<>* nested = detail::AsNestedTable(picked->Object))
            return nested->GetNormalizedItem(StrongRandom::Default().NextDouble(), nullptr);
        return std::any(picked->Object);
    }

    // Typed roll: entries with an absent object never win; others are
    // excluded when the list holds an equal object.
    T GetNormalizedItemAs(double roll, const std::vector<T>* excludeList = nullptr) {
        std::vector<std::shared_ptr<Item>> filtered;
        const std::vector<std::shared_ptr<Item>>* candidates = &Items;
        if (excludeList) {
            for (const auto& e : Items) {
                if (detail::IsAbsent(e->Object)) continue;
                bool excluded = false;
                for (const T& x : *excludeList) excluded = excluded || x == e->Object;
                if (!excluded) filtered.push_back(e);
            }
            candidates = &filtered;
        }
        const Item* picked = Pick(*candidates, roll);
        if (!picked) return T{};
        if (DropTable<>* nested = detail::AsNestedTable(picked->Object)) {
            std::any r = nested->GetNormalizedItem(StrongRandom::Default().NextDouble(), nullptr);
            return std::any_cast<T>(r);  // std::bad_any_cast when the nested table holds another type
        }
        return picked->Object;
    }

    std::vector<std::pair<T, double>> GetAllNormalizedWeights() const {
        std::vector<std::pair<T, double>> out;
        for (const auto& e : Items) out.emplace_back(e->Object, e->NormalizedWeight);
        return out;
    }
    std::vector<T> ToList() const {
        std::vector<T> out;
        for (const auto& e : Items) out.push_back(e->Object);
        return out;
    }
    std::vector<T> ToListAs() const { return ToList(); }

    std::string ToString() const {
        std::string s;
        for (std::size_t i = 0; i < Items.size(); ++i) {
            if (i) s += '\n';
            s += "Object:" + ObjectText(Items[i]->Object) + " - Weight:" + NumberText(Items[i]->Weight) +
                 " NormalizedWeight:" + NumberText(Items[i]->NormalizedWeight);
        }
        return s;
    }

    DropTableEnumT<T> GetEnumerator() const { return DropTableEnumT<T>(Items); }

    // Range-for over the objects (reads the live list).
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        const_iterator() = default;
        const_iterator(const DropTable* t, std::size_t i) : t_(t), i_(i) {}
        const T& operator*() const { return t_->Items[i_]->Object; }
        const_iterator& operator++() { return ++i_, *this; }
        const_iterator operator++(int) { auto c = *this; ++i_; return c; }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

    private:
        const DropTable* t_ = nullptr;
        std::size_t i_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, Items.size()}; }

    BOOST_DESCRIBE_CLASS(DropTable, (), (Items), (), ())

protected:
    // Normalises over the positive weights: f = 1 / their sum computed once,
    // each positive weight times f. A weight of 0 or less (or NaN) gets 0 and
    // never wins, so a negative weight cannot turn the sum round; a table with
    // no positive weight gets NaN everywhere and picks nothing.
    static void UpdateDropTable(const std::vector<std::shared_ptr<Item>>& items) {
        double sum = 0;
        for (const auto& e : items) {
            if (e->Weight > 0) sum += e->Weight;
        }
        const double f = 1.0 / sum;
        for (const auto& e : items) {
            e->NormalizedWeight = !(sum > 0) ? std::numeric_limits<double>::quiet_NaN() : e->Weight > 0 ? f * e->Weight : 0.0;
        }
    }

private:
    static const Item* Pick(const std::vector<std::shared_ptr<Item>>& candidates, double roll) {
        UpdateDropTable(candidates);
        double a = 0;
        for (const auto& e : candidates) {
            const double w = e->NormalizedWeight;
            if (w <= 0) continue;
            const double upper = a + w;
            if (a <= roll && roll <= upper) return e.get();
            a = upper;
        }
        return nullptr;
    }
};

class RandomizerExtensions {
public:
    template <class T>
    static T RandomItem(IRandomizer& random, DropTable<T>* table) {
        if (!table) throw std::invalid_argument("Value cannot be null. (Parameter 'table')");
        return table->GetNormalizedItemAs(random.NextDouble(), nullptr);
    }
    static std::any RandomItem(IRandomizer& random, DropTable<>* table) {
        if (!table) throw std::invalid_argument("Value cannot be null. (Parameter 'table')");
        return table->GetNormalizedItem(random.NextDouble(), nullptr);
    }
    // `count` draws; without duplicates every drawn object is excluded from
    // later draws, and an exhausted table yields default values.
    template <class T>
    static std::vector<T> RandomItems(IRandomizer& random, DropTable<T>* table, int count, bool allowDuplicate) {
        if (!table) throw std::invalid_argument("Value cannot be null. (Parameter 'table')");
        std::vector<T> result;
        for (int i = 0; i < count; ++i) {
            const double f = random.NextDouble();
            result.push_back(table->GetNormalizedItemAs(f, allowDuplicate ? nullptr : &result));
        }
        return result;
    }
};

class DropTableExtensions {
public:
    // An empty weight function gives an empty table.
    template <class T, class Range>
    static DropTable<T> ToDropTable(const Range& enumerable, const std::function<double(const T&)>& getDropWeight) {
        DropTable<T> table;
        if (!getDropWeight) return table;
        for (const auto& e : enumerable) table.Add(T(e), getDropWeight(e));
        return table;
    }
    template <class T, class TSource, class Range>
    static DropTable<T> ToDropTable(const Range& enumerable, const std::function<T(const TSource&)>& getInstance,
                                    const std::function<double(const TSource&)>& getDropWeight) {
        DropTable<T> table;
        if (!getInstance || !getDropWeight) return table;
        for (const TSource& e : enumerable) {
            T obj = getInstance(e);
            table.Add(std::move(obj), getDropWeight(e));
        }
        return table;
    }
    template <class T, class Map>
        requires requires(const Map& m) { m.begin()->second + 0.0f; }
    static DropTable<T> ToDropTable(const Map& dict) {
        DropTable<T> table;
        for (const auto& [key, weight] : dict) table.Add(T(key), static_cast<double>(static_cast<float>(weight)));
        return table;
    }
};

}  // namespace VelkoCore
