// GameManagerData: the global configuration, the first design-data kind. It
// holds four configuration groups: `Chat`, `Game`, `Item` and `Unit`. The
// defaults below are those of a new record; the built-in design data and the
// patch replace them.
//
// The `Game` group's settings are declared by topic in the Game...Settings
// bases (app/gamedata/settings/) and read as members of the one group. Main thread only.
#pragma once

#include "abilities/ItemPerk.h"
#include "abilities/TalentAction.h"
#include "app/records/AnimationCurve.h"
#include "app/GameData.h"
#include "app/gamedata/UnitGroupRecords.h"
#include "app/records/VelkoLocalizationId.h"
#include "app/records/VelkoMTVariableWrapper.h"
#include "app/gamedata/settings/GameAdvertSettings.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "app/gamedata/settings/GameGraphicsSettings.h"
#include "app/gamedata/settings/GameItemSettings.h"
#include "app/gamedata/settings/GameJoystickSettings.h"
#include "app/gamedata/settings/GameLocalizationSettings.h"
#include "app/gamedata/settings/GameMovementSettings.h"
#include "app/gamedata/settings/GameOfflineRewardSettings.h"
#include "app/gamedata/settings/GameProgressionSettings.h"
#include "app/gamedata/settings/GameSaveSettings.h"
#include "app/gamedata/settings/GameServerLogSettings.h"
#include "app/gamedata/settings/GameSquadSettings.h"
#include "app/gamedata/settings/GameTicketSettings.h"
#include "combat/records/UnitData.h"
#include "framework/DropTable.h"
#include "framework/VelkoPair.h"
#include "items/CurrencyKinds.h"
#include "items/IDropable.h"
#include "items/ItemData.h"
#include "items/records/ItemEnums.h"
#include "items/records/ItemId.h"
#include "items/records/ItemPrefabData.h"
#include "items/records/Stats.h"
#include "webapi/Dto/UserRole.h"
#include "framework/DateTimeRange.h"
#include "app/records/Color.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

// Defaults of the item group that are not single values.
// Keys 1 to 6: one SubStat per sub-stat type, in the enumeration's order.
std::map<std::int32_t, std::vector<SubStat>> DefaultSubStats();
std::map<MainStat::MainStatTypes, VelkoLocalizationId> DefaultMainStatTypesLocalized();
std::map<SubStat::SubStatTypes, VelkoLocalizationId> DefaultSubStatTypesLocalized();

class GameManagerData : public GameDataGeneric<GameManagerData> {
public:
    VALDRENN_SPECIAL_MEMBERS(GameManagerData);

    // Chat colours and limits.
    class ChatGroup : public GameDataGroup {
    public:
        VALDRENN_SPECIAL_MEMBERS(ChatGroup);

        // colour of a player's name by chat role
        std::map<HalvaneWebAPIShared::Dto::UserRole, Color> PlayerNameColorDict;
        // prefix put before a player's name by chat role
        std::map<HalvaneWebAPIShared::Dto::UserRole, std::string> RolePlayerNamePrefixDict;
        // message colour by chat role
        std::map<HalvaneWebAPIShared::Dto::UserRole, Color> RoleMessageColorPrefixDict;
        // colour of the time stamp
        Color DefaultTimeColor = Color::white();
        // name colour of a role without an entry
        Color DefaultMemberColor = Color::white();
        // message colour of a role without an entry
        Color DefaultMemberMessageColor = Color::white();
        // chat lines kept per channel; 0 means 40
        std::int32_t MaxChatEntries = 20;
        std::string Compression = "zlib";
        BOOST_DESCRIBE_CLASS(ChatGroup, (GameDataGroup), (PlayerNameColorDict, RolePlayerNamePrefixDict, RoleMessageColorPrefixDict, DefaultTimeColor, DefaultMemberColor, DefaultMemberMessageColor, MaxChatEntries, Compression), (), ())

    };

    // The game settings (topics in the Game...Settings bases).
    class GameGroup : public GameDataGroup, public GameProgressionSettings, public GameItemSettings, public GameTicketSettings, public GameCombatSettings, public GameMovementSettings, public GameJoystickSettings, public GameGraphicsSettings, public GameOfflineRewardSettings, public GameSquadSettings, public GameAdvertSettings, public GameSaveSettings, public GameLocalizationSettings, public GameServerLogSettings {
    public:
        VALDRENN_SPECIAL_MEMBERS(GameGroup);

        BOOST_DESCRIBE_CLASS(GameGroup, (GameDataGroup, GameProgressionSettings, GameItemSettings, GameTicketSettings, GameCombatSettings, GameMovementSettings, GameJoystickSettings, GameGraphicsSettings, GameOfflineRewardSettings, GameSquadSettings, GameAdvertSettings, GameSaveSettings, GameLocalizationSettings, GameServerLogSettings), (), (), ())
    };

    // Item templates, perks, stat and drop tables.
    class ItemGroup : public GameDataGroup {
    public:
        VALDRENN_SPECIAL_MEMBERS(ItemGroup);

        // The enemy-drop rarity table for a level: walking
        // EnemyUnitItemRarityDropTableByLevel in stored order from its first
        // entry, every entry whose key is at least `level` becomes the
        // candidate until the first key below `level`. With the list stored by
        // descending key this is the table of the smallest key that is at
        // least `level`; a level above every key gets the first entry's table.
        // No candidate, or a candidate without a table, gives
        // EnemyUnitItemRarityDropTable.
        std::shared_ptr<VelkoCore::DropTable<Rarities>> GetEnemyRarityDropTableByLevel(std::int32_t level) const;

        std::map<ItemId, std::shared_ptr<WeaponAbilityTalentAction>> DefaultItemAbility;
        // every item template by slot
        std::map<ItemTypes, std::vector<std::shared_ptr<ItemPrefabData>>> Items;
        std::map<ItemTypes, std::vector<std::shared_ptr<ItemPrefabData>>> UnusedItems;
        // template that replaces a missing one, by slot
        std::map<ItemTypes, ItemId> FallbackItem;
        // not stored: every template of `Items` keyed by its id, built when the record loads and, when
        // still missing, on first item look-up
        std::map<std::int32_t, std::shared_ptr<ItemPrefabData>> CachedItemDict;
        // power-up price factor by rarity
        std::map<Rarities, float> PowerUpPriceByRarity;
        // item-level gain of a power-up by slot
        std::map<ItemTypes, float> PowerUpItemLevelSlots;
        // power-up cost by item level
        std::shared_ptr<AnimationCurve> PowerUpCostItemLevelCurve;
        // sell-price factors from sub stats
        glm::vec2 SellItemSubstatsMultipler = glm::vec2(1.1f, 1.65f);
        // vendor price factor by rarity
        std::map<Rarities, float> VendorItemRarityMultiplier{{Rarities::Common, 1.0f}, {Rarities::Rare, 3.0f}, {Rarities::Epic, 5.0f}, {Rarities::Legendary, 10.0f}};
        // main-stat factor by rarity
        std::map<Rarities, float> RarityStatsMultiplier{{Rarities::Common, 0.6f}, {Rarities::Rare, 0.8f}, {Rarities::Epic, 1.0f}, {Rarities::Legendary, 1.2f}, {Rarities::Mythic, 1.5f}};
        // vendor price factor by item level
        std::shared_ptr<AnimationCurve> VendorItemLevelMultiplier = std::make_shared<AnimationCurve>();
        // sell-price factor by slot
        std::map<ItemTypes, float> SellItemTypesMultiplier{{ItemTypes::Helmet, 1.0f}, {ItemTypes::Body, 1.0f}, {ItemTypes::Barrel, 1.0f}, {ItemTypes::Handle, 1.0f}, {ItemTypes::Loader, 1.0f}, {ItemTypes::Stock, 1.0f}};
        // sell-price factor by rarity
        std::map<Rarities, float> SellItemRarityMultiplier{{Rarities::Common, 1.0f}, {Rarities::Rare, 1.0f}, {Rarities::Epic, 1.0f}, {Rarities::Legendary, 1.0f}};
        // share of power-up spending returned on sale
        float SellItemPowerUpReturnOfInvestmentFactor = 0.0f;
        // power-up levels per perk slot
        std::int32_t ItemUpgradePerPerk = 5;
        // perks any item may roll
        std::vector<std::shared_ptr<ItemPerk>> ItemGlobalPerks;
        // perks by weapon type
        std::map<WeaponTypes, std::vector<std::shared_ptr<ItemPerk>>> ItemWeaponTypePerks;
        // perks by slot
        std::map<ItemTypes, std::vector<std::shared_ptr<ItemPerk>>> ItemTypePerks;
        // perks by item template
        std::map<ItemId, std::vector<std::shared_ptr<ItemPerk>>> ItemIdPerks;
        // not stored: the global, slot, weapon-type and template perks in this order, built when the record loads
        std::vector<std::shared_ptr<ItemPerk>> AllItemPerks;
        std::map<std::string, std::string> ItemPerkDescription;
        // perk description by perk rule type
        std::map<std::string, VelkoLocalizationId> ItemPerkDescriptionLocalized;
        // tooltip title of an empty perk slot
        std::string ItemPerkDefaultTitle = "New Perk";
        // tooltip text of an empty perk slot
        std::string ItemPerkDefaultDescription = "Unlock a perk with your next upgrade.";
        // description of a perk rule type without a description
        std::string UnknownItemPerkDescription = "???";
        // slot of a random item
        std::shared_ptr<VelkoCore::DropTable<ItemTypes>> ItemTypeDropTable = std::make_shared<VelkoCore::DropTable<ItemTypes>>();
        // rarity of a random item
        std::shared_ptr<VelkoCore::DropTable<Rarities>> ItemRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        // rarity of vendor stock
        std::shared_ptr<VelkoCore::DropTable<Rarities>> VendorItemRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        // rarity of items granted by shop products
        std::shared_ptr<VelkoCore::DropTable<Rarities>> ShopItemRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        // rarity of enemy drops (fallback of the next key)
        std::shared_ptr<VelkoCore::DropTable<Rarities>> EnemyUnitItemRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        // enemy-drop rarity tables by level (`GetEnemyRarityDropTableByLevel`)
        std::vector<VelkoCore::VelkoPair<std::int32_t, std::shared_ptr<VelkoCore::DropTable<Rarities>>>> EnemyUnitItemRarityDropTableByLevel;
        // rarity of bonus-reward items
        std::shared_ptr<VelkoCore::DropTable<Rarities>> BonusRewardItemRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        // rarity of random skins
        std::shared_ptr<VelkoCore::DropTable<Rarities>> SkinRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        // rarity of random pets
        std::shared_ptr<VelkoCore::DropTable<Rarities>> PetRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        // rarity of offline-reward items
        std::shared_ptr<VelkoCore::DropTable<Rarities>> AfkRewardItemRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        // weight of each item condition for random items
        std::map<ConditionTypes, float> ItemConditionDropChance;
        std::shared_ptr<VelkoCore::DropTable<ConditionTypes>> ItemConditionDropTableNew = std::make_shared<VelkoCore::DropTable<ConditionTypes>>();
        // roll range of each condition
        std::map<ConditionTypes, glm::vec2> ConditionRanges;
        // stat roll range by rarity
        std::map<Rarities, glm::vec2> RollFactorByRarity;
        // drop weight of an item template by id, replacing its own
        std::map<std::int32_t, float> OverrideItemDropWeight;
        // weight of each sub-stat type
        std::map<SubStat::SubStatTypes, float> SubstatTypeDropChance;
        // sub-stat definitions by item-level tier (tier = item level / 10 rounded down, plus 1; readers fall back
        // to key 0)
        std::map<std::int32_t, std::vector<SubStat>> SubStats = DefaultSubStats();
        // main stat by slot
        std::map<ItemTypes, MainStat> MainStats;
        // level cap of a sub-stat type
        std::map<SubStat::SubStatTypes, std::int32_t> SubStatTypeMaxLevelCap{{SubStat::SubStatTypes::Damage, 60}, {SubStat::SubStatTypes::CriticalChance, 60}, {SubStat::SubStatTypes::CriticalDamage, 60}, {SubStat::SubStatTypes::MovementSpeed, 60}, {SubStat::SubStatTypes::EnergyRegen, 60}};
        // display name of each main-stat type
        std::map<MainStat::MainStatTypes, VelkoLocalizationId> MainStatTypesLocalized = DefaultMainStatTypesLocalized();
        // display name of each sub-stat type
        std::map<SubStat::SubStatTypes, VelkoLocalizationId> SubStatTypesLocalized = DefaultSubStatTypesLocalized();
        // weight of perks in an item's power level
        float PowerLevelPerkWeight = 0.33f;
        // perk factor of the power level
        float PowerLevelPerkFactor = 0.5f;
        // sub-stat factor of the power level
        float PowerLevelSubStatFactor = 0.5f;
        // weight of sub stats in the power level
        float PowerLevelSubStatWeight = 0.33f;
        BOOST_DESCRIBE_CLASS(ItemGroup, (GameDataGroup), (DefaultItemAbility, Items, UnusedItems, FallbackItem, CachedItemDict, PowerUpPriceByRarity, PowerUpItemLevelSlots, PowerUpCostItemLevelCurve, SellItemSubstatsMultipler, VendorItemRarityMultiplier, RarityStatsMultiplier, VendorItemLevelMultiplier, SellItemTypesMultiplier, SellItemRarityMultiplier, SellItemPowerUpReturnOfInvestmentFactor, ItemUpgradePerPerk, ItemGlobalPerks, ItemWeaponTypePerks, ItemTypePerks, ItemIdPerks, AllItemPerks, ItemPerkDescription, ItemPerkDescriptionLocalized, ItemPerkDefaultTitle, ItemPerkDefaultDescription, UnknownItemPerkDescription, ItemTypeDropTable, ItemRarityDropTable, VendorItemRarityDropTable, ShopItemRarityDropTable, EnemyUnitItemRarityDropTable, EnemyUnitItemRarityDropTableByLevel, BonusRewardItemRarityDropTable, SkinRarityDropTable, PetRarityDropTable, AfkRewardItemRarityDropTable, ItemConditionDropChance, ItemConditionDropTableNew, ConditionRanges, RollFactorByRarity, OverrideItemDropWeight, SubstatTypeDropChance, SubStats, MainStats, SubStatTypeMaxLevelCap, MainStatTypesLocalized, SubStatTypesLocalized, PowerLevelPerkWeight, PowerLevelPerkFactor, PowerLevelSubStatFactor, PowerLevelSubStatWeight), (), ())
    };

    // The unit list and unit groups.
    class UnitGroup : public GameDataGroup {
    public:
        VALDRENN_SPECIAL_MEMBERS(UnitGroup);

        // every unit kind keyed by its template GUID; each `UnitData` sits in an A/B variable wrapper, so a test
        // can replace it
        std::vector<VelkoCore::VelkoPair<std::string, VelkoCore::VelkoMTVariableWrapperT<UnitData>>> UnitDataList;
        std::string UnitNameFormat;
        // unit focus groups, resolved by id
        std::optional<std::vector<FocusGroup>> FocusGroups;
        // unit factions, resolved by id
        std::optional<std::vector<FactionGroup>> FactionGroups;
        BOOST_DESCRIBE_CLASS(UnitGroup, (GameDataGroup), (UnitDataList, UnitNameFormat, FocusGroups, FactionGroups), (), ())

    };

    std::shared_ptr<ChatGroup> Chat = std::make_shared<ChatGroup>();
    std::shared_ptr<GameGroup> Game = std::make_shared<GameGroup>();
    std::shared_ptr<ItemGroup> Item = std::make_shared<ItemGroup>();
    std::shared_ptr<UnitGroup> Unit = std::make_shared<UnitGroup>();

    // Game->RarityColors[rarity]; white when the map is none, has no entry
    // or the group is none.
    Color GetColor(Rarities rarity) const;
    // The same over Game->ShopRarityColors.
    Color GetShopColor(Rarities rarity) const;

    // Groups in the order Chat, Game, Item, Unit.
    std::size_t GroupCount() const override { return 4; }
    std::shared_ptr<GameDataGroup> GroupAt(std::size_t index) const override;
    void SetGroupAt(std::size_t index, std::shared_ptr<GameDataGroup> group) override;
};
BOOST_DESCRIBE_STRUCT(GameManagerData, (GameDataGeneric<GameManagerData>), (Chat, Game, Item, Unit))

// The item group's run-time caches are not stored.
inline void DescribeMarks(engine::serializer::Marks<GameManagerData::ItemGroup>& m) {
    m["CachedItemDict"].NonSerialized().JsonIgnore();
    m["AllItemPerks"].NonSerialized().JsonIgnore();
}

}  // namespace Valdrenn

// Type tables built once: the item group in GameManagerItemGroup.cpp, the
// `Game` group with its settings in settings/GameSettings.cpp, the rest in
// GameManagerData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GameManagerData::ItemGroup)
VALDRENN_EXTERN_RECORDS(Valdrenn::GameManagerData::GameGroup)
VALDRENN_EXTERN_RECORDS(Valdrenn::GameManagerData::ChatGroup, Valdrenn::GameManagerData::UnitGroup, Valdrenn::GameManagerData)
VALDRENN_EXTERN_GAME_DATA_KINDS(Valdrenn::GameManagerData)
