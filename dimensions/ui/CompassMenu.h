// CompassMenu: the dimension summon screen. The player chooses what a summon
// spends (unstable energy or one of three generators; remembered per user
// under "SummonType_{userId}"), reads the level range and rarity rates of
// that choice, summons a dimension after a liveness poll, reads the active
// dimension in the information panel (entering or discarding it there) and
// opens the global dimension leaderboard.
//
// At most one summon runs: the handle stays until its routine ends, closing
// the screen included. Currency is checked before the discard question and
// again before generating; a payment never takes a balance below zero. The
// leaderboard request fails at once without a hub connection, and an answer
// the screen no longer waits for is ignored.
//
// The 3D hub scene (VisualAssetReference, placed under VisualTransform) is
// instantiated once, on the first readiness report of the asset system, and
// kept; its map visuals load while the screen is open and are cleared when
// it closes, and its portal shows the summoned dimension's rarity. Parts are
// found by child name at set-up. Main thread only.
#pragma once

#include "items/records/ItemEnums.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "app/records/VelkoAudioId.h"
#include "ui/menus/UIMenu.h"
#include "webapi/Websocket/WSRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class Image;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class CreditInfo;
class Currency;
class DimensionInfoPanel;
class DimensionLeaderboardEntry;
class DimensionalHub;
class HunterNode;
class VelkoMapExporter;
struct DimensionData;
struct UserDimensionSaveData;

class CompassMenu final : public engine::CopyableComponent<CompassMenu, UIMenu> {
public:
    engine::Ref<engine::ui::Button> CloseButton, SummonButton, RatesButton;  // "CloseButton", "SummonButton", "RatesButton"
    // The choices ("SummonTypes/" + "Unstable", "Unknown", "Ancient", "Masterwork"), each
    // with a "Selected" child and an "Icon" image.
    engine::Ref<engine::ui::Button> unstableEnergySummonButton, UnkownGeneratorSummonButton,
        AncientGeneratorSummonButton, MasterworkSummonButton;
    engine::Ref<engine::ui::Image> unstableEnergySummonImage, UnkownGeneratorSummonImage, AncientGeneratorSummonImage,
        MasterworkSummonImage;
    engine::Ref<engine::ui::Image> SummonButtonResourceImage;  // "SummonButton/Resource"
    engine::Ref<engine::ui::TextLabel> SummonText;             // "SummonButton/Text"
    engine::Ref<engine::ui::TextLabel> AvailableLevelsText;    // "AvailableLevels"
    engine::Ref<Valdrenn::CreditInfo> CreditInfo;                        // "CreditInfo"
    engine::Ref<engine::ui::Button> LeaderboardButton;         // "LeaderboardButton"
    engine::Ref<engine::ui::Button> LeaderboardCloseButton;    // "Leaderboard/CloseButton"
    engine::Ref<engine::GameObject> LeaderboardRoot;           // "Leaderboard"
    engine::Ref<DimensionLeaderboardEntry> MyLeaderboardEntry; // "Leaderboard/Mine"
    engine::Prefab LeaderboardEntryPrefab;
    engine::Ref<engine::Transform> LeaderboardEntryContentTransform;  // "Leaderboard/Content"
    engine::Ref<Valdrenn::DimensionInfoPanel> DimensionInfoPanel;     // "InfoPanel"
    engine::Ref<engine::GameObject> SummonTypePanel;           // "SummonTypes"
    VelkoAudioId PortalSoundRare, PortalSoundEpic, PortalSoundLegendary, PortalSoundMythic;
    // The hunter nodes of the hub scene (taken from the scene when it
    // arrives, unless set before).
    std::vector<engine::Ref<HunterNode>> HunterNodes;
    // Parent and template of the 3D hub scene.
    engine::Ref<engine::Transform> VisualTransform;  // "Visual"
    engine::AssetReferenceGameObjectPtr VisualAssetReference;
    // Game seconds between a summon and showing its dimension.
    float PortalWaitSeconds = 1.5f;

    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;

    void SetSummonType(SummonTypes type);
    SummonTypes SummonType() const { return _summonType; }
    bool HasEnoughCurrency(SummonTypes type) const;
    void SummonButtonClicked();
    bool Summoning() const { return _summonCoroutine.running(); }
    void DiscardActiveDimension(std::shared_ptr<UserDimensionSaveData> saveData, bool save, std::function<void()> discardAction,
                                std::function<void()> keepAction);
    void LoadActiveDimension();
    void RatesButtonClicked();
    void LoadLeaderboard();
    void DrawLeaderboards(const std::optional<HalvaneWebAPIShared::Websocket::WSGameSync>& message);
    void CloseButtonClicked();
    static void InsufficientResources(const Currency& currency);
    // Keeps the program's one unstable-energy claim timer going (see
    // UnstableEnergyClaims); the hub passes it to the energy fetch.
    static void ScheduleNextClaimTime();
    void SummonDone() { _summonCoroutine = {}; }
    // Loads the hub scene once, then loads its map visuals while the screen
    // is open and clears them while it is closed.
    void UpdateVisualAsset();
    Valdrenn::DimensionalHub* DimensionalHub() const;
    VelkoMapExporter* HubMapExporter() const;

    // The cost of a summon type: none when it is free. The amount is what
    // the summon button shows and a summon pays.
    static std::shared_ptr<Currency> CostOf(SummonTypes type);
    // "SummonType_{userId}".
    static std::string SummonTypeKey();
    // The open compass screen, or none.
    static CompassMenu* Current();

private:
    static engine::Routine SummonRoutine(engine::Ref<CompassMenu> screen);
    static engine::Routine PortalWait(engine::Ref<CompassMenu> screen, std::shared_ptr<Valdrenn::DimensionData> dimension);
    void Generate(SummonTypes type);
    void ShowSummonTypePanel();

    SummonTypes _summonType = SummonTypes::Unstable;
    engine::Coroutine _summonCoroutine;
    engine::Coroutine waitForParticleCoroutine;
    std::uint32_t _leaderboardRequest = 0;
    engine::Ref<Valdrenn::DimensionalHub> _dimensionalHub;
    engine::Ref<VelkoMapExporter> _mapExporter;
    engine::Ref<engine::GameObject> _hubScene;
    bool _hasSubscribed = false;
};

// The screen's template, registered as "UI/CompassMenu" (GUID
// "ui-CompassMenu").
engine::Prefab CompassMenuTemplate();
engine::AssetReferenceGameObjectPtr RegisterCompassMenuTemplate();

}  // namespace Valdrenn
