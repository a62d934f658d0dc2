// The layouts of the hero screens, built in code: the names the screens
// find their widgets by.
#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/assets/AssetReference.h"

#include <vector>

namespace Valdrenn {

// One picker entry: a skill slot with a badge lock button.
engine::Prefab SkillPickerEntryTemplate();
// One rune entry.
engine::Prefab RunePickerEntryTemplate();
// The skill select screen: "Loadout/Active" (four slots "Slot0".."Slot3"
// with the switch buttons "Switch0".."Switch2"), "Loadout/Passive" (four
// slots), "Picker/..." and "CloseButton".
engine::Prefab SkillSelectPopupMenuTemplate();
// The plain loadout screen: the same "Loadout" rows, "SaveButton" and
// "CloseButton".
engine::Prefab SkillSelectMenuTemplate();
// The paragon screen: "Content" (headers and rows), "PointsLeft",
// "CloseButton"; rows ("StatEntry") hold "AttributeName", "AttributeValue",
// "MinusButton", "PlusButton", "Slider", "SliderText" and "Icon". The
// categories are set by whoever shows the screen.
engine::Prefab ParagonMenuTemplate();
// The talent-point tree: "Content" (tier rows, "Content/FillImage"),
// "Tabs" (a "Tab <name>" per tab), "TalentTreeText", "CloseButton",
// "ResetButton"; a node widget is named after its node's id.
engine::Prefab UtilityTreeUITemplate();
engine::Prefab UtilityTreeEntryTemplate();
// The node popup: "TalentNameText", "TalentDescriptionText",
// "DescriptionTooltip", "PointSlider", "PointSliderText", "TalentImage",
// "SelectButton", "CancelButton", "CloseButton".
engine::Prefab UtilityEntryPopupMenuTemplate();
// The level-up screen: "LevelText", "StatsRoot/Stats" (stat rows: "Label",
// "Value", "ValueIncrease", "ProgressBar"), "RewardsRoot/Rewards" (reward
// rows: "Label", "Description", "RewardPanelEntry"), "BackButton",
// "ManageSkillButton".
engine::Prefab LevelUpMenuTemplate();
// The overview of the level rewards (LevelUpRewardsMenu).
engine::Prefab LevelUpRewardsMenuTemplate();
// The pet picker: "LeftButton", "RightButton", "SelectButton", "LeftName",
// "RightName", "TopText", "PassiveSlot", "Tooltip"; offers pets 0 and 1.
engine::Prefab PetPickerUITemplate();
// The hero picker: "SelectButton", "CloseButton", "SelectYourHeroText",
// "HeroDescriptionRoot" ("HeroNameText", "HeroDescriptionText"),
// "RightSideBackground", "PassiveSlotRoot/PassiveSlot"; offers skins 0-2.
engine::Prefab CharacterPickerUITemplate();
// The class picker: "Classes" ("PistolButton", "UmbButton", "SniperButton",
// "ShotgunButton", each a blueprint cell with its button), "ItemInfo" (the
// item panel), "ConfirmButton", "SelectYourClassText", "ClassNameText",
// "ClassDescriptionText".
engine::Prefab ClassPickerUITemplate();
// Registers the first-run pickers' templates and screen types (part of
// RegisterHeroMenuTemplates).
std::vector<engine::AssetReferenceGameObjectPtr> RegisterFirstRunPickerTemplates();
// Registers the hero screens' templates in the asset catalog and their
// types with the menu manager; the references for UIMenuAssetReferences.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterHeroMenuTemplates();

}  // namespace Valdrenn
