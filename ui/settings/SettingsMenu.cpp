/*
 * Runs the settings screen around LocalSettings, a private copy of the stored record.
 * AddressablesAwake finds the widgets by name and attaches listeners, Show reloads the record and
 * pushes it into the controls, the listeners write the player's edits into the copy, and Apply
 * hands the copy to the graphics service, the store and the live settings. Listeners that touch
 * the menu hold a Ref to it and test it first, so a late event does nothing once the screen is
 * gone. The account reset is a separate chain: ResetAccount asks for code and confirmation,
 * DoResetGame sends the request, HandleResetAnswer shows the outcome.
 */
#include "ui/settings/SettingsMenu.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/modules/RESTVelkoGameModule.h"
#include "framework/JsonExtensions.h"
#include "framework/Logger.h"
#include "framework/RESTPost.h"
#include "framework/RestResponse.h"
#include "framework/StrongRandom.h"
#include "online/ui/LinkAccountPopupMenu.h"
#include "online/ui/MainMenu.h"
#include "online/ui/NewsMenu.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/RichText.h"
#include "platform/services/GraphicsSettings.h"
#include "platform/services/PrivacyServices.h"
#include "ui/localization/LanguageSettingsMenu.h"
#include "ui/menus/InputPopupMenu.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/menus/UserReportMenu.h"
#include "ui/settings/GameLocalSettings.h"

#include <boost/describe/enum_from_string.hpp>
#include <boost/describe/enum_to_string.hpp>
#include <boost/mp11/algorithm.hpp>

#include <cctype>
#include <exception>
#include <string>
#include <string_view>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// The tabs in the template: a button "Tabs/<Type>" and a panel "Pages/<Type>".
constexpr std::pair<SettingsTabType, const char*> kTabs[] = {
    {SettingsTabType::Game, "Game"},
    {SettingsTabType::Audio, "Audio"},
    {SettingsTabType::Notification, "Notification"},
    {SettingsTabType::Controls, "Controls"},
    {SettingsTabType::Account, "Account"},
};

// The widget of type T on the first object named `name` anywhere under
// `root` (inactive pages included); null on a miss. Settings controls lie on
// the tab pages, at whatever depth the template puts them.
template <class T>
T* FindDeep(const engine::Component& root, std::string_view name)
{
    for (T* widget : root.gameObject()->GetComponentsInChildren<T>(true)) {
        if (widget->gameObject()->name() == name) return widget;
    }
    return nullptr;
}

// The value name with a space before every inner capital.
std::string Spaced(const std::string& name)
{
    // The first letter gets no space, so "ClickToMove" becomes "Click To Move". The movement
    // dropdown's listener strips the spaces to get the enumerator name back, so the two
    // conversions must stay inverse.
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // isupper is undefined for a negative char, hence the cast.
        if (i > 0 && std::isupper(static_cast<unsigned char>(name[i]))) out += ' ';
        out += name[i];
    }
    return out;
}

void HideInputPopup()
{
    UIManager* manager = UIManager::Instance();
    if (InputPopupMenu* popup = manager != nullptr ? manager->FindInstantiatedMenu<InputPopupMenu>() : nullptr) {
        popup->Hide();
    }
}

// The module's community links; the defaults without a module.
std::string CommunityUrl(std::string RESTVelkoGameModule::*link)
{
    // Built on the first call and then kept. The member pointer picks the link, so one function
    // serves both the Discord and the wiki button.
    static const RESTVelkoGameModule defaults;
    const RESTVelkoGameModule* module = RESTVelkoGameModule::Active();
    return (module != nullptr ? *module : defaults).*link;
}

// The reset form (built outside the routine: g++ does not take braced lists
// of text literals inside a coroutine).
VelkoCore::RESTParams ResetForm(std::int32_t userId)
{
    return {{std::string("user_id"), std::to_string(userId)}};
}

// Long answers (a whole error page) are cut for the message.
std::string ShortAnswer(const std::string& answer)
{
    constexpr std::size_t limit = 200;
    // An answer of 200 bytes passes whole; one of 201 becomes its first 200 plus three dots.
    return answer.size() <= limit ? answer : answer.substr(0, limit) + "...";
}

} // namespace

// ------------------------------------------------------------------ store

LocalSettingsData SettingsMenu::LoadSettings()
{
    // A missing key means a new install and gets the default record. A key with empty text is a
    // different case, handled below.
    if (!engine::PlayerPrefs::HasKey(SettingsPlayerPrefsKey)) {
        return LocalSettingsData::LoadDefault();
    }
    std::string text = engine::PlayerPrefs::GetString(SettingsPlayerPrefsKey);
    if (text.empty()) {
        // An empty object reads as a record with every member at zero, SettingsVersion included,
        // so UpdateSettings then treats it as a version 0 record and migrates it.
        text = "{}";
    }
    LocalSettingsData settings;
    try {
        // The reader fills a fresh record and hands it over only when the
        // whole text was read.
        settings = VelkoCore::JsonExtensions::DeserializeJson<LocalSettingsData>(text);
    } catch (const std::exception& error) {
        // There is one backup slot, so a later unreadable text replaces an earlier one. The main
        // key keeps the bad text until the next save, and each load before that repeats this
        // branch.
        engine::PlayerPrefs::SetString(SettingsBackupPlayerPrefsKey, text);
        VelkoCore::Logger::Game().LogError(std::string("[SettingsMenu] The stored settings could not be read (")
            + error.what() + "); the defaults apply and the stored text is kept under \""
            + SettingsBackupPlayerPrefsKey + "\".");
        return LocalSettingsData::LoadDefault();
    }
    // Migration changes just this local record, whose fields have no listeners, so nothing is
    // announced. The migrated values reach the store with the next SaveSettings.
    settings.UpdateSettings();
    return settings;
}

void SettingsMenu::SaveSettings(const LocalSettingsData& settings)
{
    // Leaving out zero members loses nothing, because LoadSettings starts from a record of zeros:
    // a volume of 0 or a switch that is off is absent from the text and reads back the same.
    engine::PlayerPrefs::SetString(SettingsPlayerPrefsKey,
        VelkoCore::JsonExtensions::SerializeToJson(settings, false, false));
}

// ----------------------------------------------------------------- screen

void SettingsMenu::WireToggle(const char* name, bool LocalSettingsData::*field)
{
    ui::Toggle* toggle = FindDeep<ui::Toggle>(*this, name);
    // A template without this toggle is accepted: the setting then keeps its loaded value and is
    // saved back unchanged.
    if (toggle == nullptr) {
        return;
    }
    // InitializeSettingsValues walks this list to show the loaded values, so a toggle that is
    // wired but not listed would keep its old state on screen.
    _toggles.emplace_back(engine::Ref<ui::Toggle>(toggle), field);
    toggle->onValueChanged.AddListener([self = engine::Ref<SettingsMenu>(this), field](bool on) {
        if (self) self->LocalSettings.*field = on;
    });
}

void SettingsMenu::AddressablesAwake()
{
    const engine::Ref<SettingsMenu> self(this);
    // Attaches an action to a button if the template has it. The outer lambda uses the plain
    // pointer only while this method runs; the stored handler carries its own Ref and passes the
    // menu to the action.
    auto onClick = [this](const char* name, std::function<void(SettingsMenu&)> action) {
        if (ui::Button* button = FindDeep<ui::Button>(*this, name)) {
            button->onClick.AddListener([self = engine::Ref<SettingsMenu>(this), action] {
                if (self) action(*self);
            });
        }
    };
    CloseButton = engine::Ref<ui::Button>(FindDeep<ui::Button>(*this, "CloseButton"));
    ApplyButton = engine::Ref<ui::Button>(FindDeep<ui::Button>(*this, "ApplyButton"));
    onClick("ApplyButton", [](SettingsMenu& menu) { menu.Apply(); });
    // Closing runs the same Apply as the apply button, so this button does not discard edits.
    onClick("CloseButton", [](SettingsMenu& menu) { menu.Apply(); });
    onClick("LogoutButton", [](SettingsMenu& menu) { menu.Logout(); });
    onClick("PrivacyButton", [](SettingsMenu& menu) { menu.Privacy(); });
    onClick("LinkAccountButton", [](SettingsMenu& menu) { menu.LinkAccount(); });
    onClick("PatchNotesButton", [](SettingsMenu&) {
        UIManager* manager = UIManager::Instance();
        if (NewsMenu* news = manager != nullptr ? manager->GetMenu<NewsMenu>() : nullptr) news->Show();
    });
    onClick("ReportButton", [](SettingsMenu& menu) { menu.CreateReport(); });
    onClick("ResetAccountButton", [](SettingsMenu& menu) { menu.ResetAccount(); });
    onClick("DiscordButton", [](SettingsMenu&) {
        ModalPopupMenu::ShowYesNoModal("Discord",
            "Do you need help, do you have suggestions or do you just want to chat with the developers? Join us on Discord!",
            "Join", "No thanks", [] { engine::services::SystemBrowser::OpenURL(CommunityUrl(&RESTVelkoGameModule::DiscordURL)); });
    });
    onClick("WikiButton", [](SettingsMenu&) {
        engine::services::SystemBrowser::OpenURL(CommunityUrl(&RESTVelkoGameModule::WikiURL));
    });
    onClick("LanguageButton", [](SettingsMenu& menu) {
        UIManager* manager = UIManager::Instance();
        if (UIMenu* languages = manager != nullptr ? manager->GetMenu<LanguageSettingsMenu>() : nullptr) {
            languages->Show();
        }
        // This path hides without Apply: the edited copy is not saved, and the next Show reads the
        // stored record again.
        menu.Hide();
    });

    QualityDropdown = engine::Ref<ui::Dropdown>(FindDeep<ui::Dropdown>(*this, "QualityDropdown"));
    if (ui::Dropdown* quality = QualityDropdown.get()) {
        quality->options.clear();
        // The options follow the order of QualityNames, so the dropdown index is itself the
        // quality level: picking the third entry stores 2.
        for (const std::string& name : engine::services::GraphicsSettings::QualityNames) quality->options.push_back({name});
        quality->onValueChanged.AddListener([self](int index) {
            if (self) self->LocalSettings.Quality = index;
        });
    }
    ManualMoveModeDropdown = engine::Ref<ui::Dropdown>(FindDeep<ui::Dropdown>(*this, "ManualMoveModeDropdown"));
    if (ui::Dropdown* moveMode = ManualMoveModeDropdown.get()) {
        moveMode->onValueChanged.AddListener([self](int index) {
            ui::Dropdown* dropdown = self ? self->ManualMoveModeDropdown.get() : nullptr;
            // The option list is rebuilt on every Show, so the index is checked against the list
            // as it stands now.
            if (dropdown == nullptr || index < 0 || index >= static_cast<int>(dropdown->options.size())) return;
            // The index cannot be used as the enum value, because Joystick may be left out: then
            // index 0 is "Click To Move", whose value is 1. The shown text is turned back into the
            // enumerator name instead.
            std::string name = dropdown->options[static_cast<std::size_t>(index)].text;
            std::erase(name, ' ');
            ManualMoveMode mode{};
            // A text that matches no enumerator leaves MoveMode as it was.
            if (boost::describe::enum_from_string(name.c_str(), mode)) self->LocalSettings.MoveMode = mode;
        });
    }
    VolumeSlider = engine::Ref<ui::Slider>(FindDeep<ui::Slider>(*this, "VolumeSlider"));
    if (ui::Slider* volume = VolumeSlider.get()) {
        volume->onValueChanged.AddListener([self](float value) {
            if (!self) return;
            self->LocalSettings.Volume = value;
            // The player hears the volume while dragging. The call is unforced, so a value equal
            // to the live one is not announced, and Apply later finds the volume already in place.
            GameLocalSettings::Settings().VolumeSettings.SetValue(value, false);
        });
    }
    // AutoAim is not wired through this helper, because its listener must also show or hide the
    // auto-fire row.
    WireToggle("HudEffectToggle", &LocalSettingsData::EnableHudEffect);
    WireToggle("HideHelmetToggle", &LocalSettingsData::HideHelmet);
    WireToggle("ShowStatsToggle", &LocalSettingsData::ShowStats);
    WireToggle("AutoFireToggle", &LocalSettingsData::AutoFire);
    WireToggle("NotificationFreeChestToggle", &LocalSettingsData::NotificationFreeChest);
    WireToggle("NotificationAfkRewardToggle", &LocalSettingsData::NotificationAfkReward);
    WireToggle("NotificationVendorTalentToggle", &LocalSettingsData::NotificationVendorTalent);
    // WireToggle has already attached the listener; this reference is kept so that ApplyAutoAimRow
    // can reach the row.
    AutoFireToggle = engine::Ref<ui::Toggle>(FindDeep<ui::Toggle>(*this, "AutoFireToggle"));
    AutoAimToggle = engine::Ref<ui::Toggle>(FindDeep<ui::Toggle>(*this, "AutoAimToggle"));
    if (ui::Toggle* autoAim = AutoAimToggle.get()) {
        // Listed by hand, since WireToggle is not used here; without it the loaded value would not
        // be shown.
        _toggles.emplace_back(AutoAimToggle, &LocalSettingsData::AutoAim);
        autoAim->onValueChanged.AddListener([self](bool on) {
            if (!self) return;
            self->LocalSettings.AutoAim = on;
            self->ApplyAutoAimRow();
        });
    }

    // Groups is rebuilt in the order of kTabs, and Show opens its first entry, so the table's
    // order decides the opening tab.
    Groups.clear();
    for (const auto& [type, name] : kTabs) {
        SettingsTab tab;
        tab.TabType = type;
        tab.TabButton = engine::Ref<ui::Button>(FindWidget<ui::Button>(std::string("Tabs/") + name));
        if (engine::Transform* page = transform()->Find(std::string("Pages/") + name)) {
            tab.Content = engine::Ref<engine::GameObject>(page->gameObject());
        }
        // A tab with only a button or only a page is kept, and SetTab copes with either half
        // missing. One with neither is dropped, so it can't become the opening tab.
        if (!tab.TabButton && !tab.Content) continue;
        if (ui::Button* button = tab.TabButton.get()) {
            button->onClick.AddListener([self, type] {
                if (self) self->SetTab(type);
            });
        }
        Groups.push_back(tab);
    }
    if (GameDataManager* data = GameDataManager::Instance()) {
        data->GameDataUpdate([self](const std::shared_ptr<GameData>& record) {
            if (self) self->GameDataUpdate(record);
        });
    }
}

void SettingsMenu::ApplyAutoAimRow()
{
    if (ui::Toggle* autoFire = AutoFireToggle.get()) {
        // The toggle's parent is switched, so whatever else sits in that row goes with it.
        // LocalSettings.AutoFire keeps its value while the row is hidden.
        if (engine::Transform* row = autoFire->transform()->parent()) row->gameObject()->SetActive(LocalSettings.AutoAim);
    }
}

void SettingsMenu::Show()
{
    UIMenu::Show();
    if (!Groups.empty()) {
        // Each opening starts on the first tab, whichever one was selected when the screen was
        // last closed.
        SetTab(Groups.front().TabType);
    }
    UIManager* manager = UIManager::Instance();
    MainMenu* title = manager != nullptr ? manager->FindInstantiatedMenu<MainMenu>() : nullptr;
    const bool titleOpen = title != nullptr && title->IsOpen();
    for (SettingsTab& tab : Groups) {
        // Set both ways on each Show, so the button becomes usable again once the title screen has
        // closed. Only the button is blocked; SetTab itself accepts the Account type.
        if (tab.TabType == SettingsTabType::Account && tab.TabButton) tab.TabButton->SetInteractable(!titleOpen);
    }
    InitializeSettingsValues();
}

void SettingsMenu::Hide()
{
    UIMenu::Hide();
    // Apply and the language button both leave through Hide, so the time scale is restored on
    // those paths too.
    engine::Time::SetTimeScale(GameManager::UnpauseTimeScale);
}

void SettingsMenu::SetTab(SettingsTabType type)
{
    // One pass sets the chosen tab and clears the others, so at most one page per type stays
    // active. A type that is not in Groups leaves all pages hidden.
    for (SettingsTab& tab : Groups) {
        const bool selected = tab.TabType == type;
        if (engine::GameObject* content = tab.Content.get()) content->SetActive(selected);
        if (ui::Button* button = tab.TabButton.get()) {
            if (auto* image = button->GetComponent<ui::Image>()) image->SetColor(selected ? SelectedTabColor : DefaultTabColor);
        }
    }
}

std::vector<std::string> SettingsMenu::MoveModeOptions() const
{
    std::vector<std::string> out;
    // Keeps the order of _moveModes, so option i in the dropdown stands for _moveModes[i];
    // InitializeSettingsValues relies on that to pick the index.
    for (ManualMoveMode mode : _moveModes) out.push_back(Spaced(boost::describe::enum_to_string(mode, "")));
    return out;
}

void SettingsMenu::InitializeSettingsValues()
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    // Without a live configuration group the joystick counts as disabled.
    const bool joystick = game != nullptr && game->JoystickEnabled;
    _moveModes.clear();
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<ManualMoveMode>>([&](auto d) {
        // With the joystick enabled the list is Joystick, ClickToMove; otherwise it holds
        // ClickToMove alone. A newly described enumerator would be offered automatically.
        if (d.value != ManualMoveMode::Joystick || joystick) _moveModes.push_back(d.value);
    });
    if (ui::Dropdown* moveMode = ManualMoveModeDropdown.get()) {
        // The options must be in place before an index is selected below, because the listener
        // reads the mode from the option's text.
        moveMode->options.clear();
        for (const std::string& option : MoveModeOptions()) moveMode->options.push_back({option});
    }

    LocalSettings = LoadSettings();
    // Setting the controls runs their listeners, which write the same
    // values back; a copy keeps the loaded values while that happens.
    const LocalSettingsData loaded = LocalSettings;
    if (ui::Dropdown* quality = QualityDropdown.get()) quality->SetValue(loaded.Quality);
    if (ui::Slider* volume = VolumeSlider.get()) volume->SetValue(loaded.Volume);
    for (auto& [toggle, field] : _toggles) {
        if (toggle) toggle->SetIsOn(loaded.*field);
    }
    LocalSettings = loaded;
    // Called directly on the restored record, so the row is right whether or not setting the
    // toggle ran its listener.
    ApplyAutoAimRow();
    if (ui::Dropdown* moveMode = ManualMoveModeDropdown.get()) {
        // A stored mode that is not on offer falls back to index 0: a stored Joystick with the
        // joystick disabled shows "Click To Move". This step follows the restore of LocalSettings,
        // so a mode written by the dropdown's listener is not overwritten.
        int index = 0;
        for (std::size_t i = 0; i < _moveModes.size(); ++i) {
            if (_moveModes[i] == loaded.MoveMode) index = static_cast<int>(i);
        }
        moveMode->SetValue(index);
    }
}

void SettingsMenu::Apply()
{
    engine::services::GraphicsSettings::SetQualityLevel(LocalSettings.Quality, true);
    // Saved before the live settings announce anything, so a listener that loads the stored record
    // already reads the new values.
    SaveSettings(LocalSettings);
    // Unforced, so listeners hear just the settings whose value differs from the live one.
    GameLocalSettings::Settings().ApplyFromOtherSettings(LocalSettings, false);
    Hide();
}

void SettingsMenu::Logout()
{
    const engine::Ref<SettingsMenu> self(this);
    ModalPopupMenu::ShowYesNoModal("Logout", "Are you sure you want to logout?", "Logout", "No", [self] {
        // Pending edits are saved before the session ends. If the screen is gone by the time the
        // player confirms, the logout still goes ahead.
        if (self) self->Apply();
        if (GameManager* game = GameManager::Instance()) game->Logout();
    });
}

void SettingsMenu::Privacy()
{
    // The consent dialogs belong to the phone platforms; elsewhere nothing.
}

void SettingsMenu::LinkAccount()
{
    UIManager* manager = UIManager::Instance();
    if (LinkAccountPopupMenu* popup = manager != nullptr ? manager->GetMenu<LinkAccountPopupMenu>() : nullptr) {
        popup->Show();
    }
}

void SettingsMenu::CreateReport()
{
    UIManager* manager = UIManager::Instance();
    if (UserReportMenu* report = manager != nullptr ? manager->GetMenu<UserReportMenu>() : nullptr) {
        report->CreateReport();
    }
}

// ------------------------------------------------------------------- reset

std::string SettingsMenu::ResetCode(int number)
{
    std::string digits = std::to_string(number);
    // Pads with leading zeros: 42 becomes "000042" and 0 becomes "000000". The size test keeps the
    // unsigned subtraction from wrapping for numbers longer than six digits, which pass unpadded.
    return std::string(digits.size() < 6 ? 6 - digits.size() : 0, '0') + digits;
}

void SettingsMenu::ResetAccount()
{
    GameManager* game = GameManager::Instance();
    // The reset needs a signed-in user whose save data is loaded; otherwise no popup opens.
    if (game == nullptr || !GameManager::SaveDataLoaded() || !game->User()) {
        return;
    }
    const std::string code = ResetCode(VelkoCore::StrongRandom::Default().Next(0, 1000000));
    // Id and name are copied now, so the confirmation text and the request refer to the same user
    // even if the session changes while the popups are open.
    const std::int32_t userId = game->User()->id;
    const std::string userName = game->UserName();
    // The validation callback is needed to create the popup, yet has to reach that popup. This
    // shared holder starts empty and is filled once ShowInputPopup returns; until then validation
    // does nothing.
    auto popupRef = std::make_shared<engine::Ref<InputPopupMenu>>();
    auto validation = [popupRef, code](const std::string& text) {
        if (InputPopupMenu* popup = popupRef->get()) {
            // Confirm is enabled only for the exact six characters, leading zeros included: for
            // "000042" the text "42" is refused.
            popup->SetConfirmInteractable(!popup->DisableInput() && text.size() == code.size() && text == code);
        }
    };
    auto confirm = [code, userId, userName](const std::string& text) {
        // The code is checked again here, so the reset does not depend on the button's state
        // alone.
        if (text != code) {
            ModalPopupMenu::ShowOkModal("Reset Game", "You've entered the wrong code...", "Ok");
            return;
        }
        // The user name is escaped, so markup characters in it appear as text and cannot restyle
        // the warning.
        ModalPopupMenu::ShowYesNoModal("Confirm Reset Game",
            "Reset Account: <color=yellow>" + ui::RichText::Escape(userName)
                + "</color>\nBy resetting you agree to that all player progression, including content purchased with "
                  "Real Money will be removed from your account. This action also unlinks all login methods bound to "
                  "your account. Are you sure you want to reset your account?",
            "Reset", "Cancel",
            [userId] {
                GameManager* host = GameManager::Instance();
                // The routine runs on the game manager, so closing or destroying the settings
                // screen does not stop it. An inactive object cannot run coroutines, hence the
                // test.
                if (host != nullptr && host->gameObject()->activeInHierarchy()) host->StartCoroutine(DoResetGame(userId));
            },
            [] { HideInputPopup(); });
    };
    InputPopupMenu* popup = InputPopupMenu::ShowInputPopup(InputPopupMenu::TextValidationType::Custom, "Reset Game",
        "All of your game data will be deleted and won't be restored if you reset the game.\nEnter the following code "
        "to reset your account:\n<size=48>" + code + "</size>",
        std::string(), std::string(), confirm, [] { HideInputPopup(); }, validation,
        &InputPopupMenu::TextInputValidateNumbersOnly);
    if (popup == nullptr) {
        return;
    }
    *popupRef = engine::Ref<InputPopupMenu>(popup);
    // Run once by hand, because any validation during ShowInputPopup found the holder empty. An
    // empty field leaves the confirm button disabled.
    validation(popup->Field() != nullptr ? popup->Field()->text() : std::string());
}

engine::Routine SettingsMenu::DoResetGame(std::int32_t userId)
{
    // Shared with the request, which delivers even when this routine stops.
    auto answer = std::make_shared<std::optional<std::string>>();
    VelkoCore::RESTPost<std::string> post(ResetGamePath, ResetForm(userId),
        [answer](std::optional<std::string> text) { *answer = std::move(text); },
        std::make_shared<VelkoCore::RequestFailHandler>(nullptr, true));
    co_yield post;
    // No answer: the transport failure went through the fail handler.
    if (*answer) {
        HandleResetAnswer(**answer);
    }
}

void SettingsMenu::HandleResetAnswer(const std::string& answer)
{
    // Tested before the parsing below, because "1" is also valid JSON and would otherwise be read
    // as an envelope.
    if (answer == "1") {
        // Read before Logout, so the new sign-in uses the method of the session that was reset,
        // whatever Logout does to that record.
        const std::optional<LoginType> last = MainMenu::GetLastLoginMethod();
        if (GameManager* game = GameManager::Instance()) game->Logout();
        ModalPopupMenu::ShowOkModal("Reset Game", "You account has been reset.", "Ok", [last] {
            // The sign-in waits until the player presses Ok. Without a remembered method the
            // message just closes the input popup.
            if (last) MainMenu::TryLoginUsingMethod(*last);
            HideInputPopup();
        });
        return;
    }
    std::string message;
    try {
        const VelkoCore::Json tree = VelkoCore::Json::parse(answer);
        if (tree.is_null()) {
            return;
        }
        // An envelope of the wrong shape throws into the same handler as text that is no JSON, so
        // both end in the failure message.
        const auto envelope = VelkoCore::JsonExtensions::DeserializeJson<VelkoCore::RestResponse>(answer);
        // An envelope without a message still shows the failure text, with nothing after it.
        message = envelope.Message.value_or("");
    } catch (const std::exception& error) {
        // An answer that is no JSON envelope (a proxy's page, a bare word)
        // is a failed reset all the same.
        VelkoCore::Logger::Game().LogError(std::string("[SettingsMenu] The reset answer could not be read (")
            + error.what() + ").");
        message = ShortAnswer(answer);
    }
    // The answer is shortened first and escaped here, so the cut cannot fall inside an escape
    // sequence, and markup sent by the server is shown literally.
    ModalPopupMenu::ShowOkModal("Reset Game", ResetFailedText + ui::RichText::Escape(message), "Ok",
        [] { HideInputPopup(); });
}

}  // namespace Valdrenn
