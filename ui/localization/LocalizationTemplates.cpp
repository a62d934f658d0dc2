#include "ui/localization/LocalizationTemplates.h"

#include "data/BuiltInGameData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/assets/Resources.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/localization/LanguageReportMenu.h"
#include "ui/localization/LanguageSettingsMenu.h"
#include "ui/localization/VelkoLanguagePack.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/settings/SettingsMenu.h"

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

engine::GameObject& Node(engine::GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size)
{
    return TemplateNode(parent, name, position, size);
}

ui::MeshText& Label(engine::GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size)
{
    auto* text = Node(parent, name, position, size).AddComponent<ui::MeshText>();
    text->raycastTarget = false;
    return *text;
}

engine::GameObject& ButtonNode(engine::GameObject& parent, const char* name, glm::vec2 position,
    glm::vec2 size = {300, 100})
{
    engine::GameObject& node = Node(parent, name, position, size);
    node.AddComponent<ui::Image>();
    node.AddComponent<ui::Button>();
    Label(node, "Text", {0, 0}, size);
    return node;
}

engine::GameObject& ToggleNode(engine::GameObject& parent, const char* name, glm::vec2 position)
{
    engine::GameObject& node = Node(parent, name, position, {80, 80});
    node.AddComponent<ui::Image>();
    node.AddComponent<ui::Toggle>();
    return node;
}

template <class Menu>
Menu& Root(engine::GameObject& root, int sortingOrder)
{
    root.SetLayer(ui::kUILayer);
    root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
    root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
    root.AddComponent<ui::Canvas>()->sortingOrder = sortingOrder;
    return *root.AddComponent<Menu>();
}

engine::Prefab LanguageRowTemplate()
{
    return engine::Prefab("LanguageButtonEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {600, 80};
        root.AddComponent<ui::Image>();
        root.AddComponent<ui::Button>();
        ToggleNode(root, "Toggle", {-250, 0});
        Label(root, "Text", {40, 0}, {500, 80});
        root.AddComponent<LanguageButtonEntry>();
    });
}

engine::Prefab VoteRowTemplate()
{
    return engine::Prefab("LanguageCommunityVoteEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {900, 100};
        Label(root, "NameText", {-300, 20}, {300, 50});
        Label(root, "TranslateText", {0, -20}, {600, 50});
        Label(root, "LikeAmountText", {300, 0}, {80, 50});
        ButtonNode(root, "UpVoteButton", {380, 0}, {60, 60});
        ButtonNode(root, "DownVoteButton", {440, 0}, {60, 60});
        Node(root, "AcceptedAnswer", {-420, 0}, {40, 40}).AddComponent<ui::Image>()->raycastTarget = false;
        root.AddComponent<LanguageCommunityVoteEntry>();
    });
}

struct Entry {
    const char* type;
    engine::Prefab prefab;
};

// The built-in font assets: resource path and font file name.
struct FontEntry {
    const char* path;
    const char* source;
};
constexpr FontEntry kFonts[] = {
    {"Fonts/LatinSans SDF", "LatinSans"},
    {"Fonts/LatinSans Extended SDF", "LatinSansExtended"},
};

} // namespace

engine::Prefab LanguageSettingsMenuTemplate()
{
    return engine::Prefab("LanguageSettingsMenu", [](engine::GameObject& root) {
        auto& menu = Root<LanguageSettingsMenu>(root, 60);
        menu.LanguageButtonEntryPrefab = LanguageRowTemplate();
        ButtonNode(root, "CloseButton", {800, 450}, {80, 80});
        Node(root, "Content", {0, 0}, {600, 900});
    });
}

engine::Prefab LanguageReportMenuTemplate()
{
    return engine::Prefab("LanguageReportMenu", [](engine::GameObject& root) {
        auto& menu = Root<LanguageReportMenu>(root, 65);
        menu.CommunityVotedEntryPrefab = VoteRowTemplate();
        ButtonNode(root, "CloseButton", {800, 450}, {80, 80});
        Label(root, "LocalizationIdText", {0, 450}, {1200, 60});
        Label(root, "EnglishText", {0, 370}, {1200, 60});
        Label(root, "TargetSourceLanguageText", {-400, 290}, {400, 60});
        Label(root, "TargetSourceTranslateText", {200, 290}, {800, 60});
        Label(root, "TargetLanguageText", {-400, 210}, {400, 60});
        engine::GameObject& field = Node(root, "TargetTranslateText", {200, 210}, {800, 60});
        field.AddComponent<ui::Image>();
        field.AddComponent<ui::InputField>();
        Label(field, "Text", {0, 0}, {800, 60});
        ButtonNode(root, "EditButton", {-300, 120});
        ButtonNode(root, "SubmitTranslationButton", {300, 120});
        Node(root, "CommunityVoted", {0, -200}, {1000, 500});
    });
}

engine::Prefab SettingsMenuTemplate()
{
    return engine::Prefab("SettingsMenu", [](engine::GameObject& root) {
        Root<SettingsMenu>(root, 55);
        ButtonNode(root, "CloseButton", {850, 480}, {80, 80});
        ButtonNode(root, "ApplyButton", {600, -450});
        engine::GameObject& tabs = Node(root, "Tabs", {0, 400}, {1500, 100});
        const char* tabNames[] = {"Game", "Audio", "Notification", "Controls", "Account"};
        float x = -600.0f;
        for (const char* name : tabNames) {
            ButtonNode(tabs, name, {x, 0}, {280, 90});
            x += 300.0f;
        }
        engine::GameObject& pages = Node(root, "Pages", {0, -50}, {1500, 700});
        engine::GameObject& game = Node(pages, "Game", {0, 0}, {1500, 700});
        Node(game, "QualityDropdown", {0, 250}, {500, 80}).AddComponent<ui::Dropdown>();
        ToggleNode(game, "HudEffectToggle", {0, 150});
        ToggleNode(game, "HideHelmetToggle", {0, 50});
        ToggleNode(game, "ShowStatsToggle", {0, -50});
        ButtonNode(game, "LanguageButton", {0, -150});
        ButtonNode(game, "DiscordButton", {-350, -250});
        ButtonNode(game, "WikiButton", {0, -250});
        ButtonNode(game, "PatchNotesButton", {350, -250});
        engine::GameObject& audio = Node(pages, "Audio", {0, 0}, {1500, 700});
        Node(audio, "VolumeSlider", {0, 0}, {800, 60}).AddComponent<ui::Slider>();
        engine::GameObject& notification = Node(pages, "Notification", {0, 0}, {1500, 700});
        ToggleNode(notification, "NotificationFreeChestToggle", {0, 100});
        ToggleNode(notification, "NotificationAfkRewardToggle", {0, 0});
        ToggleNode(notification, "NotificationVendorTalentToggle", {0, -100});
        engine::GameObject& controls = Node(pages, "Controls", {0, 0}, {1500, 700});
        Node(controls, "ManualMoveModeDropdown", {0, 200}, {500, 80}).AddComponent<ui::Dropdown>();
        ToggleNode(controls, "AutoAimToggle", {0, 100});
        engine::GameObject& autoFireRow = Node(controls, "AutoFireRow", {0, 0}, {600, 80});
        ToggleNode(autoFireRow, "AutoFireToggle", {0, 0});
        engine::GameObject& account = Node(pages, "Account", {0, 0}, {1500, 700});
        ButtonNode(account, "LogoutButton", {0, 200});
        ButtonNode(account, "LinkAccountButton", {0, 100});
        ButtonNode(account, "PrivacyButton", {0, 0});
        ButtonNode(account, "ReportButton", {0, -100});
        ButtonNode(account, "ResetAccountButton", {0, -200});
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterLocalizationMenuTemplates()
{
    std::vector<Entry> entries;
    entries.push_back({"LanguageSettingsMenu", LanguageSettingsMenuTemplate()});
    entries.push_back({"LanguageReportMenu", LanguageReportMenuTemplate()});
    entries.push_back({"SettingsMenu", SettingsMenuTemplate()});
    std::vector<engine::AssetReferenceGameObjectPtr> references;
    for (Entry& entry : entries) {
        const std::string guid = std::string("ui-") + entry.type;
        engine::AssetCatalog::RegisterTemplate(guid, std::string("UI/") + entry.type, std::move(entry.prefab));
        references.push_back(std::make_shared<engine::AssetReferenceGameObject>(guid));
    }
    UIManager::RegisterMenuType(typeid(LanguageSettingsMenu));
    UIManager::RegisterMenuType(typeid(LanguageReportMenu));
    UIManager::RegisterMenuType(typeid(SettingsMenu));
    return references;
}

std::vector<std::string> BuiltInFontPaths()
{
    std::vector<std::string> out;
    for (const FontEntry& font : kFonts) out.emplace_back(font.path);
    return out;
}

void RegisterBuiltInLanguagePacks()
{
    for (const FontEntry& font : kFonts) {
        const std::string path = font.path;
        const std::string source = font.source;
        engine::Resources::Register(path, [path, source] {
            std::vector<std::unique_ptr<engine::Asset>> assets;
            assets.push_back(engine::FontAsset::Make(path, source));
            return assets;
        });
    }
    for (const BuiltInDataFile& file : BuiltInLanguageFiles()) {
        const std::string name = file.Name;
        const std::string_view text = file.Text;
        engine::AssetCatalog::RegisterAsset("lang-" + name, "Languages/" + name,
            [name, text]() -> std::unique_ptr<engine::Asset> { return VelkoLanguagePack::FromJson(name, text); });
    }
}

} // namespace Valdrenn
