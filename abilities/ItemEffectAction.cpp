// Item effects: value at the item's roll and the activation onto a unit.
#include "abilities/ItemEffectAction.h"
#include "items/CraftManager.h"

// Defines the tables that the extern list at the end of the header declares, so both lists must
// name the same types.
VALDRENN_RECORD_TABLES(Valdrenn::ItemEffectValueData, Valdrenn::ItemEffectAction, Valdrenn::NoReloadItemEffect,
                       Valdrenn::DoubleClipSizeItemEffect, Valdrenn::ConvertHealthToShieldBattleStartItemEffect,
                       Valdrenn::AlwaysRegenerateHealthItemEffect, Valdrenn::ShieldMoreDamageItemEffect,
                       Valdrenn::HealthMoreDamageItemEffect)

#include "abilities/ItemDescriptionText.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/CombatSettings.h"
#include "combat/units/Unit.h"
#include "framework/SeedRandom.h"
#include "framework/VelkoReflectionExtensions.h"
#include "items/ItemData.h"

namespace Valdrenn {

// A MinMax value from 10 to 20 at roll 0.25 gives 12.5; a roll of 3 is cut to 1 and gives 20.
float ItemEffectValueData::At(float roll) const
{
    if (ValueType == Valdrenn::ValueType::Fixed) {
        return MinValue;
    }
    const float clamped = roll > 0 ? (roll < 1 ? roll : 1.0f) : 0.0f;  // NaN reads as 0
    return MinValue + (MaxValue - MinValue) * clamped;
}

float ItemEffectAction::GetValue(const ItemEffectValueData& value, std::optional<float> overrideRollFactor) const
{
    if (overrideRollFactor) {
        return value.At(*overrideRollFactor);
    }
    // Without an item the roll is 1, the MaxValue end of a MinMax number. Tooltips differ:
    // ProcessDescriptions shows the whole range then.
    return value.At(ItemData ? ItemData->ItemEffectRollFactor : 1.0f);
}

std::shared_ptr<ItemEffectAction> ItemEffectAction::ActivateItemEffect(Unit& unit,
                                                                       std::shared_ptr<Valdrenn::ItemData> item) const
{
    // Non-owning handle on this prototype for the copier (it only reads it).
    const std::shared_ptr<ItemEffectAction> self(std::shared_ptr<ItemEffectAction>(),
                                                 const_cast<ItemEffectAction*>(this));
    // The unit gets its own copy, so binding an owner and item never touches the shared prototype.
    std::shared_ptr<ItemEffectAction> copy = VelkoCore::VelkoReflectionExtensions::VelkoDeepClone(self);
    if (!copy) {
        return nullptr;
    }
    copy->Owner = engine::Ref<Unit>(&unit);
    copy->ItemData = std::move(item);
    // Both registries hold the same copy, one in order of activation and one by kind name, so a
    // change to one must be matched in the other.
    unit.ItemEffects.push_back(copy);
    unit.CachedItemEffects[std::string(copy->EffectTypeName())].push_back(copy);
    // The unit's lists own the copy; the handler must not keep it alive.
    copy->_armed.Clear();
    // Activate does not run here but at the next respawn event. Locking the weak pointer also
    // keeps the effect alive while RunActivate runs.
    copy->_armed.Add(unit.RespawnEvent.Subscribe([weak = std::weak_ptr<ItemEffectAction>(copy)] {
        if (const auto effect = weak.lock()) {
            effect->RunActivate();
        }
    }));
    return copy;
}

// Clearing first matters because Activate attaches its handlers anew; otherwise each respawn would
// add another set. The respawn subscription sits apart in _armed, so this clearing does not disarm
// the effect.
void ItemEffectAction::RunActivate()
{
    _lifeHandlers.Clear();
    Activate();
}

float ItemEffectAction::GetProcChance(float rollFactor) const
{
    const float clamped = rollFactor > 0 ? (rollFactor < 1 ? rollFactor : 1.0f) : 0.0f;
    return ProcChanceFactor.MinValue + clamped * (ProcChanceFactor.MaxValue - ProcChanceFactor.MinValue);
}

// Each call takes a number from the shared seeded source, so an extra call shifts the draws that
// later users get. The chance comes from the virtual GetProcChance, so a kind's override counts.
bool ItemEffectAction::Procced() const
{
    const double draw = VelkoCore::SeedRandom::Default().NextDouble();
    return draw <= GetProcChance(ItemData ? ItemData->ItemEffectRollFactor : 1.0f);
}

namespace {

// The crafting configuration's template for an effect kind; without design
// data there is none, not even the unknown-effect text.
std::string DescriptionTemplate(std::string_view kind)
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    if (manager == nullptr || !manager->CraftManager()) {
        return {};
    }
    return CraftManager::GetItemEffectDescription(kind);
}

// Non-flat numbers are stored as fractions: 0.25 is shown as 25.
float Shown(const ItemEffectValueData& value, float number)
{
    return value.Type == BoostType::Flat ? number : number * 100.0f;
}

}  // namespace

// The item is bound before any text is filled, because this pass and the kind's own both read its
// roll. The binding stays afterwards, so later GetValue and Procced calls use that item too.
std::string ItemEffectAction::GetRuntimeDescription(std::shared_ptr<Valdrenn::ItemData> itemData)
{
    ItemData = std::move(itemData);
    std::string text = ProcessDescriptions(DescriptionTemplate(EffectTypeName()), {{"{ProcChanceFactor}", ProcChanceFactor}});
    text = HandleRuntimeDescription(text);
    // Must come after the braced placeholders are filled. Run earlier, it would replace the name
    // inside "{Kind}" and leave the braces standing.
    for (const auto& [kind, factor] : CombatSettings().AbilityEffectFactors) {
        text = ReplaceCaseInsensitive(text, kind, factor * 100.0f);
    }
    return text;
}

// A kind's HandleRuntimeDescription usually calls this again on text already processed; the factor
// pass then finds its placeholders gone and changes nothing.
std::string ItemEffectAction::ProcessDescriptions(const std::string& description, const DescriptionValues& values) const
{
    std::string text = ItemDescriptionText::FillFactors(description, 1);
    for (const auto& [placeholder, value] : values) {
        if (value.ValueType == Valdrenn::ValueType::Fixed) {
            text = ItemDescriptionText::Highlight(std::move(text), placeholder, Shown(value, value.MinValue));
        } else if (!placeholder.empty() && placeholder.back() == '}') {
            // A non-flat MinMax number from 0.25 to 0.75 shows 50 for an item with roll 0.5, and
            // 25-75 without an item.
            if (ItemData) {
                text = ItemDescriptionText::Highlight(std::move(text), placeholder,
                                                      Shown(value, value.At(ItemData->ItemEffectRollFactor)));
            } else {
                text = ItemDescriptionText::FillRange(std::move(text), placeholder, Shown(value, value.MinValue),
                                                      Shown(value, value.MaxValue));
            }
        }
    }
    return text;
}

std::string ItemEffectAction::ReplaceCaseInsensitive(const std::string& input, std::string_view search, float value)
{
    return ItemDescriptionText::Highlight(input, search, value);
}

}  // namespace Valdrenn

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(NoReloadItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(DoubleClipSizeItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(ConvertHealthToShieldBattleStartItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(AlwaysRegenerateHealthItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(ShieldMoreDamageItemEffect, ItemEffectAction);
VALDRENN_REGISTER_TYPE(HealthMoreDamageItemEffect, ItemEffectAction);

}  // namespace Valdrenn
