/*
 * Runs the screen where a player previews a skin in a colour, awakens it, pays to change its
 * colour, converts it or tries for a star. AssignHero or a slot choice sets SelectedSkin and
 * SelectedAttribute, and Refresh derives the visible controls from these two and the saved record.
 * Each action checks its conditions again, asks through a popup, changes the save and then
 * refreshes. Popup and payment callbacks may arrive late, so they carry copies of the skin and
 * colour and test whether the screen still exists. A star attempt is rolled and saved before its
 * animation starts.
 */
#include "screens/hero/ui/HeroAwakenUI.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "dimensions/ui/HunterScreens.h"
#include "framework/Logger.h"
#include "framework/MonoSingleton.h"
#include "framework/StrongRandom.h"
#include "items/CurrencyKinds.h"
#include "items/RaritiesExtensions.h"
#include "items/skins/Skins.h"
#include "items/ui/SkinSocketPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/engine/ui/GraphicFlip.h"
#include "platform/media/Feedback.h"
#include "platform/media/FeedbackSequence.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/hero/SkinUpgradeRules.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/SkinData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "screens/shop/ui/ShopScreens.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/widgets/GameLockButton.h"

#include <boost/describe/enum_to_string.hpp>

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

namespace {

// Returns a reference to the pointer so that SetChanceSource can replace it. Null stands for the
// default source. The pointer isn't owned, so whoever sets it must keep the object alive while it
// is in use.
VelkoCore::IRandomizer*& AwakenChanceOverride()
{
    static VelkoCore::IRandomizer* source = nullptr;
    return source;
}

// The screen that woke last. Current falls back on it when the UI manager is absent, hasn't loaded
// its menus or doesn't return this screen.
Ref<HeroAwakenUI>& LastAwakenScreen()
{
    static Ref<HeroAwakenUI> last;
    return last;
}

std::shared_ptr<ShopUIData> AwakenShopDesign()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager != nullptr ? manager->ShopUI() : nullptr;
}

void ShowAwakenControl(engine::Component* part, bool on)
{
    if (part != nullptr) part->gameObject()->SetActive(on);
}

// Replaces each occurrence and resumes the search behind the inserted text. With a key at position
// 3 and a value of 4 characters, the next search starts at 7. A value that contains its own key
// therefore can't cause an endless loop.
void ReplaceAwakenText(std::string& text, const std::string& key, const std::string& value)
{
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
}

// "<u><color=#RRGGBB>Name</color></u>" of an attribute.
std::string AwakenAttributeMarkup(UnitAttributeType attribute)
{
    // The markup takes six digits, so anything behind the first six, such as an alpha pair, is cut
    // off.
    const std::string hex = ColorToHex(ShopUIData::GetAttributeColor(attribute)).substr(0, 6);
    return engine::StringFormat("<u><color=#{0}>{1}</color></u>", hex, boost::describe::enum_to_string(attribute, "None"));
}

// The open screen whose type's own name (without namespaces) is `name`.
UIMenu* OpenAwakenSourceScreen(std::string_view name)
{
    for (UIMenu* menu : engine::Object::FindObjectsOfType<UIMenu>()) {
        if (!menu->IsOpen()) continue;
        const std::string full = VelkoCore::SingletonTypeName(typeid(*menu));
        // For Valdrenn::AppearanceUI the last separator is at 8, so the name compared starts at 10
        // and is AppearanceUI. A name without a separator is compared whole.
        const std::size_t at = full.rfind("::");
        if ((at == std::string::npos ? full : full.substr(at + 2)) == name) return menu;
    }
    return nullptr;
}

HunterInteractionMenu* OpenAwakenHunterScreen()
{
    for (HunterInteractionMenu* menu : engine::Object::FindObjectsOfType<HunterInteractionMenu>()) {
        if (menu->IsOpen()) return menu;
    }
    return nullptr;
}

std::int32_t AwakenHeroTokens()
{
    ICurrencySaveDataHelper* tokens = PlayerSaveData::Instance().GetCurrency<HeroXp>();
    return tokens != nullptr ? tokens->GetValue() : 0;
}

// A missing user record counts as 0 kills, and so does a negative stored total, so the lock text
// and the comparison never work with a number below zero.
std::int32_t AwakenZombieKills()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    return user ? std::max(user->StatsTotalZombieKilled, 0) : 0;
}

}  // namespace

// Passing null brings back the default random source.
void HeroAwakenUI::SetChanceSource(VelkoCore::IRandomizer* source) { AwakenChanceOverride() = source; }

// Used for both the success roll and the choice of progress curve, so a replaced source controls
// both.
VelkoCore::IRandomizer& HeroAwakenUI::ChanceSource()
{
    VelkoCore::IRandomizer* source = AwakenChanceOverride();
    return source != nullptr ? *source : VelkoCore::StrongRandom::Default();
}

HeroAwakenUI* HeroAwakenUI::Current()
{
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded()) {
        if (HeroAwakenUI* screen = manager->GetMenu<HeroAwakenUI>()) return screen;
    }
    return LastAwakenScreen().get();
}

Skins* HeroAwakenUI::AssignedSkins() const { return _skins.get(); }

// Sets what the screen works on. Call it before Show, which uses SelectedSkin to pick the slot to
// mark, and before Refresh, which does nothing without a skin. With refresh false the new
// selection is stored but the controls keep their old state until the next Refresh.
void HeroAwakenUI::AssignHero(Skins* skins, std::shared_ptr<SkinData> skinData, UnitAttributeType selectedAttribute,
                              bool refresh)
{
    _skins = Ref<Skins>(skins);
    SelectedSkin = std::move(skinData);
    SelectedAttribute = SkinUpgradeRules::AssignedAttribute(selectedAttribute);
    if (refresh) Refresh();
}

// Finds the widgets by path and connects the events. The base class goes first, as its CloseButton
// and SkinSocketMain are used below. The subscriptions are cleared before new ones are added, so a
// repeated call doesn't make one click run its handler twice.
void HeroAwakenUI::AddressablesAwake()
{
    HeroSkinMenu::AddressablesAwake();
    LastAwakenScreen() = Ref<HeroAwakenUI>(this);
    _subscriptions.Clear();
    AwakenButton = Ref<eui::Button>(FindWidget<eui::Button>("ButtonRoot/AwakenButton"));
    AwakenGLB = Ref<GameLockButton>(FindWidget<GameLockButton>("ButtonRoot/AwakenButton"));
    ChangeAttributeButton = Ref<eui::Button>(FindWidget<eui::Button>("ButtonRoot/ChangeAttributeButton"));
    ConvertButton = Ref<eui::Button>(FindWidget<eui::Button>("ButtonRoot/ConvertButton"));
    ExpandCollapseHeroSlotButton = Ref<eui::Button>(FindWidget<eui::Button>("ExpandCollapseHeroSlotButton"));
    ExpandArrowFlip = Ref<eui::GraphicFlip>(FindWidget<eui::GraphicFlip>("ExpandCollapseHeroSlotButton/Arrow"));
    ButtonRoot = Ref<engine::GameObject>(FindObjectAt("ButtonRoot"));
    TryUpgradeProgressBar = Ref<eui::Image>(FindWidget<eui::Image>("ExperienceRoot/TryUpgradeProgressBar"));
    HeroConvertExperienceText = Ref<eui::TextLabel>(FindWidget<eui::TextLabel>("HeroConvertExperienceText"));
    SuccessText = Ref<eui::TextLabel>(FindWidget<eui::TextLabel>("ExperienceRoot/SuccessText"));
    FailText = Ref<eui::TextLabel>(FindWidget<eui::TextLabel>("ExperienceRoot/FailText"));
    if (engine::GameObject* at = FindObjectAt("VisualTransform")) VisualTransform = Ref<engine::Transform>(at->transform());
    AddExperienceFeedbacks = Ref<engine::FeedbackPlayer>(FindWidget<engine::FeedbackPlayer>("ExperienceRoot"));
    HeroSlotFeedbacks = Ref<engine::FeedbackPlayer>(FindWidget<engine::FeedbackPlayer>("SkinSlots"));

    const Ref<HeroAwakenUI> self(this);
    // Handlers capture a Ref instead of the raw pointer, so a click that arrives after the screen
    // is gone does nothing. A button that wasn't found is skipped.
    auto bind = [this, self](const Ref<eui::Button>& button, void (HeroAwakenUI::*handler)()) {
        if (!button) return;
        _subscriptions.Add(button->onClick.Subscribe([self, handler] {
            if (HeroAwakenUI* screen = self.get()) (screen->*handler)();
        }));
    };
    if (CloseButton) {
        _subscriptions.Add(CloseButton->onClick.Subscribe([self] {
            HeroAwakenUI* screen = self.get();
            // Closing is refused while an operation is running, so the screen stays up until that
            // has ended.
            if (screen == nullptr || screen->Busy()) return;
            screen->Refresh();
            screen->Hide();
        }));
    }
    _subscriptions.Add(PlayerSaveData::Instance().ProductPurchaseEvent.Subscribe([self](ShopProductData&) {
        if (HeroAwakenUI* screen = self.get(); screen != nullptr && screen->IsOpen()) screen->Refresh();
    }));
    bind(AwakenButton, &HeroAwakenUI::DoAwaken);
    bind(ChangeAttributeButton, &HeroAwakenUI::ChangeAttribute);
    bind(ConvertButton, &HeroAwakenUI::ConvertClicked);
    bind(ExpandCollapseHeroSlotButton, &HeroAwakenUI::ExpandCollapseHeroSlots);
    if (SkinSocketPanel* main = SkinSocketMain.get()) bind(main->TryUpgradeButton, &HeroAwakenUI::TryUpgradeClicked);
    if (engine::FeedbackPlayer* experience = AddExperienceFeedbacks.get()) {
        // Initialised and then hidden: the experience panel appears only when OpenExperienceRoot
        // activates it for an attempt.
        experience->Initialization();
        experience->gameObject()->SetActive(false);
    }
    // Keeps the token count current whenever the balance changes, even while the screen is closed.
    // Only the text is touched, so this is cheap and needs no selection.
    _subscriptions.Add(PlayerSaveData::Instance().HeroXp().ValueChangedEvent().Subscribe([self](int value) {
        if (HeroAwakenUI* screen = self.get()) screen->HeroXpValueUpdate(value);
    }));
}

void HeroAwakenUI::OnDestroy()
{
    // A newer screen may have registered itself since, and its entry must stay, so the entry is
    // cleared only if it is this one.
    if (LastAwakenScreen().get() == this) LastAwakenScreen() = {};
    _subscriptions.Clear();
    HeroSkinMenu::OnDestroy();
}

// The base Show comes first because UpdateVisualAsset checks IsOpen to choose between filling and
// clearing the scene. The screens this one was opened from are remembered and hidden last, and
// Hide brings them back.
void HeroAwakenUI::Show()
{
    UIMenu::Show();
    if (VisualTransform) VisualTransform->gameObject()->SetActive(true);
    UpdateVisualAsset();
    // An index of -1 stands for no selected skin.
    BuildSkinSlots(SelectedSkin ? SelectedSkin->SkinIndex : -1, false);
    OpenHeroSelector(true);
    // The appearance screen is found by its type's name: it is the other
    // skin screen, and no part of this one.
    UIMenu* appearance = OpenAwakenSourceScreen("AppearanceUI");
    // Both searches accept only open screens, so they must run before either screen is hidden
    // below.
    HunterInteractionMenu* hunter = OpenAwakenHunterScreen();
    _fromAppearance = appearance != nullptr;
    _fromHunter = hunter != nullptr;
    _openedFrom[0] = Ref<UIMenu>(appearance);
    _openedFrom[1] = Ref<UIMenu>(hunter);
    if (appearance != nullptr) appearance->Hide();
    if (hunter != nullptr) hunter->Hide();
}

void HeroAwakenUI::Hide()
{
    // A second call must stop here, or it would reset the hero's skin and show the source screens
    // again.
    if (!IsOpen()) return;
    UIMenu::Hide();
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (!save.DataLoaded()) return;
    if (VisualTransform) VisualTransform->gameObject()->SetActive(false);
    // IsOpen is already false at this point, so this call empties the 3D scene, or requests it if
    // it was never asked for.
    UpdateVisualAsset();
    // Undoes the preview: Refresh dressed the hero in the skin being viewed, and here the equipped
    // one returns with the colour from its record. Without a record for it the colour is Neutral.
    if (Skins* skins = _skins.get()) {
        const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
        const std::int32_t equipped = user ? user->SelectedSkin : 0;
        UnitAttributeType attribute = UnitAttributeType::Neutral;
        if (user && user->UserSkinDatas) {
            for (const UserSkinData& record : *user->UserSkinDatas) {
                if (record.SkinId == equipped) attribute = RecordAttribute(record);
            }
        }
        skins->SetSkin(equipped, attribute);
    }
    // The flag and the Ref are both needed: the flag says the screen was open when this one
    // appeared, the Ref whether it still exists.
    if (UIMenu* appearance = _openedFrom[0].get(); _fromAppearance && appearance != nullptr) appearance->Show();
    if (UIMenu* hunter = _openedFrom[1].get(); _fromHunter && hunter != nullptr) hunter->Show();
}

// Rebuilds the controls from the selection and the saved record, so each change to the save is
// followed by a call to it. It also previews the selection on the hero. Without a selected skin it
// leaves everything as it is.
void HeroAwakenUI::Refresh()
{
    if (!SelectedSkin) return;
    const ShownSkin shown = CurrentSkin();
    const std::int32_t index = SelectedSkin->SkinIndex;
    if (Skins* skins = _skins.get()) skins->SetSkin(index, SelectedAttribute);
    HeroXpValueUpdate(AwakenHeroTokens());
    // Without catalogue data there is no name, price or upgrade to offer, so the actions are
    // hidden and the name becomes question marks.
    if (!shown.data) {
        ShowAwakenControl(FocusText.get(), false);
        if (ButtonRoot) ButtonRoot->SetActive(false);
        ShowAwakenControl(AwakenButton.get(), false);
        ShowAwakenControl(ChangeAttributeButton.get(), false);
        ShowAwakenControl(ConvertButton.get(), false);
        if (NameText) NameText->SetText("??");
        return;
    }
    // A skin outside the catalogue hid the button group: a catalogue skin
    // shows it again.
    if (ButtonRoot) ButtonRoot->SetActive(true);
    ShowAwakenControl(AwakenButton.get(), shown.owned);
    ShowAwakenControl(ChangeAttributeButton.get(), shown.owned);
    ShowAwakenControl(ConvertButton.get(), shown.owned);
    if (NameText) NameText->SetText(shown.data->Name);
    RefreshPassiveAndMainSocket(shown);

    const bool colour = IsColour(SelectedAttribute);
    const std::optional<UserSkinData>& record = shown.record;
    const bool awakened = record && IsColour(RecordAttribute(*record));
    if (AwakenRoot) AwakenRoot->SetActive(record && colour);
    // Awaken and change exclude each other. With a Neutral record and a colour selected, awaken
    // shows. With a record in one colour and another selected, change shows. When the record's
    // colour is the selected one neither shows, and the star attempt may be offered instead.
    ShowAwakenControl(AwakenButton.get(), record && shown.owned && colour && !awakened);
    ShowAwakenControl(ChangeAttributeButton.get(), record && awakened && SelectedAttribute != RecordAttribute(*record));
    ShowAwakenControl(ConvertButton.get(), record && record->SkinConvertAmount() > 0);
    std::int32_t maxUpgrades = 0;
    // Stars belong to the colour the skin has now, so the selected colour must match the record.
    // The record is tested first, since the later terms read from it.
    const bool canUpgrade = record && shown.owned && awakened && SelectedAttribute == record->SelectedAttribute
        && shown.data->CanUpgrade(SelectedAttribute, maxUpgrades);
    if (SkinSocketPanel* main = SkinSocketMain.get()) ShowAwakenControl(main->TryUpgradeButton.get(), canUpgrade);
    if (engine::FeedbackPlayer* experience = AddExperienceFeedbacks.get()) experience->gameObject()->SetActive(false);
    if (GameLockButton* lock = AwakenGLB.get()) {
        // IsAwakenLocked also writes the lock message, so it runs before UpdateButtonState, which
        // then works with the new state and text.
        lock->LevelUnlock.UnlockType = IsAwakenLocked(*lock) ? LevelUnlockType::Locked : LevelUnlockType::None;
        lock->UpdateButtonState();
    }
    RefreshSocketsTagAndFocus(shown);
    RefreshSceneParticles();
}

void HeroAwakenUI::HeroXpValueUpdate(std::int32_t value)
{
    if (HeroConvertExperienceText) HeroConvertExperienceText->SetText(engine::StringFormat("{0}", value));
}

// Missing design data, a missing selection or a rarity without a kill count all mean locked.
// Otherwise the message is set and the totals are compared: with 500 required, 320 kills show
// 320/500 and stay locked, while exactly 500 unlocks.
bool HeroAwakenUI::IsAwakenLocked(GameLockButton& glb)
{
    const std::shared_ptr<ShopUIData> shop = AwakenShopDesign();
    if (!SelectedSkin || !shop) return true;
    const std::optional<std::int32_t> needed = SkinUpgradeRules::AwakenKillCount(*shop, SelectedSkin->Rarity);
    if (!needed) return true;
    const std::int32_t kills = AwakenZombieKills();
    glb.SetOverrideLockMessage(
        engine::StringFormat("Awaken is locked.\nRequired: {0}/{1} zombie kills", kills, *needed));
    return kills < *needed;
}

// Repeats the kill check instead of relying on the button's state, and tells the player how many
// kills are required. The save is changed only in the confirming callback.
void HeroAwakenUI::DoAwaken()
{
    const std::shared_ptr<ShopUIData> shop = AwakenShopDesign();
    if (!SelectedSkin || !shop) return;
    const std::optional<std::int32_t> needed = SkinUpgradeRules::AwakenKillCount(*shop, SelectedSkin->Rarity);
    if (!needed) return;
    const std::int32_t kills = AwakenZombieKills();
    if (kills < *needed) {
        ModalPopupMenu::ShowOkModal("Awaken Hero",
            engine::StringFormat("Unable to awaken hero. {0}/{1} zombie kills required to awaken.", kills, *needed), "Ok");
        return;
    }
    // Awakening is the free first colour of a Neutral record; an awakened
    // skin changes colour only by purchase.
    const ShownSkin shown = CurrentSkin();
    if (!IsColour(SelectedAttribute) || (shown.record && IsColour(RecordAttribute(*shown.record)))) return;
    if (SlotOf(SelectedSkin->SkinIndex) == nullptr) return;
    // Copied now because the selection can change while the question is open; the answer must
    // apply to the skin and colour named in it.
    const std::int32_t index = SelectedSkin->SkinIndex;
    const UnitAttributeType attribute = SelectedAttribute;
    const Ref<HeroAwakenUI> self(this);
    ModalPopupMenu::ShowYesNoModal("Awaken Hero",
        engine::StringFormat("Are you sure you want to awaken to {0}.", AwakenAttributeMarkup(attribute)), "Awaken", "No",
        [self, index, attribute] {
            PlayerSaveData& save = PlayerSaveData::Instance();
            save.SetSkin(index, attribute, true);
            HeroAwakenUI* screen = self.get();
            if (screen == nullptr) return;
            screen->Refresh();
            save.SaveDirtyData();
            // The slot is looked up again by index, as the one found before the question may have
            // been rebuilt or removed in the meantime.
            if (VelkoSkinSlot* slot = screen->SlotOf(index)) slot->Refresh();
            screen->ShowSceneSuccess(attribute);
        },
        [] {});
}

// Converts at once, with no question. Refresh comes after ConvertSkin so that the button and the
// token count reflect the new record.
void HeroAwakenUI::ConvertClicked()
{
    if (!SelectedSkin) return;
    VelkoSkinSlot* slot = SlotOf(SelectedSkin->SkinIndex);
    if (slot == nullptr) return;
    PlayerSaveData& save = PlayerSaveData::Instance();
    save.ConvertSkin(*SelectedSkin, true, true);
    Refresh();
    save.SaveDirtyData();
    slot->Refresh();
}

// Sells the selected colour for a skin, at a price that depends on its rarity. A rarity without a
// product ends the call quietly. The purchase popup offers two prices, and both lead to the same
// paid callback.
void HeroAwakenUI::ChangeAttribute()
{
    const std::shared_ptr<ShopUIData> shop = AwakenShopDesign();
    if (!SelectedSkin || Busy() || !shop) return;
    const auto found = shop->SkinChangeAttributeShopProduct.find(SelectedSkin->Rarity);
    if (found == shop->SkinChangeAttributeShopProduct.end() || !found->second) return;
    // Cloned because the placeholders in the description are overwritten below. Editing the shared
    // product would leave this skin's colours in the text for the next purchase.
    const std::shared_ptr<ShopProductData> product = found->second->Clone();
    const ShownSkin shown = CurrentSkin();
    const UnitAttributeType current = shown.record ? RecordAttribute(*shown.record) : UnitAttributeType::Neutral;
    ReplaceAwakenText(product->ProductDescription, "{CURRENT}", AwakenAttributeMarkup(current));
    ReplaceAwakenText(product->ProductDescription, "{TARGET}", AwakenAttributeMarkup(SelectedAttribute));
    // The skin and colour paid for are the ones shown now: a price in a key
    // currency is taken only after the server's poll, and the player may
    // have picked another skin by then.
    const std::int32_t index = SelectedSkin->SkinIndex;
    const UnitAttributeType target = SelectedAttribute;
    const Ref<HeroAwakenUI> self(this);
    // Runs once the price has been taken, so the colour is applied and saved even if the screen is
    // gone by then; only the redrawing depends on it. The captured product stays alive for as long
    // as the callback does.
    auto paid = [self, product, index, target] {
        PlayerSaveData& save = PlayerSaveData::Instance();
        save.SetSkin(index, target, true);
        if (HeroAwakenUI* screen = self.get()) {
            if (VelkoSkinSlot* slot = screen->SlotOf(index)) {
                screen->Refresh();
                slot->Refresh();
            }
        }
        save.SaveDirtyData();
        save.InvokePurchaseData(*product);
    };
    auto refused = [product] { ShopUI::InsufficientFunds(*product, true); };
    // The index selects which of the product's prices to take: 0 for the popup's first button and
    // 1 for its second.
    auto pay = [product, paid, refused](std::int32_t priceIndex) {
        PlayerSaveData::Instance().TryConsume(product.get(), priceIndex, paid, refused);
    };
    PurchasePopupMenu::ShowPurchaseModal3(product, [pay] { pay(0); }, [pay] { pay(1); }, [] {});
}

// Prepares a star attempt and asks for confirmation. PlanStarAttempt decides from the record
// whether one is possible and returns nothing otherwise. The clone then gets the attempt's own
// description and token price, so the shared product stays unchanged.
void HeroAwakenUI::TryUpgradeClicked()
{
    const std::shared_ptr<ShopUIData> shop = AwakenShopDesign();
    if (!SelectedSkin || Busy() || !shop || !shop->SkinTryUpgradeShopProduct) return;
    const ShownSkin shown = CurrentSkin();
    if (!shown.record) return;
    const std::optional<SkinUpgradeRules::StarAttempt> attempt = SkinUpgradeRules::PlanStarAttempt(*shown.record, *shop);
    if (!attempt) return;
    const std::shared_ptr<ShopProductData> product = shop->SkinTryUpgradeShopProduct->Clone();
    product->ProductDescription = SkinUpgradeRules::StarDescription(product->ProductDescription, *attempt);
    product->Currency = std::make_shared<HeroXp>(attempt->Price());
    const std::int32_t index = SelectedSkin->SkinIndex;
    // The same plan goes into the text, the price and the roll, so the player gets the attempt
    // that was shown even if the selection changes before the answer.
    const SkinUpgradeRules::StarAttempt fixed = *attempt;
    const Ref<HeroAwakenUI> self(this);
    PurchasePopupMenu::ShowPurchaseModal(product,
        [self, product, index, fixed] {
            if (HeroAwakenUI* screen = self.get()) screen->PayAndRoll(product, index, fixed);
        },
        [] {});
}

// Takes the price and, once it is paid, rolls, saves and starts the animation. Busy is tested
// again because another operation may have begun while the popup was open.
void HeroAwakenUI::PayAndRoll(const std::shared_ptr<ShopProductData>& product, std::int32_t skinIndex,
                              const SkinUpgradeRules::StarAttempt& attempt)
{
    if (Busy()) return;
    const Ref<HeroAwakenUI> self(this);
    auto consumed = [self, skinIndex, attempt] {
        HeroAwakenUI* screen = self.get();
        if (screen != nullptr && screen->HeroSelectOpen) screen->OpenHeroSelector(false);
        // A single draw decides the attempt, made after payment. A player who lacks the tokens
        // gets the message below and no roll.
        const bool success = SkinUpgradeRules::AttemptSucceeds(ChanceSource().NextDouble(), attempt);
        PlayerSaveData& save = PlayerSaveData::Instance();
        if (success) {
            const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
            if (user && user->UserSkinDatas) {
                // The record is changed in place, found by the skin index fixed at the click, and
                // the loop stops at the first match. The user record is then stored and saved. A
                // failure skips this block and leaves the record as it was.
                for (UserSkinData& record : *user->UserSkinDatas) {
                    if (record.SkinId == skinIndex) {
                        SkinUpgradeRules::ApplySuccess(record, attempt);
                        break;
                    }
                }
            }
            save.StoreUserRecord();
            save.SaveDirtyData();
        }
        // Started after the save, so closing the game during the animation doesn't lose a star.
        // Without a screen the result stands and no animation runs.
        if (screen != nullptr) screen->_animateCoroutine = StartOnGameManager(AnimateAttempt(self, success), screen);
    };
    auto lacking = [] {
        ModalPopupMenu::ShowOkModal("Error", "Not enough <color=yellow>Hero Tokens</color> to upgrade.", "Ok");
    };
    PlayerSaveData::Instance().TryConsume(product.get(), 0, consumed, lacking);
}

// Makes exactly one of two opposite motions active: open activates the first and silences the
// second, and closed does the reverse. If the first label is missing, neither entry is touched.
void HeroAwakenUI::SwitchFeedbacks(engine::FeedbackPlayer* player, const char* on, const char* off, bool open)
{
    engine::FeedbackSequence* sequence = player != nullptr ? player->GetComponent<engine::FeedbackSequence>() : nullptr;
    if (sequence == nullptr) return;
    if (engine::FeedbackEntry* first = sequence->Find(on)) {
        first->active = open;
        if (engine::FeedbackEntry* second = sequence->Find(off)) second->active = !open;
    }
}

// The flags are switched before playing, so the player runs the wanted direction. The object is
// activated in both directions, since the closing motion has to be seen too; AnimateAttempt hides
// it once that motion has ended.
void HeroAwakenUI::OpenExperienceRoot(bool open)
{
    engine::FeedbackPlayer* player = AddExperienceFeedbacks.get();
    if (player == nullptr) return;
    SwitchFeedbacks(player, PositionTo, PositionBack, open);
    player->gameObject()->SetActive(true);
    player->Initialization();
    player->PlayFeedbacks();
}

void HeroAwakenUI::OpenHeroSelector(bool open)
{
    if (engine::FeedbackPlayer* player = HeroSlotFeedbacks.get()) {
        SwitchFeedbacks(player, PositionOpen, PositionClose, open);
        player->Initialization();
        player->PlayFeedbacks();
    }
    // Recorded even when there is no motion player, so the toggle and the arrow still follow the
    // state.
    HeroSelectOpen = open;
    if (ExpandArrowFlip) ExpandArrowFlip->horizontal = !open;
}

void HeroAwakenUI::ExpandCollapseHeroSlots()
{
    // Ignored while an operation runs, so the list stays as PayAndRoll left it when it collapsed
    // the list for the animation.
    if (Busy()) return;
    OpenHeroSelector(!HeroSelectOpen);
}

}  // namespace Valdrenn
