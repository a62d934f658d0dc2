// The general serialisable key and value pair. Two pairs are equal when
// their keys and values are equal (keys first), so a pair can key a hash map
// (std::hash is provided). JSON: {"Key": ..., "Value": ...}.
#pragma once

#include "framework/ObjectHash.h"
#include "platform/serializer/Describe.h"

#include <any>
#include <functional>
#include <typeinfo>

namespace VelkoCore {

// Untyped access to both members, for generic scans.
class IVelkoPair {
public:
    virtual ~IVelkoPair() = default;
    virtual std::any GetKey() const = 0;
    virtual std::any GetValue() const = 0;
    // False for none and for pairs of other key or value types.
    virtual bool EqualsUntyped(const IVelkoPair* other) const = 0;
};

template <class TKey, class TValue>
class VelkoPair : public IVelkoPair {
public:
    TKey Key{};
    TValue Value{};

    VelkoPair() = default;
    VelkoPair(TKey key, TValue value) : Key(std::move(key)), Value(std::move(value)) {}

    bool Equals(const VelkoPair& other) const { return Key == other.Key && Value == other.Value; }
    bool EqualsUntyped(const IVelkoPair* other) const override {
        if (!other) return false;
        if (other == this) return true;
        if (typeid(*other) != typeid(*this)) return false;
        return Equals(static_cast<const VelkoPair&>(*other));
    }
    std::int32_t GetHashCode() const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(ObjectHash(Key)) * 397u ^
                                         static_cast<std::uint32_t>(ObjectHash(Value)));
    }
    std::any GetKey() const override { return Key; }
    std::any GetValue() const override { return Value; }

    friend bool operator==(const VelkoPair& a, const VelkoPair& b) { return a.Equals(b); }

    // Pointer form of ==: both none or the same object are equal, one none is not.
    static bool Same(const IVelkoPair* a, const IVelkoPair* b) {
        if (a == b) return true;
        if (!a || !b) return false;
        return a->EqualsUntyped(b);
    }

    BOOST_DESCRIBE_CLASS(VelkoPair, (), (Key, Value), (), ())
};

// The record layer's equality (engine::serializer::Equal, used to compare
// design data and saved tables) compares a pair's members as values: a
// value behind a pointer (a stage, a spawn table) is compared by its
// contents, while the pair's own == keeps the element types' equality,
// which for pointers is identity.
template <class K, class V>
void DescribeMarks(engine::serializer::Marks<VelkoPair<K, V>>& marks)
{
    marks.Info().equals = nullptr;
}

}  // namespace VelkoCore

template <class K, class V>
struct std::hash<VelkoCore::VelkoPair<K, V>> {
    std::size_t operator()(const VelkoCore::VelkoPair<K, V>& p) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(p.GetHashCode()));
    }
};
