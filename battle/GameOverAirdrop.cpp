/*
 * Runs the chest show as a chain of coroutines: PlayAnimation pins the object, PlayRoutine places
 * the landing point and gets the chest, and ShowRoutine loads the visual entries and sparks, then
 * calls Update once per frame until Skipped is set. Update advances the clocks and lets the
 * entries check their triggers; their events come back through the handlers attached by
 * Initialize, which start the fall, the lid, the sparks and the shake. Spawned objects are held as
 * Refs and tested before use, because unloading the map can destroy them between shows.
 */
#include "battle/GameOverAirdrop.h"

#include "screens/shop/summon/ChestSequence.h"
#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/CameraEffects.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "combat/hero/Hero.h"
#include "framework/CoroutineExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/media/ParticleSystem.h"
#include "platform/navigation/AstarPath.h"
#include "platform/physics/Camera.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace Valdrenn {

using engine::Ref;

namespace {

// The distance asked for and the least distance accepted: a node found 1.3 from the hero will do,
// one at 1.1 will not.
constexpr float kLandingDistance = 1.5f;
constexpr float kLandingTolerance = 1.2f;

Hero* PlayerHero()
{
    GameManager* game = GameManager::Instance();
    return game != nullptr ? game->PlayerHero.get() : nullptr;
}

// Turns `t` to face `target`; with `yawOnly` only about the vertical axis.
void Face(engine::Transform& t, const glm::vec3& target, bool yawOnly)
{
    glm::vec3 direction = target - t.position();
    if (yawOnly) direction.y = 0.0f;
    // A squared length below 1e-12 means the points practically coincide; normalising it could
    // give NaN, so the old rotation stays.
    if (glm::dot(direction, direction) < 1e-12f) return;
    t.SetRotation(engine::Quaternion::LookRotation(glm::normalize(direction)));
}

}  // namespace

glm::vec3 GameOverAirdrop::LandingPoint(const glm::vec3& heroPosition)
{
    const engine::Camera* camera = engine::Camera::main();
    const engine::AstarPath* astar = engine::AstarPath::active();
    if (camera != nullptr && astar != nullptr) {
        const engine::Transform* view = camera->transform();
        const glm::vec3 forward = view->forward();
        const glm::vec3 right = view->right();
        for (const glm::vec3& direction : {forward, right, -right, -forward}) {
            // The nearest node can lie far from the point asked for. If a wall pulls it back to
            // 0.8 from the hero, the test below rejects it and the next direction is tried.
            const engine::NNInfo nearest = astar->GetNearest(heroPosition + kLandingDistance * direction);
            if (nearest.node != nullptr && glm::distance(nearest.node->position, heroPosition) >= kLandingTolerance) {
                return nearest.node->position;
            }
        }
    }
    // This fallback is not checked against the navigation graph.
    return heroPosition + glm::vec3(0.0f, 0.0f, kLandingDistance);
}

void GameOverAirdrop::Initialize()
{
    // Each show calls this, but a second round of subscriptions would run every handler twice per
    // event.
    if (_initialized) return;
    _initialized = true;
    if (ChestVisualData* fall = FirstChestVisual(VisualDatas, "Chest Fall")) {
        // The handlers capture a plain this, so their subscriptions are kept in a member of the
        // same object.
        _subscriptions.push_back(fall->TriggerEvent.Subscribe([this](ChestVisualData&) { OnFall(); }));
    }
    if (ChestVisualData* open = FirstChestVisual(VisualDatas, "Chest Open")) {
        _subscriptions.push_back(open->TriggerEvent.Subscribe([this](ChestVisualData&) { OpenChestLid(true); }));
    }
    if (ChestVisualData* spark = FirstChestVisual(VisualDatas, "Chest Spark")) {
        _subscriptions.push_back(spark->TriggerEvent.Subscribe([this](ChestVisualData&) {
            // The list is read when the event fires, so this one subscription lights whatever
            // sparks the current show prepared.
            for (const Ref<engine::GameObject>& object : _activeSparkEffects) {
                if (object) object->SetActive(true);
            }
        }));
    }
    // Every entry with this type prefix is hooked, not just the first, and on the event before the
    // trigger.
    for (const auto& entry : VisualDatas) {
        if (entry && entry->Type.starts_with("Chest Swirl")) {
            _subscriptions.push_back(entry->PreTriggerEvent.Subscribe([this](ChestVisualData& e) { OnSwirl(e); }));
        }
    }
    if (ChestVisualData* shake = FirstChestVisual(VisualDatas, "Chest FallShake")) {
        _subscriptions.push_back(shake->TriggerEvent.Subscribe([this](ChestVisualData&) {
            if (CameraShakeManager* shaker = CameraShakeManager::Instance()) {
                shaker->Shake(ShakeIntensity, ShakeDuration, nullptr);
            }
        }));
    }
}

engine::Routine GameOverAirdrop::PlayAnimation(Rarities maxRarity)
{
    // The routine needs an owning pointer to keep the object alive across its yields; lock() gives
    // none if no shared pointer owns it.
    std::shared_ptr<GameOverAirdrop> self = weak_from_this().lock();
    if (!self) {
        engine::Debug::LogError("Airdrop: the chest settings are not held by a shared pointer; no show");
        return {};
    }
    return PlayRoutine(std::move(self), maxRarity);
}

engine::Routine GameOverAirdrop::PlayRoutine(std::shared_ptr<GameOverAirdrop> self, Rarities maxRarity)
{
    self->Initialize();
    // The last show left this true, and the frame loop would not run at all if it stayed so.
    self->Skipped = false;
    self->CurrentRarity = maxRarity;
    for (const auto& entry : self->VisualDatas) {
        if (entry) entry->ResetTrigger();
    }
    self->ResetChest();

    // The landing point, under the map so that unloading it removes it.
    if (!self->_chestPositionTransform) {
        self->_chestPositionTransform = Ref<engine::Transform>(engine::GameObject::Create("ChestPositionTransform")->transform());
    }
    engine::Transform* landing = self->_chestPositionTransform.get();
    LevelManager* levels = LevelManager::Instance();
    if (Map* map = levels != nullptr ? levels->CurrentMap.get() : nullptr) landing->SetParent(map->transform(), true);
    const Hero* hero = PlayerHero();
    // Without a hero the search starts from the landing object's own current position.
    const glm::vec3 heroPosition = hero != nullptr ? hero->transform()->position() : landing->position();
    landing->SetPosition(LandingPoint(heroPosition));
    if (hero != nullptr) Face(*landing, hero->LastTransformPosition, false);

    // The chest: reused while it stands and the template is unchanged.
    const std::string guid = self->ChestData.AssetReferenceGameObject.AssetGUID;
    if (!(self->ChestGameObject && !guid.empty() && self->CurrentChestAsset == guid)) {
        // Recorded before the load starts, so that ChestArrived can recognise a late delivery: if
        // template A arrives after B has been requested, the GUIDs differ and A's object is
        // destroyed.
        self->CurrentChestAsset = guid;
        AddressablesManager* assets = AddressablesManager::Instance();
        if (guid.empty() || assets == nullptr) {
            self->DestroyChest();
        } else {
            std::function<void(engine::GameObject*)> arrived = [self, guid](engine::GameObject* object) {
                self->ChestArrived(object, guid);
            };
            engine::Routine load = assets->InstantiateAssetCoroutine(AddressableGroupType::ReleaseOnDestroy,
                std::make_shared<engine::AssetReferenceGameObject>(guid), std::move(arrived));
            co_yield std::move(load);
        }
    }
    if (!self->ChestGameObject) {
        // Nothing to show: the show ends and the claim goes on.
        engine::Debug::LogWarning("Airdrop: the chest template delivered no chest; the show ends");
        self->Skip();
        co_return;
    }
    engine::Routine show = ShowRoutine(self, maxRarity);
    co_yield std::move(show);
}

void GameOverAirdrop::ChestArrived(engine::GameObject* object, const std::string& guid)
{
    if (object == nullptr) return;
    if (CurrentChestAsset != guid || !_chestPositionTransform) {
        engine::Object::Destroy(object);
        return;
    }
    // The old chest goes only now that its replacement exists. This also clears ChestLid, so a
    // template without children leaves no stale lid.
    DestroyChest();
    ChestGameObject = Ref<engine::GameObject>(object);
    engine::Transform* t = object->transform();
    // Parent first: the local values below are relative to the landing point.
    t->SetParent(_chestPositionTransform.get(), false);
    t->SetLocalPosition(ChestFallUpOffset);
    t->SetLocalEulerAngles(glm::vec3(0.0f));
    t->SetLocalScale(ChestData.Scale);
    // The template's first child is taken as the lid; without one, OpenChestLid does nothing.
    if (t->childCount() > 0) ChestLid = Ref<engine::Transform>(t->GetChild(0));
}

engine::Routine GameOverAirdrop::ShowRoutine(std::shared_ptr<GameOverAirdrop> self, Rarities maxRarity)
{
    self->_currentUpdateTime = 0.0f;
    self->_currentFallUpdateTime = 0.0f;
    self->_falling = false;
    // This raw pointer is used only before the first yield; after that the chest could be gone, so
    // the parents hold Refs.
    engine::GameObject* chest = self->ChestGameObject.get();
    chest->transform()->SetLocalPosition(self->ChestFallUpOffset);
    const ChestVisualData::Parents parents{
        {TransformParentType::AttachedToChestGameObject, Ref<engine::Transform>(chest->transform())},
        {TransformParentType::AttachedToChestPositionTransform, self->_chestPositionTransform}};
    // A copy, because VisualDatas could change while a load is waited for.
    const std::vector<std::shared_ptr<ChestVisualData>> entries = self->VisualDatas;
    for (const auto& entry : entries) {
        engine::Routine load = ChestVisualData::Load(entry, parents);
        co_yield std::move(load);
    }
    // Sparks of all rarities stay cached from earlier shows, so all are switched off before this
    // show's are chosen.
    for (const auto& [id, spark] : self->_cachedSparkEffects) {
        if (spark) spark->SetActive(false);
    }
    for (const auto& [id, copies] : self->_cachedSparkExtraEffects) {
        for (const Ref<engine::GameObject>& copy : copies) {
            if (copy) copy->SetActive(false);
        }
    }
    self->_activeSparkEffects.clear();
    engine::Routine spark = PrepareSpark(self, maxRarity);
    co_yield std::move(spark);
    // A skip during the loads above means that no frame of the show runs.
    while (!self->Skipped) {
        self->Update();
        co_yield nullptr;
    }
}

engine::Routine GameOverAirdrop::PrepareSpark(std::shared_ptr<GameOverAirdrop> self, Rarities maxRarity)
{
    const std::shared_ptr<CraftManagerData> craft = ChestCraftDesign();
    // Leaving early here or below only costs the sparks: the active list is already empty and the
    // show goes on.
    if (!craft) co_return;
    const auto reference = craft->RaritySpark.find(maxRarity);
    if (reference == craft->RaritySpark.end() || !reference->second.RuntimeKeyIsValid()) co_return;
    const std::string id = reference->second.AssetGUID;
    const auto cached = self->_cachedSparkEffects.find(id);
    // A cached spark destroyed with its chest counts as absent.
    if (cached == self->_cachedSparkEffects.end() || !cached->second) {
        engine::GameObject* chest = self->ChestGameObject.get();
        AddressablesManager* assets = AddressablesManager::Instance();
        if (chest == nullptr || assets == nullptr) co_return;
        Ref<engine::GameObject> delivered;
        std::function<void(engine::GameObject*)> arrived = [&delivered](engine::GameObject* object) {
            delivered = Ref<engine::GameObject>(object);
        };
        engine::Routine load = assets->InstantiateAssetCoroutine(AddressableGroupType::ReleaseOnDestroy,
            std::make_shared<engine::AssetReferenceGameObject>(id), chest->transform(), std::move(arrived));
        co_yield std::move(load);
        engine::GameObject* made = delivered.get();
        if (made == nullptr) co_return;
        made->transform()->SetLocalPosition(craft->SparkOffset);
        // Stays dark until the spark entry triggers.
        made->SetActive(false);
        self->_cachedSparkEffects[id] = delivered;
        std::size_t count = craft->ExtraSparkOffsets.size();
        if (const auto limit = craft->MaxExtraSparksByRarity.find(maxRarity); limit != craft->MaxExtraSparksByRarity.end()) {
            // A limit of 3 with 5 offsets gives 3 copies, and a negative limit gives none; cast
            // unclamped, it would become a huge count. A rarity without a limit gets a copy for
            // every offset.
            count = std::min(count, static_cast<std::size_t>(std::max(limit->second, 0)));
        }
        std::vector<Ref<engine::GameObject>> copies;
        for (std::size_t i = 0; i < count; ++i) {
            engine::GameObject* copy = engine::Object::Instantiate(*made, made->transform()->parent());
            if (copy == nullptr) continue;
            // Extra offsets are relative to the main spark, not to the chest.
            copy->transform()->SetLocalPosition(craft->SparkOffset + craft->ExtraSparkOffsets[i]);
            copies.emplace_back(copy);
        }
        self->_cachedSparkExtraEffects[id] = std::move(copies);
    }
    const Ref<engine::GameObject> made = self->_cachedSparkEffects[id];
    if (!made) co_return;
    // Replaces the list with the main spark; the copies that still exist follow.
    self->_activeSparkEffects = {made};
    if (const auto copies = self->_cachedSparkExtraEffects.find(id); copies != self->_cachedSparkExtraEffects.end()) {
        for (const Ref<engine::GameObject>& copy : copies->second) {
            if (copy) self->_activeSparkEffects.push_back(copy);
        }
    }
}

void GameOverAirdrop::Update()
{
    const float dt = engine::Time::deltaTime();
    _currentUpdateTime += dt;
    // Holding copies of the pointers keeps both loops valid if a handler changes the list.
    const std::vector<std::shared_ptr<ChestVisualData>> entries = VisualDatas;
    // The fall is advanced before the timed checks, so a fall started by those checks first moves
    // the chest on the next frame.
    if (_falling) {
        _currentFallUpdateTime += dt;
        // A fall time of 0 or less (or not a number) ends the fall at once.
        const bool timed = ChestFallTime > 0.0f;
        // With a fall time of 1.2, 0.6 seconds give 0.5; without curve keys a start height of 5 is
        // then down to 2.5.
        const float alpha = timed ? _currentFallUpdateTime / ChestFallTime : 1.0f;
        engine::GameObject* chest = ChestGameObject.get();
        if (!timed || _currentFallUpdateTime >= ChestFallTime) {
            _falling = false;
            if (chest != nullptr) chest->transform()->SetLocalPosition(glm::vec3(0.0f));
        } else if (chest != nullptr) {
            float c = FallCurve.keys.empty() ? alpha : FallCurve.Evaluate(alpha);
            // Clamping keeps an overshooting curve from pushing the chest past its landing point.
            // A NaN would pass through clamp, so it counts as landed.
            c = std::isfinite(c) ? std::clamp(c, 0.0f, 1.0f) : 1.0f;
            chest->transform()->SetLocalPosition(
                glm::vec3((1.0f - c) * ChestFallUpOffset.x, (1.0f - c) * ChestFallUpOffset.y, 0.0f));
        }
        for (const auto& entry : entries) {
            // Entries are checked here against the share of the fall, and below against the show's
            // clock. On the last frame the share can exceed 1, for example 1.26 / 1.2 = 1.05.
            if (entry) entry->CheckTrigger(CurrentRarity, 0.0f, Skipped, alpha);
        }
    }
    float last = 0.0f;
    for (const auto& entry : entries) {
        if (!entry) continue;
        entry->CheckTrigger(CurrentRarity, _currentUpdateTime, Skipped, std::nullopt);
        last = std::max(last, entry->TriggerPosition);
    }
    // The show ends on the first frame that reaches the latest trigger position: with 0.5 and 3.2
    // that is at 3.2 or just after. An empty list ends it on the first frame. A fall still under
    // way is cut short, as Skip sets the chest down.
    if (last <= _currentUpdateTime) Skip();
}

void GameOverAirdrop::OnFall()
{
    // Set before the checks below, so the chest falls even without a hero to turn.
    _falling = true;
    Hero* hero = PlayerHero();
    engine::Transform* landing = _chestPositionTransform.get();
    if (hero == nullptr || landing == nullptr) return;
    // Both turn about the vertical axis only, so neither the chest nor the hero tilts when their
    // heights differ.
    Face(*landing, hero->LastTransformPosition, true);
    Face(*hero->transform(), landing->position(), true);
}

void GameOverAirdrop::OnSwirl(ChestVisualData& entry)
{
    TintChestSwirl(entry, CurrentRarity);
}

void GameOverAirdrop::Skip()
{
    // ShowRoutine sees this at its next loop test and finishes.
    Skipped = true;
    _falling = false;
    if (ChestGameObject) ChestGameObject->transform()->SetLocalPosition(glm::vec3(0.0f));
}

bool GameOverAirdrop::LidOpening() const { return _openLidCoroutine && _openLidCoroutine.running(); }

void GameOverAirdrop::OpenChestLid(bool open)
{
    if (!ChestLid) return;
    if (!open) {
        // Closing is immediate; only opening is animated.
        ChestLid->SetLocalEulerAngles(ChestOpenRotationCloseEuler);
        return;
    }
    if (LidOpening()) return;
    _openLidCoroutine = engine::Coroutine();
    // The routine runs on its own beside the show and gets a weak pointer, so a turning lid does
    // not keep this object alive.
    _openLidCoroutine = StartOnGameManager(LidRoutine(weak_from_this(), ChestLid));
}

engine::Routine GameOverAirdrop::LidRoutine(std::weak_ptr<GameOverAirdrop> self, Ref<engine::Transform> lid)
{
    std::function<float(float)> curve;
    float duration = 0.0f;
    glm::vec3 open{0.0f};
    // The settings are copied out here and the owning pointer is released before the wait; the
    // curve is captured by value for the same reason.
    if (const std::shared_ptr<GameOverAirdrop> owner = self.lock()) {
        if (!owner->ChestLidOpenCurve.keys.empty()) {
            curve = [easing = owner->ChestLidOpenCurve](float r) { return easing.Evaluate(r); };
        }
        duration = owner->ChestLidOpenTime;
        open = owner->ChestOpenRotationOpenEuler;
    }
    // The rotation ends early when the lid is destroyed with its chest.
    engine::Routine rotate = VelkoCore::CoroutineExtensions::RotateEuler(lid.get(), open, false, duration, curve);
    co_yield std::move(rotate);
    // Locked again because the owner may have gone while the lid turned.
    if (const std::shared_ptr<GameOverAirdrop> owner = self.lock()) owner->_openLidCoroutine = engine::Coroutine();
}

void GameOverAirdrop::ResetChest()
{
    OpenChestLid(false);
    for (const auto& entry : VisualDatas) {
        if (entry) entry->Clear(AfterAudioComplete::Destroy);
    }
}

void GameOverAirdrop::DestroyChest()
{
    if (ChestGameObject) engine::Object::Destroy(ChestGameObject.get());
    // CurrentChestAsset keeps its value, but the reuse test also needs a standing chest, so the
    // next show loads a new one.
    ChestGameObject = nullptr;
    ChestLid = nullptr;
}

void GameOverAirdrop::Cleanup()
{
    // The turn is stopped before the lid it works on is destroyed.
    if (LidOpening()) engine::Routines::Stop(_openLidCoroutine);
    _openLidCoroutine = engine::Coroutine();
    DestroyChest();
    for (const auto& entry : VisualDatas) {
        if (entry) entry->Clear(AfterAudioComplete::Destroy);
    }
    for (const auto& [id, spark] : _cachedSparkEffects) {
        // Sparks are children of the chest and may already be gone with it, hence the test.
        if (spark) engine::Object::Destroy(spark.get());
    }
    _cachedSparkEffects.clear();
    for (const auto& [id, copies] : _cachedSparkExtraEffects) {
        for (const Ref<engine::GameObject>& copy : copies) {
            if (copy) engine::Object::Destroy(copy.get());
        }
    }
    _cachedSparkExtraEffects.clear();
    _activeSparkEffects.clear();
    // The landing point and the event subscriptions are kept, so another show can follow without
    // attaching handlers again.
    _falling = false;
}

}  // namespace Valdrenn

// Covers only the design fields listed in the header's describe macro; run-time state such as
// Skipped is not part of the record.
VALDRENN_RECORD_TABLES(Valdrenn::GameOverAirdrop)
