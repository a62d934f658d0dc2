// ITalentEffectValues: the status-effect kinds whose strength a talent sets
// right after adding them (cheat death's heal share, thorns' range and
// damage, tough's range and reduction) take the numbers by name through
// this interface. A kind that does not implement it keeps its own defaults;
// the talent logs that its numbers were not taken. Main thread only.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

namespace Valdrenn {

class AbilityEffect;

class ITalentEffectValues {
public:
    virtual ~ITalentEffectValues() = default;
    // Sets the named number (a field of the effect kind); false when the
    // kind has no such number.
    virtual bool SetTalentEffectValue(std::string_view name, float value) = 0;
};

// Hands the named numbers to `effect`; logs when the kind cannot take one.
// Nothing for a null effect.
void SetTalentEffectValues(AbilityEffect* effect, std::initializer_list<std::pair<std::string_view, float>> values);

}  // namespace Valdrenn
