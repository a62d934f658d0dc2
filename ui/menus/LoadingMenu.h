// The waiting screens.
//  - LoadingMenu: the loading screen with a progress bar (a slider, 0..1),
//    a percentage and a task text shown with "..." appended; every show
//    resets it to "Loading" and 0 %. LoadingHook observes every update.
//  - LoadingCanvas: the boot picture; once its intro video is prepared it
//    fades its cover image out over FadeTime (the routine runs on the boot
//    loader's object).
//  - InAppPurchaseInputBlockMenu: an empty screen covering the display
//    while a store purchase runs.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Ref.h"
#include "ui/menus/UIMenu.h"

namespace engine::ui {
class Image;
class Slider;
class TextLabel;
} // namespace engine::ui

namespace Valdrenn {

class LoadingMenu final : public engine::CopyableComponent<LoadingMenu, UIMenu> {
public:
    std::function<void(float percentage, const std::string& task)> LoadingHook;

    // Gets the screen, shows it and sets the task when `task` is not empty.
    static LoadingMenu* ShowLoadingMenu(const std::string& task);
    // `percentage` is a fraction 0..1; an empty task keeps the current one.
    void UpdateLoadingBar(float percentage, const std::string& task);
    void UpdateLoadingTask(const std::string& task);

    std::string TaskText() const;
    std::string PercentageText() const;
    float BarValue() const;

    void AddressablesAwake() override;
    void Show() override;

private:
    engine::Ref<engine::ui::TextLabel> LoadingInfoText;
    engine::Ref<engine::ui::TextLabel> LoadingPercentage;
    engine::Ref<engine::ui::Slider> LoadingBar;
};

class LoadingCanvas final : public engine::CopyableComponent<LoadingCanvas> {
public:
    float FadeTime = 0.5f;
    // Child path of the cover image.
    std::string FadeImagePath = "FadeImage";
    void Awake() override;
};

class InAppPurchaseInputBlockMenu final : public engine::CopyableComponent<InAppPurchaseInputBlockMenu, UIMenu> {};

} // namespace Valdrenn
