// AttributeValueFloat: a unit's bounded, regenerating attribute (health,
// shield, energy). Bounds and the regeneration rate are fixed numbers or
// functions read on every use; every real change raises ValueChangeEvent
// with (old, new). Owned by its unit. Main thread only.
//
// Bad numbers from design data never poison the value: a write of a value
// that is not finite is ignored, a regeneration rate that is not finite
// counts as 0, and a negative rate stops at the minimum; each attribute logs
// the first refusal and the first negative rate once.
#pragma once

#include "combat/units/CombatEvents.h"

#include <functional>
#include <string>

namespace Valdrenn {

class AttributeValueFloat {
public:
    using ValueFunc = std::function<float()>;

    // Any function may be empty: fixed bounds are used, no regeneration.
    // `name` only labels log lines.
    AttributeValueFloat(ValueFunc minFunc, ValueFunc maxFunc, ValueFunc regenFunc, std::string name = {});

    float Value() const { return _value; }
    // Clamps to [MinValue, MaxValue] (the minimum wins when they cross);
    // stores and raises ValueChangeEvent only on a real change.
    void SetValue(float value);
    float MinValue() const { return _minFunc ? _minFunc() : _minValue; }
    void SetMinValue(float value) { _minValue = value; }
    float MaxValue() const { return _maxFunc ? _maxFunc() : _maxValue; }
    // Stores the fixed maximum, then writes the current value again.
    void SetMaxValue(float value);
    // Value / MaxValue; 0 when the maximum is not above 0.
    float Percentage() const;

    bool CanUpdate() const { return _canUpdate; }
    void SetCanUpdate(bool value) { _canUpdate = value; }
    float AutoUpdateStartDelay() const { return _autoUpdateStartDelay; }
    void SetAutoUpdateStartDelay(float value) { _autoUpdateStartDelay = value; }
    float StartDelay() const { return _startDelay; }

    // Starts the regeneration delay (AutoUpdateStartDelay seconds).
    void ApplyUpdateStartDelay() { _startDelay = _autoUpdateStartDelay; }
    // One frame of regeneration over `deltaTime` seconds (the engine's frame
    // time when not given).
    void Update();
    void Update(float deltaTime);

    const EngineFloatFloatEvent& ValueChangeEvent() const { return _valueChangeEvent; }
    EngineFloatFloatEvent& ValueChangeEvent() { return _valueChangeEvent; }

private:
    void LogRefusalOnce(const char* what, float value);

    float _value = 0;
    float _minValue = 0;
    float _maxValue = 0;
    ValueFunc _minFunc;
    ValueFunc _maxFunc;
    ValueFunc _regenFunc;
    float _startDelay = 0;
    float _autoUpdateStartDelay = 0;
    bool _canUpdate = false;
    bool _refusalLogged = false;
    bool _negativeRateLogged = false;
    std::string _name;
    EngineFloatFloatEvent _valueChangeEvent;
};

}  // namespace Valdrenn
