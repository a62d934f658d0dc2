// CharacterPickerUI: the first-run choice of the starting hero. One preview
// hero per starter skin stands at the hub's spawn point "PlayerSpawnPoint"
// + (i + 1), armed with the pistol class's starting items. A tap on a
// model (a ray from the main camera against the models' colliders; taps on
// the interface and within 0.25 s of going back are ignored) shows only
// that model with its close-up camera, name, description and skin
// passive; Select grants the skin (StarterSkinPick) and closes.
// Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class VirtualCamera;
namespace ui {
class Button;
class TextLabel;
}  // namespace ui
}  // namespace engine

namespace Valdrenn {

class Hero;
class VelkoSkillSlot;

class CharacterPickerUI final : public engine::CopyableComponent<CharacterPickerUI, UIMenu> {
public:
    // The skins offered (positions in the shop's skin list).
    std::vector<std::int32_t> StarterSkinIndices;
    std::vector<engine::Ref<Hero>> playerHeroes;
    std::vector<engine::Ref<engine::GameObject>> Spawnpoints;
    std::vector<engine::Ref<engine::VirtualCamera>> Cameras;
    engine::Ref<Hero> SelectedHero;
    float NextAllowedHeroPickTime = 0.0f;

    engine::Ref<engine::ui::Button> SelectButton, CloseButton;
    engine::Ref<engine::GameObject> SelectYourHeroText, HeroDescriptionRoot, RightSideBackground, PassiveSlotRoot;
    engine::Ref<engine::ui::TextLabel> HeroNameText, HeroDescriptionText;
    engine::Ref<VelkoSkillSlot> PassiveSlot;

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    void OnDestroy() override;

    void SelectHero(Hero* hero);
    void SelectClicked();
    void CloseClicked();

private:
    void SetUpPicker();
    static engine::Routine LoadModel(engine::Ref<CharacterPickerUI> self, std::int32_t skinIndex,
        engine::Ref<engine::GameObject> spawnPoint);
    void Deliver(engine::GameObject* model, std::int32_t skinIndex, engine::GameObject* spawnPoint);
    WidgetSubscriptions _subscriptions;
};

}  // namespace Valdrenn
