/*
 * Gives slot tests sprites that really load: each guid is registered in the asset catalog, and the
 * UI manager's borders and lock references point at some of them. The helpers then build the
 * references, images and items a test assigns to its slots. Load steps the engine so that pending
 * sprite loads can finish before a test looks at the result.
 */
#include "ui/tests/SlotFixture.h"

#include "items/ItemData.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn::testing {

void SlotTest::SetUp()
{
    WidgetFixture::SetUp();
    for (const char* guid : {"g-border-epic", "g-border-none", "g-locked", "g-unlocked", "g-icon", "g-pet"}) {
        // The factory captures only the pointer, which stays valid after the loop because the
        // guids are string literals.
        engine::AssetCatalog::RegisterAsset(guid, std::string("Icons/") + guid,
            [guid] { return engine::Asset::Create<engine::Sprite>(guid); });
    }
    ui->RarityBorderAssetReference[Rarities::Epic] = Ref("g-border-epic");
    ui->RarityBorderAssetReference[Rarities::None] = Ref("g-border-none");
    ui->RarityBorderColor[Rarities::Epic] = {0.5f, 0.0f, 0.5f, 1.0f};
    ui->LockedSpriteAssetReference = Ref("g-locked");
    ui->UnlockedSpriteAssetReference = Ref("g-unlocked");
}

engine::AssetReferenceSpritePtr SlotTest::Ref(std::string guid)
{
    return std::make_shared<engine::AssetReferenceSprite>(std::move(guid));
}

engine::Ref<engine::ui::Image> SlotTest::NewImage(const char* name)
{
    return engine::Ref<engine::ui::Image>(engine::GameObject::Create(name)->AddComponent<engine::ui::Image>());
}

// The condition never holds, so the wait always runs to its limit of 5.
void SlotTest::Load() { StepUntil([] { return false; }, 5); }

std::shared_ptr<ItemData> SlotTest::Item(Rarities rarity, bool locked)
{
    auto item = std::make_shared<ItemData>();
    // Ids start at 1 and rise by one per item, so two items of one test never share an id.
    item->UniqueInstanceId = ++nextId;
    item->Rarity = rarity;
    item->IsLocked = locked;
    return item;
}

}  // namespace Valdrenn::testing
