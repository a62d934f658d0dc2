/*
 * Runs the very first session: it gets a player name, fills the energy, hands out the starter kit,
 * saves, and sends the player straight into the first story stage. The order matters, because the
 * save is written before the stage is looked up, so the setup is kept even when no stage can be
 * loaded. The input block is the shared state to watch: it is lifted for each name prompt and put
 * back after it. StartOfPlay supplies the equipment test, the skill loadout and the stage.
 */
#include "tutorials/ui/DirectGameIntroTutorial.h"

#include "app/GameManager.h"
#include "battle/GameMode.h"
#include "battle/LevelManager.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/TypeRegistry.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "online/ui/UsernamePrompt.h"
#include "progression/stages/Stage.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardMenu.h"
#include "tutorials/StartOfPlay.h"
#include "tutorials/TutorialScreens.h"
#include "webapi/Dto/User.h"

VALDRENN_RECORD_TABLES(Valdrenn::DirectGameIntroTutorial)

namespace Valdrenn {

namespace {

// Without a game manager the name reads as empty, so it counts as missing, just like the
// placeholder "Guest".
bool NeedsName()
{
    const GameManager* game = GameManager::Instance();
    const std::string name = game != nullptr ? game->UserName() : std::string();
    return name.empty() || name == "Guest";
}

void FillUnstableEnergy()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    ICurrencySaveDataHelper* energy = save.GetCurrency<UnstableEnergy>();
    if (energy == nullptr) {
        return;
    }
    const std::int32_t maximum = save.GetUserMaxUnstableEnergy();
    const std::int32_t held = energy->GetValue();
    // Only the shortfall is added: with a maximum of 60 and 45 held, 15 are added. A balance at or
    // above the maximum is left alone, so this never takes energy away.
    if (held < maximum) {
        energy->Add(maximum - held);
    }
}

}  // namespace

// Uses its own conditions and does not call the menu tutorials' test. A missing user record reads
// as chapter 0 and therefore allows the start.
bool DirectGameIntroTutorial::CanTrigger() const
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    const LevelManager* levels = LevelManager::Instance();
    const bool inBattle = levels != nullptr && levels->IsInGame;
    // Once completed it never starts again: a second run would clear the
    // worn equipment, give the starter kit and fill the energy once more.
    return (user ? user->CurrentChapter : 0) == 0 && !inBattle && !Completed(ClassName());
}

bool DirectGameIntroTutorial::HasEquippedDefaultItems() { return StartOfPlay::HasEquippedDefaultItems(); }

std::vector<std::shared_ptr<IDropable>> DirectGameIntroTutorial::StarterRewards() const
{
    const PlayerSaveData& save = PlayerSaveData::Instance();
    // Works on a copy, so the configured StarterItems stay unchanged. The skin and the pet are
    // added only when the player does not own them yet.
    std::vector<std::shared_ptr<IDropable>> rewards = StarterItems;
    if (StarterSkin && !save.HasSkin(StarterSkin->GetSkinId().SkinId)) {
        rewards.push_back(StarterSkin);
    }
    if (StarterPet && !save.HasPet(StarterPet->PetId)) {
        rewards.push_back(StarterPet);
    }
    return rewards;
}

engine::Routine DirectGameIntroTutorial::StartTutorial()
{
    co_yield MenuTutorial::StartTutorial();

    // Asks again until a usable name is stored; a prompt that ends without one leads to another
    // round.
    while (NeedsName()) {
        TutorialScreens().HideInputBlock();
        engine::Routine prompt = UsernamePrompt::EnterYourUsernameCoroutine(
            "", "", "Welcome fellow <color=yellow>Valdrenn</color> member. What's your name?",
            std::make_shared<HalvaneWebAPIShared::Dto::User>());
        co_yield std::move(prompt);
        TutorialScreens().ShowInputBlock();
    }

    FillUnstableEnergy();
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (HasEquippedDefaultItems()) {
        if (const std::shared_ptr<InventoryDB> table = save.Inventory().CurrentData()) {
            if (const std::shared_ptr<InventorySaveData> inventory = table->GetData(true)) {
                // Puts a fresh, empty set of worn items in place of the old one. This happens
                // before the starter kit is claimed, so the clearing cannot undo anything the
                // claim equips.
                inventory->EquippedItems.emplace();
                table->SaveData(inventory);
            }
        }
        RewardClaimSettings settings;
        settings.Title = "DirectGameIntroTutorial";
        settings.ClaimType = RewardClaimSettings::RewardClaimType::Silent;
        settings.Randomizer = SharedSeedRandom();
        // Both callbacks are empty: the script does not react to how the claim ends and goes
        // straight on.
        RewardMenu::TryClaimReward(settings, StarterRewards(), [] {}, [] {});
        save.OptimizeItems();
    }
    // Applied whether or not the starter kit was handed out.
    StartOfPlay::ApplyStartingSkillLoadout();
    save.SaveDirtyData();

    const std::shared_ptr<Stage> stage = StartOfPlay::FirstStoryStage();
    LevelManager* levels = LevelManager::Instance();
    if (!stage || levels == nullptr) {
        engine::Debug::LogWarning("[DirectGameIntroTutorial] no first story stage to load: the tutorial ends.");
        co_return;
    }
    // Started on the level manager and not yielded here, so this routine does not wait for the
    // load and goes on to hide the hub.
    levels->StartCoroutine(levels->LoadMap(stage, GameMode::Story, false));
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) {
        hub->Hide();
    }
}

VALDRENN_REGISTER_TYPE(DirectGameIntroTutorial, Tutorial);

}  // namespace Valdrenn
