// The artifact tab of the item upgrade screen: the artifacts that fit the
// item (owned recipes first), the selected one's values and growing cost,
// and the application after a liveness poll of the server. The costs are
// tested again when the poll answers, so a spend made meanwhile never
// drives a balance below zero.
#include "screens/inventory/ui/PowerUpUI.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/Artifact.h"
#include "items/Currency.h"
#include "items/GameHelper.h"
#include "items/records/ItemContentIds.h"
#include "items/records/ItemPrefabData.h"
#include "items/ui/CraftRows.h"
#include "platform/engine/Debug.h"
#include "platform/engine/ui/Layout.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "screens/inventory/UpgradeRules.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "screens/inventory/ui/ScreenParts.h"
#include "ui/menus/ModalPopupMenu.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;
using namespace screenparts;

namespace {

// Scans the user record's artifact list for the id. A missing record or list counts as owning
// nothing. The answer orders the rows, marks them as owned and gates ArtifactCraftClicked.
bool OwnsRecipe(std::int32_t artifactId)
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if (!user || !user->Artifacts) return false;
    return std::any_of(user->Artifacts->begin(), user->Artifacts->end(),
        [artifactId](const VelkoArtifactId& id) { return id.ArtifactId == artifactId; });
}

// Gives the word used in the tab's heading and in its empty-list text. An item without a prefab
// reads "Unknown", so the heading becomes "Unknown Artifacts".
std::string TypeLabel(const ItemData& item)
{
    const std::shared_ptr<ItemPrefabData> prefab = item.GetPrefab();
    return prefab ? boost::describe::enum_to_string(prefab->ItemType, "") : std::string("Unknown");
}

// Shared by the first build of a cell and by UpdateCostEntries, so both show balance against cost
// in the same way. A currency without a balance record counts as 0 owned. The colours come from
// the cell's slot, or are white and red when it has none.
void WriteCostCell(ArtifactCostPanelEntry& cell, Currency& currency)
{
    RewardPanelEntry* slot = cell.CostRewardPanelEntry.get();
    const ICurrencySaveDataHelper* balance = PlayerSaveData::Instance().GetCurrency(currency);
    const std::int32_t owned = balance != nullptr ? balance->GetValue() : 0;
    const Color enough = slot != nullptr ? slot->DefaultCurrencyTextColor : Color::white();
    const Color short_ = slot != nullptr ? slot->NotEnoughGoldCurrencyTextColor : Color{1.0f, 0.0f, 0.0f, 1.0f};
    Text(cell.CostText, CostText(owned, currency.GetValue(), enough, short_));
}

}  // namespace

// Rebuilds the tab from scratch: the preview panel, the artifact rows and then the selection.
// SelectedArtifactEntry is not cleared here, so a redraw can find the row of the artifact that was
// chosen before.
void PowerUpUI::DrawArtifact()
{
    ClearTooltip();
    SetShown(MainItemInfoRoot, false);
    SetShown(ItemInfoPanelMain, false);
    SetShown(ItemInfoPanelSecondary, false);
    SetShown(RightSideItemInfoPanel, true);
    if (!PowerUpItem) return;
    // The panel shows a clone, kept in PreviewArtifactItem. It does not follow later changes to
    // PowerUpItem, which is why ApplyArtifact clones again.
    PreviewArtifactItem = PowerUpItem->Clone();
    if (ItemInfoPanel* panel = RightSideItemInfoPanel.get()) {
        panel->ShowItem(*PreviewArtifactItem, ItemInfoSettings::ReadOnly(false, 0, false));
    }
    // The rows and the list of references to them go together; otherwise the selection loops below
    // would also meet rows of the previous draw.
    DestroyChildren(ArtifactEntryContent.get());
    ArtifactEntries.clear();
    const std::string type = TypeLabel(*PowerUpItem);
    Text(ArtifactsText, engine::StringFormat("{0} Artifacts", type));

    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<DimensionManagerData> dimensions = manager ? manager->DimensionManager() : nullptr;
    std::vector<std::shared_ptr<Artifact>> candidates;
    if (dimensions) {
        for (const auto& artifact : dimensions->GetAllArtifacts()) {
            if (artifact) candidates.push_back(artifact);
        }
    }
    // A stable partition keeps the given order inside both groups: ids 4, 7, 9, 12 with 7 and 12
    // owned become 7, 12, 4, 9. The choice of a default row below relies on owned recipes coming
    // first.
    std::stable_partition(candidates.begin(), candidates.end(),
        [](const std::shared_ptr<Artifact>& a) { return OwnsRecipe(a->ArtifactId); });
    const std::shared_ptr<ItemPrefabData> prefab = PowerUpItem->GetPrefab();
    const Ref<PowerUpUI> self(this);
    for (const auto& artifact : candidates) {
        // Filtering after the partition keeps that order. An item without a prefab has no type to
        // match, so it gets no rows.
        if (artifact->IsDisabled || !prefab || !artifact->CanApplyTo(prefab->ItemType) || !ArtifactEntryPrefab) continue;
        engine::GameObject* object = engine::Object::Instantiate(ArtifactEntryPrefab, ArtifactEntryContent.get());
        auto* row = object->GetComponent<ArtifactRecipeEntry>();
        if (row == nullptr) continue;
        // The row may outlive the screen, so the callback holds a Ref and tests it. Passing true
        // marks a press by the player: it plays the button sound and leaves the list where it is.
        row->SetArtifact(artifact, PowerUpItem, [self](ArtifactRecipeEntry* pressed) {
            if (PowerUpUI* screen = self.get()) screen->ArtifactRecipeSelect(pressed, true);
        }, OwnsRecipe(artifact->ArtifactId));
        ArtifactEntries.emplace_back(row);
    }
    // Nothing chosen yet: the artifact already on the item is preferred, then the first row if its
    // recipe is owned. When neither applies, no row is selected and the player has to press one.
    if (!SelectedArtifactEntry) {
        ArtifactRecipeEntry* pick = nullptr;
        // A link id of 0 means that the item carries no artifact, so there is no row to look for.
        if (PowerUpItem->ArtifactLinkId != 0) {
            for (const Ref<ArtifactRecipeEntry>& row : ArtifactEntries) {
                if (row && row->Data() && row->Data()->ArtifactId == PowerUpItem->ArtifactLinkId) {
                    pick = row.get();
                    break;
                }
            }
        }
        // Testing the front row is enough: with owned recipes sorted first, an unowned front row
        // means there is no owned one behind it.
        if (pick == nullptr && !ArtifactEntries.empty() && ArtifactEntries.front() && ArtifactEntries.front()->Owned()) {
            pick = ArtifactEntries.front().get();
        }
        if (pick != nullptr) ArtifactRecipeSelect(pick, false);
    } else {
        // The rows are new objects after the rebuild, so the earlier choice is found again by the
        // artifact it holds and not by the old row.
        for (const Ref<ArtifactRecipeEntry>& row : ArtifactEntries) {
            if (row && row->Data() == SelectedArtifactEntry) {
                ArtifactRecipeSelect(row.get(), false);
                break;
            }
        }
    }
    SetShown(NoArtifactsArtifactsRoot, ArtifactEntries.empty());
    Text(NoArtifactsArtifactsText,
        engine::StringFormat("No {0} Artifacts obtained.\nDefeat dungeons bosses to obtain artifacts!", type));
}

// Scrolls by moving the content. Both points are put into the list's local space, and their
// difference in height becomes the content's y. With the content at 50 and the target at -150,
// lowered by a top padding of 10 to -160 (unscaled), the offset is 50 - (-160) = 210. The x
// position is kept.
void PowerUpUI::SnapTo(engine::Transform* target)
{
    ui::ScrollRect* list = ArtifactScrollView.get();
    ui::RectTransform* content = list != nullptr ? list->content.get() : nullptr;
    if (content == nullptr || target == nullptr) return;
    engine::Transform* view = list->transform();
    float top = 0.0f;
    // Without a vertical layout group the padding stays 0 and the target's own position is used.
    if (auto* layout = content->gameObject()->GetComponent<ui::VerticalLayoutGroup>()) top = static_cast<float>(layout->padding.top);
    const glm::vec3 contentAt = view->InverseTransformPoint(content->transform()->position());
    const glm::vec3 targetAt = view->InverseTransformPoint(target->position() - glm::vec3(0.0f, top, 0.0f));
    const float offset = contentAt.y - targetAt.y;
    content->anchoredPosition = {content->anchoredPosition.x, offset};
    const glm::vec3 local = content->transform()->localPosition();
    content->transform()->SetLocalPosition({local.x, offset, local.z});
}

// Serves presses by the player (playAudio true) and selections made by DrawArtifact and
// ApplyArtifact (playAudio false), which scroll to the row instead of playing a sound. A null row
// clears the selection.
void PowerUpUI::ArtifactRecipeSelect(ArtifactRecipeEntry* recipeEntry, bool playAudio)
{
    if (playAudio) {
        ButtonSound();
    } else if (recipeEntry != nullptr) {
        SnapTo(recipeEntry->transform());
    }
    // Switched off first and on again in the last line, so the early returns below (no row, no
    // item, an artifact at its maximum) leave the button disabled.
    Interactable(ArtifactCraftButton, false);
    ItemInfoPanel* panel = RightSideItemInfoPanel.get();
    if (panel != nullptr) SetShown(panel->ArtifactPreviewRoot, false);
    // Cleared before the checks, so a call that returns early leaves no former artifact selected
    // for the craft button.
    SelectedArtifactEntry = nullptr;
    if (recipeEntry == nullptr || !recipeEntry->Data() || !PowerUpItem) return;
    SelectedArtifactEntry = recipeEntry->Data();
    const Artifact& artifact = *SelectedArtifactEntry;
    VelkoLocalizationId id;
    std::string text = "<color=#edb211>" + artifact.GetArtifactName(true, false) + "</color>: " +
                       artifact.GetRuntimeDescription(nullptr, false, id);
    // The item's link decides the label. With artifact 5 selected, a link of 0 reads "Apply
    // Artifact", 5 reads "Upgrade Artifact" and 8 reads "Change Artifact".
    const bool carries = PowerUpItem->ArtifactLinkId == artifact.ArtifactId;
    Text(ArtifactCraftButtonText, PowerUpItem->ArtifactLinkId == 0 ? "Apply Artifact"
                                  : carries                     ? "Upgrade Artifact"
                                                                : "Change Artifact");
    const bool maxed = artifact.IsMaxedOn(*PowerUpItem);
    // Values are shown just for the artifact the item carries. The last argument is the step
    // ahead: 0 for the present value, 1 for the next, which is left out once the maximum is
    // reached.
    if (carries) {
        float value = 0.0f;
        text += "\nCurrent value: " + artifact.GetCurrentArtifactValue(PowerUpItem, value, 0);
        if (!maxed) text += "\nUpgrade value: " + artifact.GetCurrentArtifactValue(PowerUpItem, value, 1);
    }
    if (panel != nullptr) {
        Text(panel->ArtifactPreviewItemLevelText, text);
        SetShown(panel->ArtifactPreviewRoot, true);
    }
    // Clearing all live rows before marking the new one keeps a single row highlighted, whichever
    // was selected before.
    for (const Ref<ArtifactRecipeEntry>& row : ArtifactEntries) {
        if (ArtifactRecipeEntry* live = row.get()) live->SetSelected(false);
    }
    recipeEntry->SetSelected(true);
    // The old cells are destroyed at once and not at a later point, so they are gone before new
    // ones are placed under the same content.
    for (const Ref<ArtifactCostPanelEntry>& cell : ArtifactCostEntries) {
        if (auto* live = cell.get()) engine::Object::DestroyImmediate(live->gameObject());
    }
    ArtifactCostEntries.clear();
    // An artifact at its maximum has no next step to pay for: the cost list stays empty and the
    // craft button stays off.
    if (carries && maxed) return;
    for (const auto& currency : GetArtifactCost()) {
        if (!currency || !ArtifactCostEntryPrefab) continue;
        engine::GameObject* object = engine::Object::Instantiate(ArtifactCostEntryPrefab, ArtifactCostEntryContent.get());
        auto* cell = object->GetComponent<ArtifactCostPanelEntry>();
        if (cell == nullptr) continue;
        if (RewardPanelEntry* slot = cell->CostRewardPanelEntry.get()) {
            // The slot's own amount is hidden because the cell's CostText shows the cost against
            // the balance.
            slot->HideAmountText = true;
            slot->SetData(currency, true);
        }
        WriteCostCell(*cell, *currency);
        ArtifactCostEntries.emplace_back(cell);
    }
    // Enabled whatever the balance and even for a recipe that is not owned. ArtifactCraftClicked
    // and StartArtifactApply test both on the press and tell the player what is lacking.
    Interactable(ArtifactCraftButton, true);
}

// Asks the selected artifact for its cost on this item as it is now, so the result can differ
// after an application. Empty without a selection or an item.
std::vector<std::shared_ptr<Currency>> PowerUpUI::GetArtifactCost() const
{
    if (!SelectedArtifactEntry || !PowerUpItem) return {};
    return SelectedArtifactEntry->GetApplyCost(*PowerUpItem);
}

// Rewrites the text and colour of the existing cells from the present balances and builds no new
// ones. Cells whose slot does not hold a Currency are passed over.
void PowerUpUI::UpdateCostEntries()
{
    for (const Ref<ArtifactCostPanelEntry>& cell : ArtifactCostEntries) {
        ArtifactCostPanelEntry* live = cell.get();
        RewardPanelEntry* slot = live != nullptr ? live->CostRewardPanelEntry.get() : nullptr;
        if (slot == nullptr) continue;
        if (auto currency = std::dynamic_pointer_cast<Currency>(slot->Data)) WriteCostCell(*live, *currency);
    }
}

// Runs the checks that need no server, each with its own message, and starts the application.
// Nothing is spent here: the funds are looked at in StartArtifactApply and again in ApplyArtifact.
void PowerUpUI::ArtifactCraftClicked()
{
    if (!SelectedArtifactEntry || !PowerUpItem) {
        ModalPopupMenu::ShowOkModal("Uh oh...", "No artifact selected to apply. Artifacts are obtained by doing dungeons.", "Ok");
        return;
    }
    const Artifact& artifact = *SelectedArtifactEntry;
    if (artifact.IsMaxedOn(*PowerUpItem)) {
        ModalPopupMenu::ShowOkModal("Uh oh...", "You've already maxed out the selected artifact.", "Ok");
        return;
    }
    if (!OwnsRecipe(artifact.ArtifactId)) {
        ModalPopupMenu::ShowOkModal("Uh oh...", "You do not own the recipe!", "Ok");
        return;
    }
    // Asks first just when a different artifact would be replaced. With artifact 5 selected, a
    // link of 8 asks; a link of 0 or 5 goes straight on.
    if (PowerUpItem->ArtifactLinkId != 0 && PowerUpItem->ArtifactLinkId != artifact.ArtifactId) {
        ModalPopupMenu::ShowYesNoModal("Override Artifact?",
            "Are you sure you want to override " + artifact.GetArtifactName(true, false) +
                "? Your current artifact progression will be lost.",
            "Yes", "No", [self = Ref<PowerUpUI>(this)] {
                // The answer comes later, when the screen may be gone, so the Ref is tested.
                // StartArtifactApply then reads the selection afresh.
                if (PowerUpUI* screen = self.get()) screen->StartArtifactApply();
            });
        return;
    }
    StartArtifactApply();
}

void PowerUpUI::StartArtifactApply()
{
    // The running poll acts as a lock: a second press or a second confirmed dialog cannot start
    // another application, and so another spend, beside the first.
    if (!SelectedArtifactEntry || !PowerUpItem || _artifactPoll.running()) return;
    std::vector<std::shared_ptr<Currency>> cost = GetArtifactCost();
    if (!CanPayAll(cost)) {
        ModalPopupMenu::ShowOkModal("Insufficient funds", "Not enough resources to apply artifact.", "Ok");
        return;
    }
    // Off while the poll runs; PollThenApply switches it on again when the answer is in.
    Interactable(ArtifactCraftButton, false);
    // The artifact and its cost are handed over now, so selecting another row during the poll
    // changes neither what is applied nor what is paid.
    _artifactPoll = engine::Routines::Start(GameManager::Instance(),
        PollThenApply(Ref<PowerUpUI>(this), SelectedArtifactEntry, std::move(cost)));
}

// Takes its arguments by value, since they must live in the coroutine's frame after
// StartArtifactApply has returned, and the screen as a Ref because it may close in between.
engine::Routine PowerUpUI::PollThenApply(Ref<PowerUpUI> self, std::shared_ptr<Artifact> artifact,
    std::vector<std::shared_ptr<Currency>> cost)
{
    // Shared between this routine and the poll's callback, so the flag stays alive for whichever
    // of them ends last. It starts as false: a poll that never reports counts as unreachable, and
    // nothing is applied.
    auto reachable = std::make_shared<bool>(false);
    std::function<void(bool)> report = [reachable](bool ok) { *reachable = ok; };
    engine::Routine poll = GameHelper::Poll(std::move(report));
    co_yield std::move(poll);
    // Looked up after the wait and not before it. With the screen gone the routine ends here,
    // before anything is spent.
    PowerUpUI* screen = self.get();
    if (screen == nullptr) co_return;
    // Dropped before the result is handled, so the finished poll no longer holds back the next
    // press.
    screen->_artifactPoll = engine::Coroutine();
    if (*reachable) screen->ApplyArtifact(std::move(artifact), std::move(cost));
    Interactable(screen->ArtifactCraftButton, true);
}

// Order matters: test all costs, spend them, change the item, redraw, save. Runs after the wait in
// PollThenApply, so it tests the item again.
void PowerUpUI::ApplyArtifact(std::shared_ptr<Artifact> artifact, std::vector<std::shared_ptr<Currency>> cost)
{
    if (!artifact || !PowerUpItem) return;
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Balances may have changed while the poll ran: every cost is tested
    // again, and a short one spends and applies nothing.
    if (!CanPayAll(cost)) {
        ModalPopupMenu::ShowOkModal("Insufficient funds", "Not enough resources to apply artifact.", "Ok");
        UpdateCostEntries();
        return;
    }
    // Spending starts after the whole list has passed. With costs of 100 and 5, and just 3 of the
    // second currency left, the test above has already returned and the first balance is
    // untouched.
    for (const auto& currency : cost) {
        if (!currency) continue;
        ICurrencySaveDataHelper* balance = save.GetCurrency(*currency);
        if (balance == nullptr) continue;
        const std::int32_t amount = currency->GetValue();
        // One message per currency spent, with the amount, so that quests can count them
        // separately. It is sent before the balance goes down.
        SpendCurrencyQuest message;
        message.Target = currency;
        message.Locations = SpendCurrencyQuest::SpendLocations::CraftMenu;
        message.TargetValue = amount;
        QuestManager::SendQuestMessage(message, true);
        balance->Consume(amount);
    }
    save.ApplyArtifactItem(PowerUpItem.get(), artifact.get(), true);
    UpdateCostEntries();
    // The former preview was cloned before the application and still shows the old values.
    PreviewArtifactItem = PowerUpItem->Clone();
    if (ItemInfoPanel* panel = RightSideItemInfoPanel.get()) {
        panel->ShowItem(*PreviewArtifactItem, ItemInfoSettings::ReadOnly(false, 0, false));
    }
    // Selecting the row again works out its label, its values and the cost of the next step from
    // the changed item. The search uses the artifact that was applied, since the player may have
    // selected another during the poll.
    for (const Ref<ArtifactRecipeEntry>& row : ArtifactEntries) {
        if (row && row->Data() == artifact) {
            ArtifactRecipeSelect(row.get(), false);
            break;
        }
    }
    PlayPowerUpAudio();
    // Comes last, so that one save covers both the spent currencies and the changed item.
    save.SaveDirtyData();
}

}  // namespace Valdrenn
