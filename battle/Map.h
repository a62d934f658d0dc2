// Map: the component on the root of every battle map's template. It carries
// what the map author placed (waves, the hero's spawn point, cameras, the
// interactable ally's template, which world visuals to spawn) and, while
// the stage driver has it loaded as LevelManager::CurrentMap, the run-time
// state of the battle on it. Also the small components that live with a
// map: the tile grid MapGenerator, TileVisual and LevelSelectMap.
// Owned by its scene object; everyone else holds engine::Ref<Map>. Main
// thread only.
#pragma once

#include "battle/GameMode.h"
#include "framework/IRandomizer.h"
#include "framework/VelkoPair.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class CameraTargetGroup;
class VirtualCamera;
class SphereCollider;
}  // namespace engine

namespace Valdrenn {

class InteractableAlly;
class MapGenerator;
class MoveDollyCamera;
class Stage;
class VelkoMapExporter;
class Wave;
struct BossSpawnInfo;

class Map final : public engine::Component {
public:
    enum class CameraDirection : std::int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

    // ---- placed with the template ----
    std::shared_ptr<Valdrenn::BossSpawnInfo> CurrentBossSpawnInfo;
    // The waves in play order; indexed by LevelManager::CurrentWaveIndex.
    std::vector<engine::Ref<Wave>> Waves;
    bool DisableIntroCamera = false;
    engine::Ref<MoveDollyCamera> IntroMoveCamera;
    engine::Ref<engine::VirtualCamera> PlayerVirtualCamera;
    engine::Ref<engine::Transform> PlayerSpawnTransform;
    engine::Ref<engine::VirtualCamera> OverviewCamera;
    engine::Ref<engine::CameraTargetGroup> FocusTargetGroup;
    // Weight and radius of the focus group's member with the same index.
    std::vector<float> TargetGroupMemberWeight;
    std::vector<float> TargetGroupMemberRadius;
    engine::AssetReferenceGameObjectPtr InteractableAllyAssetReference;
    engine::Ref<engine::Transform> WorldContainerTransform;
    bool SpawnCity = false;
    bool SpawnMap = false;
    engine::AssetReferenceGameObjectPtr MapAssetReference;
    CameraDirection CameraRotation = CameraDirection::Up;
    glm::vec3 LightRotation{0.0f};

    // ---- run-time state while loaded ----
    std::shared_ptr<Stage> CurrentStage;
    std::shared_ptr<Valdrenn::MapGenerator> MapGen;
    engine::Ref<Wave> FinalWave;
    engine::Ref<InteractableAlly> CurrentInteractableAlly;
    Valdrenn::GameMode GameMode = Valdrenn::GameMode::Story;
    float CombatTime = 0;
    std::int32_t EnemyKilled = 0;
    // Arena only: (seconds from which it applies, damage multiplier).
    std::optional<VelkoCore::VelkoPair<float, float>> CurrentArenaMultiplierTier;
    engine::Ref<Valdrenn::VelkoMapExporter> VelkoMapExporter;
    // Placed objects switched off by DisableObject; only ever grows.
    std::vector<engine::Ref<engine::GameObject>> DisabledMapObjects;
    bool SkipScanAStar = false;

    // The item level of a game-over reward of the current stage, both ends
    // inclusive: drawn in the range of the stage's random item generators
    // with the highest middle ((x + y) / 2 truncated; the first of equal
    // middles wins), else in the stage's own range. One Next of
    // `randomizer`. Without a stage the level is 1.
    std::int32_t RandomItemLevel(VelkoCore::IRandomizer& randomizer) const;
    // Chooses the final wave (the next one in the walking direction, else
    // the other neighbour) and ends the current wave at once by killing the
    // enemy team, unless the current wave is the final one.
    void StartFinalWave();
    // Starts, on the game manager's object, the current wave's once-only
    // spawn for that wave's own kind (nothing when it has spawned already).
    void SpawnWave();
    // Switches off the placed objects whose placement ids are listed
    // (comma-separated; parts that are not 32-bit numbers are ignored),
    // lists them once in DisabledMapObjects and updates the path-finding
    // graph around them (and the origin).
    void DisableObject(const std::string& ids);
    // Plays the particles of the placed object with that id (children too);
    // nothing for an unknown or released placement.
    void PlayParticle(std::int32_t id);
    // Switches every disabled object on again (they stay listed); the next
    // load may skip its scan when nothing had been disabled.
    void ResetMapForRetry();
    // Sets the player hero's third-person follow offset for CameraRotation.
    void TestCameraRotation();

    // The follow offset for a camera direction at distance d and height h.
    static glm::vec3 FollowOffset(CameraDirection direction, float distance, float height);
};

// The tile grid read by the wave path search.
class MapGenerator {
public:
    enum class TileTypes : std::int32_t { None = 0, Walkable = 1, Start = 2 };
    enum class TileDirection : std::int32_t { None = 0, Left = 1, Right = 2, Up = 4, Down = 8 };

    struct Tile {
        TileTypes Type = TileTypes::None;
        std::int32_t X = 0;
        std::int32_t Y = 0;
        std::vector<std::int32_t> PathIndices;
        std::vector<TileDirection> PathDirection;
        // "Tile[x,y]".
        std::string ToString() const;
    };

    // Row-major: the tile at (x, y) is element x + y * tileX.
    std::vector<Tile> map;
    std::int32_t tileX = 0;
    std::int32_t tileY = 0;
    std::shared_ptr<VelkoCore::IRandomizer> rand;

    // Precondition: IsValid(x, y).
    Tile& GetTile(std::int32_t x, std::int32_t y);
    bool IsValid(std::int32_t x, std::int32_t y) const;
    // The valid neighbours (X - 1, Y), (X + 1, Y), (X, Y - 1), (X, Y + 1), in that order.
    std::vector<Tile*> GetAdjacentTiles(const Tile& tile);
    static TileDirection Direction(const Tile& from, const Tile& to);
};

// Marks the spawn area and move point of one tile.
class TileVisual final : public engine::Component {
public:
    engine::Ref<engine::SphereCollider> SpawnRadius;
    engine::Ref<engine::Transform> MovePoint;
};

// Holds the cameras of the stage-select map.
class LevelSelectMap final : public engine::Component {
public:
    engine::Ref<engine::VirtualCamera> chapterSelectCamera;
    engine::Ref<engine::VirtualCamera> StageSelectCamera;
};

}  // namespace Valdrenn
