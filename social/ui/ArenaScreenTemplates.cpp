// The arena screen's layout with its rows and panels, as the scene would
// hold them, and the hub's arena model.
#include "combat/hero/Hero.h"
#include "combat/hero/HeroTemplate.h"
#include "combat/weapons/WeaponVisual.h"
#include "items/skins/Skins.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "social/ui/ArenaEntryPanel.h"
#include "social/ui/ArenaFightPopup.h"
#include "social/ui/ArenaPanels.h"
#include "social/ui/ArenaPreviewHero.h"
#include "social/ui/ArenaRewardMenu.h"
#include "social/ui/ArenaUI.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

namespace {

// The labels that an opponent row and the player's own row have in common. Both are driven by
// ArenaEntryPanel, so keeping the names and nesting in one place lets the same panel code serve
// either. The rating and rank labels sit inside nodes of their own, which lets a whole node be
// switched without touching the label.
void ArenaRowParts(engine::GameObject& root)
{
    TemplateLabel(root, "PlayerNameText", {-300, 0}, {400, 60});
    TemplateLabel(TemplateNode(root, "Rating", {0, 0}, {200, 60}), "RatingText", {0, 0}, {200, 60});
    TemplateLabel(TemplateNode(root, "Rank", {-500, 0}, {100, 60}), "RankText", {0, 0}, {100, 60});
}

engine::Prefab ArenaHistoryPanelTemplate()
{
    // A Prefab holds a builder function, so the layout is described here and the children are made
    // on the root the builder is given.
    return engine::Prefab("ArenaHistoryPanel", [](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        // The same 1400 by 800 as the arena screen's Content node, into which UpdateCurrentTab
        // places this panel; change the two sizes together.
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1400, 800};
        TemplateButton(root, "DefenseTabButton", {-600, 300}, {200, 80});
        TemplateButton(root, "AttackTabButton", {-600, 200}, {200, 80});
        TemplateNode(root, "Content", {100, 0}, {1200, 800});
        root.AddComponent<ArenaHistoryPanel>();
    });
}

engine::Prefab ArenaDefensePanelTemplate()
{
    return engine::Prefab("ArenaDefensePanel", [](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1400, 800};
        TemplateButton(root, "PracticeButton", {0, -200}, {300, 100});
        engine::GameObject& dropdown = TemplateNode(root, "LoadoutDropdown", {0, 100}, {500, 80});
        dropdown.AddComponent<engine::ui::Image>();
        dropdown.AddComponent<engine::ui::Dropdown>();
        root.AddComponent<ArenaDefensePanel>();
    });
}

}  // namespace

engine::Prefab ArenaEntryPanelTemplate()
{
    return engine::Prefab("ArenaEntryPanel", [](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1200, 120};
        root.AddComponent<engine::ui::Image>();
        // The shared labels take the left and middle of the row, which leaves the right side for
        // the time, the buttons and the claimed text.
        ArenaRowParts(root);
        TemplateLabel(root, "AttackTime", {300, 0}, {200, 60});
        // The fight button, the claim button and the claimed text share the position 500, 0, so
        // they overlap unless the panel shows just one of them at a time.
        TemplateButton(root, "FightButton", {500, 0}, {160, 80});
        TemplateButton(root, "ClaimRewardButton", {500, 0}, {160, 80});
        TemplateLabel(root, "ClaimedText", {500, 0}, {160, 60}).SetText("Claimed");
        TemplateNode(root, "Expander", {550, 0}, {10, 10});
        // The reward prefab is given to list rows only. The player's own row in ArenaUITemplate
        // goes without it, as that row shows just a name, a rating and a rank.
        root.AddComponent<ArenaEntryPanel>()->RewardEntryPrefab = RewardPanelEntryTemplate();
    });
}

engine::Prefab ArenaUITemplate()
{
    return engine::Prefab("ArenaUI", [](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        // Half of 1920 by 1080, which puts the root in the middle of the screen; the children's
        // offsets count from there. The close button at 850, 470 thus lands at 1810, 1010.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1920, 1080};
        // The fight popup uses 30 and the result popup 40, so both are drawn over this screen.
        root.AddComponent<engine::ui::Canvas>()->sortingOrder = 20;
        TemplateButton(root, "CloseButton", {850, 470}, {120, 120});
        TemplateButton(root, "RefreshListButton", {700, -450}, {200, 80});
        // ArenaUI finds this row by the name MyEntry and wakes it itself, since it is part of the
        // screen and never passes through AddRow.
        engine::GameObject& mine = TemplateNode(root, "MyEntry", {-300, 450}, {800, 100});
        ArenaRowParts(mine);
        mine.AddComponent<ArenaEntryPanel>();
        TemplateLabel(root, "ArenaTicketText", {400, 450}, {100, 60});
        TemplateLabel(root, "NextArenaTicketTimeLeftText", {400, 390}, {300, 50});
        TemplateLabel(root, "ArenaSeasonLabelText", {-300, 380}, {400, 50});
        TemplateLabel(root, "ArenaSeasonEndText", {100, 380}, {300, 50});
        // The side buttons are looked up by path, such as Side/FightListButton, so renaming this
        // node or moving a button out of it breaks the look-up.
        engine::GameObject& side = TemplateNode(root, "Side", {-800, 0}, {250, 700});
        // Six buttons are stacked from 250 down to -250 in steps of 100. At 90 high each, they
        // leave gaps of 10 and fit inside the 700 of the side node.
        float y = 250.0f;
        for (const char* name : {"FightListButton", "DefenseButton", "HistoryButton", "RewardsButton", "RankingButton",
                 "WeeklyRewardButton"}) {
            TemplateButton(side, name, {0, y}, {220, 90});
            y -= 100.0f;
        }
        // The parent of whatever the current tab draws. ClearContent destroys all of its children
        // on a tab change, so nothing permanent may be placed here.
        TemplateNode(root, "Content", {150, -50}, {1400, 800});
        auto* screen = root.AddComponent<ArenaUI>();
        // ArenaUI makes its rows and panels from these three prefabs, so they must be set before
        // the first tab is drawn.
        screen->EntryPrefab = ArenaEntryPanelTemplate();
        screen->ArenaDefensePanelPrefab = ArenaDefensePanelTemplate();
        screen->ArenaHistoryPanelPrefab = ArenaHistoryPanelTemplate();
    });
}

engine::Prefab ArenaPreviewModelTemplate()
{
    return engine::Prefab("ArenaPreviewHero", [](engine::GameObject& root) {
        root.SetLayer(engine::LayerMask::Unit);
        root.AddComponent<engine::AnimancerComponent>();
        // The gun in the right hand, where the preview builds the weapon.
        engine::GameObject* gun = engine::GameObject::Create("GunRight", root.transform());
        gun->transform()->SetLocalPosition({0.3f, 1.4f, 0.8f});
        // The preview takes its weapon builder from among its children, so this node has to carry
        // the component before the preview is set up.
        gun->AddComponent<WeaponVisual>();
        auto* hero = root.AddComponent<Hero>();
        GiveHeroClips(*hero);
        engine::GameObject* chest = engine::GameObject::Create("UpperChest", root.transform());
        chest->transform()->SetLocalPosition({0.0f, 1.3f, 0.0f});
        // The hero gets direct references to the chest and pet nodes here, so these links do not
        // depend on the nodes' names.
        hero->UpperChestTransform = engine::Ref<engine::Transform>(chest->transform());
        engine::GameObject* pet = engine::GameObject::Create("PetPosition", root.transform());
        pet->transform()->SetLocalPosition({-1.0f, 0.0f, -1.0f});
        hero->PetPosition = engine::Ref<engine::Transform>(pet->transform());
        root.AddComponent<Skins>();
        // Added after the weapon builder, the hero and the skins, because the preview looks for
        // all three at set-up.
        auto* preview = root.AddComponent<ArenaPreviewHero>();
        // An empty node that marks where the chair stands for the seated pose.
        preview->ChairTransform = engine::Ref<engine::Transform>(engine::GameObject::Create("Chair", root.transform())->transform());
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterArenaScreenTemplates()
{
    // Replaces the hub's placeholder of the same address, registered before.
    engine::AssetCatalog::RegisterTemplate(kArenaPreviewModelGuid, "Units/ArenaPreviewHero", ArenaPreviewModelTemplate());
    // The popups register first and their references open the returned list; the arena screen's
    // own reference is added at the end.
    std::vector<engine::AssetReferenceGameObjectPtr> references = RegisterArenaPopupTemplates();
    engine::AssetCatalog::RegisterTemplate("ui-ArenaUI", "UI/ArenaUI", ArenaUITemplate());
    UIManager::RegisterMenuType(typeid(ArenaUI));
    // The reference names its template by GUID alone, so this string must stay equal to the one
    // given to RegisterTemplate.
    references.push_back(std::make_shared<engine::AssetReferenceGameObjectPtr::element_type>("ui-ArenaUI"));
    return references;
}

}  // namespace Valdrenn
