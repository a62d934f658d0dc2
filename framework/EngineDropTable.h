// A plain serialisable weighted list (object and float weight per entry) with
// no roll of its own, kept in a reorderable array.
#pragma once

#include "framework/ObjectHash.h"
#include "framework/ObjectText.h"
#include "framework/ReorderableArray.h"

#include <cmath>
#include <cstring>

namespace VelkoCore {

class BaseEngineDropTable {
public:
    virtual ~BaseEngineDropTable() = default;
};

template <class T>
class EngineDropTable : public BaseEngineDropTable {
public:
    struct Entry {
        T Object{};
        float Weight = 0;

        // Objects equal and weights equal as floats (two NaN weights are equal).
        bool Equals(const Entry& other) const {
            return Object == other.Object && (Weight == other.Weight || (std::isnan(Weight) && std::isnan(other.Weight)));
        }
        friend bool operator==(const Entry& a, const Entry& b) { return a.Equals(b); }
        std::int32_t GetHashCode() const {
            std::uint32_t bits = 0;
            if (Weight != 0.0f) std::memcpy(&bits, &Weight, 4);
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(ObjectHash(Object)) * 397u ^ bits);
        }
        // "[{0:F2}] {1}"
        std::string ToString() const { return "[" + FixedText(Weight, 2) + "] " + ObjectText(Object); }

        BOOST_DESCRIBE_CLASS(Entry, (), (Object, Weight), (), ())
    };

    class ReorderableArrayEntry : public ReorderableArray<Entry> {
    public:
        ReorderableArrayEntry() = default;
        BOOST_DESCRIBE_CLASS(ReorderableArrayEntry, (ReorderableArray<Entry>), (), (), ())
    };

    ReorderableArrayEntry Items;

    BOOST_DESCRIBE_CLASS(EngineDropTable, (), (Items), (), ())
};

template <class T>
void DescribeMarks(engine::serializer::Marks<EngineDropTable<T>>& m) {
    m.Record().jsonObject = true;
}

}  // namespace VelkoCore
