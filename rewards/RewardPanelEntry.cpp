/*
 * Draws one reward drop on a UI tile and builds whole rows of such tiles from a drop list.
 * VisualizeRewards filters the list, splits multi-item generators into several tiles and hands
 * each tile its drop through one of the two SetData overloads: one for concrete drops, one for
 * DropData descriptions with a count range. Both run Setup first, then ResetParts, and then switch
 * on the parts that the drop needs. Data, DropCount and IsRevealed stay on the tile afterwards,
 * where ShowEntryAnimation and OnTooltip read them. Claimed, locked, claimable and auto-sell
 * markers are set by separate calls and are not touched by ResetParts.
 */
#include "rewards/RewardPanelEntry.h"

#include "app/GameDataManager.h"
#include "app/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/GameManagerData.h"
#include "dimensions/DimensionIds.h"
#include "dimensions/UserDimensionSaveData.h"
#include "items/AbilityDrops.h"
#include "platform/serializer/TypeRegistry.h"
#include "framework/AddressablesExtensions.h"
#include "framework/CoroutineExtensions.h"
#include "items/Blueprint.h"
#include "items/ConditionalDropable.h"
#include "items/Currency.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/ItemData.h"
#include "items/PetSkinDrops.h"
#include "items/RandomDrops.h"
#include "items/RandomItemDrop.h"
#include "items/UnstableEnergyRefresh.h"
#include "items/UtilityPointDrop.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "ui/LocalizationManager.h"
#include "ui/MusicManager.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

// Gives a borrowed pointer that lasts only as long as the drop does. An empty drop yields null,
// because dynamic_cast of a null pointer is null, so callers can test kinds without a separate
// null check.
template <class T>
T* As(const std::shared_ptr<IDropable>& drop)
{
    return dynamic_cast<T*>(drop.get());
}

// A missing child gives an empty reference instead of an error, so a template may leave out parts.
// SetShown and Shown both accept empty references.
template <class T>
Ref<T> FindPart(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? Ref<T>() : Ref<T>(at->gameObject()->GetComponent<T>());
}

Ref<engine::GameObject> FindObject(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? Ref<engine::GameObject>() : Ref<engine::GameObject>(at->gameObject());
}

// Chosen over the template below for GameObject references, since a non-template overload wins
// when both match equally. SetActive is called only on a real change, so repeated calls with the
// same state do nothing.
void SetShown(const Ref<engine::GameObject>& part, bool shown)
{
    if (engine::GameObject* go = part.get(); go != nullptr && go->activeSelf() != shown) {
        go->SetActive(shown);
    }
}

// For component references this switches the whole object that carries the component, not just the
// component itself.
template <class T>
void SetShown(const Ref<T>& part, bool shown)
{
    if (T* component = part.get()) {
        if (component->gameObject()->activeSelf() != shown) {
            component->gameObject()->SetActive(shown);
        }
    }
}

template <class T>
bool Shown(const Ref<T>& part)
{
    const T* component = part.get();
    return component != nullptr && component->gameObject()->activeSelf();
}

bool Shown(const Ref<engine::GameObject>& part)
{
    const engine::GameObject* go = part.get();
    return go != nullptr && go->activeSelf();
}

// Falls back to white when the game data or its record is not available, so a tile can be drawn
// before the data is there.
Color RarityColor(Rarities rarity)
{
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        if (const std::shared_ptr<GameManagerData> record = data->GameManager()) {
            return record->GetColor(rarity);
        }
    }
    return Color::white();
}

ui::Color ToUi(const Color& c) { return ui::Color{c.r, c.g, c.b, c.a}; }

// Equal ends collapse to a single count: (3, 3) gives "x3" and (2, 5) gives "2-5". The ends are
// printed in the order given, without sorting.
std::string Range(std::int64_t a, std::int64_t b)
{
    return a == b ? engine::StringFormat("x{0}", a) : engine::StringFormat("{0}-{1}", a, b);
}

// Builds the RRGGBBAA digits for a rich-text color tag. For example (1, 0.5, 0, 1) gives
// "FF8000FF", as 0.5 * 255 = 127.5 rounds to 128, which is 80 in hex.
std::string Hex(const Color& c)
{
    auto byte = [](float v) {
        // The finite test must come first: clamp would let NaN through, and lround has no defined
        // result for it. Infinities also become 0 here, not 255.
        const float clamped = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
        return static_cast<unsigned>(std::lround(clamped * 255.0f));
    };
    // Eight hex digits and the terminating zero. Each byte is at most 255, so two digits are
    // enough for it.
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buffer;
}

// "MaxEnergy" -> "Max Energy": a space before each capital that follows a
// lower-case letter.
std::string SpacedName(const char* name)
{
    std::string out;
    for (const char* p = name; *p != '\0'; ++p) {
        // The cast to unsigned char is required, because isupper and islower are undefined for
        // negative char values.
        if (p != name && std::isupper(static_cast<unsigned char>(*p)) && std::islower(static_cast<unsigned char>(p[-1]))) {
            out.push_back(' ');
        }
        out.push_back(*p);
    }
    return out;
}

// The first record with the id decides. A missing list or a missing record counts as never pulled,
// so the caller shows the drop as new.
bool PulledNever(const std::optional<std::vector<UserSkinData>>& list, std::int32_t id)
{
    if (list) {
        for (const UserSkinData& record : *list) {
            if (record.SkinId == id) return record.SkinAmountPulled == 0;
        }
    }
    return true;
}

bool PulledNever(const std::optional<std::vector<UserPetData>>& list, std::int32_t id)
{
    if (list) {
        for (const UserPetData& record : *list) {
            if (record.PetId == id) return record.PetAmountPulled == 0;
        }
    }
    return true;
}

// A blueprint is new while the crafting record holds it with fewer than 2
// copies.
bool BlueprintIsNew(std::int32_t internalBlueprintId)
{
    // Without a crafting record, or without an entry for this id, the answer is false. This is the
    // opposite default to PulledNever, where missing data means new.
    const std::shared_ptr<UserCraftSaveData> craft = UserCraftSaveData::Current();
    if (!craft || !craft->CraftBlueprintList) {
        return false;
    }
    for (const UserCraftSaveData::BlueprintCount& entry : *craft->CraftBlueprintList) {
        if (entry.Key == internalBlueprintId) {
            return entry.Value < 2;
        }
    }
    return false;
}

// The filler count (lower, upper) of a multi-item generator: its count
// range less the S guaranteed items, plus the R chance entries.
glm::ivec2 FillerRange(const MultiRandomItemDrop& multi, std::int64_t s, std::int64_t r)
{
    // Worked in 64 bits so that large totals cannot overflow before the clamp. With a range of (3,
    // 5), two guaranteed items and one chance entry, the result is 3 - 2 + 1 = 2 and 5 - 2 + 1 =
    // 4. The values can drop below 1, and callers skip the filler when the upper one does.
    const std::int64_t upper = std::int64_t{multi.MinMaxDropAmount.y} - s + r;
    const std::int64_t lower = std::int64_t{multi.MinMaxDropAmount.x} - s + r;
    auto clamp32 = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {clamp32(lower), clamp32(upper)};
}

// Turns a RandomItemDrop into a DropData so that both go through the same drawing code. The object
// is new, which matters because SetData may clear its ItemId.
std::shared_ptr<DropData> DescriptionOf(const RandomItemDrop& random)
{
    auto description = std::make_shared<DropData>();
    description->ItemId = random.ItemId;
    description->ItemTypes = random.ItemTypes;
    description->Rarity = random.Rarity;
    description->ItemLevelRange = random.ItemLevelRange;
    description->ConditionTypes = random.ConditionTypes;
    return description;
}

}  // namespace

// typeid on the reference gives the dynamic type, so the name is that of the concrete drop. An
// unregistered type gives an empty string.
std::string RewardPanelEntry::KindName(const IDropable& drop)
{
    const engine::serializer::TypeEntry* entry = engine::serializer::RegistryOf<IDropable>().FindByType(typeid(drop));
    return entry != nullptr ? entry->name : std::string();
}

void RewardPanelEntry::Awake() { Setup(); }

// Runs once per tile, either from Awake or from the first public call that needs the parts,
// whichever comes first. The flag also keeps the click handler from being subscribed twice.
void RewardPanelEntry::Setup()
{
    if (_didAwake) {
        return;
    }
    _didAwake = true;
    engine::Transform* root = transform();
    // Only references that are still empty are looked up, so one that was assigned beforehand is
    // kept.
    if (!QuestionMarkText) QuestionMarkText = FindPart<ui::TextLabel>(root, "QuestionMark");
    if (!UpArrowText) UpArrowText = FindPart<ui::TextLabel>(root, "UpArrow");
    if (!ItemTypeText) ItemTypeText = FindPart<ui::TextLabel>(root, "ItemType");
    if (!AmountText) AmountText = FindPart<ui::TextLabel>(root, "Amount");
    if (!BorderImage) BorderImage = FindPart<ui::Image>(root, "Border");
    if (!IconGraphic) IconGraphic = FindPart<ui::Graphic>(root, "Icon");
    if (!BlueprintShineRoot) BlueprintShineRoot = FindObject(root, "BlueprintShine");
    if (!EpicParticle) EpicParticle = FindObject(root, "EpicParticle");
    if (!LegendaryParticle) LegendaryParticle = FindObject(root, "LegendaryParticle");
    if (!MythicParticle) MythicParticle = FindObject(root, "MythicParticle");
    if (!RewardLockedRectTransform) RewardLockedRectTransform = FindObject(root, "Locked");
    if (!RewardClaimedRectTransform) RewardClaimedRectTransform = FindObject(root, "Claimed");
    if (!RewardClaimableRectTransform) RewardClaimableRectTransform = FindObject(root, "Claimable");
    if (!AutoSellRectTransform) AutoSellRectTransform = FindObject(root, "AutoSell");
    if (!IsNewObjectRectTransform) IsNewObjectRectTransform = FindObject(root, "IsNew");
    if (!PowerLevelRoot) PowerLevelRoot = FindObject(root, "PowerLevel");
    if (!PowerLevelBorderImage) PowerLevelBorderImage = FindPart<ui::Image>(root, "PowerLevel/Border");
    if (!PowerLevelText) PowerLevelText = FindPart<ui::TextLabel>(root, "PowerLevel/Text");
    if (!IsUpgradeIcon) IsUpgradeIcon = FindObject(root, "IsUpgrade");
    if (!PassiveSlot) PassiveSlot = FindObject(root, "PassiveSlot");

    // The markers start hidden. As this happens on the first run only, every method that shows a
    // marker calls Setup beforehand; otherwise a later Awake would hide the marker again.
    ShinePlayed = false;
    for (const Ref<engine::GameObject>* marker : {&RewardLockedRectTransform, &RewardClaimedRectTransform,
             &RewardClaimableRectTransform, &AutoSellRectTransform, &IsNewObjectRectTransform, &PowerLevelRoot,
             &IsUpgradeIcon, &PassiveSlot}) {
        SetShown(*marker, false);
    }
    _subscriptions.Add(OnClick().Subscribe([this](RewardPanelEntry* tile) { HandleOnClick(tile); }));
}

// Clears what an earlier drop may have switched on, so that a reused tile does not mix two drops.
// The claim, lock and auto-sell markers are left out because they describe the state of the
// reward, not its kind.
void RewardPanelEntry::ResetParts()
{
    SetShown(QuestionMarkText, false);
    SetShown(UpArrowText, false);
    SetShown(ItemTypeText, false);
    SetShown(AmountText, false);
    SetShown(BlueprintShineRoot, false);
    SetShown(EpicParticle, false);
    SetShown(LegendaryParticle, false);
    SetShown(MythicParticle, false);
    SetShown(PowerLevelRoot, false);
    SetShown(IsUpgradeIcon, false);
    SetShown(PassiveSlot, false);
    ShinePlayed = false;
}

// Only Mythic and Legendary have an effect here; other rarities return before ShinePlayed is
// touched. The flag is set only when EnableGlow is on.
void RewardPanelEntry::RarityEffects(Rarities rarity)
{
    if (rarity == Rarities::Mythic) {
        SetShown(MythicParticle, true);
    } else if (rarity == Rarities::Legendary) {
        SetShown(LegendaryParticle, true);
    } else {
        return;
    }
    if (EnableGlow) {
        ShinePlayed = true;
    }
}

// Draws a concrete drop. Generators are diverted to the DropData overload first, and other drops
// go through the chain of kinds below, where the first match wins. A null drop is allowed and
// leaves a tile without icon, amount or type text.
void RewardPanelEntry::SetData(std::shared_ptr<IDropable> obj, bool revealed)
{
    // A tile that is already being destroyed is left alone, so late calls do no work on it.
    if (gameObject() == nullptr || gameObject()->destroyRequested()) {
        return;
    }
    Setup();
    // On success the helper has already set Data, IsRevealed and the visible parts through the
    // other overload. Going on would overwrite Data with the generator itself.
    if (TryDrawHelperDropable(obj)) {
        return;
    }
    IsRevealed = revealed;
    Data = obj;
    // Hidden until the new sprite arrives, so the previous drop's icon is not seen next to the new
    // drop's text.
    SetShown(IconGraphic, false);
    if (obj) {
        // The icon arrives later; it is put on only while this tile still
        // shows the same drop.
        if (const AssetReference icon = obj->IconAssetReference(); icon.RuntimeKeyIsValid()) {
            const Color tint = obj->IconColor();
            // Data is assigned before this request, so the comparison in the callback holds even
            // if the callback runs at once. The captured shared pointer keeps the drop alive until
            // then, which means a newer drop cannot reuse its address and match by accident.
            VelkoCore::AddressablesExtensions::SetAction(std::make_shared<engine::AssetReferenceSprite>(icon.AssetGUID),
                this, [self = Ref<RewardPanelEntry>(this), shown = obj, tint](engine::Sprite* sprite) {
                    if (RewardPanelEntry* tile = self.get(); tile != nullptr && sprite != nullptr && tile->Data == shown) {
                        tile->SetSprite(sprite, ToUi(tint));
                    }
                });
        }
    }
    // Has to come before the branches below, which only switch parts on or update them and rely on
    // the rest being hidden.
    ResetParts();

    auto setBorder = [this](Rarities rarity) {
        if (ui::Image* border = BorderImage.get()) {
            border->SetColor(ToUi(RarityColor(rarity)));
        }
    };
    auto setAmount = [this](const std::string& text) {
        if (ui::TextLabel* label = AmountText.get()) {
            label->SetText(text);
        }
        SetShown(AmountText, true);
    };
    auto setType = [this](const std::string& text) {
        if (ui::TextLabel* label = ItemTypeText.get()) {
            label->SetText(text);
        }
        SetShown(ItemTypeText, true);
    };
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Stays null while the save is not loaded. Skins and pets are then marked as new.
    const std::shared_ptr<UserDataSaveData> user = save.DataLoaded() ? save.UserRecord() : nullptr;

    if (auto* item = As<ItemData>(obj)) {
        setBorder(item->Rarity);
        if (ui::Image* border = PowerLevelBorderImage.get()) {
            border->SetColor(ToUi(RarityColor(item->Rarity)));
        }
        if (ui::TextLabel* text = PowerLevelText.get()) {
            text->SetText(std::to_string(item->GetPowerLevel()));
        }
        SetShown(PowerLevelRoot, true);
        std::optional<ItemData> equipped;
        save.HasItemEquipped(*item, equipped);
        // The upgrade icon shows when nothing comparable is equipped or when the equipped item is
        // weaker. Against an equipped power level of 40, a 45 shows it and a 40 does not.
        SetShown(IsUpgradeIcon, !equipped || equipped->GetPowerLevel() < item->GetPowerLevel());
        RarityEffects(item->Rarity);
    } else if (auto* blueprint = As<Blueprint>(obj)) {
        setBorder(blueprint->Rarity);
        SetShown(BlueprintShineRoot, true);
        RarityEffects(blueprint->Rarity);
        // With HideIsNew set the marker is not touched at all, so it keeps whatever state it had.
        if (!HideIsNew) {
            SetShown(IsNewObjectRectTransform, BlueprintIsNew(blueprint->InternalBlueprintId));
        }
    } else if (auto* blueprintDrop = As<BlueprintDrop>(obj)) {
        setBorder(blueprintDrop->Rarity());
        SetShown(BlueprintShineRoot, true);
        RarityEffects(blueprintDrop->Rarity());
        if (const std::shared_ptr<Blueprint> data = blueprintDrop->GetData(); data && !HideIsNew) {
            SetShown(IsNewObjectRectTransform, BlueprintIsNew(data->InternalBlueprintId));
        }
    } else if (auto* xp = As<XpDrop>(obj)) {
        setAmount(engine::StringFormat("+{0}", xp->GetXpValue()));
    } else if (auto* rested = As<RestedXpDrop>(obj)) {
        setAmount(engine::StringFormat("+{0}", rested->GetXpValue()));
    } else if (auto* boost = As<XpBoostDrop>(obj)) {
        setAmount(boost->GetBoostDurationText());
    } else if (auto* storage = As<StorageSlotDrop>(obj)) {
        setAmount(engine::StringFormat("+{0}", storage->Amount));
    } else if (auto* slots = As<InventorySlotDrop>(obj)) {
        setAmount(engine::StringFormat("+{0}", slots->Amount));
    } else if (auto* points = As<UtilityPointDrop>(obj)) {
        setAmount(engine::StringFormat("+{0}", points->Amount));
    } else if (auto* skin = As<SkinDrop>(obj)) {
        setBorder(skin->Rarity());
        if (!HideIsNew) {
            SetShown(IsNewObjectRectTransform, !user || PulledNever(user->UserSkinDatas, skin->GetSkinId().SkinId));
        }
        RarityEffects(skin->Rarity());
    } else if (auto* pet = As<PetDrop>(obj)) {
        setBorder(pet->Rarity());
        if (!HideIsNew) {
            SetShown(IsNewObjectRectTransform, !user || PulledNever(user->UserPetDatas, pet->PetId));
        }
        RarityEffects(pet->Rarity());
    } else if (auto* color = As<ChatColorDrop>(obj)) {
        setType(color->ColorName);
    } else if (As<AdvanceChapterDrop>(obj) || As<SubscriptionCardDrop>(obj) || As<UnstableEnergyRefresh>(obj)) {
        // Icon only.
    } else if (auto* hunter = As<HunterUpgradeDrop>(obj)) {
        const char* name = boost::describe::enum_to_string(hunter->UpgradeType, "Unknown");
        // The label names the level that the upgrade leads to, one above the current one. A
        // current level of 3 prints "Level 4"; without upgrade data the count starts at 0 and
        // prints "Level 1".
        std::int32_t level = 0;
        if (const std::shared_ptr<HunterUpgradeData> upgrades = hunter->HunterId.GetUpgradeData()) {
            if (const std::int32_t* current = upgrades->Level(hunter->UpgradeType)) {
                level = *current;
            }
        }
        setType(engine::StringFormat("{0}\nLevel {1}", SpacedName(name), level + 1));
    } else if (auto* currency = As<Currency>(obj); currency && !HideAmountText) {
        DrawCurrency(*currency);
    }
}

// Builds the amount text from the way the currency's value is determined. The label is filled and
// shown only at the end, so the early return for an unknown type leaves it hidden.
void RewardPanelEntry::DrawCurrency(Currency& currency)
{
    const bool table = currency.RollDropTable && !currency.RollDropTable->empty();
    // Spans the first to the last key of the roll table. It may be called only when table is true,
    // since begin and rbegin must not be dereferenced on an empty or absent table.
    auto keyRange = [&] { return Range(currency.RollDropTable->begin()->first, currency.RollDropTable->rbegin()->first); };
    std::string text;
    // Prints owned against needed, with one color for both numbers. Owning 30 of 50 gives "30/50"
    // in the not-enough color; owning exactly 50 uses the default color. A currency without a save
    // helper counts as 0 owned.
    auto ownedNeeded = [&] {
        PlayerSaveData& save = PlayerSaveData::Instance();
        const ICurrencySaveDataHelper* helper = save.GetCurrency(currency);
        const std::int32_t owned = helper != nullptr ? helper->GetValue() : 0;
        const std::int32_t needed = currency.GetValue();
        const std::string c = Hex(owned < needed ? NotEnoughGoldCurrencyTextColor : DefaultCurrencyTextColor);
        return engine::StringFormat("<color=#{0}>{1}</color>/<color=#{2}>{3}</color>", c, owned, c, needed);
    };
    switch (currency.Type) {
    case Currency::DropType::Fixed:
        // The owned/needed display takes precedence over a roll table.
        if (ShowCurrentCurrencyAndTarget) {
            text = ownedNeeded();
        } else {
            text = table ? keyRange() : engine::StringFormat("x{0}", currency.GetValue());
        }
        break;
    case Currency::DropType::MinMax:
        text = table ? keyRange() : Range(currency.MinMaxValue.x, currency.MinMaxValue.y);
        break;
    case Currency::DropType::FixedCurrentStageLevel:
        text = ShowCurrentCurrencyAndTarget ? ownedNeeded() : engine::StringFormat("x{0}", currency.GetValue());
        break;
    case Currency::DropType::MinMaxCurrentStageLevel: {
        // Held in 64 bits so that the products below do not overflow 32 bits. At stage level 10 a
        // range of 2 to 4 is shown as "20-40".
        const std::int64_t s = Currency::CurrentStageLevel();
        text = Range(s * currency.MinMaxValue.x, s * currency.MinMaxValue.y);
        break;
    }
    default:
        // A stored amount type this build does not know: logged, the tile
        // keeps what was drawn so far.
        engine::Debug::LogError(engine::StringFormat("A currency of amount type {0} cannot be shown; its amount stays hidden.",
            static_cast<std::int32_t>(currency.Type)));
        return;
    }
    if (ui::TextLabel* label = AmountText.get()) {
        label->SetText(text);
    }
    SetShown(AmountText, true);
}

// Draws a description of a possible drop: rarity, type and count range, with no icon. It may clear
// ItemId in the object it is given, so the callers here pass a clone or a freshly built
// description rather than the game's own data.
void RewardPanelEntry::SetData(std::shared_ptr<DropData> dropData, glm::ivec2 minMaxDrop, bool revealed)
{
    if (gameObject() == nullptr || gameObject()->destroyRequested() || !dropData) {
        return;
    }
    Setup();
    ResetParts();
    IsRevealed = revealed;
    // Replacing Data also cancels a pending icon from an earlier drop, since that callback
    // compares Data with the drop it was started for.
    Data = dropData;
    // Kept for OnTooltip, which copies it into the description before asking for the tooltip text.
    DropCount = minMaxDrop;
    SetShown(IconGraphic, false);
    // An id that cannot be found in the item table is dropped, so the tile falls back to showing
    // the item type. The same happens when the game data is not available.
    if (dropData->ItemId) {
        const GameDataManager* data = GameDataManager::RuntimeInstance();
        const std::shared_ptr<GameManagerData> record = data ? const_cast<GameDataManager*>(data)->GameManager() : nullptr;
        const bool known = record && record->Item && record->Item->CachedItemDict.contains(*dropData->ItemId);
        if (!known) {
            dropData->ItemId.reset();
        }
    }
    if (!dropData->ItemId && dropData->ItemTypes) {
        if (ui::TextLabel* label = ItemTypeText.get()) {
            label->SetText(boost::describe::enum_to_string(*dropData->ItemTypes, ""));
        }
        SetShown(ItemTypeText, true);
    }
    // Rarity is used as a bit mask that can hold several values. Rare and Legendary together give
    // a list of two: the border takes Rare, the first in the list's order, and the up arrow tells
    // that better ones are possible. One rarity alone hides the arrow and shows the question mark,
    // but only if no item type is named. A mask with none of these bits keeps the Common border.
    std::vector<Rarities> rarities;
    if (dropData->Rarity) {
        const auto mask = static_cast<std::int32_t>(*dropData->Rarity);
        for (Rarities r : {Rarities::Common, Rarities::Rare, Rarities::Epic, Rarities::Legendary, Rarities::Mythic}) {
            if ((mask & static_cast<std::int32_t>(r)) != 0) rarities.push_back(r);
        }
    }
    Rarities border = Rarities::Common;
    if (dropData->Rarity) {
        if (!rarities.empty()) border = rarities.front();
        SetShown(QuestionMarkText, rarities.size() <= 1 && !dropData->ItemTypes);
        SetShown(UpArrowText, rarities.size() > 1);
    } else {
        SetShown(QuestionMarkText, !dropData->ItemTypes);
        SetShown(UpArrowText, false);
    }
    if (ui::Image* image = BorderImage.get()) {
        image->SetColor(ToUi(RarityColor(border)));
    }
    if (ui::TextLabel* label = AmountText.get()) {
        label->SetText(Range(minMaxDrop.x, minMaxDrop.y));
    }
    SetShown(AmountText, true);
}

// Returns true when the drop was handled here, so that SetData stops. A generator with several
// entries gets one representative on this single tile, whereas VisualizeRewards gives each entry
// its own.
bool RewardPanelEntry::TryDrawHelperDropable(const std::shared_ptr<IDropable>& entry)
{
    if (!entry) {
        return false;
    }
    if (auto* multi = As<MultiRandomItemDrop>(entry)) {
        const auto& guaranteed = multi->GuaranteedDrops;
        const auto& chance = multi->RandomDrops;
        // The order of preference is first guaranteed entry, first chance entry, then filler. A
        // guaranteed entry has a fixed count, so its value serves as both ends of the range; a
        // chance entry may not drop, hence 0 to 1.
        if (guaranteed && !guaranteed->empty() && guaranteed->front()) {
            const std::int32_t n = guaranteed->front()->Value;
            SetData(std::static_pointer_cast<DropData>(guaranteed->front()->Clone()), {n, n}, true);
        } else if (chance && !chance->empty() && chance->front()) {
            SetData(chance->front()->Clone(), {0, 1}, true);
        } else if (!multi->FillerDrops) {
            return false;
        } else {
            // No guaranteed or chance entry is shown in this case, so nothing is deducted or added
            // and the generator's own range is used.
            const glm::ivec2 range = FillerRange(*multi, 0, 0);
            // Nothing can drop, so the tile is switched off. It still returns true, because the
            // drop needs no further drawing.
            if (range.y < 1) {
                gameObject()->SetActive(false);
                return true;
            }
            SetData(multi->FillerDrops->Clone(), range, true);
        }
    } else if (auto* random = As<RandomItemDrop>(entry)) {
        SetData(DescriptionOf(*random), {1, 1}, true);
    } else if (As<RandomBlueprintDrop>(entry)) {
        SetDataBlueprint();
    } else {
        return false;
    }
    SetCanvasGroupState(true);
    return true;
}

void RewardPanelEntry::SetDataBlueprint()
{
    engine::Debug::LogWarning("NEEDS TO BE IMPLEMENTED - RandomBlueprintDrop");
}

// Makes the tiles under the given parent and returns them in drop order. The result does not line
// up with the input by index: filtered drops vanish and a generator may add several tiles. A null
// drop adds a null, so callers must check each entry.
std::vector<RewardPanelEntry*> RewardPanelEntry::VisualizeRewards(const DropList& rewards, const engine::Prefab& prefab,
    engine::Transform* parent)
{
    // Works on a copy of the list, so erasing and replacing below leaves the caller's list as it
    // was. The drops themselves are still shared.
    DropList drops = rewards;
    // Names are matched before conditional drops are unwrapped, so a conditional drop is compared
    // by its own kind name and not by that of the drop inside it.
    if (const auto& ignored = LiveGameGroup().IgnoreVisualizeDropTypes; !ignored.empty()) {
        std::erase_if(drops, [&](std::shared_ptr<IDropable>& drop) {
            return drop && std::find(ignored.begin(), ignored.end(), KindName(*drop)) != ignored.end();
        });
    }
    // Goes from back to front because erasing shifts only the later elements, which have already
    // been visited. A conditional drop is replaced by its content if the condition holds and is
    // removed otherwise.
    for (std::size_t i = drops.size(); i-- > 0;) {
        if (auto* conditional = As<ConditionalDropable>(drops[i])) {
            if (conditional->DropObjectReference && conditional->CheckCondition()) {
                drops[i] = conditional->DropObjectReference;
            } else {
                drops.erase(drops.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    std::vector<RewardPanelEntry*> result;
    // Returns null when no usable tile could be made. An instance that lacks the component is
    // destroyed again, so no stray object stays under the parent.
    auto make = [&]() -> RewardPanelEntry* {
        engine::GameObject* go = engine::Object::Instantiate(prefab, parent);
        RewardPanelEntry* tile = go != nullptr ? go->GetComponent<RewardPanelEntry>() : nullptr;
        if (tile == nullptr && go != nullptr) {
            engine::Object::Destroy(go);
            engine::Debug::LogError("The reward entry template has no RewardPanelEntry; no tile was made.");
        }
        return tile;
    };
    auto append = [&](RewardPanelEntry* tile) {
        if (tile != nullptr) {
            tile->SetCanvasGroupState(true);
            result.push_back(tile);
        }
    };
    for (const std::shared_ptr<IDropable>& drop : drops) {
        if (!drop) {
            result.push_back(nullptr);
            continue;
        }
        if (auto* multi = As<MultiRandomItemDrop>(drop)) {
            // Sums the guaranteed item counts in s and counts the chance entries in r for
            // FillerRange. Both grow even if a tile could not be made, so the filler range does
            // not depend on the UI.
            std::int64_t s = 0;
            std::int64_t r = 0;
            if (multi->GuaranteedDrops) {
                for (const auto& entry : *multi->GuaranteedDrops) {
                    if (!entry) continue;
                    s += entry->Value;
                    if (RewardPanelEntry* tile = make()) {
                        tile->SetData(entry->Clone(), {entry->Value, entry->Value}, true);
                        append(tile);
                    }
                }
            }
            if (multi->RandomDrops) {
                for (const auto& entry : *multi->RandomDrops) {
                    if (!entry) continue;
                    ++r;
                    if (RewardPanelEntry* tile = make()) {
                        tile->SetData(entry->Clone(), {0, 1}, true);
                        append(tile);
                    }
                }
            }
            if (multi->FillerDrops) {
                const glm::ivec2 range = FillerRange(*multi, s, r);
                if (range.y >= 1) {
                    if (RewardPanelEntry* tile = make()) {
                        tile->SetData(multi->FillerDrops->Clone(), range, true);
                        append(tile);
                    }
                }
            }
        } else if (auto* random = As<RandomItemDrop>(drop)) {
            if (RewardPanelEntry* tile = make()) {
                tile->SetData(DescriptionOf(*random), {1, 1}, true);
                append(tile);
            }
        } else if (As<RandomBlueprintDrop>(drop)) {
            if (RewardPanelEntry* tile = make()) {
                // SetDataBlueprint does not call Setup itself, so it is done here to have the
                // markers hidden even if Awake has not run yet.
                tile->Setup();
                tile->SetDataBlueprint();
                append(tile);
            }
        } else if (RewardPanelEntry* tile = make()) {
            tile->SetData(drop, true);
            append(tile);
        }
    }
    return result;
}

// Switches visibility and input together while the object stays active. The tile's own group is
// preferred over one in its children, and without either the call does nothing.
void RewardPanelEntry::SetCanvasGroupState(bool on)
{
    ui::CanvasGroup* group = GetComponent<ui::CanvasGroup>();
    if (group == nullptr) {
        group = gameObject()->GetComponentInChildren<ui::CanvasGroup>(true);
    }
    if (group == nullptr) {
        return;
    }
    group->SetAlpha(on ? 1.0f : 0.0f);
    group->interactable = on;
    group->blocksRaycasts = on;
}

void RewardPanelEntry::SetAutoSell()
{
    Setup();
    SetShown(AutoSellRectTransform, true);
}

// The three claim states exclude each other, so each setter turns off the other two. Passing false
// therefore leaves none of them shown.
void RewardPanelEntry::SetRewardClaimed(bool claimed)
{
    Setup();
    // Returns the tile to full size, as ShowEntryAnimation changes the scale while it runs.
    transform()->SetLocalScale(glm::vec3(1.0f));
    SetShown(RewardClaimedRectTransform, claimed);
    SetShown(RewardClaimableRectTransform, false);
    SetShown(RewardLockedRectTransform, false);
}

void RewardPanelEntry::SetRewardLocked(bool locked)
{
    Setup();
    SetShown(RewardClaimedRectTransform, false);
    SetShown(RewardClaimableRectTransform, false);
    SetShown(RewardLockedRectTransform, locked);
}

void RewardPanelEntry::SetRewardClaimable(bool claimable)
{
    Setup();
    SetShown(RewardClaimableRectTransform, claimable);
    SetShown(RewardClaimedRectTransform, false);
    SetShown(RewardLockedRectTransform, false);
}

// Gives the key for the animation timings. Abilities carry no rarity here and count as Legendary.
// Any other kind, and null, gives None.
Rarities RewardPanelEntry::AnimationRarity(IDropable* drop)
{
    if (auto* item = dynamic_cast<ItemData*>(drop)) return item->Rarity;
    if (auto* blueprint = dynamic_cast<Blueprint*>(drop)) return blueprint->Rarity;
    if (auto* blueprintDrop = dynamic_cast<BlueprintDrop*>(drop)) return blueprintDrop->Rarity();
    if (auto* pet = dynamic_cast<PetDrop*>(drop)) return pet->Rarity();
    if (auto* skin = dynamic_cast<SkinDrop*>(drop)) return skin->Rarity();
    if (dynamic_cast<AbilityRuneDrop*>(drop) || dynamic_cast<ActiveAbilityDrop*>(drop)
        || dynamic_cast<PassiveAbilityDrop*>(drop)) {
        return Rarities::Legendary;
    }
    return Rarities::None;
}

// Takes the reference by value so that it lives in the coroutine's own frame across the waits. The
// tile can be destroyed during any of them, so the reference is tested again after each one before
// it is used.
engine::Routine RewardPanelEntry::ShowEntryAnimation(Ref<RewardPanelEntry> entry)
{
    if (!entry) {
        co_return;
    }
    entry->SetCanvasGroupState(true);
    const Rarities key = AnimationRarity(entry->Data.get());
    // Seconds for growing, for shrinking back and for the pause before the tooltip. They stay 0
    // when no entry for the rarity exists or when it has fewer than three values.
    float t[3] = {0.0f, 0.0f, 0.0f};
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        if (const std::shared_ptr<UIManagerData> record = data->UIManager()) {
            const auto it = record->RewardPanelAnimationTimings.find(key);
            if (it != record->RewardPanelAnimationTimings.end() && it->second.size() >= 3) {
                for (int i = 0; i < 3; ++i) {
                    // A negative or non-finite timing counts as none.
                    t[i] = std::isfinite(it->second[i]) ? std::max(it->second[i], 0.0f) : 0.0f;
                }
            }
        }
    }
    engine::Transform* at = entry->transform();
    at->SetLocalScale(glm::vec3(0.8f));
    const engine::Coroutine up = StartOnGameManager(VelkoCore::CoroutineExtensions::Scale(at, glm::vec3(1.2f), t[0]));
    co_yield up;
    if (!entry) {
        co_return;
    }
    // Set at the peak of the scaling, before the tooltip step, because OnTooltip opens the tooltip
    // only on a revealed tile.
    entry->IsRevealed = true;
    const engine::Coroutine back = StartOnGameManager(VelkoCore::CoroutineExtensions::Scale(entry->transform(), glm::vec3(1.0f), t[1]));
    co_yield back;
    if (!entry) {
        co_return;
    }
    // This refers to the tile's own member, so it may be used only up to the next co_yield, after
    // which the tile could be gone.
    const std::shared_ptr<IDropable>& drop = entry->Data;
    Rarities rarity = Rarities::None;
    const bool itemOrBlueprint = [&] {
        // The comma expression stores the rarity and returns true in one statement. Only ItemData
        // and Blueprint qualify, so a Mythic pet or skin plays the ordinary reward sound.
        if (auto* item = dynamic_cast<ItemData*>(drop.get())) return rarity = item->Rarity, true;
        if (auto* blueprint = dynamic_cast<Blueprint*>(drop.get())) return rarity = blueprint->Rarity, true;
        return false;
    }();
    const engine::AudioClip* clip = entry->RewardAudio.get();
    if (itemOrBlueprint && rarity == Rarities::Mythic) {
        clip = entry->MythicAudio.get();
        if (entry->EnableGlow) entry->ShinePlayed = true;
    } else if (itemOrBlueprint && rarity == Rarities::Legendary) {
        clip = entry->LegendaryAudio.get();
        if (entry->EnableGlow) entry->ShinePlayed = true;
    } else if (!itemOrBlueprint && drop && typeid(*drop) == typeid(MutatedCoin)) {
        clip = entry->MutatedAudio.get();
    }
    if (MusicManager* music = MusicManager::Instance(); music != nullptr && clip != nullptr) {
        music->PlayOneShot(clip, 1.0f);
    }
    if (t[2] > 0.0f) {
        co_yield engine::WaitForSeconds(t[2]);
    }
    if (entry && entry->IsRevealed && entry->ShowToolTip) {
        if (auto* tooltip = entry->GetComponent<ui::HoverTooltip>()) {
            tooltip->Hide();
        }
        entry->OnTooltip(true);
    }
}

// Creates the tooltip component on first use, so tiles need not carry one from the start. Passing
// false only hides it and keeps its texts.
void RewardPanelEntry::OnTooltip(bool show)
{
    auto* tooltip = GetComponent<ui::HoverTooltip>();
    if (tooltip == nullptr) {
        tooltip = gameObject()->AddComponent<ui::HoverTooltip>();
    }
    if (!show) {
        tooltip->Hide();
        return;
    }
    // Items get no tooltip from here; it is disabled as well as hidden, so one left from an
    // earlier drop does not linger on a reused tile.
    if (!Data || dynamic_cast<ItemData*>(Data.get()) != nullptr) {
        tooltip->SetEnabled(false);
        tooltip->Hide();
        return;
    }
    // Must be done before the texts are requested below, since they are built from the count.
    if (auto* description = dynamic_cast<DropData*>(Data.get())) {
        // The description's tooltip prints the count range of this tile.
        description->ReferenceDropCount = DropCount;
    }
    tooltip->SetEnabled(true);
    tooltip->leftText = LocalizationManager::ParseForLocalization(Data->GetRuntimeTooltipLeft()).first;
    tooltip->rightText = LocalizationManager::ParseForLocalization(Data->GetRuntimeTooltipRight()).first;
    if (IsRevealed) {
        tooltip->PointerEntered();
    } else {
        tooltip->Hide();
    }
}

void RewardPanelEntry::HandleOnClick(RewardPanelEntry* tile)
{
    // The read-only item popup is not part of this build; a tap on a
    // revealed item is where it would open.
    (void)tile;
}

bool RewardPanelEntry::AmountShown() const { return Shown(AmountText); }
// Returns the label's text even while it is hidden, so pair it with AmountShown. ItemTypeString
// differs and gives an empty string for a hidden label.
std::string RewardPanelEntry::AmountString() const { return AmountText ? AmountText->text() : std::string(); }
std::string RewardPanelEntry::ItemTypeString() const
{
    return Shown(ItemTypeText) && ItemTypeText ? ItemTypeText->text() : std::string();
}
bool RewardPanelEntry::PowerLevelShown() const { return Shown(PowerLevelRoot); }
bool RewardPanelEntry::UpgradeShown() const { return Shown(IsUpgradeIcon); }
bool RewardPanelEntry::AutoSellShown() const { return Shown(AutoSellRectTransform); }
bool RewardPanelEntry::IsNewShown() const { return Shown(IsNewObjectRectTransform); }
Color RewardPanelEntry::BorderColor() const
{
    if (const ui::Image* image = BorderImage.get()) {
        const ui::Color c = image->color();
        return Color{c.r, c.g, c.b, c.a};
    }
    // White is also what RarityColor falls back to, so this result alone does not tell whether a
    // border image exists.
    return Color::white();
}

}  // namespace Valdrenn
