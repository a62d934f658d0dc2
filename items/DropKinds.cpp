/*
 * Works out the shown side of the reward kinds (names, tooltips, colours and icons) and a few
 * results a grant needs, such as scaled experience, slot counts and the step of a hunter upgrade.
 * Experience names go through ScaledXpAmount, so their text follows the player's current progress.
 * Most tooltips hand a body to TitleAndBody, which puts the drop's coloured name above it.
 * Blueprint, artifact and boost drops hold only an id and resolve it on each call, with a default
 * name when nothing is found. ApplyUpgrade is the one function here that writes to the player data
 * it is given.
 */
#include "items/DropKinds.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "dimensions/DimensionRecords.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/TimespanExtensions.h"
#include "items/Currency.h"
#include "items/DropIcons.h"
#include "items/records/XPBoostSaveData.h"
#include "items/IDropableExtensions.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/UserDataSaveData.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace Valdrenn {

namespace {

// The standard tooltip: the coloured name as title, then the body.
std::string TitleAndBody(IDropable& drop, const std::string& body)
{
    std::string text = "~";
    text += IDropableExtensions::GetColorName(&drop);
    text += "\n`";
    text += body;
    return text;
}

// The add saturates first, so a huge amount cannot wrap to a negative count before the clamp. With
// 95 slots, an amount of 10 and a maximum of 100, the sum 105 becomes 100. A negative maximum
// counts as 0, because std::clamp needs its upper bound to be no lower than its lower one.
std::int32_t SlotsAfter(std::int32_t current, std::int32_t amount, std::int32_t maximum)
{
    const std::int32_t sum = CurrencyMath::SaturatingAdd(current, amount);
    return std::clamp(sum, 0, std::max(0, maximum));
}

std::string HeroTokenText()
{
    // The hunter is looked up on each call, so the text follows the current record's name; without
    // a record the name is left blank rather than read through a null pointer.
    const std::shared_ptr<HunterData> hunter = VelkoHunterId::Victor.GetData();
    return "Hero tokens are required to upgrade your hero. Visit " + (hunter ? hunter->Name : std::string{}) +
           " to upgrade your hero.";
}

}  // namespace

std::int32_t ScaledXpAmount(std::int32_t amount, XpAmountType type)
{
    // Fixed must return before the player data is touched, so that fixed rewards show their amount
    // even while nothing is loaded.
    if (type == XpAmountType::Fixed) {
        return amount;
    }
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (GameManager::Instance() == nullptr || !save.DataLoaded()) {
        return 0;
    }
    // Asked for only once the data counts as loaded; a missing user record then gives 0 like data
    // that is not loaded.
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    if (!user) {
        return 0;
    }
    std::int32_t factor = 1;
    switch (type) {
        case XpAmountType::FixedCurrentStageLevel:
            factor = user->CurrentStageLevel;
            break;
        case XpAmountType::FixedCurrentChapter:
            factor = user->CurrentChapter;
            break;
        case XpAmountType::FixedCurrentLevel:
            factor = user->Level;
            break;
        case XpAmountType::FixedCurrentParagonLevel:
            factor = user->ParagonLevel;
            break;
        case XpAmountType::FixedCurrentTotalLevel:
            // Both levels count together: level 60 with paragon level 15 gives a factor of 75, so
            // an amount of 10 becomes 750.
            factor = CurrencyMath::SaturatingAdd(user->Level, user->ParagonLevel);
            break;
        default:
            // Reached only with a loaded user record; before that, an unknown type has already
            // returned 0 above.
            return amount;
    }
    // A factor of 0 makes the whole reward 0, for example a paragon amount for a player at paragon
    // level 0.
    return CurrencyMath::SaturatingMultiply(amount, factor);
}

const char* Plural(std::int32_t amount, const char* many, const char* one)
{
    // Zero and negative amounts take the singular as well, so 0 reads "+0 Experience Point".
    return amount > 1 ? many : one;
}

// ------------------------------------------------------------- experience ---

std::string XpDrop::Name()
{
    // Read once, so that the number and the word after it agree. An amount of 50 scaled by level
    // reads "+500 Experience Points" at level 10 and changes as the player levels up.
    const std::int32_t v = GetXpValue();
    return engine::StringFormat("+{0} Experience {1}", v, Plural(v, "Points", "Point"));
}

std::string XpDrop::GetRuntimeTooltipLeft()
{
    return TitleAndBody(*this, "Experience points are required to level-up your character!");
}

std::string RestedXpDrop::Name()
{
    const std::int32_t v = GetXpValue();
    return engine::StringFormat("+{0} Rested Experience {1}", v, Plural(v, "Points", "Point"));
}

std::string RestedXpDrop::GetRuntimeTooltipLeft()
{
    return TitleAndBody(*this, "Increases the XP you gain until the rested experience is depleted.");
}

std::string HeroXpDrop::Name()
{
    const std::int32_t v = GetXpValue();
    return engine::StringFormat("+{0} Hero {1}", v, Plural(v, "Tokens", "Token"));
}

std::string HeroXpDrop::GetRuntimeTooltipLeft()
{
    return TitleAndBody(*this, HeroTokenText());
}

std::string PassXpDrop::Name()
{
    const std::int32_t v = GetPassXpValue();
    return engine::StringFormat("+{0} Pass Experience {1}", v, Plural(v, "Points", "Point"));
}

std::string PassXpDrop::GetRuntimeTooltipLeft()
{
    return TitleAndBody(*this, "Pass Experience points are required to level-up your pass!");
}

// ------------------------------------------------------------------ slots ---

std::int32_t InventorySlotDrop::SlotsAfterGrant(std::int32_t current, std::int32_t maximum) const
{
    // Only computes the new count; the drop and the player's data stay as they are, so the caller
    // has to store the result.
    return SlotsAfter(current, Amount, maximum);
}

std::string InventorySlotDrop::Name()
{
    // Shows the authored Amount, not what fits: with 98 slots of a maximum of 100, a drop of 5
    // still reads "+5 Inventory Slots" although SlotsAfterGrant gives 100.
    return engine::StringFormat("+{0} Inventory {1}", Amount, Plural(Amount, "Slots", "Slot"));
}

std::string InventorySlotDrop::GetRuntimeTooltipLeft()
{
    return TitleAndBody(*this, "Expand your inventory.");
}

std::int32_t StorageSlotDrop::SlotsAfterGrant(std::int32_t current, std::int32_t maximum) const
{
    return SlotsAfter(current, Amount, maximum);
}

std::string StorageSlotDrop::Name()
{
    return engine::StringFormat("+{0} Storage {1}", Amount, Plural(Amount, "Slots", "Slot"));
}

std::string StorageSlotDrop::GetRuntimeTooltipLeft()
{
    return TitleAndBody(*this, "Expand your storage.");
}

// ------------------------------------------------------ subscription card ---

Color SubscriptionCardDrop::ObjectColor()
{
    // Colour and icon both test for Basic, so any other card type gets the deluxe look; keep the
    // two tests alike.
    if (SubscriptionCardType == CardType::Basic) {
        return {0.0f, 183.0f / 255.0f, 1.0f, 1.0f};
    }
    return {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
}

std::string SubscriptionCardDrop::Name()
{
    // Only the deluxe type is named, so a monthly card reads "Deluxe Monthly Card" or plain
    // "Monthly Card". The period is the enumerator's own identifier, so renaming an enumerator
    // changes the text players see. A value outside the enumeration gives an empty word.
    return engine::StringFormat("{0}{1} Card", SubscriptionCardType == CardType::Deluxe ? "Deluxe " : "",
                                boost::describe::enum_to_string(ProductResetTime, ""));
}

std::string SubscriptionCardDrop::GetRuntimeTooltipLeft()
{
    // A single sentence with the coloured name inside it, so it does not go through TitleAndBody.
    return "Receive rewards over the duration of the " + IDropableExtensions::GetColorName(this);
}

// ---------------------------------------------------------- story advance ---

std::string AdvanceChapterDrop::GetRuntimeTooltipLeft()
{
    return TitleAndBody(*this, Description);
}

std::string AdvanceRegionDrop::GetRuntimeTooltipLeft()
{
    return TitleAndBody(*this, Description);
}

// ------------------------------------------------------- display entries ---

std::string ChatColorDrop::GetRuntimeTooltipLeft()
{
    // An entry without a colour name shows "?" here, since the text comes from Name() and not from
    // the field.
    return TitleAndBody(*this, "Unlocks <b>" + Name() + "</b>.");
}

std::string MysteryReward::Name()
{
    return CustomToolTipDescriptionText.empty() ? std::string("Unknown") : CustomToolTipTitleText;
}

std::string MysteryReward::GetRuntimeTooltipLeft()
{
    return TitleAndBody(*this, CustomToolTipDescriptionText.empty() ? std::string("This reward is not revealed yet.")
                                                                    : CustomToolTipDescriptionText);
}

// -------------------------------------------------------------- blueprint ---

Rarities BlueprintDrop::Rarity() const
{
    const std::shared_ptr<Blueprint> blueprint = GetData();
    return blueprint ? blueprint->Rarity : Rarities::Epic;
}

bool BlueprintDrop::CanPull() const
{
    const std::shared_ptr<Blueprint> blueprint = GetData();
    if (!blueprint) {
        return false;
    }
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<CraftManagerData> craft = manager ? manager->CraftManager() : nullptr;
    const std::shared_ptr<UserCraftSaveData> owned = UserCraftSaveData::Current();
    if (!craft || !owned) {
        // Without crafting data or the player's craft record no limit can be checked, so the pull
        // is allowed rather than blocked.
        return true;
    }
    const auto limit = craft->MaxBlueprintStackByRarity.find(blueprint->Rarity);
    if (limit == craft->MaxBlueprintStackByRarity.end()) {
        return true;
    }
    // The limit is the first count that blocks: with a limit of 5, owning 4 copies still allows a
    // pull and owning 5 refuses it. Each pair is tested alone; counts are not added up.
    for (const auto& pair : owned->GetAllOwnedBlueprints(nullptr)) {
        if (pair.Key == blueprint->InternalBlueprintId && pair.Value >= limit->second) {
            return false;
        }
    }
    return true;
}

// The colour comes from the rarity, so an id that resolves to nothing takes the Epic colour
// through Rarity(). White appears only while the game data itself is absent.
Color BlueprintDrop::ObjectColor()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<GameManagerData> data = manager ? manager->GameManager() : nullptr;
    return data ? data->GetColor(Rarity()) : Color::white();
}

std::string BlueprintDrop::Name()
{
    const std::shared_ptr<Blueprint> blueprint = GetData();
    const std::string name = blueprint ? blueprint->Name() : std::string{};
    // Covers both an id without a blueprint and a blueprint whose name is empty.
    return name.empty() ? std::string("Unnamed blueprint") : name;
}

std::string BlueprintDrop::GetRuntimeTooltipLeft()
{
    // Built by hand: unlike TitleAndBody it uses the plain name and sets no backtick before the
    // body. An unresolved id leaves just the title line.
    std::string text = "~";
    text += Name();
    text += "\n";
    if (const std::shared_ptr<Blueprint> blueprint = GetData()) {
        // A blueprint preview: the effect's text without an item.
        text += "<size=28>";
        // A blueprint without an effect leaves an empty size block, which keeps the opening and
        // closing tags paired.
        if (blueprint->ItemEffectAction) text += blueprint->ItemEffectAction->GetRuntimeDescription(nullptr);
        text += "</size>";
    }
    return text;
}

std::string BlueprintDrop::ToString()
{
    // The raw id stays in the text, so drops that share a name or resolve to nothing can still be
    // told apart.
    return engine::StringFormat("[{0}] {1}", BlueprintId.BlueprintId, Name());
}

// --------------------------------------------------------------- artifact ---

std::string ArtifactDrop::Name()
{
    const std::shared_ptr<Artifact> artifact = GetData();
    const std::string name = artifact ? artifact->Name() : std::string{};
    return name.empty() ? std::string("Unnamed Artifact") : name;
}

std::string ArtifactDrop::ApplicabilityText() const
{
    const std::shared_ptr<Artifact> artifact = GetData();
    // An artifact that is not found or has no list counts as unrestricted. The null tests must
    // come before the size is read, and the list is judged by its length, not its contents.
    if (!artifact || !artifact->AvailableItemItems || artifact->AvailableItemItems->size() == 6) {
        return "<color=#17fc03>All</color> Items";
    }
    std::string text;
    for (const ItemTypes type : *artifact->AvailableItemItems) {
        // The text is empty only before the first entry, so the comma goes between entries and
        // never in front.
        text += (text.empty() ? "" : ", ") + std::string("<color=#17fc03>") +
                boost::describe::enum_to_string(type, "") + "</color>";
    }
    // One listed type ends in "Item", two or more in "Items".
    return text + " Item" + (artifact->AvailableItemItems->size() >= 2 ? "s" : "");
}

// Brings its own colour tags instead of using TitleAndBody. An unresolved id still gives a full
// text, with "Unnamed Artifact" and "All Items".
std::string ArtifactDrop::GetRuntimeTooltipLeft()
{
    // The artifact's own description joins with the artifact effects.
    return "<color=white><color=#edb211>Artifact: " + Name() + "</color>\n\nArtifact can be applied on " +
           ApplicabilityText() + "</color>";
}

// ------------------------------------------------------------ drop icons ---

AssetReference XpDrop::IconAssetReference() { return DropIcon(MenuSprite::XpDrop); }
// Shares the sprite of XpDrop; the green IconColor set in the header is what sets the two apart.
AssetReference RestedXpDrop::IconAssetReference() { return DropIcon(MenuSprite::XpDrop); }
AssetReference HeroXpDrop::IconAssetReference() { return DropIcon(MenuSprite::HeroXpDrop); }
AssetReference PassXpDrop::IconAssetReference() { return DropIcon(MenuSprite::PassXpDrop); }
AssetReference InventorySlotDrop::IconAssetReference()
{
    return DropIcon(MenuSprite::InventorySlot);
}
AssetReference StorageSlotDrop::IconAssetReference() { return DropIcon(MenuSprite::StorageSlot); }
AssetReference SubscriptionCardDrop::IconAssetReference()
{
    return DropIcon(SubscriptionCardType == CardType::Basic ? MenuSprite::SubscriptionBasic
                                                            : MenuSprite::SubscriptionDeluxe);
}
AssetReference AdvanceChapterDrop::IconAssetReference()
{
    return DropIcon(MenuSprite::AdvanceChapterDrop);
}
AssetReference AdvanceRegionDrop::IconAssetReference()
{
    return DropIcon(MenuSprite::AdvanceRegionDrop);
}
AssetReference MysteryReward::IconAssetReference() { return DropIcon(MenuSprite::MysteryReward); }

// ------------------------------------------------------- experience boost ---

std::string XpBoostDrop::GetBoostDurationText() const
{
    const XPBoostSaveData boost = XpBoostId.GetData();
    // Design data beyond a time span's range (or not a number) must not throw.
    const double seconds =
        std::isfinite(boost.XpBoostTimeInSeconds) ? std::clamp<double>(boost.XpBoostTimeInSeconds, -9.0e11, 9.0e11) : 0.0;
    // The finite test has to come before the clamp, since a NaN would pass through std::clamp
    // unchanged. An infinite time becomes 0 as well, not the upper limit.
    return VelkoCore::TimespanExtensions::ToReadableStringShort(engine::TimeSpan::FromSeconds(seconds), false, true);
}

AssetReference XpBoostDrop::IconAssetReference()
{
    return DropIcon(MenuSprite::XpBoostDrop);
}

std::string XpBoostDrop::Name()
{
    const XPBoostSaveData boost = XpBoostId.GetData();
    return boost.XpBoostName.empty() ? std::string("Xp Boost") : boost.XpBoostName;
}

std::string XpBoostDrop::GetRuntimeTooltipLeft()
{
    // The boost value is a fraction: 0.25 is shown as +25%. The F0 format drops the decimals, so
    // small steps between boosts may look the same.
    const XPBoostSaveData boost = XpBoostId.GetData();
    return TitleAndBody(*this, engine::StringFormat(
                                   "Get +<color=green>{0:F0}</color>% additional experience from completing missions.",
                                   static_cast<double>(boost.XpBoostValue) * 100.0));
}

// ---------------------------------------------------------- hunter upgrade ---

bool HunterUpgradeDrop::ApplyUpgrade(UserDimensionSaveData& saveData) const
{
    // The shared pointer is held for the whole call because the level pointer taken below points
    // into this record.
    const std::shared_ptr<HunterUpgradeData> record = saveData.GetHunterUpgradeData(HunterId);
    if (!record) {
        return true;
    }
    std::int32_t* level = record->Level(UpgradeType);
    // A null level marks an unknown upgrade type, so this test must come before the level is read.
    if (level == nullptr) {
        engine::Debug::LogError(engine::StringFormat(
            "Hunter upgrade type {0} is out of range; the upgrade was not applied.",
            static_cast<std::int32_t>(UpgradeType)));
        return false;
    }
    // A maxed-out upgrade stays at its highest level (loading would cap it
    // anyway): the step is not applied.
    if (const std::optional<std::int32_t> max = record->MaxLevel(UpgradeType); max && *level >= *max) {
        engine::Debug::Log(engine::StringFormat("Hunter upgrade {0} is at its highest level; the upgrade was not applied.",
            static_cast<std::int32_t>(UpgradeType)));
        // Still true although nothing was raised, since false is kept for a reward the grant
        // should refuse. With a highest level of 10, level 9 goes to 10 and a further call leaves
        // it there.
        return true;
    }
    *level = CurrencyMath::SaturatingAdd(*level, 1);
    return true;
}

AssetReference HunterUpgradeDrop::IconAssetReference()
{
    // The icon depends on game data, the dimension record and an entry for the type; if one is
    // missing the result is an empty reference, which callers must expect.
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<DimensionManagerData> dimension = manager ? manager->DimensionManager() : nullptr;
    if (!dimension) {
        return {};
    }
    const auto it = dimension->HunterUpgradeIcons.find(UpgradeType);
    return it != dimension->HunterUpgradeIcons.end() ? it->second : AssetReference{};
}

}  // namespace Valdrenn
