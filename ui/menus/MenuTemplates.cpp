/*
 * Builds the framework's screens in code and publishes them as prefabs. Small helpers create
 * nodes, labels and buttons; the builder functions combine them into one prefab per screen,
 * Templates collects these in load order, and RegisterMenuTemplates moves them into the asset
 * catalog and returns matching references. The node names are a contract: the screens find their
 * widgets by child path, so a renamed node must be renamed in the screen's lookup too. The request
 * overlay has its own builder and is not part of the registered list.
 */
#include "ui/menus/MenuTemplates.h"

#include "online/ui/MainMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/IssueReport.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/menus/GameIdleMenu.h"
#include "ui/menus/GameNotificationMenu.h"
#include "ui/menus/InputPopupMenu.h"
#include "ui/menus/LoadingMenu.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/menus/UIRequestLoadingOverlay.h"
#include "ui/menus/UserReportMenu.h"

namespace Valdrenn {

namespace ui = engine::ui;

engine::GameObject& TemplateNode(engine::GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size)
{
    engine::GameObject* node = engine::GameObject::Create(name, parent.transform());
    node->SetLayer(ui::kUILayer);
    node->transform()->SetLocalPosition(glm::vec3(position, 0.0f));
    node->AddComponent<ui::RectTransform>()->sizeDelta = size;
    return *node;
}

ui::MeshText& TemplateLabel(engine::GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size)
{
    auto* text = TemplateNode(parent, name, position, size).AddComponent<ui::MeshText>();
    // A label lies over its button; if it took the raycast, a touch on the text would hit the
    // label instead of the button.
    text->raycastTarget = false;
    return *text;
}

engine::GameObject& TemplateButton(engine::GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size)
{
    engine::GameObject& node = TemplateNode(parent, name, position, size);
    node.AddComponent<ui::Image>();
    node.AddComponent<ui::Button>();
    // The label is a child at offset zero with the button's own size, so it covers the button
    // exactly.
    TemplateLabel(node, "Text", {0, 0}, size);
    return node;
}

namespace {

engine::GameObject& Node(engine::GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size)
{
    return TemplateNode(parent, name, position, size);
}

// Differs from TemplateLabel in the text component: the templates in this file use Text, the
// exported helper uses MeshText.
ui::Text& Label(engine::GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size)
{
    auto* text = Node(parent, name, position, size).AddComponent<ui::Text>();
    text->raycastTarget = false;
    return *text;
}

// Returns the button component, while TemplateButton returns the node.
ui::Button& ButtonNode(engine::GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size = {300, 100})
{
    engine::GameObject& node = Node(parent, name, position, size);
    node.AddComponent<ui::Image>();
    auto* button = node.AddComponent<ui::Button>();
    Label(node, "Text", {0, 0}, size);
    return *button;
}

// The screen root: centred on a 1920 x 1080 screen, with its canvas.
template <class Menu>
Menu& Root(engine::GameObject& root, int sortingOrder)
{
    // With the root at (960, 540), half of 1920 x 1080, child positions count from the screen
    // centre. A child at (0, -300) therefore sits at (960, 240).
    root.SetLayer(ui::kUILayer);
    root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
    root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
    // The order ranks the screens against each other: 0 for the title screen, 50 to 95 for the
    // other menus, 100 for the modal popup and 200 for the request overlay.
    root.AddComponent<ui::Canvas>()->sortingOrder = sortingOrder;
    return *root.AddComponent<Menu>();
}

// One row of the option popup. ButtonGroupModalEntry::Resolve expects the button on the root and a
// child called "Text", so both have to stay where they are.
engine::Prefab EntryTemplate()
{
    return engine::Prefab("ButtonGroupModalEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {400, 80};
        root.AddComponent<ui::Image>();
        root.AddComponent<ui::Button>();
        Label(root, "Text", {0, 0}, {400, 80});
        root.AddComponent<ButtonGroupModalEntry>();
    });
}

engine::Prefab ToastTemplate()
{
    return engine::Prefab("GameNotificationEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {600, 80};
        root.AddComponent<ui::Image>();
        root.AddComponent<ui::CanvasGroup>();
        root.AddComponent<ui::Button>();
        Label(root, "Text", {0, 0}, {600, 80});
        root.AddComponent<GameNotificationEntry>();
    });
}

// `type` points to a string literal, so it needs no owner; it becomes part of both the GUID and
// the catalog address.
struct Entry {
    const char* type;
    engine::Prefab prefab;
};

// Builds a new list on every call, which lets the caller move the prefabs out of it. The order of
// the push_back calls is the order of the returned references.
std::vector<Entry> Templates()
{
    std::vector<Entry> out;
    out.push_back({"MainMenu", engine::Prefab("MainMenu", [](engine::GameObject& root) {
        Root<MainMenu>(root, 0);
        root.AddComponent<ui::CanvasGroup>();
        ButtonNode(root, "StartButton", {0, -300});
        // Five buttons of the default width 300, placed 300 apart, fill the row from -750 to 750
        // without gaps, inside the node's 1600 (-800 to 800).
        engine::GameObject& login = Node(root, "Login", {0, -150}, {1600, 300});
        ButtonNode(login, "GoogleLoginButton", {-600, 0});
        ButtonNode(login, "GameCenterLoginButton", {-300, 0});
        ButtonNode(login, "AppleLoginButton", {0, 0});
        ButtonNode(login, "FacebookLoginButton", {300, 0});
        ButtonNode(login, "GuestLoginButton", {600, 0});
        ButtonNode(root, "SettingsButton", {850, 450}, {100, 100});
        Node(root, "Logo", {0, 300}, {800, 300}).AddComponent<ui::Image>();
        // Created inactive, so whatever is placed under it stays hidden until the node is
        // activated.
        Node(root, "MainMenuRoot", {0, 0}, {1920, 1080}).SetActive(false);
        Node(root, "EditorInputField", {0, 300}, {600, 80}).AddComponent<ui::InputField>();
        engine::GameObject& update = Node(root, "GameUpdate", {0, 0}, {1200, 300});
        Label(update, "GameUpdateText", {0, 0}, {1100, 200});
        engine::GameObject& progress = Node(root, "LoadingSlider", {0, -450}, {1200, 40});
        progress.AddComponent<ui::Slider>();
        Label(progress, "LoadingText", {0, 60}, {1200, 60});
        Label(progress, "LoadingPercentageText", {650, 0}, {200, 60});
    })});
    out.push_back({"UserReportMenu", engine::Prefab("UserReportMenu", [](engine::GameObject& root) {
        auto& menu = Root<UserReportMenu>(root, 50);
        menu.AlwaysOnTop = true;
        engine::GameObject& form = Node(root, "IssueReport", {0, 0}, {800, 600});
        // The widget's inputs are assigned as references while the nodes are made, unlike the
        // menus that look their widgets up by path.
        auto* widget = form.AddComponent<ui::IssueReportWidget>();
        widget->summaryInput = engine::Ref<ui::InputField>(Node(form, "Summary", {0, 200}, {700, 80}).AddComponent<ui::InputField>());
        widget->descriptionInput =
            engine::Ref<ui::InputField>(Node(form, "Description", {0, 0}, {700, 240}).AddComponent<ui::InputField>());
        auto* category = Node(form, "Category", {0, -200}, {700, 80}).AddComponent<ui::Dropdown>();
        // The position in this list is the option's index (Bug 0, Performance 1, Chat Report 2,
        // Other 3), so reordering changes what a stored or selected index means.
        category->options = {{"Bug"}, {"Performance"}, {"Chat Report"}, {"Other"}};
        widget->categoryDropdown = engine::Ref<ui::Dropdown>(category);
    })});
    out.push_back({"GameIdleMenu", engine::Prefab("GameIdleMenu", [](engine::GameObject& root) {
        auto& menu = Root<GameIdleMenu>(root, 90);
        menu.AlwaysOnTop = true;
        menu.ScaleWithScreen = false;
        engine::GameObject& blocker = Node(root, "IdleBlocker", {0, 0}, {1920, 1080});
        // The node covers the whole screen; with raycasts off its image does not swallow touches
        // meant for the screens below.
        blocker.AddComponent<ui::Image>()->raycastTarget = false;
        blocker.AddComponent<ui::Button>();
    })});
    out.push_back({"ModalPopupMenu", ModalPopupTemplate()});
    out.push_back({"ButtonGroupModalPopupMenu", engine::Prefab("ButtonGroupModalPopupMenu", [](engine::GameObject& root) {
        auto& menu = Root<ButtonGroupModalPopupMenu>(root, 70);
        // ButtonGroupModalPopupMenu::Load makes one copy of this prefab for each option.
        menu.ButtonGroupModalEntryPrefab = EntryTemplate();
        // A full-screen button that hides the popup when pressed. It is added first because later
        // siblings normally lie in front, which keeps the close button and the options reachable.
        ButtonNode(root, "Background", {0, 0}, {1920, 1080});
        Label(root, "Title", {0, 300}, {800, 80});
        // Parent of the option rows. Load clears all its children, so nothing permanent belongs
        // here.
        Node(root, "Content", {0, 0}, {500, 500});
        ButtonNode(root, "CloseButton", {400, 300}, {80, 80});
    })});
    out.push_back({"InputPopupMenu", engine::Prefab("InputPopupMenu", [](engine::GameObject& root) {
        Root<InputPopupMenu>(root, 75);
        Label(root, "Title", {0, 300}, {800, 80});
        Label(root, "Description", {0, 200}, {800, 80});
        engine::GameObject& field = Node(root, "InputField", {0, 0}, {700, 100});
        field.AddComponent<ui::Image>();
        field.AddComponent<ui::InputField>();
        Label(field, "Text", {0, 0}, {700, 100});
        Label(field, "Placeholder", {0, 0}, {700, 100});
        // At 300 wide, confirm covers 50 to 350 and close covers -350 to -50, which leaves a gap
        // of 100 between them.
        ButtonNode(root, "ConfirmButton", {200, -250});
        ButtonNode(root, "CloseButton", {-200, -250});
    })});
    out.push_back({"LoadingMenu", engine::Prefab("LoadingMenu", [](engine::GameObject& root) {
        Root<LoadingMenu>(root, 80);
        // "Task", "Percentage" and "Bar" are the names LoadingMenu::AddressablesAwake looks up
        // directly under the root.
        Label(root, "Task", {0, -300}, {1200, 60});
        Label(root, "Percentage", {0, -380}, {300, 60});
        Node(root, "Bar", {0, -450}, {1200, 40}).AddComponent<ui::Slider>();
    })});
    out.push_back({"GameNotificationMenu", engine::Prefab("GameNotificationMenu", [](engine::GameObject& root) {
        auto& menu = Root<GameNotificationMenu>(root, 85);
        menu.AlwaysOnTop = true;
        menu.NotificationEntryPrefab = ToastTemplate();
        menu.NotificationSound.Id = 1;
        Node(root, "Entries", {0, 400}, {600, 200});
    })});
    out.push_back({"InAppPurchaseInputBlockMenu", engine::Prefab("InAppPurchaseInputBlockMenu", [](engine::GameObject& root) {
        Root<InAppPurchaseInputBlockMenu>(root, 95);
        Node(root, "Blocker", {0, 0}, {1920, 1080}).AddComponent<ui::Image>();
    })});
    return out;
}

} // namespace

engine::Prefab ModalPopupTemplate()
{
    return engine::Prefab("ModalPopupMenu", [](engine::GameObject& root) {
        // Always on top: the title screen that follows a logout does not
        // close the message that explains it.
        Root<ModalPopupMenu>(root, 100).AlwaysOnTop = true;
        // All visible parts hang under "Content", which ModalPopupMenu switches on and off in Show
        // and Hide and uses as the prefix of its widget paths.
        engine::GameObject& content = Node(root, "Content", {0, 0}, {1000, 600});
        content.AddComponent<ui::Image>();
        Label(content, "Title", {0, 220}, {900, 80});
        Label(content, "Description", {0, 40}, {900, 260});
        // The buttons are 300 wide and 340 apart, so the gaps are 40 and the row runs from -490 to
        // 490, just inside the 1000 wide content. From left to right they are cancel, confirm and
        // second confirm.
        ButtonNode(content, "CancelButton", {-340, -220});
        ButtonNode(content, "ConfirmButton", {0, -220});
        ButtonNode(content, "Confirm2Button", {340, -220});
    });
}

// Does the set-up of Root by hand, so that the overlay component goes on last, after its canvas
// group, label and picture exist.
engine::Prefab RequestOverlayTemplate()
{
    return engine::Prefab("UIRequestLoadingOverlay", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 200;
        root.AddComponent<ui::CanvasGroup>();
        root.AddComponent<ui::Image>();
        Label(root, "RequestText", {0, -100}, {800, 80}).SetText("Waiting for server");
        Node(root, "LoadingImage", {0, 0}, {100, 100}).AddComponent<ui::Image>()->raycastTarget = false;
        root.AddComponent<UIRequestLoadingOverlay>();
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterMenuTemplates()
{
    std::vector<engine::AssetReferenceGameObjectPtr> references;
    // The temporary list lives until the loop ends, so taking references into it and moving the
    // prefabs out is valid. "LoadingMenu", for example, is registered as "ui-LoadingMenu" under
    // "UI/LoadingMenu".
    for (Entry& entry : Templates()) {
        const std::string guid = std::string("ui-") + entry.type;
        engine::AssetCatalog::RegisterTemplate(guid, std::string("UI/") + entry.type, std::move(entry.prefab));
        // The reference holds the GUID just registered, so the two strings must stay identical.
        references.push_back(std::make_shared<engine::AssetReferenceGameObject>(guid));
    }
    // This list is kept by hand next to Templates(): a new screen needs an entry in both, or its
    // type is not registered for lookup.
    UIManager::RegisterMenuType(typeid(MainMenu));
    UIManager::RegisterMenuType(typeid(UserReportMenu));
    UIManager::RegisterMenuType(typeid(GameIdleMenu));
    UIManager::RegisterMenuType(typeid(ModalPopupMenu));
    UIManager::RegisterMenuType(typeid(ButtonGroupModalPopupMenu));
    UIManager::RegisterMenuType(typeid(InputPopupMenu));
    UIManager::RegisterMenuType(typeid(LoadingMenu));
    UIManager::RegisterMenuType(typeid(GameNotificationMenu));
    UIManager::RegisterMenuType(typeid(InAppPurchaseInputBlockMenu));
    return references;
}

} // namespace Valdrenn
