// The squad missions tab: view, loadout choice and the check before loading.
#include "dimensions/ui/SquadMissionsMenu.h"

#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "dimensions/DimensionData.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/SquadMission.h"
#include "dimensions/ui/DimensionInfoPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "playerdata/records/CharacterLoadoutData.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "social/ui/SquadMenu.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "webapi/Dto/Squad.h"

#include <fmt/format.h>

#include <optional>
#include <string>

namespace Valdrenn {

namespace ui = engine::ui;
using HalvaneWebAPIShared::Dto::UserSquad;

namespace {

// Looks up a child by its path relative to root. A missing child and a missing component both give
// an empty Ref, so users of the parts test them first.
template <class T>
engine::Ref<T> MissionPart(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    T* found = at != nullptr ? at->gameObject()->GetComponent<T>() : nullptr;
    return found != nullptr ? engine::Ref<T>(found) : engine::Ref<T>();
}

// Accepts null, so callers can pass the get() of a part that was not found.
void SetShown(engine::GameObject* object, bool shown)
{
    if (object != nullptr) object->SetActive(shown);
}

// The progression of a fetched squad record; none when any part is missing.
std::optional<std::int32_t> ProgressionOf(const std::shared_ptr<UserSquad>& squad)
{
    if (!squad || !squad->squad_info || !squad->squad_info->squad_data) return std::nullopt;
    return squad->squad_info->squad_data->Progression;
}

// Fetches the squad from the server (never the cache) into `out`.
engine::Routine FetchSquad(std::shared_ptr<std::shared_ptr<UserSquad>> out)
{
    engine::Routine fetch =
        PlayerSaveData::Instance().GetSquad(false, [out](std::shared_ptr<UserSquad> squad) { *out = std::move(squad); });
    co_yield std::move(fetch);
}

// Null when there is no inventory table; the callers then skip the loadout work.
std::shared_ptr<InventorySaveData> Inventory()
{
    auto table = PlayerSaveData::Instance().Inventory().CurrentData();
    return table ? table->GetData(true) : nullptr;
}

// Expects the record obtained from Inventory() with its change already made, puts it back into the
// table and then has the dirty data saved.
void StoreInventory(const std::shared_ptr<InventorySaveData>& inventory)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (auto table = save.Inventory().CurrentData()) table->SaveData(inventory);
    save.SaveDirtyData();
}

// Falls back to 0 when the user table or its record is absent, so a mission can still be
// generated.
std::int32_t PlayerLevel()
{
    UserDataDB* user = PlayerSaveData::Instance().UserData_();
    const std::shared_ptr<UserDataSaveData> data = user != nullptr ? user->GetData(true) : nullptr;
    return data ? data->Level : 0;
}

}  // namespace

// Null until there is a UIManager.
SquadMissionsMenu* SquadMissionsMenu::Current()
{
    UIManager* menus = UIManager::Instance();
    return menus != nullptr ? menus->GetMenu<SquadMissionsMenu>() : nullptr;
}

void SquadMissionsMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    engine::Transform* root = transform();
    if (engine::Transform* at = root->Find("Loading")) LoadingRoot = engine::Ref<engine::GameObject>(at->gameObject());
    if (engine::Transform* at = root->Find("Content")) SquadMissionRoot = engine::Ref<engine::GameObject>(at->gameObject());
    DimensionInfoPanel = MissionPart<Valdrenn::DimensionInfoPanel>(root, "Content/InfoPanel");
    NotInSquadText = MissionPart<ui::TextLabel>(root, "Content/NotInSquad");
    LoadoutDropdown = MissionPart<ui::Dropdown>(root, "Content/Loadout");
    // The listener captures a Ref instead of this, so a value change arriving after the screen is
    // destroyed does nothing.
    const engine::Ref<SquadMissionsMenu> self(this);
    if (LoadoutDropdown) LoadoutDropdown->onValueChanged.AddListener([self](int index) {
        if (self) self->LoadoutValueChanged(index);
    });
}

void SquadMissionsMenu::Show()
{
    UIMenu::Show();
    // Hide clears the flag, so this branch serves a repeated Show without a Hide between; it shows
    // the content without fetching again.
    if (SquadMissionUpdated) {
        SetShown(SquadMissionRoot.get(), true);
        return;
    }
    // A screen hidden and shown again during a fetch keeps the running update instead of starting
    // a second one that would fill the same widgets.
    if (!_viewUpdate.running()) StartUpdate();
}

void SquadMissionsMenu::Hide()
{
    UIMenu::Hide();
    SquadMissionUpdated = false;
}

void SquadMissionsMenu::StartUpdate()
{
    // GameManager runs the routine, not this screen, which is why the routine takes a Ref and
    // checks it after the fetch. Without a GameManager no update starts and a later Show tries
    // again.
    if (GameManager* game = GameManager::Instance()) {
        _viewUpdate = game->StartCoroutine(UpdateSquadMissionView(engine::Ref<SquadMissionsMenu>(this)));
    }
}

// Shows the loading label, waits for the squad, then fills the panel and the loadout list before
// swapping the content back in. Besides StartUpdate, the notice in CustomPollEnumerator starts it
// directly, without looking at SquadMissionUpdated.
engine::Routine SquadMissionsMenu::UpdateSquadMissionView(engine::Ref<SquadMissionsMenu> screen)
{
    if (!screen) co_return;
    SetShown(screen->LoadingRoot.get(), true);
    SetShown(screen->SquadMissionRoot.get(), false);
    // The fetch callback shares ownership of this slot, so it can write its result even if this
    // routine no longer exists. A slot left null counts as having no squad.
    auto squad = std::make_shared<std::shared_ptr<UserSquad>>();
    engine::Routine fetch = FetchSquad(squad);
    co_yield std::move(fetch);
    if (!screen) co_return;

    Valdrenn::DimensionInfoPanel* panel = screen->DimensionInfoPanel.get();
    if (const std::optional<std::int32_t> progression = ProgressionOf(*squad)) {
        // CustomPollEnumerator later compares a fresh progression with this dimension's Level, so
        // Generate has to carry the progression given here into Level.
        auto dimension = std::make_shared<DimensionData>(SquadMission::Generate(
            *progression, SquadMission::ActiveSeason(), SquadMission::DesignThresholds(), PlayerLevel()));
        if (panel != nullptr) {
            const engine::Ref<SquadMissionsMenu> self = screen;
            // The panel keeps this function, so it holds a Ref to the screen; once the screen is
            // gone it returns an empty routine instead of calling into it.
            panel->CustomPollEnumerator = [self](std::shared_ptr<DimensionData> shown) -> engine::Routine {
                if (self) return self->CustomPollEnumerator(std::move(shown));
                return engine::Routine();
            };
            panel->CustomStageProcessor = &SquadMissionsMenu::CustomStageProcessor;
            panel->ShowDimension(dimension, DimensionInfoSettings::ReadWrite(false), true, false);
            if (panel->DimensionSlotEntry) panel->DimensionSlotEntry->gameObject()->SetActive(false);
            if (panel->RarityText) panel->RarityText->gameObject()->SetActive(false);
            panel->gameObject()->SetActive(true);
            panel->DefaultGameMode = GameMode::SquadDimension;
            if (panel->LoadoutsButton) panel->LoadoutsButton->gameObject()->SetActive(false);
            panel->HookEnterButton(&SquadMissionsMenu::EnterButtonHook);
        }
        if (screen->NotInSquadText) screen->NotInSquadText->gameObject()->SetActive(false);
    } else {
        if (panel != nullptr) panel->gameObject()->SetActive(false);
        if (screen->NotInSquadText) screen->NotInSquadText->gameObject()->SetActive(true);
    }

    // The list is rebuilt from the stored loadouts on each update, so it is emptied first to avoid
    // duplicates.
    if (ui::Dropdown* dropdown = screen->LoadoutDropdown.get()) {
        dropdown->options.clear();
        const std::shared_ptr<InventorySaveData> inventory = Inventory();
        if (inventory && inventory->CharacterLoadouts && inventory->CharacterLoadouts->is_array()) {
            for (const auto& stored : *inventory->CharacterLoadouts) {
                const CharacterLoadoutData loadout = CharacterLoadoutData::FromStored(stored);
                // The label counts from one while the stored choice counts from zero: the first
                // entry sees a size of 0 and reads "[Loadout 1]", and choosing it stores 0. An
                // unnamed loadout shows just the number part.
                dropdown->options.push_back(
                    {fmt::format("[Loadout {0}] {1}", dropdown->options.size() + 1, loadout.LoadoutName.value_or(""))});
            }
        }
        if (inventory) {
            // A player who never chose gets the first loadout, saved at once so that the stored
            // choice is set from then on.
            if (!inventory->SquadLoadout) {
                inventory->SquadLoadout = 0;
                StoreInventory(inventory);
            }
            // Setting the value silently keeps this from going through LoadoutValueChanged as if
            // the player had chosen.
            dropdown->SetValueWithoutNotify(*inventory->SquadLoadout);
        }
        dropdown->RefreshShownValue();
    }

    SetShown(screen->LoadingRoot.get(), false);
    SetShown(screen->SquadMissionRoot.get(), true);
    // Dropping the handle here makes Updating() false although the routine is still on its last
    // lines.
    screen->_viewUpdate = engine::Coroutine();
    screen->SquadMissionUpdated = true;
}

void SquadMissionsMenu::LoadoutValueChanged(int index)
{
    const std::shared_ptr<InventorySaveData> inventory = Inventory();
    // An unset choice differs from every index, so the first pick is stored, while picking the
    // current entry again causes no save.
    if (!inventory || inventory->SquadLoadout == std::optional<std::int32_t>(index)) return;
    inventory->SquadLoadout = index;
    StoreInventory(inventory);
}

// Compares the squad's progression now with the one the view was built from. With a view built at
// 7 and a squad now at 8, the entry is vetoed and the notice ends in "advanced to 8"; with 7 and 7
// it returns without touching the panel.
engine::Routine SquadMissionsMenu::CustomPollEnumerator(std::shared_ptr<DimensionData> dimension)
{
    const engine::Ref<SquadMissionsMenu> self(this);
    auto squad = std::make_shared<std::shared_ptr<UserSquad>>();
    engine::Routine fetch = FetchSquad(squad);
    co_yield std::move(fetch);
    const std::optional<std::int32_t> progression = ProgressionOf(*squad);
    // Only a progression that was fetched and differs from the shown level leads to the veto
    // below.
    if (!progression || !dimension || *progression == dimension->Level) co_return;
    // The panel reads its verdict from this field, not from the routine, which has no return
    // value.
    if (self && self->DimensionInfoPanel) self->DimensionInfoPanel->CustomPollResult = false;
    // The rebuild waits for the player's "Ok" and needs the screen to exist still at that moment.
    PopupNotices().ShowOk(std::string("Error"), kAdvancedText + std::to_string(*progression), std::string("Ok"), [self] {
        GameManager* game = GameManager::Instance();
        if (self && game != nullptr) game->StartCoroutine(UpdateSquadMissionView(self));
    });
}

// Edits the given stage in place, emptying both places where it holds completion rewards.
void SquadMissionsMenu::CustomStageProcessor(DimensionStage* stage)
{
    if (stage == nullptr) return;
    stage->CompleteReward.clear();
    stage->CompleteRewardList.clear();
}

// Does nothing when there is no squad screen. Being static, it can be hooked without keeping this
// screen alive or checking for it.
void SquadMissionsMenu::EnterButtonHook()
{
    if (SquadMenu* squad = SquadMenu::Current()) squad->Hide();
}

// The child names must match the paths looked up in AddressablesAwake; a renamed child leaves its
// Ref empty and that part of the view is silently skipped.
engine::Prefab SquadMissionsMenuTemplate()
{
    return engine::Prefab("SquadMissionsMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        // Half of the 1920 by 1080 size set below, which puts the root at the middle of that area.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 25;
        TemplateLabel(root, "Loading", {0, 0}, {600, 80}).SetText("Loading...");
        engine::GameObject& content = TemplateNode(root, "Content", {0, 0}, {1600, 900});
        // The instance name is what makes the path "Content/InfoPanel" resolve.
        engine::Object::Instantiate(DimensionInfoPanelTemplate(), content.transform(), "InfoPanel");
        TemplateLabel(content, "NotInSquad", {0, 0}, {900, 80}).SetText("Join a squad to play squad missions.");
        TemplateNode(content, "Loadout", {0, -420}, {600, 80}).AddComponent<ui::Dropdown>();
        root.AddComponent<SquadMissionsMenu>();
    });
}

// The GUID registered here and the one in the returned reference must stay the same string, as the
// reference finds the template by it.
engine::AssetReferenceGameObjectPtr RegisterSquadMissionsMenuTemplate()
{
    engine::AssetCatalog::RegisterTemplate("ui-SquadMissionsMenu", "UI/SquadMissionsMenu", SquadMissionsMenuTemplate());
    UIManager::RegisterMenuType(typeid(SquadMissionsMenu));
    return std::make_shared<engine::AssetReferenceGameObject>("ui-SquadMissionsMenu");
}

}  // namespace Valdrenn
