/*
 * Draws the daily quest set as rows and carries out the two actions a row offers: claiming a
 * finished quest and paying to swap an unfinished one. The saved daily record is the state they
 * share. A row holds a decoded copy of its entry, finds the stored one again by equality, edits
 * that JSON in place and stores the record. The screen rebuilds its rows from the record instead
 * of patching them, so a row can be destroyed by the redraw its own action started. A
 * once-a-second routine updates the countdown and redraws when the set goes stale.
 */
#include "progression/ui/quests/ChallengesMenu.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/SeedRandom.h"
#include "framework/Seam.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerRuleServices.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "progression/quests/QuestEntries.h"
#include "progression/quests/QuestManager.h"
#include "progression/quests/QuestRecords.h"
#include "rewards/RewardMenu.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "screens/shop/ui/ShopScreens.h"
#include "ui/menus/UIManager.h"

#include <fmt/format.h>

#include <typeindex>
#include <typeinfo>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

// Null when there is no runtime GameDataManager; both callers test for it.
std::shared_ptr<QuestManagerData> ChallengesDesign()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data != nullptr ? data->QuestManager() : nullptr;
}

UserDailyQuestDataDB* DailyTable() { return PlayerSaveData::Instance().DailyQuest().CurrentData().get(); }

// Hands out the cached record itself, not a copy, so callers edit its entries in place and then
// pass the same object to StoreDailyRecord.
std::shared_ptr<UserDailyQuestSaveData> DailyRecord()
{
    UserDailyQuestDataDB* table = DailyTable();
    return table != nullptr ? table->Cached : nullptr;
}

void StoreDailyRecord(const std::shared_ptr<UserDailyQuestSaveData>& record)
{
    if (UserDailyQuestDataDB* table = DailyTable()) table->SaveData(record);
}

// The stored entry equal to `data`; null when the set holds none.
TableJson* FindStored(UserDailyQuestSaveData& record, const QuestEntry& data)
{
    if (!record.Entries || !record.Entries->is_array()) return nullptr;
    for (TableJson& stored : *record.Entries) {
        const std::optional<QuestEntry> entry = quest_entries::Decode(stored, "quest_dataV2", "ent", false);
        // The pointer aims into the record's own array, so writing through it edits the record. It
        // holds only until that array is resized or replaced. An entry that does not decode is
        // passed over and the search goes on.
        if (entry && *entry == data) return &stored;
    }
    return nullptr;
}

void ButtonSound()
{
    if (UIManager* manager = UIManager::Instance()) manager->PlayButtonAudio();
}

// The claimed quest's target kind ("KillQuest"); empty when the entry's
// quest or its target is gone from the design data.
std::string QuestKindOf(const QuestEntry& entry)
{
    const std::shared_ptr<DailyQuest> quest = entry.GetDailyQuest();
    return quest && quest->Target ? quest->Target->KindName() : std::string();
}

// A missing child gives an empty Ref instead of a failure, which is why the code below tests each
// part before using it.
template <class T>
Ref<T> Part(engine::Transform* root, const char* name)
{
    engine::Transform* at = root->Find(name);
    return Ref<T>(at != nullptr ? at->gameObject()->GetComponent<T>() : nullptr);
}

} // namespace

// ------------------------------------------------------------------ row

void ChallengesEntryPanel::Awake()
{
    // The names must match those ChallengesEntryPanelTemplate gives the children; a renamed child
    // leaves its part empty.
    DescriptionText = Part<ui::TextLabel>(transform(), "Description");
    RewardEntry = Part<Valdrenn::RewardPanelEntry>(transform(), "RewardPanelEntry");
    ClaimButton = Part<ui::Button>(transform(), "ClaimButton");
    RefreshButton = Part<ui::Button>(transform(), "RefreshButton");
    if (engine::Transform* claimed = transform()->Find("Claimed")) ClaimedText = Ref<engine::GameObject>(claimed->gameObject());
    // The click handlers hold a Ref and test it, because a redraw can destroy the row while a
    // handler still exists.
    const Ref<ChallengesEntryPanel> self(this);
    if (ClaimButton) _subscriptions.Add(ClaimButton->onClick.Subscribe([self] { if (self) self->Claim(); }));
    if (RefreshButton) _subscriptions.Add(RefreshButton->onClick.Subscribe([self] { if (self) self->Refresh(); }));
}

void ChallengesEntryPanel::SetEntry(const QuestEntry& entry, std::int32_t index)
{
    // This copy is also the key: Claim and Refresh look for the stored entry equal to it.
    Data = entry;
    if (DescriptionText) DescriptionText->SetText(entry.GetDailyQuestRuntimeDescription());
    const std::shared_ptr<IDropable> reward = ChallengesMenu::RowReward(index);
    if (RewardEntry) {
        RewardEntry->gameObject()->SetActive(reward != nullptr);
        if (reward) RewardEntry->SetData(reward, true);
    }
    // The two buttons and the claimed label sit at the same spot, so at most one may show.
    // Completed and unclaimed shows the claim button, unfinished and unclaimed the refresh button,
    // and claimed just the label.
    const bool completed = entry.DailyQuestCompleted();
    if (ClaimButton) ClaimButton->gameObject()->SetActive(completed && !entry.Claimed);
    if (RefreshButton) {
        RefreshButton->gameObject()->SetActive(
            !completed && !entry.Claimed && entry.QuestIndex != QuestEntry::CompleteAllQuestId);
    }
    if (ClaimedText) ClaimedText->SetActive(entry.Claimed);
}

void ChallengesEntryPanel::Claim()
{
    // The claim is marked and stored before the reward is granted, so a second click on this row
    // stops here.
    if (Data.Claimed) return;
    ButtonSound();
    const std::shared_ptr<UserDailyQuestSaveData> record = DailyRecord();
    if (!record) return;
    if (TableJson* stored = FindStored(*record, Data)) (*stored)["cl"] = true;
    Data.Claimed = true;
    QuestManager::SendQuestMessage("CompleteAllDailyQuest", true);
    StoreDailyRecord(record);
    ChallengesMenu* menu = Menu.get();
    // Stays -1 when the screen is gone or does not list this row. RowReward answers null for that,
    // and the method ends before the grant.
    std::int32_t index = -1;
    if (menu != nullptr) {
        for (std::size_t i = 0; i < menu->Entries.size(); ++i) {
            if (menu->Entries[i].get() == this) index = static_cast<std::int32_t>(i);
        }
    }
    const std::shared_ptr<IDropable> reward = ChallengesMenu::RowReward(index);
    if (!reward) return;
    RewardClaimSettings settings;
    settings.Title = "Daily Quest";
    // The deleter does nothing because the default randomizer is a shared object these settings do
    // not own.
    settings.Randomizer = std::shared_ptr<VelkoCore::IRandomizer>(&VelkoCore::SeedRandom::Default(), [](auto*) {});
    const Ref<ChallengesMenu> screen(menu);
    // Holds a Ref to the screen, not the row: the screen may be gone when the grant calls back,
    // and the row does not outlive a redraw.
    auto redraw = [screen] {
        if (ChallengesMenu* open = screen.get()) open->RefreshView();
    };
    // Read before the grant: its redraw may rebuild this row.
    const std::string kind = QuestKindOf(Data);
    RewardMenu::TryClaimReward(settings, {reward}, redraw, redraw);
    VelkoCore::Seam<IPlayerRuleServices>::Get().SubmitParameterEvent(
        ChallengesMenu::ClaimDailyQuestEvent, {{"daily_quest_type", kind}});
}

void ChallengesEntryPanel::Refresh()
{
    if (Data.Claimed) return;
    ButtonSound();
    const std::shared_ptr<UserDailyQuestSaveData> record = DailyRecord();
    const std::shared_ptr<QuestManagerData> design = ChallengesDesign();
    if (!record || !design) return;
    // The new quest is drawn before anything is paid.
    std::vector<std::int32_t> except;
    // The quests already in the set, this row's own included, are passed to the draw as
    // exceptions, so the swap brings neither a duplicate nor the same quest again.
    if (record->Entries && record->Entries->is_array()) {
        for (const TableJson& stored : *record->Entries) {
            if (auto entry = quest_entries::Decode(stored, "quest_dataV2", "ent", false)) except.push_back(entry->QuestIndex);
        }
    }
    const std::shared_ptr<DailyQuest> drawn = QuestManager::GenerateRandomDailyQuest(&except);
    // A failed draw and a quest that cannot be turned into an entry both end in the same notice.
    const std::optional<QuestEntry> fresh = drawn ? drawn->ToEntry() : std::nullopt;
    if (!fresh) {
        PopupNotices().ShowOk("Daily Quests", std::string(NoOtherQuestText), "Ok");
        return;
    }
    const std::shared_ptr<ShopProductData> product = design->ResetDailyShopProduct;
    if (!product) {
        engine::Debug::LogError("The daily quest reset has no shop product");
        return;
    }
    std::string description = design->ResetProductDescription;
    const std::string marker = "{RuntimeQuestDescription}";
    // The search resumes behind the inserted text, so a marker inside a quest's own description is
    // not expanded again and the loop ends. With the marker at 6 and a text of 20 characters, it
    // goes on from 26.
    for (std::size_t at = description.find(marker); at != std::string::npos; at = description.find(marker, at)) {
        const std::string text = Data.GetDailyQuestRuntimeDescription();
        description.replace(at, marker.size(), text);
        at += text.size();
    }
    // Writes into the product object held by the design data. The text with the marker stays
    // untouched in ResetProductDescription, so the next refresh can fill it in for another quest.
    product->ProductDescription = description;
    const Ref<ChallengesEntryPanel> self(this);
    // Copied by value because the callback runs after the popup and the payment, when this row may
    // no longer exist.
    const QuestEntry replaced = Data;
    const QuestEntry entry = *fresh;
    auto paid = [self, product, replaced, entry] {
        PlayerSaveData& save = PlayerSaveData::Instance();
        save.InvokePurchaseData(*product);
        // The record is fetched again here, since it may have changed while the popup was open.
        const std::shared_ptr<UserDailyQuestSaveData> current = DailyRecord();
        if (!current) return;
        if (TableJson* stored = FindStored(*current, replaced)) *stored = engine::serializer::ToJson(entry);
        StoreDailyRecord(current);
        // The redraw destroys this row, so nothing after it may use self.
        if (self && self->Menu) self->Menu->RefreshView();
        VelkoCore::Seam<IPlayerRuleServices>::Get().SubmitCurrencyEvent(
            ChallengesMenu::ResetDailyQuestEvent, {}, {std::type_index(typeid(MutatedCoin))});
    };
    auto yes = [product, paid] {
        // The swap happens in the paid callback, not when the player agrees; the last callback
        // opens the insufficient funds handling instead.
        PlayerSaveData::Instance().TryConsume(product.get(), 0, paid, [product] { ShopUI::InsufficientFunds(*product, true); });
    };
    PurchasePopupMenu::ShowPurchaseModal(product, yes, {});
}

// --------------------------------------------------------------- screen

void ChallengesMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    if (engine::Transform* content = transform()->Find("Content")) ContentTransform = Ref<engine::Transform>(content);
    ResetText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("ResetText"));
    CloseButton = Ref<ui::Button>(FindWidget<ui::Button>("CloseButton"));
    const Ref<ChallengesMenu> self(this);
    if (CloseButton) _subscriptions.Add(CloseButton->onClick.Subscribe([self] { if (self) self->Close(); }));
}

void ChallengesMenu::Show()
{
    UIMenu::Show();
    RefreshView();
    TryClaimTickets();
    // Started on each Show. The routine gets a Ref and ends by itself once it finds the screen
    // closed or gone.
    StartOnGameManager(Countdown(Ref<ChallengesMenu>(this)));
}

void ChallengesMenu::Hide()
{
    UIMenu::Hide();
    RemoveRows();
    PlayerSaveData::Instance().SaveDirtyData();
}

void ChallengesMenu::TryClaimTickets()
{
    PlayerSaveData::Instance().TryFetchEventTicket();
    PlayerSaveData::Instance().TryFetchArenaTicket();
}

void ChallengesMenu::RemoveRows()
{
    for (const Ref<ChallengesEntryPanel>& row : Entries) {
        // Destroyed at once, not at the end of the frame, so old rows do not sit in the content
        // node beside the new ones RefreshView adds right after.
        if (row) engine::Object::DestroyImmediate(row->gameObject());
    }
    Entries.clear();
}

void ChallengesMenu::RefreshView()
{
    RemoveRows();
    const std::shared_ptr<UserDailyQuestSaveData> record = DailyRecord();
    if (!record) return;
    if (QuestManager::DailySetStale(*record)) {
        record->Entries = QuestManager::GenerateDailyQuests();
        // The new entries and their time belong together: the stale test reads this record, and an
        // old time would stay attached to a fresh set.
        record->GeneratedAt = ::VelkoTime::CurrentServerTime();
        StoreDailyRecord(record);
    }
    if (!record->Entries || !record->Entries->is_array()) return;
    std::int32_t index = 0;
    for (const TableJson& stored : *record->Entries) {
        const std::optional<QuestEntry> entry = quest_entries::Decode(stored, "quest_dataV2", "ent", true);
        if (entry) {
            engine::GameObject* made = engine::Object::Instantiate(EntryPrefab, ContentTransform.get());
            if (auto* row = made != nullptr ? made->GetComponent<ChallengesEntryPanel>() : nullptr) {
                // Claim and Refresh reach the screen through this link; without it a row could not
                // redraw the list or find its own position.
                row->Menu = Ref<ChallengesMenu>(this);
                Entries.emplace_back(row);
                row->SetEntry(*entry, index);
            }
        }
        // Counts stored entries, not rows, so an entry that gives no row does not shift the
        // rewards shown after it.
        ++index;
    }
}

std::shared_ptr<IDropable> ChallengesMenu::RowReward(std::int32_t index)
{
    const std::shared_ptr<QuestManagerData> design = ChallengesDesign();
    // With three claim rewards, index 2 gives the last one, while 3 and -1 give null.
    if (!design || index < 0 || static_cast<std::size_t>(index) >= design->ClaimRewards.size()) return nullptr;
    std::shared_ptr<IDropable> reward = design->ClaimRewards[static_cast<std::size_t>(index)];
    // The cast of a null reward is null too, so an empty slot falls through and is returned as it
    // is. The ticket itself is returned when no replacement is set.
    if (dynamic_cast<const ArenaTicket*>(reward.get()) != nullptr && PlayerSaveData::Instance().IsArenaUnlocked()) {
        if (QuestManager* quests = QuestManager::Instance(); quests != nullptr && quests->ArenaTicketReplacementReward) {
            return quests->ArenaTicketReplacementReward;
        }
    }
    return reward;
}

std::string ChallengesMenu::CountdownText(const engine::DateTime& serverNow)
{
    const engine::TimeSpan left = serverNow.Date().AddDays(1) - serverNow;
    // Days count as 24 hours because exactly at midnight a whole day is left: 00:00:00 gives
    // "24:00:00", not "00:00:00". A server time of 22:15:30 gives "01:44:30".
    return fmt::format("{:02}:{:02}:{:02}", left.Days() * 24 + left.Hours(), left.Minutes(), left.Seconds());
}

engine::Routine ChallengesMenu::Countdown(Ref<ChallengesMenu> self)
{
    if (!self) co_return;
    // The label stays hidden for the first second; its text is already set when it is switched on
    // below.
    if (self->ResetText) self->ResetText->gameObject()->SetActive(false);
    for (;;) {
        if (!self || !self->IsOpen()) co_return;
        if (self->ResetText) self->ResetText->SetText(CountdownText(::VelkoTime::CurrentServerTime()));
        co_yield engine::WaitForSeconds(1.0f);
        // Tested again after the wait, because the screen may have been closed or destroyed during
        // that second.
        if (!self || !self->IsOpen()) co_return;
        if (self->ResetText) self->ResetText->gameObject()->SetActive(true);
        const std::shared_ptr<UserDailyQuestSaveData> record = DailyRecord();
        if (record && QuestManager::DailySetStale(*record)) self->RefreshView();
    }
}

} // namespace Valdrenn
