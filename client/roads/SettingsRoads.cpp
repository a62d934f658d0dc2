// The settings roads, both through the hub's settings button: news (the Game
// page's news button opens the news screen, which shows the text the server
// serves) and link (the Account page's link button opens the linking popup;
// the first provider not linked yet is switched on, its sign-in dialogue is
// answered with the development credentials of the provider stand-in, and
// the server links that provider account to the guest's).
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "online/VelkoLoginHelper.h"
#include "online/ui/LinkAccountPopupMenu.h"
#include "online/ui/NewsMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/services/SignInProviders.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/settings/SettingsMenu.h"
#include "webapi/Dto/User.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <vector>

namespace Valdrenn {

namespace {

template <class Screen>
Screen* Instantiated()
{
    UIManager* screens = UIManager::Instance();
    return screens != nullptr ? screens->FindInstantiatedMenu<Screen>() : nullptr;
}

// The hub's settings button, tapped until the settings screen shows.
bool SettingsShownFromTheHub()
{
    if (ScreenOpen(Instantiated<SettingsMenu>())) return true;
    if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) Tap(hub->SettingsButton.get());
    return false;
}

// The settings screen closed with its close button (which applies it).
bool SettingsClosed()
{
    SettingsMenu* settings = Instantiated<SettingsMenu>();
    if (!ScreenOpen(settings)) return true;
    if (!AnswerPopup(true)) Tap(settings->gameObject(), "CloseButton");
    return false;
}

// A text as a clause quotes it: at most `limit` characters.
std::string Quoted(const std::string& text, std::size_t limit = 60)
{
    return text.size() <= limit ? fmt::format("\"{}\"", text) : fmt::format("\"{}...\"", text.substr(0, limit));
}

engine::Routine PlayNewsRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    engine::Routine settings = WaitFor(SettingsShownFromTheHub, budget, met);
    co_yield std::move(settings);
    if (!*met) {
        outcome->failure = "the hub's settings button did not open the settings screen";
        co_return;
    }
    // The Game page (the one the screen opens on) holds the news button.
    engine::Routine open = WaitFor([] {
        if (ScreenOpen(Instantiated<NewsMenu>())) return true;
        if (SettingsMenu* screen = Instantiated<SettingsMenu>()) {
            if (!FindShown(screen->gameObject(), "Pages/Game/PatchNotesButton")) Tap(screen->gameObject(), "Tabs/Game");
            Tap(screen->gameObject(), "Pages/Game/PatchNotesButton");
        }
        return false;
    }, budget, met);
    co_yield std::move(open);
    if (!*met) {
        outcome->failure = "the settings screen's news button did not open the news screen";
        co_return;
    }
    // The screen asks the server each time it shows; until the answer the
    // text field shows what it showed before (nothing, the first time).
    const auto text = [] {
        const NewsMenu* news = Instantiated<NewsMenu>();
        return news != nullptr && news->NewsText ? news->NewsText->text() : std::string();
    };
    engine::Routine answered = WaitFor([text] { return !text().empty(); }, budget, met);
    co_yield std::move(answered);
    const std::string shown = text();
    if (!*met) {
        outcome->failure = "the news screen showed no text";
        co_return;
    }
    engine::Routine close = WaitFor([] {
        NewsMenu* news = Instantiated<NewsMenu>();
        if (!ScreenOpen(news)) return true;
        if (!AnswerPopup(true)) Tap(news->CloseNewsButton.get());
        return false;
    }, budget, met);
    co_yield std::move(close);
    const bool newsClosed = *met;
    engine::Routine back = WaitFor(SettingsClosed, budget, met);
    co_yield std::move(back);
    if (shown == NewsMenu::FailureText) {
        outcome->failure = fmt::format("the news screen showed \"{}\"", shown);
        co_return;
    }
    outcome->clause = fmt::format("the settings screen's news button showed {} ({} characters){}{}", Quoted(shown),
        shown.size(), newsClosed ? "" : "; the news screen did not close", *met ? "" : "; the settings screen did not close");
}

using User = HalvaneWebAPIShared::Dto::User;

struct Provider {
    const char* name;
    engine::Ref<engine::ui::Toggle> LinkAccountPopupMenu::*toggle;
    std::optional<std::string> User::*member;
    const char* token;  // the stand-in's token kind; none for the guest
};

const std::vector<Provider>& Providers()
{
    static const std::vector<Provider> providers = {
        {"Guest", &LinkAccountPopupMenu::GuestToggle, &User::guest_id, nullptr},
        {"Google", &LinkAccountPopupMenu::GoogleToggle, &User::google_id, "google"},
        {"Facebook", &LinkAccountPopupMenu::FacebookToggle, &User::fb_id, "facebook"},
    };
    return providers;
}

std::string AccountOf(const Provider& provider)
{
    const std::shared_ptr<User>& user = VelkoLoginHelper::SignedInUser();
    const std::optional<std::string> member = user ? (*user).*provider.member : std::nullopt;
    return member.value_or(std::string());
}

// The providers the popup shows as linked (their toggles on).
std::vector<std::string> LinkedShown(const LinkAccountPopupMenu& popup)
{
    std::vector<std::string> linked;
    for (const Provider& provider : Providers()) {
        const engine::ui::Toggle* toggle = (popup.*provider.toggle).get();
        if (toggle != nullptr && toggle->gameObject()->activeInHierarchy() && toggle->isOn()) linked.emplace_back(provider.name);
    }
    return linked;
}

engine::Routine PlayLinkRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const std::shared_ptr<User>& signedIn = VelkoLoginHelper::SignedInUser();
    if (!signedIn) {
        outcome->failure = "no account is signed in";
        co_return;
    }
    const std::int32_t userId = signedIn->id;
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    engine::Routine settings = WaitFor(SettingsShownFromTheHub, budget, met);
    co_yield std::move(settings);
    if (!*met) {
        outcome->failure = "the hub's settings button did not open the settings screen";
        co_return;
    }
    // The Account page's link button opens the popup.
    engine::Routine open = WaitFor([] {
        if (ScreenOpen(Instantiated<LinkAccountPopupMenu>())) return true;
        if (SettingsMenu* screen = Instantiated<SettingsMenu>()) {
            if (!Tap(screen->gameObject(), "Pages/Account/LinkAccountButton")) Tap(screen->gameObject(), "Tabs/Account");
        }
        return false;
    }, budget, met);
    co_yield std::move(open);
    if (!*met) {
        outcome->failure = "the settings screen's account page did not open the account-linking popup";
        co_return;
    }
    LinkAccountPopupMenu* popup = Instantiated<LinkAccountPopupMenu>();
    const std::vector<std::string> linkedBefore = LinkedShown(*popup);
    // The first provider row shown whose toggle the player can switch on.
    const Provider* chosen = nullptr;
    for (const Provider& provider : Providers()) {
        const engine::ui::Toggle* toggle = (popup->*provider.toggle).get();
        if (provider.token != nullptr && toggle != nullptr && toggle->gameObject()->activeInHierarchy() && !toggle->isOn()
            && toggle->interactable()) {
            chosen = &provider;
            break;
        }
    }
    std::string clause;
    if (chosen == nullptr) {
        clause = fmt::format("every provider the popup shows is linked already ({})", fmt::join(linkedBefore, ", "));
    } else {
        // The provider's sign-in dialogue, answered with the development
        // credentials of an account of this player's own.
        engine::services::ProviderScript credentials;
        credentials.subject = fmt::format("valdrenn-dev-{}-{}", chosen->token, userId);
        credentials.displayName = "Valdrenn developer";
        if (std::string_view(chosen->token) == "google") {
            engine::services::GameServicesSignIn::Script(credentials);
        } else {
            engine::services::FacebookSdk::Script(credentials);
        }
        const Provider provider = *chosen;
        bool switched = false;
        engine::Routine link = WaitFor([provider, &switched] {
            if (!AccountOf(provider).empty()) return true;
            LinkAccountPopupMenu* shown = Instantiated<LinkAccountPopupMenu>();
            engine::ui::Toggle* toggle = shown != nullptr ? (shown->*provider.toggle).get() : nullptr;
            // Switched on once; a refusal switches it off and free again.
            if (!switched && toggle != nullptr && !toggle->isOn()) switched = toggle->Press();
            else if (switched && toggle != nullptr && !toggle->isOn() && toggle->interactable()) return true;
            AnswerPopup(true);
            return false;
        }, budget, met);
        co_yield std::move(link);
        const std::string account = AccountOf(provider);
        if (account.empty()) {
            outcome->failure = fmt::format("the {} toggle {}: the server did not link the account \"{}\"", provider.name,
                switched ? "was switched on" : "could not be switched on", credentials.subject);
            co_return;
        }
        LinkAccountPopupMenu* after = Instantiated<LinkAccountPopupMenu>();
        clause = fmt::format("{} linked with the development credentials of \"{}\" (the server's account {}); linked "
                             "providers shown: {} -> {}",
            provider.name, credentials.subject, account, fmt::join(linkedBefore, ", "),
            after != nullptr ? fmt::format("{}", fmt::join(LinkedShown(*after), ", ")) : std::string("(popup gone)"));
    }
    engine::Routine close = WaitFor([] {
        LinkAccountPopupMenu* shown = Instantiated<LinkAccountPopupMenu>();
        if (!ScreenOpen(shown)) return true;
        if (!AnswerPopup(true)) Tap(shown->CloseButton.get());
        return false;
    }, budget, met);
    co_yield std::move(close);
    const bool popupClosed = *met;
    engine::Routine back = WaitFor(SettingsClosed, budget, met);
    co_yield std::move(back);
    outcome->clause = clause + (popupClosed ? "" : "; the popup did not close") + (*met ? "" : "; the settings screen did not close");
}

}  // namespace

std::vector<RoadEntry> SettingsRoadFamily()
{
    return {{"news", "the news screen opened from the settings screen, showing the text the server serves", PlayNewsRoad},
        {"link", "the guest links a sign-in provider from the settings screen with the development credentials",
            PlayLinkRoad}};
}

}  // namespace Valdrenn
