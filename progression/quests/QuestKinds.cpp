// The matching and point rules of the quest condition kinds, the target
// value, and the registrations under QuestObject.
#include "progression/quests/QuestKinds.h"

#include "app/GameManager.h"
#include "framework/Logger.h"
#include "framework/SeedRandom.h"
#include "items/RaritiesExtensions.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/quests/StageQuest.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <typeinfo>

namespace Valdrenn {

namespace {

// Matches the exact dynamic type through typeid, so an object of a class derived from Kind gives
// nullptr just as an unrelated kind does. Callers must test the result before reading the fields.
// The static_cast needs no further check because the types were just proved equal.
template <class Kind>
const Kind* As(const QuestObject& object)
{
    return typeid(object) == typeid(Kind) ? static_cast<const Kind*>(&object) : nullptr;
}

// True when bits is a subset of mask. Within(5, 7) holds, Within(9, 7) does not because bit 8 is
// left over, and zero bits lie within any mask.
bool Within(std::int32_t bits, std::int32_t mask) { return (bits & ~mask) == 0; }

// The 64-bit parameters let the sum form before it is clamped, so 2147483647 + 1 stays at
// 2147483647 instead of overflowing.
std::int32_t SaturatingAdd(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + b, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()));
}

// Compares the dynamic types of the two currencies and nothing they hold. A missing currency on
// either side is no match, even when both are missing.
bool SameCurrencyKind(const std::shared_ptr<Currency>& a, const std::shared_ptr<Currency>& b)
{
    return a && b && typeid(*a) == typeid(*b);
}

}  // namespace

// ------------------------------------------------------------------ base

std::int32_t QuestObject::IncreasePoints(const QuestObject& target) const
{
    (void)target;
    return 1;
}

bool QuestObject::Matches(const QuestObject& questObject) const
{
    // typeid sees the overriding class on both sides, which is why the plain kinds need no Matches
    // of their own.
    return typeid(*this) == typeid(questObject);
}

// A MinMax target is drawn on the first call and kept in TargetValue; later calls return the same
// draw unless reRoll is set. Scaling is applied to the returned value only and never stored, so it
// can follow the stage level without being multiplied in twice.
std::int32_t QuestObject::GetTargetValue(VelkoCore::IRandomizer* randomizer, bool reRoll)
{
    if (Type == ValueType::MinMax && (!_rolled || reRoll)) {
        std::int32_t low = MinMaxTargetValue.x;
        std::int32_t high = MinMaxTargetValue.y;
        if (low > high) {
            // A range given upside down has no uniform draw: draw over the
            // ordered ends and name the record once.
            if (!_reportedRange) {
                _reportedRange = true;
                VelkoCore::Logger::Core().LogError(fmt::format(
                    "[QuestObject] {} has MinMaxTargetValue ({}, {}) with minimum above maximum; drawing over ({}, {})",
                    KindName(), low, high, high, low));
            }
            // Swapped only after the report, which prints the ends in the order the record gave
            // them.
            std::swap(low, high);
        }
        // Next excludes its upper end; the range includes it (at the int32
        // limit the top value cannot be drawn).
        const std::int32_t top = high == std::numeric_limits<std::int32_t>::max() ? high : high + 1;
        VelkoCore::IRandomizer& random = randomizer ? *randomizer : VelkoCore::SeedRandom::Default();
        // A range of (2, 5) gives top 6 and a draw from 2 to 5. low equals top only when both ends
        // are the int32 maximum; that range is empty for Next, so the value is taken directly.
        TargetValue = low == top ? low : random.Next(low, top);
        _rolled = true;
    }
    return GetValueFromScaleType(TargetValue);
}

std::int32_t QuestObject::GetValueFromScaleType(std::int32_t targetValue) const
{
    if (ScalingType != ScaleType::CurrentStageLevel) {
        return targetValue;
    }
    // Level stays 0 when there is no user table or record, and a level-scaled target then comes
    // out as 0.
    std::int32_t level = 0;
    if (UserDataDB* table = PlayerSaveData::Instance().UserData_()) {
        if (const std::shared_ptr<UserDataSaveData> record = table->GetData(true)) {
            level = record->CurrentStageLevel;
        }
    }
    // Widened before multiplying: 10 at level 7 gives 70, while 300000 at level 10000 would be
    // 3000000000 and is clamped to 2147483647.
    const std::int64_t product = static_cast<std::int64_t>(targetValue) * level;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(product, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()));
}

// ------------------------------------------------------------------ kinds

std::int32_t KillQuest::IncreasePoints(const QuestObject& target) const
{
    const KillQuest* kill = As<KillQuest>(target);
    // This object is the message and kill the target. Message flags 2 against target flags 3 earn
    // 2 points; the default flags 15 against 3 leave bits 12 over and earn 1. A target of another
    // kind also yields 1, not 0.
    return kill && Within(static_cast<std::int32_t>(WeaponFlags), static_cast<std::int32_t>(kill->WeaponFlags)) ? 2 : 1;
}

// Here the roles are reversed from IncreasePoints: this object is the target and the argument the
// message. One shared UnitGuid is enough, and a missing unit list on either side means no match
// rather than any unit. Weapon flags do not decide the match, only the points.
bool KillQuest::Matches(const QuestObject& questObject) const
{
    if (!TargetUnits) {
        return false;
    }
    const KillQuest* message = As<KillQuest>(questObject);
    if (!message || !message->TargetUnits) {
        return false;
    }
    for (const VelkoUnitId& wanted : *TargetUnits) {
        for (const VelkoUnitId& killed : *message->TargetUnits) {
            if (wanted.UnitGuid == killed.UnitGuid) {
                return true;
            }
        }
    }
    return false;
}

std::string CraftItemQuest::HandleRuntimeDescription(const std::string& description) const
{
    if (!Rarity) {
        return description;
    }
    const std::int32_t bits = static_cast<std::int32_t>(*Rarity);
    // The order of this list defines the lowest rarity, since the loop returns at the first member
    // whose bit is set. A target of Rare and Epic is shown as Rare.
    for (const Rarities member : {Rarities::Common, Rarities::Rare, Rarities::Epic, Rarities::Legendary, Rarities::Mythic}) {
        if ((bits & static_cast<std::int32_t>(member)) == 0) {
            continue;
        }
        // Keeps only the first six characters of the colour for the tag and drops whatever follows
        // them.
        const std::string hex = RaritiesExtensions::ColorHex(member).substr(0, 6);
        const std::string text = fmt::format("<color=#{}>{}+</color>", hex, RaritiesExtensions::Name(member));
        std::string out = description;
        const std::string placeholder = "{Rarity+}";
        // Replaces every occurrence. The search resumes behind the inserted text, so that text is
        // never scanned again.
        for (std::size_t at = out.find(placeholder); at != std::string::npos; at = out.find(placeholder, at + text.size())) {
            out.replace(at, placeholder.size(), text);
        }
        return out;
    }
    // Reached when Rarity holds none of the five listed bits; the placeholder then stays in the
    // text.
    return description;
}

bool CraftItemQuest::Matches(const QuestObject& questObject) const
{
    const CraftItemQuest* message = As<CraftItemQuest>(questObject);
    if (!message) {
        return false;
    }
    // A rarity missing on either side places no restriction, so the same kind is enough.
    if (!Rarity || !message->Rarity) {
        return true;
    }
    // Every rarity bit of the message must be in the target: a target of Rare and Epic accepts
    // Epic but refuses Rare and Legendary together.
    return Within(static_cast<std::int32_t>(*message->Rarity), static_cast<std::int32_t>(*Rarity));
}

// Reads the message's raw field, without the draw or the level scaling of GetTargetValue.
std::int32_t ObtainCurrencyQuest::IncreasePoints(const QuestObject&) const { return TargetValue; }

// The message's locations must be a subset of the target's. A target of Shop and SellItem (5)
// accepts Shop (1) and refuses QuestDrop (2); a target with no location set accepts only a message
// with none.
bool ObtainCurrencyQuest::Matches(const QuestObject& questObject) const
{
    const ObtainCurrencyQuest* message = As<ObtainCurrencyQuest>(questObject);
    return message && SameCurrencyKind(Target, message->Target)
        && Within(static_cast<std::int32_t>(message->Locations), static_cast<std::int32_t>(Locations));
}

std::int32_t SpendCurrencyQuest::IncreasePoints(const QuestObject&) const { return TargetValue; }

// Same rule as for obtained currency, over the spend locations: a target of CraftMenu and Shop (5)
// accepts Shop (4) and refuses Game (8).
bool SpendCurrencyQuest::Matches(const QuestObject& questObject) const
{
    const SpendCurrencyQuest* message = As<SpendCurrencyQuest>(questObject);
    return message && SameCurrencyKind(Target, message->Target)
        && Within(static_cast<std::int32_t>(message->Locations), static_cast<std::int32_t>(Locations));
}

bool DailyCompleteQuest::Matches(const QuestObject& questObject) const
{
    const DailyCompleteQuest* message = As<DailyCompleteQuest>(questObject);
    return message && message->QuestObjectId == QuestObjectId;
}

bool PurchaseShopItemQuest::Matches(const QuestObject& questObject) const
{
    const PurchaseShopItemQuest* message = As<PurchaseShopItemQuest>(questObject);
    // The flags must be equal, so a target with VendorPurchase false refuses vendor purchases
    // instead of accepting both sorts.
    return message && message->VendorPurchase == VendorPurchase;
}

// Only the keys of the message's pairs count; the values come from the target. With target values
// Rare 2 and Epic 5, a message of Rare, Epic, Epic is worth 12. Rarities the target lacks add
// nothing.
std::int32_t OpenDimensionRarityDropQuest::IncreasePoints(const QuestObject& target) const
{
    const OpenDimensionRarityDropQuest* goal = As<OpenDimensionRarityDropQuest>(target);
    if (!goal) {
        return 0;
    }
    std::int32_t points = 0;
    for (const auto& pair : Targets) {
        const auto found = std::find_if(goal->Targets.begin(), goal->Targets.end(),
            [&](const auto& wanted) { return wanted.Key == pair.Key; });
        if (found != goal->Targets.end()) {
            points = SaturatingAdd(points, found->Value);
        }
    }
    return points;
}

// One rarity in common is enough, and an empty list on either side never matches.
bool OpenDimensionRarityDropQuest::Matches(const QuestObject& questObject) const
{
    const OpenDimensionRarityDropQuest* message = As<OpenDimensionRarityDropQuest>(questObject);
    if (!message) {
        return false;
    }
    for (const auto& wanted : Targets) {
        for (const auto& opened : message->Targets) {
            if (wanted.Key == opened.Key) {
                return true;
            }
        }
    }
    return false;
}

// The lookup uses the target's RarityPoints and not its Targets, so once a message matches, its
// other rarities can earn points too. With Rare 1 and Epic 3, a message of Rare, Epic, Epic is
// worth 7. Without RarityPoints the result is 0.
std::int32_t StageObtainItemRarityDropQuest::IncreasePoints(const QuestObject& target) const
{
    const StageObtainItemRarityDropQuest* goal = As<StageObtainItemRarityDropQuest>(target);
    if (!goal || !goal->RarityPoints) {
        return 0;
    }
    std::int32_t points = 0;
    for (const Rarities rarity : Targets) {
        if (const auto found = goal->RarityPoints->find(rarity); found != goal->RarityPoints->end()) {
            points = SaturatingAdd(points, found->second);
        }
    }
    return points;
}

bool StageObtainItemRarityDropQuest::Matches(const QuestObject& questObject) const
{
    const StageObtainItemRarityDropQuest* message = As<StageObtainItemRarityDropQuest>(questObject);
    if (!message) {
        return false;
    }
    // A target without FromMission accepts either origin. Once it is set, the message must carry
    // the same value, and a message that leaves it out is refused.
    if (FromMission && (!message->FromMission || *message->FromMission != *FromMission)) {
        return false;
    }
    return std::any_of(Targets.begin(), Targets.end(), [&](Rarities wanted) {
        return std::find(message->Targets.begin(), message->Targets.end(), wanted) != message->Targets.end();
    });
}

std::shared_ptr<QuestObject> MakeQuestMessage(const std::string& kindName)
{
    const engine::serializer::TypeEntry* entry = engine::serializer::RegistryOf<QuestObject>().FindByName(kindName);
    if (entry == nullptr || entry->create == nullptr) {
        VelkoCore::Logger::Core().LogError(
            fmt::format("[QuestObject] unknown quest kind \"{}\": no such type is registered under QuestObject", kindName));
        return nullptr;
    }
    // The shared_ptr takes ownership of the new object. The cast relies on the registry searched
    // above being the one for QuestObject.
    return std::shared_ptr<QuestObject>(static_cast<QuestObject*>(entry->create()));
}

// ------------------------------------------------------- stage objectives

void StageQuest::CopyTextsTo(StageQuest& copy, const std::string& questId) const
{
    // Copies only the two texts and sets the given id; the other fields of the copy keep the
    // values of a new object. Fields added by a kind must be copied in its own Clone.
    copy.HeadingText = HeadingText;
    copy.BodyText = BodyText;
    copy.SetQuestId(questId);
}

std::shared_ptr<StageQuest> StageQuest::Clone(const std::string& questId) const
{
    auto copy = std::make_shared<StageQuest>();
    CopyTextsTo(*copy, questId);
    return copy;
}

// Each kind overrides Clone so that the copy keeps its dynamic type, which typeid comparisons
// depend on. The inherited version would return a plain StageQuest and lose SpawnAtWave.
std::shared_ptr<StageQuest> DangerousTargetStageQuest::Clone(const std::string& questId) const
{
    auto copy = std::make_shared<DangerousTargetStageQuest>();
    CopyTextsTo(*copy, questId);
    copy->SpawnAtWave = SpawnAtWave;
    return copy;
}

std::shared_ptr<StageQuest> FindAllyStageQuest::Clone(const std::string& questId) const
{
    auto copy = std::make_shared<FindAllyStageQuest>();
    CopyTextsTo(*copy, questId);
    copy->SpawnAtWave = SpawnAtWave;
    return copy;
}

std::shared_ptr<StageQuest> EscortStageQuest::Clone(const std::string& questId) const
{
    // Copies no field of its own; the override is there to create the right type.
    auto copy = std::make_shared<EscortStageQuest>();
    CopyTextsTo(*copy, questId);
    return copy;
}

}  // namespace Valdrenn

// The kinds in the extern list of QuestKinds.h are also listed here, so a new kind has to be
// entered in both.
VALDRENN_RECORD_TABLES(Valdrenn::QuestObject, Valdrenn::KillQuest, Valdrenn::CraftItemQuest,
    Valdrenn::ObtainCurrencyQuest, Valdrenn::SpendCurrencyQuest, Valdrenn::DailyCompleteQuest,
    Valdrenn::PurchaseShopItemQuest, Valdrenn::OpenDimensionRarityDropQuest, Valdrenn::StageObtainItemRarityDropQuest,
    Valdrenn::PowerUpItemQuest, Valdrenn::ReforgeItemQuest, Valdrenn::ReperkItemQuest, Valdrenn::ApplyArtifactQuest,
    Valdrenn::SummonBlueprintQuest, Valdrenn::SpendUtilityQuest, Valdrenn::CompleteAllDailyQuest,
    Valdrenn::StageQuest, Valdrenn::DangerousTargetStageQuest, Valdrenn::FindAllyStageQuest,
    Valdrenn::EscortStageQuest)

namespace Valdrenn {

// MakeQuestMessage searches the registry these entries fill. A kind left out here cannot be
// created by name: the call logs an error and returns null.
VALDRENN_REGISTER_TYPE(QuestObject, QuestObject);
VALDRENN_REGISTER_TYPE(KillQuest, QuestObject);
VALDRENN_REGISTER_TYPE(CraftItemQuest, QuestObject);
VALDRENN_REGISTER_TYPE(ObtainCurrencyQuest, QuestObject);
VALDRENN_REGISTER_TYPE(SpendCurrencyQuest, QuestObject);
VALDRENN_REGISTER_TYPE(DailyCompleteQuest, QuestObject);
VALDRENN_REGISTER_TYPE(PurchaseShopItemQuest, QuestObject);
VALDRENN_REGISTER_TYPE(OpenDimensionRarityDropQuest, QuestObject);
VALDRENN_REGISTER_TYPE(StageObtainItemRarityDropQuest, QuestObject);
VALDRENN_REGISTER_TYPE(PowerUpItemQuest, QuestObject);
VALDRENN_REGISTER_TYPE(ReforgeItemQuest, QuestObject);
VALDRENN_REGISTER_TYPE(ReperkItemQuest, QuestObject);
VALDRENN_REGISTER_TYPE(ApplyArtifactQuest, QuestObject);
VALDRENN_REGISTER_TYPE(SummonBlueprintQuest, QuestObject);
VALDRENN_REGISTER_TYPE(SpendUtilityQuest, QuestObject);
VALDRENN_REGISTER_TYPE(CompleteAllDailyQuest, QuestObject);
VALDRENN_REGISTER_TYPE(StageQuest, QuestObject);
VALDRENN_REGISTER_TYPE(DangerousTargetStageQuest, QuestObject);
VALDRENN_REGISTER_TYPE(FindAllyStageQuest, QuestObject);
VALDRENN_REGISTER_TYPE(EscortStageQuest, QuestObject);
// The stage objectives are registered a second time because registries are kept per base type, and
// an entry under QuestObject does not serve a lookup under StageQuest. A new stage kind needs both
// entries.
VALDRENN_REGISTER_TYPE(StageQuest, StageQuest);
VALDRENN_REGISTER_TYPE(DangerousTargetStageQuest, StageQuest);
VALDRENN_REGISTER_TYPE(FindAllyStageQuest, StageQuest);
VALDRENN_REGISTER_TYPE(EscortStageQuest, StageQuest);

}  // namespace Valdrenn
