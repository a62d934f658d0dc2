// The hub's layout and its city, built in code: the names the hub screen
// finds its widgets by and the named anchors, cameras and board of the city
// template. RegisterHubTemplates registers the screen ("UI/QuestSelectMenu"),
// the city ("Maps/HubCity"), its visual layer ("Maps/HubCityVisual") and
// the arena and squad-mate model ("Units/ArenaPreviewHero") in the asset
// catalog, and answers the screen's reference for
// UIManager::UIMenuAssetReferences. Main thread only.
#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/assets/AssetReference.h"

#include <vector>

namespace Valdrenn {

// `previewHero`: the hub hero's template (none: no hero model).
engine::Prefab QuestSelectMenuTemplate(engine::AssetReferenceGameObjectPtr previewHero = nullptr);
// The city: three player spawn points (`playerSpawnPoints` of them, at most
// three, for tests of missing ones), the pet and arena anchors, the camera
// children, the leaderboard board (a box collider named "Leaderboard") and
// the compass node (a box collider named "CompassNode", left of the board).
engine::Prefab HubCityTemplate(int playerSpawnPoints = 3);
engine::Prefab HubCityVisualTemplate();
engine::Prefab ArenaPreviewHeroTemplate();
std::vector<engine::AssetReferenceGameObjectPtr> RegisterHubTemplates();

}  // namespace Valdrenn
