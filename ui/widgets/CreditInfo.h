// CreditInfo: the strip of currency counters at the top of many screens. A
// screen hands it the currency kinds to show; the bar keeps one
// CreditInfoEntry per kind, in the order the kinds first arrived, each with
// the kind's icon, its live amount (or amount and maximum), an optional plus
// button to where more can be had, and an optional tooltip that refreshes
// every second while shown.
//
// Amounts follow the player data's currency accessors: an entry listens to
// its accessor's value-changed event for as long as it lives. A kind without
// an accessor still gets its icon, but no amount and no tooltip. Kinds are
// identified by their class (typeid of the currency kind). Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/Fwd.h"

#include <functional>
#include <optional>
#include <typeindex>
#include <vector>

namespace engine::ui {
class HoverTooltip;
}

namespace Valdrenn {

class CreditInfoEntry final : public engine::CopyableComponent<CreditInfoEntry> {
public:
    using Action = std::function<void()>;

    std::optional<std::type_index> CurrentType;
    engine::Ref<engine::ui::Image> IconImage;
    engine::Ref<engine::ui::TextLabel> Text;
    engine::Ref<engine::GameObject> AddButtonRoot;
    bool ShowMaxValue = false;
    std::function<int()> MaxValueGetter;
    std::function<std::string()> GeneratedTooltipGetter;

    CreditInfoEntry() = default;
    // Copies take the template's references; their registrations are their own.
    CreditInfoEntry(const CreditInfoEntry& other);

    // Binds the entry to one kind: its accessor, amount and icon.
    void SetData(std::type_index type);
    void ShowWithMaxValue(std::function<int()> getMaxValue);
    // Shows the plus marker; one tap runs `onClick` once however often the
    // same action is set (an action replaces the previous one).
    void ShowAddButton(Action onClick);
    void SetTooltipAction(std::function<std::string()> getGeneratedTooltip);
    void ValueChanged(int amount);
    void StartUpdateTooltip();
    void StopUpdateTooltip();

    ICurrencySaveDataHelper* CurrentHelper() const { return _currentHelper; }
    engine::ui::HoverTooltip* Tooltip() const { return _tooltip.get(); }
    bool TooltipUpdating() const { return _tooltipUpdater.running(); }
    // The tooltip's left text: the kind's coloured name in bold, then the
    // generated text.
    std::string TooltipText() const;

    void OnDestroy() override;

private:
    engine::Routine TooltipRefresher();

    ICurrencySaveDataHelper* _currentHelper = nullptr;
    engine::EventSubscription _valueChanged;
    engine::Ref<engine::ui::HoverTooltip> _tooltip;
    std::vector<engine::EventSubscription> _tooltipEvents;
    engine::Coroutine _tooltipUpdater;
    engine::EventSubscription _addClick;
};

class CreditInfo final : public engine::CopyableComponent<CreditInfo> {
public:
    // One counter; instantiated under ContentTransform.
    engine::Prefab EntryPrefab;
    engine::Ref<engine::Transform> ContentTransform;

    // Shows exactly these kinds: entries of other kinds go, new kinds are
    // appended in list order (each once; none, RealMoney and
    // AdvertisementTicket skipped), kept entries keep their place. Then the
    // fixed plus buttons and maximum of some kinds are applied.
    void SetTypes(const std::vector<std::type_index>& types);
    void ShowWithMaxValue(std::type_index type, std::function<int()> getMaxValue);
    void ShowAddButton(std::type_index type, CreditInfoEntry::Action onClick);
    void SetTooltip(std::type_index type, std::function<std::string()> getGeneratedTooltip);

    // The counters now shown, in creation order.
    std::vector<CreditInfoEntry*> Entries() const;
    CreditInfoEntry* FindEntry(std::type_index type) const;

private:
    std::vector<engine::Ref<CreditInfoEntry>> _generatedEntries;
};

}  // namespace Valdrenn
