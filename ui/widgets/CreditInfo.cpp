/*
 * Keeps a strip of currency counters in step with the player data. SetTypes drops the counters no
 * longer asked for, instantiates the missing ones, binds each through SetData and then hands out
 * the fixed maximum and plus buttons. From then on an amount travels from the currency accessor's
 * event through ValueChanged into the label. The per-kind setters go through FindEntry and do
 * nothing for a kind that is not shown, so they belong after SetTypes. While a tooltip is up, a
 * coroutine rewrites its text, and hiding the tooltip or destroying the entry must stop it.
 */
#include "ui/widgets/CreditInfo.h"

#include "app/GameManager.h"
#include "framework/AddressablesExtensions.h"
#include "items/CurrencyKinds.h"
#include "items/IDropableExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "screens/shop/ui/ShopScreens.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/WidgetSeams.h"

#include <algorithm>

namespace Valdrenn {

// ------------------------------------------------------------ the entry ---

CreditInfoEntry::CreditInfoEntry(const CreditInfoEntry& other)
    : engine::CopyableComponent<CreditInfoEntry>(other), IconImage(other.IconImage), Text(other.Text),
      AddButtonRoot(other.AddButtonRoot)
{
}

void CreditInfoEntry::SetData(std::type_index type)
{
    // Binding hides the plus marker again, so ShowAddButton has to follow SetData, not precede it.
    if (AddButtonRoot) AddButtonRoot->SetActive(false);
    CurrentType = type;
    // The old subscription goes first: if the new kind has no accessor, nothing below replaces it
    // and the label would keep following the previous kind.
    _valueChanged = {};
    _currentHelper = PlayerSaveData::Instance().GetCurrency(type);
    if (_currentHelper != nullptr) {
        _valueChanged = _currentHelper->ValueChangedEvent().Subscribe([this](int amount) { ValueChanged(amount); });
        // Writes the starting amount by hand, so the label does not wait for the first change.
        ValueChanged(_currentHelper->GetValue());
    }
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && IconImage) {
        // Sprite and tint are looked up separately; a kind missing from either table leaves that
        // part of the image as it was.
        const auto sprite = manager->CurrencySpriteAssetReference.find(type);
        if (sprite != manager->CurrencySpriteAssetReference.end() && sprite->second) {
            VelkoCore::AddressablesExtensions::SetSprite(sprite->second, IconImage.get());
        }
        const auto tint = manager->CurrencySpriteColor.find(type);
        if (tint != manager->CurrencySpriteColor.end()) IconImage->SetColor(tint->second);
    }
}

void CreditInfoEntry::ValueChanged(int amount)
{
    if (!Text) return;
    // The maximum is asked for again at each write: amount 30 with a getter returning 100 prints
    // "30/100", and without a getter the second number is 0.
    if (ShowMaxValue) {
        Text->SetText(engine::StringFormat("{0}/{1}", amount, MaxValueGetter ? MaxValueGetter() : 0));
    } else {
        Text->SetText(engine::StringFormat("{0}", amount));
    }
}

void CreditInfoEntry::ShowWithMaxValue(std::function<int()> getMaxValue)
{
    MaxValueGetter = std::move(getMaxValue);
    ShowMaxValue = true;
    // Rewrites the label at once in the new form; without an accessor the getter is only stored.
    if (_currentHelper != nullptr) ValueChanged(_currentHelper->GetValue());
}

void CreditInfoEntry::ShowAddButton(Action onClick)
{
    if (AddButtonRoot) AddButtonRoot->SetActive(true);
    // The button sits on the entry's own object rather than on the plus marker, and a later call
    // finds and reuses the one added here.
    auto* button = GetComponent<engine::ui::Button>();
    if (button == nullptr) button = gameObject()->AddComponent<engine::ui::Button>();
    _addClick = button->onClick.Subscribe([onClick = std::move(onClick)] {
        if (onClick) onClick();
    });
}

void CreditInfoEntry::SetTooltipAction(std::function<std::string()> getGeneratedTooltip)
{
    // Leaves before the getter is stored, so this call has an effect only after SetData has bound
    // a kind that has an accessor.
    if (_currentHelper == nullptr) return;
    GeneratedTooltipGetter = std::move(getGeneratedTooltip);
    // A repeated call only swaps the getter. The tooltip component and its two handlers are made
    // once, as a second pair would start and stop the refresher twice.
    if (_tooltip) return;
    auto* tooltip = gameObject()->AddComponent<engine::ui::HoverTooltip>();
    _tooltip = engine::Ref<engine::ui::HoverTooltip>(tooltip);
    _tooltipEvents.push_back(tooltip->OnBeforeShow.Subscribe([this] { StartUpdateTooltip(); }));
    _tooltipEvents.push_back(tooltip->OnBeforeHide.Subscribe([this] { StopUpdateTooltip(); }));
}

std::string CreditInfoEntry::TooltipText() const
{
    std::string name;
    if (_currentHelper != nullptr) {
        const std::shared_ptr<Currency> kind = _currentHelper->GetDefaultInstance();
        name = IDropableExtensions::GetColorName(kind.get());
    }
    std::string text = "<b>" + name + "</b>";
    if (GeneratedTooltipGetter) text += GeneratedTooltipGetter();
    return text;
}

void CreditInfoEntry::StartUpdateTooltip()
{
    // The text is written here because the refresher waits a full second before its first write.
    if (_tooltip) _tooltip->leftText = TooltipText();
    // Ends a refresher left from an earlier show, so two shows without a hide between them still
    // leave a single one running.
    StopUpdateTooltip();
    // On the game manager's object: the refresher is stopped by hand, not by
    // this entry's object going inactive.
    if (GameManager* game = GameManager::Instance()) _tooltipUpdater = game->StartCoroutine(TooltipRefresher());
}

void CreditInfoEntry::StopUpdateTooltip()
{
    if (_tooltipUpdater.running()) {
        if (GameManager* game = GameManager::Instance()) game->StopCoroutine(_tooltipUpdater);
    }
    _tooltipUpdater = {};
}

engine::Routine CreditInfoEntry::TooltipRefresher()
{
    const engine::Ref<CreditInfoEntry> self(this);
    while (true) {
        co_yield engine::WaitForSeconds(1.0f);
        // The entry or its tooltip may have been destroyed during the wait, so both are checked
        // before a member is touched.
        if (!self || !self->_tooltip) co_return;
        self->_tooltip->leftText = self->TooltipText();
    }
}

void CreditInfoEntry::OnDestroy()
{
    // The handlers capture a bare this and must not outlive the entry; the refresher runs on
    // another object and would otherwise go on after this one is gone.
    _valueChanged = {};
    _tooltipEvents.clear();
    _addClick = {};
    StopUpdateTooltip();
}

// -------------------------------------------------------------- the bar ---

namespace {

void AskToOpenShop(std::type_index kind) { ShopUI::AskToOpenShop(kind); }
// The purchase popup acts on the shop screen; without one nothing opens.
void ShowPurchase(const char* product)
{
    if (ShopUI* shop = ShopUI::Current()) shop->ShowPurchaseModalByProductId(product);
}

}  // namespace

std::vector<CreditInfoEntry*> CreditInfo::Entries() const
{
    std::vector<CreditInfoEntry*> out;
    for (const auto& entry : _generatedEntries) {
        if (entry) out.push_back(entry.get());
    }
    return out;
}

CreditInfoEntry* CreditInfo::FindEntry(std::type_index type) const
{
    for (const auto& entry : _generatedEntries) {
        if (entry && entry->CurrentType == type) return entry.get();
    }
    return nullptr;
}

void CreditInfo::SetTypes(const std::vector<std::type_index>& types)
{
    // An entry that was never bound has no kind and counts as unwanted.
    auto wanted = [&types](const std::optional<std::type_index>& type) {
        return type && std::find(types.begin(), types.end(), *type) != types.end();
    };
    std::vector<engine::Ref<CreditInfoEntry>> kept;
    for (const auto& entry : _generatedEntries) {
        if (!entry) continue;
        if (wanted(entry->CurrentType)) {
            kept.push_back(entry);
        } else {
            engine::Object::Destroy(entry->gameObject());
        }
    }
    // The list is replaced before the loop below, so FindEntry sees the survivors plus whatever
    // the loop has added. With Gold already shown, the list Gold, Scrap, Gold keeps the old Gold,
    // appends Scrap and skips the second Gold.
    _generatedEntries = std::move(kept);
    for (const std::type_index& type : types) {
        if (type == std::type_index(typeid(void)) || type == std::type_index(typeid(RealMoney))
            || type == std::type_index(typeid(AdvertisementTicket)) || FindEntry(type) != nullptr) {
            continue;
        }
        if (!EntryPrefab) continue;
        engine::GameObject* object = engine::Object::Instantiate(EntryPrefab, ContentTransform.get());
        auto* entry = object->GetComponent<CreditInfoEntry>();
        if (entry == nullptr) {
            // A prefab without the entry component would leave a dead object in the row, so the
            // new instance is removed again.
            engine::Object::Destroy(object);
            continue;
        }
        entry->SetData(type);
        _generatedEntries.emplace_back(entry);
    }

    // From here on the calls run at every SetTypes, for kept entries too, and replace any action
    // or maximum a screen has set for these kinds.
    ShowWithMaxValue(typeid(UnstableEnergy), [] { return VelkoCore::Seam<IWidgetServices>::Get().GetUserMaxUnstableEnergy(); });
    ShowAddButton(typeid(UnstableEnergy), [] { ShowPurchase("UnstableEnergyRefresh"); });
    ShowAddButton(typeid(ContractToken), [] { ShowPurchase("ContractToken"); });
    ShowAddButton(typeid(ArenaTicket), [] { ShowPurchase("ArenaTicket"); });
    // All three generator kinds lead to the same shop request, the one for UnknownGenerator.
    for (const std::type_index generator : {std::type_index(typeid(UnknownGenerator)), std::type_index(typeid(AncientGenerator)),
             std::type_index(typeid(MasterworkGenerator))}) {
        ShowAddButton(generator, [] { AskToOpenShop(typeid(UnknownGenerator)); });
    }
    ShowAddButton(typeid(Scrap), [] { ShopUI::ShowScrapConvert(); });
    ShowAddButton(typeid(CommonKey), [] { ShowPurchase("COMMON_KEY"); });
    ShowAddButton(typeid(SpikedKey), [] { ShowPurchase("SPIKED_KEY"); });
    ShowAddButton(typeid(AncientKey), [] { ShowPurchase("ANCIENT_KEY"); });
    ShowAddButton(typeid(MasterworkKey), [] { AskToOpenShop(typeid(MasterworkKey)); });
    ShowAddButton(typeid(MasterworkPickerKey), [] { AskToOpenShop(typeid(MasterworkPickerKey)); });
    ShowAddButton(typeid(Gold), [] { AskToOpenShop(typeid(Gold)); });
    ShowAddButton(typeid(MutatedCoin), [] { AskToOpenShop(typeid(MutatedCoin)); });
}

void CreditInfo::ShowWithMaxValue(std::type_index type, std::function<int()> getMaxValue)
{
    if (CreditInfoEntry* entry = FindEntry(type)) entry->ShowWithMaxValue(std::move(getMaxValue));
}

void CreditInfo::ShowAddButton(std::type_index type, CreditInfoEntry::Action onClick)
{
    if (CreditInfoEntry* entry = FindEntry(type)) entry->ShowAddButton(std::move(onClick));
}

void CreditInfo::SetTooltip(std::type_index type, std::function<std::string()> getGeneratedTooltip)
{
    if (CreditInfoEntry* entry = FindEntry(type)) entry->SetTooltipAction(std::move(getGeneratedTooltip));
}

}  // namespace Valdrenn
