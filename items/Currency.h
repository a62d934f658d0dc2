// Currency: base of the currency kinds (a grantable amount of one kind).
// Only the amount and its drop type so far; rolls, merging and names join
// with the reward code.
#pragma once

#include "items/IDropable.h"
#include "platform/serializer/Describe.h"

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace Valdrenn {

class Currency : public IDropable {
public:
    enum class CurrencyDropType : std::int32_t { Fixed = 0, MinMax = 1, FixedCurrentStageLevel = 2, MinMaxCurrentStageLevel = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(CurrencyDropType, Fixed, MinMax, FixedCurrentStageLevel, MinMaxCurrentStageLevel)

    Currency() = default;
    explicit Currency(std::int32_t value) : Value(value) {}

    CurrencyDropType DropType = CurrencyDropType::Fixed;
    std::int32_t Value = 0;
};
BOOST_DESCRIBE_STRUCT(Currency, (IDropable), (DropType, Value))

class MutatedCoin : public Currency {
public:
    using Currency::Currency;
};
BOOST_DESCRIBE_STRUCT(MutatedCoin, (Currency), ())

class Gold : public Currency {
public:
    using Currency::Currency;
};
BOOST_DESCRIBE_STRUCT(Gold, (Currency), ())

VALDRENN_REGISTER_TYPE(Currency, IDropable);
VALDRENN_REGISTER_TYPE(MutatedCoin, IDropable);
VALDRENN_REGISTER_TYPE(Gold, IDropable);
VALDRENN_REGISTER_TYPE(MutatedCoin, Currency);
VALDRENN_REGISTER_TYPE(Gold, Currency);

}  // namespace Valdrenn

// Type tables built once, in Currency.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::Currency, Valdrenn::MutatedCoin, Valdrenn::Gold)
