/*
 * Carries a pooled particle through its use: claimed, placed and played, then handed back. Three
 * things can end a use: the life timer in Update, the particle system's stop event, and the object
 * being disabled. They all lead to ReturnToPool and first check _claimed, which Claim sets and
 * Release clears, so a particle already released is not returned again. DefaultVelkoParticle adds
 * placement with sound and a way to spawn from a pool by guid.
 */
#include "combat/particles/VelkoParticle.h"

#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "combat/CombatRoutineHost.h"
#include "combat/particles/BattleParticles.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/media/ParticleSystem.h"
#include "ui/audio/MusicManager.h"

#include <vector>

namespace Valdrenn {

void VelkoParticle::Claim()
{
    _claimed = true;
    _currentLifeTime = 0.0f;
}

void VelkoParticle::Release()
{
    // Cleared before the deactivation and the Stop below: OnDisable and OnStopCallback both do
    // nothing on an unclaimed particle, so the release cannot trigger another return.
    _claimed = false;
    _currentLifeTime = 0.0f;
    gameObject()->SetActive(false);
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
        transform()->SetParent(pools->transform());
    }
    TryInit();
    if (engine::ParticleSystem* system = GetParticleSystem()) {
        system->Stop(true);
        system->Clear(true);
    }
}

engine::ParticleSystem* VelkoParticle::GetParticleSystem()
{
    if (!_particleSystem) {
        // Inactive children are searched too, since Release gets here after it has deactivated the
        // object.
        _particleSystem = engine::Ref<engine::ParticleSystem>(gameObject()->GetComponentInChildren<engine::ParticleSystem>(true));
    }
    return _particleSystem.get();
}

void VelkoParticle::ReturnToPool()
{
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (pools == nullptr) {
        return;
    }
    // The pool is found by group type and asset reference, so both must be set on the particle.
    // Without a pool nothing happens and it stays claimed.
    if (const ObjectPoolManager::PoolPtr pool = pools->GetAssetReferencePool(_assetGroupType, _assetReferenceGameObject)) {
        pool->Release(this);
    }
}

void VelkoParticle::TryInit()
{
    engine::ParticleSystem* system = GetParticleSystem();
    if (system == nullptr) {
        return;
    }
    engine::GameObject* object = system->gameObject();
    // The notifier sits on the particle system's object, which may be a child. It is looked up
    // first because TryInit runs at each release and would otherwise add another one every time.
    auto* notifier = object->GetComponent<ParticleSystemStopCallback>();
    if (notifier == nullptr) {
        notifier = object->AddComponent<ParticleSystemStopCallback>();
    }
    if (notifier != nullptr) {
        const engine::Ref<VelkoParticle> self(this);
        notifier->Init([self] {
            if (VelkoParticle* particle = self.get()) particle->OnStopCallback();
        });
    }
}

void VelkoParticle::OnStopCallback()
{
    if (_claimed) {
        ReturnToPool();
    }
}

namespace {

engine::Routine ReturnNextFrame(engine::Ref<VelkoParticle> particle)
{
    co_yield engine::WaitForNextFrame{};
    // One frame later the particle may be destroyed or already released; in both cases there is
    // nothing left to return.
    if (VelkoParticle* p = particle.get(); p != nullptr && p->IsClaimed()) {
        p->ReturnToPool();
    }
}

}  // namespace

void VelkoParticle::OnDisable()
{
    if (!_claimed) {
        return;
    }
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || !manager->gameObject()->activeInHierarchy()) {
        return;
    }
    // Runs on the manager because the particle itself is just being disabled.
    manager->StartCoroutine(ReturnNextFrame(engine::Ref<VelkoParticle>(this)));
}

void VelkoParticle::Update()
{
    // A LifeTime of 0 or less means no timer. The last test makes the timer fire once per claim:
    // with LifeTime 2, a step from 1.99 to 2.01 returns the particle, and if no pool takes it,
    // later frames do not try again.
    if (!_claimed || LifeTime <= 0.0f || _currentLifeTime >= LifeTime) {
        return;
    }
    _currentLifeTime += engine::Time::deltaTime();
    if (_currentLifeTime >= LifeTime) {
        ReturnToPool();
    }
}

void VelkoParticle::PostInitialize()
{
    gameObject()->SetActive(true);
    const int layer = gameObject()->layer();
    // Walks the whole subtree with an explicit stack, so grandchildren get the root's layer too.
    // The order of the visits does not matter.
    std::vector<engine::Transform*> open(transform()->children().begin(), transform()->children().end());
    while (!open.empty()) {
        engine::Transform* child = open.back();
        open.pop_back();
        child->gameObject()->SetLayer(layer);
        open.insert(open.end(), child->children().begin(), child->children().end());
    }
    if (engine::ParticleSystem* system = GetParticleSystem()) {
        // Comes last, when the object is active and its layers are set.
        system->Play(true);
    }
}

void DefaultVelkoParticle::Initialize(const glm::vec3& position, const glm::quat& rotation)
{
    PreInitialize();
    transform()->SetPosition(position);
    transform()->SetRotation(rotation);
    PostInitialize();
    if (MusicManager* music = MusicManager::Instance()) {
        music->PlayAudio(Audio);
        music->PlayRandomAudio(&Audios);
    }
}

void DefaultVelkoParticle::SpawnFromPool(const std::string& particleGuid, const glm::vec3& position,
                                         const glm::quat& rotation)
{
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (particleGuid.empty() || pools == nullptr) {
        return;
    }
    // Captures position and rotation by value, since the callback may run after the caller's
    // references have ended.
    std::function<void(DefaultVelkoParticle*)> place = [position, rotation](DefaultVelkoParticle* particle) {
        if (particle != nullptr) particle->Initialize(position, rotation);
    };
    // There is no particle yet to start the routine from, so the pool manager is passed to find
    // the host.
    CombatRoutineHost(pools)->StartCoroutine(pools->GetAssetReferenceCoroutine<DefaultVelkoParticle>(
        AddressableGroupType::Game, std::make_shared<engine::AssetReferenceGameObject>(particleGuid), std::move(place)));
}

}  // namespace Valdrenn
