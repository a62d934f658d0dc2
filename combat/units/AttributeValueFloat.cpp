/*
 * Keeps one number within its bounds, with every change to it passing through SetValue. Update
 * turns the regeneration rate into a new value and hands it over there, so regeneration and direct
 * writes share the same clamping and change event. Numbers that are not finite are turned away by
 * both, through one warning that is logged once per attribute.
 */
#include "combat/units/AttributeValueFloat.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace Valdrenn {

namespace {
// The smallest positive float: differences at or below it are no change.
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
}  // namespace

AttributeValueFloat::AttributeValueFloat(ValueFunc minFunc, ValueFunc maxFunc, ValueFunc regenFunc, std::string name)
    : _minFunc(std::move(minFunc)), _maxFunc(std::move(maxFunc)), _regenFunc(std::move(regenFunc)),
      _name(std::move(name))
{
}

void AttributeValueFloat::LogRefusalOnce(const char* what, float value)
{
    if (_refusalLogged) {
        return;
    }
    _refusalLogged = true;
    engine::Debug::LogWarning(fmt::format("[AttributeValueFloat] {} of {} is {}; ignored (check the unit's design data). "
                                          "Further ones of this attribute are not logged.",
        what, _name.empty() ? "an attribute" : _name, value));
}

void AttributeValueFloat::SetValue(float value)
{
    // Infinity is refused as well, not clamped to a bound.
    if (!std::isfinite(value)) {
        LogRefusalOnce("A written value", value);
        return;
    }
    const float minimum = MinValue();
    const float maximum = MaxValue();
    // The comparisons are false for a bound that is not a number, which then
    // does not clamp.
    if (value < minimum) {
        // Testing the minimum first lets it win: with minimum 10 and maximum 5, a write of 7
        // stores 10.
        value = minimum;
    } else if (value > maximum) {
        value = maximum;
    }
    const float old = _value;
    if (!(std::fabs(value - old) > kEpsilon)) {
        return;
    }
    // Stored before the event, so a listener that reads Value already sees the new number.
    _value = value;
    _valueChangeEvent.Invoke(old, value);
}

void AttributeValueFloat::SetMaxValue(float value)
{
    _maxValue = value;
    // Clamps to a lowered maximum and raises the event: 80 under a new maximum of 50 becomes 50.
    SetValue(_value);
}

float AttributeValueFloat::Percentage() const
{
    const float maximum = MaxValue();
    return maximum > 0 ? _value * (1.0f / maximum) : 0.0f;
}

void AttributeValueFloat::Update() { Update(static_cast<float>(engine::Time::deltaTime())); }

void AttributeValueFloat::Update(float deltaTime)
{
    if (!_canUpdate) {
        return;
    }
    // The frame that uses up the delay regenerates nothing and its surplus is lost: with 0.1 left,
    // a frame of 0.25 only ends the wait.
    if (_startDelay > 0) {
        _startDelay -= deltaTime;
        return;
    }
    const float rate = _regenFunc ? _regenFunc() : 0.0f;
    if (!std::isfinite(rate)) {
        LogRefusalOnce("The regeneration rate", rate);
        return;
    }
    if (std::fabs(rate) < kEpsilon) {
        return;
    }
    if (rate < 0 && !_negativeRateLogged) {
        _negativeRateLogged = true;
        engine::Debug::Log(fmt::format("[AttributeValueFloat] The regeneration rate of {} is negative ({}); the value "
                                       "drains and stops at its minimum.",
            _name.empty() ? "an attribute" : _name, rate));
    }
    if (rate > 0 ? !(_value < MaxValue()) : !(_value > MinValue())) {
        return;
    }
    // An overshoot is trimmed by the clamp: 98 at rate 10 over 0.5 seconds gives 103, stored as
    // 100 when that is the maximum.
    SetValue(_value + rate * deltaTime);
}

}  // namespace Valdrenn
