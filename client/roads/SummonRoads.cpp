// The summon roads: summon (the hub's summon button, then one chest of every
// key row the summon screen lists, in row order: the row tapped, the open
// button, the picker chest's category picked and confirmed, the chest
// sequence watched to the reward screen, its back button, and the keys, the
// chest's cost and the banners read off the screen before and after), shop
// (the hub's shop button; a daily product bought for gold, the vendor's
// offer, the scrap conversion through the currency bar's scrap button and
// its amount slider, and a coin pack of the "Mutated" group bought for real
// money through the store stand-in; each through its tile or button and the
// purchase popup's confirm), and looks (the inventory's appearance button,
// a skin not owned previewed (another owned one once every skin is) and an
// owned one equipped with the select button; the inventory's pet button and
// an owned pet chosen the same way).
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "items/Currency.h"
#include "items/CurrencyKinds.h"
#include "items/IDropable.h"
#include "items/records/ItemEnums.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "client/PendingSaves.h"
#include "client/StageRun.h"
#include "screens/hero/ParagonPoints.h"
#include "screens/hero/ui/AppearanceUI.h"
#include "screens/hero/ui/ParagonMenu.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"
#include "screens/hero/ui/PetUI.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"
#include "platform/engine/ui/PointerEvents.h"
#include "ui/slots/CollectionSlots.h"
#include "screens/shop/summon/SummonUIVisuals.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "screens/shop/ui/ShopScreens.h"
#include "platform/engine/ui/Tooltip.h"
#include "ui/widgets/CreditInfo.h"
#include "ui/widgets/SmallControls.h"
#include "screens/shop/summon/ui/BannerVisual.h"
#include "screens/shop/summon/ui/SummonTypeEntry.h"
#include "screens/shop/summon/ui/SummonUI.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <map>

namespace Valdrenn {

namespace {

// Gold is read from the user record afresh on each call, so a caller takes one figure before a
// step and one after it. With no user record the answer is 0, which reads the same as an empty
// purse.
std::int32_t SummonGold()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    return user ? user->Gold : 0;
}

// One null stands for both "no summon screen exists" and "it exists but is not open", so the
// polling lambdas below need one test. They call this again on each pass instead of keeping the
// pointer, because the screen can close between passes.
SummonUI* OpenSummonScreen()
{
    SummonUI* screen = SummonUI::Current();
    return ScreenOpen(screen) ? screen : nullptr;
}

bool RewardScreenOpen()
{
    RewardMenuScreen* rewards = RewardMenuScreen::Current();
    return rewards != nullptr && rewards->IsOpen();
}

// The banners' progress texts as the screen shows them.
std::vector<std::string> BannerTexts(const SummonUI& screen)
{
    // A banner without a label still adds an empty string, so position i in this list stays banner
    // i on the screen. OpenOneChest relies on that when it compares the lists from before and
    // after and looks up the reward rounds by the same index.
    std::vector<std::string> texts;
    for (const engine::Ref<BannerVisual>& banner : screen.Banners) {
        texts.push_back(banner && banner->BannerValueText ? banner->BannerValueText->text() : std::string());
    }
    return texts;
}

// "3 objects (1 Rare, 2 Common)" from the reward screen's tiles.
std::string RewardFigures(const RewardMenuScreen& rewards)
{
    // Panels without data are left out of the count. A panel whose animation rarity is None is
    // counted but gets no rarity figure, so the parts can add up to less than the total: four
    // filled panels of which one is None, one Rare and two Common read "4 objects (1 Rare, 2
    // Common)".
    std::map<Rarities, int> byRarity;
    int count = 0;
    for (const engine::Ref<RewardPanelEntry>& panel : rewards.RewardPanels()) {
        if (!panel || !panel->Data) continue;
        ++count;
        const Rarities rarity = RewardPanelEntry::AnimationRarity(panel->Data.get());
        if (rarity != Rarities::None) ++byRarity[rarity];
    }
    std::vector<std::string> parts;
    // The map is ordered by enum value, so walking it backwards names the highest rarity value
    // first.
    for (auto it = byRarity.rbegin(); it != byRarity.rend(); ++it) {
        parts.push_back(fmt::format("{} {}", it->second, boost::describe::enum_to_string(it->first, "?")));
    }
    // The bracket is dropped altogether when no panel had a rarity, which leaves plain "0 objects"
    // or "3 objects".
    return fmt::format("{} objects{}", count, parts.empty() ? "" : fmt::format(" ({})", fmt::join(parts, ", ")));
}

// One chest of the row's key: tapped, opened, watched, closed. Fills
// `clause` or `failure`.
engine::Routine OpenOneChest(std::type_index key, std::shared_ptr<RoadBudget> budget, std::shared_ptr<std::string> clause,
    std::shared_ptr<std::string> failure)
{
    // Shared between this coroutine and the waits it yields to: a wait reports through it whether
    // its condition held, and the code after each co_yield reads it before going on.
    const auto met = std::make_shared<bool>(false);
    SummonUI* screen = OpenSummonScreen();
    SummonTypeEntry* row = nullptr;
    // A closed screen gives an empty list here, so it ends in the same "no row" failure as a key
    // that is not listed. If two rows carried the same key, the later one would be used.
    for (const engine::Ref<SummonTypeEntry>& entry : screen != nullptr ? screen->SummonTypeEntries : std::vector<engine::Ref<SummonTypeEntry>>{}) {
        if (entry && entry->Data == key) row = entry.get();
    }
    // The currency record is checked together with the row because the key count is read through
    // it just below and again at the end.
    if (row == nullptr || row->CurrencySaveData == nullptr) {
        *failure = "the summon screen lists no row of that key";
        co_return;
    }
    const std::string chest = row->ChestData.ChestName;
    // All the "before" figures are taken ahead of the first tap, since the summon changes keys,
    // gold, banner texts and the free-summon tick. They are copies, so the record changing in
    // place does not alter them.
    const std::int32_t keysBefore = row->CurrencySaveData->GetValue();
    const std::int32_t goldBefore = SummonGold();
    const std::vector<std::string> bannersBefore = BannerTexts(*screen);
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    const std::int64_t freeTickBefore = user ? user->DailyFreeSummonTick : 0;
    // The vector is copied out of the record, not shared with it. A missing record or list becomes
    // an empty vector, and the comparison at the end treats a missing entry as round 0.
    const std::vector<std::int32_t> bannerRoundsBefore = user && user->SummonBannerOffsetIndex ? *user->SummonBannerOffsetIndex : std::vector<std::int32_t>{};
    if (!Tap(row->Button.get())) {
        *failure = fmt::format("the {} row could not be tapped (keys {})", chest, keysBefore);
        co_return;
    }
    // The open button; the picker chest asks for a category first.
    bool pressed = false;
    // Set by the wait below if a pass finds the dolly move ended or the lid opening. It does not
    // decide success; a chest that reaches its rewards without it is still reported, with "no
    // chest visuals seen" added.
    bool visuals = false;
    // Both flags are captured by reference. They live in this coroutine's frame, which stays alive
    // while it is suspended at the co_yield, so the wait can write them and the code after it can
    // read them.
    engine::Routine open = WaitFor([&pressed, &visuals] {
        SummonUI* live = OpenSummonScreen();
        if (live == nullptr) return false;
        // An open reward screen ends the wait, whatever else is showing. It is tested before the
        // button steps so that nothing beneath the rewards gets tapped.
        if (RewardScreenOpen()) return true;
        if (live->SummonUIVisual && (live->SummonUIVisual->DollyEnded() || live->SummonUIVisual->LidOpening())) visuals = true;
        if (!pressed) {
            // The open button is tried on each pass until one tap is accepted, and then left
            // alone, so one call opens one chest. The flag also feeds the failure text, which
            // tells "tapped" from "not pressable".
            pressed = Tap(live->OpenButton.get());
            return false;
        }
        // While the category picker shows, a popup is answered first. Only a pass without one
        // picks the Item category and confirms it. Both taps are repeated on later passes until
        // the picker goes away.
        if (live->CategoryPickerRoot && live->CategoryPickerRoot->activeInHierarchy()) {
            if (!AnswerPopup(true)) {
                for (auto& [kind, button] : live->ChestCategoryButtons) {
                    if (kind == SummonChestDropType::Item) Tap(button.get());
                }
                Tap(live->ConfirmCategoryPickerButton.get());
            }
        } else {
            // With no picker in the way, a popup that the open button brought up is accepted here,
            // otherwise the chest sequence could not go on.
            AnswerPopup(true);
        }
        return false;
    }, budget, met);
    co_yield std::move(open);
    if (!*met) {
        SummonUI* live = OpenSummonScreen();
        *failure = fmt::format("the {} showed no rewards (open button {}, summoning {}, keys {})", chest,
            pressed ? "tapped" : "not pressable", live != nullptr && live->IsSummoning() ? "yes" : "no", keysBefore);
        co_return;
    }
    // The tiles are read now because the next wait closes the reward screen. The dereference rests
    // on the wait above, which ended with that screen open.
    const std::string figures = RewardFigures(*RewardMenuScreen::Current());
    // The reward screen's back button ends the summon.
    engine::Routine close = WaitFor([] {
        SummonUI* live = OpenSummonScreen();
        if (RewardScreenOpen()) {
            // The tap itself does not end the wait. A later pass has to find the reward screen
            // gone, the summon screen open and IsSummoning false, so the next chest cannot start
            // inside this one's sequence.
            Tap(RewardMenuScreen::Current()->BackButton.get());
            return false;
        }
        return live != nullptr && !live->IsSummoning();
    }, budget, met);
    co_yield std::move(close);
    if (!*met) {
        *failure = fmt::format("the {} summon did not end after its reward screen", chest);
        co_return;
    }
    // Fetched again because the screen may have closed or been replaced during the waits. If it is
    // not open, the banner comparison is skipped and the chest still counts.
    screen = OpenSummonScreen();
    const std::int32_t keysAfter = row->CurrencySaveData->GetValue();
    const std::int32_t goldAfter = SummonGold();
    std::string extra;
    if (!visuals) extra += ", no chest visuals seen";
    if (row->ChestData.HasExtraCost()) extra += fmt::format(", gold {} -> {}", goldBefore, goldAfter);
    const std::shared_ptr<UserDataSaveData> after = PlayerSaveData::Instance().UserRecord();
    // A tick that differs from the one noted before the tap means this summon used the daily free
    // one, which explains a line where the key count did not fall.
    if (after && after->DailyFreeSummonTick != freeTickBefore) extra += " (the daily free summon)";
    const std::vector<std::int32_t> bannerRounds = after && after->SummonBannerOffsetIndex ? *after->SummonBannerOffsetIndex : std::vector<std::int32_t>{};
    if (screen != nullptr) {
        const std::vector<std::string> bannersAfter = BannerTexts(*screen);
        // The loop stops at the shorter list, so a banner that came or went during the summon is
        // not compared with nothing.
        for (std::size_t i = 0; i < bannersAfter.size() && i < bannersBefore.size(); ++i) {
            // A round that went up means the banner's reward was won, even if its text reads the
            // same as before. With rounds {2} before and {3} after, banner 0 is complete; with no
            // entry before, 0 is assumed, so a first round of 1 also counts.
            const bool complete = i < bannerRounds.size() && bannerRounds[i] > (i < bannerRoundsBefore.size() ? bannerRoundsBefore[i] : 0);
            if (bannersAfter[i] != bannersBefore[i] || complete) {
                extra += fmt::format(", banner {} \"{}\" -> \"{}\"{}", i, bannersBefore[i], bannersAfter[i], complete ? " (its reward won)" : "");
            }
        }
    }
    *clause = fmt::format("{}, {}, keys {} -> {}{}", chest, figures, keysBefore, keysAfter, extra);
}

engine::Routine PlaySummonRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    // One budget covers the entire road: opening the screen, every chest and the way back draw on
    // the same frames and seconds. A slow chest therefore leaves less for those after it.
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    // The hub's summon button opens the summon screen with its key rows.
    engine::Routine show = WaitFor([] {
        // An open screen is not enough; its rows must be there too, because the key list is built
        // from them right after this wait.
        if (SummonUI* screen = OpenSummonScreen(); screen != nullptr && !screen->SummonTypeEntries.empty()) return true;
        QuestSelectMenu* hub = QuestSelectMenu::Current();
        // The hub button is tapped only while the summon screen is not open, so a screen that is
        // open but still without rows is just waited for.
        if (OpenSummonScreen() == nullptr && hub != nullptr && hub->IsOpen()) Tap(hub->BlueprintButton.get());
        return false;
    }, budget, met);
    co_yield std::move(show);
    if (!*met) {
        outcome->failure = fmt::format("the hub's summon button did not open the summon screen (open: {})", OpenScreens());
        co_return;
    }
    const QuestSelectMenu* hubBefore = QuestSelectMenu::Current();
    // The hub's inventory label is noted now and read again after the screen closes, to show what
    // the chests added. A "?" stands for a hub or label that could not be read.
    const std::string inventoryBefore = hubBefore != nullptr && hubBefore->InventoryText ? hubBefore->InventoryText->text() : std::string("?");
    // The keys are copied out before any chest is opened, since the loop below suspends between
    // chests and must not be walking the screen's own list when that list changes. Each row is
    // looked up again by its key.
    std::vector<std::type_index> keys;
    for (const engine::Ref<SummonTypeEntry>& entry : OpenSummonScreen()->SummonTypeEntries) {
        if (entry && entry->Data) keys.push_back(*entry->Data);
    }
    std::vector<std::string> clauses;
    std::vector<std::string> keyless;
    for (const std::type_index key : keys) {
        // A chest whose key the player does not hold is passed over (the
        // common chest opens free once a day).
        SummonTypeEntry* row = nullptr;
        for (const engine::Ref<SummonTypeEntry>& entry : OpenSummonScreen()->SummonTypeEntries) {
            if (entry && entry->Data == key) row = entry.get();
        }
        // Only a row that is found, is not the common chest and holds no key is skipped. A missing
        // row or currency record is not passed over quietly: it goes on to OpenOneChest, which
        // reports it as a failure.
        if (row != nullptr && row->ChestType != SummonChestType::Common && row->CurrencySaveData != nullptr
            && row->CurrencySaveData->GetValue() <= 0) {
            keyless.push_back(row->ChestData.ChestName);
            continue;
        }
        const auto clause = std::make_shared<std::string>();
        const auto failure = std::make_shared<std::string>();
        engine::Routine one = OpenOneChest(key, budget, clause, failure);
        co_yield std::move(one);
        // The first failing chest ends the road. The chests opened before it are put in front of
        // the message, since their keys are already spent: "after A; B: the C showed no rewards
        // ...".
        if (!failure->empty()) {
            outcome->failure = fmt::format("{}{}", clauses.empty() ? "" : fmt::format("after {}: ", fmt::join(clauses, "; ")), *failure);
            co_return;
        }
        clauses.push_back(*clause);
    }
    // Back to the hub: the screen's close.
    engine::Routine close = WaitFor([] {
        SummonUI* screen = OpenSummonScreen();
        if (screen == nullptr) return true;
        if (!AnswerPopup(true)) Tap(screen->CloseButton.get());
        return false;
    }, budget, met);
    co_yield std::move(close);
    const QuestSelectMenu* hubAfter = QuestSelectMenu::Current();
    const std::string inventoryAfter = hubAfter != nullptr && hubAfter->InventoryText ? hubAfter->InventoryText->text() : std::string("?");
    // Tested after the close, so a player without keys is still led back to the hub. No clause
    // here means each listed row was passed over for want of a key, or no row carried a key at
    // all.
    if (clauses.empty()) {
        outcome->failure = fmt::format("no chest could be opened (no key of {})", fmt::join(keyless, ", "));
        co_return;
    }
    outcome->clause = fmt::format("{}; the hub's inventory \"{}\" -> \"{}\"{}{}", fmt::join(clauses, "; "), inventoryBefore, inventoryAfter,
        keyless.empty() ? "" : fmt::format("; no key for {}", fmt::join(keyless, ", ")), *met ? "" : "; the summon screen did not close");
}


// ------------------------------------------------------------------ shop ---

ShopUI* OpenShop()
{
    ShopUI* shop = ShopUI::Current();
    return ScreenOpen(shop) ? shop : nullptr;
}

std::int32_t Owned(std::type_index kind)
{
    // A currency without a helper counts as 0. The shop steps compare two of these readings to
    // decide whether an offer was paid or granted, not the shop's own answer.
    ICurrencySaveDataHelper* helper = PlayerSaveData::Instance().GetCurrency(kind);
    return helper != nullptr ? helper->GetValue() : 0;
}

// The shown tile whose offer id matches.
ShopEntry* ShownTile(const std::function<bool(const std::string&)>& matches)
{
    // Returns the first match in page and tile order. Tiles inactive in the hierarchy do not
    // match, so an offer on a tab that is not showing gives null, and callers use that null as the
    // sign to switch tabs. The pointer is for immediate use; the lambdas below look the tile up
    // again on each pass.
    ShopUI* shop = OpenShop();
    if (shop == nullptr) return nullptr;
    for (const engine::Ref<ShopTab>& page : shop->GeneratedShopTabs) {
        if (!page) continue;
        for (const engine::Ref<ShopEntry>& tile : page->GeneratedShopEntries) {
            if (tile && tile->gameObject()->activeInHierarchy() && tile->ProductData && tile->ProductData->ProductGuid
                && matches(*tile->ProductData->ProductGuid)) {
                return tile.get();
            }
        }
    }
    return nullptr;
}

std::string ShownTileIds()
{
    // Lists the ids for failure texts. A tile without an id appears as "?", although ShownTile
    // would pass it over, so the text shows that such a tile was there.
    std::vector<std::string> ids;
    if (ShopUI* shop = OpenShop()) {
        for (const engine::Ref<ShopTab>& page : shop->GeneratedShopTabs) {
            if (!page) continue;
            for (const engine::Ref<ShopEntry>& tile : page->GeneratedShopEntries) {
                if (tile && tile->gameObject()->activeInHierarchy() && tile->ProductData) {
                    ids.push_back(tile->ProductData->ProductGuid.value_or("?"));
                }
            }
        }
    }
    return ids.empty() ? std::string("none") : fmt::format("{}", fmt::join(ids, ", "));
}

// Opens the purchase popup with `open` (a tile's or a button's tap), then
// confirms it, optionally after moving its amount slider to `amount`; done
// once `paid` holds. Popups shown on the way (a purchase notice) are
// answered. The offer's name as the popup showed it goes into `shown`.
// The reward screen a purchase shows, closed with its back button; false
// when none shows.
bool CloseRewardScreen()
{
    // True means a tap was made, not that the screen has already gone. Callers treat true as "this
    // pass is used up" and look again on the next one.
    RewardMenuScreen* rewards = RewardMenuScreen::Current();
    return rewards != nullptr && rewards->IsOpen() && Tap(rewards->BackButton.get());
}

engine::Routine BuyThroughPopup(std::function<bool()> open, std::function<bool()> paid, std::optional<float> amount,
    std::shared_ptr<RoadBudget> budget, std::shared_ptr<bool> met, std::shared_ptr<std::string> shown)
{
    // The purchase has two phases. Until the confirm button accepts a tap, each pass works towards
    // the popup and through it; after that nothing opens the offer again, so it is not bought
    // twice, and the passes just clear screens until the payment shows.
    bool confirmed = false;
    engine::Routine buy = WaitFor([&] {
        // Being paid is not enough to finish: the reward screen and the purchase popup must be
        // gone too, or they would lie over the next offer. The paid test runs only after the
        // confirm tap, so a condition that already held beforehand cannot end the wait early.
        if (confirmed) {
            // Granted, and the reward screen it showed closed again.
            if (paid() && !RewardScreenOpen() && !ScreenOpen(PurchasePopupMenu::Current())) return true;
            if (!CloseRewardScreen()) AnswerPopup(true);
            return false;
        }
        PurchasePopupMenu* popup = PurchasePopupMenu::Current();
        if (ScreenOpen(popup)) {
            // The popup's text is taken only if the opener left no name. Openers that tap a tile
            // store the tile's name, which is kept; the scrap conversion has no tile, so its name
            // is the popup title, later cut by OfferOfTitle. That is why each further offer clears
            // the string first.
            if (popup->m_Text1 && shown->empty()) *shown = popup->m_Text1->text();
            // The slider is moved on one pass and the confirm tapped on a later one that finds the
            // value in place. The test is for exact equality, so the amount must be one the slider
            // can hold; otherwise the popup is never confirmed and the budget runs out.
            if (amount && popup->AmountSlider && popup->AmountSlider->gameObject()->activeInHierarchy()
                && popup->AmountSlider->value() != *amount) {
                popup->AmountSlider->SetValue(*amount);
                return false;
            }
            confirmed = Tap(popup->m_ConfirmButton.get());
            return false;
        }
        // A leftover reward screen or popup is cleared before the opener runs. The opener's own
        // result is not used: a tap on a tab or on a tile that does nothing is just followed by
        // another pass.
        if (!CloseRewardScreen() && !AnswerPopup(true)) open();
        return false;
    }, budget, met);
    co_yield std::move(buy);
}

// A label's text without its markup ("<s>$1</s> $0.99" reads "$1 $0.99").
std::string PlainText(const std::string& text)
{
    // Everything between "<" and ">" is dropped along with the brackets. A "<" without its ">"
    // drops the rest of the text.
    std::string plain;
    bool inTag = false;
    for (const char c : text) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag) plain += c;
    }
    return plain;
}

// "Buy Convert Scrap?" reads "Convert Scrap".
std::string OfferOfTitle(std::string title)
{
    // Each end is trimmed on its own, so a title without "Buy " or without the question mark keeps
    // the rest unchanged, and an empty title stays empty.
    if (title.starts_with("Buy ")) title.erase(0, 4);
    if (title.ends_with("?")) title.pop_back();
    return title;
}

// The shown name of a tile's offer.
std::string TileName(const ShopEntry& tile)
{
    // The label on the tile wins over the product's own name. If both are empty, the result is
    // empty too, and BuyThroughPopup then fills in the popup's text.
    if (tile.ProductText && !tile.ProductText->text().empty()) return tile.ProductText->text();
    return tile.ProductData ? tile.ProductData->ProductName : std::string();
}

engine::Routine PlayShopRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    const auto shown = std::make_shared<std::string>();
    engine::Routine open = WaitFor([] {
        // The wait is for the daily scrap tile, not just for an open shop, since the first
        // purchase needs it. The two failure texts below tell a shop that never opened from one
        // that lacks the offer.
        if (ShownTile([](const std::string& id) { return id == "daily_scrap"; }) != nullptr) return true;
        QuestSelectMenu* hub = QuestSelectMenu::Current();
        if (OpenShop() == nullptr && hub != nullptr && hub->IsOpen()) Tap(hub->ShopButton.get());
        return false;
    }, budget, met);
    co_yield std::move(open);
    if (!*met) {
        outcome->failure = OpenShop() != nullptr ? fmt::format("the shop shows no daily scrap offer (tiles: {})", ShownTileIds())
                                                 : "the hub's shop button did not open the shop";
        co_return;
    }
    std::vector<std::string> clauses;
    const std::type_index gold = typeid(Gold), scrap = typeid(Scrap), coins = typeid(MutatedCoin);

    // 1. A daily offer for gold.
    {
        // Both balances are noted before the tap. The offer counts as granted once scrap is above
        // its old figure; gold is only reported.
        const std::int32_t goldBefore = Owned(gold), scrapBefore = Owned(scrap);
        engine::Routine buy = BuyThroughPopup(
            [shown] {
                ShopEntry* tile = ShownTile([](const std::string& id) { return id == "daily_scrap"; });
                if (tile != nullptr) *shown = TileName(*tile);
                return tile != nullptr && Tap(tile->Button.get());
            },
            [scrap, scrapBefore] { return Owned(scrap) > scrapBefore; }, std::nullopt, budget, met, shown);
        co_yield std::move(buy);
        if (!*met) {
            outcome->failure = fmt::format("the daily scrap offer was not granted (gold {}, scrap {})", Owned(gold), Owned(scrap));
            co_return;
        }
        clauses.push_back(fmt::format("\"{}\" for gold: gold {} -> {}, scrap {} -> {}", *shown, goldBefore, Owned(gold), scrapBefore,
            Owned(scrap)));
    }
    // 2. The vendor's offer, for gold.
    {
        shown->clear();
        const std::int32_t goldBefore = Owned(gold);
        // Vendor offers are matched by the prefix of their id, because the rest of it varies with
        // the offer. The same test finds the tile for its price here and again on each pass of the
        // purchase.
        const auto vendor = [](const std::string& id) { return id.starts_with(ShopUI::GeneratedVendorPrefix); };
        ShopEntry* tile = ShownTile(vendor);
        if (tile == nullptr) {
            outcome->failure = fmt::format("after {}: the vendor page shows no offer (tiles: {})", clauses.back(), ShownTileIds());
            co_return;
        }
        // The price is read before buying, while the tile still shows it, and goes into both the
        // failure and the success text.
        const std::string price = tile->CurrencyText ? PlainText(tile->CurrencyText->text()) : std::string();
        engine::Routine buy = BuyThroughPopup(
            [vendor, shown] {
                ShopEntry* live = ShownTile(vendor);
                if (live != nullptr) *shown = TileName(*live);
                return live != nullptr && Tap(live->Button.get());
            },
            [gold, goldBefore] { return Owned(gold) < goldBefore; }, std::nullopt, budget, met, shown);
        co_yield std::move(buy);
        if (!*met) {
            outcome->failure = fmt::format("after {}: the vendor's offer (price {}) was not bought (gold {})", fmt::join(clauses, "; "),
                price, Owned(gold));
            co_return;
        }
        clauses.push_back(fmt::format("the vendor's \"{}\" for {} gold: gold {} -> {}", *shown, price, goldBefore, Owned(gold)));
    }
    // 3. The scrap conversion: the currency bar's scrap button, half the
    // scrap on the slider.
    {
        shown->clear();
        const std::int32_t goldBefore = Owned(gold), scrapBefore = Owned(scrap);
        // Whole-number halving, with at least 1 asked for: 101 scrap gives 50, 1 gives 1, and 0
        // also gives 1. The float is what the slider takes, and it is turned back into an int for
        // the report.
        const float half = static_cast<float>(std::max(1, scrapBefore / 2));
        engine::Routine buy = BuyThroughPopup(
            [scrap] {
                // This offer is opened from the currency bar, so the opener searches the bar's
                // entries for the one showing scrap and taps the button on the same object. It
                // leaves the name string alone, and the popup title fills it.
                ShopUI* shop = OpenShop();
                if (shop == nullptr || !shop->CreditInfo) return false;
                for (CreditInfoEntry* entry : shop->CreditInfo->gameObject()->GetComponentsInChildren<CreditInfoEntry>()) {
                    if (entry->CurrentType == scrap) return Tap(entry->GetComponent<engine::ui::Button>());
                }
                return false;
            },
            [scrap, scrapBefore] { return Owned(scrap) < scrapBefore; }, half, budget, met, shown);
        co_yield std::move(buy);
        if (!*met) {
            outcome->failure = fmt::format("after {}: the scrap conversion did not take scrap (scrap {}, gold {})", fmt::join(clauses, "; "),
                Owned(scrap), Owned(gold));
            co_return;
        }
        clauses.push_back(fmt::format("\"{}\" of {} scrap: scrap {} -> {}, gold {} -> {}", OfferOfTitle(*shown), static_cast<int>(half), scrapBefore,
            Owned(scrap), goldBefore, Owned(gold)));
    }
    // 4. A coin pack for real money, on the "Mutated" group's tab.
    {
        shown->clear();
        const std::int32_t coinsBefore = Owned(coins);
        // Written by the opener through a reference. It must stay declared outside the lambda and
        // in this coroutine, whose frame outlives the purchase it waits for.
        std::string price;
        engine::Routine buy = BuyThroughPopup(
            [&price, shown] {
                ShopEntry* tile = ShownTile([](const std::string& id) { return id == "mutated_small"; });
                if (tile != nullptr) {
                    *shown = TileName(*tile);
                    if (tile->CurrencyText) price = PlainText(tile->CurrencyText->text());
                    return Tap(tile->Button.get());
                }
                // The first passes usually find no coin tile, since its tab is not showing. The
                // tab is then found by its button text and tapped, and a later pass finds the tile
                // and taps that.
                if (ShopUI* shop = OpenShop()) {
                    for (const engine::Ref<TabButtonEntry>& tab : shop->ShopTabButtons) {
                        if (tab && tab->ButtonText && tab->ButtonText->text() == "Mutated") return Tap(tab->Button.get());
                    }
                }
                return false;
            },
            [coins, coinsBefore] { return Owned(coins) > coinsBefore; }, std::nullopt, budget, met, shown);
        co_yield std::move(buy);
        if (!*met) {
            outcome->failure = fmt::format("after {}: the coin pack bought through the store stand-in granted nothing (tiles: {})",
                fmt::join(clauses, "; "), ShownTileIds());
            co_return;
        }
        clauses.push_back(fmt::format("\"{}\" for {} through the store stand-in: mutated coins {} -> {}", *shown, price, coinsBefore,
            Owned(coins)));
    }
    // Leftover rewards and popups are cleared before the close button is tried. A shop that stays
    // open only adds a note, as the four purchases are already proven.
    engine::Routine close = WaitFor([] {
        ShopUI* shop = OpenShop();
        if (shop == nullptr) return true;
        if (!CloseRewardScreen() && !AnswerPopup(true)) Tap(shop->CloseButton.get());
        return false;
    }, budget, met);
    co_yield std::move(close);
    outcome->clause = fmt::format("{}{}", fmt::join(clauses, "; "), *met ? "" : "; the shop did not close");
}

// ----------------------------------------------------------------- looks ---

template <class Slot>
bool TapSlot(Slot* slot)
{
    // The slots take a pointer click and not a button tap, so the click handler is called directly
    // through its interface. The activity check stands in for the one a real pointer would imply:
    // a hidden slot gets no click and the result is false.
    if (slot == nullptr || !slot->gameObject()->activeInHierarchy()) return false;
    static_cast<engine::ui::IPointerHandler*>(slot)->OnPointerClick(engine::ui::PointerEventData{});
    return true;
}

std::shared_ptr<UserDataSaveData> LooksUser() { return PlayerSaveData::Instance().UserRecord(); }

template <class Screen>
Screen* OpenLooksScreen()
{
    // Works for any screen type with a static Current() that ScreenOpen accepts. ParagonMenu has
    // its own function below because it is looked up through the UI manager.
    Screen* screen = Screen::Current();
    return ScreenOpen(screen) ? screen : nullptr;
}

engine::Routine PlayLooksRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    // The hub's inventory button, then the inventory's appearance button.
    engine::Routine appearance = WaitFor([] {
        // Each pass makes at most one move along hub, inventory, appearance, and looks at the
        // furthest screen first. Rewards and popups are cleared before any navigation tap. The
        // skins must be listed, not just the screen open.
        if (AppearanceUI* screen = OpenLooksScreen<AppearanceUI>(); screen != nullptr && !screen->SkinSlots().empty()) return true;
        if (CloseRewardScreen() || AnswerPopup(true)) return false;
        if (InventoryUI* inventory = OpenLooksScreen<InventoryUI>()) {
            Tap(inventory->AppearanceButton.get());
        } else if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) {
            Tap(hub->InventoryButton.get());
        }
        return false;
    }, budget, met);
    co_yield std::move(appearance);
    if (!*met) {
        outcome->failure = fmt::format("the inventory's appearance button did not show the skins (open: {})", OpenScreens());
        co_return;
    }
    AppearanceUI* looks = OpenLooksScreen<AppearanceUI>();
    VelkoSkinSlot* notOwned = nullptr;
    VelkoSkinSlot* owned = nullptr;
    // With no user record this is -1, and the choice below then simply keeps the first owned skin
    // unless one has that index.
    const std::int32_t wornBefore = LooksUser() ? LooksUser()->SelectedSkin : -1;
    for (const engine::Ref<VelkoSkinSlot>& slot : looks->SkinSlots()) {
        if (!slot || !slot->Data) continue;
        if (!slot->IsOwned && notOwned == nullptr) notOwned = slot.get();
        // An owned skin other than the one worn, else the worn one.
        if (slot->IsOwned && (owned == nullptr || (owned->Data->SkinIndex == wornBefore && slot->Data->SkinIndex != wornBefore))) {
            owned = slot.get();
        }
    }
    // A skin not owned is previewed; once the player owns every skin (the
    // chests and the daily skin offers give them all in time), another
    // owned one is.
    VelkoSkinSlot* previewSlot = notOwned;
    // Runs to a result only when every listed skin is owned. It takes the first slot that is not
    // the one picked to equip, which may be the worn skin itself.
    for (const engine::Ref<VelkoSkinSlot>& slot : looks->SkinSlots()) {
        if (previewSlot != nullptr) break;
        if (slot && slot->Data && slot.get() != owned) previewSlot = slot.get();
    }
    // Two different slots are needed, one to preview and one to equip. A player with a single
    // listed skin therefore ends here.
    if (owned == nullptr || previewSlot == nullptr) {
        outcome->failure = fmt::format("the appearance screen lists {} skins, {} owned: an owned one and another are needed",
            looks->SkinSlots().size(), owned != nullptr ? "some" : "none");
        co_return;
    }
    // The tap is repeated while the screen redraws over it (an answer that
    // re-binds the hub hero selects the worn skin again).
    const std::int32_t previewIndex = previewSlot->Data->SkinIndex;
    // Index and name are copied before the wait, so that the checks and messages after it do not
    // depend on a slot the screen may have rebuilt. The lambda searches the slots by index for the
    // same reason.
    const std::string previewName = previewSlot->Data->Name;
    engine::Routine preview = WaitFor([previewIndex] {
        AppearanceUI* screen = OpenLooksScreen<AppearanceUI>();
        if (screen == nullptr) return false;
        // The screen's own selection decides, not the tap: the wait ends only when the selected
        // skin is the wanted one.
        if (screen->SelectedSkin && screen->SelectedSkin->SkinIndex == previewIndex) return true;
        for (const engine::Ref<VelkoSkinSlot>& slot : screen->SkinSlots()) {
            if (slot && slot->Data && slot->Data->SkinIndex == previewIndex) {
                TapSlot(slot.get());
                break;
            }
        }
        return false;
    }, budget, met);
    co_yield std::move(preview);
    looks = OpenLooksScreen<AppearanceUI>();
    if (!*met || looks == nullptr) {
        outcome->failure = fmt::format("tapping \"{}\" did not preview it", previewName);
        co_return;
    }
    const std::string previewed = looks->NameText ? looks->NameText->text() : std::string();
    // Noted while the preview is still selected, because the next slot tap changes what the select
    // button refers to. It is reported, not required.
    const bool previewSelectable = Pressable(looks->SelectButton.get());
    // The owned slot is chosen anew from the current list, this time leaving out the previewed
    // skin. With 0 worn and previewed and 3 and 5 owned, the choice is 3. With 7 previewed and
    // only the worn 2 owned, it is 2, and the report reads "2 -> 2".
    owned = nullptr;
    for (const engine::Ref<VelkoSkinSlot>& slot : looks->SkinSlots()) {
        if (slot && slot->Data && slot->Data->SkinIndex != previewIndex && slot->IsOwned
            && (owned == nullptr || owned->Data->SkinIndex == wornBefore)) {
            owned = slot.get();
        }
    }
    if (owned == nullptr) {
        outcome->failure = fmt::format("previewed \"{}\", but no other owned skin is listed", previewed);
        co_return;
    }
    // An owned skin: selected, the screen closes, the skin is worn.
    const std::int32_t wanted = owned->Data->SkinIndex;
    const std::string wantedName = owned->Data->Name;
    TapSlot(owned);
    engine::Routine equip = WaitFor([wanted] {
        const std::shared_ptr<UserDataSaveData> user = LooksUser();
        AppearanceUI* screen = OpenLooksScreen<AppearanceUI>();
        // Success takes both signs: the screen has closed and the record names the wanted skin.
        // While the screen is open the select button is tapped again on each pass.
        if (screen == nullptr) return user && user->SelectedSkin == wanted;
        Tap(screen->SelectButton.get());
        return false;
    }, budget, met);
    co_yield std::move(equip);
    if (!*met) {
        outcome->failure = fmt::format("previewed \"{}\", but selecting the owned \"{}\" did not equip it", previewed, wantedName);
        co_return;
    }
    std::string clause = fmt::format("previewed \"{}\" ({}, select button {}), equipped \"{}\" (skin {} -> {})", previewed,
        notOwned != nullptr ? "not owned" : "owned, as every skin is", previewSelectable ? "on" : "off", wantedName, wornBefore,
        LooksUser() ? LooksUser()->SelectedSkin : -1);

    // The pet screen from the inventory's pet button.
    engine::Routine pets = WaitFor([] {
        // The same walk as to the appearance screen, but ending at the pet button. It can start
        // from the inventory or from the hub, whichever shows after the skin screen closed.
        if (PetUI* screen = OpenLooksScreen<PetUI>(); screen != nullptr && !screen->PetSlots().empty()) return true;
        if (CloseRewardScreen() || AnswerPopup(true)) return false;
        if (InventoryUI* inventory = OpenLooksScreen<InventoryUI>()) {
            Tap(inventory->PetButton.get());
        } else if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) {
            Tap(hub->InventoryButton.get());
        }
        return false;
    }, budget, met);
    co_yield std::move(pets);
    if (!*met) {
        outcome->failure = fmt::format("{}; the inventory's pet button did not show the pets (open: {})", clause, OpenScreens());
        co_return;
    }
    PetUI* petScreen = OpenLooksScreen<PetUI>();
    const std::int32_t petBefore = LooksUser() ? LooksUser()->SelectedPet : -1;
    VelkoPetSlot* pet = nullptr;
    std::size_t ownedPets = 0;
    for (const engine::Ref<VelkoPetSlot>& slot : petScreen->PetSlots()) {
        if (!slot || !slot->Data || !slot->IsOwned) continue;
        ++ownedPets;
        // The same rule as for skins: the first owned pet, replaced once if it is the one already
        // chosen and another is owned. With pet 4 chosen and 4 and 9 owned, 9 is taken; with only
        // 4 owned, 4 is chosen again and still counts.
        if (pet == nullptr || (pet->Data->PetId == petBefore && slot->Data->PetId != petBefore)) pet = slot.get();
    }
    if (pet == nullptr) {
        outcome->failure = fmt::format("{}; the pet screen lists {} pets, none owned", clause, petScreen->PetSlots().size());
        co_return;
    }
    const std::int32_t wantedPet = pet->Data->PetId;
    const std::string petName = pet->Data->PetName;
    TapSlot(pet);
    engine::Routine choose = WaitFor([wantedPet] {
        const std::shared_ptr<UserDataSaveData> user = LooksUser();
        PetUI* screen = OpenLooksScreen<PetUI>();
        // As with the skin, the screen must be closed and the record must hold the wanted id
        // before the choice counts.
        if (screen == nullptr) return user && user->SelectedPet == wantedPet;
        Tap(screen->SelectButton.get());
        return false;
    }, budget, met);
    co_yield std::move(choose);
    if (!*met) {
        outcome->failure = fmt::format("{}; selecting the owned pet \"{}\" did not choose it", clause, petName);
        co_return;
    }
    clause += fmt::format("; chose the pet \"{}\" ({} of {} owned; pet {} -> {})", petName, ownedPets, petScreen != nullptr ? petScreen->PetSlots().size() : 0,
        petBefore, LooksUser() ? LooksUser()->SelectedPet : -1);
    // Back to the hub: the inventory's close button.
    engine::Routine back = WaitFor([] {
        // Ends as soon as the hub shows. Missing it is only noted in the clause, since both
        // choices are already in the record.
        if (HubShown()) return true;
        if (CloseRewardScreen() || AnswerPopup(true)) return false;
        if (InventoryUI* inventory = OpenLooksScreen<InventoryUI>()) Tap(inventory->CloseInventoryButton.get());
        return false;
    }, budget, met);
    co_yield std::move(back);
    outcome->clause = clause + (*met ? "" : fmt::format("; the hub did not show again (open: {})", OpenScreens()));
}


// ---------------------------------------------------------------- paragon ---

std::string ParagonLabel(const engine::Ref<engine::ui::TextLabel>& text) { return text ? text->text() : std::string(); }

std::shared_ptr<UserDataSaveData> ParagonUser() { return PlayerSaveData::Instance().UserRecord(); }

ParagonMenu* OpenParagonMenu()
{
    // Null covers a missing UI manager, a menu not yet instantiated and one that is not open, so
    // callers can poll this from the moment they leave the hub.
    UIManager* screens = UIManager::Instance();
    ParagonMenu* menu = screens != nullptr ? screens->FindInstantiatedMenu<ParagonMenu>() : nullptr;
    return ScreenOpen(menu) ? menu : nullptr;
}

engine::Routine PlayParagonRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    const auto shown = std::make_shared<std::string>();
    const auto before = ParagonUser();
    // The levels are copied out now. The record behind the pointer may be updated in place by the
    // purchase, and would then no longer hold the old figures.
    const std::int32_t levelBefore = before ? before->Level : 0, paragonBefore = before ? before->ParagonLevel : 0;
    // 1. The shop's experience tome, on the "Limited" tab, for real money
    // through the store stand-in; the level-up screens it brings are closed.
    std::string price;
    std::vector<std::string> levelUps;
    // The opener starts from the hub, not from an open shop as in the shop road, so over several
    // passes it taps the shop button, then the "Limited" tab, then the tile. The list of level-up
    // screens and the price are filled through references into this coroutine's frame.
    engine::Routine buy = BuyThroughPopup(
        [&price, &levelUps, shown] {
            if (CloseLevelUpScreen(levelUps)) return true;
            ShopEntry* tile = ShownTile([](const std::string& id) { return id == "veteran_tome"; });
            if (tile != nullptr) {
                *shown = TileName(*tile);
                // The price the tile shows last ("$0 $0.99" reads "$0.99").
                if (tile->CurrencyText) {
                    price = PlainText(tile->CurrencyText->text());
                    // Cuts at the last space or line break: in "$0 $0.99" that is position 2, so
                    // three characters go and "$0.99" is left. A price with no separator is kept
                    // whole.
                    if (const auto cut = price.find_last_of(" \n"); cut != std::string::npos) price.erase(0, cut + 1);
                }
                return Tap(tile->Button.get());
            }
            if (ShopUI* shop = OpenShop()) {
                for (const engine::Ref<TabButtonEntry>& tab : shop->ShopTabButtons) {
                    if (tab && tab->ButtonText && tab->ButtonText->text() == "Limited") return Tap(tab->Button.get());
                }
                return false;
            }
            QuestSelectMenu* hub = QuestSelectMenu::Current();
            return hub != nullptr && hub->IsOpen() && Tap(hub->ShopButton.get());
        },
        [&levelUps] {
            // This test also acts: level-up screens are closed here, because after the confirm tap
            // BuyThroughPopup no longer calls the opener, which closes them before it.
            CloseLevelUpScreen(levelUps);
            const auto user = ParagonUser();
            // A paragon level alone is not enough; a point must be free to spend, since the rest
            // of the road spends one.
            return user != nullptr && user->ParagonLevel > 0 && ParagonPointsLeft(*user) > 0;
        },
        std::nullopt, budget, met, shown);
    co_yield std::move(buy);
    if (!*met) {
        const auto user = ParagonUser();
        // When neither the shop nor the purchase popup is open, the failure is put down to getting
        // there; otherwise the text gives the levels reached and the tiles shown.
        outcome->failure = OpenShop() == nullptr && !ScreenOpen(PurchasePopupMenu::Current())
            ? fmt::format("the hub's shop button did not open the shop (open: {})", OpenScreens())
            : fmt::format("the experience tome gave no paragon point (level {}, paragon level {}; tiles: {})",
                  user ? user->Level : 0, user ? user->ParagonLevel : 0, ShownTileIds());
        co_return;
    }
    // The record can be dereferenced here because the wait above succeeds only with one present.
    const std::int32_t level = ParagonUser()->Level, paragon = ParagonUser()->ParagonLevel;
    const std::int32_t pointsBefore = ParagonPointsLeft(*ParagonUser());

    // 2. Back to the hub, the inventory's paragon button, and one point on
    // the first row that takes it.
    engine::Routine home = WaitFor([&levelUps] {
        if (CloseLevelUpScreen(levelUps) || CloseRewardScreen() || AnswerPopup(true)) return false;
        // The "&& false" makes the tap and still returns false, so the pass ends unfinished and
        // the hub is looked for on a later one. Level-up screens, rewards and popups come first,
        // as they can lie over the shop.
        if (ShopUI* shop = OpenShop()) return Tap(shop->CloseButton.get()) && false;
        return HubShown();
    }, budget, met);
    co_yield std::move(home);
    if (!*met) {
        const ModalPopupMenu* popup = ModalPopupMenu::Current();
        outcome->failure = fmt::format("after the tome, the hub did not show again (open: {}{})", OpenScreens(),
            popup != nullptr && popup->gameObject()->activeInHierarchy()
                ? fmt::format("; popup \"{}\": \"{}\"", popup->Title(), popup->Description()) : std::string());
        co_return;
    }
    engine::Routine open = WaitFor([] {
        if (ParagonMenu* menu = OpenParagonMenu(); menu != nullptr && !menu->Rows().empty()) return true;
        if (InventoryUI* inventory = OpenLooksScreen<InventoryUI>()) return Tap(inventory->ParagonButton.get()) && false;
        if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) Tap(hub->InventoryButton.get());
        return false;
    }, budget, met);
    co_yield std::move(open);
    if (!*met) {
        outcome->failure = fmt::format("the inventory's paragon button did not open the paragon screen (open: {})", OpenScreens());
        co_return;
    }
    ParagonMenu* menu = OpenParagonMenu();
    const std::string pointsShown = ParagonLabel(menu->PointsLeftText);
    std::string spentOn, bonus;
    for (ParagonStatEntry* row : menu->Rows()) {
        if (row == nullptr || !Pressable(row->PlusButton.get())) continue;
        // The value held is noted, the plus button tapped, and the routine yields once before
        // reading again, so the row has a chance to update. A row going from 3 to 4 took the point
        // and ends the loop, so just one is spent; a row that stays at 3 is passed over for the
        // next.
        const std::int32_t held = row->GetCurrentValue();
        Tap(row->PlusButton.get());
        co_yield nullptr;
        if (row->GetCurrentValue() > held) {
            spentOn = ParagonLabel(row->AttributeNameText);
            bonus = ParagonLabel(row->AttributeValueText);
            break;
        }
    }
    // Looked up again after the yields, and null if the screen has closed meanwhile. The points
    // left then read as empty in the report.
    menu = OpenParagonMenu();
    const std::string pointsAfter = menu != nullptr ? ParagonLabel(menu->PointsLeftText) : std::string();
    if (spentOn.empty()) {
        outcome->failure = fmt::format("no row of the paragon screen took a point ({} rows, {} points shown)",
            menu != nullptr ? menu->Rows().size() : 0, pointsShown);
        co_return;
    }
    // 3. The screen's close (which stores the record), back to the hub, and
    // the save.
    engine::Routine back = WaitFor([] {
        // Screens are closed in the reverse of the order they were opened, one tap per pass:
        // paragon first, then the inventory, then any popup, until the hub shows.
        if (ParagonMenu* open = OpenParagonMenu()) return Tap(open->CloseButton.get()) && false;
        if (InventoryUI* inventory = OpenLooksScreen<InventoryUI>()) return Tap(inventory->CloseInventoryButton.get()) && false;
        if (AnswerPopup(true)) return false;
        return HubShown();
    }, budget, met);
    co_yield std::move(back);
    // A missing hub does not stop the road here: the save is waited for either way, and the clause
    // mentions the hub at the end.
    const bool atHub = *met;
    const auto saved = std::make_shared<PendingSavesWait>();
    engine::Routine wait = WaitForPendingSaves(options.saveWaitSeconds, saved);
    co_yield std::move(wait);
    // The save has its own time limit, apart from the road's budget. A save still pending when it
    // runs out fails the road even though the point was spent, and the text names what is left.
    if (!saved->settled) {
        outcome->failure = "the save after the paragon point did not end: " + saved->left.Describe();
        co_return;
    }
    outcome->clause = fmt::format("\"{}\" for {} through the store stand-in: level {} -> {}, paragon level {} -> {} ({} "
                                  "level-up screen{} closed); the inventory's paragon button: {} point{} shown, one "
                                  "spent on \"{}\" ({}), {} left{}",
        *shown, price, levelBefore, level, paragonBefore, paragon, levelUps.size(), levelUps.size() == 1 ? "" : "s",
        pointsShown, pointsBefore == 1 ? "" : "s", spentOn, bonus, pointsAfter,
        atHub ? "" : fmt::format("; the hub did not show again (open: {})", OpenScreens()));
}

}  // namespace

// The entries name the coroutine functions without calling them, so building this list starts no
// road. The first three leave the trailing settings at their defaults, and paragon alone gives
// them.
std::vector<RoadEntry> SummonRoadFamily()
{
    return {{"summon", "one chest of every key row of the summon screen, watched to its rewards (keys, cost and banners read off the screen)",
        PlaySummonRoad},
        {"shop", "a daily offer for gold, the vendor's offer, the scrap conversion and a coin pack for real money through the store stand-in",
            PlayShopRoad},
        {"looks",
            "the appearance screen previews a skin not owned (another owned one when every skin is) and equips an owned one; "
            "the pet screen chooses an owned pet",
            PlayLooksRoad},
        // Out of "all": the tome takes the hero to the highest level.
        {"paragon", "the shop's experience tome bought for real money through the store stand-in takes the hero past the "
                    "highest level; a paragon point spent on the paragon screen from the inventory's paragon button",
            PlayParagonRoad, true, false}};
}

}  // namespace Valdrenn
