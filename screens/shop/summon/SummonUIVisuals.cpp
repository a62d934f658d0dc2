/*
 * Plays the opening of a summon chest: loading the model and its effects, the camera travel, the
 * fall, the sparks and the lid. SummonChest starts a numbered sequence that loads everything first
 * and then enables the dolly. From there events drive it: dolly positions and the fall progress
 * from Update go to CheckEntries, and the entries that trigger start the fall, show the sparks,
 * shake the camera or open the lid. The sequence number ties each lid opening to its own run, so
 * LidOpenedCallback is called at most once per sequence. Initialize has to run first, as it
 * connects these events.
 */
#include "screens/shop/summon/SummonUIVisuals.h"

#include "screens/shop/summon/ChestSequence.h"
#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/CameraEffects.h"
#include "framework/CoroutineExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/media/Cameras.h"
#include "platform/media/ParticleSystem.h"
#include "screens/shop/summon/SummonChestData.h"

#include <algorithm>
#include <cmath>

namespace Valdrenn {

using engine::Ref;

void SummonUIVisuals::Initialize()
{
    // A second call would subscribe every handler again and run each reaction twice.
    if (_initialized) return;
    _initialized = true;
    // The handlers capture a plain `this`, so the subscriptions held in `_subscriptions` must not
    // outlive this object.
    if (MoveDollyCamera* dolly = MoveDolly.get()) {
        _subscriptions.push_back(dolly->DollyEndedEvent.Subscribe([this] { _dollyEnded = true; }));
        _subscriptions.push_back(
            dolly->DollyPositionChangeEvent.Subscribe([this](float position) { CheckEntries(position, std::nullopt); }));
    }
    // The trigger only sets the flag; Update moves the chest from the next time it runs.
    if (ChestVisualData* fall = FirstChestVisual(VisualDatas, "Chest Fall")) {
        _subscriptions.push_back(fall->TriggerEvent.Subscribe([this](ChestVisualData&) { _falling = true; }));
    }
    if (ChestVisualData* open = FirstChestVisual(VisualDatas, "Chest Open")) {
        _subscriptions.push_back(open->TriggerEvent.Subscribe([this](ChestVisualData&) { OpenChestLid(true); }));
    }
    if (ChestVisualData* spark = FirstChestVisual(VisualDatas, "Chest Spark")) {
        _subscriptions.push_back(spark->TriggerEvent.Subscribe([this](ChestVisualData&) {
            for (const Ref<engine::GameObject>& object : _activeSparkEffects) {
                if (object) object->SetActive(true);
            }
        }));
    }
    for (const auto& entry : VisualDatas) {
        // Matches by prefix, so several swirl entries can exist and each is tinted. The tint hangs
        // on the pre-trigger event, which lets it use the rarity of the current sequence.
        if (entry && entry->Type.starts_with("Chest Swirl")) {
            _subscriptions.push_back(entry->PreTriggerEvent.Subscribe([this](ChestVisualData& e) { OnSwirl(e); }));
        }
    }
    if (ChestVisualData* shake = FirstChestVisual(VisualDatas, "Chest FallShake")) {
        _subscriptions.push_back(shake->TriggerEvent.Subscribe([this](ChestVisualData&) {
            if (CameraShakeManager* shaker = CameraShakeManager::Instance()) {
                shaker->Shake(ShakeIntensity, ShakeDuration, VirtualCamera.get());
            }
        }));
    }
}

// The work sits in a static routine that holds a Ref, so it can notice that this object was
// destroyed while it waited.
engine::Routine SummonUIVisuals::SummonChest(Rarities maxRarity, const SummonChestData* chestData)
{
    return SummonChestRoutine(Ref<SummonUIVisuals>(this), maxRarity, chestData);
}

engine::Routine SummonUIVisuals::SummonChestRoutine(Ref<SummonUIVisuals> self, Rarities maxRarity,
                                                    const SummonChestData* chestData)
{
    if (!self) co_return;
    self->Skipped = false;
    self->CurrentRarity = maxRarity;
    const std::uint64_t sequence = ++self->_sequence;
    // Marks this sequence as the one whose lid opening is awaited. An opening left over from an
    // earlier sequence carries another number and is ignored by RaiseLidOpened.
    self->_lidPendingSequence = sequence;
    for (const auto& entry : self->VisualDatas) {
        if (entry) entry->ResetTrigger();
    }
    // Runs before any loading, so a reused chest starts with its lid closed and the camera stays
    // off while assets load.
    self->ResetChest();
    const AssetReference* asset = chestData ? &chestData->AssetReferenceGameObject : nullptr;
    // The model is recognised by the address of its asset reference, not by its content. The same
    // record with a chest still alive reuses the model; anything else loads a new one.
    if (!(self->ChestGameObject && asset != nullptr && self->CurrentChestAsset == asset)) {
        self->CurrentChestAsset = asset;
        AddressablesManager* assets = AddressablesManager::Instance();
        if (asset == nullptr || !asset->RuntimeKeyIsValid() || assets == nullptr) {
            // A sequence without a usable chest record shows no chest.
            if (asset != nullptr && assets == nullptr) {
                engine::Debug::LogError("Summon chest: no asset manager to load the chest");
            }
            self->DestroyChest();
        } else {
            const glm::vec3 scale = chestData->Scale;
            // The load may finish after this object is gone. Nobody else would own the new model
            // then, so the callback destroys it.
            std::function<void(engine::GameObject*)> arrived = [self, asset, scale](engine::GameObject* object) {
                if (self) {
                    self->ChestArrived(object, asset, scale);
                } else if (object != nullptr) {
                    engine::Object::Destroy(object);
                }
            };
            engine::Routine load = assets->InstantiateAssetCoroutine(
                AddressableGroupType::ReleaseOnDestroy,
                std::make_shared<engine::AssetReferenceGameObject>(asset->AssetGUID), std::move(arrived));
            co_yield std::move(load);
            // Each wait may outlast the object, so `self` is tested again after a co_yield before
            // it is used.
            if (!self) co_return;
        }
    }
    engine::Routine show = ShowSequence(self, maxRarity, sequence);
    co_yield std::move(show);
}

void SummonUIVisuals::ChestArrived(engine::GameObject* object, const AssetReference* asset, const glm::vec3& scale)
{
    if (object == nullptr) {
        // The chest never arrived: this sequence plays without one.
        if (CurrentChestAsset == asset) {
            engine::Debug::LogWarning("Summon chest: the chest model did not load");
            DestroyChest();
        }
        return;
    }
    // A later sequence asked for another chest while this one loaded, so the late model is thrown
    // away and the current one stays.
    if (CurrentChestAsset != asset) {
        engine::Object::Destroy(object);
        return;
    }
    // Removes the previous model but leaves `CurrentChestAsset` as it is, so the new model still
    // matches its reference in the next sequence.
    DestroyChest();
    ChestGameObject = Ref<engine::GameObject>(object);
    engine::Transform* t = object->transform();
    t->SetParent(ChestTransform.get(), false);
    t->SetLocalPosition(ChestFallUpOffset);
    t->SetLocalEulerAngles(glm::vec3(0.0f));
    t->SetLocalScale(scale);
    // The first child is taken as the lid. A model without children has none; OpenChestLid then
    // does nothing and ShowSequence reports the opening itself.
    if (t->childCount() > 0) ChestLid = Ref<engine::Transform>(t->GetChild(0));
}

engine::Routine SummonUIVisuals::ShowSequence(Ref<SummonUIVisuals> self, Rarities maxRarity, std::uint64_t sequence)
{
    if (!self) co_return;
    self->_currentFallTime = 0.0f;
    self->_falling = false;
    engine::GameObject* chest = self->ChestGameObject.get();
    // A reused chest still rests where its last fall ended and has to go back up before it can
    // fall again.
    if (chest != nullptr) chest->transform()->SetLocalPosition(self->ChestFallUpOffset);
    const ChestVisualData::Parents parents{
        {TransformParentType::AttachedToChestGameObject, Ref<engine::Transform>(chest ? chest->transform() : nullptr)},
        {TransformParentType::AttachedToChestPositionTransform, self->ChestTransform}};
    // The copy keeps the entries alive and the loop valid across the waits, during which
    // `VisualDatas` could change.
    const std::vector<std::shared_ptr<ChestVisualData>> entries = self->VisualDatas;
    for (const auto& entry : entries) {
        engine::Routine load = ChestVisualData::Load(entry, parents);
        co_yield std::move(load);
        if (!self) co_return;
    }
    // Sparks of earlier sequences are hidden, not destroyed, so a rarity that comes up again can
    // reuse them.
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
    if (!self) co_return;
    // Cleared before the camera is enabled; an end reported by an earlier travel would otherwise
    // finish the wait below at once.
    self->_dollyEnded = false;
    self->EnableCamera();
    // A destroyed object or a skip also ends the wait. Without the test of `self` the condition
    // would read a dead object.
    engine::WaitUntil travelled([self] { return !self || self->_dollyEnded || self->Skipped; });
    co_yield travelled;
    if (!self) co_return;
    // True only while a lid routine started by this very sequence is turning; that routine then
    // reports the end itself.
    const auto opening = [&self, sequence] {
        return self->_openLidCoroutine && self->_openLidCoroutine.running() && self->_lidOpeningSequence == sequence;
    };
    if (self->_lidPendingSequence == sequence && !opening() && self->ChestLid) {
        // A skip reaches the end position only on the dolly's next frame.
        co_yield nullptr;
        if (!self) co_return;
    }
    // Covers a sequence in which nothing opened a lid, for example one without a chest. Without
    // this call, whoever waits for LidOpenedCallback would wait forever.
    if (self->_lidPendingSequence == sequence && !opening()) {
        engine::Debug::LogWarning("Summon chest: no lid opened in this sequence");
        self->RaiseLidOpened(sequence);
    }
}

// Makes the spark of a rarity and its extra copies once per asset id and takes them from the cache
// afterwards. Without design data, a usable reference or a chest it leaves the active list empty,
// and the sequence goes on without sparks.
engine::Routine SummonUIVisuals::PrepareSpark(Ref<SummonUIVisuals> self, Rarities maxRarity)
{
    const std::shared_ptr<CraftManagerData> craft = ChestCraftDesign();
    if (!self || !craft) co_return;
    const auto reference = craft->RaritySpark.find(maxRarity);
    if (reference == craft->RaritySpark.end() || !reference->second.RuntimeKeyIsValid()) co_return;
    const std::string id = reference->second.AssetGUID;
    const auto cached = self->_cachedSparkEffects.find(id);
    // A cached spark destroyed with a replaced chest counts as absent.
    if (cached == self->_cachedSparkEffects.end() || !cached->second) {
        engine::GameObject* chest = self->ChestGameObject.get();
        AddressablesManager* assets = AddressablesManager::Instance();
        if (chest == nullptr || assets == nullptr) co_return;
        Ref<engine::Transform> parent(chest->transform());
        Ref<engine::GameObject> delivered;
        std::function<void(engine::GameObject*)> arrived = [&delivered](engine::GameObject* object) {
            delivered = Ref<engine::GameObject>(object);
        };
        engine::Routine load = assets->InstantiateAssetCoroutine(
            AddressableGroupType::ReleaseOnDestroy, std::make_shared<engine::AssetReferenceGameObject>(id),
            parent.get(), std::move(arrived));
        co_yield std::move(load);
        engine::GameObject* spark = delivered.get();
        if (!self || spark == nullptr) co_return;
        spark->transform()->SetLocalPosition(craft->SparkOffset);
        // The spark stays hidden until the "Chest Spark" entry triggers and switches on the active
        // list.
        spark->SetActive(false);
        self->_cachedSparkEffects[id] = delivered;
        std::size_t count = craft->ExtraSparkOffsets.size();
        if (const auto limit = craft->MaxExtraSparksByRarity.find(maxRarity);
            limit != craft->MaxExtraSparksByRarity.end()) {
            // With 4 offsets, a limit of 2 gives 2 copies, a negative limit gives none and a
            // rarity without an entry gets all 4. The negative value is raised to 0 before the
            // cast, as it would turn into a huge unsigned number.
            count = std::min(count, static_cast<std::size_t>(std::max(limit->second, 0)));
        }
        std::vector<Ref<engine::GameObject>> copies;
        for (std::size_t i = 0; i < count; ++i) {
            engine::GameObject* copy = engine::Object::Instantiate(*spark, spark->transform()->parent());
            if (copy == nullptr) continue;
            copy->transform()->SetLocalPosition(craft->SparkOffset + craft->ExtraSparkOffsets[i]);
            copies.emplace_back(copy);
        }
        self->_cachedSparkExtraEffects[id] = std::move(copies);
    }
    const Ref<engine::GameObject> spark = self->_cachedSparkEffects[id];
    if (!spark) co_return;
    // Replaces the list with the main spark; the copies that still exist are added behind it.
    self->_activeSparkEffects = {spark};
    if (const auto copies = self->_cachedSparkExtraEffects.find(id); copies != self->_cachedSparkExtraEffects.end()) {
        for (const Ref<engine::GameObject>& copy : copies->second) {
            if (copy) self->_activeSparkEffects.push_back(copy);
        }
    }
}

void SummonUIVisuals::CheckEntries(float position, std::optional<float> fallAlpha)
{
    // Triggers run handlers inside the loop, so it goes over a copy that those handlers cannot
    // invalidate.
    const std::vector<std::shared_ptr<ChestVisualData>> entries = VisualDatas;
    for (const auto& entry : entries) {
        if (entry) entry->CheckTrigger(CurrentRarity, position, Skipped, fallAlpha);
    }
}

void SummonUIVisuals::OnSwirl(ChestVisualData& entry)
{
    TintChestSwirl(entry, CurrentRarity);
}

// Advances the fall by one frame. The chest moves from its raised offset to zero: with an offset
// of 4 in y and a curve value of 0.25 it stands at 3.
void SummonUIVisuals::Update()
{
    if (!_falling) return;
    _currentFallTime += engine::Time::deltaTime();
    // A fall time of 0 or less (or not a number) ends the fall at once.
    const bool timed = ChestFallTime > 0.0f;
    const float progress = timed ? _currentFallTime / ChestFallTime : 1.0f;
    engine::GameObject* chest = ChestGameObject.get();
    if (!timed || _currentFallTime >= ChestFallTime) {
        _falling = false;
        if (chest != nullptr) chest->transform()->SetLocalPosition(glm::vec3(0.0f));
    } else {
        // An empty curve falls back to linear motion. A curve value outside 0 to 1 is clamped, and
        // one that is not finite puts the chest at its resting place.
        float f = FallCurve.length() > 0 ? FallCurve.Evaluate(progress) : progress;
        f = std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 1.0f;
        if (chest != nullptr) {
            chest->transform()->SetLocalPosition(
                glm::vec3((1.0f - f) * ChestFallUpOffset.x, (1.0f - f) * ChestFallUpOffset.y, 0.0f));
        }
    }
    // Also reached on the frame that ends the fall, so entries waiting for its end are checked.
    // The progress can then exceed 1, as 0.55 seconds of a 0.5 second fall gives 1.1.
    CheckEntries(0.0f, progress);
}

void SummonUIVisuals::Skip()
{
    Skipped = true;
    if (MoveDollyCamera* dolly = MoveDolly.get()) {
        if (engine::TrackedDolly* body = dolly->Dolly()) {
            const int waypoints = dolly->DollyPath ? dolly->DollyPath->waypointCount() : 0;
            // The last waypoint has index count - 1, so 5 waypoints and an extra of 1 give
            // position 5, one step past the last.
            body->pathPosition = static_cast<float>(SkipExtraPathPosition + waypoints - 1);
        }
    }
    // Update does nothing once the flag is off, so the chest has to be put at its resting place
    // here.
    _falling = false;
    if (ChestGameObject) ChestGameObject->transform()->SetLocalPosition(glm::vec3(0.0f));
}

// The lid belongs to the chest model, so both references are dropped together. Works without a
// chest too.
void SummonUIVisuals::DestroyChest()
{
    if (ChestGameObject) engine::Object::Destroy(ChestGameObject.get());
    ChestGameObject = nullptr;
    ChestLid = nullptr;
}

// Releases the chest, all cached sparks and the effects of the entries. Sparks hang under the
// chest and may already be gone with it, hence the test of each one.
void SummonUIVisuals::Clear()
{
    DestroyChest();
    for (const auto& [id, spark] : _cachedSparkEffects) {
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
    for (const auto& entry : VisualDatas) {
        if (entry) entry->Clear(AfterAudioComplete::Destroy);
    }
    _falling = false;
}

// Prepares for another run without unloading: the chest model and the cached sparks stay.
void SummonUIVisuals::ResetChest()
{
    OpenChestLid(false);
    ResetCamera();
    for (const auto& entry : VisualDatas) {
        if (entry) entry->Clear(AfterAudioComplete::Destroy);
    }
}

void SummonUIVisuals::ResetCamera()
{
    if (MoveDollyCamera* dolly = MoveDolly.get()) {
        dolly->ResetPosition();
        dolly->SetEnabled(false);
    }
}

void SummonUIVisuals::EnableCamera()
{
    if (MoveDollyCamera* dolly = MoveDolly.get()) {
        // After a skip during loading the position set by Skip must stand; a reset would send the
        // camera back to the start of its path.
        if (!Skipped) dolly->ResetPosition();
        dolly->SetEnabled(true);
    }
}

void SummonUIVisuals::OpenChestLid(bool open)
{
    if (!ChestLid) return;
    if (!open) {
        // Closing is immediate and starts no routine.
        ChestLid->SetLocalEulerAngles(ChestOpenRotationCloseEuler);
        return;
    }
    // A second trigger during an opening is ignored, so the lid does not start turning anew.
    if (_openLidCoroutine && _openLidCoroutine.running()) return;
    // Stamped before the routine starts, so the number is already right if its first step runs at
    // once.
    _lidOpeningSequence = _sequence;
    _openLidCoroutine = engine::Coroutine();
    _openLidCoroutine = StartOnGameManager(LidRoutine(Ref<SummonUIVisuals>(this), ChestLid, _sequence), this);
}

engine::Routine SummonUIVisuals::LidRoutine(Ref<SummonUIVisuals> self, Ref<engine::Transform> lid,
                                            std::uint64_t sequence)
{
    if (!self) co_return;
    engine::Routine rotate = VelkoCore::CoroutineExtensions::RotateEuler(
        lid.get(), self->ChestOpenRotationOpenEuler, false, self->ChestLidOpenTime, nullptr);
    co_yield std::move(rotate);
    if (!self) co_return;
    // The rotation also ends when the lid is destroyed while it turns: the
    // opening is over either way, so later openings work and nobody waits.
    if (!lid) engine::Debug::LogWarning("Summon chest: the lid was destroyed while opening");
    // The handle is cleared before the callback runs, so code called from there already sees the
    // opening as finished and can start another.
    self->_openLidCoroutine = engine::Coroutine();
    self->RaiseLidOpened(sequence);
}

void SummonUIVisuals::RaiseLidOpened(std::uint64_t sequence)
{
    if (_lidPendingSequence != sequence || sequence == 0) return;
    // Cleared before the callback: if that starts a new sequence, clearing afterwards would wipe
    // the new number and its opening would never be reported.
    _lidPendingSequence = 0;
    if (LidOpenedCallback) {
        // Calls a copy, since the callback may replace or clear LidOpenedCallback while it runs.
        const std::function<void()> callback = LidOpenedCallback;
        callback();
    }
}

}  // namespace Valdrenn
