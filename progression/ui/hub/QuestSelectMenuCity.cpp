// QuestSelectMenu's city: loading, anchors, cameras and models.
#include "progression/ui/hub/QuestSelectMenu.h"

#include "app/AddressableGroupType.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "battle/VelkoMapExporter.h"
#include "combat/hero/Hero.h"
#include "combat/weapons/WeaponVisual.h"
#include "framework/RESTGameHost.h"
#include "framework/Seam.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/media/Cameras.h"
#include "platform/physics/Physics.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerRulesHooks.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "ui/settings/GameLocalSettings.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "social/PlayerSnapshots.h"
#include "social/ui/ArenaPreviewHero.h"
#include "ui/menus/LoadingMenu.h"
#include "webapi/Dto/Squad.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace Valdrenn {

using engine::Ref;

namespace {

// Builds the hub's 3D scene once and then reuses it: the city, its visual layer, the preview hero,
// the arena model and the squad mates. LoadCityMap goes first and runs as a routine of waited
// steps, since the spawn points found in the city place the later models and its camera nodes fill
// the camera fields. The models it makes are marked to survive the lobby group's releases. The
// remaining methods work on what that routine stored, switching objects on and off, changing
// camera priorities or dressing models, and mostly do nothing for a reference that is still empty.
constexpr int kOverviewAtRest = 101;
// A selection camera has to rank above the overview camera, which ShowSkinSelect and ShowPetSelect
// leave at 101, so 150 wins over it.
constexpr int kSelectRaised = 150;

// A child anywhere under `root` by name (breadth first).
engine::Transform* FindNamed(engine::Transform* root, std::string_view name)
{
    // Callers pass a null root when the city failed to load, and the lookup then simply finds
    // nothing.
    if (root == nullptr) return nullptr;
    std::vector<engine::Transform*> level{root};
    // Each pass handles one depth of the tree, so with duplicate names the node nearest the root
    // wins. The root's own name is not tested.
    while (!level.empty()) {
        std::vector<engine::Transform*> next;
        for (engine::Transform* at : level) {
            for (engine::Transform* child : at->children()) {
                if (child->gameObject()->name() == name) return child;
                next.push_back(child);
            }
        }
        level = std::move(next);
    }
    return nullptr;
}

void Progress(LoadingMenu* loading, float fraction, const char* task)
{
    // The loading menu is optional, and LoadCityMap reads it through a Ref before each report, so
    // loading carries on without a bar.
    if (loading != nullptr) loading->UpdateLoadingBar(fraction, task);
}

// Exempts an object from the lobby group's releases. ReleaseSquadMates undoes this mark before it
// gives a model back.
void KeepAlive(engine::Object* object)
{
    if (AddressablesManager* assets = AddressablesManager::Instance(); assets != nullptr && object != nullptr) {
        assets->DontDestroyAsset(AddressableGroupType::Lobby, object);
    }
}

// Instantiates `reference` into the lobby group at a placement and waits.
engine::Routine InstantiateLobby(engine::AssetReferenceGameObjectPtr reference, glm::vec3 position, glm::quat rotation,
    engine::Transform* parent, std::shared_ptr<Ref<engine::GameObject>> result)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    // Returning here leaves `result` empty, which callers treat the same as a failed load: they
    // log it and go on.
    if (assets == nullptr || !reference) {
        co_return;
    }
    // The callback holds its own share of the result cell, so the cell exists for as long as the
    // callback does, even if the waiting routine is gone.
    auto deliver = [result](engine::GameObject* made) { *result = Ref<engine::GameObject>(made); };
    engine::Routine load = assets->InstantiateAssetCoroutine(
        AddressableGroupType::Lobby, std::move(reference), position, rotation, parent, std::move(deliver));
    co_yield std::move(load);
}

// A missing node and a node without a camera component give the same logged error and a null
// result. The null is harmless later because SetPriority skips empty references.
engine::VirtualCamera* CameraOf(engine::Transform* city, const char* child, const char* error)
{
    engine::Transform* at = FindNamed(city, child);
    engine::VirtualCamera* camera = at != nullptr ? at->gameObject()->GetComponent<engine::VirtualCamera>() : nullptr;
    if (camera == nullptr) engine::Debug::LogError(error);
    return camera;
}

void SetPriority(const Ref<engine::VirtualCamera>& camera, int priority)
{
    if (camera) camera->SetPriority(priority);
}

} // namespace

engine::Routine QuestSelectMenu::LoadCityMap(LoadingMenu* loadingMenu)
{
    // The routine spans many frames, so the hub may be destroyed while it waits. Members are
    // reached through this Ref, which is tested again after the waits; keep that test after any
    // new co_yield.
    const Ref<QuestSelectMenu> self(this);
    const Ref<LoadingMenu> loading(loadingMenu);
    // Read once, so that the city's position and the centre of the loaded map area use the same
    // offset throughout the run.
    const glm::vec3 offset = LiveGameGroup().GameHubMapLoadOffset;

    // 1. The city.
    Progress(loading.get(), 0.6f, "Loading Lobby Map");
    // Only a missing city is instantiated. After a failed load the field stays empty, and the next
    // call tries again.
    if (!self->_cityMapGameObject) {
        auto city = std::make_shared<Ref<engine::GameObject>>();
        engine::Routine made = InstantiateLobby(self->MainCityMapAssetReference, offset, glm::quat(1, 0, 0, 0), nullptr, city);
        co_yield std::move(made);
        if (!self) co_return;
        self->_cityMapGameObject = *city;
        if (engine::GameObject* object = city->get()) {
            object->transform()->SetPosition(offset);
            engine::Transform* root = object->transform();
            self->PlayerSpawnPointTransforms.clear();
            for (const char* name : {"PlayerSpawnPoint", "Player2SpawnPoint", "Player3SpawnPoint"}) {
                // A spawn point that is not found still takes its slot as an empty Ref. This keeps
                // the indices fixed: 0 is the player, 1 and 2 are the squad mates.
                self->PlayerSpawnPointTransforms.emplace_back(FindNamed(root, name));
            }
            auto anchor = [root](const char* name, const char* error) {
                engine::Transform* at = FindNamed(root, name);
                if (at == nullptr) engine::Debug::LogError(error);
                return Ref<engine::Transform>(at);
            };
            self->PlayerPetSpawnPointTransform = anchor("PlayerPetSpawnPoint", "PlayerPetSpawnPoint is null");
            self->PetPickerLeftTransform = anchor("PetPickerLeftTransform", "PetPickerLeftTransform is null");
            self->PetPickerRightTransform = anchor("PetPickerRightTransform", "PetPickerRightTransform is null");
            KeepAlive(object);
        } else {
            engine::Debug::LogError("_cityMapGameObject is null #1");
        }
        co_yield nullptr;
    } else {
        // ShowCity(false) may have switched the city off, so a reused city is activated again. Its
        // spawn points and pet anchors are kept from the first load.
        self->_cityMapGameObject->SetActive(true);
        HubScreenHooks::Run(HubScreenHooks::Current().ClearContractBoardShownByForce,
            "HubScreenHooks::ClearContractBoardShownByForce", "the contract board");
        co_yield nullptr;
    }
    if (!self) co_return;
    // Null when the city failed to load. The steps below still run: lookups return null, errors
    // are logged and the models fall back to the origin without a parent.
    engine::Transform* city = self->_cityMapGameObject ? self->_cityMapGameObject->transform() : nullptr;

    // 2. The visual layer.
    Progress(loading.get(), 0.7f, "Loading Lobby Map");
    // The map placements are loaded inside this branch too, so a visual layer that already exists
    // skips both. ReloadMap is the way to load the placements again.
    if (!self->_cityVisualMapGameObject) {
        engine::Debug::Log("Load City Transform");
        engine::Transform* cityTransform = FindNamed(city, "CityTransform");
        if (cityTransform == nullptr) engine::Debug::LogError("CityTransform is null");
        auto visual = std::make_shared<Ref<engine::GameObject>>();
        const glm::vec3 at = cityTransform != nullptr ? cityTransform->position() : glm::vec3(0.0f);
        const glm::quat turn = cityTransform != nullptr ? cityTransform->rotation() : glm::quat(1, 0, 0, 0);
        engine::Routine made = InstantiateLobby(self->CityVisualMapAssetReference, at, turn, cityTransform, visual);
        co_yield std::move(made);
        if (!self) co_return;
        self->_cityVisualMapGameObject = *visual;
        if (!*visual) {
            engine::Debug::LogError("addressables CityVisualMapAssetReference is null");
        } else {
            KeepAlive(visual->get());
        }
        engine::Debug::Log("Load City Visual");
        VelkoMapExporter* exporter = *visual ? (*visual)->GetComponent<VelkoMapExporter>() : nullptr;
        if (exporter != nullptr) {
            engine::Debug::Log("Load City Visual #1");
            const engine::Transform* spawn =
                self->PlayerSpawnPointTransforms.empty() ? nullptr : self->PlayerSpawnPointTransforms.front().get();
            const glm::vec3 centre = (spawn != nullptr ? spawn->position() : glm::vec3(0.0f)) - offset;
            // With MapLoadSize at its default of 75, the bounds get 37.5 on each axis around the
            // centre.
            const float half = self->MapLoadSize * 0.5f;
            engine::Routine placements =
                exporter->LoadMapDataAddressables(engine::Bounds{centre, glm::vec3(half)}, true);
            co_yield std::move(placements);
            engine::Debug::Log("Load City Visual #2");
        }
    }
    if (!self) co_return;
    engine::Transform* firstSpawn =
        self->PlayerSpawnPointTransforms.empty() ? nullptr : self->PlayerSpawnPointTransforms.front().get();

    // 3. The hero model.
    Progress(loading.get(), 0.8f, "Spawning player model");
    // Tests the Hero component rather than the object. If the instantiated model carries no Hero,
    // the field stays empty and a later call makes another attempt.
    if (!self->HeroPreview) {
        auto hero = std::make_shared<Ref<engine::GameObject>>();
        const glm::vec3 at = firstSpawn != nullptr ? firstSpawn->position() : glm::vec3(0.0f);
        engine::Routine made = InstantiateLobby(self->PreviewHeroAssetReference, at, glm::quat(1, 0, 0, 0), firstSpawn, hero);
        co_yield std::move(made);
        if (!self) co_return;
        Hero* unit = *hero ? (*hero)->GetComponent<Hero>() : nullptr;
        if (unit == nullptr) {
            engine::Debug::LogError("Spawn PreviewHeroAssetReference is null");
        } else {
            self->HeroPreview = Ref<Hero>(unit);
            // ShowPreviewHero may have been called before the model existed. It stored the wish in
            // _previewHeroEnabled, which is applied here.
            unit->gameObject()->SetActive(self->_previewHeroEnabled);
            if (HubScreenHooks::Current().AssignAppearanceHero) HubScreenHooks::Current().AssignAppearanceHero(*unit);
            KeepAlive(unit->gameObject());
        }
    }

    // 4. The arena model.
    Progress(loading.get(), 0.9f, "Spawning player model");
    // Unlike the spawn points, the arena anchors are looked up on every run, whether the city is
    // new or reused.
    self->ArenaSpawnPointTransform = Ref<engine::Transform>(FindNamed(city, "ArenaPlayerSpawnPoint"));
    if (!self->ArenaSpawnPointTransform) engine::Debug::LogError("ArenaSpawnPointTransform is null");
    self->ArenaVirtualCameraObject = Ref<engine::Transform>(FindNamed(city, "ArenaPlayerView"));
    if (!self->ArenaVirtualCameraObject) engine::Debug::LogError("ArenaVirtualCameraObject is null");
    if (!self->ArenaPreviewHero) {
        auto arena = std::make_shared<Ref<engine::GameObject>>();
        engine::Transform* spawn = self->ArenaSpawnPointTransform.get();
        const glm::vec3 at = spawn != nullptr ? spawn->position() : glm::vec3(0.0f);
        engine::Routine made = InstantiateLobby(self->ArenaPreviewHeroAssetReference, at, glm::quat(1, 0, 0, 0), spawn, arena);
        co_yield std::move(made);
        if (!self) co_return;
        if (!*arena) {
            engine::Debug::LogError("Spawn ArenaPreviewHeroAssetReference is null");
        } else {
            self->ArenaPreviewHero = *arena;
            // Arena setup needs both the view anchor and the model, and it happens only in the run
            // that creates the model.
            if (HubScreenHooks::Current().SetupArena && self->ArenaVirtualCameraObject) {
                HubScreenHooks::Current().SetupArena(*self->ArenaVirtualCameraObject, **arena);
            }
            KeepAlive(arena->get());
        }
    }

    // 5. Squad mates.
    engine::Routine mates = self->CreateSquadMates();
    co_yield std::move(mates);
    if (!self) co_return;

    // 6. Cameras.
    Progress(loading.get(), 0.95f, "Setting up camera");
    if (FindNamed(city, "CityView") == nullptr) engine::Debug::LogError("CityView is null");
    // The camera references are renewed on every run. A camera that is missing leaves its field
    // empty, and priority changes for it are then skipped.
    self->AppearanceCamera = Ref<engine::VirtualCamera>(CameraOf(city, "CityViewAppearance", "CityViewAppearance is null"));
    self->CityViewPetPickerCamera = Ref<engine::VirtualCamera>(CameraOf(city, "CityViewPetPicker", "CityViewPetPicker is null"));
    self->CityViewPetPickerClassPickerCamera =
        Ref<engine::VirtualCamera>(CameraOf(city, "CityViewPetPickerClasspicker", "CityViewPetPicker is null"));
    self->CityViewCharacterPickerCamera = Ref<engine::VirtualCamera>(
        CameraOf(city, "CityViewCharacterPickerCamera", "CityViewCharacterPickerCamera is null"));
    self->OverviewCamera = Ref<engine::VirtualCamera>(CameraOf(city, "OverviewCamera", "OverviewCamera is null"));
    self->LoadoutCamera = Ref<engine::VirtualCamera>(CameraOf(city, "CityViewLoadoutPicker", "appearanceCamera is null"));
    SetPriority(self->OverviewCamera, kOverviewAtRest);

    // 7. Unused resources go.
    Progress(loading.get(), 0.98f, "Spawning Valdrenn");
    // Placed last so that the unload starts after the loads above have finished. It is skipped
    // when there is no game manager.
    if (GameManager* game = GameManager::Instance()) {
        engine::Routine unload = game->UnloadUnusedResourcesCoroutine();
        co_yield std::move(unload);
    }
}

engine::Routine QuestSelectMenu::CreateSquadMates()
{
    const Ref<QuestSelectMenu> self(this);
    const std::int32_t maxMembers = LiveGameGroup().MaxSquadMembers;
    // Starts at 1 because slot 0 belongs to the player. A MaxSquadMembers of 3 gives i = 1 and 2,
    // so two models; a value of 4 also reaches i = 3, for which there is no spawn point, and only
    // logs a warning.
    for (std::int32_t i = 1; i < maxMembers; ++i) {
        if (!self) co_return;
        engine::Transform* spawn = static_cast<std::size_t>(i) < self->PlayerSpawnPointTransforms.size()
            ? self->PlayerSpawnPointTransforms[static_cast<std::size_t>(i)].get()
            : nullptr;
        if (spawn == nullptr) {
            engine::Debug::LogWarningFormat("Spawn point not found for squad mate {0}", i);
            continue;
        }
        auto mate = std::make_shared<Ref<engine::GameObject>>();
        engine::Routine made =
            InstantiateLobby(self->ArenaPreviewHeroAssetReference, spawn->position(), glm::quat(1, 0, 0, 0), spawn, mate);
        co_yield std::move(made);
        if (!self) co_return;
        if (!*mate) {
            engine::Debug::LogError("Spawn squad mate is null");
            continue;
        }
        // A mate made at spawn point i normally lands at index i - 1. If an earlier one was
        // skipped, the later mates move down, so an index here is a position in the list and not a
        // spawn point number.
        self->SquadMates.push_back(*mate);
        (*mate)->SetActive(false);
        KeepAlive(mate->get());
    }
    const std::shared_ptr<HalvaneWebAPIShared::Dto::UserSquad> squad = PlayerSaveData::Instance().UserSquadData;
    // Without squad data the models stay in the list, inactive, and no builds are requested.
    if (!squad || !squad->squad_info) {
        co_return;
    }
    const int me = VelkoCore::Seam<VelkoCore::IRESTGameHost>::Get().FetchUserId();
    std::vector<std::int32_t> others;
    for (const auto& member : squad->squad_info->squad_member.value_or(std::vector<HalvaneWebAPIShared::Dto::Squad::SquadMember>{})) {
        // The player is drawn by the preview hero, so only the others count. With members 7, 9 and
        // 12 and the player being 9, `others` is 7, 12, and they are requested as indices 0 and 1.
        if (member.UserId != me) others.push_back(member.UserId);
    }
    // Hides every mate before the requests go out, so that a model shown earlier does not stay
    // visible for someone who has left the squad.
    self->HideSquadMembers();
    for (std::size_t k = 0; k < others.size(); ++k) {
        if (HubScreenHooks::Current().RequestSquadMateInfo) {
            HubScreenHooks::Current().RequestSquadMateInfo(static_cast<std::int32_t>(k), others[k]);
        } else {
            VelkoCore::SeamNotBuilt("HubScreenHooks::RequestSquadMateInfo", "the squad-mate builds");
        }
    }
}

void QuestSelectMenu::ShowCity(bool show)
{
    if (_cityMapGameObject) _cityMapGameObject->SetActive(show);
}

void QuestSelectMenu::ResetCameras()
{
    // Undoes ShowSkinSelect and ShowPetSelect. The class, character and loadout cameras are not
    // touched here; the picker routines lower those themselves.
    SetPriority(AppearanceCamera, 0);
    SetPriority(CityViewPetPickerCamera, 0);
    SetPriority(OverviewCamera, kOverviewAtRest);
}

void QuestSelectMenu::ShowSkinSelect()
{
    // Resetting first drops the pet camera to 0, so going straight from one selection to the other
    // never leaves both at 150.
    ResetCameras();
    SetPriority(AppearanceCamera, kSelectRaised);
}

void QuestSelectMenu::ShowPetSelect()
{
    ResetCameras();
    SetPriority(CityViewPetPickerCamera, kSelectRaised);
}

void QuestSelectMenu::ShowPreviewHero(bool show)
{
    // Stored even without a model, since LoadCityMap applies it when the hero is created.
    _previewHeroEnabled = show;
    if (HeroPreview) HeroPreview->gameObject()->SetActive(show);
}

void QuestSelectMenu::UpdateSkins()
{
    // Without the preview hero nothing below runs, and that includes the pet and inventory hooks
    // at the end.
    if (!HeroPreview) return;
    if (HubScreenHooks::Current().AssignAppearanceHero) {
        HubScreenHooks::Current().AssignAppearanceHero(*HeroPreview);
    } else {
        VelkoCore::SeamNotBuilt("HubScreenHooks::AssignAppearanceHero", "the appearance screen");
    }
    // The gun in the hero's right hand, from the gear the player wears.
    if (WeaponVisual* right = HeroPreview->WeaponVisualRight.get()) {
        const std::shared_ptr<InventoryDB> table = PlayerSaveData::Instance().Inventory().CurrentData();
        const std::shared_ptr<InventorySaveData> inventory = table ? table->GetData(true) : nullptr;
        if (inventory) {
            // The weapon routine gets its own map with a copy of each item, so later changes to
            // the inventory's slots do not alter the map it works on. An empty slot stays in the
            // map as null.
            auto equipped = std::make_shared<WeaponVisual::EquippedItems>();
            if (inventory->EquippedItems) {
                for (const auto& [slot, item] : *inventory->EquippedItems) {
                    (*equipped)[slot] = item ? std::make_shared<ItemData>(*item) : nullptr;
                }
            }
            // The argument means the opposite of the setting: HideHelmet false passes true.
            StartOnGameManager(right->GenerateWeapon(std::move(equipped), !GameLocalSettings::Settings().HideHelmet));
        }
    }
    HubScreenHooks::Run(HubScreenHooks::Current().AssignSelectedPet, "HubScreenHooks::AssignSelectedPet", "the pet screen");
    HubScreenHooks::Run(
        HubScreenHooks::Current().InventoryUpdateSkins, "HubScreenHooks::InventoryUpdateSkins", "the inventory screen");
}

void QuestSelectMenu::HideSquadMembers()
{
    for (const Ref<engine::GameObject>& mate : SquadMates) {
        if (mate) mate->SetActive(false);
    }
}

void QuestSelectMenu::UpdateSquadMember(std::int32_t index, const std::shared_ptr<UserSquadInfoDB>& info)
{
    // The order of the tests matters: the negative check comes before the cast to an unsigned type
    // and the range check before the element is read. With two mates, only 0 and 1 get through.
    if (!info || index < 0 || static_cast<std::size_t>(index) >= SquadMates.size() || !SquadMates[index]) return;
    // A model with the preview-hero component wears the mate's build, standing
    // when the hub reports the mate online and seated otherwise.
    if (auto* preview = SquadMates[index]->GetComponent<::Valdrenn::ArenaPreviewHero>()) {
        // The component type is written with its full namespace because the member
        // ArenaPreviewHero hides that name inside this class.
        preview->ShowPreview(*info);
        const std::vector<std::string> online =
            PlayerRulesHooks::Current().PlayersOnline ? PlayerRulesHooks::Current().PlayersOnline() : std::vector<std::string>{};
        // Matching is by exact name. A mate without a name counts as offline, and so does everyone
        // when the PlayersOnline hook is not set.
        const bool isOnline = info->Name.has_value() && std::find(online.begin(), online.end(), *info->Name) != online.end();
        preview->SetOnline(isOnline);
    }
    SquadMates[index]->SetActive(true);
}

void QuestSelectMenu::ReleaseSquadMates()
{
    AddressablesManager* assets = AddressablesManager::Instance();
    for (const Ref<engine::GameObject>& mate : SquadMates) {
        if (mate && assets != nullptr) {
            // The keep-alive mark is taken off before the release, reversing what KeepAlive did
            // when the mate was created.
            assets->RemoveDontDestroyAsset(AddressableGroupType::Lobby, mate.get());
            assets->ReleaseAsset(AddressableGroupType::Lobby, mate.get());
        }
    }
    // The list is emptied even when there was no assets manager to release through, so indices
    // held from before are no longer valid.
    SquadMates.clear();
}

void QuestSelectMenu::ReloadMap()
{
    VelkoMapExporter* exporter =
        _cityVisualMapGameObject ? _cityVisualMapGameObject->GetComponent<VelkoMapExporter>() : nullptr;
    // Nothing to reload until LoadCityMap has made a visual layer that carries an exporter.
    if (exporter == nullptr) return;
    const Ref<VelkoMapExporter> target(exporter);
    const engine::Transform* spawn = PlayerSpawnPointTransforms.empty() ? nullptr : PlayerSpawnPointTransforms.front().get();
    const glm::vec3 centre = (spawn != nullptr ? spawn->position() : glm::vec3(0.0f)) + LiveGameGroup().GameHubMapLoadOffset;
    const float half = MapLoadSize * 0.5f;
    // The lambda captures nothing and takes its inputs by value. They are copied into the routine,
    // which goes on running after ReloadMap has returned and the lambda is gone.
    auto reload = [](Ref<VelkoMapExporter> map, engine::Bounds bounds) -> engine::Routine {
        if (!map) co_return;
        // The old visuals are cleared before the new load starts, so the two sets do not overlap.
        map->ClearVisuals();
        engine::Routine load = map->LoadMapDataAddressables(bounds, false);
        co_yield std::move(load);
    };
    StartOnGameManager(reload(target, engine::Bounds{centre, glm::vec3(half)}));
}

} // namespace Valdrenn
