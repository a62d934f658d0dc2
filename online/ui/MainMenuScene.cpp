// The title screen's scene behind the buttons, its music and the boot
// loading canvas while it is open.
#include "online/ui/MainMenu.h"

#include "app/AddressableGroupType.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "battle/VelkoMapExporter.h"
#include "framework/GameObjectLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/audio/MusicManager.h"
#include "ui/menus/UserReportMenu.h"

namespace Valdrenn {

// The visual refresh comes after the base call and the root's activation because it branches on
// IsOpen() and parents the loaded scene under MainMenuRoot.
void MainMenu::Show()
{
    UIMenu::Show();
    if (MainMenuRoot) MainMenuRoot->SetActive(true);
    UpdateMainMenuVisualAsset();
    if (MusicManager* music = MusicManager::Instance()) music->PlaySong("Life", 0);
    if (!AutoLoginInProgress) ShowLoginButton(true);
    // FadeOutTitle fades this canvas and CloseTitle deactivates it, so reopening the title has to
    // restore both the active flag and the alpha.
    if (VelkoCore::GameObjectLoader* loader = VelkoCore::GameObjectLoader::Instance()) {
        if (loader->LoadingCanvas) {
            loader->LoadingCanvas->SetActive(true);
            if (loader->LoadingCanvasLoadingText) loader->LoadingCanvasLoadingText->gameObject()->SetActive(false);
            if (auto* group = loader->LoadingCanvas->GetComponent<engine::ui::CanvasGroup>()) group->SetAlpha(1.0f);
        }
    }
    // The menu's own group takes part in the same fade and would otherwise stay transparent on the
    // next showing.
    if (auto* group = GetComponent<engine::ui::CanvasGroup>()) group->SetAlpha(1.0f);
}

void MainMenu::Hide()
{
    UIMenu::Hide();
    if (MainMenuRoot) MainMenuRoot->SetActive(false);
    UpdateMainMenuVisualAsset();
    if (MainMenuVisualExporter) MainMenuVisualExporter->ClearVisuals();
}

// Works in two phases: without an exporter it requests the scene, and with one it matches the
// visuals to IsOpen(). The load callback calls it again, so the menu's state on arrival counts,
// not the state at the request.
void MainMenu::UpdateMainMenuVisualAsset()
{
    if (!MainMenuVisualAssetReference || !MainMenuVisualAssetReference->RuntimeKeyIsValid()) return;
    if (!MainMenuVisualExporter) {
        if (_visualRequested) return;
        AddressablesManager* assets = AddressablesManager::Instance();
        if (assets == nullptr) return;
        // Set once a manager was found; without one, the next Show or Hide tries again.
        _visualRequested = true;
        const engine::Ref<MainMenu> self(this);
        // The local catalog and a pending remote one may both report ready:
        // the scene is instantiated once.
        assets->OnInitialized([self](bool) {
            if (!self || self->_visual) return;
            AddressablesManager* manager = AddressablesManager::Instance();
            if (manager == nullptr) return;
            engine::Transform* parent = self->MainMenuRoot ? self->MainMenuRoot->transform() : nullptr;
            manager->InstantiateAssetAsync(AddressableGroupType::ReleaseOnDestroy, self->MainMenuVisualAssetReference,
                parent, [self](engine::GameObject* scene) {
                    if (scene == nullptr) return;
                    // If both reports came before the first scene arrived, two instantiations are
                    // under way. The later scene is destroyed here, as is one that arrives after
                    // the menu is gone.
                    if (!self || self->_visual) {
                        engine::Object::Destroy(scene);
                        return;
                    }
                    self->_visual = engine::Ref<engine::GameObject>(scene);
                    scene->transform()->SetLocalPosition(glm::vec3(0.0f));
                    // glm takes w first, so this is the identity rotation.
                    scene->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                    self->MainMenuVisualExporter = engine::Ref<VelkoMapExporter>(scene->GetComponent<VelkoMapExporter>());
                    if (self->MainMenuVisualExporter) self->UpdateMainMenuVisualAsset();
                });
        });
        return;
    }
    if (!IsOpen()) {
        MainMenuVisualExporter->ClearVisuals();
        if (_unparentObject) engine::Object::Destroy(_unparentObject.get());
        // Emptied so that a second hide does not destroy the same object again.
        _unparentObject = {};
        return;
    }
    if (GameManager* manager = GameManager::Instance()) manager->StartCoroutine(FindUnparentObject());
}

engine::Routine MainMenu::FindUnparentObject()
{
    if (!_visual) co_return;
    if (auto* unparent = _visual->GetComponentInChildren<UnparentOnStart>(true)) {
        // The reference is kept because the closed branch of UpdateMainMenuVisualAsset destroys
        // this object separately from the visuals.
        _unparentObject = engine::Ref<engine::GameObject>(unparent->gameObject());
        _unparentObject->SetActive(false);
    }
}

}  // namespace Valdrenn
