// The quest condition kinds: each adds the fields of its deed and its own
// matching and point rules. Stage objectives (StageQuest and its kinds) are
// in StageQuest.h. Registered by type name under QuestObject in
// QuestKinds.cpp.
#pragma once

#include "combat/records/UnitIds.h"
#include "framework/VelkoPair.h"
#include "items/Currency.h"
#include "items/records/ItemEnums.h"
#include "progression/quests/QuestObject.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class KillQuest : public QuestObject {
public:
    VALDRENN_QUEST_KIND(KillQuest)
    std::optional<std::vector<VelkoUnitId>> TargetUnits;
    WeaponTypes WeaponFlags = static_cast<WeaponTypes>(15);

    // 2 points when every weapon bit of this kill lies within the target's
    // flags, else 1.
    std::int32_t IncreasePoints(const QuestObject& target) const override;
    bool Matches(const QuestObject& questObject) const override;
};
BOOST_DESCRIBE_STRUCT(KillQuest, (QuestObject), (TargetUnits, WeaponFlags))

class CraftItemQuest : public QuestObject {
public:
    VALDRENN_QUEST_KIND(CraftItemQuest)
    std::optional<Rarities> Rarity;

    // "{Rarity+}" becomes the lowest rarity of the target, coloured, with a "+".
    std::string HandleRuntimeDescription(const std::string& description) const override;
    bool Matches(const QuestObject& questObject) const override;
};
BOOST_DESCRIBE_STRUCT(CraftItemQuest, (QuestObject), (Rarity))

class ObtainCurrencyQuest : public QuestObject {
public:
    enum class ObtainLocations : std::int32_t { Shop = 1, QuestDrop = 2, SellItem = 4 };
    BOOST_DESCRIBE_NESTED_ENUM(ObtainLocations, Shop, QuestDrop, SellItem)

    VALDRENN_QUEST_KIND(ObtainCurrencyQuest)
    std::shared_ptr<Currency> Target;
    ObtainLocations Locations{};

    // The amount gained (TargetValue of the message).
    std::int32_t IncreasePoints(const QuestObject& target) const override;
    bool Matches(const QuestObject& questObject) const override;
};
BOOST_DESCRIBE_STRUCT(ObtainCurrencyQuest, (QuestObject), (Target, Locations))

class SpendCurrencyQuest : public QuestObject {
public:
    enum class SpendLocations : std::int32_t { CraftMenu = 1, Storage = 2, Shop = 4, Game = 8 };
    BOOST_DESCRIBE_NESTED_ENUM(SpendLocations, CraftMenu, Storage, Shop, Game)

    VALDRENN_QUEST_KIND(SpendCurrencyQuest)
    std::shared_ptr<Currency> Target;
    SpendLocations Locations{};

    // The amount spent (TargetValue of the message).
    std::int32_t IncreasePoints(const QuestObject& target) const override;
    bool Matches(const QuestObject& questObject) const override;
};
BOOST_DESCRIBE_STRUCT(SpendCurrencyQuest, (QuestObject), (Target, Locations))

class DailyCompleteQuest : public QuestObject {
public:
    VALDRENN_QUEST_KIND(DailyCompleteQuest)
    std::string QuestObjectId;
    bool Matches(const QuestObject& questObject) const override;
};
BOOST_DESCRIBE_STRUCT(DailyCompleteQuest, (QuestObject), (QuestObjectId))

class PurchaseShopItemQuest : public QuestObject {
public:
    VALDRENN_QUEST_KIND(PurchaseShopItemQuest)
    bool VendorPurchase = false;
    // Carried but never compared.
    bool ShopPurchase = false;
    bool Matches(const QuestObject& questObject) const override;
};
BOOST_DESCRIBE_STRUCT(PurchaseShopItemQuest, (QuestObject), (VendorPurchase, ShopPurchase))

class OpenDimensionRarityDropQuest : public QuestObject {
public:
    VALDRENN_QUEST_KIND(OpenDimensionRarityDropQuest)
    std::vector<VelkoCore::VelkoPair<Rarities, std::int32_t>> Targets;

    // Over the message's pairs: the value of the target's first pair of the
    // same rarity.
    std::int32_t IncreasePoints(const QuestObject& target) const override;
    bool Matches(const QuestObject& questObject) const override;
};
BOOST_DESCRIBE_STRUCT(OpenDimensionRarityDropQuest, (QuestObject), (Targets))

class StageObtainItemRarityDropQuest : public QuestObject {
public:
    VALDRENN_QUEST_KIND(StageObtainItemRarityDropQuest)
    std::vector<Rarities> Targets;
    std::optional<bool> FromMission;
    std::optional<std::map<Rarities, std::int32_t>> RarityPoints;

    // Over the message's rarities (duplicates counted): the target's points
    // for that rarity.
    std::int32_t IncreasePoints(const QuestObject& target) const override;
    bool Matches(const QuestObject& questObject) const override;
};
BOOST_DESCRIBE_STRUCT(StageObtainItemRarityDropQuest, (QuestObject), (Targets, FromMission, RarityPoints))

// Kinds without fields: a message matches a target of the same kind and is
// worth 1.
#define VALDRENN_PLAIN_QUEST_KIND(Kind)            \
    class Kind : public QuestObject {              \
    public:                                        \
        VALDRENN_QUEST_KIND(Kind)                  \
    };                                             \
    BOOST_DESCRIBE_STRUCT(Kind, (QuestObject), ())

VALDRENN_PLAIN_QUEST_KIND(PowerUpItemQuest)
VALDRENN_PLAIN_QUEST_KIND(ReforgeItemQuest)
VALDRENN_PLAIN_QUEST_KIND(ReperkItemQuest)
VALDRENN_PLAIN_QUEST_KIND(ApplyArtifactQuest)
VALDRENN_PLAIN_QUEST_KIND(SummonBlueprintQuest)
VALDRENN_PLAIN_QUEST_KIND(SpendUtilityQuest)
VALDRENN_PLAIN_QUEST_KIND(CompleteAllDailyQuest)

#undef VALDRENN_PLAIN_QUEST_KIND

// A message of a plain kind by its type name; none for a name not
// registered under QuestObject (logged as a design-data error).
std::shared_ptr<QuestObject> MakeQuestMessage(const std::string& kindName);

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::KillQuest, Valdrenn::CraftItemQuest, Valdrenn::ObtainCurrencyQuest,
    Valdrenn::SpendCurrencyQuest, Valdrenn::DailyCompleteQuest, Valdrenn::PurchaseShopItemQuest,
    Valdrenn::OpenDimensionRarityDropQuest, Valdrenn::StageObtainItemRarityDropQuest, Valdrenn::PowerUpItemQuest,
    Valdrenn::ReforgeItemQuest, Valdrenn::ReperkItemQuest, Valdrenn::ApplyArtifactQuest,
    Valdrenn::SummonBlueprintQuest, Valdrenn::SpendUtilityQuest, Valdrenn::CompleteAllDailyQuest)
