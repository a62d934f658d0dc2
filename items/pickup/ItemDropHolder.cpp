/*
 * Spawn copies the pickup template, points the copy's parent references at its own children, lists
 * it, then lets SetItem start an asynchronous model load. The load callback reaches PlaceModel,
 * which centres the model and may start a second load that ends in PlaceRay; Update turns the
 * model once CurrentItem is set. Callbacks and the flight coroutine hold a Ref instead of a bare
 * pointer, because the pickup can be destroyed while they wait. Both ways out, the hero's touch
 * and the end of a flight, go through Remove, which keeps the shared DropsOnGround list in step
 * with the living pickups.
 */
#include "items/pickup/ItemDropHolder.h"

#include "app/AddressablesManager.h"
#include "app/SubsystemSeams.h"
#include "battle/BattleQueries.h"
#include "combat/units/Unit.h"
#include "items/records/ItemPrefabData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace Valdrenn {

namespace {

// The names from `root` (exclusive) down to `t`, joined by '/'; none when
// `t` is not under `root`.
std::optional<std::string> PathBelow(const engine::Transform* root, const engine::Transform* t)
{
    // An empty path and nullopt differ: empty means `t` is `root` itself, nullopt means the walk
    // ran out of parents without meeting it. For root > Visual > Model the walk from Model builds
    // "Model", then "Visual/Model". The root's own name is left out, so a copy under another name
    // still resolves.
    std::string path;
    for (const engine::Transform* at = t; at != nullptr; at = at->parent()) {
        if (at == root) {
            return path;
        }
        path = path.empty() ? at->name() : at->name() + "/" + path;
    }
    return std::nullopt;
}

// The transform of `copyRoot` at the place `original` has under
// `originalRoot` (a template's reference carried into its copy); the
// reference itself when it points outside the template.
engine::Ref<engine::Transform> Remap(const engine::Ref<engine::Transform>& original, const engine::Transform* originalRoot,
                                     engine::Transform* copyRoot)
{
    engine::Transform* target = original.get();
    if (target == nullptr) {
        return {};
    }
    const std::optional<std::string> path = PathBelow(originalRoot, target);
    if (!path) {
        return original;
    }
    // An empty path maps to the copy's root, since the reference named the template's root.
    return engine::Ref<engine::Transform>(path->empty() ? copyRoot : copyRoot->Find(*path));
}

// Extents are half sizes, hence both factors of 0.5. On one axis, a box from 0 to 2 joined with
// one from 1 to 5 gives lo 0 and hi 5, so centre 2.5 and extent 2.5.
engine::Bounds Encapsulate(const engine::Bounds& a, const engine::Bounds& b)
{
    const glm::vec3 lo = glm::min(a.min(), b.min());
    const glm::vec3 hi = glm::max(a.max(), b.max());
    engine::Bounds out;
    out.center = (lo + hi) * 0.5f;
    out.extents = (hi - lo) * 0.5f;
    return out;
}

// Looked up on each call and not kept, so a hero that is replaced or gone is noticed by the next
// caller.
engine::GameObject* HeroObject()
{
    Unit* hero = BattleQueries::PlayerHero();
    return hero != nullptr ? hero->gameObject() : nullptr;
}

}  // namespace

engine::Bounds RendererBounds::WorldBounds() const
{
    const glm::vec3 half = size * 0.5f;
    engine::Bounds out;
    bool first = true;
    // Bits 0, 1 and 2 of `i` choose the sign on x, y and z: i = 5 is the corner (+x, -y, +z). All
    // eight corners are needed because a rotated box can have its world extremes at any of them.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner = center + glm::vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                    (i & 4) ? half.z : -half.z);
        engine::Bounds point;
        point.center = transform()->TransformPoint(corner);
        // The first corner replaces the default box; joining with it would stretch the result to
        // the world origin.
        out = first ? point : Encapsulate(out, point);
        first = false;
    }
    return out;
}

// Returned by reference to one static list, so Spawn, MoveAllToPlayer and Remove edit the same
// entries. Code that loops over it while pickups may leave needs a copy.
std::vector<engine::Ref<ItemDropHolder>>& ItemDropHolder::DropsOnGround()
{
    static std::vector<engine::Ref<ItemDropHolder>> drops;
    return drops;
}

ItemDropHolder* ItemDropHolder::Spawn(const ItemDropHolder& pickupTemplate, const glm::vec3& position,
                                      const ItemData& item)
{
    if (pickupTemplate.gameObject() == nullptr) {
        engine::Debug::LogError("An item pickup was dropped without a pickup template; nothing is shown.");
        return nullptr;
    }
    ItemDropHolder* pickup = engine::Object::Instantiate(pickupTemplate);
    if (pickup == nullptr) {
        return nullptr;
    }
    const engine::Transform* originalRoot = pickupTemplate.transform();
    // Resolved from the template's references, so the model and the ray are parented under this
    // copy and not under the template.
    pickup->ItemTransform = Remap(pickupTemplate.ItemTransform, originalRoot, pickup->transform());
    pickup->LootRayTransform = Remap(pickupTemplate.LootRayTransform, originalRoot, pickup->transform());
    // The position is set before SetItem because PlaceModel reads it when the model arrives.
    pickup->transform()->SetPosition(position);
    DropsOnGround().emplace_back(pickup);
    pickup->SetItem(item);
    return pickup;
}

void ItemDropHolder::MoveAllToPlayer(engine::Component& host, float time)
{
    // A copy: each routine removes its pickup from the list.
    const std::vector<engine::Ref<ItemDropHolder>> drops = DropsOnGround();
    for (const auto& drop : drops) {
        if (ItemDropHolder* pickup = drop.get()) {
            host.StartCoroutine(pickup->MoveToPlayer(time));
        }
    }
    // Drops entries whose pickup was destroyed without passing through Remove. Pickups still in
    // flight stay listed until their routine ends.
    std::erase_if(DropsOnGround(), [](const auto& drop) { return drop.get() == nullptr; });
}

void ItemDropHolder::SetItem(const ItemData& itemData)
{
    // Kept even when no model can be loaded, so Item() answers and PlaceModel can later read the
    // rarity.
    _item = itemData;
    const std::shared_ptr<ItemPrefabData> prefab = itemData.GetPrefab();
    AddressablesManager* assets = AddressablesManager::Instance();
    if (!prefab || !prefab->ItemAssetReferenceGameObject.RuntimeKeyIsValid() || assets == nullptr) {
        return;
    }
    auto reference = std::make_shared<engine::AssetReferenceGameObject>(prefab->ItemAssetReferenceGameObject.AssetGUID);
    const engine::Ref<ItemDropHolder> self(this);
    assets->InstantiateAssetAsync(AddressableGroupType::Game, reference, nullptr,
                                  [self](engine::GameObject* model) {
                                      ItemDropHolder* pickup = self.get();
                                      if (model == nullptr) {
                                          return;
                                      }
                                      // Both tests are needed: the Ref may already read null, or
                                      // may still resolve to a pickup whose destruction has been
                                      // requested. In either case nobody would own the model, so
                                      // it is released here.
                                      if (pickup == nullptr || pickup->destroyRequested()) {
                                          // The pickup left before its model arrived.
                                          AddressablesManager::RuntimeReleaseAsset(AddressableGroupType::Game, model);
                                          return;
                                      }
                                      pickup->PlaceModel(model);
                                  });
}

void ItemDropHolder::PlaceModel(engine::GameObject* model)
{
    engine::Transform* t = model->transform();
    t->SetParent(ItemTransform.get(), false);

    const Rarities rarity = _item ? _item->Rarity : Rarities::None;
    // The key must equal the rarity exactly, although the enumeration holds flags: a key of
    // Common|Rare (3) does not serve a Common item (1). The first match wins, and without one the
    // model is still placed, just with no ray.
    const auto ray = std::find_if(RarityRayList.begin(), RarityRayList.end(),
                                  [rarity](const RarityRay& pair) { return pair.Key == rarity; });
    if (ray != RarityRayList.end() && ray->Value) {
        if (AddressablesManager* assets = AddressablesManager::Instance()) {
            const engine::Ref<ItemDropHolder> self(this);
            assets->InstantiateAssetAsync(AddressableGroupType::Game, ray->Value, glm::vec3(0.0f),
                                          glm::quat(1.0f, 0.0f, 0.0f, 0.0f), LootRayTransform.get(),
                                          [self](engine::GameObject* instance) {
                                              if (instance == nullptr) {
                                                  return;
                                              }
                                              ItemDropHolder* pickup = self.get();
                                              if (pickup == nullptr || pickup->destroyRequested()) {
                                                  AddressablesManager::RuntimeReleaseAsset(AddressableGroupType::Game,
                                                                                           instance);
                                                  return;
                                              }
                                              pickup->PlaceRay(instance);
                                          });
        }
    }

    // Scale and position come before GetBounds because it measures in world space. With the
    // model's origin at the world origin, the measured centre is the offset from that origin to
    // the visual centre, already at its final size.
    t->SetLocalScale(glm::vec3(ItemScale));
    t->SetPosition(glm::vec3(0.0f));
    // The visual centre onto the pivot, then out to the pickup, raised by
    // twice the model's height.
    const engine::Bounds b = GetBounds(model);
    // With an unrotated, unscaled parent and a measured centre of (0, 0.6, 0), the model's origin
    // moves to (0, -0.6, 0). Adding the pickup's position next brings the visual centre exactly
    // onto the pickup.
    t->SetLocalPosition(t->localPosition() - b.center);
    t->SetPosition(t->position() + transform()->position());
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // World up expressed in the parent's space, since the offset is applied to the local position.
    // Normalizing removes the parent's scale from the direction: a parent scaled by 2 gives (0,
    // 0.5, 0), which becomes (0, 1, 0). A model 1.5 high then rises 3 local units.
    const glm::vec3 raise = t->parent() != nullptr ? t->parent()->InverseTransformPoint(t->parent()->position() + up) : up;
    t->SetLocalPosition(t->localPosition() + glm::normalize(raise) * (b.size().y * 2.0f));
    // Set last, so Update leaves the model alone until it is fully placed.
    CurrentItem = engine::Ref<engine::GameObject>(model);
}

void ItemDropHolder::PlaceRay(engine::GameObject* ray)
{
    engine::Transform* t = ray->transform();
    // Clears whatever offset, rotation and scale the instance came with, so the ray sits exactly
    // on its parent.
    t->SetLocalPosition(glm::vec3(0.0f));
    t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t->SetLocalScale(glm::vec3(1.0f));
    CurrentRay = engine::Ref<engine::GameObject>(ray);
}

void ItemDropHolder::Update()
{
    engine::GameObject* model = CurrentItem.get();
    if (model == nullptr) {
        return;
    }
    // About the world up axis through the centre of the model's bounds.
    const glm::vec3 pivot = GetBounds(model).center;
    const float degrees = RotationSpeed * engine::Time::deltaTime();
    // A NaN or infinite angle written into the transform would stay there and spoil the following
    // frames too.
    if (!std::isfinite(degrees)) {
        return;
    }
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
    engine::Transform* t = model->transform();
    // Turning the rotation alone would swing the visual centre around the model's origin, so the
    // origin is carried around the pivot by the same turn. At 10 degrees per second, a 0.02 s
    // frame turns it 0.2 degrees.
    t->SetPosition(pivot + turn * (t->position() - pivot));
    t->SetRotation(turn * t->rotation());
}

engine::Routine ItemDropHolder::MoveToPlayer(float time)
{
    // After a co_yield the pickup may be destroyed, for instance by the hero's touch in flight, so
    // it is fetched through `self` again before each use.
    const engine::Ref<ItemDropHolder> self(this);
    if (!self || HeroObject() == nullptr) {
        if (ItemDropHolder* pickup = self.get()) pickup->Remove();
        co_return;
    }
    const glm::vec3 start = transform()->position();
    float elapsed = 0.0f;
    // A `time` of zero or less skips the loop and the pickup is removed at once. If the hero
    // disappears in flight, the break leads to the same removal.
    while (elapsed < time) {
        ItemDropHolder* pickup = self.get();
        engine::GameObject* hero = HeroObject();
        if (pickup == nullptr || hero == nullptr) {
            break;
        }
        const float f = time > 0.0f ? std::clamp(elapsed / time, 0.0f, 1.0f) : 1.0f;
        // Interpolates from the fixed start, not from the current position, so the pickup closes
        // in on a moving hero on schedule. With time 1, elapsed 0.25, start x 0 and hero x 8, x
        // becomes 2.
        pickup->transform()->SetPosition(start + (hero->transform()->position() - start) * f);
        elapsed += engine::Time::deltaTime();
        co_yield engine::WaitForNextFrame{};
    }
    if (ItemDropHolder* pickup = self.get()) {
        pickup->Remove();
    }
}

void ItemDropHolder::Remove()
{
    // Taken off the list before the destruction is requested, so later passes over the list don't
    // meet a leaving pickup. Dead entries are swept out on the way.
    std::erase_if(DropsOnGround(), [this](const auto& drop) { return drop.get() == this || drop.get() == nullptr; });
    engine::Object::Destroy(gameObject());
}

engine::Bounds ItemDropHolder::GetBounds(engine::GameObject* object)
{
    engine::Bounds out;
    if (object == nullptr) {
        return out;
    }
    bool any = false;
    for (RendererBounds* renderer : object->GetComponentsInChildren<RendererBounds>()) {
        if (!renderer->enabled()) continue;
        // The first enabled renderer replaces the default box, which would otherwise pull the
        // union to the world origin.
        out = any ? Encapsulate(out, renderer->WorldBounds()) : renderer->WorldBounds();
        any = true;
    }
    return out;
}

void ItemDropHolder::OnTriggerEnter(engine::Collider& other)
{
    Unit* hero = BattleQueries::PlayerHero();
    // The null test must come first: a collider with no Unit above it also yields null and would
    // match a missing hero. The destroyRequested test keeps a second contact from raising
    // Collected again.
    if (hero == nullptr || destroyRequested() || other.GetComponentInParent<Unit>() != hero) {
        return;
    }
    // Raised before Remove so that handlers still get a listed pickup with its item.
    Collected.Invoke(*this);
    Remove();
}

}  // namespace Valdrenn
