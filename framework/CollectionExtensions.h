// Small collection and enumeration helpers: upsert, members of a flag set,
// random picks and shuffles through IRandomizer, padding, a list hash; the
// getter and setter pair GetSetT comes with them (framework/GetSetT.h).
// Stateless; safe on any thread for collections and sources not used elsewhere.
#pragma once

#include "framework/GetSetT.h"
#include "framework/IRandomizer.h"
#include "framework/ObjectHash.h"

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <type_traits>
#include <vector>

namespace VelkoCore {

class DictionaryExtensions {
public:
    template <class Map, class K, class V>
    static void AddOrReplace(Map& dict, const K& key, V&& value) {
        dict.insert_or_assign(key, std::forward<V>(value));
    }
};

class EnumExtensions {
public:
    // Every described member v with (v & value) == v, in ascending unsigned order;
    // a member of value 0 is always listed.
    template <class T>
    static std::vector<T> EnumToList(T value) {
        static_assert(boost::describe::has_describe_enumerators<T>::value, "describe the enumeration with BOOST_DESCRIBE_ENUM");
        using U = std::make_unsigned_t<std::underlying_type_t<T>>;
        std::vector<T> out;
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<T>>([&](auto d) {
            const U v = static_cast<U>(d.value);
            if ((v & static_cast<U>(value)) == v && std::find(out.begin(), out.end(), d.value) == out.end()) out.push_back(d.value);
        });
        std::sort(out.begin(), out.end(), [](T a, T b) { return static_cast<U>(a) < static_cast<U>(b); });
        return out;
    }
};

class ListExtensions {
public:
    // h = 487; h = h * 31 + hash(element), wrapping.
    template <class T>
    static std::int32_t GetSequenceHashCode(const std::vector<T>& sequence) {
        std::uint32_t h = 487;
        for (const T& e : sequence) h = h * 31u + static_cast<std::uint32_t>(ObjectHash(e));
        return static_cast<std::int32_t>(h);
    }

    // Element at randomGenerator.Next(startIndex, count), or T{} for an empty list.
    template <class T>
    static T Random(const std::vector<T>& list, IRandomizer& randomGenerator, int startIndex = 0) {
        const int count = static_cast<int>(list.size());
        const int i = randomGenerator.Next(startIndex, count);
        return i >= 0 && i < count ? list[static_cast<std::size_t>(i)] : T{};
    }
    template <class Range>
    static auto Random(const Range& enumerable, IRandomizer& randomGenerator, int startIndex = 0) {
        using T = std::remove_cvref_t<decltype(*std::begin(enumerable))>;
        return Random(std::vector<T>(std::begin(enumerable), std::end(enumerable)), randomGenerator, startIndex);
    }

    // A shuffled copy: for i = 1 .. n-1, swap a[i] with a[rnd.Next(0, i + 1)].
    template <class Range>
    static auto Shuffle(const Range& enumerable, IRandomizer& rnd) {
        using T = std::remove_cvref_t<decltype(*std::begin(enumerable))>;
        std::vector<T> a(std::begin(enumerable), std::end(enumerable));
        for (std::size_t i = 1; i < a.size(); ++i) {
            const int j = rnd.Next(0, static_cast<int>(i) + 1);
            std::swap(a[i], a[static_cast<std::size_t>(j)]);
        }
        return a;
    }

    template <class Range>
    static bool IsEmpty(const Range& enumerable) {
        return std::begin(enumerable) == std::end(enumerable);
    }

    // The elements followed by defaults up to minLength; a null range counts as empty.
    template <class T>
    static std::vector<T> ListPadding(const std::vector<T>* enumerable, int minLength) {
        std::vector<T> out = enumerable ? *enumerable : std::vector<T>{};
        while (static_cast<int>(out.size()) < minLength) out.emplace_back();
        return out;
    }
    template <class T>
    static std::vector<T> ListPadding(const std::vector<T>& enumerable, int minLength) {
        return ListPadding(&enumerable, minLength);
    }
};

}  // namespace VelkoCore
