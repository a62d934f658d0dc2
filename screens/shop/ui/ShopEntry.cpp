// The product tile: price, badges, state overlays, cooldown and window
// timers, and the purchase press.
#include "screens/shop/ui/ShopScreens.h"

#include "abilities/TalentAction.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/AddressablesExtensions.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "items/ItemData.h"
#include "items/RandomItemDrop.h"
#include "items/records/ItemPrefabData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/ParticleSystem.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopPurchase.h"
#include "items/PetSkinDrops.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "screens/shop/ui/ShopPreview.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoSkillSlot.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

namespace shop_entry {

// Gives an empty Ref both when the path doesn't exist and when the node lacks the component. A
// tile template may therefore leave parts out, and code that uses these fields has to check them
// first.
template <class T>
Ref<T> Child(engine::GameObject& root, const char* path)
{
    engine::Transform* at = root.transform()->Find(path);
    return Ref<T>(at ? at->gameObject()->GetComponent<T>() : nullptr);
}

Ref<engine::GameObject> Node(engine::GameObject& root, const char* path)
{
    engine::Transform* at = root.transform()->Find(path);
    return Ref<engine::GameObject>(at ? at->gameObject() : nullptr);
}

// Does nothing for an empty or dead Ref, so callers can switch optional nodes without a check of
// their own.
void Show(const Ref<engine::GameObject>& node, bool value)
{
    if (engine::GameObject* live = node.get()) live->SetActive(value);
}

void Write(const Ref<eui::TextLabel>& label, const std::string& text)
{
    if (eui::TextLabel* live = label.get()) live->SetText(text);
}

// Compares the dynamic type itself, so a class derived from the given kind doesn't match, as it
// would with dynamic_cast. The null test must come first, because typeid on a dereferenced null
// pointer throws.
bool Exactly(const std::shared_ptr<Currency>& price, const std::type_info& kind)
{
    return price && typeid(*price) == kind;
}

std::string Upper(std::string text)
{
    // The lambda takes unsigned char because toupper is undefined for negative values, which a
    // plain char above 127 can have. The text is changed byte by byte.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

}  // namespace shop_entry
using namespace shop_entry;

// A negative span counts as zero, so a time that has run out reads 00:00:00. From one day up only
// whole days are shown: 49 hours gives "2 days", while 3725 seconds gives "01:02:05".
std::string ShopEntry::FormatTime(engine::TimeSpan span)
{
    if (span.Ticks() < 0) span = engine::TimeSpan();
    if (span.Days() >= 1) return fmt::format("{} days", span.Days());
    return fmt::format("{:02}:{:02}:{:02}", span.Hours(), span.Minutes(), span.Seconds());
}

void ShopEntry::Awake()
{
    engine::GameObject& root = *gameObject();
    ContentImage = Child<eui::Image>(root, "Content");
    BorderImage = Child<eui::Image>(root, "Border");
    CurrencyImage = Child<eui::Image>(root, "Price/Icon");
    CurrencyText = Child<eui::TextLabel>(root, "Price/Text");
    ProductText = Child<eui::TextLabel>(root, "Name");
    SoldOutRoot = Node(root, "SoldOut");
    AlreadyOwnedRoot = Node(root, "Owned");
    AlreadyMaxedRoot = Node(root, "Maxed");
    AvailableAtRoot = Node(root, "Reputation");
    AvailableAtText = Child<eui::TextLabel>(root, "Reputation/Text");
    StageAvailableAtRoot = Node(root, "Stage");
    StageAvailableAtText = Child<eui::TextLabel>(root, "Stage/Text");
    CurrencyGroup = Node(root, "Price");
    CooldownTimerGroup = Node(root, "Cooldown");
    CooldownTimerText = Child<eui::TextLabel>(root, "Cooldown/Text");
    TimeLeftGroup = Node(root, "TimeLeft");
    TimeLeftText = Child<eui::TextLabel>(root, "TimeLeft/Text");
    SaleImage = Node(root, "Sale");
    DiscountText = Child<eui::TextLabel>(root, "Sale/Text");
    ParticleEffect = Node(root, "Particle");
    BuyButtonRectTransform = Node(root, "BuyArea");
    recommendedGameObject = Node(root, "Recommended");
    BestValueGameObject = Node(root, "BestValue");
    Button = Ref<eui::Button>(root.GetComponent<eui::Button>());
    BackgroundImage = Child<eui::Image>(root, "Background");
    PassiveSlotRoot = Node(root, "Passive");
    PassiveSlot = Child<VelkoSkillSlot>(root, "Passive/Slot");
    if (eui::Button* button = Button.get()) {
        // The handler holds a Ref instead of the bare this pointer, so a press that arrives after
        // the tile is gone does nothing.
        _subscriptions.Add(button->onClick.Subscribe([self = Ref<ShopEntry>(this)] {
            if (ShopEntry* live = self.get()) live->PurchaseClicked();
        }));
    }
    // The overlays and badges start hidden whatever the template says; the setters below and
    // SetProductData turn on those that apply.
    for (const auto* node : {&SoldOutRoot, &AlreadyOwnedRoot, &AlreadyMaxedRoot, &AvailableAtRoot,
                             &StageAvailableAtRoot, &recommendedGameObject, &BestValueGameObject, &PassiveSlotRoot}) {
        Show(*node, false);
    }
    PlayerSaveData& save = PlayerSaveData::Instance();
    // An advert price shows the number of tickets held, so it is redrawn whenever that number
    // changes. Tiles with another currency ignore the event. The save is shared and not owned by
    // the tile, which is why OnDestroy has to clear the subscription.
    _subscriptions.Add(save.AdvertisementTicket().ValueChangedEvent().Subscribe([self = Ref<ShopEntry>(this)](int) {
        ShopEntry* live = self.get();
        if (!live || !live->ProductData || !Exactly(live->ProductData->Currency, typeid(AdvertisementTicket))) return;
        live->DrawPrice();
    }));
}

// Stops only the cooldown countdown and leaves the time-left routine alone. SetCooldown is what
// starts the countdown again.
void ShopEntry::OnDisable()
{
    engine::Routines::Stop(_cooldownRoutine);
    _cooldownRoutine = {};
}

// Both handles are reset after the stop, so that a later stop doesn't act on an old routine. The
// purchase press also calls this just before it buys.
void ShopEntry::StopRoutines()
{
    engine::Routines::Stop(_cooldownRoutine);
    engine::Routines::Stop(_timeLeftRoutine);
    _cooldownRoutine = {};
    _timeLeftRoutine = {};
}

void ShopEntry::OnDestroy()
{
    StopRoutines();
    if (Valdrenn::ShopPreview* preview = ShopPreview.get()) preview->Clean();
    _subscriptions.Clear();
}

// Fills the whole tile from a product. Null and the product already shown are ignored, so a change
// made inside the same object isn't redrawn by calling this again. Timers aren't started here:
// SetCooldown and SetTimeLeft do that.
void ShopEntry::SetProductData(std::shared_ptr<ShopProductData> data)
{
    if (!data || data == ProductData) return;
    ProductData = std::move(data);
    ShopProductData& product = *ProductData;
    // Recommended wins when both flags are set, so the tile shows one badge at most from this
    // choice.
    if (product.Recommended) {
        Show(recommendedGameObject, true);
        Show(BestValueGameObject, false);
    } else if (product.BestValue) {
        Show(BestValueGameObject, true);
        Show(recommendedGameObject, false);
    }
    Show(SaleImage, false);
    Show(ParticleEffect, product.ShowParticle);
    if (product.ShowParticle && product.ParticleColor && ParticleEffect) {
        if (auto* particles = ParticleEffect->GetComponentInChildren<engine::ParticleSystem>(true)) {
            const Color& colour = *product.ParticleColor;
            particles->startColor = {colour.r, colour.g, colour.b, colour.a};
        }
    }
    // This has to run before the price is drawn, because ShowOffer may write a new price into the
    // product's currency. The plain picture is used only when the product has no skin or pet to
    // preview.
    if (!ShowOffer(product)) ShowPicture(product);

    if (const auto store = product.InAppProduct()) {
        if (product.IsPack) {
            float before = 0, after = 0, factor = 0, percentage = 0;
            product.GetDiscountPrice(before, after, factor, percentage);
            Write(CurrencyText, fmt::format("<s color=#FF0000><size=36>{0}{1}</s color></size> \n{2}{3}",
                                            store->CurrencySymbol, before, store->CurrencySymbol, after));
            // The sale badge needs a factor above 1. The percentage is rounded to a whole number,
            // so 249.6 reads "250% Value".
            if (factor > 1.0f) {
                Show(SaleImage, true);
                Write(DiscountText, fmt::format("{:.0f}% Value", percentage));
            }
        } else {
            Write(CurrencyText, store->CurrencySymbol + store->PriceText);
        }
        // Store prices carry their currency symbol in the text, so the separate currency icon is
        // switched off.
        if (eui::TextLabel* text = CurrencyText.get()) text->gameObject()->SetActive(true);
        if (eui::Image* icon = CurrencyImage.get()) icon->gameObject()->SetActive(false);
    } else {
        DrawPrice();
    }
    Write(ProductText, Upper(product.ProductName));
    Show(CooldownTimerGroup, false);
    // Only the first lock that applies is shown: a product that needs both a reputation level and
    // a stage shows the reputation one.
    if (product.ReputationAvailableAt) {
        SetIsReputationAvailableAt(true);
    } else if (product.StageAvailableAt) {
        SetIsStageAvailableAt(true);
    } else if (product.MaxedOut) {
        SetIsMaxed(true);
    }
}

void ShopEntry::DrawPrice()
{
    if (!ProductData || ProductData->InAppProduct()) return;
    ShopProductData& product = *ProductData;
    eui::TextLabel* text = CurrencyText.get();
    if (!text) {
        engine::Debug::LogError("CurrencyText is null");
        return;
    }
    if (!product.Currency) {
        text->gameObject()->SetActive(true);
        text->SetText(product.CustomGoldCostText.empty() ? std::string("??") : product.CustomGoldCostText);
        if (eui::Image* icon = CurrencyImage.get()) icon->gameObject()->SetActive(false);
        return;
    }
    const std::int32_t price = product.Currency->GetValue();
    if (eui::Image* icon = CurrencyImage.get()) icon->gameObject()->SetActive(price > 0);
    if (Exactly(product.Currency, typeid(AdvertisementTicket))) {
        // One advert is shown by the icon alone. With a price of 3 and one ticket held the text
        // reads "1/3".
        text->gameObject()->SetActive(price > 1);
        if (price > 1) {
            text->SetText(fmt::format("{}/{}", PlayerSaveData::Instance().AdvertisementTicket().GetValue(), price));
        }
        return;
    }
    text->gameObject()->SetActive(true);
    text->SetText(price < 1 ? std::string("FREE") : fmt::format("{}", price));
}

// Opens the shared popup for this tile, and the purchase itself starts only from the popup's
// confirm action. Sold-out and owned tiles are recognised by their visible overlay, so those
// overlays are part of the logic and not just decoration.
void ShopEntry::PurchaseClicked()
{
    if ((SoldOutRoot && SoldOutRoot->activeSelf()) || (AlreadyOwnedRoot && AlreadyOwnedRoot->activeSelf())) return;
    if (!ProductData) return;
    // A second tap while the popup already offers this tile, or while its
    // payment runs, opens nothing more.
    PurchasePopupMenu* popup = PurchasePopupMenu::Current();
    if (ShopPurchase::Pending(*ProductData)) return;
    if (popup && popup->IsOpen() && popup->CurrentProduct == ProductData) return;
    // The actions keep their own pointer to the product, so the confirm buys what the popup
    // offered even if the tile is given another product or destroyed in the meantime.
    std::shared_ptr<ShopProductData> product = ProductData;
    Ref<ShopEntry> self(this);
    PurchasePopupMenu::ShowPurchaseModal(
        product,
        [self, product] {
            if (ShopEntry* live = self.get()) live->StopRoutines();
            ShopPurchase::Buy(product, 0, [product](ShopPurchase::Result result) {
                // Only a refusal is answered here, with the insufficient funds screen; the other
                // results need nothing from this callback.
                if (result == ShopPurchase::Result::Refused) ShopUI::InsufficientFunds(*product, true);
            });
        },
        [] {});
}

// Turning a state on hides the overlays that compete with it. Turning it off hides only its own
// overlay and doesn't bring back the ones hidden before; the same holds for the other state
// setters.
void ShopEntry::SetIsSoldOut(bool value)
{
    if (value) {
        Show(AlreadyOwnedRoot, false);
        Show(AlreadyMaxedRoot, false);
        Show(AvailableAtRoot, false);
    }
    Show(SoldOutRoot, value);
}

void ShopEntry::SetIsOwned(bool value)
{
    if (value) {
        Show(SoldOutRoot, false);
        Show(AlreadyMaxedRoot, false);
        Show(AvailableAtRoot, false);
    }
    Show(AlreadyOwnedRoot, value);
}

void ShopEntry::SetIsMaxed(bool value)
{
    if (value) {
        Show(AlreadyOwnedRoot, false);
        Show(SoldOutRoot, false);
        Show(AvailableAtRoot, false);
        Show(BuyButtonRectTransform, false);
    }
    // The maxed and the two locked states also block the button itself, whereas sold-out and owned
    // tiles stay pressable and are turned away in PurchaseClicked.
    if (eui::Button* button = Button.get()) button->SetInteractable(!value);
    Show(AlreadyMaxedRoot, value);
}

void ShopEntry::SetIsReputationAvailableAt(bool value)
{
    if (value) {
        Show(AlreadyOwnedRoot, false);
        Show(SoldOutRoot, false);
        Show(BuyButtonRectTransform, false);
    }
    if (eui::Button* button = Button.get()) button->SetInteractable(!value);
    Show(AvailableAtRoot, value);
    // The level is written only if the product has one; a value of 5 gives "Requires reputation
    // level 5".
    if (ProductData && ProductData->ReputationAvailableAt) {
        Write(AvailableAtText, fmt::format("Requires reputation level {}", *ProductData->ReputationAvailableAt));
    }
}

void ShopEntry::SetIsStageAvailableAt(bool value)
{
    if (value) {
        Show(AlreadyOwnedRoot, false);
        Show(SoldOutRoot, false);
        Show(BuyButtonRectTransform, false);
    }
    if (eui::Button* button = Button.get()) button->SetInteractable(!value);
    Show(StageAvailableAtRoot, value);
    if (ProductData && ProductData->StageAvailableAt) {
        Write(StageAvailableAtText, fmt::format("Requires stage level {}", *ProductData->StageAvailableAt));
    }
}

// Both tests must hold: the tile's end time lies ahead and the product itself reports a cooldown.
// The end time alone isn't enough, so SetCooldown can find no cooldown even with a time in the
// future.
bool ShopEntry::IsOnCooldown() const
{
    return ProductData && ::VelkoTime::CurrentServerTime() < CooldownTime && ProductData->IsOnCooldown();
}

// Sets the tile's cooldown state and restarts the countdown. On cooldown the sold-out overlay
// replaces the price and the timer runs. With HideCooldownTimer the timer stays hidden and so does
// the buy area. Off cooldown the price and buy area come back and the purchase records that have
// expired are removed.
void ShopEntry::SetCooldown(engine::DateTime cooldownTime)
{
    CooldownTime = cooldownTime;
    const bool onCooldown = IsOnCooldown();
    const bool hideTimer = ProductData && ProductData->HideCooldownTimer;
    SetIsSoldOut(onCooldown);
    Show(CurrencyGroup, !onCooldown);
    Show(CooldownTimerGroup, onCooldown && !hideTimer);
    Show(BuyButtonRectTransform, !(onCooldown && hideTimer));
    const std::string left = FormatTime(CooldownTime - ::VelkoTime::CurrentServerTime());
    Write(TimeLeftText, left);
    Write(CooldownTimerText, left);
    // Inside the routine itself the handle was forgotten first.
    engine::Routines::Stop(_cooldownRoutine);
    _cooldownRoutine = {};
    if (onCooldown) {
        _cooldownRoutine = StartOnGameManager(CooldownRoutine(Ref<ShopEntry>(this)), this);
    } else {
        ClearPurchaseRecords();
    }
}

// Drops the saved records that kept this product on cooldown. It needs a product GUID and a loaded
// save, and otherwise changes nothing.
void ShopEntry::ClearPurchaseRecords()
{
    if (!ProductData || !ProductData->ProductGuid) return;
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.DataLoaded() ? save.UserRecord() : nullptr;
    if (!user) return;
    const std::string& guid = *ProductData->ProductGuid;
    const bool limit = IsLimitKind(ProductData->CooldownType);
    // SetCooldown also gets here when the product reports no cooldown although the end time lies
    // ahead. For a limit kind the records must then stay, as they still count towards the limit.
    if (limit && ::VelkoTime::CurrentServerTime() < CooldownTime) return;
    std::size_t removed = 0;
    if (user->ShopPurchasesCooldowns && user->ShopPurchasesCooldowns->is_array()) {
        auto& pairs = *user->ShopPurchasesCooldowns;
        const std::size_t before = pairs.size();
        auto kept = engine::serializer::Json::array();
        for (auto& pair : pairs) {
            const auto key = pair.is_object() ? pair.find("Key") : pair.end();
            // Entries that aren't objects, or have no text under Key, are kept as they are; only
            // those with this GUID go. With three entries of which one matches, two are kept and
            // removed becomes 1.
            const bool mine = pair.is_object() && key != pair.end() && key->is_string() && key->get<std::string>() == guid;
            if (!mine) kept.push_back(std::move(pair));
        }
        removed += before - kept.size();
        pairs = std::move(kept);
    }
    if (limit && user->LimitedShopPurchases) removed += std::erase(*user->LimitedShopPurchases, guid);
    // The save is written only if something was removed, so repeated calls for a tile off cooldown
    // cost no write.
    if (removed > 0) save.StoreUserRecord();
}

// Counts down once a second. The Ref is taken by value because the coroutine keeps its own copy of
// it across the waits; a reference could dangle.
engine::Routine ShopEntry::CooldownRoutine(Ref<ShopEntry> entry)
{
    for (;;) {
        ShopEntry* live = entry.get();
        if (!live) co_return;
        const engine::TimeSpan left = live->CooldownTime - ::VelkoTime::CurrentServerTime();
        if (left.Ticks() <= 0) {
            // Forget our own handle first: SetCooldown starts nothing new
            // once the time is up, and must not stop the routine it runs in.
            live->_cooldownRoutine = {};
            live->SetCooldown(live->CooldownTime);
            co_return;
        }
        co_yield engine::WaitForSeconds(1.0f);
        // The tile may have been destroyed during the wait, so the pointer is fetched again after
        // each one.
        live = entry.get();
        if (!live) co_return;
        if (!live->ProductData || !live->ProductData->HideCooldownTimer) {
            Write(live->TimeLeftText, FormatTime(left));
            Write(live->CooldownTimerText, FormatTime(left));
        }
    }
}

// Finds the open window and starts its countdown. A product without windows is always on offer:
// the timer is hidden and shouldDestroy stays false. With windows but none open now, shouldDestroy
// becomes true, even if a later one is still to come. The caller has to act on it, since nothing
// is destroyed here.
void ShopEntry::SetTimeLeft(bool& shouldDestroy)
{
    shouldDestroy = false;
    if (!ProductData || !ProductData->TimeRange || ProductData->TimeRange->empty()) {
        Show(TimeLeftGroup, false);
        return;
    }
    const DateTimeRange* window = nullptr;
    for (const DateTimeRange& range : *ProductData->TimeRange) {
        if (range.InBetweenServerTime()) {
            window = &range;
            // If windows overlap, the first one in the list decides the end time; TimeLeftRoutine
            // calls back here once it has passed.
            break;
        }
    }
    if (window) {
        const engine::DateTime end = window->GetTimeEnd();
        Write(TimeLeftText, FormatTime(end - ::VelkoTime::CurrentServerTime()));
        // The old countdown is stopped first, so two routines never write to the same label.
        engine::Routines::Stop(_timeLeftRoutine);
        _timeLeftRoutine = StartOnGameManager(TimeLeftRoutine(Ref<ShopEntry>(this), end), this);
    }
    Show(TimeLeftGroup, window != nullptr);
    if (window) {
        if (eui::Button* button = Button.get()) button->SetInteractable(true);
    }
    shouldDestroy = window == nullptr;
}

engine::Routine ShopEntry::TimeLeftRoutine(Ref<ShopEntry> entry, engine::DateTime end)
{
    // The window holds its end too: the routine waits until the end has
    // passed, so the window found afterwards is never this one again.
    for (;;) {
        if (::VelkoTime::CurrentServerTime() > end) break;
        co_yield engine::WaitForSeconds(1.0f);
        ShopEntry* live = entry.get();
        if (!live) co_return;
        Write(live->TimeLeftText, FormatTime(end - ::VelkoTime::CurrentServerTime()));
    }
    ShopEntry* live = entry.get();
    if (!live) co_return;
    // The handle is cleared before SetTimeLeft, which would otherwise stop the very routine it is
    // called from. If another window is open by now, SetTimeLeft starts a new routine for it and
    // this one ends.
    live->_timeLeftRoutine = {};
    bool shouldDestroy = false;
    live->SetTimeLeft(shouldDestroy);
    if (!shouldDestroy) co_return;
    // The page drops the tile; the object goes at the end of the frame, so
    // no walk over the page's list sees it vanish.
    if (ShopUI* shop = ShopUI::Current()) {
        for (const Ref<ShopTab>& page : shop->GeneratedShopTabs) {
            ShopTab* tab = page.get();
            if (!tab) continue;
            const auto& entries = tab->GeneratedShopEntries;
            if (std::find(entries.begin(), entries.end(), entry) != entries.end()) {
                tab->RemoveEntry(live);
                co_return;
            }
        }
    }
    // Reached when there is no shop or no page lists the tile, so no list has to be updated.
    engine::Object::Destroy(live->gameObject());
}

// Only tiles with a skin or pet preview react. The tile doesn't mark itself owned here but asks
// the shop to check its skins.
void ShopEntry::SetOwned()
{
    if (!ShopPreview) return;
    if (ShopUI* shop = ShopUI::Current()) shop->CheckPurchasedSkins();
}

namespace {

// The first skin or pet among the product's own rewards.
std::shared_ptr<IDropable> OfferOf(const ShopProductData& product)
{
    for (const std::shared_ptr<IDropable>& reward : product.Rewards) {
        // Empty reward slots are skipped, and a reward without a cosmetic is passed over.
        if (reward && reward->Cosmetic()) return reward;
    }
    return nullptr;
}

// With duplicate rarities the first entry wins. The result points into the given list, so it is
// valid only while that list lives unchanged; ShowOffer keeps the shop data alive while it uses
// it.
const VelkoCore::VelkoPair<Rarities, std::int32_t>* RarityPrice(
    const std::vector<VelkoCore::VelkoPair<Rarities, std::int32_t>>& prices, Rarities rarity)
{
    for (const auto& entry : prices) {
        if (entry.Key == rarity) return &entry;
    }
    return nullptr;
}

template <class Preview>
Preview* PreviewOn(engine::GameObject& tile)
{
    // An existing preview component is reused, so giving a tile a new product doesn't pile up
    // previews of the same kind.
    if (auto* found = tile.GetComponent<Preview>()) return found;
    return tile.AddComponent<Preview>();
}

}  // namespace

// Returns false, with the tile untouched, when no reward is a skin or pet; SetProductData then
// shows a plain picture. Missing game data is tolerated: the price and the colours just stay as
// they were.
bool ShopEntry::ShowOffer(ShopProductData& product)
{
    const std::shared_ptr<IDropable> offer = OfferOf(product);
    if (!offer) return false;
    if (eui::Image* image = ContentImage.get()) image->gameObject()->SetActive(false);
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<ShopUIData> shop = data ? data->ShopUI() : nullptr;
    PlayerSaveData& save = PlayerSaveData::Instance();
    const CosmeticRef cosmetic = *offer->Cosmetic();
    const bool skin = cosmetic.Kind == CosmeticKind::Skin;
    const std::int32_t id = cosmetic.Id;
    const std::optional<DropRarity> own = offer->ObjectRarity();
    // A cosmetic without a rarity of its own is priced and coloured as Epic.
    const Rarities rarity = own ? own->Rarity : Rarities::Epic;

    // The member ShopPreview hides the class of the same name inside this class, hence the full
    // qualification.
    Valdrenn::ShopPreview* preview = skin ? static_cast<Valdrenn::ShopPreview*>(PreviewOn<SkinPreview>(*gameObject()))
                                          : static_cast<Valdrenn::ShopPreview*>(PreviewOn<PetPreview>(*gameObject()));
    ShopPreview = Ref<Valdrenn::ShopPreview>(preview);
    const Ref<Valdrenn::ShopPreview> held(preview);
    preview->Initialize(transform(), [held, id] {
        if (Valdrenn::ShopPreview* live = held.get()) live->Preview(id, nullptr);
    }, offer);

    if (shop) {
        const auto* price = RarityPrice(skin ? shop->SkinRarityPrice : shop->PetRarityPrice, rarity);
        // The price list applies only to products paid in MutatedCoin. If it says 500 for the
        // rarity, 500 is written into the product's currency, and both the tile and a later
        // purchase of this product see it.
        if (price && Exactly(product.Currency, typeid(MutatedCoin))) {
            product.Currency->Value = price->Value;
        }
    }
    if (const std::shared_ptr<GameManagerData> game = data ? data->GameManager() : nullptr) {
        if (eui::Image* border = BorderImage.get()) border->SetColor(game->GetColor(rarity));
        if (eui::Image* background = BackgroundImage.get()) background->SetColor(game->GetShopColor(rarity));
    }

    std::shared_ptr<TalentAction> passive;
    if (skin) {
        const std::vector<std::shared_ptr<TalentAction>> passives = save.SelectedSkinPassives(id);
        // A skin may have several passives, but the tile has one slot and shows the first.
        if (!passives.empty()) passive = passives.front();
    } else {
        passive = save.SelectedPetsPassive(id);
    }
    // A cast from null gives null, so having no passive and having one without a talent id both
    // end in an empty, hidden slot. Unassigning also clears what an earlier product left there.
    auto* talent = dynamic_cast<ITalentActionId*>(passive.get());
    if (VelkoSkillSlot* slot = PassiveSlot.get()) {
        if (talent != nullptr) {
            auto info = std::make_shared<UISpellInfo>(talent->GetSkillInfo(false, 1));
            slot->Assign(SkillSlotSettings(info, passive, 0, true, LevelUnlock::None(), {}, {}));
        } else {
            slot->Unassign();
        }
    }
    Show(PassiveSlotRoot, talent != nullptr);
    return true;
}

void ShopEntry::ShowPicture(const ShopProductData& product)
{
    eui::Image* image = ContentImage.get();
    if (image == nullptr) return;
    image->SetColor(product.ContentColor);
    // The product's own image comes first, then the override sprite, and last the icon of an item
    // it may drop. If none of them gives a sprite, the image is hidden.
    const AssetReference* picture = product.ContentImageAssetReference.RuntimeKeyIsValid() ? &product.ContentImageAssetReference
        : product.OverrideContentSpriteAssetReference.RuntimeKeyIsValid()                  ? &product.OverrideContentSpriteAssetReference
                                                                                            : nullptr;
    engine::AssetReferenceSpritePtr sprite =
        picture ? std::make_shared<engine::AssetReferenceSprite>(picture->AssetGUID) : RandomItemIcon(product);
    if (!sprite) {
        image->gameObject()->SetActive(false);
        return;
    }
    VelkoCore::AddressablesExtensions::SetSprite(sprite, image, true);
}

// Gives the icon of the item named by the first random drop, or null if any step fails, which
// ShowPicture takes as no picture. Later drops aren't tried if the first names no item.
engine::AssetReferenceSpritePtr ShopEntry::RandomItemIcon(const ShopProductData& product)
{
    const RandomItemDrop* drop = nullptr;
    // The variable is assigned on every turn, so after a loop without a match it is null again.
    for (const std::shared_ptr<IDropable>& reward : product.GetPurchaseRewards()) {
        if ((drop = dynamic_cast<const RandomItemDrop*>(reward.get())) != nullptr) break;
    }
    if (drop == nullptr || !drop->ItemId) return nullptr;
    // Looked up only for a drop that names an item: finding the manager walks the scene.
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr) return nullptr;
    // This item is never given to anyone; it exists only to look up the prefab by its id.
    ItemData probe;
    probe.ItemId = *drop->ItemId;
    const std::shared_ptr<ItemPrefabData> prefab = probe.GetPrefab();
    engine::AssetReferenceSpritePtr icon = prefab ? manager->GetItemSprite(prefab->InternalName) : nullptr;
    return icon && icon->RuntimeKeyIsValid() ? icon : nullptr;
}

}  // namespace Valdrenn
