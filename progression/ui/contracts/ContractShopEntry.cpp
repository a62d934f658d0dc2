/*
 * Fills and runs one tile of the contract shop, from the price it shows to what happens after a
 * purchase. SetData takes a record and the product generated from it, lets Redraw paint them, then
 * decides on visibility, clicks and the countdown. Redraw leaves its results in ResetDayTime and
 * CooldownTime, which SetData and the countdown coroutine read, so it has to run before them. An
 * active subscription card switches the tile from selling to opening rewards, and each path asks
 * ActiveCard for that anew. A click leads through the purchase popup and ShopPurchase to
 * Regenerate, which either feeds a new product back into SetData or reports the tile through
 * Removed.
 */
#include "progression/ui/contracts/ContractShopEntry.h"

#include "app/GameManager.h"
#include "framework/AddressablesExtensions.h"
#include "framework/SeedRandom.h"
#include "framework/DateTimeRange.h"
#include "framework/TimespanExtensions.h"
#include "framework/VelkoTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "items/PetSkinDrops.h"
#include "items/records/ItemEnums.h"
#include "platform/media/ParticleSystem.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/SubscriptionCardData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ContractShopProductData.h"
#include "progression/contracts/ContractShop.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopPurchase.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "progression/ui/quests/DailyRewardUI.h"
#include "screens/shop/ui/ShopScreens.h"
#include "ui/menus/MenuTemplates.h"

#include <fmt/format.h>

#include <cmath>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

// Gives an empty Ref when the node or its component is missing. The helpers below skip empty Refs,
// so a layout that lacks a part still draws the rest.
template <class T>
Ref<T> TilePart(engine::Transform* root, const char* name)
{
    engine::Transform* at = root->Find(name);
    return Ref<T>(at != nullptr ? at->gameObject()->GetComponent<T>() : nullptr);
}

Ref<engine::GameObject> TileNode(engine::Transform* root, const char* name)
{
    engine::Transform* at = root->Find(name);
    return Ref<engine::GameObject>(at != nullptr ? at->gameObject() : nullptr);
}

void TileShown(const Ref<engine::GameObject>& node, bool shown)
{
    if (node) node->SetActive(shown);
}

void TileText(const Ref<ui::TextLabel>& label, const std::string& text)
{
    if (label) label->SetText(text);
}

// The colour is applied even without a valid sprite reference; in that case the image keeps the
// sprite it already has.
void TileSprite(const AssetReference& reference, const Ref<ui::Image>& image, const Color& color)
{
    if (!image) return;
    image->SetColor(color);
    if (!reference.RuntimeKeyIsValid()) return;
    VelkoCore::AddressablesExtensions::SetSprite(std::make_shared<engine::AssetReferenceSprite>(reference.AssetGUID),
                                                 image.get(), false);
}

// The union of the rarities a drop's own table lists; none for an empty table.
std::optional<Rarities> RarityFilter(const std::shared_ptr<VelkoCore::DropTable<Rarities>>& table)
{
    if (!table || table->Items.empty()) return std::nullopt;
    std::int32_t flags = 0;
    for (const auto& entry : table->Items) {
        // Rarities act as bit flags here: entries with the values 1 and 4 combine to 5. Null
        // entries add nothing, so a table of only null entries yields an empty set of flags, not
        // nullopt.
        if (entry) flags |= static_cast<std::int32_t>(entry->Object);
    }
    return static_cast<Rarities>(flags);
}

// A product without any time range is always on offer; otherwise one window that contains the
// server time is enough.
bool InWindow(const ShopProductData& product)
{
    if (!product.TimeRange || product.TimeRange->empty()) return true;
    for (const DateTimeRange& window : *product.TimeRange) {
        if (window.InBetweenServerTime()) return true;
    }
    return false;
}

} // namespace

// Finds the tile's parts by the node paths that ContractShopEntryTemplate builds. "SubTitle" is
// looked up twice, as a node to hide and as a label to write, because both are the same object.
void ContractShopEntry::Awake()
{
    engine::Transform* root = transform();
    Button = Ref<ui::Button>(GetComponent<ui::Button>());
    ResetRoot = TileNode(root, "Reset");
    ResetTimeTitleText = TilePart<ui::TextLabel>(root, "Reset/Title");
    ResetTimeValueText = TilePart<ui::TextLabel>(root, "Reset/Value");
    PurchasedRoot = TileNode(root, "Purchased");
    CooldownRoot = TileNode(root, "Cooldown");
    CooldownValueText = TilePart<ui::TextLabel>(root, "Cooldown/Value");
    DiscountLabel = TileNode(root, "Discount");
    DiscountLabelText = TilePart<ui::TextLabel>(root, "Discount/Text");
    ContentIcon = TilePart<ui::Image>(root, "Icon");
    BackgroundImage = TilePart<ui::Image>(root, "Background");
    SubscriptionClaimNotifactionBadge = TileNode(root, "SubscriptionBadge");
    ContentTitleText = TilePart<ui::TextLabel>(root, "Title");
    ContentSubTitleRoot = TileNode(root, "SubTitle");
    ContentSubTitleText = TilePart<ui::TextLabel>(root, "SubTitle");
    ContentSubTitleSubscriptionRoot = TileNode(root, "SubscriptionSubTitle");
    ContentSubTitleSubscriptionImage = TilePart<ui::Image>(root, "SubscriptionSubTitle/Icon");
    ContentSubTitleSubscriptionValueText = TilePart<ui::TextLabel>(root, "SubscriptionSubTitle/Value");
    PriceRoot = TileNode(root, "Price");
    PriceIconImage = TilePart<ui::Image>(root, "Price/Icon");
    PriceValueText = TilePart<ui::TextLabel>(root, "Price/Value");
    ParticlesRoot = TileNode(root, "Particles");
    ProductInfoButton = TilePart<ui::Button>(root, "InfoButton");
    // Bound once for the tile's life, so binding again never doubles a handler.
    const Ref<ContractShopEntry> self(this);
    // The handlers hold a Ref and test it first, so a click that arrives after the tile is gone
    // does nothing.
    if (Button) _subscriptions.Add(Button->onClick.Subscribe([self] { if (self) self->OnButtonClick(); }));
    if (ProductInfoButton) {
        _subscriptions.Add(ProductInfoButton->onClick.Subscribe([self] { if (self) self->OnProductInfoClick(); }));
    }
}

// Rehearses the product's random pet and skin rewards to see whether all of them could be granted
// together. Other reward kinds are ignored, and a product without random rewards passes.
bool ContractShopEntry::RandomRewardsPullable(const ShopProductData& product)
{
    std::vector<std::shared_ptr<RandomPetDrop>> pets;
    std::vector<std::shared_ptr<RandomSkinDrop>> skins;
    for (const std::shared_ptr<IDropable>& reward : product.GetPurchaseRewards()) {
        if (auto pet = std::dynamic_pointer_cast<RandomPetDrop>(reward)) pets.push_back(std::move(pet));
        if (auto skin = std::dynamic_pointer_cast<RandomSkinDrop>(reward)) skins.push_back(std::move(skin));
    }
    // One list of what the trial draws gave, so two random pets need two
    // pullable pets.
    DropableList drawn;
    VelkoCore::SeedRandom& random = VelkoCore::SeedRandom::Default();
    for (const auto& pet : pets) {
        // The draws made so far go into both the check and the trial, so a reward already taken by
        // an earlier trial counts here. Skins continue with the same list after the pets.
        if (!RandomPetDrop::CanPullPet(RarityFilter(pet->RarityDropTable), &drawn)) return false;
        std::shared_ptr<PetDrop> trial = pet->RandomPet(random, &drawn);
        if (!trial) return false;
        drawn.push_back(std::move(trial));
    }
    for (const auto& skin : skins) {
        if (!RandomSkinDrop::CanPullSkin(RarityFilter(skin->RarityDropTable), &drawn)) return false;
        std::shared_ptr<SkinDrop> trial = skin->RandomSkin(random, &drawn);
        if (!trial) return false;
        drawn.push_back(std::move(trial));
    }
    return true;
}

// Gives nullopt for a tile that sells no subscription, for a card the player does not hold, and
// also while the save is not loaded; until then a subscriber's tile looks like an ordinary offer.
// The result is a copy, so look it up again instead of keeping it.
std::optional<SubscriptionCardData> ContractShopEntry::ActiveCard() const
{
    if (!Data || !Data->IsSubscription) return std::nullopt;
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (!save.DataLoaded()) return std::nullopt;
    for (const SubscriptionCardData& card : save.GetActiveSubscriptionCards()) {
        if (card.SubscriptionId == Data->SubscriptionId) return card;
    }
    return std::nullopt;
}

void ContractShopEntry::Clickable(bool on)
{
    if (Button) Button->SetInteractable(on);
}

void ContractShopEntry::SetData(std::shared_ptr<ContractShopProductData> record, std::shared_ptr<ShopProductData> offered)
{
    Data = std::move(record);
    GeneratedProductData = std::move(offered);
    if (!Data || !GeneratedProductData) return;
    ShopProductData& product = *GeneratedProductData;
    // Saved before MaxedOutText is appended, because OnProductInfoClick builds its own text from
    // this copy.
    product.StoredProductDescription = product.ProductDescription;
    TileShown(SubscriptionClaimNotifactionBadge, false);
    // Only the popup's confirm buttons are flagged off. The tile itself can stay clickable, so the
    // player can still open the popup and read why.
    if (!RandomRewardsPullable(product)) {
        product.ProductDescription += MaxedOutText;
        product.DisableConfirmButton1 = true;
        product.DisableConfirmButton2 = true;
    }
    if (Data->OverrideBackgroundSpriteAssetReference.RuntimeKeyIsValid()) {
        TileSprite(Data->OverrideBackgroundSpriteAssetReference, BackgroundImage, Color::white());
    }
    // Clicks stay off until a path below allows them; a product outside its time window returns
    // early and keeps them off.
    Clickable(false);
    // Has to come before the timer code below, which relies on the ResetDayTime and CooldownTime
    // set here.
    Redraw();
    const std::optional<SubscriptionCardData> card = ActiveCard();
    TileShown(ParticlesRoot, product.ShowParticle);
    if (product.ShowParticle && ParticlesRoot) {
        // A product without a colour or scale leaves the emitters with the values they already
        // have.
        if (product.ParticleColor) {
            const Color c = *product.ParticleColor;
            for (engine::ParticleSystem* emitter : ParticlesRoot->GetComponentsInChildren<engine::ParticleSystem>(true)) {
                emitter->startColor = {c.r, c.g, c.b, c.a};
            }
        }
        if (product.ParticleScale) {
            const float scale = *product.ParticleScale;
            ParticlesRoot->transform()->SetLocalScale({scale, scale, scale});
        }
    }
    // Returns before the time window check, so holders of an active card can still open it after
    // the offer itself has ended.
    if (card) {
        TileShown(SubscriptionClaimNotifactionBadge, card->CanClaimAnyReward());
        Clickable(true);
        return;
    }
    const bool shown = InWindow(product);
    gameObject()->SetActive(shown);
    if (!shown) return;
    if (ResetDayTime || CooldownTime) {
        // The old countdown is stopped first; otherwise two coroutines would write the same labels
        // and toggle the same button.
        if (GameManager* game = GameManager::Instance(); game != nullptr && _timers.running()) game->StopCoroutine(_timers);
        _timers = StartOnGameManager(UpdateCooldownTimers(Ref<ContractShopEntry>(this)), this);
    }
    // An end time equal to the current server time already counts as over.
    Clickable(!CooldownTime || *CooldownTime <= ::VelkoTime::CurrentServerTime());
}

void ContractShopEntry::Redraw()
{
    if (!Data || !GeneratedProductData) return;
    ShopProductData& product = *GeneratedProductData;
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    TileSprite(product.ContentImageAssetReference, ContentIcon, product.ContentColor);
    TileText(ContentTitleText, product.ProductName);
    TileText(ContentSubTitleText, product.ProductSubDescription);
    // With an active card the tile is a way to the rewards, so everything about price, discount
    // and cooldown is hidden and the rest of the method is skipped.
    if (const std::optional<SubscriptionCardData> card = ActiveCard()) {
        TileShown(SubscriptionClaimNotifactionBadge, card->CanClaimAnyReward());
        if (ProductInfoButton) ProductInfoButton->gameObject()->SetActive(true);
        TileShown(CooldownRoot, false);
        TileShown(PurchasedRoot, false);
        if (PriceIconImage) PriceIconImage->gameObject()->SetActive(false);
        TileShown(DiscountLabel, false);
        TileShown(ResetRoot, false);
        TileShown(ContentSubTitleSubscriptionRoot, false);
        TileText(PriceValueText, "Open");
        Clickable(true);
        return;
    }
    if (ProductInfoButton) ProductInfoButton->gameObject()->SetActive(false);
    TileShown(DiscountLabel, false);
    if (const auto store = product.InAppProduct()) {
        if (PriceIconImage) PriceIconImage->gameObject()->SetActive(false);
        TileText(PriceValueText, store->CurrencySymbol + store->PriceText);
        float before = 0, after = 0, factor = 0, percent = 0;
        product.GetDiscountPrice(before, after, factor, percent);
        if (product.BestValue && factor > 1.0f) {
            TileShown(DiscountLabel, true);
            // The factor only decides whether the label appears; the number comes from the
            // percentage, rounded up. A percent of 250 gives 2.5 and shows "x3 Value", while
            // exactly 200 shows "x2 Value".
            TileText(DiscountLabelText, fmt::format("x{} Value", static_cast<int>(std::ceil(percent / 100.0f))));
        }
    } else if (product.Currency) {
        if (PriceIconImage) {
            PriceIconImage->gameObject()->SetActive(true);
            TileSprite(product.Currency->IconAssetReference(), PriceIconImage, product.Currency->IconColor());
        }
        const std::int32_t amount = product.Currency->Value;
        // Zero and negative amounts both read "FREE".
        TileText(PriceValueText, amount < 1 ? std::string("FREE") : std::to_string(amount));
    } else {
        if (PriceIconImage) PriceIconImage->gameObject()->SetActive(false);
        TileText(PriceValueText, product.CustomGoldCostText.empty() ? std::string("??") : product.CustomGoldCostText);
    }
    // Runs before the cooldown queries below, so a stored end that it shortens is already in place
    // when they are asked.
    LowerStoredCooldown();
    TileShown(ContentSubTitleRoot, !Data->IsSubscription);
    TileShown(ContentSubTitleSubscriptionRoot, Data->IsSubscription);
    if (Data->IsSubscription) {
        TileSprite(Data->SubscriptionSpriteAssetReference, ContentSubTitleSubscriptionImage, Data->SubscriptionSpriteColor);
        TileText(ContentSubTitleSubscriptionValueText, Data->SubscriptionText);
    }
    ResetDayTime = Data->GetDayOfReset(now, 0);
    TileShown(ResetRoot, ResetDayTime.has_value());
    if (ResetDayTime) TileText(ResetTimeValueText, GetCooldownTimeText(*ResetDayTime - now));
    const bool cooling = product.IsOnCooldown();
    TileShown(CooldownRoot, cooling);
    TileShown(PurchasedRoot, cooling);
    std::optional<engine::DateTime> end;
    const engine::TimeSpan left = product.GetCooldownTimeLeft(end);
    // CooldownTime is set only when there is both time left and a known end. Clearing it otherwise
    // matters, since SetData and the countdown treat an empty value as no cooldown.
    if (left.Ticks() != 0 && end) {
        CooldownTime = end;
        TileText(CooldownValueText, GetCooldownTimeText(*end - now));
    } else {
        CooldownTime.reset();
    }
}

void ContractShopEntry::OnButtonClick()
{
    if (!Data || !GeneratedProductData) return;
    if (const std::optional<SubscriptionCardData> card = ActiveCard()) {
        if (DailyRewardUI* rewards = DailyRewardUI::Current()) {
            rewards->Show();
            rewards->ShowSubscriptionRewards(*card);
        }
        // Outside the inner check on purpose of control flow: even when no reward screen is
        // available, a card holder's click never falls through to the purchase popup.
        return;
    }
    const Ref<ContractShopEntry> self(this);
    // The purchase can finish after the tile was refilled or destroyed. These copies keep the
    // bought pair alive and unchanged until the callbacks are done.
    const std::shared_ptr<ContractShopProductData> record = Data;
    const std::shared_ptr<ShopProductData> product = GeneratedProductData;
    const PurchasePopupMenu::Action confirm = [self, record, product] {
        ShopPurchase::Buy(product, 0, [self, record, product](ShopPurchase::Result result) {
            // Only a refusal opens the insufficient funds screen. Any other result except
            // Purchased ends here without a message and without touching the tile.
            if (result == ShopPurchase::Result::Refused) {
                ShopUI::InsufficientFunds(*product, true);
                return;
            }
            if (result != ShopPurchase::Result::Purchased) return;
            // The rotation moves on with the purchase, then the tile shows
            // what the record offers now.
            ContractShop::RecordPurchase(ContractPurchaseMatch{record, product});
            // Recording above happens even if the tile is gone. The redraw needs the tile to exist
            // and still hold the bought product, so one that has since received another product is
            // left alone.
            if (self && self->GeneratedProductData == product) self->Regenerate();
        });
    };
    PurchasePopupMenu::ShowPurchaseModal(product, confirm, {});
}

// Redraw shows the info button only while a card is active, so this popup is for reading: both
// confirm buttons are disabled and the actions passed are empty.
void ContractShopEntry::OnProductInfoClick()
{
    if (!GeneratedProductData) return;
    ShopProductData& product = *GeneratedProductData;
    product.DisableConfirmButton1 = true;
    product.DisableConfirmButton2 = true;
    // Assigned from the stored text instead of appended to the current one, so repeated clicks do
    // not stack the suffix.
    product.ProductDescription = product.StoredProductDescription + AlreadyPurchasedText;
    PurchasePopupMenu::ShowPurchaseModal(GeneratedProductData, [] {}, [] {});
}

// A light refresh of the claim badge without repainting the tile. It enables clicks with or
// without a card, since a click then leads to either the rewards or the purchase popup.
void ContractShopEntry::UpdateSubscriptionEntry()
{
    if (!Data || !Data->IsSubscription) return;
    if (const std::optional<SubscriptionCardData> card = ActiveCard()) {
        TileShown(SubscriptionClaimNotifactionBadge, card->CanClaimAnyReward());
    }
    Clickable(true);
}

// GeneratedProductData must be set, as it is dereferenced unchecked; Redraw tests it before
// calling. Products without a guid or with another cooldown type are left alone, and so is a save
// that is not loaded or holds no array of cooldowns.
void ContractShopEntry::LowerStoredCooldown()
{
    const ShopProductData& product = *GeneratedProductData;
    if (!product.ProductGuid || product.CooldownType != PurchaseCooldownType::CooldownOnPurchase) return;
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.DataLoaded() ? save.UserRecord() : nullptr;
    if (!user || !user->ShopPurchasesCooldowns || !user->ShopPurchasesCooldowns->is_array()) return;
    // A cooldown stored under a longer product period (the design shortened
    // it since) ends no later than a purchase now would.
    const std::int64_t latest =
        (::VelkoTime::CurrentServerTime() + engine::TimeSpan::FromSeconds(product.PurchaseCooldownInSeconds)).Ticks();
    bool lowered = false;
    // The array holds objects with "Key" and "Value"; malformed ones are skipped, and every entry
    // with this guid is treated, not just the first.
    for (auto& pair : *user->ShopPurchasesCooldowns) {
        if (!pair.is_object()) continue;
        const auto key = pair.find("Key");
        const auto value = pair.find("Value");
        if (key == pair.end() || !key->is_string() || key->get<std::string>() != *product.ProductGuid) continue;
        // Only ends later than the limit are cut. With a period of one day, a stored end three
        // days ahead becomes one day ahead, and one five hours ahead stays. Later calls compute a
        // later limit, so a lowered end is not pushed along and the cooldown does run out.
        if (value == pair.end() || !value->is_number_integer() || value->get<std::int64_t>() <= latest) continue;
        *value = latest;
        lowered = true;
    }
    // Stored once after the loop and only on a change, because each Redraw of an offer comes
    // through here.
    if (lowered) save.StoreUserRecord();
}

// Asks the record what it offers now and starts over with that. When it offers nothing, the owner
// is told through Removed as the last step, so the tile is not used here after the owner has dealt
// with it.
void ContractShopEntry::Regenerate()
{
    const std::shared_ptr<ShopProductData> product = Data ? Data->GetProductData() : nullptr;
    if (product) {
        SetData(Data, product);
        return;
    }
    if (Removed) Removed(this);
}

// Below one day the text is a clock: 5025 seconds give "01:23:45". Part seconds are cut off and
// negative durations show "00:00:00". From exactly one day on, the readable short form is used.
std::string ContractShopEntry::GetCooldownTimeText(engine::TimeSpan duration)
{
    if (duration < engine::TimeSpan::FromDays(1)) {
        const std::int64_t seconds = std::max<std::int64_t>(0, duration.Ticks() / engine::TimeSpan::TicksPerSecond);
        return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
    }
    return VelkoCore::TimespanExtensions::ToReadableStringShort(duration, true);
}

// Ticks once a second while the tile lives. The tile can vanish during any wait, so the Ref is
// tested after each one before it is used.
engine::Routine ContractShopEntry::UpdateCooldownTimers(Ref<ContractShopEntry> self)
{
    if (!self) co_return;
    // A missing time measures as zero, the same as one that has just run out.
    const auto measure = [](const std::optional<engine::DateTime>& time) {
        return time ? *time - ::VelkoTime::CurrentServerTime() : engine::TimeSpan();
    };
    engine::TimeSpan resetLeft = measure(self->ResetDayTime);
    engine::TimeSpan cooldownLeft = measure(self->CooldownTime);
    const engine::TimeSpan zero;
    co_yield engine::WaitForSeconds(1.0f);
    for (;;) {
        if (!self) co_return;
        if (self->ResetDayTime) {
            // Each pass prints the value measured on the pass before and then measures again, so
            // the first pass prints what was measured before the initial wait.
            TileText(self->ResetTimeValueText, GetCooldownTimeText(resetLeft));
            resetLeft = measure(self->ResetDayTime);
        }
        if (self->CooldownTime) {
            TileText(self->CooldownValueText, GetCooldownTimeText(cooldownLeft));
            cooldownLeft = measure(self->CooldownTime);
            // Opens the button on the first pass that finds the cooldown over, without a redraw.
            self->Clickable(cooldownLeft <= zero);
        }
        // With a reset time the loop goes on while either countdown has time left: reset over but
        // 30 seconds of cooldown remaining continues, both over ends it. Without a reset time it
        // follows the cooldown alone, and with neither set it keeps waiting, so a time that Redraw
        // sets later is picked up.
        const bool more = self->ResetDayTime ? (resetLeft > zero || (self->CooldownTime && cooldownLeft > zero))
                                             : (!self->CooldownTime || cooldownLeft > zero);
        if (!more) break;
        co_yield engine::WaitForSeconds(1.0f);
    }
    // Settles the button once more from the server clock. This also covers a tile with only a
    // reset time, for which the loop never touches the button.
    if (self) self->Clickable(!self->CooldownTime || *self->CooldownTime <= ::VelkoTime::CurrentServerTime());
}

// The names and nesting must match the paths in ContractShopEntry's Awake. A renamed node raises
// no error there; its part of the tile simply stops updating.
engine::Prefab ContractShopEntryTemplate()
{
    return engine::Prefab("ContractShopEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {360, 480};
        root.AddComponent<ui::Image>();
        root.AddComponent<ui::Button>();
        TemplateNode(root, "Background", {0, 0}, {360, 480}).AddComponent<ui::Image>();
        TemplateNode(root, "Icon", {0, 60}, {200, 200}).AddComponent<ui::Image>();
        TemplateNode(root, "SubscriptionBadge", {160, 220}, {40, 40}).SetActive(false);
        TemplateLabel(root, "Title", {0, 180}, {340, 60});
        TemplateLabel(root, "SubTitle", {0, 120}, {340, 60});
        // Sits exactly where "SubTitle" does. For an offer, Redraw shows one of the two depending
        // on whether the record is a subscription.
        engine::GameObject& subscription = TemplateNode(root, "SubscriptionSubTitle", {0, 120}, {340, 60});
        TemplateNode(subscription, "Icon", {-140, 0}, {50, 50}).AddComponent<ui::Image>();
        TemplateLabel(subscription, "Value", {30, 0}, {260, 60});
        subscription.SetActive(false);
        engine::GameObject& reset = TemplateNode(root, "Reset", {0, 60}, {340, 50});
        TemplateLabel(reset, "Title", {-100, 0}, {140, 50});
        TemplateLabel(reset, "Value", {70, 0}, {200, 50});
        engine::GameObject& cooldown = TemplateNode(root, "Cooldown", {0, 0}, {340, 50});
        TemplateLabel(cooldown, "Value", {0, 0}, {340, 50});
        TemplateNode(root, "Purchased", {0, 0}, {360, 480});
        engine::GameObject& discount = TemplateNode(root, "Discount", {140, 200}, {100, 60});
        TemplateLabel(discount, "Text", {0, 0}, {100, 60});
        engine::GameObject& price = TemplateNode(root, "Price", {0, -200}, {340, 60});
        TemplateNode(price, "Icon", {-120, 0}, {50, 50}).AddComponent<ui::Image>();
        TemplateLabel(price, "Value", {30, 0}, {260, 60});
        engine::GameObject& particles = TemplateNode(root, "Particles", {0, 0}, {360, 480});
        // The emitter sits below "Particles", where SetData searches for emitters to colour;
        // scaling the parent scales it as well.
        TemplateNode(particles, "Glow", {0, 0}, {360, 480}).AddComponent<engine::ParticleSystem>();
        particles.SetActive(false);
        TemplateButton(root, "InfoButton", {150, -200}, {60, 60}).SetActive(false);
        // Comes last so that the nodes above exist by the time Awake looks them up.
        root.AddComponent<ContractShopEntry>();
    });
}

} // namespace Valdrenn
