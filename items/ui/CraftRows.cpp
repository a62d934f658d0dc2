/*
 * Fills the craft screen's blueprint cells and the power-up screen's artifact rows from shared
 * item data. Both setters store what they are given first and then draw from the stored fields, so
 * a row can be refilled at any time. For artifacts the text is built in one place,
 * UpdateDescription, which SetArtifact and SetSelected both call. Parts missing from the template
 * are skipped.
 */
#include "items/ui/CraftRows.h"

#include "app/records/VelkoLocalizationId.h"
#include "framework/AddressablesExtensions.h"
#include "framework/StringExtensions.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/ItemData.h"
#include "items/RaritiesExtensions.h"
#include "items/records/ItemPrefabData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/Controls.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "ui/localization/TextLocalizationDataReference.h"

#include <boost/describe/enum_to_string.hpp>

namespace Valdrenn {

// ------------------------------------------------------------ blueprint cell

void BlueprintPanelEntry::SetBlueprint(std::shared_ptr<Valdrenn::Blueprint> blueprint, std::int32_t blueprintLevel,
                                       bool hasBlueprintOwned)
{
    _blueprint = std::move(blueprint);
    _blueprintLevel = blueprintLevel;
    _hasBlueprintOwned = hasBlueprintOwned;
    if (RewardPanelEntry* cell = CraftRewardPanelEntry.get()) {
        cell->HideIsNew = true;
        cell->SetData(_blueprint, true);
        // The shine and the tooltip are switched off after SetData, so these settings have the
        // last word on the cell.
        if (cell->BlueprintShineRoot) cell->BlueprintShineRoot->SetActive(false);
        cell->ShowToolTip = false;
    }
    if (RewardPanelCanvasGroup) {
        RewardPanelCanvasGroup->SetAlpha(_hasBlueprintOwned ? 1.0f : NotOwnedAlpha);
    }
    // Without a blueprint the label keeps the text it had; only the cell and the opacity have been
    // updated by then.
    if (!BlueprintNameText || !_blueprint) {
        return;
    }
    const auto prefab = _blueprint->GetItemPrefab();
    const std::string name = "<color=#" + RaritiesExtensions::ColorHex(_blueprint->Rarity) + ">" +
                             (prefab ? prefab->GetItemName() : std::string{}) + "</color>";
    const Rarities rarity = _blueprint->Rarity;
    // Only these three rarities show the level: an epic at level 3 gets "+2", at level 1 nothing,
    // and other rarities show the bare name at any level.
    if (rarity == Rarities::Epic || rarity == Rarities::Legendary || rarity == Rarities::Mythic) {
        const std::string level = _blueprintLevel >= 2 ? " +" + std::to_string(_blueprintLevel - 1) : std::string{};
        BlueprintNameText->SetText(name + " " + level);
    } else {
        BlueprintNameText->SetText(name);
    }
}

// ------------------------------------------------------------ artifact row

void ArtifactRecipeEntry::SetArtifact(std::shared_ptr<Artifact> artifact, std::shared_ptr<ItemData> powerupItem,
                                      ClickAction action, bool owned)
{
    _data = std::move(artifact);
    _powerUpItem = std::move(powerupItem);
    _owned = owned;
    if (TitleText) TitleText->SetText(_data ? _data->GetArtifactName(true, false) : std::string{});
    UpdateDescription();
    if (Icon && _data) {
        VelkoCore::AddressablesExtensions::SetSprite(
            std::make_shared<engine::AssetReferenceSprite>(_data->SpriteAsset.AssetGUID), Icon.get(), true);
    }
    if (Outline) Outline->SetActive(false);
    // Black at full alpha leaves only the sprite's outline shape visible.
    if (Icon) Icon->SetColor(_owned ? engine::ui::Color::white() : engine::ui::Color{0.0f, 0.0f, 0.0f, 1.0f});
    // The earlier click handler goes first, otherwise a refilled row would run the old action as
    // well as the new one.
    _click.Clear();
    if (Button) {
        if (action) {
            const engine::Ref<ArtifactRecipeEntry> self(this);
            _click.Add(Button->onClick.Subscribe([self, action] {
                // The row is looked up at click time, and the action is skipped if it is gone.
                if (ArtifactRecipeEntry* row = self.get()) action(row);
            }));
        }
        Button->SetInteractable(_owned);
    }
}

void ArtifactRecipeEntry::UpdateDescription()
{
    if (!DescriptionText || !_data) {
        return;
    }
    std::string prefix;
    // Six entries count as fitting every slot. The test looks at the number of entries alone, so
    // it must follow any change in the number of slots.
    if (_data->AvailableItemItems && _data->AvailableItemItems->size() != 6) {
        for (const ItemTypes type : *_data->AvailableItemItems) {
            if (!prefix.empty()) prefix += ", ";
            prefix += std::string("<color=#17fc03>") + boost::describe::enum_to_string(type, "") + "</color>";
        }
        prefix += "\n";
    }
    VelkoLocalizationId localizationId;
    std::string body = _data->GetRuntimeDescription(nullptr, true, localizationId);
    const std::size_t first = body.find_first_not_of('\n');
    // Strips newlines at both ends: "\n\nText\n" has first = 2 and last = 5, so 4 characters are
    // kept. A body of newlines only gives npos, which substr would reject with an exception.
    body = first == std::string::npos ? std::string{} : body.substr(first, body.find_last_not_of('\n') - first + 1);
    std::string suffix;
    if (_isSelected) {
        const ItemData* item = _powerUpItem.get();
        float parsed = 0.0f;
        // The maximum is tested first, because a maxed item may also be linked to this artifact
        // and would otherwise show an upgrade.
        if (item != nullptr && _data->IsMaxedOn(*item)) {
            suffix = "\n<color=#e37119>Maximum value reached</color>";
        } else if (item != nullptr && item->ArtifactLinkId == _data->ArtifactId && item->AmountApplyArtifact != 0) {
            const std::string now = _data->GetCurrentArtifactValue(_powerUpItem, parsed, 0);
            const std::string next = _data->GetCurrentArtifactValue(_powerUpItem, parsed, 1);
            suffix = "\n<color=#e37119>Upgrade: </color>" + now + " -> " + next;
        } else {
            // Reached without an item too, so GetCurrentArtifactValue has to accept a null one.
            suffix = "\n<color=#e37119>Initial value: </color>" + _data->GetCurrentArtifactValue(_powerUpItem, parsed, 0);
        }
    }
    DescriptionText->SetText(prefix + body + suffix);
    TextLocalizationDataExtensions::SetLocalization(*DescriptionText, localizationId);
}

void ArtifactRecipeEntry::SetSelected(bool selected)
{
    // Compared before the field is overwritten. The outline is set even without a change, since
    // SetArtifact switches it off by itself; the costlier text is rebuilt only when the selection
    // differs.
    const bool changed = selected != _isSelected;
    _isSelected = selected;
    if (Outline) Outline->SetActive(selected);
    if (changed) UpdateDescription();
}

}  // namespace Valdrenn
