/*
 * Connects the chat overlay's widgets to ChatChannels, which holds the lines, the tabs and the
 * active tab. AddressablesAwake comes first: it finds the widgets and subscribes their events, and
 * the later methods skip a widget that was not found. Presses and submitted text go out to
 * ChatChannels by value or index, while the drawing methods read its state back and keep just the
 * open flag here. Redraw rebuilds the rows from the active list, so a row's index holds for one
 * drawing. Battle and hub screens reach SetState through the menu manager's show event.
 */
#include "social/ui/ChatMenu.h"

#include "app/GameManager.h"
#include "battle/ui/GameMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/TouchScreenKeyboard.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/LevelUnlock.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "platform/engine/Debug.h"
#include "social/ChatChannels.h"
#include "social/ChatLinks.h"
#include "social/ui/OpenHyperlinks.h"
#include "ui/menus/UIManager.h"
#include "webapi/Dto/Squad.h"

#include <memory>
#include <string>
#include <utility>

namespace Valdrenn {

namespace ui = engine::ui;

// ------------------------------------------------------------------ line

void ChatEntry::Set(const ChatLine& line, std::size_t index)
{
    Index = index;
    engine::Transform* root = transform();
    if (engine::Transform* text = root->Find("Text")) MessageText = engine::Ref<ui::TextLabel>(text->gameObject()->GetComponent<ui::MeshText>());
    if (engine::Transform* button = root->Find("TranslateButton")) AutoTranslateButton = engine::Ref<ui::Button>(button->gameObject()->GetComponent<ui::Button>());
    if (MessageText) MessageText->SetText(line.Text);
    if (AutoTranslateButton) {
        AutoTranslateButton->gameObject()->SetActive(line.ShowTranslateButton);
        // Dropping the earlier subscription keeps a second Set on the same row from toggling the
        // line of the old index as well.
        _subscriptions.Clear();
        // The handler captures the index and not the row, so it does not depend on the row still
        // existing when it runs.
        _subscriptions.Add(AutoTranslateButton->onClick.Subscribe([index] { ChatChannels::Instance().ToggleTranslation(index); }));
    }
}

bool ChatEntry::TapAt(std::size_t offset)
{
    // A row without a label answers false before the label is dereferenced.
    return MessageText && OpenHyperlinks::OpenAt(*MessageText, offset);
}

// ---------------------------------------------------------------- screen

void ChatMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    engine::Transform* root = transform();
    // A path with no match gives an empty reference, which the later null checks skip.
    const auto object = [root](const char* path) {
        engine::Transform* at = root->Find(path);
        return engine::Ref<engine::GameObject>(at ? at->gameObject() : nullptr);
    };
    ContentTransform = engine::Ref<engine::Transform>(root->Find("InnerBox/Lines"));
    ChatInput = engine::Ref<ui::InputField>(FindWidget<ui::InputField>("InnerBox/ChatInput"));
    ChatInputPlaceholder = engine::Ref<ui::TextLabel>(FindWidget<ui::MeshText>("InnerBox/ChatInput/Placeholder"));
    TitleText = engine::Ref<ui::TextLabel>(FindWidget<ui::MeshText>("InnerBox/TitleText"));
    InnerBox = object("InnerBox");
    OpenButton = engine::Ref<ui::Button>(FindWidget<ui::Button>("OpenButton"));
    CloseButton = engine::Ref<ui::Button>(FindWidget<ui::Button>("InnerBox/CloseButton"));
    NotificationIcon = object("NotificationIcon");
    NewEntryCountText = engine::Ref<ui::TextLabel>(FindWidget<ui::MeshText>("NotificationIcon/Count"));
    HomeHeader = object("HomeHeader");
    GameHeader = object("GameHeader");
    Tabs.clear();
    ChatChannels& chat = ChatChannels::Instance();
    // A button that is not found still takes a slot, so position i here stays position i in
    // ChatChannels' tabs. Skipping it would make every later button select the wrong tab.
    for (std::size_t i = 0; i < chat.Tabs.size(); ++i)
        Tabs.emplace_back(FindWidget<ui::Button>("InnerBox/Tabs/Tab" + std::to_string(i)));

    _subscriptions.Clear();
    if (OpenButton) _subscriptions.Add(OpenButton->onClick.Subscribe([] { ChatChannels::Instance().OpenClicked(); }));
    if (CloseButton) _subscriptions.Add(CloseButton->onClick.Subscribe([] { ChatChannels::Instance().CloseClicked(); }));
    for (std::size_t i = 0; i < Tabs.size(); ++i)
        if (Tabs[i]) _subscriptions.Add(Tabs[i]->onClick.Subscribe([i] { ChatChannels::Instance().SelectTab(i); }));
    if (ChatInput) {
        _subscriptions.Add(ChatInput->onSubmit.Subscribe([](const std::string& text) { ChatChannels::Instance().Submit(text); }));
        // A keyboard that lost the focus or was cancelled leaves the field.
        const engine::Ref<ui::InputField> input = ChatInput;
        // The keyboard event is static and belongs to no field, so the handler holds a reference
        // and tests it before use.
        _subscriptions.Add(ui::TouchScreenKeyboard::onStatusChanged().Subscribe([input](ui::TouchScreenKeyboard::Status status) {
            if (input && (status == ui::TouchScreenKeyboard::Status::LostFocus ||
                             status == ui::TouchScreenKeyboard::Status::Canceled))
                input->DeactivateInputField();
        }));
    }
    // The header follows the battle and hub screens as they show.
    if (UIManager* manager = UIManager::Instance()) {
        const engine::Ref<ChatMenu> self(this);
        _subscriptions.Add(manager->MenuShowEvent.Subscribe([self](UIMenu* shown) {
            if (!self || shown == nullptr) return;
            // Showing a menu of another type leaves the header as it was.
            if (dynamic_cast<GameMenu*>(shown) != nullptr) self->SetState(true);
            else if (dynamic_cast<QuestSelectMenu*>(shown) != nullptr) self->SetState(false);
        }));
    }
    if (InnerBox) InnerBox->SetActive(false);
    chat.CanRequestChatHistory = true;
    chat.CanRequestChatHistorySquad = true;
    ShowUnread(0, false);
    PlayerSaveData& save = PlayerSaveData::Instance();
    save.InvokeOnDataLoadedOnce([] { ChatChannels::Instance().LoadMuteList(); });
    // A screen made after the player's data loaded keeps the lines the hub
    // delivered for that load (the channels were started afresh at logout);
    // every later load starts them afresh.
    const auto madeAfterLoad = std::make_shared<bool>(save.DataLoaded());
    // The flag sits behind a shared pointer because the callback changes it and copies of the
    // callback must see the same value. With data already loaded it starts true: the first call
    // swaps it to false and reselects the tab, the second call finds false and runs Initialize.
    // With no data loaded yet, the first call already runs Initialize.
    save.InvokeOnDataLoaded(engine::Ref<engine::Object>(gameObject()), [madeAfterLoad] {
        ChatChannels& channels = ChatChannels::Instance();
        if (!std::exchange(*madeAfterLoad, false)) {
            channels.Initialize();
        } else {
            // An active index past the end falls back to the first tab: with 3 tabs, index 3
            // selects 0.
            channels.SelectTab(channels.ActiveTabIndex() < channels.Tabs.size() ? channels.ActiveTabIndex() : 0);
        }
    });
}

void ChatMenu::OnLogout() { ChatChannels::Instance().OnLogout(); }

void ChatMenu::SetState(bool inGame)
{
    const bool unlocked = LevelUnlock::FromId("CHAT").IsUnlocked();
    if (GameHeader) GameHeader->SetActive(inGame && unlocked);
    if (HomeHeader) HomeHeader->SetActive(!inGame && unlocked);
}

void ChatMenu::Redraw()
{
    // Without a content area the title, tabs and input stay unchanged too.
    if (!ContentTransform) return;
    std::vector<engine::GameObject*> old;
    // The children are collected first because destroying one alters the list being walked.
    for (engine::Transform* child : ContentTransform->children()) old.push_back(child->gameObject());
    // Immediate destruction takes the old rows out before new ones are added, so Entries does not
    // return both sets.
    for (engine::GameObject* child : old) engine::Object::DestroyImmediate(child);
    const ChatChannels& chat = ChatChannels::Instance();
    // No active list leaves the area empty, and the title and tabs are still updated.
    if (const std::vector<ChatLine>* lines = chat.ActiveLines()) {
        for (std::size_t i = 0; i < lines->size(); ++i) {
            engine::GameObject* row = engine::Object::Instantiate(EntryPrefab, ContentTransform.get(), "ChatEntry");
            if (ChatEntry* entry = row ? row->GetComponent<ChatEntry>() : nullptr) entry->Set((*lines)[i], i);
        }
    }
    const std::size_t active = chat.ActiveTabIndex();
    if (TitleText && active < chat.Tabs.size()) TitleText->SetText(chat.Tabs[active].Name + " Chat");
    // The selected tab's button cannot be pressed again: with tab 1 of 3 active, 0 and 2 respond.
    for (std::size_t i = 0; i < Tabs.size(); ++i)
        if (Tabs[i]) Tabs[i]->SetInteractable(i != active);
    UpdateTabs();
    if (ChatInput) ChatInput->gameObject()->SetActive(chat.InputShown());
}

void ChatMenu::UpdateTabs()
{
    // The squad tab shows only while the player's squad record holds a squad.
    const auto& squad = PlayerSaveData::Instance().UserSquadData;
    const bool inSquad = squad && squad->squad_id;
    const ChatChannels& chat = ChatChannels::Instance();
    // Both sizes bound the loop because the buttons were counted once, at awake. The key test
    // matches "squad" anywhere in the key, in lower case.
    for (std::size_t i = 0; i < Tabs.size() && i < chat.Tabs.size(); ++i)
        if (Tabs[i] && chat.Tabs[i].Key.find("squad") != std::string::npos) Tabs[i]->gameObject()->SetActive(inSquad);
}

void ChatMenu::ShowUnread(int count, bool showBadges)
{
    // The count is written even while the icon is hidden, so the two arguments are independent.
    if (NewEntryCountText) NewEntryCountText->SetText(std::to_string(count));
    if (NotificationIcon) NotificationIcon->SetActive(showBadges);
}

void ChatMenu::ShowOpen(bool open)
{
    UpdateTabs();
    // Must be set before the routine below starts, since the routine reads it a frame later.
    _open = open;
    if (!open && OpenButton) OpenButton->gameObject()->SetActive(true);
    if (open) {
        // The open button goes one frame later, once the press that opened
        // the box has ended; not when the box closed again meanwhile.
        StartOnGameManager([](engine::Ref<ChatMenu> self) -> engine::Routine {
            // The screen is passed as a parameter because a coroutine keeps its parameters in its
            // own frame. A capture would live in the temporary lambda, which is gone by the time
            // the routine resumes. The reference is tested again since the screen may have been
            // destroyed during the wait.
            co_yield nullptr;
            if (self && self->_open && self->OpenButton) self->OpenButton->gameObject()->SetActive(false);
        }(engine::Ref<ChatMenu>(this)), this);
    }
    if (CloseButton) CloseButton->gameObject()->SetActive(open);
    if (InnerBox) InnerBox->SetActive(open);
}

void ChatMenu::SetInput(const std::string& placeholder, bool interactable)
{
    if (ChatInputPlaceholder) ChatInputPlaceholder->SetText(placeholder);
    if (ChatInput) ChatInput->SetInteractable(interactable);
}

void ChatMenu::ClearInput()
{
    // Clears the field without raising its change event.
    if (ChatInput) ChatInput->SetTextWithoutNotify(std::string());
}

std::vector<ChatEntry*> ChatMenu::Entries() const
{
    std::vector<ChatEntry*> out;
    if (!ContentTransform) return out;
    // Children without a ChatEntry are left out, so a position in the result can differ from the
    // child position.
    for (engine::Transform* child : ContentTransform->children())
        if (ChatEntry* entry = child->gameObject()->GetComponent<ChatEntry>()) out.push_back(entry);
    return out;
}

}  // namespace Valdrenn
