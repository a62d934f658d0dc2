// The screen templates of the localization and settings screens (language
// list, translation report, settings) and the built-in language packs.
//
// RegisterLocalizationMenuTemplates registers the three screens under
// "UI/<Type>" (GUID "ui-<Type>") and returns their references for
// UIManager::UIMenuAssetReferences, after those of RegisterMenuTemplates.
//
// RegisterBuiltInLanguagePacks registers every pack of data/languages/ in the
// asset catalog as GUID "lang-<Language>" (address "Languages/<Language>";
// the design data's LanguagePackAssetDict names these GUIDs) and the font
// assets the packs name as built-in resources ("Fonts/<Name>"). Main thread
// only.
#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/assets/AssetReference.h"

#include <string>
#include <vector>

namespace Valdrenn {

std::vector<engine::AssetReferenceGameObjectPtr> RegisterLocalizationMenuTemplates();
void RegisterBuiltInLanguagePacks();
// The resource path of each built-in font asset.
std::vector<std::string> BuiltInFontPaths();

// Single templates.
engine::Prefab LanguageSettingsMenuTemplate();
engine::Prefab LanguageReportMenuTemplate();
engine::Prefab SettingsMenuTemplate();

} // namespace Valdrenn
