/*
 * Dresses a hero model as a given player, with weapon and skin from a snapshot, and poses it idle
 * when online or with a chair when offline. Initialize finds the parts and starts loading the
 * offline clip and the chair, which may arrive before or after SetOnline is called. The wanted
 * state is therefore kept in _isOnline, which the chair's callback and ApplyPose read when they
 * run. Awake, ShowPreview, HidePreview and SetOnline all go through Initialize, and only the first
 * call does the work.
 */
#include "social/ui/ArenaPreviewHero.h"

#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "combat/hero/Hero.h"
#include "combat/weapons/WeaponVisual.h"
#include "items/skins/Skins.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Physics.h"
#include "social/PlayerSnapshots.h"

#include <functional>

namespace Valdrenn {

using engine::Ref;

namespace {

// A layer belongs to a single object and is not inherited, so every descendant has to be set as
// well.
void SetLayerRecursively(engine::GameObject& object, int layer)
{
    object.SetLayer(layer);
    for (int i = 0; i < object.transform()->childCount(); ++i) {
        SetLayerRecursively(*object.transform()->GetChild(i)->gameObject(), layer);
    }
}

engine::Routine DestroyNextFrame(Ref<engine::GameObject> chair)
{
    co_yield nullptr;
    // Tested after the wait because the chair, if it was placed under the hero's ChairTransform,
    // may already have been destroyed along with it.
    if (chair) engine::Object::Destroy(chair.get());
}

}  // namespace

void ArenaPreviewHero::Awake() { Initialize(); }

void ArenaPreviewHero::Initialize()
{
    if (_didAwake) return;
    _didAwake = true;
    // Takes the first visual not marked LeftHand, inactive ones included. If there is none,
    // WeaponVisual stays empty and the preview shows no weapon.
    for (Valdrenn::WeaponVisual* visual : gameObject()->GetComponentsInChildren<Valdrenn::WeaponVisual>(true)) {
        if (!visual->LeftHand) {
            WeaponVisual = Ref<Valdrenn::WeaponVisual>(visual);
            break;
        }
    }
    Hero = Ref<Valdrenn::Hero>(gameObject()->GetComponentInChildren<Valdrenn::Hero>(true));
    Skins = Ref<Valdrenn::Skins>(gameObject()->GetComponentInChildren<Valdrenn::Skins>(true));
    const Ref<ArenaPreviewHero> self(this);
    if (Hero && offlineAnimationReference) {
        Hero->LoadAnimation(offlineAnimationReference, [self](engine::AnimationClipPtr clip) {
            if (self) self->OfflineAnimationClip = std::move(clip);
        });
    }
    AddressablesManager* assets = AddressablesManager::Instance();
    if (assets != nullptr && AssetRefChair) {
        assets->InstantiateAssetAsync(AddressableGroupType::Lobby, AssetRefChair, ChairTransform.get(),
            [self](engine::GameObject* chair) {
                if (chair == nullptr) return;
                // The hero can be destroyed while the chair loads. No OnDestroy would then clean
                // the chair up, so it is destroyed here.
                if (!self) {
                    engine::Object::Destroy(chair);
                    return;
                }
                self->_chair = Ref<engine::GameObject>(chair);
                if (AddressablesManager* manager = AddressablesManager::Instance()) {
                    // Paired with RemoveDontDestroyAsset in OnDestroy.
                    manager->DontDestroyAsset(AddressableGroupType::Lobby, chair);
                }
                SetLayerRecursively(*chair, engine::LayerMask::NameToLayer("Unit"));
                // Covers a chair that arrives after the pose was chosen: if SetOnline(false) came
                // first, ApplyPose found no chair and this line shows it. While no state has been
                // set, the chair stays hidden.
                chair->SetActive(self->_isOnline.has_value() && !*self->_isOnline);
            });
    }
}

void ArenaPreviewHero::OnDestroy()
{
    if (!_chair) return;
    if (AddressablesManager* assets = AddressablesManager::Instance()) {
        assets->RemoveDontDestroyAsset(AddressableGroupType::Lobby, _chair.get());
    }
    // Run by GameManager because this component is going away and could not carry a coroutine into
    // the next frame.
    if (GameManager* manager = GameManager::Instance()) manager->StartCoroutine(DestroyNextFrame(_chair));
}

void ArenaPreviewHero::ShowPreview(PlayerSnapshot& hero)
{
    Initialize();
    if (WeaponVisual) {
        auto items = std::make_shared<Valdrenn::WeaponVisual::EquippedItems>();
        if (const auto equipped = hero.GetEquippedItems()) {
            for (const auto& [slot, item] : *equipped) {
                // Each item is copied, so building the weapon works on its own ItemData and not on
                // the snapshot's. Empty slots are left out of the map.
                if (item) (*items)[slot] = std::make_shared<ItemData>(*item);
            }
        }
        if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
            data->StartCoroutine(WeaponVisual->GenerateWeapon(std::move(items), true));
        }
    }
    if (Skins) {
        const auto& skin = hero.GetSelectedSkinData();
        Skins->SetSkin(hero.GetSelectedSkin(), skin ? skin->GetSelectedAttribute() : UnitAttributeType::Neutral);
    }
}

void ArenaPreviewHero::HidePreview()
{
    Initialize();
    if (WeaponVisual) WeaponVisual->ClearVisuals(nullptr);
    if (Skins) Skins->SetSkin(0, UnitAttributeType::Neutral);
}

// Stores the state before starting the coroutine, and ApplyPose reads it only after its wait. With
// SetOnline(true) and then SetOnline(false) before the hero is ready, the first ApplyPose already
// sees false and applies the offline pose; the second finds nothing changed and returns.
void ArenaPreviewHero::SetOnline(bool online)
{
    Initialize();
    _isOnline = online;
    if (GameManager* manager = GameManager::Instance()) manager->StartCoroutine(ApplyPose(Ref<ArenaPreviewHero>(this)));
}

engine::Routine ArenaPreviewHero::ApplyPose(Ref<ArenaPreviewHero> self)
{
    engine::WaitUntil ready([self] {
        // A destroyed preview or a missing hero also ends the wait, as the coroutine would
        // otherwise wait forever; the check after the yield then leaves.
        return !self || !self->Hero || (self->Hero->InitializedAnimations && self->Hero->WeaponUnitDidAwake);
    });
    co_yield ready;
    if (!self || !self->Hero) co_return;
    // Skips a pose that is already applied, so repeated calls with the same state do not restart
    // the animation.
    if (self->_lastOnlineState.has_value() && self->_lastOnlineState == self->_isOnline) co_return;
    Valdrenn::Hero& hero = *self->Hero;
    if (hero.Animancer) hero.Animancer->Stop();
    // A state that was never set counts as online, which agrees with the chair staying hidden in
    // that case.
    if (self->_isOnline.value_or(true)) {
        hero.InitializeAnimations();
        hero.PlayAnimation(hero.IdleClip, false, 1.0f, true, 0, 0.0f);
        if (self->_chair) self->_chair->SetActive(false);
        self->_lastOnlineState = true;
    } else {
        if (self->_chair) self->_chair->SetActive(true);
        if (self->OfflineAnimationClip) {
            hero.PlayAnimation(self->OfflineAnimationClip, true, 0.3f, true, std::string(), 0, 0.25f);
            ++self->_seatedStarts;
        }
        self->_lastOnlineState = false;
    }
}

}  // namespace Valdrenn
