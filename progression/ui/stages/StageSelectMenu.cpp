/*
 * Runs the stage-select screen as a small navigation state that is redrawn from scratch on each
 * step. CurrentSelectedData says what is shown (nothing for the root list, an entry, or a region)
 * and PreviousSelectedData remembers a single step back. Clicks change that pair and call
 * DrawView, which destroys the old tiles and columns and builds new ones or hands over to another
 * screen. The last region, node and difficulty are kept apart from it, so that a redraw can return
 * to the same node and its detail popup. AddressablesAwake has to find the parts before any of
 * this can show something.
 */
#include "progression/ui/stages/StageSelectMenu.h"
#include "dimensions/ui/CompassMenu.h"
#include "dimensions/ui/HunterScreens.h"
#include "dimensions/ui/TrialMenu.h"

#include "dimensions/ui/DimensionDungeonMenu.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/AddressablesExtensions.h"
#include "framework/RESTGameHost.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "progression/stages/Stage.h"
#include "progression/stages/StageSelectData.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "app/GameManager.h"
#include "battle/ui/GPSMenu.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/Tooltip.h"
#include "ui/widgets/CreditInfo.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/GameLockButton.h"

#include <algorithm>
#include <utility>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Finds a component by child path. A missing child or a child without the component gives an empty
// Ref instead of an error, so users of the parts test them first. The root itself must not be
// null.
template <class T>
engine::Ref<T> Part(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? engine::Ref<T>() : engine::Ref<T>(at->gameObject()->GetComponent<T>());
}

engine::Ref<engine::GameObject> ObjectAt(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? engine::Ref<engine::GameObject>() : engine::Ref<engine::GameObject>(at->gameObject());
}

void SetText(const engine::Ref<ui::TextLabel>& label, std::string text)
{
    if (label) label->SetText(std::move(text));
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object) object->SetActive(shown);
}

// Switches the whole object that carries the component. A Ref to a GameObject still picks the
// plain overload above, since a non-template function wins over a template on an equal match.
template <class T>
void SetShown(const engine::Ref<T>& component, bool shown)
{
    if (component) component->gameObject()->SetActive(shown);
}

std::shared_ptr<LevelManagerData> Levels()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data != nullptr ? data->LevelManager() : nullptr;
}

// Objects are deactivated before they are destroyed, so they are out of view whatever moment the
// engine really removes them. The pointers must not be null; ClearView filters them.
void DestroyAll(std::vector<engine::GameObject*> objects)
{
    for (engine::GameObject* object : objects) {
        object->SetActive(false);
        engine::Object::Destroy(object);
    }
}

}  // namespace

// ---- StageSelectMenu ----

StageSelectMenu* StageSelectMenu::Current()
{
    UIManager* menus = UIManager::Instance();
    return menus != nullptr ? menus->GetMenu<StageSelectMenu>() : nullptr;
}

void StageSelectMenu::Open()
{
    StageSelectMenu* screen = Current();
    if (screen == nullptr) {
        engine::Debug::LogError("The stage-select screen is not loaded; it cannot be opened now.");
        return;
    }
    screen->Show();
}

// The preference key is per user: user 42 gets "SSM_DIFF_42". Without a user record the id is 0
// and the host is not asked, so the choice goes under "SSM_DIFF_0".
std::string StageSelectMenu::DifficultyKey()
{
    const std::int32_t id = PlayerSaveData::Instance().UserRecord() ? VelkoCore::RESTGameHost().FetchUserId() : 0;
    return engine::StringFormat("SSM_DIFF_{0}", id);
}

// Looks up the parts by path and connects the listeners that last as long as the screen. Later
// draws refill the difficulty options but add no listener to the dropdown, so one change gives one
// call.
void StageSelectMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    engine::Transform* root = transform();
    StageSelectRoot = ObjectAt(root, "StageSelectRoot");
    StageDetailRoot = ObjectAt(root, "StageDetailRoot");
    StageDetailPopupRoot = ObjectAt(root, "StageDetailPopupRoot");
    StageGroupTitleText = Part<ui::TextLabel>(root, "StageSelectRoot/Title");
    StageGroupCloseButton = Part<ui::Button>(root, "StageSelectRoot/CloseButton");
    StageDifficultyDropdown = Part<ui::Dropdown>(root, "StageSelectRoot/Difficulty");
    StageListTitleText = Part<ui::TextLabel>(root, "StageDetailRoot/Title");
    StageListCloseButton = Part<ui::Button>(root, "StageDetailRoot/CloseButton");
    StageListDetailCloseButton = Part<ui::Button>(root, "StageDetailPopupRoot/CloseButton");
    StageDetailPanel = Part<StageSelectDetailPanel>(root, "StageDetailPopupRoot/Panel");
    CreditInfo = Part<Valdrenn::CreditInfo>(root, "CreditInfo");
    if (engine::Transform* at = root->Find("StageSelectRoot/Content")) StageGroupEntryContentTransform = engine::Ref<engine::Transform>(at);
    if (engine::Transform* at = root->Find("StageDetailRoot/Content")) StageListEntryContentTransform = engine::Ref<engine::Transform>(at);

    // The listeners hold the screen through a Ref and test it at the click, instead of capturing a
    // bare pointer.
    const engine::Ref<StageSelectMenu> self(this);
    if (StageGroupCloseButton) StageGroupCloseButton->onClick.AddListener([self] { if (self) self->CloseStageGroup(); });
    if (StageListCloseButton) StageListCloseButton->onClick.AddListener([self] { if (self) self->CloseStageList(); });
    if (StageListDetailCloseButton) {
        StageListDetailCloseButton->onClick.AddListener([self] { if (self) SetShown(self->StageDetailPopupRoot, false); });
    }
    SetShown(StageDetailPopupRoot, false);
    if (StageDifficultyDropdown) {
        // Hidden until a scenario entry is drawn, the one view that offers a difficulty choice.
        // Its value is still read through Difficulty() while it is hidden.
        SetShown(StageDifficultyDropdown, false);
        StageDifficultyDropdown->options.clear();
        if (const auto levels = Levels(); levels && levels->StageDifficulties) {
            for (const std::string& name : *levels->StageDifficulties) StageDifficultyDropdown->options.push_back({name});
        }
        StageDifficultyDropdown->onValueChanged.AddListener([self](int index) {
            if (self) self->StageDifficultyChanged(index);
        });
    }
}

// Draws from the selection as it stands, so a screen that was merely hidden comes back to the
// entry or region it was on.
void StageSelectMenu::Show()
{
    UIMenu::Show();
    HubScreenHooks::Run(HubScreenHooks::Current().HideChat, "HubScreenHooks::HideChat", "the chat screen");
    if (CreditInfo) CreditInfo->SetTypes({typeid(UnstableEnergy)});
    DrawView();
}

// Removes the tiles and columns but keeps the selection; callers that want to start at the root
// next time clear it themselves.
void StageSelectMenu::Hide()
{
    UIMenu::Hide();
    ClearView();
    // Opened from the automatic-battle screen: back to it.
    if (CameFromGPS) {
        // The flag is reset before the other screen is shown, so the return happens once per
        // visit.
        CameFromGPS = false;
        UIManager* manager = UIManager::Instance();
        if (GPSMenu* repeat = manager != nullptr ? manager->GetMenu<GPSMenu>() : nullptr) repeat->Show();
    }
}

void StageSelectMenu::DelaySnapTo(engine::Transform* target)
{
    if (target == nullptr) return;
    StartOnGameManager(SnapLater(engine::Ref<engine::Transform>(target), AnchorOffset));
}

// Scrolls the enclosing horizontal list until the target stands at its left edge, shifted by the
// offset. It gives up quietly when the target has no scroll view around it or the content has no
// horizontal layout.
engine::Routine StageSelectMenu::SnapLater(engine::Ref<engine::Transform> target, glm::vec2 offset)
{
    // Waiting one step lets the draw that created the target finish. Another draw may destroy the
    // target in the meantime, hence the second test after DelaySnapTo's own.
    co_yield nullptr;
    if (!target) co_return;
    ui::ScrollRect* view = target->gameObject()->GetComponentInParent<ui::ScrollRect>();
    ui::RectTransform* content = view != nullptr ? view->content.get() : nullptr;
    const ui::HorizontalLayoutGroup* layout =
        content != nullptr ? content->gameObject()->GetComponent<ui::HorizontalLayoutGroup>() : nullptr;
    if (layout == nullptr) co_return;
    // The widget tree lays out as it changes: nothing to rebuild here.
    engine::Transform* frame = view->transform();
    // Both positions are measured in the scroll view's own space, and their difference is how far
    // the content must move. With the content at 100, the target less its padding at 700 and no
    // offset, the new x is -600.
    const float cx = frame->InverseTransformPoint(content->transform()->position()).x;
    const glm::vec3 left = target->position() - glm::vec3(static_cast<float>(layout->padding.left), 0.0f, 0.0f);
    const float tx = frame->InverseTransformPoint(left).x;
    content->anchoredPosition = {cx - tx + offset.x, content->anchoredPosition.y + offset.y};
}

void StageSelectMenu::OnLogout()
{
    UIMenu::OnLogout();
    ClearSelection();
}

// The dropdown holds the current difficulty for the whole screen; without one, everything is drawn
// at difficulty 0.
int StageSelectMenu::Difficulty() const
{
    return StageDifficultyDropdown ? StageDifficultyDropdown->value() : 0;
}

// Empties the screen without touching the selection. The objects are collected first and both
// lists cleared before anything is destroyed, so the lists do not refer to dying objects.
void StageSelectMenu::ClearView()
{
    std::vector<engine::GameObject*> objects;
    for (const auto& tile : StageGroupEntries) if (tile) objects.push_back(tile->gameObject());
    for (const auto& column : StageListEntries) if (column) objects.push_back(column->gameObject());
    StageGroupEntries.clear();
    StageListEntries.clear();
    DestroyAll(std::move(objects));
    SetShown(StageDifficultyDropdown, false);
}

// Full reset, used at logout so that the next user does not start in the former user's region.
// LastSelectedDifficulty may stay: with the region null, the sameness test in
// OnSelectListEntryDetail fails anyway.
void StageSelectMenu::ClearSelection()
{
    CurrentSelectedData = {};
    PreviousSelectedData = {};
    LastSelectedRegion = nullptr;
    LastSelectedNode = nullptr;
    CameFromGPS = false;
}

// Forgets the remembered node but leaves the navigation pair alone, so the screen stays where it
// is.
void StageSelectMenu::ClearStageSelection()
{
    LastSelectedRegion = nullptr;
    LastSelectedNode = nullptr;
}

// Dropping the node makes DrawRegion fall back to the glowing column instead of returning to the
// stage selected before. A closed screen needs no draw, as Show does it.
void StageSelectMenu::ChapterAdvanced()
{
    LastSelectedNode = nullptr;
    if (IsOpen()) DrawView();
}

// Leaves the region view for the tile list it was opened from, where unlocks are worked out anew.
// With a region as current and a scenario entry as previous, the scenario becomes current and
// previous is emptied; any other state is just redrawn.
void StageSelectMenu::RegionAdvanced()
{
    if (CurrentSelectedData.Region && PreviousSelectedData.Entry && !PreviousSelectedData.Region) {
        CurrentSelectedData = PreviousSelectedData;
        PreviousSelectedData = {};
    }
    if (IsOpen()) DrawView();
}

// Rebuilds the screen from CurrentSelectedData. A region takes precedence over an entry, and
// DrawEntry is reached only when the selection is neither empty nor a region.
void StageSelectMenu::DrawView()
{
    ClearView();
    // Both lists are active while they fill, so that new tiles and columns set themselves up;
    // the end of the draw shows the ones that hold entries.
    SetShown(StageSelectRoot, true);
    SetShown(StageDetailRoot, true);
    const std::shared_ptr<LevelManagerData> levels = Levels();
    if (CurrentSelectedData.Empty()) {
        SetText(StageGroupTitleText, DefaultStageGroupTitle);
        if (levels && levels->StageSelectDatas) {
            for (const auto& entry : *levels->StageSelectDatas) DrawStageSelectData(entry);
        }
    } else if (CurrentSelectedData.Region) {
        DrawRegion(CurrentSelectedData.Region);
    } else {
        DrawEntry(CurrentSelectedData.Entry);
        return;  // DrawEntry ends with a redraw or shows its own tiles
    }
    SetShown(StageSelectRoot, !StageGroupEntries.empty());
    SetShown(StageDetailRoot, !StageListEntries.empty());
}

// Draws a region as one column per node level, then picks the column to light, scroll to and open
// in the detail panel.
void StageSelectMenu::DrawRegion(const std::shared_ptr<RegionData>& region)
{
    const std::int32_t d = Difficulty();
    SetText(StageListTitleText, region->FriendlyName);
    // Non-event nodes grouped by level, groups in order of first appearance.
    std::vector<std::pair<std::int32_t, std::vector<std::shared_ptr<QuestNodeData>>>> groups;
    if (region->QuestNodeDatas) {
        for (const auto& node : *region->QuestNodeDatas) {
            if (!node || node->NodeType == NodeTypes::Event) continue;
            const std::int32_t level = node->GetNodeLevel(d);
            // Grouping goes by level at the current difficulty: nodes of levels 5, 7 and 5 give
            // two columns, the first with both level 5 nodes. The list is not sorted, so the order
            // of the data is the order on screen.
            auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == level; });
            if (group == groups.end()) {
                groups.emplace_back(level, std::vector<std::shared_ptr<QuestNodeData>>{node});
            } else {
                group->second.push_back(node);
            }
        }
    }
    if (!StageListEntryContentTransform) return;
    const auto count = static_cast<std::int32_t>(groups.size());
    const engine::Ref<StageSelectMenu> self(this);
    const auto addColumn = [&](std::shared_ptr<RegionData> columnRegion,
                               const std::vector<std::shared_ptr<QuestNodeData>>& nodes, std::int32_t index) {
        engine::GameObject* go = engine::Object::Instantiate(StageListEntryPrefab, StageListEntryContentTransform.get());
        auto* column = go != nullptr ? go->GetComponent<StageListEntry>() : nullptr;
        if (column == nullptr) return;
        column->SetData(std::move(columnRegion), d, nodes, index, count, [self](auto r, auto n) {
            if (self) self->OnSelectListEntryDetail(std::move(r), std::move(n));
        });
        StageListEntries.emplace_back(column);
    };
    for (std::int32_t i = 0; i < count; ++i) addColumn(region, groups[static_cast<std::size_t>(i)].second, i);
    // Filler columns behind the last group: no region, no nodes and an index equal to count, which
    // leaves their buttons disabled and their paths hidden.
    for (std::int32_t i = 0; i < FillEmptyNodes; ++i) addColumn(nullptr, {}, count);

    StageListEntry* glowing = nullptr;
    std::int32_t glowLevel = 0;
    for (const auto& column : StageListEntries) {
        if (!column || !column->Interactable) continue;
        std::int32_t top = 0;
        for (const auto& node : column->NodeDatas) top = std::max(top, node ? node->GetNodeLevel(d) : 0);
        // The highest level among the interactable columns wins, not the last position, because
        // the groups are unsorted. If levels 5 and 7 are interactable and 9 is not, the column of
        // 7 glows.
        if (glowing == nullptr || top > glowLevel) {
            glowing = column.get();
            glowLevel = top;
        }
    }
    if (glowing != nullptr) glowing->SetGlow(true);

    StageListEntry* remembered = nullptr;
    for (const auto& column : StageListEntries) {
        // The node is matched by pointer, so one remembered from another region is simply not
        // found here, and the glowing column is used.
        if (column && column->Holds(LastSelectedNode)) {
            remembered = column.get();
            break;
        }
    }
    // Closes a popup left from an earlier view when there is nothing to return to. If a target
    // with a stage exists, the call at the end of this method opens the popup again.
    SetShown(StageDetailPopupRoot, region == LastSelectedRegion && remembered != nullptr);
    StageListEntry* target = remembered != nullptr ? remembered : glowing;
    if (target != nullptr) DelaySnapTo(target->transform());
    if (target != nullptr && target->RegionData && target->NodeDatas[0]) {
        // Returns to the remembered node, or else opens the first node of the glowing column. For
        // an unchanged node and difficulty that call skips refilling the panel.
        OnSelectListEntryDetail(target->RegionData, remembered != nullptr ? LastSelectedNode : target->NodeDatas[0]);
    }
}

// Handles a selected menu entry in one of two ways. Scenario and dimension entries fill this
// screen with tiles and reach the end of the method; the other types open a different screen, or
// go back, and return early.
void StageSelectMenu::DrawEntry(const std::shared_ptr<StageSelectData>& entry)
{
    SetText(StageGroupTitleText, entry->StageText);
    switch (entry->StageType) {
    case StageSelectType::Scenario: {
        if (!entry->SubData) {
            BackToRoot();
            return;
        }
        const std::shared_ptr<LevelManagerData> levels = Levels();
        if (StageDifficultyDropdown) {
            StageDifficultyDropdown->options.clear();
            if (levels && levels->StageDifficulties) {
                for (const std::string& name : *levels->StageDifficulties) {
                    StageDifficultyDropdown->options.push_back({name});
                }
            }
            SetShown(StageDifficultyDropdown, true);
            // Restores the user's saved difficulty. A notification would run
            // StageDifficultyChanged, which plays the click sound and writes the same preference
            // again.
            StageDifficultyDropdown->SetValueWithoutNotify(engine::PlayerPrefs::GetInt(DifficultyKey(), 0));
        }
        const engine::Ref<StageSelectMenu> self(this);
        if (entry->SubData->RegionIds && StageGroupEntryContentTransform) {
            for (const auto& id : *entry->SubData->RegionIds) {
                // As with the region tiles, the iterator is empty without level data, so the test
                // for levels has to come first in the next condition.
                const auto found = levels ? levels->RegionData.find(id.RegionId) : decltype(levels->RegionData.end()){};
                if (!levels || found == levels->RegionData.end() || !found->second) {
                    engine::Debug::LogWarningFormat("Stage select: region {} does not exist; it is skipped.", id.RegionId);
                    continue;
                }
                engine::GameObject* go =
                    engine::Object::Instantiate(StageGroupEntryPrefab, StageGroupEntryContentTransform.get());
                auto* tile = go != nullptr ? go->GetComponent<StageGroupEntry>() : nullptr;
                if (tile == nullptr) continue;
                // Difficulty() must be read after the dropdown was restored above, otherwise the
                // tiles would be unlocked against the former value.
                tile->SetRegionData(found->second, Difficulty(), [self](StageGroupEntry* t, auto region) {
                    if (self) self->OnSelectRegion(t, std::move(region));
                });
                StageGroupEntries.emplace_back(tile);
            }
        }
        // Searches from the end, so the view scrolls to the last unlocked region: with five tiles
        // of which the first three are open, it goes to the third.
        for (auto tile = StageGroupEntries.rbegin(); tile != StageGroupEntries.rend(); ++tile) {
            if (*tile && (*tile)->IsUnlocked) {
                DelaySnapTo((*tile)->transform());
                break;
            }
        }
        break;
    }
    case StageSelectType::Dimension:
        if (!entry->SubDatas || entry->SubDatas->empty()) {
            BackToRoot();
            return;
        }
        ClearView();
        // A click on one of these tiles makes the dimension entry the previous selection, so
        // stepping back from a sub-entry returns to this list.
        for (const auto& sub : *entry->SubDatas) DrawStageSelectData(sub);
        break;
    case StageSelectType::Dungeon: {
        // The dungeon screen opens on the entry's first dungeon.
        if (DimensionDungeonMenu* dungeons = DimensionDungeonMenu::Current()) {
            // An id of 0 is not passed on, and the dungeon screen then keeps the dungeon it had
            // selected.
            if (entry->DungeonIds && !entry->DungeonIds->empty() && entry->DungeonIds->front().DimensionStageId != 0)
                dungeons->LastSelectedDungeon = entry->DungeonIds->front();
            dungeons->Show();
        }
        // The selection must not stay on the dungeon entry, because the next draw of this screen
        // would open the dungeon screen again.
        StepBack();
        return;
    }
    case StageSelectType::Compass:
        // The compass screen closes this one; its close comes back here.
        if (UIManager* menus = UIManager::Instance()) {
            // When the compass screen is found, the selection is left on this entry; stepping back
            // covers the case where it cannot be opened.
            if (CompassMenu* compass = menus->GetMenu<CompassMenu>()) {
                compass->Show();
                return;
            }
        }
        StepBack();
        return;
    case StageSelectType::Trial:
        // The trial screen's close comes back here.
        if (UIManager* menus = UIManager::Instance()) {
            if (TrialMenu* trial = menus->GetMenu<TrialMenu>()) {
                trial->Show();
                return;
            }
        }
        StepBack();
        return;
    case StageSelectType::Hunter:
        if (HunterInteractionMenu* hunter = HunterInteractionMenu::Get()) {
            // The first listed hunter is used; an entry without any passes a default-constructed
            // id. Both the hunter and the menu type are handed over before Show.
            hunter->SetHunterData(entry->HunterIds && !entry->HunterIds->empty() ? entry->HunterIds->front() : VelkoHunterId());
            hunter->FromMenuType = std::type_index(typeid(StageSelectMenu));
            hunter->Show();
        }
        StepBack();
        return;
    case StageSelectType::WorldMap:
        // The world map opens over this screen, which stays on its list.
        HubScreenHooks::Run(HubScreenHooks::Current().ShowWorldMap, "HubScreenHooks::ShowWorldMap", "the world map screen");
        StepBack();
        return;
    case StageSelectType::Arena: {
        // Hides this screen and the hub before the arena opens. The selection is cleared
        // afterwards, so the next Show starts at the root list.
        Hide();
        if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) hub->Hide();
        CurrentSelectedData = {};
        PreviousSelectedData = {};
        HubScreenHooks::Run(HubScreenHooks::Current().ShowArena, "HubScreenHooks::ShowArena", "the arena screen");
        return;
    }
    default:
        BackToRoot();
        return;
    }
    // DrawView returns right after DrawEntry and skips its own version of these two lines, so the
    // tile views have to settle visibility here.
    SetShown(StageSelectRoot, !StageGroupEntries.empty());
    SetShown(StageDetailRoot, !StageListEntries.empty());
}

// Way out for entries that cannot be drawn. The nested DrawView sees an empty selection and does
// not enter DrawEntry again, so the recursion ends there.
void StageSelectMenu::BackToRoot()
{
    ClearView();
    CurrentSelectedData = {};
    PreviousSelectedData = {};
    DrawView();
}

// Goes back one selection and draws it. As the previous one is emptied at the same time, a second
// step lands on the root list, which bounds the recursion when this runs inside DrawEntry.
void StageSelectMenu::StepBack()
{
    ClearView();
    CurrentSelectedData = PreviousSelectedData;
    PreviousSelectedData = {};
    DrawView();
}

// Adds one tile for a menu entry; null and disabled entries are passed over without a log.
void StageSelectMenu::DrawStageSelectData(const std::shared_ptr<StageSelectData>& data)
{
    if (!data || data->IsDisabled || !StageGroupEntryContentTransform) return;
    const StageSelectType type = data->StageType;
    // On a visit from the automatic-battle screen, entries of these five types are left out;
    // scenario, dimension and dungeon entries remain.
    if (CameFromGPS && (type == StageSelectType::Arena || type == StageSelectType::Hunter ||
                        type == StageSelectType::Compass || type == StageSelectType::Trial ||
                        type == StageSelectType::WorldMap)) {
        return;
    }
    engine::GameObject* go = engine::Object::Instantiate(StageGroupEntryPrefab, StageGroupEntryContentTransform.get());
    auto* tile = go != nullptr ? go->GetComponent<StageGroupEntry>() : nullptr;
    if (tile == nullptr) return;
    const engine::Ref<StageSelectMenu> self(this);
    tile->SetStageSelectData(data, [self](std::shared_ptr<StageSelectData> entry) {
        if (self) self->OnSelect(std::move(entry));
    });
    StageGroupEntries.emplace_back(tile);
}

// Only one step of history is kept: choosing a sub-entry of a dimension overwrites the previous
// selection with the dimension and loses what came before it.
void StageSelectMenu::OnSelect(std::shared_ptr<StageSelectData> data)
{
    if (UIManager* menus = UIManager::Instance()) menus->PlayButtonAudio();
    PreviousSelectedData = CurrentSelectedData;
    CurrentSelectedData = StageSelection{std::move(data), nullptr};
    DrawView();
}

void StageSelectMenu::OnSelectRegion(StageGroupEntry* tile, std::shared_ptr<RegionData> region)
{
    // The visit must be recorded before DrawView, which destroys the clicked tile. A null tile is
    // accepted, since the listener looks it up through a Ref.
    if (tile != nullptr && tile->GameLockButton) tile->GameLockButton->ForceUpdateVisitClick();
    if (UIManager* menus = UIManager::Instance()) menus->PlayButtonAudio();
    PreviousSelectedData = CurrentSelectedData;
    CurrentSelectedData = StageSelection{nullptr, region};
    LastSelectedRegion = std::move(region);
    DrawView();
}

void StageSelectMenu::StageDifficultyChanged(int index)
{
    // Region tiles are refilled in place, without a redraw. Menu entry tiles carry no region and
    // are left alone. The test also proves each tile valid for the loop below; an empty list
    // passes it and the loop does nothing.
    const bool regions = std::all_of(StageGroupEntries.begin(), StageGroupEntries.end(),
                                     [](const engine::Ref<StageGroupEntry>& tile) { return tile && tile->Data.Region; });
    if (regions) {
        const engine::Ref<StageSelectMenu> self(this);
        for (const auto& tile : StageGroupEntries) {
            tile->SetRegionData(tile->Data.Region, index, [self](StageGroupEntry* t, auto region) {
                if (self) self->OnSelectRegion(t, std::move(region));
            });
        }
    }
    if (UIManager* menus = UIManager::Instance()) menus->PlayButtonAudio();
    engine::PlayerPrefs::SetInt(DifficultyKey(), index);
}

// Opens the detail popup for a node, on a click or on behalf of DrawRegion. A node without a stage
// at this difficulty closes the popup and leaves the last selection unchanged.
void StageSelectMenu::OnSelectListEntryDetail(std::shared_ptr<RegionData> region, std::shared_ptr<QuestNodeData> node)
{
    if (!region || !node) return;
    const std::int32_t d = Difficulty();
    bool available = false;
    bool isStory = false;
    std::shared_ptr<Stage> stage = node->GetStage(*region, d, available, isStory);
    if (!stage) {
        SetShown(StageDetailPopupRoot, false);
        return;
    }
    // All three must match, because the same node at another difficulty may have another stage and
    // needs the panel filled again.
    const bool same = region == LastSelectedRegion && node == LastSelectedNode && d == LastSelectedDifficulty;
    SetShown(StageDetailPopupRoot, true);
    if (same) {
        // The columns may be freshly built and carry no marker yet, so the selection is marked
        // even when nothing changed. The list is not scrolled, and the panel refreshes just its
        // combat power.
        AutoSelectNode(false);
        if (StageDetailPanel) StageDetailPanel->UpdateCombatPower();
        return;
    }
    // Region and node are copied into the panel here and moved only afterwards, as the members
    // below still need them. Those must be set before AutoSelectNode, which reads
    // LastSelectedNode.
    if (StageDetailPanel) StageDetailPanel->SetData(region, d, node, std::move(stage), isStory);
    LastSelectedRegion = std::move(region);
    LastSelectedNode = std::move(node);
    LastSelectedDifficulty = d;
    AutoSelectNode(true);
}

// Marks the column that holds the last selected node and clears the marker on the others; with no
// such node all markers go out. Scrolling is optional, so that a repeated selection does not move
// the list.
void StageSelectMenu::AutoSelectNode(bool focus)
{
    StageListEntry* selected = nullptr;
    for (const auto& column : StageListEntries) {
        if (column && column->Holds(LastSelectedNode)) {
            selected = column.get();
            break;
        }
    }
    if (focus && selected != nullptr) DelaySnapTo(selected->transform());
    for (const auto& column : StageListEntries) {
        if (column) column->SetSelected(LastSelectedNode, column.get() == selected);
    }
}

void StageSelectMenu::CloseStageGroup()
{
    // The first press returns from an entry to the root list; the screen closes only when it is
    // already there.
    if (!CurrentSelectedData.Empty()) {
        CurrentSelectedData = {};
        DrawView();
        return;
    }
    Hide();
    // The hub is shown only if it is not open yet, and the chat comes back last, undoing the
    // HideChat call made in Show.
    if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && !hub->IsOpen()) hub->Show();
    CurrentSelectedData = {};
    PreviousSelectedData = {};
    HubScreenHooks::Run(HubScreenHooks::Current().ShowChat, "HubScreenHooks::ShowChat", "the chat screen");
}

// Returns to the list the region was opened from. The last region and node are kept, so opening
// the same region again leads back to that node.
void StageSelectMenu::CloseStageList()
{
    SetShown(StageDetailRoot, false);
    CurrentSelectedData = PreviousSelectedData;
    DrawView();
}

}  // namespace Valdrenn
