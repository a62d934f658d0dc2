/*
 * Runs the issue-report form as a routine and adds small helpers for buttons, pointer tests and
 * detaching objects. Both report entry points go through Start, which replaces a running routine;
 * the routine closes an open settings screen, hands over to the widget, waits until its report has
 * appeared and gone again, and reopens the settings. Since objects may vanish while a routine is
 * suspended, it holds them by Ref and tests them again after resuming. The button's sounds depend
 * on the order of release, exit and enter events.
 */
#include "ui/menus/UserReportMenu.h"

#include "app/GameManager.h"
#include "framework/MonoSingleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/IssueReport.h"
#include "platform/engine/ui/Screen.h"
#include "platform/media/Audio.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

using engine::Ref;
namespace ui = engine::ui;

namespace {

// The settings screen once it exists (it is reached by name: it belongs
// to the settings code).
UIMenu* OpenSettingsScreen()
{
    // Returns null when there is no manager or the settings screen is closed, so the report
    // routine later reopens only a screen it has hidden itself.
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr) {
        return nullptr;
    }
    for (UIMenu* menu : manager->GetInstantiatedMenus()) {
        const std::string name = VelkoCore::SingletonTypeName(typeid(*menu));
        // The type name is accepted with or without its namespace.
        if ((name == "Valdrenn::SettingsMenu" || name == "SettingsMenu") && menu->IsOpen()) {
            return menu;
        }
    }
    return nullptr;
}

// Both wait conditions also hold once the widget is gone, so the report routine cannot hang on a
// destroyed form.
engine::WaitUntil HasReport(Ref<ui::IssueReportWidget> widget)
{
    return engine::WaitUntil([widget] { return !widget || widget->currentReport().has_value(); });
}

engine::WaitUntil ReportGone(Ref<ui::IssueReportWidget> widget)
{
    return engine::WaitUntil([widget] { return !widget || !widget->currentReport().has_value(); });
}

void FillForm(ui::IssueReportWidget& widget, const UserReportMenu::ReportData& data)
{
    if (ui::InputField* summary = widget.SummaryField()) {
        summary->SetText(data.Summary);
    }
    if (ui::InputField* description = widget.DescriptionField()) {
        description->SetText(data.Description);
    }
    if (ui::Dropdown* category = widget.CategoryDropdown()) {
        for (std::size_t i = 0; i < category->options.size(); ++i) {
            // The first option whose text equals the category is chosen; if none matches, the
            // dropdown keeps its current value.
            if (category->options[i].text == data.Category) {
                category->SetValue(static_cast<int>(i));
                break;
            }
        }
    }
}

} // namespace

ui::IssueReportWidget* UserReportMenu::Widget() const { return GetComponentInChildren<ui::IssueReportWidget>(true); }

// The first argument says that there is no data to fill in, so the form's fields are left as they
// are.
void UserReportMenu::CreateReport() { Start(false, {}, false); }

void UserReportMenu::CreateSilentReport(const ReportData& data) { Start(true, data, true); }

void UserReportMenu::Start(bool hasData, ReportData data, bool silent)
{
    if (_coroutine.running()) {
        engine::Routines::Stop(_coroutine);
    }
    // The game manager hosts the routine when it exists; otherwise this menu does.
    engine::Component* host = GameManager::Instance();
    _coroutine = (host != nullptr ? host : static_cast<engine::Component*>(this))
                     ->StartCoroutine(ReportRoutine(Ref<UserReportMenu>(this), hasData, std::move(data), silent));
}

engine::Routine UserReportMenu::ReportRoutine(Ref<UserReportMenu> self, bool hasData, ReportData data, bool silent)
{
    Ref<UIMenu> settings(OpenSettingsScreen());
    if (settings) {
        settings->Hide();
    }
    // Resumes in the next frame, after the settings screen has been hidden; this menu may have
    // been destroyed by then.
    co_yield nullptr;
    if (!self) {
        co_return;
    }
    Ref<ui::IssueReportWidget> widget(self->Widget());
    if (!widget) {
        co_return;
    }
    if (hasData) {
        FillForm(*widget, data);
    }
    // Set before CreateReport, so the widget already has the mode when the report is made.
    widget->silentMode = silent;
    widget->CreateReport();
    {
        // Waiting for the report to appear has to come first: before it exists, the second wait
        // would be satisfied at once and the settings would reopen too early.
        auto created = HasReport(widget);
        co_yield created;
    }
    {
        auto gone = ReportGone(widget);
        co_yield gone;
    }
    // The settings return as soon as the report is gone. The two seconds that follow only delay
    // the end of the routine, during which ReportRunning still answers true.
    if (settings) {
        settings->Show();
    }
    co_yield engine::WaitForSeconds(2.0f);
    if (self) {
        self->_coroutine = engine::Coroutine();
    }
}

// ---- special button ----

namespace {
// The button's sounds are named in its settings rather than loaded: each
// plays as a one-shot of a clip made for that moment.
void PlayButtonSound(engine::AudioSource& source, const std::string& name, float length)
{
    const auto clip = engine::AudioClip::Make(name, length);
    source.PlayOneShot(clip.get());
}
} // namespace

void SpecialButton::Awake()
{
    audioSource = Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    buttonSounds = Ref<ButtonSounds>(GetComponent<ButtonSounds>());
}

bool SpecialButton::Press()
{
    // A disabled button neither sounds nor reaches the base press.
    if (!IsInteractable()) {
        return false;
    }
    if (audioSource && buttonSounds && !buttonSounds->pressedSound.empty()) {
        PlayButtonSound(*audioSource, buttonSounds->pressedSound, buttonSounds->pressedLength);
    }
    return Button::Press();
}

void SpecialButton::OnPointerUp(const ui::PointerEventData& data)
{
    // Marks the next enter as the result of a release, so that it stays silent. The mark is used
    // up by that enter or cleared by an exit: release then enter gives no hover sound, release,
    // exit, enter gives one.
    pointerWasUp = true;
    Button::OnPointerUp(data);
}

void SpecialButton::OnPointerEnter(const ui::PointerEventData& data)
{
    if (pointerWasUp) {
        pointerWasUp = false;
    } else if (audioSource && buttonSounds && !buttonSounds->rolloverSound.empty()) {
        PlayButtonSound(*audioSource, buttonSounds->rolloverSound, buttonSounds->rolloverLength);
    }
    Button::OnPointerEnter(data);
}

void SpecialButton::OnPointerExit(const ui::PointerEventData& data)
{
    pointerWasUp = false;
    Button::OnPointerExit(data);
}

// ---- pointer over the interface ----

std::vector<ui::RaycastResult> EventSystemHelper::GetEventSystemRaycastResults()
{
    return ui::EventSystem::RaycastAll(engine::Input::mousePosition());
}

bool EventSystemHelper::IsPointerOverUIElement(const std::vector<ui::RaycastResult>& hits)
{
    // One hit on the interface layer is enough, at any depth in the list; an empty list gives
    // false.
    for (const ui::RaycastResult& hit : hits) {
        if (hit.gameObject != nullptr && hit.gameObject->layer() == ui::kUILayer) {
            return true;
        }
    }
    return false;
}

bool EventSystemHelper::IsPointerOverUIElement() { return IsPointerOverUIElement(GetEventSystemRaycastResults()); }

// ---- unparent ----

namespace {
engine::Routine UnparentNextFrame(Ref<engine::Transform> target)
{
    co_yield nullptr;
    if (!target) {
        co_return;
    }
    // Read after the frame has passed, so movement during that frame is kept, and written back
    // after detaching to hold the world position.
    const glm::vec3 position = target->position();
    target->SetParent(nullptr, true);
    target->SetPosition(position);
}
} // namespace

void UnparentOnStart::Start()
{
    StartCoroutine(UnparentNextFrame(Ref<engine::Transform>(transform())));
}

} // namespace Valdrenn
