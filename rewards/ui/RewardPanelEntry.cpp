/*
 * Draws one drop as a reward tile, and turns a list of drops into a row of such tiles.
 * VisualizeRewards filters the list and makes the tiles; SetData then binds a drop, clears the old
 * parts and passes control to the drawing functions that DrawingOf finds for the drop's kind.
 * ShowEntryAnimation later reveals the tile with scaling, sound and tooltip. Data and IsRevealed
 * tie these steps together: late icons are checked against Data, while taps and tooltips depend on
 * IsRevealed. Setup must have run before parts are touched, so the public entry points that need
 * it call it themselves.
 */
#include "rewards/ui/RewardPanelEntry.h"

#include "screens/inventory/ui/ShowItemPopupMenu.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "dimensions/DimensionIds.h"
#include "dimensions/UserDimensionSaveData.h"
#include "items/AbilityDrops.h"
#include "platform/serializer/TypeRegistry.h"
#include "framework/AddressablesExtensions.h"
#include "framework/CoroutineExtensions.h"
#include "items/Blueprint.h"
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
#include "ui/localization/LocalizationManager.h"
#include "ui/audio/MusicManager.h"
#include "rewards/ui/RewardPanelParts.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;
using namespace RewardPanelParts;

std::string RewardPanelEntry::KindName(const IDropable& drop)
{
    // typeid on a reference yields the dynamic type, so the name is that of the concrete kind and
    // not of IDropable. A kind that is not registered gives an empty name.
    const engine::serializer::TypeEntry* entry = engine::serializer::RegistryOf<IDropable>().FindByType(typeid(drop));
    return entry != nullptr ? entry->name : std::string();
}

void RewardPanelEntry::Awake() { Setup(); }

void RewardPanelEntry::Setup()
{
    // Runs once, whether Awake or one of the setters gets here first. A second pass would
    // subscribe the click handler again and hide markers that were set in the meantime.
    if (_didAwake) {
        return;
    }
    _didAwake = true;
    engine::Transform* root = transform();
    // A part already assigned is kept; the search by child name only fills the gaps.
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

    ShinePlayed = false;
    for (const Ref<engine::GameObject>* marker : {&RewardLockedRectTransform, &RewardClaimedRectTransform,
             &RewardClaimableRectTransform, &AutoSellRectTransform, &IsNewObjectRectTransform, &PowerLevelRoot,
             &IsUpgradeIcon, &PassiveSlot}) {
        SetShown(*marker, false);
    }
    _subscriptions.Add(OnClick().Subscribe([this](RewardPanelEntry* tile) { HandleOnClick(tile); }));
}

// Returns the tile to a blank state before a new drop is drawn, so nothing of the last drop
// remains. The locked, claimed, claimable, auto-sell and new markers are left out on purpose of
// order: they describe the tile's state and survive a change of drop. The icon is left out too,
// and SetData hides it separately.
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

// Only Mythic and Legendary have an effect here; other rarities leave before the glow flag is
// touched. ShinePlayed is set only on tiles with EnableGlow.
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

void RewardPanelEntry::SetData(std::shared_ptr<IDropable> obj, bool revealed)
{
    // A tile already marked for destruction is not drawn on.
    if (gameObject() == nullptr || gameObject()->destroyRequested()) {
        return;
    }
    Setup();
    // Helper kinds are handled first. When one takes over, the normal path ends before this method
    // replaces Data or resets any part.
    if (TryDrawHelperDropable(obj)) {
        return;
    }
    IsRevealed = revealed;
    // Must be set before the icon is requested, because the icon callback compares the drop it was
    // started for with Data. If the tile is given another drop while the first icon loads, the
    // comparison fails and the old icon is ignored.
    Data = obj;
    SetShown(IconGraphic, false);
    if (obj) {
        // The icon arrives later; it is put on only while this tile still
        // shows the same drop.
        if (const AssetReference icon = obj->IconAssetReference(); icon.RuntimeKeyIsValid()) {
            const Color tint = obj->IconColor();
            VelkoCore::AddressablesExtensions::SetAction(std::make_shared<engine::AssetReferenceSprite>(icon.AssetGUID),
                this, [self = Ref<RewardPanelEntry>(this), shown = obj, tint](engine::Sprite* sprite) {
                    if (RewardPanelEntry* tile = self.get(); tile != nullptr && sprite != nullptr && tile->Data == shown) {
                        tile->SetSprite(sprite, ToUi(tint));
                    }
                });
        }
    }
    // Safe to order after the icon request, since ResetParts does not touch the icon, but it has
    // to precede the kind's Draw, which shows the parts it needs.
    ResetParts();

    if (const KindDrawing* drawing = DrawingOf(obj.get()); drawing != nullptr && drawing->Draw != nullptr) {
        drawing->Draw(*this, *obj);
    }
}

// Builds the amount text from the currency's amount type. A roll table replaces the plain amount
// for Fixed and MinMax, showing its first and last key as a range; the two stage-level types do
// not look at the table.
void RewardPanelEntry::DrawCurrency(Currency& currency)
{
    const bool table = currency.RollDropTable && !currency.RollDropTable->empty();
    // Dereferences the table, so it may be called only when the flag above is true.
    auto keyRange = [&] { return Range(currency.RollDropTable->begin()->first, currency.RollDropTable->rbegin()->first); };
    std::string text;
    auto ownedNeeded = [&] {
        PlayerSaveData& save = PlayerSaveData::Instance();
        const ICurrencySaveDataHelper* helper = save.GetCurrency(currency);
        // A currency without a helper counts as none owned. With 30 owned and 50 needed both
        // numbers take the not-enough colour; with 50 of 50 both take the default colour, because
        // the test is strictly less than.
        const std::int32_t owned = helper != nullptr ? helper->GetValue() : 0;
        const std::int32_t needed = currency.GetValue();
        const std::string c = Hex(owned < needed ? NotEnoughGoldCurrencyTextColor : DefaultCurrencyTextColor);
        return engine::StringFormat("<color=#{0}>{1}</color>/<color=#{2}>{3}</color>", c, owned, c, needed);
    };
    switch (currency.Type) {
    case Currency::DropType::Fixed:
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
        // The level is held in 64 bits so that the products below are computed in 64 bits too. At
        // level 10 a MinMaxValue of 2 and 5 gives the range 20 to 50.
        const std::int64_t s = Currency::CurrentStageLevel();
        text = Range(s * currency.MinMaxValue.x, s * currency.MinMaxValue.y);
        break;
    }
    default:
        // A stored amount type this build does not know: logged, the tile
        // keeps what was drawn so far.
        engine::Debug::LogError(engine::StringFormat("A currency of amount type {0} cannot be shown; its amount stays hidden.",
            static_cast<std::int32_t>(currency.Type)));
        // Leaves before AmountText is shown, so the amount hidden by ResetParts stays hidden.
        return;
    }
    if (ui::TextLabel* label = AmountText.get()) {
        label->SetText(text);
    }
    SetShown(AmountText, true);
}

// Draws a description of a possible drop rather than a concrete one: item type, rarity and a count
// range. It does not go through the kind's drawing functions, and a null description leaves the
// tile as it was.
void RewardPanelEntry::SetData(std::shared_ptr<DropData> dropData, glm::ivec2 minMaxDrop, bool revealed)
{
    if (gameObject() == nullptr || gameObject()->destroyRequested() || !dropData) {
        return;
    }
    Setup();
    ResetParts();
    IsRevealed = revealed;
    Data = dropData;
    // Kept on the tile because OnTooltip later writes it into the description.
    DropCount = minMaxDrop;
    SetShown(IconGraphic, false);
    if (dropData->ItemId) {
        const GameDataManager* data = GameDataManager::RuntimeInstance();
        const std::shared_ptr<GameManagerData> record = data ? const_cast<GameDataManager*>(data)->GameManager() : nullptr;
        // An id counts as known only when the game data is loaded and its item dictionary contains
        // it. Otherwise the id is cleared, and the tile falls back to the item type label below.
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
    std::vector<Rarities> rarities;
    if (dropData->Rarity) {
        const auto mask = static_cast<std::int32_t>(*dropData->Rarity);
        // The rarity is a bit mask, unpacked from Common up to Mythic, so the first entry is the
        // lowest one set. A mask of Rare and Legendary gives a Rare border and the up arrow,
        // without a question mark. Epic alone gives an Epic border and, if no item type is set,
        // the question mark. An empty mask keeps the Common border.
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

// Tells SetData whether the tile is finished. No returns false and normal drawing goes on; Hidden
// returns true without touching the canvas group here; Drawn returns true after making the tile
// visible and clickable.
bool RewardPanelEntry::TryDrawHelperDropable(const std::shared_ptr<IDropable>& entry)
{
    if (!entry) {
        return false;
    }
    const KindDrawing* drawing = DrawingOf(entry.get());
    const HelperDrawn drawn = drawing != nullptr && drawing->DrawHelper != nullptr ? drawing->DrawHelper(*this, *entry)
                                                                                 : HelperDrawn::No;
    if (drawn != HelperDrawn::Drawn) {
        return drawn == HelperDrawn::Hidden;
    }
    SetCanvasGroupState(true);
    return true;
}

void RewardPanelEntry::SetDataBlueprint()
{
    engine::Debug::LogWarning("NEEDS TO BE IMPLEMENTED - RandomBlueprintDrop");
}

// Makes the tiles for a list of drops under the given parent. The result need not match the input
// in length: ignored kinds and drops without a current reward vanish, and a kind with its own
// Tiles function decides what it adds.
std::vector<RewardPanelEntry*> RewardPanelEntry::VisualizeRewards(const DropList& rewards, const engine::Prefab& prefab,
    engine::Transform* parent)
{
    // Filtering works on a copy, so the caller's list keeps its entries and order.
    DropList drops = rewards;
    if (const auto& ignored = LiveGameGroup().IgnoreVisualizeDropTypes; !ignored.empty()) {
        std::erase_if(drops, [&](std::shared_ptr<IDropable>& drop) {
            return drop && std::find(ignored.begin(), ignored.end(), KindName(*drop)) != ignored.end();
        });
    }
    // A conditional drop shows its reward while its condition holds, else
    // nothing.
    for (std::size_t i = drops.size(); i-- > 0;) {
        // Walking from the back keeps the indexes still to be visited valid when an entry is
        // erased. Null entries are passed over here, so they reach the tile loop.
        if (!drops[i]) continue;
        if (std::shared_ptr<IDropable> now = drops[i]->RewardNow(drops[i])) {
            drops[i] = std::move(now);
        } else {
            drops.erase(drops.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    std::vector<RewardPanelEntry*> result;
    // Yields null when the template cannot be instantiated or lacks the component. In the second
    // case the new object is destroyed, so no empty object stays under the parent.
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
            // A null drop puts a null into the result, so callers must check the pointers they get
            // back.
            result.push_back(nullptr);
            continue;
        }
        // Kinds with a Tiles function receive the two helpers and build their own tiles; the rest
        // get one tile, drawn as revealed.
        if (const KindDrawing* drawing = DrawingOf(drop.get()); drawing != nullptr && drawing->Tiles != nullptr) {
            drawing->Tiles(*drop, TileSink{make, append});
        } else if (RewardPanelEntry* tile = make()) {
            tile->SetData(drop, true);
            append(tile);
        }
    }
    return result;
}

// Switches visibility and input together, so an invisible tile neither reacts to taps nor blocks
// what lies behind it. The group is looked for on the tile first and then among its children;
// without one nothing changes.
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

// Claimed, claimable and locked exclude one another: each of the three setters hides the other two
// markers. Calling one with false therefore leaves none of them shown. This setter also puts the
// scale back to 1.
void RewardPanelEntry::SetRewardClaimed(bool claimed)
{
    Setup();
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

// Gives the key for the timing lookup. Kinds without a rarity function use None, which can have
// timings of its own in the table.
Rarities RewardPanelEntry::AnimationRarity(IDropable* drop)
{
    const KindDrawing* drawing = DrawingOf(drop);
    return drawing != nullptr && drawing->Rarity != nullptr ? drawing->Rarity(*drop) : Rarities::None;
}

// Reveals one tile: it grows from 0.8 to 1.2, settles at 1.0, plays its sound, waits and then
// opens the tooltip. The Ref is checked again after each wait, because the tile may be destroyed
// while the routine is suspended.
engine::Routine RewardPanelEntry::ShowEntryAnimation(Ref<RewardPanelEntry> entry)
{
    if (!entry) {
        co_return;
    }
    entry->SetCanvasGroupState(true);
    const Rarities key = AnimationRarity(entry->Data.get());
    // The three timings are the growing time, the settling time and the wait after the sound. They
    // stay zero when there is no game data, no entry for the rarity or fewer than three values. An
    // entry of 0.2, -1 and 0.5 is used as 0.2, 0 and 0.5.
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
    // From the peak of the scaling on, a tap on an item opens its popup and tooltips may appear.
    entry->IsRevealed = true;
    const engine::Coroutine back = StartOnGameManager(VelkoCore::CoroutineExtensions::Scale(entry->transform(), glm::vec3(1.0f), t[1]));
    co_yield back;
    if (!entry) {
        co_return;
    }
    // This reference and the raw clip pointer below point at things the tile holds, so they are
    // used only before the next wait.
    const std::shared_ptr<IDropable>& drop = entry->Data;
    Rarities rarity = Rarities::None;
    const KindDrawing* drawing = DrawingOf(drop.get());
    // Only kinds flagged RarityAudio choose their sound by rarity. Of these, Mythic and Legendary
    // have their own clip; lower rarities keep the general reward clip.
    const bool itemOrBlueprint = drawing != nullptr && drawing->RarityAudio;
    if (itemOrBlueprint) {
        rarity = drawing->Rarity(*drop);
    }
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
    // A clip that is not set means silence, and the routine goes on with the wait and the tooltip.
    if (MusicManager* music = MusicManager::Instance(); music != nullptr && clip != nullptr) {
        music->PlayOneShot(clip, 1.0f);
    }
    if (t[2] > 0.0f) {
        co_yield engine::WaitForSeconds(t[2]);
    }
    if (entry && entry->IsRevealed && entry->ShowToolTip) {
        // Hidden first so that OnTooltip starts from a closed tooltip.
        if (auto* tooltip = entry->GetComponent<ui::HoverTooltip>()) {
            tooltip->Hide();
        }
        entry->OnTooltip(true);
    }
}

// Fills and opens the tooltip, or closes it. The component is added on first use, so the template
// need not carry one.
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
    // Items get no tooltip, since a tap opens their popup instead; a tile without a drop has
    // nothing to describe.
    if (!Data || dynamic_cast<ItemData*>(Data.get()) != nullptr) {
        tooltip->SetEnabled(false);
        tooltip->Hide();
        return;
    }
    if (auto* description = dynamic_cast<DropData*>(Data.get())) {
        // The description's tooltip prints the count range of this tile.
        description->ReferenceDropCount = DropCount;
    }
    tooltip->SetEnabled(true);
    tooltip->leftText = LocalizationManager::ParseForLocalization(Data->GetRuntimeTooltipLeft()).first;
    tooltip->rightText = LocalizationManager::ParseForLocalization(Data->GetRuntimeTooltipRight()).first;
    // The texts are prepared even for an unrevealed tile, but the tooltip stays closed so that it
    // does not give the drop away.
    if (IsRevealed) {
        tooltip->PointerEntered();
    } else {
        tooltip->Hide();
    }
}

void RewardPanelEntry::HandleOnClick(RewardPanelEntry* tile)
{
    // A tap on a revealed item shows it read-only.
    if (tile == nullptr || !tile->IsRevealed) return;
    // The cast gives null for an empty tile or another kind of drop, so such taps do nothing.
    if (const auto* item = dynamic_cast<const ItemData*>(tile->Data.get())) ShowItemPopupMenu::Open(*item);
}

bool RewardPanelEntry::AmountShown() const { return Shown(AmountText); }
// Returns the label's text even while the label is hidden, so AmountShown has to be asked as well.
// ItemTypeString differs: it is empty when its label is hidden.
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
    // Reads the colour back from the image itself, so it reflects what was last drawn; without a
    // border image the answer is white.
    if (const ui::Image* image = BorderImage.get()) {
        const ui::Color c = image->color();
        return Color{c.r, c.g, c.b, c.a};
    }
    return Color::white();
}

}  // namespace Valdrenn
