/*
 * Gives a squad member value equality and a hash that agrees with it. Both read the same eight
 * members and take the time by its ticks, so equal entries hash alike; a member added to one must
 * be added to the other to keep that.
 */
#include "webapi/Dto/Squad.h"

#include "platform/serializer/Describe.h"

namespace HalvaneWebAPIShared::Dto {

namespace {

// An absent value hashes like a present 0 or false. operator== still tells them apart, so the cost
// is only a collision.
template <class V>
std::uint32_t OptionalHash(const std::optional<V>& value)
{
    if (!value) {
        return 0;
    }
    if constexpr (std::is_same_v<V, bool>) {
        return *value ? 1u : 0u;
    } else if constexpr (std::is_same_v<V, std::string>) {
        return static_cast<std::uint32_t>(engine::serializer::Hash(*value));
    } else {
        return static_cast<std::uint32_t>(*value);
    }
}

}  // namespace

bool Squad::SquadMember::operator==(const SquadMember& other) const
{
    return UserId == other.UserId && PlayerName == other.PlayerName && Level == other.Level
        && ParagonLevel == other.ParagonLevel && SlayerPassSeason == other.SlayerPassSeason
        && SlayerPassUnlocked == other.SlayerPassUnlocked && SlayerPassUnlockedAnyTime == other.SlayerPassUnlockedAnyTime
        && LastOnlineTime.Ticks() == other.LastOnlineTime.Ticks();
}

std::int32_t Squad::SquadMember::GetHashCode() const
{
    const auto ticks = static_cast<std::uint64_t>(LastOnlineTime.Ticks());
    std::uint32_t hash = static_cast<std::uint32_t>(UserId);
    for (const std::uint32_t next : {OptionalHash(PlayerName), OptionalHash(Level), OptionalHash(ParagonLevel),
             static_cast<std::uint32_t>(SlayerPassSeason), OptionalHash(SlayerPassUnlocked),
             OptionalHash(SlayerPassUnlockedAnyTime), static_cast<std::uint32_t>(ticks) ^ static_cast<std::uint32_t>(ticks >> 32)}) {
        // Unsigned arithmetic wraps on overflow, where signed would be undefined. With UserId 1
        // and a name hash of 5 the first step gives 1 * 397 ^ 5 = 392.
        hash = hash * 397u ^ next;
    }
    return static_cast<std::int32_t>(hash);
}

}  // namespace HalvaneWebAPIShared::Dto
