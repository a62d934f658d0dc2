// The season pass rules the pass screen, the contract board and the
// pass-gated contract slots apply: season alignment, the claim rule, the
// unclaimed count and the progress inside the current tier. The tier and the
// pass reset themselves are the player data's (PlayerSaveData). Main thread
// only.
#pragma once

#include <cstdint>
#include <optional>

namespace Valdrenn {

class PassSeason;
struct SlayerPassRandomData;
struct UserDataSaveData;

enum class PassTrack : std::int32_t { Free = 0, Golden = 1 };

class PassRules {
public:
    // Brings the stored pass in step with the calendar: a new active season
    // restarts the pass (locked); no active season ends a stored one.
    // True when it reset the pass.
    static bool AlignSeason();
    // Whether tier `index` of `track` can be claimed now.
    static bool IsClaimable(const UserDataSaveData& user, PassTrack track, std::int32_t index);
    // Claimable indices 1 .. current tier over the free track, plus the
    // golden track while the golden pass is unlocked (index 0 not counted).
    static std::int32_t UnclaimedCount(const UserDataSaveData& user);
    // The fraction (0..1) of the current tier reached; 1 at the max tier. A
    // design value of 0 points per tier counts as 1, as the tier rule does.
    static float ProgressInTier(const UserDataSaveData& user);
    // The stored draw record of the user data, none when it is absent or
    // does not decode.
    static std::optional<SlayerPassRandomData> RandomData(const UserDataSaveData& user);
};

}  // namespace Valdrenn
