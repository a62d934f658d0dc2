// The stage driver's heroes: the one hero loading routine, the player's
// build, the player hero step of the map load, pets and the focus group.
#include "battle/LevelManager.h"
#include "screens/shop/ShopIds.h"

#include "app/AddressablesManager.h"
#include "app/GameCamera.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "battle/Map.h"
#include "battle/Wave.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/hero/Pet.h"
#include "framework/AddressablesExtensions.h"
#include "items/ItemData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/media/Cameras.h"
#include "platform/media/Feedback.h"
#include "platform/navigation/AstarPath.h"
#include "platform/serializer/Json.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/records/CharacterLoadoutData.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/PetData.h"

#include <algorithm>

namespace Valdrenn {

namespace {

// Wraps the stored GUID in a new reference object, or gives null when the key is not valid.
// LoadHero passes the result straight on to CreatePet, which checks the reference before it asks a
// pool for anything.
engine::AssetReferenceGameObjectPtr HeroTemplateOf(const AssetReference& reference)
{
    if (!reference.RuntimeKeyIsValid()) {
        return nullptr;
    }
    return std::make_shared<engine::AssetReferenceGameObject>(reference.AssetGUID);
}

// Sets the third person camera's follow offset from the map's camera direction and the live
// distance and height. A hero without that camera, or a camera without a follow component, is left
// as it is. The player's hero gets here twice in one load, from LoadPlayerHeroData and again from
// LoadHero.
void SetFollowOffset(Hero& hero, Map::CameraDirection direction)
{
    engine::VirtualCamera* camera = hero.UnitCameraThirdPerson.get();
    auto* follow = camera != nullptr ? camera->GetComponent<engine::CameraFollow>() : nullptr;
    if (follow != nullptr) {
        const auto& game = LiveGameGroup();
        follow->followOffset = Map::FollowOffset(direction, game.CameraDistance, game.CameraHeight);
    }
}

// Removes the marker wherever it stands in the name, not just at the end: "Hero(Clone)(Clone)"
// loses it in two passes and becomes "Hero". LoadHero needs the bare name because it appends the
// team to it.
std::string WithoutCloneSuffix(std::string name)
{
    static constexpr std::string_view suffix = "(Clone)";
    std::size_t at;
    while ((at = name.find(suffix)) != std::string::npos) {
        name.erase(at, suffix.size());
    }
    return name;
}

// ---- the squad loadout as the inventory stores it (a JSON list) ----

std::vector<std::int32_t> IntList(const engine::serializer::Json& loadout, const char* key)
{
    // A missing key and a value that is not an array both give an empty list, so optional keys
    // need no check by the caller.
    std::vector<std::int32_t> ids;
    const auto found = loadout.find(key);
    if (found == loadout.end() || !found->is_array()) {
        return ids;
    }
    for (const auto& id : *found) {
        // An entry that is not an integer becomes 0 instead of being dropped, because the position
        // in the list has to survive: [5, null, 7] gives 5, 0, 7 and the 7 stays third.
        ids.push_back(id.is_number_integer() ? id.get<std::int32_t>() : 0);
    }
    return ids;
}

// Gives no value both for a missing key and for a value that is not an integer. LoadPlayerHeroData
// relies on that to fall back to the selection in the user record.
std::optional<std::int32_t> OptionalInt(const engine::serializer::Json& loadout, const char* key)
{
    const auto found = loadout.find(key);
    if (found == loadout.end() || !found->is_number_integer()) {
        return std::nullopt;
    }
    return found->get<std::int32_t>();
}

// Empty loadout slot: a list it needs is missing.
bool LoadoutIsNull(const engine::serializer::Json& loadout)
{
    // Anything but a JSON object, a null entry included, counts as an empty slot. The key lookups
    // below are only reached for an object.
    if (!loadout.is_object()) {
        return true;
    }
    // These four keys must be present and not null; their types are not checked here. The rune
    // lists, skin, pet and paragon entries are optional and do not make a loadout empty.
    for (const char* key : {"sput", "ei", "ac", "pa"}) {
        const auto found = loadout.find(key);
        if (found == loadout.end() || found->is_null()) {
            return true;
        }
    }
    return false;
}

// Turns a conversion failure into a logged error and an empty optional, so one unreadable entry
// costs only its own part of the build and the rest of the loadout still applies. Callers put an
// empty value in its place or leave the data unset.
template <class T>
std::optional<T> Read(const engine::serializer::Json& json)
{
    try {
        return engine::serializer::FromJson<T>(json);
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("Squad loadout entry unreadable: ") + error.what());
        return std::nullopt;
    }
}

// Brings a slot list up to four entries, with 0 in the added ones: [7, 9] becomes [7, 9, 0, 0] and
// an empty list becomes four zeros. A longer list keeps its length.
void Pad(std::vector<std::int32_t>& list)
{
    if (list.size() < 4) {
        list.resize(4, 0);
    }
}

}  // namespace

// Loads one hero from the template and reports it through callbacks, because a routine has no
// return value for the caller. The order is fixed: setDataAction fills in the build, then wave,
// team, name and stats are set, then the pet is settled, and createdHero runs last. Failure shows
// only in that neither callback runs. The parameters are taken by value, as they must live on in
// the routine across its yields.
engine::Routine LevelManager::LoadHero(std::function<void(Hero&)> setDataAction, GetSetT<Pet*> petSlot,
                                       glm::vec3 spawnPosition, glm::quat lookRotation, std::shared_ptr<Team> team,
                                       std::function<void(Hero&)> createdHero)
{
    GameManager* game = GameManager::Instance();
    AddressablesManager* assets = AddressablesManager::Instance();
    if (game == nullptr || assets == nullptr ||
        !VelkoCore::AddressablesExtensions::IsValidReference(game->HeroAssetAddressable)) {
        engine::Debug::LogError("The hero template is not a valid reference: no hero loaded");
        co_return;
    }
    engine::GameObject* instance = nullptr;
    // Without a map the hero is created with no parent.
    engine::Transform* parent = CurrentMap ? CurrentMap->transform() : nullptr;
    {
        // The callback writes into `instance` by reference. That works because the local lives in
        // this routine's frame while it is suspended at the yield below.
        engine::Routine nested = assets->InstantiateAssetCoroutine(
            AddressableGroupType::Game, game->HeroAssetAddressable, spawnPosition, lookRotation, parent,
            [&instance](engine::GameObject* object) { instance = object; });
        co_yield std::move(nested);
    }
    Hero* created = instance != nullptr ? instance->GetComponent<Hero>() : nullptr;
    // Two cases meet here: no object was delivered, or the object has no Hero. Only the second
    // leaves something behind to destroy.
    if (created == nullptr) {
        if (instance != nullptr) {
            engine::Debug::LogError("The hero template has no Hero component");
            engine::Object::Destroy(instance);
        }
        co_return;
    }
    // The pet step below yields, and the hero can be destroyed meanwhile. This reference can be
    // tested afterwards, the raw pointer cannot.
    const engine::Ref<Hero> hero(created);
    // Must come before the stats update and the pet step: both follow the build, and the pet step
    // reads OverrideSelectedPet from the CharacterData that this callback fills in.
    if (setDataAction) {
        setDataAction(*created);
    }
    Wave::SetUnit(CurrentWave.get(), *created, team);
    // The hero starts on its third person camera. For the player's hero the createdHero callback
    // of SpawnPlayerHero turns it off again.
    if (created->UnitCameraThirdPerson) created->UnitCameraThirdPerson->gameObject()->SetActive(true);
    if (created->IntroCamera) created->IntroCamera->gameObject()->SetActive(false);
    // With team id 1 a "Hero(Clone)" ends up as "Hero Team:1"; without a team nothing follows the
    // colon.
    created->gameObject()->SetName(WithoutCloneSuffix(created->gameObject()->name()) + " Team:" +
                                   (team ? std::to_string(team->TeamId) : std::string()));
    created->SetAutoCast(true);
    created->UpdateHudFlash();
    created->OnHitFeedback = nullptr;
    created->OnShootFeedback = nullptr;
    created->OnSpawnFeedback = nullptr;
    created->Respawn(spawnPosition, lookRotation);
    created->CanDropLoot = false;
    created->CanDropExp = false;
    created->ShowHealthBarInfo = true;
    created->UpdateUnitStats(true);
    // Without a map the direction falls back to Up, as in LoadPlayerHeroData.
    SetFollowOffset(*created, CurrentMap ? CurrentMap->CameraRotation : Map::CameraDirection::Up);

    // A slot with neither getter nor setter means that the caller wants no pet handling at all.
    if (petSlot.GetFunc() || petSlot.SetFunc()) {
        Pet* pet = petSlot.GetFunc() ? petSlot.GetFunc()() : nullptr;
        // Destroys the pet in the slot, if there is one, and stores null through the setter. The
        // local `pet` is not reset, so it must not be read after this call.
        const auto clearSlot = [&] {
            if (pet != nullptr) {
                engine::Object::Destroy(pet->gameObject());
            }
            if (petSlot.SetFunc()) petSlot.SetFunc()(nullptr);
        };
        const std::optional<std::int32_t> selected =
            created->CharacterData ? created->CharacterData->OverrideSelectedPet : std::nullopt;
        if (selected) {
            // A selected id without pet data changes nothing: a pet already in the slot stays.
            if (const std::shared_ptr<PetData> definition = VelkoPetId(*selected).GetData()) {
                const auto& current = pet != nullptr ? pet->AssetReferenceGameObject() : nullptr;
                // Pets are compared by template GUID, so a slot that already holds the selected
                // pet keeps its object instead of loading it a second time.
                const bool same = current && current->AssetGUID() == definition->PetGameObjectAssetReference.AssetGUID;
                if (!same) {
                    // The old pet goes before the new one is requested, so the slot is empty while
                    // the routine waits and the two never share it.
                    clearSlot();
                    engine::Routine creating =
                        CreatePet(HeroTemplateOf(definition->PetGameObjectAssetReference), hero, petSlot);
                    co_yield std::move(creating);
                }
            }
        } else if (pet != nullptr) {
            // No pet is selected, so one left in the slot is removed.
            clearSlot();
        }
    }
    // Runs after the pet step, and only if the hero outlived it.
    if (createdHero && hero) {
        createdHero(*hero);
    }
}

// Fetches a pet from the object pools and hands it over in a callback. A missing pool manager or
// an invalid reference ends the routine quietly and leaves the slot as it was.
engine::Routine LevelManager::CreatePet(engine::AssetReferenceGameObjectPtr reference, engine::Ref<Hero> hero,
                                        GetSetT<Pet*> petSlot)
{
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (pools == nullptr || !VelkoCore::AddressablesExtensions::IsValidReference(reference)) {
        co_return;
    }
    // Hero reference and slot are captured by value, so the callback does not depend on this
    // routine's locals.
    std::function<void(Pet*)> arrived = [hero, petSlot](Pet* pet) {
        if (pet == nullptr) {
            return;
        }
        // The hero went away while the pet was loading. Nobody would own the pet, so it is
        // destroyed and never reaches the slot.
        if (!hero) {
            engine::Object::Destroy(pet->gameObject());
            return;
        }
        // A hero without a pet position leaves the pet where it was delivered; owner and slot are
        // still set.
        if (engine::Transform* point = hero->PetPosition.get()) {
            pet->transform()->SetPosition(point->position());
            pet->transform()->SetRotation(point->rotation());
        }
        pet->SetOwner(hero.get());
        if (petSlot.SetFunc()) petSlot.SetFunc()(pet);
    };
    engine::Routine nested = pools->GetAssetReferenceCoroutine<Pet>(AddressableGroupType::Game, reference, std::move(arrived));
    co_yield std::move(nested);
}

// Fills the hero's CharacterData overrides from one of two sources: the selected squad loadout in
// squad dimension mode, or else the player's current equipment, skills and runes. It runs as
// LoadHero's setDataAction, so everything written here is in place before the stats are computed
// and the pet is chosen.
void LevelManager::LoadPlayerHeroData(Hero& hero, GameMode mode)
{
    GameManager* game = GameManager::Instance();
    if (game != nullptr) {
        // Set this early so that the game already knows its player hero during the rest of
        // LoadHero, including the wait for the pet.
        game->PlayerHero = engine::Ref<Hero>(&hero);
    }
    hero.PlayerControlled = true;
    hero.ShowHealthBarInfo = true;
    PlayerSaveData& save = PlayerSaveData::Instance();
    const auto inventoryTable = save.Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = inventoryTable ? inventoryTable->GetData(true) : nullptr;
    const auto userTable = save.UserData().CurrentData();
    const std::shared_ptr<UserDataSaveData> user = userTable ? userTable->GetData(true) : nullptr;
    const auto talentTable = save.Talent().CurrentData();
    const std::shared_ptr<UserTalentSaveData> talents = talentTable ? talentTable->GetData(true) : nullptr;
    // Creates the character data on first use and stores it in the hero. The hero's own pointer
    // keeps the object alive behind this reference.
    CharacterData& build = *(hero.CharacterData ? hero.CharacterData : (hero.CharacterData = std::make_shared<CharacterData>()));

    // The chosen build in the short-key form (earlier clients' builds carry
    // the member names).
    std::optional<engine::serializer::Json> normalized;
    // Points into `normalized`, which is why that optional is declared outside the block below.
    // Null selects the current build instead of a loadout.
    const engine::serializer::Json* loadout = nullptr;
    // The stored index is checked at both ends before it is used. With three loadouts, -1 and 3
    // both fall through to the current build, as does an entry that LoadoutIsNull rejects.
    if (mode == GameMode::SquadDimension && inventory && inventory->SquadLoadout && inventory->CharacterLoadouts &&
        inventory->CharacterLoadouts->is_array() && *inventory->SquadLoadout >= 0 &&
        static_cast<std::size_t>(*inventory->SquadLoadout) < inventory->CharacterLoadouts->size()) {
        const auto& entry = (*inventory->CharacterLoadouts)[static_cast<std::size_t>(*inventory->SquadLoadout)];
        // The keys are normalised on a copy, so the player's stored inventory is not rewritten by
        // a load.
        normalized = entry;
        CharacterLoadoutData::NormalizeStoredKeys(*normalized);
        if (!LoadoutIsNull(*normalized)) {
            loadout = &*normalized;
        }
    }

    std::optional<std::int32_t> skin;
    std::optional<std::int32_t> petId;
    std::shared_ptr<UserSkinData> skinData;
    std::shared_ptr<UserPetData> petData;
    // Both branches below add items slot by slot, so an item from an earlier fill would stay in a
    // slot the new build leaves empty.
    build.OverrideEquippedItems.clear();
    if (loadout != nullptr) {
        // The loadout stores instance ids per slot, not items. An id the inventory no longer holds
        // is skipped and its slot gets no entry; an unreadable table counts as no equipment.
        const auto equipped = Read<std::map<ItemTypes, std::int32_t>>((*loadout)["ei"]);
        for (const auto& [slot, instanceId] : equipped.value_or(std::map<ItemTypes, std::int32_t>{})) {
            if (std::optional<ItemData> item = inventory->FindItemByInstanceId(instanceId)) {
                build.OverrideEquippedItems[slot] = std::make_shared<ItemData>(std::move(*item));
            }
        }
        build.OverrideSpentUtilities =
            Read<std::vector<VelkoCore::VelkoPair<std::string, std::int32_t>>>((*loadout)["sput"])
                .value_or(std::vector<VelkoCore::VelkoPair<std::string, std::int32_t>>{});
        build.OverrideSelectedActiveSkills = IntList(*loadout, "ac");
        build.OverrideSelectedPassiveSkills = IntList(*loadout, "pa");
        build.OverrideSelectedActiveRunes = IntList(*loadout, "aru");
        build.OverrideSelectedPassiveRunes = IntList(*loadout, "pru");
        // The rune lists are optional in a loadout, so padding turns a missing one into four empty
        // slots.
        Pad(build.OverrideSelectedActiveSkills);
        Pad(build.OverrideSelectedPassiveSkills);
        Pad(build.OverrideSelectedActiveRunes);
        Pad(build.OverrideSelectedPassiveRunes);
        hero.ParagonAttributes.clear();
        if (loadout->contains("par_att") && (*loadout)["par_att"].is_object()) {
            hero.ParagonAttributes = Read<ParagonAttributeTable>((*loadout)["par_att"]).value_or(ParagonAttributeTable{});
        }
        // The loadout's own skin and pet win. Only where it names none does the user's selection
        // apply: a loadout with skin 12 and no pet takes skin 12 and the selected pet.
        skin = OptionalInt(*loadout, "skin");
        petId = OptionalInt(*loadout, "pet");
        if (!skin && user) skin = user->SelectedSkin;
        if (!petId && user) petId = user->SelectedPet;
        // Skin and pet data stored in the loadout take precedence, since the search of the user's
        // lists further down only runs while these pointers are still null.
        if (loadout->contains("skin_data") && (*loadout)["skin_data"].is_object()) {
            if (auto data = Read<UserSkinData>((*loadout)["skin_data"])) skinData = std::make_shared<UserSkinData>(*data);
        }
        if (loadout->contains("pet_data") && (*loadout)["pet_data"].is_object()) {
            if (auto data = Read<UserPetData>((*loadout)["pet_data"])) petData = std::make_shared<UserPetData>(*data);
        }
    } else {
        if (inventory && inventory->EquippedItems) {
            for (const auto& [slot, item] : *inventory->EquippedItems) {
                // The build gets clones, not the inventory's own item pointers.
                if (item) build.OverrideEquippedItems[slot] = item->Clone();
            }
        }
        build.OverrideSpentUtilities = talents && talents->SpentUtils ? *talents->SpentUtils
                                                                      : std::vector<VelkoCore::VelkoPair<std::string, std::int32_t>>{};
        // A list the user record does not have becomes an empty one, so no selection of an earlier
        // fill survives.
        const auto copy = [](const UserDataIntList& list) { return list.value_or(std::vector<std::int32_t>{}); };
        build.OverrideSelectedActiveSkills = user ? copy(user->SelectedActiveSkills) : std::vector<std::int32_t>{};
        build.OverrideSelectedPassiveSkills = user ? copy(user->SelectedPassiveSkills) : std::vector<std::int32_t>{};
        build.OverrideSelectedActiveRunes = user ? copy(user->SelectedActiveRunes) : std::vector<std::int32_t>{};
        build.OverrideSelectedPassiveRunes = user ? copy(user->SelectedPassiveRunes) : std::vector<std::int32_t>{};
        hero.ParagonAttributes.clear();
        if (user && user->ParagonAttributes && user->ParagonAttributes->is_object()) {
            hero.ParagonAttributes = Read<ParagonAttributeTable>(*user->ParagonAttributes).value_or(ParagonAttributeTable{});
        }
        // Read through the save rather than through `user`, so this branch needs no user record to
        // know the two selections.
        skin = save.SelectedSkin();
        petId = save.SelectedPet();
    }
    if (user) {
        hero.Level = user->Level;
        hero.ParagonLevel = user->ParagonLevel;
        // Looks the data up by id only when the loadout brought none. The first match wins, and it
        // is copied so that the build does not point into the user's list.
        if (!skinData && skin && user->UserSkinDatas) {
            for (const UserSkinData& entry : *user->UserSkinDatas) {
                if (entry.SkinId == *skin) { skinData = std::make_shared<UserSkinData>(entry); break; }
            }
        }
        if (!petData && petId && user->UserPetDatas) {
            for (const UserPetData& entry : *user->UserPetDatas) {
                if (entry.PetId == *petId) { petData = std::make_shared<UserPetData>(entry); break; }
            }
        }
    }
    build.OverrideSelectedSkin = skin;
    // LoadHero reads this value right after the callback: an id makes it create or keep a pet, no
    // value makes it remove the one in the slot.
    build.OverrideSelectedPet = petId;
    build.OverrideSelectedSkinData = skinData;
    build.OverrideSelectedPetData = petData;
    // Without skin data the attribute type falls back to value 1.
    hero.AttributeType = skinData ? skinData->GetSelectedAttribute() : static_cast<UnitAttributeType>(1);
    hero.AttributeFocuses.clear();
    // An empty user name leaves the character name as it is.
    if (game != nullptr && !game->UserName().empty()) {
        build.CharacterName = game->UserName();
    }
    // Comes after the overrides are written, so that what the hero looks up from here on is based
    // on the new build. The body item is requested straight away and its result is not needed
    // here.
    hero.ClearCache();
    (void)hero.GetBodyItem(false);
    SetFollowOffset(hero, CurrentMap ? CurrentMap->CameraRotation : Map::CameraDirection::Up);
    // The floating combat texts are drawn for the camera in use.
    if (game != nullptr) {
        GameCamera* camera = game->GetActiveCamera();
        engine::FloatingText::SetCamera(engine::Ref<engine::GameObject>(camera != nullptr ? camera->gameObject() : nullptr));
    }
}

// Replaces the player's hero: removes the old one, loads a new one at the map's spawn point and
// waits a limited time for it. It reports no failure itself; LoadMap finds out by checking
// PlayerHero afterwards.
engine::Routine LevelManager::SpawnPlayerHero(GameMode mode)
{
    GameManager* game = GameManager::Instance();
    if (game == nullptr) {
        co_return;
    }
    if (Hero* old = game->PlayerHero.get()) {
        // The old hero leaves its team before it is destroyed, so the team does not keep a unit
        // that is going away.
        old->SetTeam(nullptr);
        engine::Object::Destroy(old->gameObject());
        // Cleared by hand because the wait at the end takes a set PlayerHero as the sign that the
        // new hero has arrived.
        game->PlayerHero = nullptr;
        // The pet goes with its hero, and the slot is emptied so that LoadHero does not mistake
        // the old pet for a current one.
        if (Pet* pet = game->PlayerPet.get()) {
            engine::Object::Destroy(pet->gameObject());
        }
        game->PlayerPet = nullptr;
    }
    // Origin and no rotation are used when the map has no spawn transform. The quaternion's
    // constructor takes w first.
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    if (CurrentMap && CurrentMap->PlayerSpawnTransform) {
        position = CurrentMap->PlayerSpawnTransform->position();
        rotation = CurrentMap->PlayerSpawnTransform->rotation();
    }
    TeamManager* teams = TeamManager::Instance();
    const engine::Ref<GameManager> host(game);
    // The pet slot reads and writes the game manager's PlayerPet. Both functions test the manager
    // first, because they run after yields, when it may be gone.
    GetSetT<Pet*> slot([host]() -> Pet* { return host ? host->PlayerPet.get() : nullptr; },
                                  [host](Pet* pet) { if (host) host->PlayerPet = engine::Ref<Pet>(pet); });
    const engine::Ref<Map> map = CurrentMap;
    std::function<void(Hero&)> setData = [this, mode](Hero& hero) { LoadPlayerHeroData(hero, mode); };
    // LoadHero runs this as its last step, so what is set here overrides its defaults, such as the
    // third person camera it switched on.
    std::function<void(Hero&)> created = [host, map](Hero& hero) {
                          if (host) host->PlayerHero = engine::Ref<Hero>(&hero);
                          hero.PlayerControlled = true;
                          if (engine::VirtualCamera* first = hero.UnitCameraFirstPerson.get()) {
                              // The priority is raised although the camera is switched off, so it
                              // takes effect when the camera is next activated.
                              first->SetPriority(first->priority() + 1);
                              first->gameObject()->SetActive(false);
                          }
                          if (engine::VirtualCamera* third = hero.UnitCameraThirdPerson.get()) {
                              third->gameObject()->SetActive(false);
                          }
                          hero.StartRecordUnitStats();
                          hero.CanDropLoot = false;
                          hero.CanDropExp = false;
                          hero.ShowHealthBarInfo = true;
                          // Moves the hero from the spawn point to the nearest point of the
                          // navigation graph, so it starts where paths can begin. Without an
                          // active graph or a nearby node it stays at the spawn transform.
                          if (engine::AstarPath* astar = engine::AstarPath::active(); astar && map && map->PlayerSpawnTransform) {
                              const engine::NNInfo nearest = astar->GetNearest(map->PlayerSpawnTransform->position());
                              if (nearest.node != nullptr) {
                                  hero.transform()->SetPosition(nearest.position);
                              }
                          }
                          // Started on the game manager and not yielded, so the animation setup
                          // runs on its own and the load does not wait for it.
                          if (host) host->StartCoroutine(hero.InitializeAnimancerUnit());
                      };
    engine::Routine loading = LoadHero(std::move(setData), slot, position, rotation,
                                       teams != nullptr ? teams->PlayerTeam() : nullptr, std::move(created));
    co_yield std::move(loading);
    // The hero arrives on a later frame; a template that delivers no hero
    // must not hold the load for ever.
    for (int frame = 0; !game->PlayerHero && frame < kHeroWaitFrames; ++frame) {
        co_yield nullptr;
    }
}

// Enters the heroes of all teams into the map's camera target group. It has to run after the
// heroes exist: LoadMap calls it in arena mode once the opponent's routine is done.
void LevelManager::PlaceInFocusGroup()
{
    TeamManager* teams = TeamManager::Instance();
    Map* map = CurrentMap.get();
    if (teams == nullptr || map == nullptr) {
        return;
    }
    std::size_t index = 0;
    for (Unit* unit : teams->GetAllUnits()) {
        Hero* hero = dynamic_cast<Hero*>(unit);
        if (hero == nullptr) {
            continue;
        }
        // The overview camera follows the first hero in the unit list.
        if (index == 0 && map->OverviewCamera) {
            map->OverviewCamera->follow = engine::Ref<engine::Transform>(hero->transform());
        }
        // A hero beyond the configured lists takes their last values (1 and
        // 1 when a list is empty) instead of reading past its end.
        const auto at = [index](const std::vector<float>& list) {
            // With weights {1.0, 0.5} the third hero has index 2, which is cut to 1, and so gets
            // 0.5.
            return list.empty() ? 1.0f : list[std::min(index, list.size() - 1)];
        };
        if (map->FocusTargetGroup) {
            map->FocusTargetGroup->AddMember(hero->transform(), at(map->TargetGroupMemberWeight),
                                             at(map->TargetGroupMemberRadius));
        }
        // Every hero starts the fight with its first shield.
        UpdateShield(*hero);
        // Counts heroes only, since other units skip to the next pass above. That keeps the index
        // in step with the configured lists.
        ++index;
    }
}

}  // namespace Valdrenn
