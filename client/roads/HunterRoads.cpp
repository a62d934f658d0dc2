// The hunter roads: hunters. The compass screen's hub map shows a node for
// each hunter; each node is tapped and the hunter screen it opens read (name,
// level text) and closed. Victor's shop button opens the shop on his tabs,
// whose prices are read: the cheapest offer of his first page and the
// cheapest upgrade of his "Level 1" page. Dimensions are won as the dimension
// road wins them until the antimatter they pay covers both, then the offer
// is bought and the upgrade taken, each through its tile and the purchase
// popup's confirm, and the screens closed back to the hub. The saves are
// waited for. awaken: Victor's skin button opens the hero upgrade and awaken
// screen on the equipped skin; while its awaken button shows the kill lock,
// a dimension is won as the dimension road wins it; then the first colour
// button is tapped, the awaken button tapped and the popup's "Awaken"
// confirmed; then a star attempt through the main socket's try-upgrade
// button and the purchase popup, paid with hero tokens. The screens are
// closed back to the hub and the saves waited for.
#include "client/PendingSaves.h"
#include "client/StartOfPlayRun.h"
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "dimensions/DimensionIds.h"
#include "dimensions/ui/CompassMenu.h"
#include "dimensions/ui/HunterScreens.h"
#include "items/CurrencyKinds.h"
#include "items/ui/SkinSocketPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "screens/hero/ui/HeroAwakenUI.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "screens/shop/ui/ShopScreens.h"
#include "ui/widgets/GameLockButton.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace Valdrenn {

namespace {

// The cap on dimensions won in one go. The hunters road stops winning after five and then fails if
// the antimatter is still short; the awaken road plays five rounds and fails if the sixth look at
// the button still finds it locked.
constexpr int kMostDimensions = 5;

// Drops rich text tags by copying just the characters outside `<...>`. A `>` that closes no tag is
// kept, so "<b>12</b> > 3" gives "12 > 3"; a `<` without its `>` drops the rest of the text.
std::string Plain(const std::string& text)
{
    std::string plain;
    bool inTag = false;
    for (char c : text) {
        if (c == '<') inTag = true;
        else if (c == '>' && inTag) inTag = false;
        else if (!inTag) plain.push_back(c);
    }
    return plain;
}

// A missing label and a hidden one both read as empty, so callers can test for empty text to learn
// that nothing is shown yet.
std::string Text(const engine::Ref<engine::ui::TextLabel>& label)
{
    return label && label->gameObject()->activeInHierarchy() ? Plain(label->text()) : std::string();
}

// Reads the balance from the player's save data, not from a label on screen, so it can be compared
// before and after a purchase whichever screen is open. Without a holder the balance counts as 0.
std::int32_t AntimatterHeld()
{
    const ICurrencySaveDataHelper* holder = PlayerSaveData::Instance().GetCurrency<Antimatter>();
    return holder != nullptr ? holder->GetValue() : 0;
}

// Gives the compass screen only while it is open. HunterScreenShown dereferences the result
// unchecked, relying on CompassShownFromTheHub having just returned true.
CompassMenu* Compass()
{
    CompassMenu* compass = CompassMenu::Current();
    return ScreenOpen(compass) ? compass : nullptr;
}

// Searches the loaded objects for the first hunter screen that is open, whichever hunter it
// belongs to. Callers that want a certain hunter must compare HunterId themselves.
HunterInteractionMenu* HunterScreen()
{
    for (HunterInteractionMenu* screen : engine::Object::FindObjectsOfType<HunterInteractionMenu>()) {
        if (ScreenOpen(screen)) return screen;
    }
    return nullptr;
}

ShopUI* Shop()
{
    ShopUI* shop = ShopUI::Current();
    return ScreenOpen(shop) ? shop : nullptr;
}

// One step of a wait: a step that taps the back button still returns false, so the caller comes
// round again and goes on once the screen is really gone.
bool RewardScreenClosed()
{
    RewardMenuScreen* rewards = RewardMenuScreen::Current();
    if (rewards == nullptr || !rewards->IsOpen()) return true;
    Tap(rewards->BackButton.get());
    return false;
}

// One step towards the hunter's screen: the compass screen from the hub,
// then the hunter's node on its map.
bool HunterScreenShown(const VelkoHunterId& hunter)
{
    // Being open is not enough: the step reports true once the name label shows text, because the
    // road reads the labels right after this wait.
    if (HunterInteractionMenu* screen = HunterScreen(); screen != nullptr && screen->HunterId() == hunter)
        return !Text(screen->HunterNameText).empty();
    // Another hunter's screen is closed first, and the step ends there. This is how the road gets
    // from the first hunter to the second without closing the first screen itself.
    if (HunterInteractionMenu* other = HunterScreen()) {
        Tap(other->CloseButton.get());
        return false;
    }
    if (!CompassShownFromTheHub()) return false;
    // The search ends at the first matching node that takes the tap. The result is false even
    // then, since a later call has to see the screen open before the wait may end.
    for (const engine::Ref<HunterNode>& node : Compass()->HunterNodes) {
        if (node && node->HunterId == hunter && Tap(node->NodeButton.get())) return false;
    }
    return false;
}

// The shop's shown pages by their titles.
std::vector<ShopTab*> ShownPages()
{
    // The pointers are borrowed from the shop's own references. Callers here use them within the
    // same step and look the pages up again in the next one, so none is held while the shop may
    // change.
    std::vector<ShopTab*> pages;
    if (ShopUI* shop = Shop()) {
        for (const engine::Ref<ShopTab>& page : shop->GeneratedShopTabs)
            if (page && page->gameObject()->activeInHierarchy()) pages.push_back(page.get());
    }
    return pages;
}

std::string PageTitle(const ShopTab& page) { return Text(page.TabNameText); }

// The tiles of the shown page titled `title` that pass `keep`.
std::vector<ShopEntry*> ShownTiles(const std::string& title, const std::function<bool(const ShopEntry&)>& keep)
{
    // The title must match exactly, and a hidden page or tile is skipped. `keep` runs last, after
    // ProductData was found set, so a predicate may dereference it without a check of its own.
    std::vector<ShopEntry*> tiles;
    for (ShopTab* page : ShownPages()) {
        if (PageTitle(*page) != title) continue;
        for (const engine::Ref<ShopEntry>& tile : page->GeneratedShopEntries) {
            if (tile && tile->gameObject()->activeInHierarchy() && tile->ProductData && keep(*tile)) tiles.push_back(tile.get());
        }
    }
    return tiles;
}

// The price a tile shows (digits of its price text), 0 without one.
std::int32_t PriceShown(const ShopEntry& tile)
{
    // Works on the text without tags, so digits inside a tag such as a colour code do not count.
    // Characters other than digits are skipped: "1,250" reads as 1250.
    const std::string text = Text(tile.CurrencyText);
    std::int64_t value = 0;
    bool any = false;
    for (char c : text) {
        if (c < '0' || c > '9') continue;
        any = true;
        // The value is capped at 1,000,000,000 after each digit. The 64-bit product therefore
        // cannot overflow, the result fits 32 bits, and the sum of two prices, at most
        // 2,000,000,000, still does.
        value = std::min<std::int64_t>(value * 10 + (c - '0'), 1'000'000'000);
    }
    return any ? static_cast<std::int32_t>(value) : 0;
}

// Falls back to the product's own name when the label is empty or hidden. The tile must have
// ProductData, which ShownTiles has checked for the tiles it returns.
std::string TileName(const ShopEntry& tile)
{
    const std::string shown = Text(tile.ProductText);
    return !shown.empty() ? shown : tile.ProductData->ProductName;
}

// The cheapest pressable tile of the page titled `title`; none until it
// shows.
ShopEntry* CheapestOnPage(const std::string& title)
{
    // Tiles without a readable price are filtered out beforehand, as their 0 would otherwise win.
    // The strict comparison keeps the earlier tile on a tie: of 300, 120 and 120 the second is
    // chosen.
    ShopEntry* cheapest = nullptr;
    for (ShopEntry* tile : ShownTiles(title, [](const ShopEntry& t) { return Pressable(t.Button.get()) && PriceShown(t) > 0; })) {
        if (cheapest == nullptr || PriceShown(*tile) < PriceShown(*cheapest)) cheapest = tile;
    }
    return cheapest;
}

// A copy of what a tile showed, kept because the shop is closed between reading the prices and
// buying. BuyOffer finds the tile again by `guid`; `name` serves the report, and a `price` of 0
// means nothing was read.
struct Offer {
    std::string guid, name;
    std::int32_t price = 0;
};

// Reads the cheapest offer of `tab` off the shop.
engine::Routine ReadOffer(std::string tab, std::shared_ptr<Offer> offer, std::shared_ptr<RoadBudget> budget,
    std::shared_ptr<bool> met)
{
    // The wait retries until the page has a pressable, priced tile. If the budget runs out first,
    // `offer` stays untouched with its price of 0, which the caller checks for.
    engine::Routine read = WaitFor([tab, offer] {
        ShopEntry* tile = CheapestOnPage(tab);
        if (tile == nullptr) return false;
        *offer = {tile->ProductData->ProductGuid.value_or(""), TileName(*tile), PriceShown(*tile)};
        return true;
    }, budget, met);
    co_yield std::move(read);
}

// The offer's tile on `tab` tapped and the purchase popup confirmed; done
// once the antimatter went down by the price and no popup or reward screen
// shows.
engine::Routine BuyOffer(std::string tab, Offer offer, std::shared_ptr<RoadBudget> budget, std::shared_ptr<bool> met)
{
    // Taken before the first tap, since the purchase is judged by the drop from this balance: with
    // 500 held and a price of 120, the wait ends at 380 or less.
    const std::int32_t before = AntimatterHeld();
    // Splits the wait into two phases. Once the confirm button took the tap, the step no longer
    // reaches the tile loop, so the same offer is not bought a second time while the balance has
    // yet to change.
    bool confirmed = false;
    engine::Routine buy = WaitFor([&] {
        if (confirmed) {
            if (!RewardScreenClosed() || AnswerPopup(true)) return false;
            return AntimatterHeld() <= before - offer.price && !ScreenOpen(PurchasePopupMenu::Current());
        }
        // The purchase popup is looked for before AnswerPopup gets a turn, so that its own confirm
        // button is the one tapped and `confirmed` is set along with it.
        if (PurchasePopupMenu* popup = PurchasePopupMenu::Current(); ScreenOpen(popup)) {
            confirmed = Tap(popup->m_ConfirmButton.get());
            return false;
        }
        if (AnswerPopup(true)) return false;
        // The tile is looked up afresh by its product guid in each step rather than by a stored
        // pointer. The loop stops at the first tile that takes the tap; the popup is dealt with in
        // a later step.
        for (ShopEntry* tile : ShownTiles(tab, [&offer](const ShopEntry& t) { return t.ProductData->ProductGuid == offer.guid; }))
            if (Tap(tile->Button.get())) break;
        return false;
    }, budget, met);
    co_yield std::move(buy);
}

// Victor's shop opened from his screen.
bool VictorsShopShown()
{
    // Checked first, so an open shop ends the wait before anything else is tapped.
    if (Shop() != nullptr) return true;
    if (AnswerPopup(true)) return false;
    HunterInteractionMenu* screen = HunterScreen();
    // Returning this result does not end the wait too early: Victor's screen was just found not to
    // be open, so HunterScreenShown takes one step towards it and returns false.
    if (screen == nullptr || !(screen->HunterId() == VelkoHunterId::Victor)) return HunterScreenShown(VelkoHunterId::Victor);
    Tap(screen->ShopButton.get());
    return false;
}

// The shop and the hunter screen closed, back at the compass screen or hub.
bool ShopAndHunterClosed()
{
    // Rewards and popups go first, then the shop, then the hunter screen under it. A step that
    // taps something returns false, so true means that a whole pass found nothing left to close.
    if (!RewardScreenClosed() || AnswerPopup(true)) return false;
    if (ShopUI* shop = Shop()) {
        Tap(shop->CloseButton.get());
        return false;
    }
    if (HunterInteractionMenu* screen = HunterScreen()) {
        Tap(screen->CloseButton.get());
        return false;
    }
    return true;
}

engine::Routine PlayHuntersRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    // This budget is shared by the waits up to the first closing of the shop. The dimensions and
    // the purchases get budgets of their own, so a long fight does not use up the time for buying.
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    // Shared by the waits of this road, so it tells how the latest one ended. A result needed
    // later must be copied before the next wait runs.
    const auto met = std::make_shared<bool>(false);
    std::vector<std::string> clauses;

    // Each hunter's node and screen.
    const std::array<VelkoHunterId, 2> hunters{VelkoHunterId::Victor, VelkoHunterId::Q51190mn};
    for (const VelkoHunterId& hunter : hunters) {
        engine::Routine open = WaitFor([&hunter] { return HunterScreenShown(hunter); }, budget, met);
        co_yield std::move(open);
        if (!*met) {
            outcome->failure = fmt::format("the compass screen's node of {} did not open the hunter screen (open: {})",
                hunter.HunterId, OpenScreens());
            co_return;
        }
        HunterInteractionMenu* screen = HunterScreen();
        std::string info = Text(screen->HunterInfoText);
        // Line breaks in the label become spaces so that the clause stays on one line of the
        // report.
        std::replace(info.begin(), info.end(), '\n', ' ');
        clauses.push_back(fmt::format("{}'s node showed {} ({})", hunter.HunterId, Text(screen->HunterNameText), info));
    }

    // Victor's prices.
    engine::Routine shop = WaitFor(VictorsShopShown, budget, met);
    co_yield std::move(shop);
    if (!*met) {
        outcome->failure = fmt::format("after {}: Victor's shop button did not open the shop (open: {})", fmt::join(clauses, "; "),
            OpenScreens());
        co_return;
    }
    // The shop draws the hunter's pages once its tab shows.
    std::vector<std::string> tabs;
    // The list is rebuilt in each step, and the last one seen goes into the failure text. "Level
    // 1" must be present but not first: {"A", "Level 1"} passes, while an empty list or {"Level
    // 1"} keeps waiting. The search comes first in the condition, so front() is not called on an
    // empty list.
    engine::Routine pages = WaitFor([&tabs] {
        tabs.clear();
        for (ShopTab* page : ShownPages()) tabs.push_back(PageTitle(*page));
        return std::find(tabs.begin(), tabs.end(), "Level 1") != tabs.end() && tabs.front() != "Level 1";
    }, budget, met);
    co_yield std::move(pages);
    if (!*met) {
        outcome->failure = fmt::format("Victor's shop shows no \"Level 1\" page after another (pages: {})", fmt::join(tabs, ", "));
        co_return;
    }
    // The front page is the one the offer comes from. Its title is copied, as the shop is closed
    // and opened again before BuyOffer looks for it.
    const std::string suppliesTab = tabs.front();
    const auto supplies = std::make_shared<Offer>(), upgrade = std::make_shared<Offer>();
    engine::Routine readSupplies = ReadOffer(suppliesTab, supplies, budget, met);
    co_yield std::move(readSupplies);
    engine::Routine readUpgrade = ReadOffer("Level 1", upgrade, budget, met);
    co_yield std::move(readUpgrade);
    // `met` speaks for the second read here; a first read that failed shows itself by the price
    // still being 0.
    if (!*met || supplies->price <= 0 || upgrade->price <= 0) {
        outcome->failure = fmt::format("Victor's shop showed no priced offer on \"{}\" or \"Level 1\" (tabs: {})", suppliesTab,
            fmt::join(tabs, ", "));
        co_return;
    }
    // Both prices are summed up front so that the antimatter is won in one stretch and the shop
    // has to be opened just once more.
    const std::int32_t needed = supplies->price + upgrade->price;
    engine::Routine closed = WaitFor(ShopAndHunterClosed, budget, met);
    co_yield std::move(closed);

    // Antimatter earned in dimensions.
    std::vector<std::string> won;
    // The balance is tested before each fight, so no dimension is played when enough is held
    // already. With 100 held, 420 needed and 90 paid per win, the balance goes 190, 280, 370, 460
    // and the loop ends after four wins.
    while (AntimatterHeld() < needed && static_cast<int>(won.size()) < kMostDimensions) {
        const auto back = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
        engine::Routine hub = ReturnToHub(back, met);
        co_yield std::move(hub);
        // Read anew for each dimension, so the clause reports what this one win paid rather than
        // the running total.
        const std::int32_t before = AntimatterHeld();
        const auto win = std::make_shared<DimensionWin>();
        const auto fight = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
        engine::Routine play = WinADimension(options, fight, win);
        co_yield std::move(play);
        if (!win->won) {
            outcome->failure = fmt::format("after {}: {} antimatter of the {} needed; the dimension was not won: {}",
                fmt::join(won, "; "), AntimatterHeld(), needed, win->failure);
            co_return;
        }
        // The balance is compared after the wait for the hub, not straight after the win.
        engine::Routine atHub = WaitForTheHub(options.seconds);
        co_yield std::move(atHub);
        won.push_back(fmt::format("won {} for {:+} antimatter", win->shown, AntimatterHeld() - before));
    }
    // The loop ends either with enough antimatter or at the cap; this check tells the two apart.
    if (AntimatterHeld() < needed) {
        outcome->failure = fmt::format("{} dimensions won ({}) paid {} antimatter, short of the {} Victor's offers ask",
            won.size(), fmt::join(won, "; "), AntimatterHeld(), needed);
        co_return;
    }
    if (!won.empty()) clauses.push_back(fmt::format("{}", fmt::join(won, "; ")));

    // The offer and the upgrade bought.
    const auto after = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    engine::Routine back = ReturnToHub(after, met);
    co_yield std::move(back);
    engine::Routine reopen = WaitFor(VictorsShopShown, after, met);
    co_yield std::move(reopen);
    if (!*met) {
        outcome->failure = fmt::format("after the dimensions Victor's shop did not open again (open: {})", OpenScreens());
        co_return;
    }
    // The offer is bought first, then the upgrade. BuyOffer ends when the balance has dropped and
    // the popups are gone, so the second purchase starts from a settled balance and an
    // unobstructed shop.
    const std::array<std::pair<std::string, std::shared_ptr<Offer>>, 2> purchases{
        std::pair{suppliesTab, supplies}, std::pair{std::string("Level 1"), upgrade}};
    for (const auto& [tab, offer] : purchases) {
        // The balance before this purchase, kept for the report; BuyOffer takes its own reading to
        // judge success.
        const std::int32_t before = AntimatterHeld();
        engine::Routine buy = BuyOffer(tab, *offer, after, met);
        co_yield std::move(buy);
        if (!*met) {
            outcome->failure = fmt::format("after {}: \"{}\" on \"{}\" for {} antimatter was not bought (held {})",
                fmt::join(clauses, "; "), offer->name, tab, offer->price, AntimatterHeld());
            co_return;
        }
        clauses.push_back(fmt::format("\"{}\" on \"{}\" for {}: antimatter {} -> {}", offer->name, tab, offer->price, before,
            AntimatterHeld()));
    }
    std::string level;
    // Has to be read before the screens are closed, as the label goes with the hunter screen.
    // Without an open screen the text stays empty and the final clause leaves that part out.
    if (HunterInteractionMenu* screen = HunterScreen()) level = Text(screen->HunterInfoText);
    engine::Routine close = WaitFor(ShopAndHunterClosed, after, met);
    co_yield std::move(close);
    // Copied because ReturnToHub reports through the same flag. Screens that did not close are
    // mentioned in the clause but do not fail the road, as the purchases are already done.
    bool shut = *met;
    // The hunter screen's close comes back to the compass screen.
    engine::Routine hub = ReturnToHub(after, met);
    co_yield std::move(hub);
    shut = shut && *met;
    // The road counts as played once the pending saves have settled; if they do not, it fails even
    // though both purchases went through.
    const auto saved = std::make_shared<PendingSavesWait>();
    engine::Routine wait = WaitForPendingSaves(options.saveWaitSeconds, saved);
    co_yield std::move(wait);
    if (!saved->settled) {
        outcome->failure = "the save after the hunter's shop did not end: " + saved->left.Describe();
        co_return;
    }
    std::replace(level.begin(), level.end(), '\n', ' ');
    outcome->clause = fmt::format("{}{}{}", fmt::join(clauses, "; "), level.empty() ? "" : "; Victor then showed " + level,
        shut ? "" : "; the screens did not close back to the hub");
}


// ----------------------------------------------------------------- awaken ---

HeroAwakenUI* AwakenScreen()
{
    HeroAwakenUI* screen = HeroAwakenUI::Current();
    return ScreenOpen(screen) ? screen : nullptr;
}

// The equipped skin's colour as its record holds it.
UnitAttributeType EquippedAttribute()
{
    // Without a user record, skin 0 is looked up; without a record of the skin, the answer is
    // Neutral. The road takes Neutral to mean that the skin is yet to be awakened.
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    const std::optional<UserSkinData> record = save.SelectedSkinData(user ? user->SelectedSkin : 0);
    return record ? record->GetSelectedAttribute() : UnitAttributeType::Neutral;
}

// The road's test for an awakened skin: its attribute is one of the three colours. It also filters
// the colour buttons, whose keys may hold other attributes.
bool Colour(UnitAttributeType attribute)
{
    return attribute == UnitAttributeType::Red || attribute == UnitAttributeType::Green || attribute == UnitAttributeType::Blue;
}

// One step towards the awaken screen: Victor's screen, then its skin button.
bool AwakenScreenShown()
{
    // An open screen is not ready until it has a selected skin, so the wait goes on until that is
    // set.
    if (HeroAwakenUI* screen = AwakenScreen()) return screen->SelectedSkin != nullptr;
    if (AnswerPopup(true)) return false;
    HunterInteractionMenu* hunter = HunterScreen();
    if (hunter == nullptr || !(hunter->HunterId() == VelkoHunterId::Victor)) return HunterScreenShown(VelkoHunterId::Victor);
    Tap(hunter->SkinButton.get());
    return false;
}

// A screen without the lock button counts as not locked, which lets the road go on to the awaken
// button itself.
bool AwakenLocked(const HeroAwakenUI& screen)
{
    return screen.AwakenGLB && screen.AwakenGLB->LevelUnlock.UnlockType == LevelUnlockType::Locked;
}

bool AwakenAndHunterClosed()
{
    if (AnswerPopup(true)) return false;
    if (HeroAwakenUI* screen = AwakenScreen()) {
        // While the screen is busy its close button is left alone, yet the step still returns
        // false, so the wait lasts until the screen can be closed and is gone.
        if (!screen->Busy()) Tap(screen->CloseButton.get());
        return false;
    }
    if (HunterInteractionMenu* hunter = HunterScreen()) {
        Tap(hunter->CloseButton.get());
        return false;
    }
    return true;
}

engine::Routine PlayAwakenRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto met = std::make_shared<bool>(false);
    std::vector<std::string> clauses;
    std::string lock;
    // Each round opens the screen, looks at the lock and, if it holds, closes up, wins a dimension
    // and comes back to the hub. The loop has no condition of its own: it ends by the break below
    // or by a failure.
    for (int round = 0;; ++round) {
        const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
        engine::Routine open = WaitFor(AwakenScreenShown, budget, met);
        co_yield std::move(open);
        if (!*met) {
            outcome->failure = fmt::format("{}Victor's skin button did not open the hero upgrade screen (open: {})",
                clauses.empty() ? "" : fmt::format("after {}: ", fmt::join(clauses, "; ")), OpenScreens());
            co_return;
        }
        HeroAwakenUI* screen = AwakenScreen();
        // A skin that already has a colour skips the dimensions whatever the lock shows. The break
        // leaves the awaken screen open, which the steps after the loop rely on.
        if (Colour(EquippedAttribute()) || !AwakenLocked(*screen)) break;
        lock = screen->AwakenGLB->OverrideLockMessage();
        std::replace(lock.begin(), lock.end(), '\n', ' ');
        // Tested after the lock was looked at, so the fifth win still gets its check: rounds 0 to
        // 4 may each win a dimension, and round 5 just looks.
        if (round >= kMostDimensions) {
            outcome->failure = fmt::format("after {}: the awaken button stays locked ({})", fmt::join(clauses, "; "), lock);
            co_return;
        }
        engine::Routine closed = WaitFor(AwakenAndHunterClosed, budget, met);
        co_yield std::move(closed);
        engine::Routine hub = ReturnToHub(budget, met);
        co_yield std::move(hub);
        const auto win = std::make_shared<DimensionWin>();
        const auto fight = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
        engine::Routine play = WinADimension(options, fight, win);
        co_yield std::move(play);
        if (!win->won) {
            outcome->failure = fmt::format("the awaken button was locked ({}) and the dimension was not won: {}", lock, win->failure);
            co_return;
        }
        engine::Routine atHub = WaitForTheHub(options.seconds);
        co_yield std::move(atHub);
        engine::Routine back = ReturnToHub(budget, met);
        co_yield std::move(back);
        clauses.push_back(fmt::format("awaken locked ({}): won {}", lock, win->shown));
    }
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    HeroAwakenUI* screen = AwakenScreen();
    const std::string skin = Text(screen->NameText);
    // Skipped for a skin awakened earlier; the road then goes straight to the star attempt.
    if (!Colour(EquippedAttribute())) {
        bool tapped = false;
        engine::Routine awaken = WaitFor([&tapped] {
            // The save record decides that the awakening happened, not what the screen shows. It
            // is checked first so that the wait ends as soon as the colour is there.
            if (Colour(EquippedAttribute())) return true;
            if (AnswerPopup(true)) return false;
            HeroAwakenUI* shown = AwakenScreen();
            // After the awaken button took a tap, the steps just answer popups and watch the
            // record, so the button is not tapped twice.
            if (shown == nullptr || tapped) return false;
            // The awaken button is tried before the colours. While it cannot be pressed, a step
            // picks a colour instead, and a later step finds the button pressable and taps it.
            if (Pressable(shown->AwakenButton.get())) {
                tapped = Tap(shown->AwakenButton.get());
                return false;
            }
            // The colour to awaken into: the first colour button shown.
            for (const HeroSkinMenu::AttributeButton& colour : shown->AttributeButtons) {
                // A button that does not take the tap is passed over for the next colour.
                if (Colour(colour.Key) && Tap(colour.Value.get())) break;
            }
            return false;
        }, budget, met);
        co_yield std::move(awaken);
        if (!*met) {
            HeroAwakenUI* shown = AwakenScreen();
            const engine::ui::Button* button = shown != nullptr ? shown->AwakenButton.get() : nullptr;
            outcome->failure = fmt::format("{}the awaken button of {} did not awaken it ({}{}; open: {})",
                clauses.empty() ? "" : fmt::format("after {}: ", fmt::join(clauses, "; ")), skin,
                tapped ? "tapped" : "not pressable",
                button == nullptr ? ", none" : button->gameObject()->activeInHierarchy() ? ", shown" : ", hidden",
                OpenScreens());
            co_return;
        }
    }
    // One of the three colours is certain here, either from before or from the wait above, so what
    // is neither Red nor Green is named Blue.
    const UnitAttributeType colour = EquippedAttribute();
    clauses.push_back(fmt::format("{} awakened to {}", skin, colour == UnitAttributeType::Red ? "Red"
            : colour == UnitAttributeType::Green ? "Green" : "Blue"));

    // A star attempt, paid with hero tokens through the purchase popup.
    const auto tokensHeld = [] {
        const ICurrencySaveDataHelper* holder = PlayerSaveData::Instance().GetCurrency<HeroXp>();
        return holder != nullptr ? holder->GetValue() : 0;
    };
    // Read before the attempt, since the drop from this balance is the proof of payment and also
    // gives the cost: 400 before and 350 after are reported as 50 hero tokens.
    const std::int32_t tokensBefore = tokensHeld();
    bool confirmed = false;
    engine::Routine attempt = WaitFor([&] {
        HeroAwakenUI* shown = AwakenScreen();
        // Done when the tokens went down, the screen is no longer busy and no popup was left to
        // answer. Whether the star was won plays no part, as a paid attempt that fails also
        // completes the road.
        if (confirmed) return shown != nullptr && !shown->Busy() && tokensHeld() < tokensBefore && !AnswerPopup(true);
        if (PurchasePopupMenu* popup = PurchasePopupMenu::Current(); ScreenOpen(popup)) {
            confirmed = Tap(popup->m_ConfirmButton.get());
            return false;
        }
        if (AnswerPopup(true) || shown == nullptr || !shown->SkinSocketMain) return false;
        Tap(shown->SkinSocketMain->TryUpgradeButton.get());
        return false;
    }, budget, met);
    co_yield std::move(attempt);
    if (!*met) {
        outcome->failure = fmt::format("after {}: the try-upgrade button's star attempt was not paid ({}; {} hero tokens)",
            fmt::join(clauses, "; "), confirmed ? "confirmed" : "no purchase popup", tokensHeld());
        co_return;
    }
    HeroAwakenUI* upgraded = AwakenScreen();
    // Read before the screens are closed, because the success text belongs to the awaken screen.
    // If it is not showing, the report says merely that the attempt was tried.
    const bool succeeded = upgraded != nullptr && upgraded->SuccessText && upgraded->SuccessText->gameObject()->activeInHierarchy();
    clauses.push_back(fmt::format("a star attempt for {} hero tokens ({} -> {}) {}", tokensBefore - tokensHeld(), tokensBefore,
        tokensHeld(), succeeded ? "succeeded" : "was tried"));
    engine::Routine closed = WaitFor(AwakenAndHunterClosed, budget, met);
    co_yield std::move(closed);
    engine::Routine hub = ReturnToHub(budget, met);
    co_yield std::move(hub);
    const bool shut = *met;
    const auto saved = std::make_shared<PendingSavesWait>();
    engine::Routine wait = WaitForPendingSaves(options.saveWaitSeconds, saved);
    co_yield std::move(wait);
    if (!saved->settled) {
        outcome->failure = "the save after the awakening did not end: " + saved->left.Describe();
        co_return;
    }
    outcome->clause = fmt::format("{}{}", fmt::join(clauses, "; "), shut ? "" : "; the screens did not close back to the hub");
}

}  // namespace

std::vector<RoadEntry> HunterRoadFamily()
{
    // Pairs the name and description of each road with the coroutine that plays it. Both
    // coroutines are local to this file, so this list is how callers elsewhere reach them.
    return {{"hunters", "both hunters' screens from the compass screen's hub map, dimensions won for antimatter, and an offer "
                        "and a level upgrade bought in Victor's shop",
        PlayHuntersRoad, true, false},
        {"awaken", "Victor's skin button: the hero upgrade screen's awaken button, dimensions won until the kills unlock it, "
                   "the equipped skin awakened to a colour and a star attempt paid with hero tokens",
            PlayAwakenRoad, true, false}};
}

}  // namespace Valdrenn
