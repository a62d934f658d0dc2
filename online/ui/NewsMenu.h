// NewsMenu: the news popup. Each showing asks the server for the news of
// the client's platform ("v2/game/news?platform=") and shows the answer's
// text; no answer (a failure, a malformed or empty answer) shows
// "Failed to retrieve news. Please try again later.", as does the OK of the
// REST client's failure popup. The previous text stays until an answer
// arrives; the answer that arrives last is what shows. Widgets are found by
// child name: "NewsText" and "CloseNewsButton" (hides the popup).
// Main thread only.
#pragma once

#include "online/records/OnlineAnswers.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

namespace engine::ui {
class Button;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class NewsMenu final : public engine::CopyableComponent<NewsMenu, UIMenu> {
public:
    static constexpr const char* Path = "v2/game/news";
    static constexpr const char* FailureText = "Failed to retrieve news. Please try again later.";

    engine::Ref<engine::ui::TextLabel> NewsText;       // "NewsText"
    engine::Ref<engine::ui::Button> CloseNewsButton;   // "CloseNewsButton"

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    // The request; ends once it was answered.
    engine::Routine FetchNews();

private:
    void SetText(const std::string& text);
    WidgetSubscriptions _subscriptions;
};

// The popup's template (registered by the online screens).
engine::Prefab NewsMenuTemplate();

}  // namespace Valdrenn
