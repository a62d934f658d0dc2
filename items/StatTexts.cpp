// The display side of item stats: localized type names and the counting
// text animations of the item screens.
#include "items/records/Stats.h"
#include "items/StatTexts.h"

#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/records/VelkoLocalizationId.h"
#include "framework/CoroutineExtensions.h"
#include "framework/StringExtensions.h"
#include "items/LiveGameData.h"
#include "items/RaritiesExtensions.h"
#include "platform/system/NumberFormat.h"

#include <boost/describe/enum_to_string.hpp>

#include <map>

namespace Valdrenn {

namespace {

// The localized text of `stat` in `names` when it names a non-empty id
// (which goes to `localizationId`), else the spaced enum name.
template <class Type>
std::string LocalizedTypeName(const std::map<Type, VelkoLocalizationId>* names, Type stat,
                              VelkoLocalizationId& localizationId)
{
    if (names != nullptr) {
        // An entry with an empty id counts as missing, so a stat that design data lists without a
        // text still gets a readable name.
        if (const auto it = names->find(stat); it != names->end() && !it->second.LocalizationId.empty()) {
            localizationId = it->second;
            return it->second.GetDataDirect().first;
        }
    }
    // The out parameter is written on this path too, so a caller that reuses one variable for
    // several stats never keeps the id of the previous one.
    localizationId = VelkoLocalizationId::None();
    // A value outside the described enumerators gives null here; the check below turns it into an
    // empty text, since a string must not be built from a null pointer.
    const char* name = boost::describe::enum_to_string(stat, nullptr);
    return name != nullptr ? VelkoCore::StringExtensions::AddSpacesToSentence(name, true) : std::string();
}

// " (<color=#00FF00FF>" + value + "</color>)": the gain shown beside a counted stat.
std::string DiffSuffix(const std::string& formatted)
{
    return " (<color=#" + ColorToHex(Color{0, 1, 0, 1}) + ">" + formatted + "</color>)";
}

std::string Decimals(float value, std::int32_t decimals)
{
    // A negative count is raised to 0 so that the format stays well formed: -1 gives "F0", 2 gives
    // "F2".
    return engine::FormatNumber(value, "F" + std::to_string(decimals < 0 ? 0 : decimals));
}

}  // namespace

std::string MainStat::GetLocalizedMainStatType(MainStatTypes stat, VelkoLocalizationId& localizationId)
{
    // Without live design data the group is null, and the null map passed on leads to the spaced
    // enum name.
    const GameManagerData::ItemGroup* group = LiveItemGroup();
    return LocalizedTypeName(group ? &group->MainStatTypesLocalized : nullptr, stat, localizationId);
}

std::string SubStat::GetLocalizedSubStatType(SubStatTypes stat, VelkoLocalizationId& localizationId)
{
    const GameManagerData::ItemGroup* group = LiveItemGroup();
    return LocalizedTypeName(group ? &group->SubStatTypesLocalized : nullptr, stat, localizationId);
}

void LerpStatText(engine::Component* lerpText, float duration, float value, std::int32_t roundBy,
                  const std::string& affix)
{
    // Both overloads check the game manager and the text before the routine is created, so a call
    // without either has no effect.
    GameManager* game = GameManager::Instance();
    if (game == nullptr || lerpText == nullptr) {
        return;
    }
    game->StartCoroutine(VelkoCore::CoroutineExtensions::TextLerpValue(lerpText, duration, value, roundBy, affix));
}

void LerpStatText(engine::Component* lerpText, float duration, glm::vec2 value,
                  std::function<std::string(glm::vec2)> toString, const std::string& affix)
{
    GameManager* game = GameManager::Instance();
    if (game == nullptr || lerpText == nullptr) {
        return;
    }
    game->StartCoroutine(
        VelkoCore::CoroutineExtensions::TextLerpValue(lerpText, duration, value, std::move(toString), affix));
}

void MainStat::LerpValue(engine::Component* lerpText, float duration, const MainStat* diff) const
{
    const std::int32_t decimals = GetRoundBy();
    // The gain is formatted once, before counting starts. It stays fixed while the number runs,
    // and `diff` is not needed after this call.
    const std::string affix = diff != nullptr ? DiffSuffix(diff->GetFormattedValue()) : std::string();
    // Damage is the one main stat shown as a range, so it counts the pair in MinMaxValue; the
    // other kinds count the single StatValue.
    if (MainStatType == MainStatTypes::Damage) {
        // `decimals` is captured by value because the routine calls this after LerpValue has
        // returned; capturing the stat itself would tie the routine to its lifetime. A pair of 10
        // and 15 with 0 decimals reads "10-15".
        LerpStatText(lerpText, duration, MinMaxValue,
            [decimals](glm::vec2 v) { return Decimals(v.x, decimals) + "-" + Decimals(v.y, decimals); }, affix);
        return;
    }
    LerpStatText(lerpText, duration, StatValue, decimals, affix);
}

void SubStat::TextLerpValue(engine::Component* lerpText, float duration, const SubStat* diff) const
{
    // Sub stats have no range form: Damage also counts the single StatValue here, unlike in
    // MainStat::LerpValue.
    const std::string affix = diff != nullptr ? DiffSuffix(diff->GetFormattedValue()) : std::string();
    LerpStatText(lerpText, duration, StatValue, GetRoundBy(), affix);
}

}  // namespace Valdrenn
