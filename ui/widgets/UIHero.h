// UIHero: the hero model shown on menu screens (inventory, shop, hero
// screens). It owns no model of its own: the weapon model builder
// (WeaponVisual) on its object or below it shows the player's equipped
// items.
//
// At creation it takes the first builder that is not a left-hand model,
// subscribes to the inventory screen's weapon-update event and to the
// hide-helmet setting, registers a weapon build for every player-data load
// and asks for one build at once. TryUpdateWeapon builds from the inventory
// record's equipped items once the player data is loaded (now when it is).
// A shop hero never shows the helmet; otherwise the helmet follows the
// setting. Without a builder rebuild requests do nothing. The
// subscriptions end with the component; the data-load registration is
// withdrawn once it is destroyed. Builds run on the game manager's object.
// Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "ui/widgets/WidgetSubscriptions.h"
#include "app/Fwd.h"
#include "combat/Fwd.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Valdrenn {

class UIHero final : public engine::CopyableComponent<UIHero> {
public:
    std::int32_t HeroId = 0;
    // The preview cameras and render texture are read by the screens that
    // render the hero preview (data only here).
    engine::Ref<engine::GameObject> VirtualCamera;
    engine::Ref<GameCamera> PreviewCamera;
    glm::ivec2 PreviewRenderTextureSize{512, 512};
    std::string _renderTexture;
    engine::Ref<Valdrenn::WeaponVisual> WeaponVisual;
    bool ShopHero = false;

    UIHero() = default;
    UIHero(const UIHero& other);
    ~UIHero() override;

    void Awake() override;
    void OnDestroy() override;

    // Rebuilds the weapon from the equipped items once the player data is
    // loaded; nothing without a builder.
    void TryUpdateWeapon();

    // Builds started, and the helmet flag of the last one (for screens that
    // wait for the model, and tests).
    int BuildsStarted() const { return _buildsStarted; }
    std::optional<bool> LastShowHelmet() const { return _lastShowHelmet; }

private:
    void BuildWeapon(bool showHelmet);
    void OnHideHelmetChanged(bool hide);
    void Unsubscribe();

    WidgetSubscriptions _subscriptions;
    int _helmetListener = 0;
    int _buildsStarted = 0;
    std::optional<bool> _lastShowHelmet;
};

}  // namespace Valdrenn
