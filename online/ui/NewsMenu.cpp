/*
 * Binds the popup's widgets on awake, starts a request coroutine on each showing and writes the
 * outcome into the label. The template builds the children that AddressablesAwake looks up, so
 * their names must match in both places. An answer can arrive after the popup is gone, so the
 * callbacks hold a Ref and test it first.
 */
#include "online/ui/NewsMenu.h"

#include "framework/RESTGet.h"
#include "framework/RequestFailHandler.h"
#include "framework/VelkoEngineManager.h"
#include "app/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/menus/MenuTemplates.h"

#include <memory>

namespace Valdrenn {

void NewsMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    NewsText = engine::Ref<engine::ui::TextLabel>(FindWidget<engine::ui::TextLabel>("NewsText"));
    CloseNewsButton = engine::Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("CloseNewsButton"));
    // Cleared before subscribing, so a repeated awake does not make one click hide the popup
    // twice.
    _subscriptions.Clear();
    const engine::Ref<NewsMenu> self(this);
    if (CloseNewsButton) {
        _subscriptions.Add(CloseNewsButton->onClick.Subscribe([self] {
            if (self) self->Hide();
        }));
    }
}

void NewsMenu::Show()
{
    UIMenu::Show();
    StartOnGameManager(FetchNews());
}

void NewsMenu::SetText(const std::string& text)
{
    if (NewsText) {
        NewsText->SetText(text);
    }
}

engine::Routine NewsMenu::FetchNews()
{
    const engine::Ref<NewsMenu> self(this);
    auto failed = [self] {
        if (self) self->SetText(FailureText);
    };
    auto handler = std::make_shared<VelkoCore::RequestFailHandler>(failed, true);
    auto answer = [self, failed](std::optional<NewsData> news) {
        if (!self) return;
        // Data is tested apart from the record, since an answer can parse without it.
        if (news && news->Data) {
            self->SetText(*news->Data);
        } else {
            failed();
        }
    };
    VelkoCore::RESTGet<NewsData> request(Path, {{"platform", VelkoCore::VelkoEngineManager::GetPlatform(false)}},
                                         std::move(answer), std::move(handler));
    // The request lives in the coroutine's frame and so lasts through the wait.
    co_yield request;
}

engine::Prefab NewsMenuTemplate()
{
    return engine::Prefab("NewsMenu", [](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        // Half of the 1920 by 1080 size below, which centres the root.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<engine::ui::Canvas>()->sortingOrder = 60;
        TemplateLabel(root, "NewsText", {0, 0}, {1400, 700});
        TemplateButton(root, "CloseNewsButton", {700, 420}, {100, 100});
        // Added after the children that its awake searches for.
        root.AddComponent<NewsMenu>();
    });
}

}  // namespace Valdrenn
