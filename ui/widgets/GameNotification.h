// GameNotification: the badge rule of a gated button: a badge kind and an
// optional data text (a visit id, an item type name, an event id, a chat
// channel). UpdateNotification looks at the player's state and answers,
// through a callback, whether the button's "new" badge shows.
//
// The kinds read the player's records here (user record, inventory, mail,
// utility points against the utility tree's badge limit); the squad
// invitation kind asks the friends list, then the squad, on a routine of
// the game manager and answers once, after UpdateNotification returned.
// Kinds whose answer lives with a subsystem not built yet (daily quests,
// the blueprint and base buttons, timed events, contracts, chat) are
// answered by the rule that subsystem installs with SetKindRule; a kind
// without one answers false. An installed rule may answer later but must
// answer exactly once.
//
// Equality and the hash take the kind only. Main thread only.
#pragma once

#include "platform/serializer/Describe.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace Valdrenn {

enum class GameNotificationType : std::int32_t {
    None = 0, Mailbox = 1, Utility = 2, Quest = 3, Paragon = 4, Skin = 5, Pet = 6, SkillSlot = 7, EquipmentSlot = 8,
    Ability = 9, Rune = 10, Shop = 11, BlueprintSummon = 12, Base = 13, Inventory = 14, GameEvent = 15, Visit = 16,
    Bounty = 17, SquadInvite = 18, Chat = 19, Dungeon = 20, SquadTab = 21, Challenges = 22, ForceShow = 23,
};
BOOST_DESCRIBE_ENUM(GameNotificationType, None, Mailbox, Utility, Quest, Paragon, Skin, Pet, SkillSlot, EquipmentSlot,
                    Ability, Rune, Shop, BlueprintSummon, Base, Inventory, GameEvent, Visit, Bounty, SquadInvite, Chat,
                    Dungeon, SquadTab, Challenges, ForceShow)

struct GameNotification {
    GameNotificationType NotificationType = GameNotificationType::None;
    std::string Data = {};

    using Answer = std::function<void(bool)>;
    // Answers one rule of its kind; must call `answer` exactly once.
    using KindRule = std::function<void(const GameNotification& rule, const Answer& answer)>;

    // Evaluates the rule and calls `updateNotificationAction` once: false
    // before the player data has loaded, for every kind. A missing callback
    // is allowed (nothing is called).
    void UpdateNotification(const Answer& updateNotificationAction) const;

    // Installs (or with none removes) the rule of a kind that another
    // subsystem answers. Kinds answered here cannot be replaced.
    static void SetKindRule(GameNotificationType kind, KindRule rule);
    // Whether another subsystem installed the rule of `kind`.
    static bool HasKindRule(GameNotificationType kind);

    // The enumerator name of the kind ("Mailbox"); the number for a value
    // outside the enumeration.
    std::string ToString() const;
    std::int32_t GetHashCode() const { return static_cast<std::int32_t>(NotificationType); }
    bool Equals(const GameNotification& other) const { return NotificationType == other.NotificationType; }
    friend bool operator==(const GameNotification& a, const GameNotification& b) { return a.Equals(b); }
};
BOOST_DESCRIBE_STRUCT(GameNotification, (), (NotificationType, Data))

}  // namespace Valdrenn

// Type tables built once, in GameNotification.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GameNotification)
