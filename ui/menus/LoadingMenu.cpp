/*
 * Drives the progress screen and the fade of the boot picture. Showing the progress screen runs
 * Show first, which writes the default task and zero progress, and only then sets the caller's
 * task; the other way round the reset would overwrite it. Later progress goes through
 * UpdateLoadingBar, which writes the labels and the slider, logs, and calls the hook last. The
 * boot canvas shares no state with this: it starts a routine that waits for the video and then
 * fades the cover.
 */
#include "ui/menus/LoadingMenu.h"

#include "framework/CoroutineExtensions.h"
#include "framework/GameObjectLoader.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/media/VideoPlayer.h"
#include "platform/system/NumberFormat.h"
#include "ui/menus/UIManager.h"

#include <fmt/format.h>

namespace Valdrenn {

using engine::Ref;
namespace ui = engine::ui;

LoadingMenu* LoadingMenu::ShowLoadingMenu(const std::string& task)
{
    UIManager* manager = UIManager::Instance();
    LoadingMenu* menu = manager == nullptr ? nullptr : manager->GetMenu<LoadingMenu>();
    if (menu == nullptr) {
        return nullptr;
    }
    menu->Show();
    if (!task.empty()) {
        menu->UpdateLoadingTask(task);
    }
    return menu;
}

void LoadingMenu::UpdateLoadingTask(const std::string& task)
{
    if (ui::TextLabel* text = LoadingInfoText.get()) {
        text->SetText(task + "...");
    }
}

void LoadingMenu::UpdateLoadingBar(float percentage, const std::string& task)
{
    if (!task.empty()) {
        UpdateLoadingTask(task);
    }
    // The percentage in single precision, shortest form (0.125 -> 12.5).
    const std::string percent = engine::ToRoundTripString(percentage * 100.0f);
    if (ui::TextLabel* text = LoadingPercentage.get()) {
        text->SetText(percent + "%");
    }
    if (ui::Slider* bar = LoadingBar.get()) {
        bar->SetValue(percentage);
    }
    // With an empty task the log line uses the label's present text, dots included, for example
    // "[12.5%] Loading...".
    engine::Debug::Log(fmt::format("[{0}%] {1}", percent, task.empty() ? TaskText() : task));
    // The hook gets the arguments as passed in, so an empty task means "unchanged". Show reaches
    // it as well, with 0.
    if (LoadingHook) {
        LoadingHook(percentage, task);
    }
}

std::string LoadingMenu::TaskText() const { return LoadingInfoText ? LoadingInfoText->text() : std::string(); }
std::string LoadingMenu::PercentageText() const { return LoadingPercentage ? LoadingPercentage->text() : std::string(); }
float LoadingMenu::BarValue() const { return LoadingBar ? LoadingBar->value() : 0.0f; }

void LoadingMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    LoadingInfoText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("Task"));
    LoadingPercentage = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("Percentage"));
    LoadingBar = Ref<ui::Slider>(FindWidget<ui::Slider>("Bar"));
}

void LoadingMenu::Show()
{
    UIMenu::Show();
    // Every call resets the screen, also when it was open already.
    UpdateLoadingTask("Loading");
    UpdateLoadingBar(0.0f, std::string());
}

namespace {
engine::Routine FadeWhenPrepared(Ref<engine::VideoPlayer> video, Ref<ui::Image> cover, float fadeTime)
{
    while (video && !video->isPrepared()) {
        co_yield nullptr;
    }
    // Tested again after the wait, since either object may have gone meanwhile; a cover that was
    // not found also ends here, without a fade.
    if (!video || !cover) {
        co_return;
    }
    engine::Routine fade = VelkoCore::CoroutineExtensions::FadeOut(cover.get(), fadeTime);
    co_yield std::move(fade);
}
} // namespace

void LoadingCanvas::Awake()
{
    auto* video = GetComponent<engine::VideoPlayer>();
    if (video == nullptr) {
        return;
    }
    engine::Transform* coverAt = transform()->Find(FadeImagePath);
    ui::Image* cover = coverAt == nullptr ? nullptr : coverAt->gameObject()->GetComponent<ui::Image>();
    engine::Component* host = VelkoCore::GameObjectLoader::Instance();
    // Without a loader object the canvas runs the routine itself.
    if (host == nullptr) {
        host = this;
    }
    host->StartCoroutine(FadeWhenPrepared(Ref<engine::VideoPlayer>(video), Ref<ui::Image>(cover), FadeTime));
}

} // namespace Valdrenn
