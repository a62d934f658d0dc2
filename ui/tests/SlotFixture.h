// The slot tests' set-up: the widget fixture with the rarity borders and
// lock sprites of the UI manager, new slots on inactive objects with an icon
// image, and items made in code. Bodies in SlotFixture.cpp.
#pragma once

#include "app/AddressableAssetHelper.h"
#include "framework/AddressablesExtensions.h"
#include "items/records/ItemEnums.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/Controls.h"
#include "ui/slots/VelkoSlot.h"
#include "ui/tests/WidgetFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

class ItemData;

// The plainest slot: an int per slot.
class TestPlainSlot final : public engine::CopyableComponent<TestPlainSlot, VelkoSlot<TestPlainSlot, int>> {
public:
    std::vector<bool> tooltips;

protected:
    void OnTooltip(bool show) override { tooltips.push_back(show); }
};

}  // namespace Valdrenn

namespace Valdrenn::testing {

class SlotTest : public WidgetFixture {
protected:
    void SetUp() override;
    static engine::AssetReferenceSpritePtr Ref(std::string guid);
    static engine::Ref<engine::ui::Image> NewImage(const char* name);
    template <class T>
    T* NewSlot()
    {
        engine::GameObject* object = engine::GameObject::Create("Slot");
        object->SetActive(false);
        T* slot = object->AddComponent<T>();
        slot->IconGraphic = engine::Ref<engine::ui::Graphic>(NewImage("Icon").get());
        return slot;
    }
    void Load();
    std::shared_ptr<ItemData> Item(Rarities rarity, bool locked);

    VelkoCore::ScopedAssetOwner owner{&AddressableAssetOwner::Shared()};
    int nextId = 0;
};

}  // namespace Valdrenn::testing
