// SummonTypeEntry: one row of the summon screen's key list. It shows a key
// currency's icon, name and the player's count of it, follows every change
// of that count, hides itself while the player owns none (unless its chest
// record keeps it visible) and hands its key kind to the screen when
// pressed. Main thread only.
#pragma once

#include "items/records/ItemEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/Fwd.h"
#include "screens/shop/summon/SummonChestData.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <typeindex>

namespace engine::ui {
class Button;
}

namespace Valdrenn {

class SummonTypeEntry final : public engine::CopyableComponent<SummonTypeEntry> {
public:
    using Callback = std::function<void(std::type_index)>;

    engine::Ref<engine::ui::Image> SummonTypeImage;
    engine::Ref<engine::ui::TextLabel> SummonTypeText;
    engine::Ref<engine::ui::TextLabel> SummonKeysText;
    engine::Ref<engine::ui::Button> Button;
    SummonChestType ChestType = SummonChestType::Common;
    engine::Ref<engine::GameObject> SelectedRoot;
    // The key currency kind: the row's identity (none before SetData).
    std::optional<std::type_index> Data;
    ICurrencySaveDataHelper* CurrencySaveData = nullptr;
    SummonChestData ChestData;

    // Fills the row once: icon and tint of the key's default instance, the
    // count texts, and a press that calls `callback` with the key kind.
    // The row then follows the accessor's value-changed event for as long
    // as it lives. A null accessor leaves the row empty and hidden.
    void SetData(ICurrencySaveDataHelper* currencySaveData, const SummonChestData& chestData,
                 SummonChestType chestType, Callback callback);
    // Texts show the accessor's current count; the row is shown when the
    // chest record keeps it visible or `value` is above 0.
    void UpdateEntry(std::int32_t value);
    void SetSelected(bool selected);

private:
    WidgetSubscriptions _subscriptions;
};

}  // namespace Valdrenn
