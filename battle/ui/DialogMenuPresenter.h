// DialogScreenPresenter: the dialogue screen behind IDialogScreen, installed
// by the composition root. Calls reach DialogMenu through
// DialogMenu::Current(); without the screen they take the seam's defaults.
// The screen's template is registered here too. Main thread only.
#pragma once

#include "battle/DialogScreen.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/assets/AssetReference.h"

#include <vector>

namespace Valdrenn {

class DialogScreenPresenter final : public IDialogScreen {
public:
    engine::Routine StartDialog(std::string conversation) override;
    engine::EventSubscription OnDialogStop(std::function<void(bool)> listener) override;
};

// The dialogue screen's template ("UI/DialogMenu", GUID "ui-DialogMenu"),
// registered in the asset catalog; returns the references for
// UIManager::UIMenuAssetReferences.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterDialogMenuTemplates();
engine::Prefab DialogMenuTemplate();

}  // namespace Valdrenn
