/*
 * Swaps the look of a model through chains of asynchronous loads. Skins::SetSkin releases the
 * parts of the previous skin, records the new one as current and then starts the loads, whose
 * callbacks check the component, and for hair, glasses and extra models also the current skin,
 * before they touch the model. The body's material and the hair may arrive in either order, so
 * both callbacks pass the material on to the hair. RandomSkin loads nothing: it switches between
 * objects it already holds.
 */
#include "items/skins/Skins.h"

#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/skins/SkinRig.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "screens/shop/SkinData.h"

#include <string>

namespace Valdrenn {

namespace {

// Loads and releases here both name this group, so an asset is given back to the group it was
// loaded into.
constexpr AddressableGroupType Group = AddressableGroupType::ReleaseOnDestroy;

// Null when there is no manager or when the manager has no shop data; callers test once for both.
std::shared_ptr<ShopUIData> Shop()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager ? manager->ShopUI() : nullptr;
}

engine::AssetReferencePtr ReferenceOf(const AssetReference& reference)
{
    return std::make_shared<engine::AssetReferenceGameObject>(reference.AssetGUID);
}

// Accepts null, so SetSkin can pass the hair and glasses of a skin that had neither.
void Release(engine::Object* object)
{
    if (object != nullptr) {
        AddressablesManager::RuntimeReleaseAsset(Group, object);
    }
}

// A bone name as the body's skeleton may spell it: " " written as ".00".
std::string DottedName(std::string name)
{
    // Each blank becomes ".00", so a numbered bone "Spine 1" turns into "Spine.001".
    std::string out;
    for (const char c : name) {
        if (c == ' ') out += ".00";
        else out += c;
    }
    return out;
}

}  // namespace

// Null both for a name that is not in the map and for an entry whose transform is empty.
engine::Transform* HumanoidBones::GetBoneTransform(const std::string& bone) const
{
    const auto it = bones.find(bone);
    return it != bones.end() ? it->second.get() : nullptr;
}

void Skins::SetSkin(int index, UnitAttributeType attribute)
{
    const std::shared_ptr<ShopUIData> shop = Shop();
    if (!shop || index < 0 || static_cast<std::size_t>(index) >= shop->SkinObjects.size()) {
        return;
    }
    const std::shared_ptr<SkinData>& skin = shop->SkinObjects[static_cast<std::size_t>(index)];
    // Compares the skin by pointer, not by content. The same skin with another attribute passes
    // this test and reloads all its parts, not just the material.
    if (skin == _currentSkin && attribute == _currentSkinAttribute) {
        return;
    }
    _currentSkinAttribute = attribute;
    // Has to run while Hair, Glasses and Attachments still hold the old skin's objects.
    // Attachments is emptied because the load callbacks append to it; old entries left in it would
    // be released a second time at the next change.
    if (_currentSkin) {
        Release(Hair.get());
        Release(Glasses.get());
        for (const auto& attachment : Attachments) Release(attachment.get());
        Attachments.clear();
    }
    // Set before the loads start, because their callbacks compare their skin with this field and
    // release the instance if it differs.
    _currentSkin = skin;
    // A null entry in the shop list takes off the old extras and ends here; the body keeps its
    // mesh and material.
    if (!skin) {
        return;
    }
    LoadBody(skin, attribute);
    LoadHeadPart(skin, true);
    LoadHeadPart(skin, false);
    LoadAttachment(skin, 0);
}

void Skins::SetRandomSkin()
{
    const std::shared_ptr<ShopUIData> shop = Shop();
    const int count = shop ? static_cast<int>(shop->SkinObjects.size()) : 0;
    if (count == 0) {
        // No skin to draw: the range 0 .. -1 would name none.
        return;
    }
    // Upper end exclusive: the last skin of the list is never drawn.
    SetSkin(engine::Random::Range(0, count - 1), UnitAttributeType::Neutral);
}

// Loads the mesh first and starts the material from the mesh callback. The skin is taken by value
// so that the callbacks own a share of it and can read it after this call has returned.
void Skins::LoadBody(std::shared_ptr<SkinData> skin, UnitAttributeType attribute)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    if (assets == nullptr) {
        return;
    }
    // The callbacks hold this reference instead of `this`, since the component may be destroyed
    // before a load ends; get() then gives null.
    const engine::Ref<Skins> self(this);
    auto loadMaterial = [self, skin, attribute]() {
        // Fetched again because this runs later, when the manager found by LoadBody may no longer
        // exist.
        AddressablesManager* assets = AddressablesManager::Instance();
        if (assets == nullptr) return;
        // The general material is the fallback; it is used when the skin has no attribute table or
        // the table has no entry for this attribute.
        AssetReference material = skin->MaterialAssetReference;
        if (skin->MaterialAttributeAssetReference) {
            if (const auto it = skin->MaterialAttributeAssetReference->find(attribute);
                it != skin->MaterialAttributeAssetReference->end()) {
                material = it->second;
            }
        }
        assets->LoadAssetAsync<engine::Material>(Group, ReferenceOf(material), [self](engine::Material* loaded) {
            if (loaded == nullptr) return;
            Skins* skins = self.get();
            if (skins == nullptr) {
                Release(loaded);
                return;
            }
            Valdrenn::SkinnedMeshRenderer* body = skins->SkinnedMeshRenderer.get();
            if (body == nullptr) return;
            body->material = engine::Ref<engine::Material>(loaded);
            // Covers hair that arrived before the material. Hair that arrives later takes the
            // material from the body in LoadHeadPart.
            if (engine::GameObject* hair = skins->Hair.get()) {
                if (auto* renderer = hair->GetComponentInChildren<MeshRenderer>(true)) renderer->material = body->material;
            }
        });
    };
    // The loaded model is only a source: its bone names and mesh name are read, and no instance of
    // it is placed in the scene.
    assets->LoadAssetAsync<engine::GameObject>(
        Group, ReferenceOf(skin->SkinnedMeshAssetReference), [self, loadMaterial](engine::GameObject* model) {
            Skins* skins = self.get();
            if (model != nullptr && skins == nullptr) {
                Release(model);
                return;
            }
            if (model != nullptr) {
                auto* loaded = model->GetComponentInChildren<Valdrenn::SkinnedMeshRenderer>(true);
                Valdrenn::SkinnedMeshRenderer* body = skins->SkinnedMeshRenderer.get();
                if (loaded != nullptr && body != nullptr) {
                    // Stored once, because after the first swap body->bones holds just the bones
                    // that skin used. If the model has Hips, Spine and Head and the first skin
                    // uses Hips and Spine, a later skin that needs Head still finds it in this
                    // list.
                    if (!skins->_originalBonesStored) {
                        skins->_originalBonesList = body->bones;
                        skins->_originalBonesStored = true;
                    }
                    std::vector<engine::Ref<engine::Transform>> mapped;
                    // Walks the loaded bones, not the model's own, because the mesh refers to its
                    // bones by position and the new list must follow the mesh's order.
                    for (const auto& bone : loaded->bones) {
                        const std::string name = bone ? bone->name() : std::string{};
                        engine::Transform* match = nullptr;
                        for (const auto& original : skins->_originalBonesList) {
                            engine::Transform* t = original.get();
                            // The dotted spelling is made from the model's bone name, so a model
                            // bone "Spine 1" matches both "Spine 1" and "Spine.001" in the skin.
                            // It does not work the other way round.
                            if (t != nullptr && (t->name() == name || DottedName(t->name()) == name)) {
                                match = t;
                                break;
                            }
                        }
                        if (match == nullptr) {
                            engine::Debug::Log("[" + loaded->name() + "] Bone with name: " + name + " is missing!");
                            continue;
                        }
                        mapped.emplace_back(match);
                    }
                    body->bones = std::move(mapped);
                    body->sharedMesh = loaded->sharedMesh;
                }
            }
            // Also reached when the model failed to load or had no renderer, so the material
            // changes even if the mesh stays.
            if (skins != nullptr) loadMaterial();
        });
}

void Skins::LoadHeadPart(const std::shared_ptr<SkinData>& skin, bool hair)
{
    const AssetReference& reference = hair ? skin->HairGamobjectReference : skin->GlassesGamobjectReference;
    AddressablesManager* assets = AddressablesManager::Instance();
    // A skin without hair or glasses has no valid key here, and nothing is started for that part.
    if (!reference.RuntimeKeyIsValid() || assets == nullptr) {
        return;
    }
    const engine::Ref<Skins> self(this);
    assets->InstantiateAssetAsync(Group, ReferenceOf(reference), HeadTransform.get(),
                                  [self, skin, hair](engine::GameObject* instance) {
                                      if (instance == nullptr) return;
                                      Skins* skins = self.get();
                                      // The player of this check is the skin pointer captured at
                                      // the start: if SetSkin has chosen another skin meanwhile,
                                      // the instance is given back and never stored.
                                      if (skins == nullptr || skins->_currentSkin != skin) {
                                          Release(instance);
                                          return;
                                      }
                                      (hair ? skins->Hair : skins->Glasses) = engine::Ref<engine::GameObject>(instance);
                                      instance->SetLayer(skins->gameObject()->layer());
                                      if (!hair) return;
                                      // Takes the material the body has at this moment, which may
                                      // still be the previous one; the material callback in
                                      // LoadBody then sets the hair again.
                                      auto* renderer = instance->GetComponentInChildren<MeshRenderer>(true);
                                      if (renderer != nullptr && skins->SkinnedMeshRenderer) {
                                          renderer->material = skins->SkinnedMeshRenderer->material;
                                      }
                                  });
}

// Loads one extra model and calls itself with the next index from the callback. With two
// attachments it runs for 0 and 1, and the call with 2 ends the chain.
void Skins::LoadAttachment(std::shared_ptr<SkinData> skin, std::size_t index)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    if (index >= skin->SkinDataAttachments.size() || assets == nullptr) {
        return;
    }
    const SkinDataAttachment& attachment = skin->SkinDataAttachments[index];
    const HumanoidBones* animator = GetComponent<HumanoidBones>();
    // Null when the model has no HumanoidBones or no bone of that name; the instance is then
    // loaded and attached with a null parent.
    engine::Transform* bone = animator ? animator->GetBoneTransform(attachment.AnimatorBoneTransform) : nullptr;
    const engine::Ref<Skins> self(this);
    assets->InstantiateAssetAsync(
        Group, ReferenceOf(attachment.GameObjectReference), bone, [self, skin, index, bone](engine::GameObject* instance) {
            Skins* skins = self.get();
            if (instance != nullptr) {
                if (skins == nullptr || skins->_currentSkin != skin) {
                    Release(instance);
                } else {
                    const SkinDataAttachment& placed = skin->SkinDataAttachments[index];
                    skins->Attachments.emplace_back(instance);
                    instance->SetLayer(skins->gameObject()->layer());
                    // The model is active while the instance is attached, then gets its own
                    // earlier flag back, so a hidden model stays hidden.
                    const bool wasActive = skins->gameObject()->activeSelf();
                    skins->gameObject()->SetActive(true);
                    instance->transform()->SetParent(bone, false);
                    skins->gameObject()->SetActive(wasActive);
                    // Position, rotation and scale are relative to the bone, so they are set after
                    // the parent.
                    instance->transform()->SetLocalPosition(placed.TRS.SkinPosition);
                    instance->transform()->SetLocalEulerAngles(placed.TRS.SkinRotation);
                    instance->transform()->SetLocalScale(placed.TRS.SkinScale);
                }
            }
            // The next extra model starts once this one has arrived.
            if (skins != nullptr) skins->LoadAttachment(skin, index + 1);
        });
}

// Inside this class `Skins` is the list of looks, not the component class of the same name.
void RandomSkin::SetSkin(int skinIndex, int materialIndex)
{
    // Runs before the range check, so an index outside the list, such as -1, switches all looks
    // off and then returns.
    for (std::size_t i = 0; i < Skins.size(); ++i) {
        if (engine::GameObject* look = Skins[i].get()) look->SetActive(static_cast<int>(i) == skinIndex);
    }
    if (skinIndex < 0 || static_cast<std::size_t>(skinIndex) >= Skins.size() || !Skins[static_cast<std::size_t>(skinIndex)]) {
        return;
    }
    auto* renderer = Skins[static_cast<std::size_t>(skinIndex)]->GetComponentInChildren<Valdrenn::SkinnedMeshRenderer>(true);
    // A material index outside the list leaves the look with the material it has.
    if (renderer != nullptr && materialIndex >= 0 && static_cast<std::size_t>(materialIndex) < SkinMaterials.size()) {
        renderer->material = SkinMaterials[static_cast<std::size_t>(materialIndex)];
    }
}

void RandomSkin::Randomize()
{
    if (Skins.empty()) {
        return;
    }
    // Upper ends exclusive: the last look and the last material are never drawn.
    const int skinIndex = engine::Random::Range(0, static_cast<int>(Skins.size()) - 1);
    // -1 stands for no material; SetSkin rejects it in its range check and still switches the
    // look.
    const int materialIndex =
        SkinMaterials.empty() ? -1 : engine::Random::Range(0, static_cast<int>(SkinMaterials.size()) - 1);
    SetSkin(skinIndex, materialIndex);
}

}  // namespace Valdrenn
