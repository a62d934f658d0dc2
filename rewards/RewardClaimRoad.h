// What the units of the claim road share (RewardMenu.cpp: the entries and
// the queue; RewardProcessing.cpp: expansion, bonus and auto-sell, the
// claim of one drop; RewardExperience.cpp: experience; RewardMail.cpp: the
// mailbox fallback). Internal to rewards/. Main thread only.
#pragma once

#include "app/gamedata/GameManagerData.h"
#include "rewards/RewardMenu.h"
#include "rewards/RewardServices.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class TimeSpan;
}

namespace Valdrenn {

class PlayerSaveData;

namespace RewardClaimRoad {

using DropList = RewardMenu::DropList;

PlayerSaveData& Save();
// The live design data's Item group; none before it loads.
const GameManagerData::ItemGroup* LiveItemGroup();
// Whether the grant sells this item on receipt.
bool AutoSellEligible(const RewardClaimSettings& settings, const ItemData& item, bool grey, bool rare);
// The reward screen is open, or about to show the grant being processed.
bool ScreenTakesGrantDetails();

// ---- RewardMail.cpp ----
// How long every mail made by the claim lasts (RewardMenu::MailExpiryDays).
engine::TimeSpan MailExpiry();
// Adds a mail to the mailbox record and stores it (marked for the next
// save); false, logged, when the mailbox table has not loaded.
bool AddMail(const std::optional<std::string>& name, VelkoCore::IRandomizer& source, const DropList& drops);
// The "Inventory is full." notice of a short grant, or the caller's action.
RewardMenu::Action InventoryFullHandling(const RewardClaimSettings& settings, std::int32_t required,
    RewardMenu::Action inventoryFullAction);

// ---- RewardExperience.cpp ----
// Appends the stage's player experience to a battle's grant.
void AddStageExperience(const RewardClaimSettings& settings, DropList& output);

// ---- RewardProcessing.cpp ----
// The rarity table of one processing run.
std::shared_ptr<VelkoCore::DropTable<Rarities>> RarityTableFor(const RewardClaimSettings& settings);
// Grants the bonus rewards when they are due.
void TryBonusRewards();
// The quest messages of a grant, saving requested: a currency obtained at
// `location`, the rarities of the items a grant brings, a summoned blueprint.
void SendObtainCurrencyQuest(const Currency& target, ObtainLocations location, std::int32_t amount);
void SendStageObtainItemRarityDropQuest(const std::vector<Rarities>& targets, bool fromMission);
void SendSummonBlueprintQuest();

}  // namespace RewardClaimRoad
}  // namespace Valdrenn
