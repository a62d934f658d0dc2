/*
 * Runs the screen on which the player picks a summon type, pays for it and opens a dimension, and
 * which also shows drop rates and a leaderboard. A summon goes from the button through a polled
 * coroutine, an optional discard of the running dimension, and then Generate, which stores the new
 * dimension, opens the portal and takes the payment. The info panel follows after a delay. The 3D
 * hub scene is loaded once and then drawn or cleared as the screen opens and closes. Callbacks
 * hold a Ref to the screen and test it, since they can run long after they were created.
 */
#include "dimensions/ui/CompassMenu.h"

#include "app/AddressableGroupType.h"
#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/GameDataRecords.h"
#include "dimensions/ActiveDimension.h"
#include "dimensions/DimensionData.h"
#include "dimensions/UnstableEnergyClaims.h"
#include "dimensions/UserDimensionSaveData.h"
#include "dimensions/ui/DimensionInfoPanel.h"
#include "dimensions/ui/DimensionLeaderboardEntry.h"
#include "dimensions/ui/DimensionalHub.h"
#include "battle/VelkoMapExporter.h"
#include "dimensions/ui/HunterScreens.h"
#include "framework/AddressablesExtensions.h"
#include "framework/RESTGameHost.h"
#include "framework/Seam.h"
#include "framework/VelkoTime.h"
#include "items/Currency.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "items/RaritiesExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "screens/shop/ui/ShopScreens.h"
#include "ui/audio/MusicManager.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/CreditInfo.h"
#include "platform/engine/ui/Tooltip.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <typeindex>

namespace Valdrenn {

namespace ui = engine::ui;
namespace ws = HalvaneWebAPIShared::Websocket;

namespace {

// Yields an empty Ref both when the path does not exist and when the object there lacks the
// component. The layout may therefore omit parts, and for that reason the methods below test each
// part before using it.
template <class T>
engine::Ref<T> CompassPart(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? engine::Ref<T>() : engine::Ref<T>(at->gameObject()->GetComponent<T>());
}

void CompassShow(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object) object->SetActive(shown);
}

// Null while there is no runtime data manager, so callers need a fallback for the design data.
std::shared_ptr<DimensionManagerData> CompassDesign()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager != nullptr ? manager->DimensionManager() : nullptr;
}

// Rarity floor, level-text format and icon kind of each summonable type.
struct SummonChoice {
    SummonTypes type;
    Rarities floor;
    // Placeholder {0} takes the colour of the floor rarity, {1} the lowest level and {2} the
    // highest. SetSummonType must pass its arguments in this order.
    const char* format;
    std::type_index icon;
};
// The table is static, so the returned pointer stays valid after the call. A type without a row
// gives null, and SetSummonType then leaves the level text as it was.
const SummonChoice* ChoiceOf(SummonTypes type)
{
    static const SummonChoice choices[] = {
        {SummonTypes::Unknown, Rarities::Epic, "<color=#{0}>Epic+</color> Level {1} - {2}", typeid(UnknownGenerator)},
        {SummonTypes::Ancient, Rarities::Legendary, "<color=#{0}>Legendary+</color> Level {1} - {2}", typeid(AncientGenerator)},
        {SummonTypes::Masterwork, Rarities::Mythic, "<color=#{0}>Mythic+</color> Level {1} - {2}", typeid(MasterworkGenerator)},
        {SummonTypes::Unstable, Rarities::Rare, "<color=#{0}>Rare+</color> Level {1} - {2}", typeid(UnstableEnergy)},
    };
    for (const SummonChoice& c : choices)
        if (c.type == type) return &c;
    return nullptr;
}

// An icon that cannot be resolved hides the image instead of leaving a stale or blank sprite on
// screen. The object is switched on again as soon as a later call finds a sprite.
void SetIcon(const engine::Ref<ui::Image>& image, std::type_index kind)
{
    if (!image) return;
    UIManager* menus = UIManager::Instance();
    const auto* icons = menus != nullptr ? &menus->CurrencySpriteAssetReference : nullptr;
    const auto at = icons != nullptr ? icons->find(kind) : decltype(icons->end()){};
    // The null test has to come first: without a menu manager there is no map, and the iterator is
    // a default one that must not be compared or dereferenced.
    if (icons == nullptr || at == icons->end() || !at->second) {
        image->gameObject()->SetActive(false);
        return;
    }
    image->gameObject()->SetActive(true);
    VelkoCore::AddressablesExtensions::SetSprite(at->second, image.get());
}

}  // namespace

// The key carries the user id, so accounts sharing a device keep separate choices: id 42 gives
// "SummonType_42". Until a user is loaded, the id comes from the REST host.
std::string CompassMenu::SummonTypeKey()
{
    GameManager* game = GameManager::Instance();
    const std::int64_t id = game != nullptr && game->User() ? game->User()->id : VelkoCore::RESTGameHost().FetchUserId();
    return "SummonType_" + std::to_string(id);
}

CompassMenu* CompassMenu::Current()
{
    UIManager* menus = UIManager::Instance();
    return menus != nullptr ? menus->FindInstantiatedMenu<CompassMenu>() : nullptr;
}

// Null means that the type has no price. The methods here treat that as free, and SetSummonType
// labels the button "Open" instead of showing a number.
std::shared_ptr<Currency> CompassMenu::CostOf(SummonTypes type)
{
    const auto& table = LiveGameGroup().SummonPortalCost;
    const auto entry = table.find(type);
    if (entry == table.end() || !entry->second) return nullptr;
    // Type and Value are overwritten below, so this works on a clone; writing to the table entry
    // would change the shared price for later calls.
    std::shared_ptr<Currency> cost = entry->second->Clone();
    cost->Type = Currency::DropType::Fixed;
    // Unstable takes its price from the player's save, the other types from the table. Even
    // Unstable needs a table entry, because that entry supplies the currency that is cloned.
    cost->Value = type == SummonTypes::Unstable ? PlayerSaveData::Instance().GetUserDimensionSummonCost()
                                                : entry->second->GetValue();
    return cost;
}

// A type without a price passes. A priced type fails if the save has no holder for its currency,
// so a missing balance counts as not enough.
bool CompassMenu::HasEnoughCurrency(SummonTypes type) const
{
    const std::shared_ptr<Currency> cost = CostOf(type);
    if (!cost) return true;
    const ICurrencySaveDataHelper* holder = PlayerSaveData::Instance().GetCurrency(*cost);
    return holder != nullptr && holder->Has(cost->Value);
}

void CompassMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    engine::Transform* root = transform();
    // A transform that was assigned beforehand is kept; the lookup by name is a fallback. The
    // parts below are looked up regardless.
    if (!VisualTransform) VisualTransform = engine::Ref<engine::Transform>(root->Find("Visual"));
    CloseButton = CompassPart<ui::Button>(root, "CloseButton");
    SummonButton = CompassPart<ui::Button>(root, "SummonButton");
    RatesButton = CompassPart<ui::Button>(root, "RatesButton");
    unstableEnergySummonButton = CompassPart<ui::Button>(root, "SummonTypes/Unstable");
    UnkownGeneratorSummonButton = CompassPart<ui::Button>(root, "SummonTypes/Unknown");
    AncientGeneratorSummonButton = CompassPart<ui::Button>(root, "SummonTypes/Ancient");
    MasterworkSummonButton = CompassPart<ui::Button>(root, "SummonTypes/Masterwork");
    unstableEnergySummonImage = CompassPart<ui::Image>(root, "SummonTypes/Unstable/Icon");
    UnkownGeneratorSummonImage = CompassPart<ui::Image>(root, "SummonTypes/Unknown/Icon");
    AncientGeneratorSummonImage = CompassPart<ui::Image>(root, "SummonTypes/Ancient/Icon");
    MasterworkSummonImage = CompassPart<ui::Image>(root, "SummonTypes/Masterwork/Icon");
    SummonButtonResourceImage = CompassPart<ui::Image>(root, "SummonButton/Resource");
    SummonText = CompassPart<ui::TextLabel>(root, "SummonButton/Text");
    AvailableLevelsText = CompassPart<ui::TextLabel>(root, "AvailableLevels");
    CreditInfo = CompassPart<Valdrenn::CreditInfo>(root, "CreditInfo");
    LeaderboardButton = CompassPart<ui::Button>(root, "LeaderboardButton");
    LeaderboardCloseButton = CompassPart<ui::Button>(root, "Leaderboard/CloseButton");
    if (engine::Transform* at = root->Find("Leaderboard")) LeaderboardRoot = engine::Ref<engine::GameObject>(at->gameObject());
    MyLeaderboardEntry = CompassPart<DimensionLeaderboardEntry>(root, "Leaderboard/Mine");
    if (engine::Transform* at = root->Find("Leaderboard/Content"))
        LeaderboardEntryContentTransform = engine::Ref<engine::Transform>(at);
    DimensionInfoPanel = CompassPart<Valdrenn::DimensionInfoPanel>(root, "InfoPanel");
    if (engine::Transform* at = root->Find("SummonTypes")) SummonTypePanel = engine::Ref<engine::GameObject>(at->gameObject());

    // The listeners capture this Ref rather than the bare pointer and test it on each click, so
    // one that fires after the screen is gone does nothing.
    const engine::Ref<CompassMenu> self(this);
    const auto bind = [](const engine::Ref<ui::Button>& button, std::function<void()> action) {
        if (button) button->onClick.AddListener(std::move(action));
    };
    bind(CloseButton, [self] { if (self) self->CloseButtonClicked(); });
    bind(SummonButton, [self] { if (self) self->SummonButtonClicked(); });
    bind(RatesButton, [self] { if (self) self->RatesButtonClicked(); });
    bind(unstableEnergySummonButton, [self] { if (self) self->SetSummonType(SummonTypes::Unstable); });
    bind(UnkownGeneratorSummonButton, [self] { if (self) self->SetSummonType(SummonTypes::Unknown); });
    bind(AncientGeneratorSummonButton, [self] { if (self) self->SetSummonType(SummonTypes::Ancient); });
    bind(MasterworkSummonButton, [self] { if (self) self->SetSummonType(SummonTypes::Masterwork); });
    bind(LeaderboardButton, [self] { if (self) self->LoadLeaderboard(); });
    bind(LeaderboardCloseButton, [self] { if (self) CompassShow(self->LeaderboardRoot, false); });
    CompassShow(LeaderboardRoot, false);
    if (DimensionInfoPanel) DimensionInfoPanel->gameObject()->SetActive(false);
}

// Makes the type the current one and brings the stored preference, the selection marks, the level
// text and the price on the button in line with it. SummonRoutine reads _summonType later, so a
// change of selection has to go through here.
void CompassMenu::SetSummonType(SummonTypes type)
{
    engine::PlayerPrefs::SetInt(SummonTypeKey(), static_cast<std::int32_t>(type));
    _summonType = type;
    const std::pair<engine::Ref<ui::Button>, SummonTypes> buttons[] = {
        {unstableEnergySummonButton, SummonTypes::Unstable}, {UnkownGeneratorSummonButton, SummonTypes::Unknown},
        {AncientGeneratorSummonButton, SummonTypes::Ancient}, {MasterworkSummonButton, SummonTypes::Masterwork}};
    for (const auto& [button, own] : buttons) {
        if (!button) continue;
        if (engine::Transform* selected = button->transform()->Find("Selected")) selected->gameObject()->SetActive(own == type);
    }

    if (const SummonChoice* choice = ChoiceOf(type)) {
        const std::shared_ptr<DimensionManagerData> design = CompassDesign();
        const std::int64_t base = design ? design->GetDimensionLevel() : 0;
        const glm::ivec2 range = design ? design->GetLevelRange(choice->floor, 0, 0) : glm::ivec2(0, 0);
        if (AvailableLevelsText) {
            // The upper end of the range is exclusive, hence the minus one. With a base level of
            // 10 and a range of (0, 5), the text reads "Level 10 - 14".
            AvailableLevelsText->SetText(engine::StringFormat(choice->format, RaritiesExtensions::ColorHex(choice->floor),
                                                              base + range.x, base + range.y - 1));
        }
    }
    const std::shared_ptr<Currency> cost = CostOf(type);
    if (cost) {
        if (SummonButtonResourceImage) {
            SummonButtonResourceImage->gameObject()->SetActive(true);
            const AssetReference icon = cost->IconAssetReference();
            // With an invalid key the image stays active and keeps the sprite it had.
            if (icon.RuntimeKeyIsValid())
                VelkoCore::AddressablesExtensions::SetSprite(std::make_shared<engine::AssetReferenceSprite>(icon.AssetGUID),
                                                             SummonButtonResourceImage.get());
        }
        if (SummonText) SummonText->SetText(std::to_string(cost->Value));
    } else {
        if (SummonButtonResourceImage) SummonButtonResourceImage->gameObject()->SetActive(false);
        if (SummonText) SummonText->SetText("Open");
    }
}

void CompassMenu::Show()
{
    // The other menus are closed before this one opens, so that the sweep does not meet this
    // screen as an open menu.
    if (UIManager* menus = UIManager::Instance()) menus->CloseAll();
    UIMenu::Show();
    const auto stored = static_cast<SummonTypes>(engine::PlayerPrefs::GetInt(SummonTypeKey(), 0));
    // A stored type that the player can no longer afford falls back to Unstable. SetSummonType
    // also writes the preference, so the fallback replaces the stored choice.
    SetSummonType(HasEnoughCurrency(stored) ? stored : SummonTypes::Unstable);
    if (VisualTransform) VisualTransform->gameObject()->SetActive(true);
    UpdateVisualAsset();
    for (const auto& node : HunterNodes)
        if (node) node->Show();
    SetIcon(unstableEnergySummonImage, typeid(UnstableEnergy));
    SetIcon(UnkownGeneratorSummonImage, typeid(UnknownGenerator));
    SetIcon(AncientGeneratorSummonImage, typeid(AncientGenerator));
    SetIcon(MasterworkSummonImage, typeid(MasterworkGenerator));
    if (CreditInfo) {
        CreditInfo->SetTypes({typeid(UnknownGenerator), typeid(AncientGenerator), typeid(MasterworkGenerator),
                              typeid(Antimatter), typeid(UnstableEnergy)});
    }
    if (DimensionInfoPanel) {
        const engine::Ref<CompassMenu> self(this);
        // Closing the info panel means giving up the dimension. The null record makes
        // DiscardActiveDimension look up the current one, and true makes it save the result at
        // once.
        DimensionInfoPanel->HookCloseButton([self] { if (self) self->DiscardActiveDimension(nullptr, true, nullptr, nullptr); });
    }
    // This has to run before ShowSummonTypePanel, which decides by whether the info panel is
    // active.
    LoadActiveDimension();
    ShowSummonTypePanel();
}

// The type selection and the info panel take turns: the selection is visible while no dimension is
// shown. A layout without an info panel shows the selection.
void CompassMenu::ShowSummonTypePanel()
{
    CompassShow(SummonTypePanel, !(DimensionInfoPanel && DimensionInfoPanel->gameObject()->activeSelf()));
}

void CompassMenu::Hide()
{
    // The base call comes first because UpdateVisualAsset asks IsOpen to decide between drawing
    // and clearing the map.
    UIMenu::Hide();
    if (VisualTransform) VisualTransform->gameObject()->SetActive(false);
    UpdateVisualAsset();
    if (_mapExporter) _mapExporter->ClearVisuals();
    if (_dimensionalHub) _dimensionalHub->ClosePortal();
    // A leaderboard answer still on its way is no longer waited for.
    ++_leaderboardRequest;
    // LoadLeaderboard disables this button and leaves it to the answer to enable it again. Raising
    // the counter has just made that answer void, so the button must be released here.
    if (LeaderboardButton) LeaderboardButton->SetInteractable(true);
}

DimensionalHub* CompassMenu::DimensionalHub() const { return _dimensionalHub.get(); }

VelkoMapExporter* CompassMenu::HubMapExporter() const { return _mapExporter.get(); }

// Works in two stages. Without a scene it asks for one and returns; with a scene it loads the map
// if the screen is open and clears it if not. The load callback calls this method again, so a
// screen that was closed in the meantime ends up with a cleared map.
void CompassMenu::UpdateVisualAsset()
{
    if (!_hubScene) {
        if (_hasSubscribed || !VisualAssetReference || !VisualAssetReference->RuntimeKeyIsValid()) return;
        AddressablesManager* assets = AddressablesManager::Instance();
        if (assets == nullptr) return;
        // Set before subscribing, so that showing and hiding the screen while the scene is still
        // loading does not subscribe a second time.
        _hasSubscribed = true;
        const engine::Ref<CompassMenu> self(this);
        // The count lives on the heap because the callback may be copied; all copies must see the
        // same number for the first-report test to hold.
        auto reports = std::make_shared<int>(0);
        // The local catalog and a later remote one both report ready: only
        // the first report instantiates the scene.
        assets->OnInitialized([self, reports](bool) {
            if (++*reports != 1 || !self) return;
            AddressablesManager* manager = AddressablesManager::Instance();
            if (manager == nullptr) return;
            manager->InstantiateAssetAsync(AddressableGroupType::ReleaseOnDestroy, self->VisualAssetReference, nullptr,
                [self](engine::GameObject* scene) {
                    if (scene == nullptr) return;
                    // If the screen has gone, or another scene has taken the place, nobody would
                    // own this new instance, so it is destroyed here.
                    if (!self || self->_hubScene) {
                        engine::Object::Destroy(scene);
                        return;
                    }
                    self->_hubScene = engine::Ref<engine::GameObject>(scene);
                    if (self->VisualTransform) scene->transform()->SetParent(self->VisualTransform.get(), false);
                    scene->transform()->SetLocalPosition(glm::vec3(0.0f));
                    // glm's quaternion constructor takes w first, so this is the identity
                    // rotation. Together with the zero position it places the scene exactly on its
                    // parent.
                    scene->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                    self->_mapExporter = engine::Ref<VelkoMapExporter>(scene->GetComponent<VelkoMapExporter>());
                    self->_dimensionalHub = engine::Ref<Valdrenn::DimensionalHub>(scene->GetComponent<Valdrenn::DimensionalHub>());
                    if (self->_dimensionalHub) self->_dimensionalHub->Initialize();
                    // The scene's hunter nodes, unless the screen was given its own.
                    if (self->HunterNodes.empty()) {
                        for (HunterNode* node : scene->GetComponentsInChildren<HunterNode>(true)) {
                            self->HunterNodes.emplace_back(node);
                            // Show ran through HunterNodes while the list was still empty, so
                            // nodes that arrive with the scene on an open screen have to be shown
                            // here.
                            if (self->IsOpen()) node->Show();
                        }
                    }
                    if (self->_mapExporter) self->UpdateVisualAsset();
                });
        });
        return;
    }
    if (!_mapExporter) return;
    if (!IsOpen()) {
        _mapExporter->ClearVisuals();
        return;
    }
    if (GameManager* game = GameManager::Instance()) game->StartCoroutine(_mapExporter->LoadMapDataAddressables(std::nullopt, true));
}

// Brings the info panel in line with the save: a missing record, a missing dimension and an empty
// one all hide it, while anything else is displayed straight away without the portal delay.
void CompassMenu::LoadActiveDimension()
{
    if (!DimensionInfoPanel) return;
    const std::shared_ptr<UserDimensionSaveData> record = CurrentDimensionSave();
    const std::shared_ptr<DimensionData> active = record ? record->ActiveDimension : nullptr;
    if (!active || active->IsEmpty(true)) {
        DimensionInfoPanel->gameObject()->SetActive(false);
        return;
    }
    DimensionInfoPanel->gameObject()->SetActive(true);
    DimensionInfoPanel->ShowDimension(active, DimensionInfoSettings::ReadWrite(true), false, true);
}

void CompassMenu::SummonButtonClicked()
{
    // The handle counts as running until SummonRoutine ends, so repeated clicks during the poll
    // cannot start a second summon.
    if (_summonCoroutine.running()) return;
    GameManager* game = GameManager::Instance();
    if (game == nullptr) {
        engine::Debug::LogError("No game manager: no dimension can be summoned.");
        return;
    }
    _summonCoroutine = game->StartCoroutine(SummonRoutine(engine::Ref<CompassMenu>(this)));
}

// Takes a Ref because the screen may vanish while the poll is pending. Paths that end with the
// screen still present call end() to clear the handle.
engine::Routine CompassMenu::SummonRoutine(engine::Ref<CompassMenu> screen)
{
    // The flag is shared with the callback, so it stays valid even if the answer outlives this
    // routine. It starts as false, so a poll that finishes without reporting success stops the
    // summon.
    auto polled = std::make_shared<bool>(false);
    auto pollResult = [polled](bool ok) { *polled = ok; };
    co_yield GameHelper::Poll(pollResult);
    if (!screen) co_return;
    const auto end = [screen] { if (screen) screen->_summonCoroutine = {}; };
    if (!*polled) {
        end();
        co_return;
    }
    // Copied here so that Generate uses the type that was checked, even if the player selects
    // another one while the discard question is open.
    const SummonTypes type = screen->_summonType;
    if (!screen->HasEnoughCurrency(type)) {
        if (const std::shared_ptr<Currency> cost = CostOf(type)) InsufficientResources(*cost);
        end();
        co_return;
    }
    CompassShow(screen->SummonTypePanel, false);
    const std::shared_ptr<UserDimensionSaveData> record = CurrentDimensionSave();
    if (!record) {
        engine::Debug::LogError("No dimension table: no dimension can be summoned.");
        screen->ShowSummonTypePanel();
        end();
        co_return;
    }
    if (!record->ActiveDimension || record->ActiveDimension->IsEmpty(true)) {
        screen->Generate(type);
    } else {
        // Passing false skips the save, because Generate stores the replacement in the same
        // record. For rarities that need a question this call returns at once, and Generate runs
        // later from the popup's answer, after this routine has ended.
        screen->DiscardActiveDimension(record, false, [screen, type] { if (screen) screen->Generate(type); }, nullptr);
    }
    end();
}

// Creates and stores the dimension, reports it to the quests, starts portal and sound, schedules
// the info panel, and finally takes the payment. The balance is checked before anything is
// created, so a refusal changes neither the record nor the currency.
void CompassMenu::Generate(SummonTypes type)
{
    const std::shared_ptr<DimensionManagerData> design = CompassDesign();
    const std::shared_ptr<UserDimensionSaveData> record = CurrentDimensionSave();
    if (!design || !record) return;
    // The balance may have changed while the discard question was open.
    const std::shared_ptr<Currency> cost = CostOf(type);
    if (!HasEnoughCurrency(type)) {
        if (cost) InsufficientResources(*cost);
        ShowSummonTypePanel();
        return;
    }
    auto dimension = std::make_shared<DimensionData>(design->GenerateNewDimension(type));
    record->ActiveDimension = dimension;
    StoreDimensionSave(record);

    OpenDimensionRarityDropQuest message;
    message.Targets.push_back({dimension->Rarity, 0});
    QuestManager::SendQuestMessage(message, true);
    PlayerSaveData& save = PlayerSaveData::Instance();
    save.SaveDirtyData();

    if (_dimensionalHub) _dimensionalHub->CreatePortal(dimension->Rarity);
    // Rarities without a case below leave this null, and the portal then opens without a sound.
    const VelkoAudioId* sound = nullptr;
    switch (dimension->Rarity) {
    case Rarities::Rare: sound = &PortalSoundRare; break;
    case Rarities::Epic: sound = &PortalSoundEpic; break;
    case Rarities::Legendary: sound = &PortalSoundLegendary; break;
    case Rarities::Mythic: sound = &PortalSoundMythic; break;
    default: break;
    }
    if (MusicManager* music = MusicManager::Instance(); music != nullptr && sound != nullptr) music->PlayAudio(*sound);

    if (GameManager* game = GameManager::Instance()) {
        // A wait left from an earlier summon would open the info panel with the previous
        // dimension, so it is stopped before the new one starts.
        if (waitForParticleCoroutine.running()) game->StopCoroutine(waitForParticleCoroutine);
        waitForParticleCoroutine = game->StartCoroutine(PortalWait(engine::Ref<CompassMenu>(this), dimension));
    }

    if (cost) {
        if (ICurrencySaveDataHelper* holder = save.GetCurrency(*cost)) {
            // This must be tested before Consume, while the balance is still the old one. With a
            // maximum of 100, paying from 100 restarts the clock now; paying from 60 leaves the
            // running regeneration interval alone.
            if (type == SummonTypes::Unstable && holder->GetValue() >= save.GetUserMaxUnstableEnergy()) {
                // Regeneration counts from this payment.
                record->UnstableEnergyLastClaimTicks = ::VelkoTime::CurrentServerTime().Ticks();
                StoreDimensionSave(record);
            }
            // The amount is limited to what the holder has and cannot go below zero: a cost of 50
            // against a balance of 30 would take 30.
            holder->Consume(std::max(0, std::min(cost->Value, holder->GetValue())));
        }
    }
    save.SaveDirtyData();
}

// Gives the portal effect time to play before the info panel covers it. The dimension is passed
// in, so the panel shows the one this wait was started for rather than whatever the record holds
// by then.
engine::Routine CompassMenu::PortalWait(engine::Ref<CompassMenu> screen, std::shared_ptr<Valdrenn::DimensionData> dimension)
{
    const float seconds = screen ? screen->PortalWaitSeconds : 0.0f;
    co_yield engine::WaitForSeconds(seconds);
    if (!screen) co_return;
    if (screen->DimensionInfoPanel) {
        screen->DimensionInfoPanel->gameObject()->SetActive(true);
        screen->DimensionInfoPanel->ShowDimension(dimension, DimensionInfoSettings::ReadWrite(true), false, true);
    }
    screen->waitForParticleCoroutine = {};
}

// A null saveData stands for the current record. With nothing to discard it returns without
// calling either action, so a caller must not count on a callback. With save false, the change
// stays in the record and storing it is left to the caller.
void CompassMenu::DiscardActiveDimension(std::shared_ptr<UserDimensionSaveData> saveData, bool save,
                                         std::function<void()> discardAction, std::function<void()> keepAction)
{
    if (!saveData) saveData = CurrentDimensionSave();
    if (!saveData || !saveData->ActiveDimension || saveData->ActiveDimension->IsEmpty(true)) return;
    const engine::Ref<CompassMenu> self(this);
    // Everything is captured by value because the popup may run this long after the method has
    // returned.
    auto discard = [self, saveData, save, discardAction] {
        saveData->ActiveDimension = std::make_shared<DimensionData>(DimensionData::Empty());
        if (save) {
            StoreDimensionSave(saveData);
            PlayerSaveData::Instance().SaveDirtyData();
        }
        if (self && self->DimensionInfoPanel) self->DimensionInfoPanel->gameObject()->SetActive(false);
        // Closed before the follow-up runs: a summon that replaces the
        // dimension opens the portal again in the new rarity.
        if (self && self->_dimensionalHub) self->_dimensionalHub->ClosePortal();
        if (discardAction) discardAction();
        if (self) CompassShow(self->SummonTypePanel, true);
    };
    const Rarities rarity = saveData->ActiveDimension->Rarity;
    // These rarities are dropped without asking. Others, such as Legendary and Mythic, need a
    // confirmation first.
    if (rarity == Rarities::Common || rarity == Rarities::Rare || rarity == Rarities::Epic || rarity == Rarities::None) {
        discard();
        return;
    }
    // The keep action is wrapped in a test because callers pass nullptr for it, and calling an
    // empty std::function throws.
    PopupNotices().ShowYesNo("Discard Active Dimension", "Are you sure you want to discard the active dimension?", "Discard",
                             "Keep", discard, [keepAction] { if (keepAction) keepAction(); });
}

// Builds one line for each rarity in the drop table of the selected type, under a bold heading
// with the type's name. Without design data the popup shows the heading alone.
void CompassMenu::RatesButtonClicked()
{
    std::string name;
    switch (_summonType) {
    case SummonTypes::Unknown: name = "Unknown Generator"; break;
    case SummonTypes::Ancient: name = "Ancient Generator"; break;
    case SummonTypes::Masterwork: name = "Masterwork Generator"; break;
    case SummonTypes::MasterworkPicker: name = "MasterworkPicker Generator"; break;
    case SummonTypes::Unstable: name = "Unstable Energy"; break;
    }
    std::string lines;
    if (const std::shared_ptr<DimensionManagerData> design = CompassDesign()) {
        for (const auto& [rarity, weight] : design->GetDimensionDropTable(_summonType, 0).GetAllNormalizedWeights()) {
            if (!lines.empty()) lines += "\n";
            // Weights are fractions, so 0.125 is shown as "12.5%". The colour is cut to its first
            // six characters, the plain RGB digits.
            lines += fmt::format("<color=#{}>{}</color> {}%", RaritiesExtensions::ColorHex(rarity).substr(0, 6),
                                 RaritiesExtensions::Name(rarity), engine::FormatNumber(weight * 100.0, "F1"));
        }
    }
    PopupNotices().ShowOk("Rates", "<b>" + name + "</b>\n" + lines, "OK");
}

// Clears the old rows and asks the server for new ones. The button stays disabled until
// DrawLeaderboards or Hide releases it, so clicks cannot pile up requests.
void CompassMenu::LoadLeaderboard()
{
    if (LeaderboardButton) LeaderboardButton->SetInteractable(false);
    if (MyLeaderboardEntry) MyLeaderboardEntry->gameObject()->SetActive(false);
    if (LeaderboardEntryContentTransform) {
        for (engine::Transform* child : LeaderboardEntryContentTransform->children()) engine::Object::Destroy(child->gameObject());
    }
    // Each request remembers its own number. If request 3 is pending and Hide raises the counter
    // to 4, the answer to 3 no longer matches and is dropped.
    const std::uint32_t request = ++_leaderboardRequest;
    GameManager* game = GameManager::Instance();
    // Without a connection no answer would ever come: fail at once.
    if (game == nullptr || !Subsystem<IGameHub>().WebsocketConnected()) {
        DrawLeaderboards(std::nullopt);
        return;
    }
    game->SubmitDimensionLeaderboardGet(std::nullopt, [self = engine::Ref<CompassMenu>(this), request](const ws::WSGameSync& answer) {
        if (self && self->_leaderboardRequest == request) self->DrawLeaderboards(answer);
    });
}

// An absent message means that the server was not reached, and one that cannot be read as
// leaderboard data is refused with a different text. Both refusals and success enable the button
// again.
void CompassMenu::DrawLeaderboards(const std::optional<ws::WSGameSync>& message)
{
    const auto refuse = [this](const char* text) {
        PopupNotices().ShowOk("Error", text, "Ok");
        if (LeaderboardButton) LeaderboardButton->SetInteractable(true);
        if (MyLeaderboardEntry) MyLeaderboardEntry->gameObject()->SetActive(false);
        CompassShow(LeaderboardRoot, false);
    };
    if (!message) {
        refuse("Unable to fetch leaderboards from the server. Please try again later.");
        return;
    }
    const std::optional<ws::WSDimensionLeaderboardData> board = message->GetDataAs<ws::WSDimensionLeaderboardData>();
    if (!board) {
        refuse("Unable to fetch leaderboards. Reason: Unknown error.");
        return;
    }
    engine::Debug::Log(message->Data.value_or(""));
    // A board without entries is not an error: the panel still opens, with the player's own row
    // and an empty list.
    if (board->Data && LeaderboardEntryPrefab && LeaderboardEntryContentTransform) {
        for (const ws::WSDimensionLeaderboardEntry& entry : *board->Data) {
            engine::GameObject* row = engine::Object::Instantiate(LeaderboardEntryPrefab, LeaderboardEntryContentTransform.get());
            if (auto* line = row->GetComponent<DimensionLeaderboardEntry>()) line->SetEntry(entry, false);
        }
    }
    if (MyLeaderboardEntry) {
        ws::WSDimensionLeaderboardEntry own;
        if (board->MyData) {
            own = *board->MyData;
        } else {
            // A player without a ranking of their own still gets a row, filled with just the id
            // and, if known, the name.
            GameManager* game = GameManager::Instance();
            own.UserId = game != nullptr && game->User() ? game->User()->id : VelkoCore::RESTGameHost().FetchUserId();
            if (game != nullptr) own.Name = game->UserName();
        }
        MyLeaderboardEntry->SetEntry(own, true);
        MyLeaderboardEntry->gameObject()->SetActive(true);
    }
    if (LeaderboardButton) LeaderboardButton->SetInteractable(true);
    CompassShow(LeaderboardRoot, true);
}

void CompassMenu::CloseButtonClicked()
{
    // A running summon keeps its handle until it ends: no second one meanwhile.
    Hide();
    UIManager* menus = UIManager::Instance();
    if (StageSelectMenu* select = menus != nullptr ? menus->GetMenu<StageSelectMenu>() : nullptr) {
        // The previous selection is copied back before it is cleared, and both happen before Show,
        // so the stage menu opens with the selection already restored.
        select->CurrentSelectedData = select->PreviousSelectedData;
        select->PreviousSelectedData = {};
        select->Show();
    }
}

void CompassMenu::ScheduleNextClaimTime()
{
    UnstableEnergyClaims::ScheduleNextClaimTime();
}

void CompassMenu::InsufficientResources(const Currency& currency)
{
    // Worked out now and captured as a bool: the popup's button may be pressed after the caller's
    // currency object is gone, so the callback must not keep the reference.
    const bool energy = typeid(currency) == typeid(UnstableEnergy);
    Currency& kind = const_cast<Currency&>(currency);
    PopupNotices().ShowOk("Insufficient resources", "Not enough " + kind.Name() + " to open a portal.", "Ok", [energy] {
        // For unstable energy, confirming the notice leads on to the purchase dialog if a shop is
        // available; for other currencies it just closes the notice.
        if (energy) {
            if (ShopUI* shop = ShopUI::Current()) shop->ShowPurchaseModalByProductId("UnstableEnergyRefresh");
        }
    });
}

}  // namespace Valdrenn
