// The summon roads of the summon screen: paid single and multi, daily
// free and the advert summons, from the roll through the poll, the one-step
// payment and grant, the chest sequence and the reward screen.
#include "screens/shop/summon/ui/SummonUI.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/CollectionExtensions.h"
#include "framework/MersenneTwisterRandom.h"
#include "framework/SeedRandom.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "items/ItemData.h"
#include "items/PetSkinDrops.h"
#include "items/RandomDrops.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Controls.h"
#include "platform/media/Renderers.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardMenu.h"
#include "rewards/RewardServices.h"
#include "screens/shop/summon/SummonChestData.h"
#include "screens/shop/summon/SummonFlow.h"
#include "screens/shop/summon/SummonUIVisuals.h"
#include "screens/shop/summon/ui/BannerVisual.h"
#include "tutorials/ui/BlueprintTutorial.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/ui/SummonIntroTutorial.h"
#include "ui/audio/MusicManager.h"
#include "app/records/VelkoAudioId.h"
#include "ui/menus/ModalPopupMenu.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

#include <algorithm>

namespace Valdrenn {

namespace {

// Null until the runtime game data exists, so callers test the result before each use.
std::shared_ptr<CraftManagerData> Craft()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data ? data->CraftManager() : nullptr;
}

bool TutorialRunning()
{
    TutorialManager* tutorials = TutorialManager::Instance();
    return tutorials != nullptr && tutorials->CurrentTutorial() != nullptr;
}

const std::type_index CommonKeyType{typeid(CommonKey)};

std::string ChestTitle(std::type_index key)
{
    const std::shared_ptr<CraftManagerData> craft = Craft();
    const SummonChestData* chest = craft ? craft->FindSummonChestData(key) : nullptr;
    return chest != nullptr ? chest->ChestName : std::string("Reward");
}

std::shared_ptr<Currency> KeyInstance(std::type_index key)
{
    ICurrencySaveDataHelper* helper = PlayerSaveData::Instance().GetCurrency(key);
    return helper ? helper->GetDefaultInstance() : nullptr;
}

void PlaySound(std::int32_t id)
{
    // Id 0 stands for no sound.
    if (id == 0) return;
    if (MusicManager* music = MusicManager::Instance()) {
        VelkoAudioId audio;
        audio.Id = id;
        music->PlayAudio(audio);
    }
}

// Checks keys and cost for `amount` chests; shows the insufficient-funds
// popup of what is short.
bool CanPay(std::type_index key, std::int32_t amount)
{
    // Keys are checked before the cost, and the first shortage returns. A player short of both
    // therefore sees one popup, for the key.
    if (!SummonUI::HasEnoughCurrency(key, amount)) {
        if (const std::shared_ptr<Currency> instance = KeyInstance(key)) SummonUI::InsufficientFundsCurrency(*instance);
        return false;
    }
    if (!SummonUI::HasEnoughCurrencySummonCost(key, amount)) {
        const std::shared_ptr<CraftManagerData> craft = Craft();
        const SummonChestData* chest = craft ? craft->FindSummonChestData(key) : nullptr;
        if (chest != nullptr && chest->Cost) SummonUI::InsufficientFundsCurrency(*chest->Cost);
        return false;
    }
    return true;
}

// Rolls the rewards without granting or charging anything. Callers treat an unset success flag and
// an empty list alike, as a failed roll.
SummonRoll::DropList Roll(std::type_index key, std::int32_t amount, bool& success,
                          std::optional<SummonChestDropType> picked = std::nullopt)
{
    RandomChestItemDrop request;
    request.ChestType = SummonTypeToEnum(key);
    request.SelectedPickerType = picked;
    return SummonRoll::SimulateSummon(request, amount, success);
}

}  // namespace

void SummonUI::StartRoad(engine::Routine routine)
{
    // The routine is handed over whole; when StartSummon refuses it, the press has no further
    // effect. This backs up the IsSummoning tests in the click handlers.
    if (!SummonFlow::StartSummon(std::move(routine))) {
        engine::Debug::Log("Summon screen: a summon runs already; the press is ignored");
    }
}

void SummonUI::OpenClicked()
{
    if (IsSummoning() || !_summonType) return;
    // The order decides what a press costs. A running tutorial comes first, so it does not use up
    // the daily free summon; then the free summon, for the common key only; then the paid one.
    if (TutorialRunning()) {
        StartRoad(HandleActiveTutorial(Self(this), *_summonType, TutorialManager::Instance()->CurrentTutorial()));
    } else if (*_summonType == CommonKeyType && SummonFlow::FreeSummonAvailable(ProductResetTimeType::Daily, false)) {
        StartRoad(SummonFree(Self(this), *_summonType, 1, ProductResetTimeType::Daily, false));
    } else {
        StartRoad(Summon(Self(this), *_summonType));
    }
}

void SummonUI::MassOpenClicked()
{
    if (IsSummoning() || !_summonType) return;
    StartRoad(Summonx10(Self(this), *_summonType));
}

void SummonUI::DailyAdClicked()
{
    if (IsSummoning() || !_summonType) return;
    if (SummonFlow::FreeSummonAvailable(ProductResetTimeType::Daily, true)) {
        StartRoad(SummonFree(Self(this), *_summonType, 1, ProductResetTimeType::Daily, true));
    }
}

void SummonUI::WeeklyAdClicked()
{
    if (IsSummoning() || !_summonType) return;
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<GameManagerData> game = data ? data->GameManager() : nullptr;
    // Missing design data gives 0, and the test below then starts nothing.
    const std::int32_t amount = game && game->Game ? game->Game->WeeklySummonAmount : 0;
    if (amount > 0 && SummonFlow::FreeSummonAvailable(ProductResetTimeType::Weekly, true)) {
        StartRoad(SummonFree(Self(this), *_summonType, amount, ProductResetTimeType::Weekly, true));
    }
}

// The road ends only when the player presses Ok, as SummonDone runs from the popup. The screen may
// be gone by then, so the reference is tested again.
void SummonUI::RollFailedNotice()
{
    const Self self(this);
    ModalPopupMenu::ShowOkModal("Uh oh.", "You have collected all items...", "Ok", [self] {
        if (SummonUI* screen = self.get()) screen->SummonDone();
    });
}

void SummonUI::SetOpenButtonsShown(bool shown)
{
    for (const auto* button : {&OpenButton, &MassOpenButton, &DailyFreeOpenButton, &WeeklyFreeOpenButton}) {
        if (*button) (*button)->gameObject()->SetActive(shown);
    }
}

void SummonUI::SetOpenButtonsInteractable(bool interactable)
{
    for (const auto* button : {&OpenButton, &MassOpenButton, &DailyFreeOpenButton, &WeeklyFreeOpenButton}) {
        if (*button) (*button)->SetInteractable(interactable);
    }
}

// Paid single summon: pick a category if the key asks for one, check the funds, roll, then let
// PollAndSummon charge and grant. Nothing has been taken before that last step, so the early exits
// need no refund; each only ends the road or shows the failed-roll notice.
engine::Routine SummonUI::Summon(Self self, std::type_index key, Action rewardClaimed)
{
    std::optional<SummonChestDropType> picked;
    if (key == std::type_index(typeid(MasterworkPickerKey))) {
        auto answer = std::make_shared<std::optional<SummonChestDropType>>();
        engine::Routine picker = ShowCategoryPicker(self, [answer](std::optional<SummonChestDropType> kind) { *answer = kind; });
        co_yield std::move(picker);
        if (!*answer) {
            if (self) self->SummonDone();
            co_return;
        }
        picked = *answer;
        engine::Debug::Log(fmt::format("Blueprint selective summon type: {}", boost::describe::enum_to_string(*picked, "")));
    }
    // Checked before the roll so that a player without funds gets the popup at once. PollAndSummon
    // repeats the check right before it charges.
    if (!CanPay(key, 1)) {
        if (self) self->SummonDone();
        co_return;
    }
    bool success = false;
    DropList list = Roll(key, 1, success, picked);
    if (!success || list.empty()) {
        if (self) self->RollFailedNotice();
        co_return;
    }
    engine::Routine paid = PollAndSummon(self, std::move(list), key, 1, true, nullptr, std::move(rewardClaimed));
    co_yield std::move(paid);
}

// Replaces the random roll with the tutorial's own rewards but otherwise uses the paid road, so a
// tutorial summon also costs the key and the chest's cost.
engine::Routine SummonUI::HandleActiveTutorial(Self self, std::type_index key, std::shared_ptr<Tutorial> tutorial)
{
    if (key == std::type_index(typeid(MasterworkPickerKey))) {
        // The tutorial gives its own rewards: a picked kind is only logged.
        auto answer = std::make_shared<std::optional<SummonChestDropType>>();
        engine::Routine picker = ShowCategoryPicker(self, [answer](std::optional<SummonChestDropType> kind) { *answer = kind; });
        co_yield std::move(picker);
        if (!*answer) {
            if (self) self->SummonDone();
            co_return;
        }
        engine::Debug::Log(fmt::format("Blueprint selective summon type: {}", boost::describe::enum_to_string(**answer, "")));
    }
    if (!CanPay(key, 1)) {
        if (self) self->SummonDone();
        co_return;
    }
    DropList items;
    // Only these two tutorials supply rewards. For another kind the list stays empty and the road
    // ends below before anything is charged.
    auto* intro = dynamic_cast<SummonIntroTutorial*>(tutorial.get());
    if (auto* blueprint = dynamic_cast<BlueprintTutorial*>(tutorial.get())) {
        items = blueprint->SummonItems;
    } else if (intro != nullptr) {
        // A player who owns two pets (skins) already gets no more from it.
        const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
        const std::size_t pets = user && user->PurchasedPets ? user->PurchasedPets->size() : 0;
        const std::size_t skins = user && user->PurchasedSkins ? user->PurchasedSkins->size() : 0;
        // The summon's gift filter; the inventory is not asked about here.
        const SummonGiftState owned{pets, skins, std::nullopt};
        // The counts in the ownership state are fixed before the loop, so accepting one pet does
        // not change the test of the next.
        for (const std::shared_ptr<IDropable>& drop : intro->SummonItems) {
            if (drop && !drop->GivenAsSummonGift(owned)) continue;
            items.push_back(drop);
        }
    }
    DropList list;
    if (!items.empty()) {
        // Expanded, not granted: the grant of the poll road grants them.
        RewardClaimSettings settings = RewardClaimSettings::Global();
        settings.Title.reset();
        settings.ClaimType = RewardClaimSettings::RewardClaimType::Default;
        settings.Randomizer = SharedSeedRandom();
        settings.HideInventoryButton = true;
        settings.SkipClaimReward = true;
        list = RewardMenu::ProcessRewards(settings, items, false);
    }
    if (list.empty()) {
        if (self) self->SummonDone();
        co_return;
    }
    // Runs once payment is through, before the rewards are granted. Capturing the tutorial by
    // shared pointer keeps it alive until its completion routine has been created, even if it
    // stops being the current tutorial.
    Action complete = [tutorial] {
        if (GameManager* manager = GameManager::Instance()) {
            manager->StartCoroutine(tutorial->CompleteTutorial());
        } else {
            engine::Routines::StartFree(tutorial->CompleteTutorial());
        }
    };
    Action fix = intro != nullptr ? Action(&SummonIntroTutorial::FixSkinPet) : Action();
    engine::Routine paid = PollAndSummon(self, std::move(list), key, 1, true, std::move(complete), std::move(fix));
    co_yield std::move(paid);
    if (self) self->SummonDone();
}

// Opens as many chests as the design lists for the key, which need not be ten. A listed 10 checks,
// rolls and charges for 10; a listed 1, or no entry, hides the button and ends the road.
engine::Routine SummonUI::Summonx10(Self self, std::type_index key)
{
    const std::shared_ptr<CraftManagerData> craft = Craft();
    // Without design data the iterator is an empty placeholder. The test below checks craft first,
    // so the placeholder is never compared or dereferenced.
    const auto found = craft ? craft->SummonKeyAmount.find(SummonTypeToEnum(key))
                             : std::map<SummonChestType, std::int32_t>::iterator{};
    if (!craft || found == craft->SummonKeyAmount.end() || found->second <= 1) {
        if (self && self->MassOpenButton) self->MassOpenButton->gameObject()->SetActive(false);
        if (self) self->SummonDone();
        co_return;
    }
    const std::int32_t amount = found->second;
    if (!CanPay(key, amount)) {
        if (self) self->SummonDone();
        co_return;
    }
    bool success = false;
    DropList list = Roll(key, amount, success);
    if (!success || list.empty()) {
        if (self) self->RollFailedNotice();
        co_return;
    }
    engine::Routine paid = PollAndSummon(self, std::move(list), key, amount, true, nullptr, nullptr);
    co_yield std::move(paid);
}

// Free summon for the common key, with or without an advert. PollAndSummon is called with pay off,
// so neither keys nor the chest's cost are taken.
engine::Routine SummonUI::SummonFree(Self self, std::type_index key, std::int32_t amount,
                                     ProductResetTimeType period, bool watchAd)
{
    if (key != CommonKeyType || amount <= 0) {
        if (self) self->SummonDone();
        co_return;
    }
    bool success = false;
    // Rolled before the advert, so the player is not asked to watch one when nothing can be drawn.
    DropList list = Roll(key, amount, success);
    if (!success || list.empty()) {
        if (self) self->RollFailedNotice();
        co_return;
    }
    // The buttons stay locked through the advert and the whole summon; both ways out from here
    // unlock them while the screen exists.
    if (self) self->SetOpenButtonsInteractable(false);
    auto outcome = std::make_shared<std::optional<bool>>();
    if (watchAd) {
        // The advert is requested as the consumption of one ticket. Its three callbacks all settle
        // the outcome, the first as a yes and the other two as a no.
        auto ticket = std::make_shared<AdvertisementTicket>();
        ticket->Value = 1;
        PlayerSaveData::Instance().TryConsume(
            ticket, [outcome] { *outcome = true; }, [outcome] { *outcome = false; }, [outcome] { *outcome = false; });
    } else {
        *outcome = true;
    }
    // Without an advert the outcome is already set and the wait passes. The condition does not
    // look at the screen, so a watched advert still leads to its reward after the screen has
    // closed.
    engine::WaitUntil answered([outcome] { return outcome->has_value(); });
    co_yield answered;
    if (!**outcome) {
        if (self) {
            self->SetOpenButtonsInteractable(true);
            self->SummonDone();
        }
        co_return;
    }
    // Passed as the step after a successful poll, so a cancelled advert or a failed poll does not
    // record the free summon as used.
    Action record = [period, watchAd] { SummonFlow::RecordFreeSummon(period, watchAd); };
    engine::Routine freeSummon = PollAndSummon(self, std::move(list), key, amount, false, record, nullptr);
    co_yield std::move(freeSummon);
    if (self) self->SetOpenButtonsInteractable(true);
}

// The part shared by all roads: poll, charge, add banner progress, estimate the inventory, grant,
// save, and only then show the chest. The rewards are granted before the show starts, so closing
// the screen or skipping the animation does not lose them.
engine::Routine SummonUI::PollAndSummon(Self self, DropList list, std::type_index key, std::int32_t amount, bool pay,
                                        Action pollSucceed, Action rewardClaimed)
{
    auto polled = std::make_shared<std::optional<bool>>();
    std::function<void(bool)> onResult = [polled](bool ok) { *polled = ok; };
    engine::Routine poll = GameHelper::Poll(onResult);
    co_yield std::move(poll);
    // The result is awaited apart from the poll routine, so this works even if the callback comes
    // after that routine has ended.
    engine::WaitUntil answered([polled] { return polled->has_value(); });
    co_yield answered;
    if (!**polled) {
        if (self) self->SummonDone();
        co_return;
    }
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<CraftManagerData> craft = Craft();
    const SummonChestData* chest = craft ? craft->FindSummonChestData(key) : nullptr;
    if (pay) {
        // The balances may have changed during the poll: check again, so a
        // balance never goes below 0 and nothing is granted unpaid.
        if (!CanPay(key, amount)) {
            if (self) self->SummonDone();
            co_return;
        }
        // The cost is per chest: a cost of 50 for 10 chests takes 500, on top of the 10 keys
        // below. The currency's runtime type selects the balance to charge.
        if (chest != nullptr && chest->Cost && chest->Cost->Value > 0) {
            const Currency& cost = *chest->Cost;
            if (ICurrencySaveDataHelper* helper = save.GetCurrency(typeid(cost))) {
                helper->Consume(cost.Value * amount);
            }
        }
        if (ICurrencySaveDataHelper* keys = save.GetCurrency(key)) keys->Consume(amount);
    }
    // Reached by free summons too. It comes after the payment, so the callback does not run when
    // the second funds check fails.
    if (pollSucceed) pollSucceed();

    // Banner progress: one reward at most per banner and summon.
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    if (self && user && craft) {
        for (std::size_t i = 0; i < self->Banners.size(); ++i) {
            BannerVisual* banner = self->Banners[i].get();
            if (banner == nullptr) continue;
            // The whole amount counts in one call. A reward earned here joins the list before the
            // estimate and the grant, so it is counted, granted and shown with the rolled ones.
            const std::shared_ptr<IDropable> reward = SummonFlow::AddBannerProgress(
                *user, *craft, static_cast<std::int32_t>(i), banner->BannerReward, SummonTypeToEnum(key), amount);
            if (reward) list.push_back(reward);
        }
        save.StoreUserRecord();
    }
    if (self) self->UpdateBanners(false);

    // Inventory estimate.
    std::int32_t required = GameHelper::GetRequiredInventorySpaceFromRewards(&list, std::nullopt, false);
    // What the claim sells at once takes no slot.
    IRewardServices& services = Subsystem<IRewardServices>();
    // If the list needs 8 slots and 2 of its drops are sold at once, 6 remain.
    for (const std::shared_ptr<IDropable>& drop : list) {
        if (drop && drop->AutoSoldBy(services)) --required;
    }
    const std::shared_ptr<InventoryDB> inventoryTable = save.Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = inventoryTable ? inventoryTable->GetData(true) : nullptr;
    if (self) {
        self->_requiredInventorySpace = required;
        // Measured before the grant, while the size does not yet include these rewards. With 100
        // slots unlocked, 94 used plus 6 fits and 95 plus 6 counts as full. The 64-bit sum cannot
        // overflow. EndSummon reads the flag much later, when the size has changed.
        self->_inventoryFull = inventory != nullptr &&
                               std::int64_t{inventory->InventorySize} + required > inventory->InventorySlotsUnlocked;
    }

    // The grant: shuffled, silent, at once; the sequence keeps roll order.
    RewardClaimSettings settings = RewardClaimSettings::Global();
    settings.Title = ChestTitle(key);
    settings.ClaimType = RewardClaimSettings::RewardClaimType::Silent;
    settings.IgnoreSort = true;
    settings.BroadcastToChat = true;
    settings.ApplyAutoSellTalent = true;
    // Shuffles into a separate list; the original goes on to the chest sequence and the reward
    // screen.
    const DropList shuffled = VelkoCore::ListExtensions::Shuffle(list, VelkoCore::MersenneTwisterRandom::Default());
    RewardMenu::TryClaimReward(settings, shuffled);
    // Saving is requested once payment, banner progress and grant are all applied, so this call
    // does not write a charge without its rewards.
    save.SaveDirtyData();

    // Everything after this point is presentation and needs the screen.
    if (!self) co_return;
    PlaySound(self->SummonButtonClickAudioId);
    self->SetOpenButtonsShown(false);
    if (self->SummonPanelCanvasGroup) {
        self->SummonPanelCanvasGroup->SetAlpha(0.0f);
        self->SummonPanelCanvasGroup->interactable = false;
    }
    if (self->HeaderRoot) self->HeaderRoot->SetActive(false);
    // Runs after the grant, because the tutorial's follow-up step works on rewards the player
    // already has.
    if (rewardClaimed) rewardClaimed();
    engine::Routine sequence = WaitForSummon(self, std::move(list), key);
    co_yield std::move(sequence);
}

// Plays the chest sequence, the pauses and the rarity sound, then waits for the lid before opening
// the reward screen. The screen can be destroyed during any wait, so it is tested again after each
// one.
engine::Routine SummonUI::WaitForSummon(Self self, DropList list, std::type_index key)
{
    if (!self) co_return;
    if (MusicManager* music = MusicManager::Instance()) music->PlaySong("Summon2", 0);
    const Rarities best = SummonFlow::BestRarity(list);
    const std::shared_ptr<CraftManagerData> craft = Craft();
    if (craft) {
        const auto moods = craft->LightFogPresetsByRarity.find(best);
        const std::vector<engine::Light*> lights = engine::Object::FindObjectsOfType<engine::Light>();
        if (moods != craft->LightFogPresetsByRarity.end() && !moods->second.empty() && !lights.empty()) {
            // The preset list was found not empty above, so size - 1 cannot wrap. The minimum
            // holds the index on the last preset: with 3 presets a pick of 3 would become 2.
            const auto pick = static_cast<std::size_t>(
                VelkoCore::SeedRandom::Default().Next(0, static_cast<int>(moods->second.size())));
            moods->second[std::min(pick, moods->second.size() - 1)].Apply(lights.front(),
                                                                          craft->LightFogPresetLerpTime);
        }
    }
    // Cleared before the sequence starts; a value left from the previous summon would end the lid
    // wait at once.
    self->_lidOpened = false;
    SummonUIVisuals* visuals = self->SummonUIVisual.get();
    if (visuals != nullptr) {
        // Set before SummonChest runs, because a sequence without a lid can report during that
        // routine.
        visuals->LidOpenedCallback = [self] {
            if (SummonUI* screen = self.get()) screen->_lidOpened = true;
        };
    }
    if (self->SkipButton) {
        self->SkipButton->gameObject()->SetActive(!TutorialRunning());
        self->SkipButton->SetInteractable(true);
    }
    if (self->RatesButton) self->RatesButton->gameObject()->SetActive(false);

    // The record belongs to the design data and must outlive the chest routine. The local craft
    // pointer stays in this coroutine's frame and keeps it alive.
    const SummonChestData* chest = craft ? craft->FindSummonChestData(key) : nullptr;
    if (visuals != nullptr) {
        engine::Routine chestRoutine = visuals->SummonChest(best, chest);
        co_yield std::move(chestRoutine);
    } else {
        // Without a scene no lid can open.
        self->_lidOpened = true;
    }
    // A missing screen or chest scene counts as skipped, so both pauses then end at once.
    const auto skipped = [self] { return !self || !self->SummonUIVisual || self->SummonUIVisual->Skipped; };
    float start = engine::Time::time();
    const float waitStart = self->DelayWaitStart;
    // The start time is captured by value, so setting it anew for the second pause does not affect
    // this one.
    engine::WaitUntil pauseStart([=] { return skipped() || engine::Time::time() - start >= waitStart; });
    co_yield pauseStart;
    if (!self) co_return;
    // Lower rarities have no sound. Skipping shortens the pauses but does not suppress the sound.
    switch (best) {
    case Rarities::Epic: PlaySound(self->EpicSummonAudioId); break;
    case Rarities::Legendary: PlaySound(self->LegendarySummonAudioId); break;
    case Rarities::Mythic: PlaySound(self->MythicSummonAudioId); break;
    default: break;
    }
    start = engine::Time::time();
    const float waitEnd = self->DelayWaitEnd;
    engine::WaitUntil pauseEnd([=] { return skipped() || engine::Time::time() - start >= waitEnd; });
    co_yield pauseEnd;
    if (!self) co_return;
    // The lid has a backstop so a lost callback never locks the screen.
    const float backstop = (visuals != nullptr && self->SummonUIVisual ? self->SummonUIVisual->ChestLidOpenTime : 0.0f) +
                           LidBackstopMargin;
    // SummonChest can end while the lid is still opening, so the allowance is counted from here
    // and not from the start of the sequence. An opening time of 2 s allows 2 s plus the margin.
    const float lidStart = engine::Time::time();
    engine::WaitUntil lid(
        [self, lidStart, backstop] { return !self || self->_lidOpened || engine::Time::time() - lidStart >= backstop; });
    co_yield lid;
    if (!self) co_return;
    if (!self->_lidOpened) {
        engine::Debug::LogWarning("Summon screen: the chest lid never reported open; the summon goes on");
    }
    engine::Routine ending = EndSummon(self, std::move(list), key);
    co_yield std::move(ending);
}

// Shows the rewards already granted. SkipClaimReward must stay set, since a real claim here would
// grant the same list a second time.
engine::Routine SummonUI::EndSummon(Self self, DropList list, std::type_index key)
{
    RewardClaimSettings settings = RewardClaimSettings::Global();
    settings.Title = ChestTitle(key);
    settings.ClaimType = RewardClaimSettings::RewardClaimType::Default;
    settings.IgnoreSort = true;
    settings.SkipClaimReward = true;
    settings.ApplyAutoSellTalent = true;
    auto done = std::make_shared<bool>(false);
    // Both callbacks release the wait, so the road continues whichever way the reward menu
    // finishes.
    RewardMenu::TryClaimReward(settings, list, [done] { *done = true; }, [done] { *done = true; });
    engine::WaitUntil closed([done] { return *done; });
    co_yield closed;
    if (!self) co_return;
    // Uses the estimate made before the grant, and waits until the reward menu is done so the
    // notice does not compete with it.
    if (self->_inventoryFull) {
        ModalPopupMenu::ShowOkModal(
            "Inventory is full.",
            "Not enough inventory space to claim '" + settings.Title.value_or("") +
                "'. The item(s) are moved to your mailbox.\nRequired inventory: " +
                std::to_string(self->_requiredInventorySpace),
            "Ok");
    }
    self->SummonDone();
}

}  // namespace Valdrenn
