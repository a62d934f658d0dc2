// ChatMenu: the chat overlay. It draws the lines that ChatChannels keeps for
// the selected tab, one ChatEntry row each, with the unread counters, the
// open and close controls, the tab buttons and the message input; every
// press goes to ChatChannels. A tap on a line's text (OpenHyperlinks, on the
// character the pointer is on) opens the link there. Widgets are found by
// child name (ChatTemplates.cpp). Main thread only.
#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class InputField;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

struct ChatLine;

// One chat line: its text and the translate button.
class ChatEntry final : public engine::CopyableComponent<ChatEntry> {
public:
    engine::Ref<engine::ui::TextLabel> MessageText;        // "Text"
    engine::Ref<engine::ui::Button> AutoTranslateButton;   // "TranslateButton"
    // The line's place in the selected tab's list when drawn.
    std::size_t Index = 0;

    void Set(const ChatLine& line, std::size_t index);
    // OpenHyperlinks: a tap on the visible character at `offset` (bytes of
    // the visible text) opens the link there; false when none is there.
    bool TapAt(std::size_t offset);

private:
    WidgetSubscriptions _subscriptions;
};

class ChatMenu final : public engine::CopyableComponent<ChatMenu, UIMenu> {
public:
    engine::Prefab EntryPrefab;

    engine::Ref<engine::Transform> ContentTransform;        // "InnerBox/Lines"
    engine::Ref<engine::ui::InputField> ChatInput;          // "InnerBox/ChatInput"
    engine::Ref<engine::ui::TextLabel> ChatInputPlaceholder; // "InnerBox/ChatInput/Placeholder"
    engine::Ref<engine::ui::TextLabel> TitleText;           // "InnerBox/TitleText"
    engine::Ref<engine::GameObject> InnerBox;               // "InnerBox"
    engine::Ref<engine::ui::Button> OpenButton;             // "OpenButton"
    engine::Ref<engine::ui::Button> CloseButton;            // "InnerBox/CloseButton"
    engine::Ref<engine::GameObject> NotificationIcon;       // "NotificationIcon"
    engine::Ref<engine::GameObject> HomeHeader;             // "HomeHeader", shown in the hub
    engine::Ref<engine::GameObject> GameHeader;             // "GameHeader", shown in battle
    engine::Ref<engine::ui::TextLabel> NewEntryCountText;   // "NotificationIcon/Count"
    // One button per ChatChannels tab, in order ("InnerBox/Tabs/Tab<i>").
    std::vector<engine::Ref<engine::ui::Button>> Tabs;

    bool AllowGameIdleFade() const override { return true; }
    void AddressablesAwake() override;
    void OnLogout() override;

    // The header of the battle (inGame) or of the hub; both hidden while
    // the "CHAT" feature is locked. The battle screen's showing sets it to
    // true, the hub screen's to false (followed through the menu manager).
    void SetState(bool inGame);

    // What the chat rules show (through the social presenter).
    void Redraw();
    void ShowUnread(int count, bool showBadges);
    // Whether `channel` holds messages the player has not read: the chat
    // keeps no read marks, so every channel answers true.
    bool HasUnreadMessages(const std::string& channel) const
    {
        (void)channel;
        return true;
    }
    void ShowOpen(bool open);
    // The squad tab is shown exactly while the player has a squad.
    void UpdateTabs();
    void SetInput(const std::string& placeholder, bool interactable);
    void ClearInput();
    // The drawn rows, in order.
    std::vector<ChatEntry*> Entries() const;

private:
    WidgetSubscriptions _subscriptions;
    bool _open = false;
};

// Registers the chat screen's template; the references the menu manager
// instantiates.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterChatMenuTemplates();
engine::Prefab ChatMenuTemplate();

}  // namespace Valdrenn
