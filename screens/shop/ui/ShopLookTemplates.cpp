/*
 * Registers eight body prefabs and eight materials with the asset catalog, so that code asking for
 * a skin's look by GUID finds one. LookTemplateGuids rebuilds the same GUIDs from the same name
 * patterns, so a change to a pattern or to the count has to reach both functions.
 */
#include "screens/shop/ui/ShopLookTemplates.h"

#include "items/skins/SkinRig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/assets/Asset.h"
#include "platform/engine/assets/AssetCatalog.h"

#include <fmt/format.h>

namespace Valdrenn {

namespace {

constexpr int kLookSkinCount = 8;

}  // namespace

const std::vector<std::string>& LookTemplateGuids()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::string> guids = [] {
        std::vector<std::string> all;
        for (int i = 0; i < kLookSkinCount; ++i) all.push_back(fmt::format("skins-Body-{}", i));
        for (int i = 0; i < kLookSkinCount; ++i) all.push_back(fmt::format("skins-Material-{}", i));
        return all;
    }();
    return guids;
}

void RegisterLookTemplates()
{
    // For i = 3 this registers "skins-Body-3" at "Skins-Default/SkinBody3". The builders capture
    // their names by copy, since the loop's strings end with each turn.
    for (int i = 0; i < kLookSkinCount; ++i) {
        const std::string mesh = fmt::format("SkinBody{}", i);
        engine::AssetCatalog::RegisterTemplate(fmt::format("skins-Body-{}", i), "Skins-Default/" + mesh,
            engine::Prefab(mesh, [mesh](engine::GameObject& root) {
                engine::GameObject::Create("Body", root.transform())->AddComponent<SkinnedMeshRenderer>()->sharedMesh = mesh;
            }));
        const std::string material = fmt::format("SkinMaterial{}", i);
        engine::AssetCatalog::RegisterAsset(fmt::format("skins-Material-{}", i), "Skins-Default/" + material,
            [material]() -> std::unique_ptr<engine::Asset> { return engine::Asset::Create<engine::Material>(material); });
    }
}

}  // namespace Valdrenn
