/*
 * Binds one row to a currency accessor: SetData stores the inputs, paints the icon, subscribes to
 * count changes and presses, then calls UpdateEntry, which later changes also go through. The
 * accessor is held as a raw pointer, so it must outlive its use here.
 */
#include "screens/shop/summon/ui/SummonTypeEntry.h"

#include "framework/AddressablesExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/CurrencySaveDataHelper.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <utility>

namespace Valdrenn {

void SummonTypeEntry::SetData(ICurrencySaveDataHelper* currencySaveData, const SummonChestData& chestData,
                              SummonChestType chestType, Callback callback)
{
    // Dropped before anything else, so a refilled row does not react twice and a null accessor
    // leaves no old handlers behind.
    _subscriptions.Clear();
    CurrencySaveData = currencySaveData;
    ChestData = chestData;
    ChestType = chestType;
    if (currencySaveData == nullptr) {
        Data.reset();
        gameObject()->SetActive(false);
        return;
    }
    Data = currencySaveData->GetCurrencyType();

    if (SummonTypeImage) {
        if (const std::shared_ptr<Currency> kind = currencySaveData->GetDefaultInstance()) {
            const AssetReference icon = kind->IconAssetReference();
            // Without a valid icon key the current sprite stays, but the tint below is still
            // applied.
            if (icon.RuntimeKeyIsValid()) {
                VelkoCore::AddressablesExtensions::SetSprite(
                    std::make_shared<engine::AssetReferenceSprite>(icon.AssetGUID), SummonTypeImage.get(), false);
            }
            SummonTypeImage->SetColor(kind->IconColor());
        }
    }

    _subscriptions.Add(currencySaveData->ValueChangedEvent().Subscribe([this](int value) { UpdateEntry(value); }));
    if (Button) {
        // Copied so that the press handler carries its own key kind and does not read the row's
        // Data.
        const std::type_index type = *Data;
        _subscriptions.Add(Button->onClick.Subscribe([type, callback = std::move(callback)] {
            if (callback) callback(type);
        }));
    }
    UpdateEntry(currencySaveData->GetValue());
}

void SummonTypeEntry::UpdateEntry(std::int32_t value)
{
    if (CurrencySaveData == nullptr) return;
    const std::int32_t count = CurrencySaveData->GetValue();
    if (SummonTypeText) {
        const std::shared_ptr<Currency> kind = CurrencySaveData->GetDefaultInstance();
        SummonTypeText->SetText(fmt::format("{} x{}", kind ? kind->Name() : std::string(), count));
    }
    if (SummonKeysText) SummonKeysText->SetText(fmt::format("x{}", count));
    // A hidden row stays subscribed, so a change from 0 to 2 brings it back.
    gameObject()->SetActive(ChestData.VisibilityIfEmpty || value > 0);
}

void SummonTypeEntry::SetSelected(bool selected)
{
    if (SelectedRoot) SelectedRoot->SetActive(selected);
}

}  // namespace Valdrenn
