// The reward screen's page list: the drops shown a page at a time, the
// bonus offer and its entries.
#include "rewards/ui/RewardMenuScreen.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/CoroutineExtensions.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "items/IDropableExtensions.h"
#include "items/ItemData.h"
#include "online/AdNetwork.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/RewardMenu.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "rewards/RewardServices.h"
#include "battle/LevelManager.h"
#include "tutorials/TutorialManager.h"
#include "playerdata/LevelUnlock.h"
#include "ui/audio/MusicManager.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include "rewards/ui/RewardScreenParts.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;
using namespace RewardPanelParts;
using namespace RewardScreenParts;

// ------------------------------------------------------------ the pages

void RewardMenuScreen::SetCounter(std::int32_t left, bool pop)
{
    // The counter label is optional, so a screen built without one simply skips the update.
    ui::MeshText* counter = ItemsLeftCounterText.get();
    if (counter == nullptr) {
        return;
    }
    const std::string text = std::to_string(left);
    if (pop) {
        StartOnGameManager(VelkoCore::CoroutineExtensions::ScaleText(counter, text, glm::vec3(1.2f), glm::vec3(1.0f),
            ItemLeftCounterScaleTowardsTime, ItemLeftCounterScaleBackTime));
    } else {
        counter->SetText(text);
    }
}

// Coroutine that walks the drops page by page: it builds a page's entries, starts ShowRewards to
// reveal them, waits for that, then waits for Next or ends on the continue group. Since the screen
// can be destroyed during a yield, the Ref is tested again after each one before it is used.
engine::Routine RewardMenuScreen::ShowRewardList(Ref<RewardMenuScreen> screen, RewardClaimSettings settings, DropList drops)
{
    if (!screen) {
        co_return;
    }
    // Ascending by SortOrder, with a null drop counting as 0. The sort is stable, so drops of
    // equal order keep the order in which they were granted.
    if (!settings.IgnoreSort) {
        std::stable_sort(drops.begin(), drops.end(), [](const std::shared_ptr<IDropable>& a, const std::shared_ptr<IDropable>& b) {
            return (a ? a->SortOrder() : 0) < (b ? b->SortOrder() : 0);
        });
    }
    // The predicate leaves null drops alone because KindName needs a real object; the erase that
    // follows removes them. Filtering happens before the counter is first set, so ignored kinds
    // are not counted.
    if (const auto& ignored = LiveGameGroup().IgnoreVisualizeDropTypes; !ignored.empty()) {
        std::erase_if(drops, [&](std::shared_ptr<IDropable>& drop) {
            return drop && std::find(ignored.begin(), ignored.end(), RewardPanelEntry::KindName(*drop)) != ignored.end();
        });
    }
    std::erase(drops, nullptr);
    // Next and the continue group appear only when a page has been revealed.
    SetShown(screen->NextButton, false);
    SetShown(screen->ContinueRoot, false);
    auto setCounterText = [&](std::int32_t n) {
        if (ui::MeshText* counter = screen->ItemsLeftCounterText.get()) {
            counter->SetText(std::to_string(n));
        }
    };
    setCounterText(static_cast<std::int32_t>(drops.size()));
    std::size_t next = 0;
    bool anyPage = false;
    // Shared with ShowRewards, which counts it down as entries are revealed. Each page resets it
    // from the drops not yet placed.
    auto left = std::make_shared<std::int32_t>(0);
    for (;;) {
        if (next >= drops.size()) {
            if (!anyPage) {
                // Nothing to show (every drop of an ignored kind).
                SetShown(screen->NextButton, false);
                SetShown(screen->ContinueRoot, false);
                SetShown(screen->InventoryButton, false);
                SetShown(screen->ItemsLeftCounterText, false);
            }
            // Reached with no drops left to place: either nothing was showable, or the last page
            // ended with level-ups still queued.
            if (QueuedLevelUpRewards().empty() && QueuedParagonLevelUpRewards().empty()) {
                co_return;
            }
            // Level-ups wait for this screen to close: Next closes it.
            SetShown(screen->NextButton, true);
            SetShown(screen->ContinueRoot, false);
            SetShown(screen->InventoryButton, false);
            // Cleared before the wait, otherwise a click left over from an earlier page would
            // close the screen at once.
            screen->ClickedNext = false;
            co_yield engine::WaitUntil([&] { return !screen || !screen->IsOpen() || screen->ClickedNext; });
            if (screen) {
                screen->Back();
            }
            co_return;
        }
        // Page set-up.
        anyPage = true;
        // At least one entry per page. With zero, the fill loop would never advance next and the
        // outer loop would not end.
        const auto perPage = static_cast<std::size_t>(std::max(screen->MaxEntriesPerPage, 1));
        *left = static_cast<std::int32_t>(drops.size() - next);
        // The counter shows only while more than one page remains. With 12 drops and 5 per page,
        // the pages start at 12, 7 and 2 left, so the counter is visible on the first two and
        // hidden on the third.
        if (static_cast<std::size_t>(*left) > perPage) {
            SetShown(screen->ItemsLeftCounterText, true);
            if (ui::MeshText* counter = screen->ItemsLeftCounterText.get()) {
                StartOnGameManager(VelkoCore::CoroutineExtensions::ScaleText(counter, std::to_string(*left),
                    glm::vec3(1.2f), glm::vec3(1.0f), 0.2f, 0.2f));
            }
        } else {
            SetShown(screen->ItemsLeftCounterText, false);
        }
        const std::size_t end = std::min(drops.size(), next + perPage);
        // Clears the previous page and also any bonus entries, which is why bonus drops arriving
        // before the first page are held in _pendingBonus instead of being built straight away.
        screen->DestroyVisualRewardEntries();
        engine::Transform* parent = screen->RewardPanelTransform ? screen->RewardPanelTransform.get() : screen->transform();
        for (; next < end; ++next) {
            engine::GameObject* go = engine::Object::Instantiate(screen->RewardPanelEntryPrefab, parent);
            RewardPanelEntry* entry = go != nullptr ? go->GetComponent<RewardPanelEntry>() : nullptr;
            if (entry == nullptr) {
                engine::Debug::LogError("The reward screen's entry template has no RewardPanelEntry; a drop is not shown.");
                if (go != nullptr) engine::Object::Destroy(go);
                // The loop still advances next, so a bad template costs this one drop and does not
                // stall the list.
                continue;
            }
            entry->EnableGlow = true;
            entry->SetData(drops[next], false);
            entry->SetCanvasGroupState(false);
            screen->_rewardPanels.emplace_back(entry);
        }
        if (!screen->_firstPageSetUp) {
            // Bonus drops granted while this grant was processed are shown
            // on its first page rather than destroyed unseen.
            screen->_firstPageSetUp = true;
            // _firstPageSetUp has to be true by now, or AddBonusRewards would put the drops back
            // into the pending list. The exchange empties that list first, so the call works on a
            // separate list.
            if (!screen->_pendingBonus.empty()) {
                screen->AddBonusRewards(std::exchange(screen->_pendingBonus, {}));
            }
        }
        // Runs after the pending bonus entries are built, because BonusOffer keeps the reward area
        // visible when such entries exist.
        screen->BonusOffer(settings);

        screen->_animationCoroutine = StartOnGameManager(ShowRewards(screen, settings, left));
        // Waits on a local copy of the handle, since ShowRewards clears the member when it
        // finishes.
        const engine::Coroutine reveal = screen->_animationCoroutine;
        co_yield reveal;
        if (!screen) {
            co_return;
        }
        if (next >= drops.size()) {
            SetShown(screen->ItemsLeftCounterText, false);
            // Going round again with next at the end enters the level-up branch at the top of the
            // loop, which shows Next and closes the screen when it is clicked.
            if (!QueuedLevelUpRewards().empty()) {
                SetShown(screen->InventoryButton, false);
                continue;
            }
            SetShown(screen->NextButton, false);
            SetShown(screen->ContinueRoot, true);
            SetShown(screen->InventoryButton, !settings.HideInventoryButton && !TutorialRunning());
            co_return;
        }
        SetShown(screen->NextButton, true);
        SetShown(screen->ContinueRoot, false);
        // Closing the screen also ends the wait, so the routine does not hang on a click that can
        // no longer come.
        co_yield engine::WaitUntil([&] { return !screen || !screen->IsOpen() || screen->ClickedNext; });
        if (!screen) {
            co_return;
        }
        SetShown(screen->NextButton, false);
        SetShown(screen->ContinueRoot, false);
        screen->ClickedNext = false;
        if (!screen->IsOpen()) {
            co_return;
        }
    }
}

// Fades in one part of an entry after a two second delay. It runs on its own, so the part may be
// destroyed in the meantime and is looked up only after the wait.
engine::Routine RewardMenuScreen::LateFadeIn(Ref<engine::GameObject> part)
{
    co_yield engine::WaitForSeconds(2.0f);
    engine::GameObject* go = part.get();
    if (go == nullptr || go->destroyRequested()) {
        co_return;
    }
    auto* group = go->GetComponent<ui::CanvasGroup>();
    if (group == nullptr) {
        group = go->AddComponent<ui::CanvasGroup>();
    }
    // Alpha goes to zero before the object is activated, so the part does not flash at full
    // opacity before the fade.
    group->SetAlpha(0.0f);
    go->SetActive(true);
    co_yield VelkoCore::CoroutineExtensions::FadeIn(group, 0.5f);
}

// Reveals the current page one entry at a time, holding back while a popup is open. It lowers the
// shared count for each live entry: a page that starts at 12 with 5 entries leaves it at 7, which
// is where the next page begins.
engine::Routine RewardMenuScreen::ShowRewards(Ref<RewardMenuScreen> screen, RewardClaimSettings settings,
    std::shared_ptr<std::int32_t> left)
{
    co_yield engine::WaitWhile([] { return PopupOpen(); });
    if (!screen) {
        co_return;
    }
    IRewardServices& services = Subsystem<IRewardServices>();
    // Iterates over a copy, because DestroyVisualRewardEntries can clear the screen's list while
    // this routine is suspended.
    const std::vector<Ref<RewardPanelEntry>> panels = screen->_rewardPanels;
    for (const Ref<RewardPanelEntry>& entry : panels) {
        if (!screen) {
            co_return;
        }
        if (!entry) {
            continue;
        }
        *left -= 1;
        screen->SetCounter(*left, true);
        auto* item = dynamic_cast<ItemData*>(entry->Data.get());
        // Read before the upgrade icon is hidden below, then kept to decide whether the icon fades
        // back in after the reveal.
        const bool upgrade = item != nullptr && entry->UpgradeShown();
        if (item != nullptr) {
            SetShown(entry->PowerLevelRoot, false);
            SetShown(entry->IsUpgradeIcon, false);
        }
        const engine::Coroutine reveal = StartOnGameManager(RewardPanelEntry::ShowEntryAnimation(entry));
        co_yield reveal;
        if (!entry) {
            continue;
        }
        if (item != nullptr) {
            // Not awaited, so the next entry is revealed without waiting for this two second delay
            // and fade.
            StartOnGameManager(LateFadeIn(entry->PowerLevelRoot));
            if (upgrade) {
                StartOnGameManager(LateFadeIn(entry->IsUpgradeIcon));
            }
            // Auto-sell marking is limited to grants with one of these three settings. Common
            // items need the grey talent and Rare items the rare talent; other rarities are left
            // unmarked.
            if (settings.GameOverReward || settings.BonusReward || settings.ApplyAutoSellTalent) {
                if ((item->Rarity == Rarities::Common && services.HasAutoSellGreyTalent())
                    || (item->Rarity == Rarities::Rare && services.HasAutoSellRareTalent())) {
                    entry->SetAutoSell();
                }
            }
        }
    }
    if (!screen) {
        co_return;
    }
    // BonusOffer left the button transparent and not interactable. It becomes usable only now,
    // once the whole page has been revealed.
    if (ui::CanvasGroup* group = screen->BonusRewardButtonCanvasGroup.get()) {
        group->interactable = true;
        StartOnGameManager(VelkoCore::CoroutineExtensions::FadeIn(group, 0.5f));
    }
    screen->_animationCoroutine = {};
}

// Picks one of three states for the bonus areas: claimed automatically, offered through the
// button, or hidden. It runs for each page, so the state is worked out again every time.
void RewardMenuScreen::BonusOffer(const RewardClaimSettings& settings)
{
    auto areas = [this](bool rewardArea, bool buttonArea) {
        // Once bonus entries exist their area stays visible, whatever the caller asks for.
        SetShown(BonusRewardRewardRootTransform, rewardArea || !_bonusRewardPanels.empty());
        SetShown(BonusRewardButtonRootTransform, buttonArea);
    };
    if (!settings.BonusReward) {
        areas(false, false);
        return;
    }
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    if (!user) {
        areas(false, false);
        return;
    }
    const GameManagerData::GameGroup& game = LiveGameGroup();
    // Without a configured unlock level the bonus counts as unlocked.
    const bool unlocked = !game.BonusRewardsUnlockLevel || game.BonusRewardsUnlockLevel->IsUnlocked(nullptr, user.get());
    // The stored ticks act as a threshold: the bonus is due from that server time onwards, and no
    // interval is added here.
    const bool due = ::VelkoTime::CurrentServerTime().Ticks() >= user->BonusRewardLastClaimTicks;
    const bool automatic = RewardMenu::CanAutoClaimBonusRewards();
    // An automatic claim needs no ad network; otherwise one must be available for the button to be
    // offered.
    const bool offer = unlocked && due && (automatic || save.GetAvailableAdNetwork() != AdNetwork::None);
    if (offer && automatic) {
        RewardMenu::GenerateBonusRewards();
        areas(true, false);
    } else if (offer) {
        areas(false, true);
        if (ui::CanvasGroup* group = BonusRewardButtonCanvasGroup.get()) {
            group->interactable = false;
            group->SetAlpha(0.0f);
        }
    } else {
        areas(false, false);
    }
}

// Builds entries for bonus drops and swaps the bonus button for the reward area. Drops that come
// before the first page is set up are queued, and ShowRewardList passes them back here.
void RewardMenuScreen::AddBonusRewards(const DropList& bonus)
{
    if (!IsOpen() || !_firstPageSetUp) {
        // The grant being processed: shown once its first page is set up.
        _pendingBonus.insert(_pendingBonus.end(), bonus.begin(), bonus.end());
        return;
    }
    engine::Transform* parent = BonusRewardContentTransform ? BonusRewardContentTransform.get() : transform();
    for (const std::shared_ptr<IDropable>& drop : bonus) {
        if (!drop) continue;
        engine::GameObject* go = engine::Object::Instantiate(RewardPanelEntryPrefab, parent);
        RewardPanelEntry* entry = go != nullptr ? go->GetComponent<RewardPanelEntry>() : nullptr;
        if (entry == nullptr) {
            if (go != nullptr) engine::Object::Destroy(go);
            continue;
        }
        entry->SetData(drop, false);
        entry->SetCanvasGroupState(false);
        _bonusRewardPanels.emplace_back(entry);
    }
    SetShown(BonusRewardRewardRootTransform, true);
    SetShown(BonusRewardButtonRootTransform, false);
    // A routine already running picks up the new entries itself, so a second one would only reveal
    // the same list in parallel.
    if (!_bonusCoroutine.running()) {
        _bonusCoroutine = StartOnGameManager(AnimateBonusRewards(Ref<RewardMenuScreen>(this)));
    }
}

// Reveals bonus entries after the page's own reveal has finished, so the two sequences do not
// overlap.
engine::Routine RewardMenuScreen::AnimateBonusRewards(Ref<RewardMenuScreen> screen)
{
    co_yield engine::WaitForSeconds(0.5f);
    co_yield engine::WaitWhile([&] { return screen && screen->_animationCoroutine.running(); });
    if (!screen) {
        co_return;
    }
    IRewardServices& services = Subsystem<IRewardServices>();
    // Entries added while this runs are revealed too.
    for (std::size_t i = 0; screen && i < screen->_bonusRewardPanels.size(); ++i) {
        // Held by value because the list can grow or be cleared while the reveal is awaited, which
        // would invalidate a reference into it.
        const Ref<RewardPanelEntry> entry = screen->_bonusRewardPanels[i];
        if (!entry || entry->IsRevealed) {
            continue;
        }
        const engine::Coroutine reveal = StartOnGameManager(RewardPanelEntry::ShowEntryAnimation(entry));
        co_yield reveal;
        if (!entry) {
            continue;
        }
        // Unlike the page entries, bonus entries are marked by rarity and talent alone, with no
        // check of the claim settings.
        if (auto* item = dynamic_cast<ItemData*>(entry->Data.get())) {
            if ((item->Rarity == Rarities::Common && services.HasAutoSellGreyTalent())
                || (item->Rarity == Rarities::Rare && services.HasAutoSellRareTalent())) {
                entry->SetAutoSell();
            }
        }
    }
}

void RewardMenuScreen::DestroyVisualRewardEntries()
{
    // The reveal is stopped before its entries are destroyed, so it does not carry on over a page
    // that is being torn down.
    if (_animationCoroutine.running()) {
        engine::Routines::Stop(_animationCoroutine);
    }
    for (std::vector<Ref<RewardPanelEntry>>* list : {&_rewardPanels, &_bonusRewardPanels}) {
        for (const Ref<RewardPanelEntry>& entry : *list) {
            if (RewardPanelEntry* live = entry.get()) {
                engine::Object::Destroy(live->gameObject());
            }
        }
        list->clear();
    }
}

}  // namespace Valdrenn
