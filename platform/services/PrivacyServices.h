// Stand-ins of the services that privacy consent switches and of the crash
// reporter: they keep the state the game set; tests read it.
#pragma once

#include "platform/engine/Event.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::services {

class AdPrivacy {
public:
    static inline bool ConsentGranted = false;
    static void SetConsent(bool granted) { ConsentGranted = granted; }
};

class Analytics {
public:
    static inline bool PerformanceReporting = false;
    static inline bool DeviceStatistics = false;
    static inline bool AnalyticsEnabled = false;
    static inline int InitializationResumes = 0;
    // Resumes the held-back initialisation; answers the result's name.
    static std::string ResumeInitialization()
    {
        ++InitializationResumes;
        return "Success";
    }
};

// The ad package's runtime (initialised once consent is known).
class AdRuntime {
public:
    static inline bool Initialized = false;
    static inline int InitializeCalls = 0;
    static void Initialize()
    {
        ++InitializeCalls;
        Initialized = true;
    }
};

// The ad package's region service: is the device in the European Economic
// Area? Answers at once with the scripted answer, or, while Hold is set,
// when the test calls Deliver.
enum class RegionAnswer { Inside, Outside, Unknown };

class RegionCheck {
public:
    using Callback = std::function<void(RegionAnswer)>;
    static inline RegionAnswer Answer = RegionAnswer::Outside;
    static inline bool Hold = false;
    static inline int Requests = 0;
    static void IsInEeaRegion(Callback callback)
    {
        ++Requests;
        if (Hold) {
            Pending().push_back(std::move(callback));
        } else if (callback) {
            callback(Answer);
        }
    }
    static void Deliver()
    {
        std::vector<Callback> due;
        due.swap(Pending());
        for (Callback& c : due)
            if (c) c(Answer);
    }
    static void Reset()
    {
        Answer = RegionAnswer::Outside;
        Hold = false;
        Requests = 0;
        Pending().clear();
    }

private:
    static std::vector<Callback>& Pending()
    {
        static std::vector<Callback> pending;
        return pending;
    }
};

// The analytics service's opt-out page for this player (answers at once).
class AnalyticsOptOut {
public:
    static inline bool Succeeds = true;
    static inline std::string Url = "https://analytics.example.com/optout?player=1";
    static inline std::string Error = "The opt-out service cannot be reached.";
    static inline bool UserOptedOut = false;
    static inline int Fetches = 0;
    static void FetchOptOutUrl(const std::function<void(const std::string&)>& success,
        const std::function<void(const std::string&)>& failure)
    {
        ++Fetches;
        if (Succeeds) {
            if (success) success(Url);
        } else if (failure) {
            failure(Error);
        }
    }
    static void Reset()
    {
        Succeeds = true;
        Url = "https://analytics.example.com/optout?player=1";
        Fetches = 0;
    }
};

// The consent dialog package: a dialog of texts, toggles with ids and one
// button; the player completes it (button id and toggle states) or, when it
// is dismissible, dismisses it. Tests play the player.
struct ConsentToggle {
    std::string Id;
    std::string Title;
    std::string OnDescription;
    std::string OffDescription;  // empty: OnDescription in both states
    bool IsOn = false;
    bool Interactable = true;
};

struct ConsentButton {
    std::string Id;
    std::string Title;
    std::array<std::uint8_t, 4> TitleColor{255, 255, 255, 255};
    std::array<std::uint8_t, 4> BackgroundColor{255, 255, 255, 255};
};

class ConsentDialog {
public:
    using ToggleStates = std::map<std::string, bool>;

    std::string Title;
    std::vector<std::string> Texts;  // in order: first text, closing text
    std::vector<ConsentToggle> Toggles;
    std::vector<ConsentButton> Buttons;

    engine::Event<> Dismissed;
    engine::Event<const std::string&, bool> ToggleStateUpdated;
    engine::Event<const std::string&, const std::optional<ToggleStates>&> Completed;

    void Show(bool dismissible)
    {
        _showing = true;
        _dismissible = dismissible;
        ++_shows;
    }
    bool IsShowing() const { return _showing; }
    bool Dismissible() const { return _dismissible; }
    int ShowCount() const { return _shows; }

    // The player flips a toggle.
    void SetToggle(const std::string& id, bool on)
    {
        for (ConsentToggle& toggle : Toggles) {
            if (toggle.Id == id && toggle.Interactable) {
                toggle.IsOn = on;
                ToggleStateUpdated.Invoke(id, on);
            }
        }
    }
    // The player presses a button: the toggles' states are delivered.
    void Complete(const std::string& buttonId)
    {
        ToggleStates states;
        for (const ConsentToggle& toggle : Toggles) states[toggle.Id] = toggle.IsOn;
        _showing = false;
        Completed.Invoke(buttonId, states);
    }
    // The player closes it without answering; false when not dismissible.
    bool Dismiss()
    {
        if (!_showing || !_dismissible) return false;
        _showing = false;
        Dismissed.Invoke();
        return true;
    }

private:
    bool _showing = false;
    bool _dismissible = false;
    int _shows = 0;
};

// The simple consent dialog: sections (some with a toggle) and policy links,
// and a closed event.
struct ConsentSection {
    std::string Id;  // empty: no toggle
    std::string Title;
    std::string Text;
};

struct PolicyLink {
    std::string Label;
    std::string Url;
};

class SimpleConsentDialog {
public:
    std::vector<ConsentSection> Sections;
    std::vector<PolicyLink> Links;
    std::function<void()> OnClosed;
    bool Showing = false;

    void Show() { Showing = true; }
    void Close()
    {
        Showing = false;
        if (auto closed = OnClosed) closed();
    }
};

class CrashReporter {
public:
    static inline int LogBufferSize = 10;
};

class SystemBrowser {
public:
    static inline std::string LastOpenedUrl;
    static void OpenURL(std::string url) { LastOpenedUrl = std::move(url); }
};

} // namespace engine::services
