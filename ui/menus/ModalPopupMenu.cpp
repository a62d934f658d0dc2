/*
 * Shows one message popup at a time and an option popup with a variable list of buttons. Each
 * Show...Modal call packs its arguments into a request; Request fills the popup at once when it is
 * closed, and otherwise queues the request. A button press goes through OnButton, which hides the
 * popup, runs the action and then takes the next request from the queue; ServeQueue does the same
 * from outside once the screens are loaded. The queue, the description updater and the counter are
 * static and shared by all popup instances. The option popup has no queue: a new call replaces its
 * title and rows.
 */
#include "ui/menus/ModalPopupMenu.h"

#include "app/GameManager.h"
#include "framework/GameObjectExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/Asset.h"
#include "framework/Logger.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/engine/ui/RichText.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/TextLocalizationDataReference.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

using engine::Ref;
using engine::ui::Button;
using engine::ui::TextLabel;

namespace {

// The byte length of the first `characters` characters of UTF-8 `text`
// (the whole text when it has no more): the cut ends before the lead byte
// of the first character past the limit, so no sequence is split.
std::size_t CharacterPrefixBytes(const std::string& text, std::size_t characters)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // UTF-8 continuation bytes have the form 10xxxxxx, and the short circuit keeps them from
        // being counted. For "aéb" with a limit of 2, 'a' and the lead byte of 'é' raise the count
        // to 2, the byte at index 2 is skipped, and 'b' at index 3 ends the prefix: 3 bytes for 2
        // characters.
        if ((byte & 0xC0u) != 0x80u && count++ == characters) {
            return i;
        }
    }
    return text.size();
}

// Allocated once and never freed, so no destructor runs over the waiting actions at program exit.
std::deque<ModalPopupMenu::PopupQueueData>& Queue()
{
    static auto* queue = new std::deque<ModalPopupMenu::PopupQueueData>();
    return *queue;
}

// The popup that ran AddressablesStart last; Current falls back to it when the UI manager cannot
// supply one.
Ref<ModalPopupMenu>& LastSetUp()
{
    static Ref<ModalPopupMenu> popup;
    return popup;
}

// A single handle, so at most one description updater is tracked; Fill stops the old one before it
// stores another.
engine::Coroutine& Updater()
{
    static engine::Coroutine updater;
    return updater;
}

// Counts popups actually filled and shown, not requests: a queued request counts only when its
// turn comes, a dropped duplicate not at all.
int& Shown()
{
    static int shown = 0;
    return shown;
}

void StopUpdater()
{
    if (Updater().running()) {
        engine::Routines::Stop(Updater());
    }
    // The handle is reset even if the routine had already ended, so it does not keep pointing at a
    // finished one.
    Updater() = engine::Coroutine();
}

// May be null before the game manager exists; Fill then starts the routine without a host.
engine::Component* RoutineHost()
{
    return GameManager::Instance();
}

// No value means the button is missing or switched off, while an empty string means it is shown
// without a label. It tests the button's own active flag, so the text can still be read after Hide
// has switched off the parent.
std::optional<std::string> LabelOf(const Ref<Button>& button, const Ref<TextLabel>& label)
{
    if (!button || !button->gameObject()->activeSelf()) {
        return std::nullopt;
    }
    return label ? label->text() : std::string();
}

} // namespace

// Compares title, description and the OK, yes and no texts. The popup type, the actions, the
// updater and Button1 to Button3 take no part.
bool ModalPopupMenu::PopupQueueData::IsSame(const PopupQueueData& other) const
{
    return Title == other.Title && Description == other.Description && OkText == other.OkText &&
        YesText == other.YesText && NoText == other.NoText;
}

// Fill hides the other two buttons for this type, so passing no okText gives a popup without any
// button.
void ModalPopupMenu::ShowOkModal(std::optional<std::string> title, std::optional<std::string> description,
    std::optional<std::string> okText, Action okAction, DescriptionUpdater descriptionUpdater)
{
    PopupQueueData request;
    request.Popup = PopupType::Ok;
    request.Title = std::move(title);
    request.Description = std::move(description);
    request.OkText = std::move(okText);
    request.OkAction = std::move(okAction);
    request.Updater = std::move(descriptionUpdater);
    Request(std::move(request));
}

// Yes lands on the confirm button and no on the cancel button. Leaving out one of the texts hides
// that button.
void ModalPopupMenu::ShowYesNoModal(std::optional<std::string> title, std::optional<std::string> description,
    std::optional<std::string> yesText, std::optional<std::string> noText, Action yesAction, Action noAction,
    DescriptionUpdater descriptionUpdater)
{
    PopupQueueData request;
    request.Popup = PopupType::YesNo;
    request.Title = std::move(title);
    request.Description = std::move(description);
    request.YesText = std::move(yesText);
    request.NoText = std::move(noText);
    request.YesAction = std::move(yesAction);
    request.NoAction = std::move(noAction);
    request.Updater = std::move(descriptionUpdater);
    Request(std::move(request));
}

// The three buttons map to cancel, confirm and second confirm, which the template places from left
// to right. A button without text is hidden.
void ModalPopupMenu::ShowButtonsModal(std::optional<std::string> title, std::optional<std::string> description,
    ModalPopupData button1, ModalPopupData button2, ModalPopupData button3, DescriptionUpdater descriptionUpdater)
{
    PopupQueueData request;
    request.Popup = PopupType::ButtonModal;
    request.Title = std::move(title);
    request.Description = std::move(description);
    request.Button1 = std::move(button1);
    request.Button2 = std::move(button2);
    request.Button3 = std::move(button3);
    request.Updater = std::move(descriptionUpdater);
    Request(std::move(request));
}

// Looks for an existing popup first, then for a loaded template that GetMenu can serve, and last
// for the popup that was set up most recently. The result can be null, and callers have to check
// it.
ModalPopupMenu* ModalPopupMenu::Current()
{
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded()) {
        if (auto* popup = manager->FindInstantiatedMenu<ModalPopupMenu>()) {
            return popup;
        }
        const auto templates = manager->LoadedTemplates();
        // typeid compares the exact dynamic type, so a derived class would not match. The list
        // must hold no null pointers, because typeid on a dereferenced null throws.
        const bool loaded = std::any_of(templates.begin(), templates.end(),
            [](UIMenu* menu) { return typeid(*menu) == typeid(ModalPopupMenu); });
        if (loaded) {
            return manager->GetMenu<ModalPopupMenu>();
        }
    }
    return LastSetUp().get();
}

const std::deque<ModalPopupMenu::PopupQueueData>& ModalPopupMenu::PopupQueueDatas() { return Queue(); }

void ModalPopupMenu::ClearQueue() { Queue().clear(); }

int ModalPopupMenu::ShownCount() { return Shown(); }

void ModalPopupMenu::ServeQueue()
{
    ModalPopupMenu* popup = Current();
    if (popup == nullptr || popup->IsOpen() || Queue().empty()) {
        return;
    }
    // Taken off the queue before it is shown, so the same request cannot be served a second time.
    PopupQueueData next = std::move(Queue().front());
    Queue().pop_front();
    Request(std::move(next));
}

void ModalPopupMenu::Request(PopupQueueData request)
{
    ModalPopupMenu* popup = Current();
    // Without a popup screen yet the request waits like one made while the
    // popup is open; ServeQueue shows it when the screens are loaded.
    if (popup == nullptr || popup->IsOpen()) {
        auto& queue = Queue();
        // A request with the same texts as the one at the front is dropped, together with its
        // actions; otherwise it is appended.
        if (queue.empty() || !queue.front().IsSame(request)) {
            queue.push_back(std::move(request));
        }
        return;
    }
    popup->Fill(request);
}

// The popup object is reused, so every case sets all three buttons and all three actions. One left
// out would keep the label or the action of the previous message.
void ModalPopupMenu::Fill(const PopupQueueData& request)
{
    switch (request.Popup) {
    case PopupType::Ok:
        SetButton(m_ConfirmButton.get(), m_ConfirmButtonText.get(), request.OkText);
        SetButton(m_CancelButton.get(), m_CancelButtonText.get(), std::nullopt);
        SetButton(m_Confirm2Button.get(), m_Confirm2ButtonText.get(), std::nullopt);
        confirmAction = request.OkAction;
        cancelAction = nullptr;
        confirm2Action = nullptr;
        break;
    case PopupType::YesNo:
        SetButton(m_ConfirmButton.get(), m_ConfirmButtonText.get(), request.YesText);
        SetButton(m_CancelButton.get(), m_CancelButtonText.get(), request.NoText);
        SetButton(m_Confirm2Button.get(), m_Confirm2ButtonText.get(), std::nullopt);
        confirmAction = request.YesAction;
        cancelAction = request.NoAction;
        confirm2Action = nullptr;
        break;
    case PopupType::ButtonModal:
        SetButton(m_CancelButton.get(), m_CancelButtonText.get(), request.Button1.Text);
        SetButton(m_ConfirmButton.get(), m_ConfirmButtonText.get(), request.Button2.Text);
        SetButton(m_Confirm2Button.get(), m_Confirm2ButtonText.get(), request.Button3.Text);
        cancelAction = request.Button1.Action;
        confirmAction = request.Button2.Action;
        confirm2Action = request.Button3.Action;
        break;
    }
    // The title is shown in full, and only the description is subject to MaxTextLength.
    SetElement(m_Text1.get(), request.Title, false);
    SetElement(m_Text2.get(), request.Description, true);
    Show();
    // Buttons may have been disabled during the previous message, so each one starts enabled
    // again.
    for (int i = 0; i < 3; ++i) {
        EnableButton(i, true);
    }
    // Stops an updater left from the previous message before a new one can start; otherwise both
    // would write the same description.
    StopUpdater();
    if (request.Updater) {
        // The updater receives the description as requested, before localization and cutting, or
        // an empty string if there was none.
        engine::Routine routine = request.Updater(request.Description.value_or(""));
        engine::Component* host = RoutineHost();
        Updater() = host != nullptr ? host->StartCoroutine(std::move(routine))
                                    : engine::Routines::StartFree(std::move(routine));
    }
    ++Shown();
    // Logs what the labels now hold, so the text is already localized and cut; VisibleText reduces
    // it to what the player sees.
    VelkoCore::Logger::Game().Log("[ModalPopupMenu] " + engine::ui::RichText::VisibleText(Title()) + ": " +
        engine::ui::RichText::VisibleText(Description()));
}

namespace {

// A label takes the first font of the language pack that localized its text;
// without fonts from the parser it keeps its own.
void TakeFirstFont(engine::ui::TextLabel* label, const std::optional<LocalizationManager::FontList>& fonts)
{
    // No fonts, an empty list or a null first font all leave the label's present font alone.
    if (label == nullptr || !fonts || fonts->empty() || !fonts->front()) {
        return;
    }
    engine::FontAsset* font = fonts->front().get();
    // The two label classes need different fonts: MeshText takes the font asset itself, while Text
    // needs the source font file and keeps its font if the asset has none.
    if (auto* mesh = dynamic_cast<engine::ui::MeshText*>(label)) {
        mesh->SetFont(font);
    } else if (auto* plain = dynamic_cast<engine::ui::Text*>(label); plain != nullptr && font->sourceFontFile) {
        plain->SetFont(font->sourceFontFile.get());
    }
}

}  // namespace

// A missing text hides the button, but an empty one keeps it visible and pressable with a blank
// label. SetElement differs here: it hides an element whose text is empty.
void ModalPopupMenu::SetButton(Button* button, TextLabel* label, const std::optional<std::string>& text)
{
    if (button == nullptr) {
        return;
    }
    if (!text) {
        button->gameObject()->SetActive(false);
        return;
    }
    if (label != nullptr) {
        auto [shown, fonts] = LocalizationManager::ParseForLocalization(*text);
        TakeFirstFont(label, fonts);
        label->SetText(std::move(shown));
    }
    button->gameObject()->SetActive(true);
}

void ModalPopupMenu::SetElement(TextLabel* element, const std::optional<std::string>& text, bool cut)
{
    if (element == nullptr) {
        return;
    }
    std::string shown;
    if (text) {
        auto parsed = LocalizationManager::ParseForLocalization(*text);
        TakeFirstFont(element, parsed.second);
        shown = std::move(parsed.first);
    }
    // The cut comes after localization, so the limit applies to the translated text, and it counts
    // every character, markup included. A negative MaxTextLength turns the limit off; 0 empties
    // the text and thereby hides the element.
    if (cut && MaxTextLength >= 0) {
        shown.resize(CharacterPrefixBytes(shown, static_cast<std::size_t>(MaxTextLength)));
    }
    element->SetText(shown);
    element->gameObject()->SetActive(!shown.empty());
}

// Writes the text as given, without localization or cutting. It does not activate the element
// either, so a description hidden for being empty stays hidden.
void ModalPopupMenu::SetDescription(const std::string& text)
{
    if (TextLabel* description = m_Text2.get()) {
        description->SetText(text);
    }
}

// The numbering (0 cancel, 1 confirm, 2 second confirm) is shared with OnButton and the wiring in
// AddressablesAwake and must change in all three together. Other indices are ignored.
void ModalPopupMenu::EnableButton(int index, bool enable)
{
    Button* button = index == 0 ? m_CancelButton.get() : index == 1 ? m_ConfirmButton.get()
        : index == 2 ? m_Confirm2Button.get() : nullptr;
    if (button != nullptr) {
        button->SetInteractable(enable);
    }
}

Button* ModalPopupMenu::ConfirmButton() const { return m_ConfirmButton.get(); }
Button* ModalPopupMenu::CancelButton() const { return m_CancelButton.get(); }

std::string ModalPopupMenu::Title() const { return m_Text1 ? m_Text1->text() : std::string(); }
std::string ModalPopupMenu::Description() const { return m_Text2 ? m_Text2->text() : std::string(); }
std::optional<std::string> ModalPopupMenu::ConfirmButtonText() const { return LabelOf(m_ConfirmButton, m_ConfirmButtonText); }
std::optional<std::string> ModalPopupMenu::Confirm2ButtonText() const { return LabelOf(m_Confirm2Button, m_Confirm2ButtonText); }
std::optional<std::string> ModalPopupMenu::CancelButtonText() const { return LabelOf(m_CancelButton, m_CancelButtonText); }

// The Press methods return false while the popup is closed or the button is missing; otherwise
// they return the result of the press.
bool ModalPopupMenu::PressConfirm() { return IsOpen() && m_ConfirmButton && m_ConfirmButton->Press(); }
bool ModalPopupMenu::PressConfirm2() { return IsOpen() && m_Confirm2Button && m_Confirm2Button->Press(); }
bool ModalPopupMenu::PressCancel() { return IsOpen() && m_CancelButton && m_CancelButton->Press(); }

void ModalPopupMenu::OnButton(int index)
{
    // The action is taken before hiding: a popup it opens is a new request.
    const Action action = index == 0 ? cancelAction : index == 1 ? confirmAction : confirm2Action;
    // The action is free to destroy this popup, so the reference is checked before anything more
    // is done for it.
    Ref<ModalPopupMenu> self(this);
    if (HideOnResponseClicked) {
        Hide();
    }
    if (action) {
        action();
    }
    // Runs after the action, so a popup opened by the action is shown first. Request checks the
    // state again: if the popup is open by now, this entry waits once more.
    if (self && !Queue().empty()) {
        PopupQueueData next = std::move(Queue().front());
        Queue().pop_front();
        Request(std::move(next));
    }
}

void ModalPopupMenu::AddressablesAwake()
{
    // The popup wires its own widgets and does not run the base set-up.
    Content = Ref<engine::GameObject>(transform()->Find("Content") ? transform()->Find("Content")->gameObject() : nullptr);
    // These paths must match the node names in ModalPopupTemplate.
    m_Text1 = Ref<TextLabel>(FindWidget<TextLabel>("Content/Title"));
    m_Text2 = Ref<TextLabel>(FindWidget<TextLabel>("Content/Description"));
    m_ConfirmButton = Ref<Button>(FindWidget<Button>("Content/ConfirmButton"));
    m_ConfirmButtonText = Ref<TextLabel>(FindWidget<TextLabel>("Content/ConfirmButton/Text"));
    m_Confirm2Button = Ref<Button>(FindWidget<Button>("Content/Confirm2Button"));
    m_Confirm2ButtonText = Ref<TextLabel>(FindWidget<TextLabel>("Content/Confirm2Button/Text"));
    m_CancelButton = Ref<Button>(FindWidget<Button>("Content/CancelButton"));
    m_CancelButtonText = Ref<TextLabel>(FindWidget<TextLabel>("Content/CancelButton/Text"));
    // The listeners hold a reference instead of a bare `this`, so a press that arrives after the
    // popup is gone does nothing.
    const Ref<ModalPopupMenu> self(this);
    auto wire = [self](Button* button, int index) {
        if (button != nullptr) {
            button->onClick.AddListener([self, index] {
                if (ModalPopupMenu* popup = self.get()) {
                    popup->OnButton(index);
                }
            });
        }
    };
    wire(m_CancelButton.get(), 0);
    wire(m_ConfirmButton.get(), 1);
    wire(m_Confirm2Button.get(), 2);
}

void ModalPopupMenu::AddressablesStart()
{
    LastSetUp() = Ref<ModalPopupMenu>(this);
}

void ModalPopupMenu::Show()
{
    UIMenu::Show();
    if (engine::GameObject* content = Content.get()) {
        content->SetActive(true);
    }
}

void ModalPopupMenu::Hide()
{
    UIMenu::Hide();
    if (engine::GameObject* content = Content.get()) {
        content->SetActive(false);
    }
    // Without this the updater would go on writing into a hidden popup.
    StopUpdater();
}

// Waiting messages are discarded and the open one is closed without running its action. Clearing
// the actions also releases whatever they captured from the ended session.
void ModalPopupMenu::OnLogout()
{
    ClearQueue();
    if (IsOpen()) {
        Hide();
    }
    confirmAction = confirm2Action = cancelAction = nullptr;
}

// ---- option popup ----

void ButtonGroupModalEntry::Resolve()
{
    // Looks up only what is still unset, so it can be called repeatedly. Load and UpdateText both
    // call it first and so do not depend on earlier set-up of the entry.
    if (!Text) {
        if (engine::Transform* label = transform()->Find("Text")) {
            Text = Ref<TextLabel>(label->gameObject()->GetComponent<TextLabel>());
        }
    }
    if (!Button) {
        Button = Ref<engine::ui::Button>(GetComponent<engine::ui::Button>());
    }
}

// Replaces the label's text and remembers the id; the font is left as it is.
void ButtonGroupModalEntry::UpdateText(const VelkoLocalizationId& localizationId)
{
    Resolve();
    CurrentLocalizationId = localizationId;
    if (TextLabel* label = Text.get()) {
        label->SetText(localizationId.GetDataDirect().first);
    }
}

// Returns null without a manager or screen. The title is used literally here, while the other
// overload takes it from the localization data.
ButtonGroupModalPopupMenu* ButtonGroupModalPopupMenu::ShowButtons(const std::string& title,
    const std::vector<ButtonGroupEntryData>& entries)
{
    UIManager* manager = UIManager::Instance();
    auto* popup = manager == nullptr ? nullptr : manager->GetMenu<ButtonGroupModalPopupMenu>();
    if (popup == nullptr) {
        return nullptr;
    }
    popup->Show();
    if (TextLabel* label = popup->TitleText.get()) {
        label->SetText(title);
    }
    popup->Load(entries);
    return popup;
}

ButtonGroupModalPopupMenu* ButtonGroupModalPopupMenu::ShowButtons(const VelkoLocalizationId& title,
    const std::vector<ButtonGroupEntryData>& entries)
{
    UIManager* manager = UIManager::Instance();
    auto* popup = manager == nullptr ? nullptr : manager->GetMenu<ButtonGroupModalPopupMenu>();
    if (popup == nullptr) {
        return nullptr;
    }
    popup->Show();
    if (TextLabel* label = popup->TitleText.get()) {
        label->SetText(title.GetDataDirect().first);
    }
    popup->Load(entries);
    return popup;
}

void ButtonGroupModalPopupMenu::Load(const std::vector<ButtonGroupEntryData>& entries)
{
    engine::Transform* content = ButtonGroupContentTransform.get();
    if (content == nullptr) {
        return;
    }
    // Rows of the previous call go first, otherwise they would stay above the new ones and also
    // turn up in Entries().
    VelkoCore::TransformExtensions::ClearChildTransforms(content, true);
    const Ref<ButtonGroupModalPopupMenu> self(this);
    for (const ButtonGroupEntryData& data : entries) {
        engine::GameObject* object = engine::Object::Instantiate(ButtonGroupModalEntryPrefab, content);
        ButtonGroupModalEntry* entry = object == nullptr ? nullptr : object->GetComponent<ButtonGroupModalEntry>();
        if (entry == nullptr) {
            continue;
        }
        // Must come before Text and Button are used below, as it fills both references.
        entry->Resolve();
        entry->CurrentLocalizationId = data.LocalizationId;
        std::string label;
        // Three cases: without an id the given text is used; with an id and no text the localized
        // text is used; with both, the given text wins and the id is only stored on the entry.
        if (data.LocalizationId == VelkoLocalizationId::None()) {
            label = data.Text;  // only the font follows the language
        } else if (data.Text.empty()) {
            label = data.LocalizationId.GetDataDirect().first;
        } else {
            label = data.Text;
        }
        if (TextLabel* text = entry->Text.get()) {
            text->SetText(label);
            if (data.LocalizationId == VelkoLocalizationId::None()) {
                TextLocalizationDataExtensions::UpdateFontLocalization(*text);
            }
        }
        engine::ui::Button* button = entry->Button.get();
        // An option without an action is still shown, but pressing it does nothing, and
        // AutoHideModal has no effect on it.
        if (button == nullptr || !data.ButtonClickedAction) {
            continue;
        }
        const Ref<ButtonGroupModalEntry> entryRef(entry);
        // Action and flag are copied into the listener, because the caller's entry list may be
        // gone by the time the button is pressed.
        button->onClick.AddListener([self, entryRef, action = data.ButtonClickedAction, autoHide = data.AutoHideModal] {
            // Hiding comes before the action, so an action that opens this popup again is not
            // undone by the hide.
            if (autoHide) {
                if (ButtonGroupModalPopupMenu* popup = self.get()) {
                    popup->Hide();
                }
            }
            if (ButtonGroupModalEntry* live = entryRef.get()) {
                action(*live);
            }
        });
    }
}

std::string ButtonGroupModalPopupMenu::Title() const { return TitleText ? TitleText->text() : std::string(); }

// Read from the child nodes on each call, in their order. The pointers are not owned and should
// not be kept past the next Load, which clears the rows.
std::vector<ButtonGroupModalEntry*> ButtonGroupModalPopupMenu::Entries() const
{
    std::vector<ButtonGroupModalEntry*> out;
    if (engine::Transform* content = ButtonGroupContentTransform.get()) {
        for (engine::Transform* child : content->children()) {
            if (auto* entry = child->gameObject()->GetComponent<ButtonGroupModalEntry>()) {
                out.push_back(entry);
            }
        }
    }
    return out;
}

bool ButtonGroupModalPopupMenu::PressClose() { return CloseButton && CloseButton->Press(); }

void ButtonGroupModalPopupMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    TitleText = Ref<TextLabel>(FindWidget<TextLabel>("Title"));
    // If the node is missing the reference stays empty; Load then returns early and the popup
    // opens without options.
    if (engine::Transform* content = transform()->Find("Content")) {
        ButtonGroupContentTransform = Ref<engine::Transform>(content);
    }
    CloseButton = Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("CloseButton"));
    BackgroundButton = Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("Background"));
    const Ref<ButtonGroupModalPopupMenu> self(this);
    // The close button and the background share this handler; neither runs an option's action.
    auto hide = [self] {
        if (ButtonGroupModalPopupMenu* popup = self.get()) {
            popup->Hide();
        }
    };
    if (CloseButton) {
        CloseButton->onClick.AddListener(hide);
    }
    if (BackgroundButton) {
        BackgroundButton->onClick.AddListener(hide);
    }
}

} // namespace Valdrenn
