/*
 * Builds the settings, language list and translation report screens in code and registers them,
 * together with the built-in fonts and language packs. Each template function returns a prefab
 * whose lambda creates the object tree, and two of the screens receive a row prefab through a
 * field of their menu component. The registration functions then tie these prefabs, and loaders
 * for fonts and packs, to the keys by which the rest of the program asks for them.
 */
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

// The size is fixed at 80 by 80, so a caller chooses only parent, name and place. Image and Toggle
// sit on the same node and there is no label child.
engine::GameObject& ToggleNode(engine::GameObject& parent, const char* name, glm::vec2 position)
{
    engine::GameObject& node = TemplateNode(parent, name, position, {80, 80});
    node.AddComponent<ui::Image>();
    node.AddComponent<ui::Toggle>();
    return node;
}

// Sets up the root shared by the three screens. Menu is added before the caller creates any child,
// so code that ran during that AddComponent would find no controls yet. The returned reference
// lets the caller fill the menu's prefab fields. The position is half of the 1920 by 1080 size,
// and the sorting orders passed in are 55, 60 and 65.
template <class Menu>
Menu& Root(engine::GameObject& root, int sortingOrder)
{
    root.SetLayer(ui::kUILayer);
    root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
    root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
    root.AddComponent<ui::Canvas>()->sortingOrder = sortingOrder;
    return *root.AddComponent<Menu>();
}

// The row's own component is added last, when the Toggle and Text children already exist; Root
// does it the other way round. The whole row is a Button with the Toggle nested inside it.
engine::Prefab LanguageRowTemplate()
{
    return engine::Prefab("LanguageButtonEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {600, 80};
        root.AddComponent<ui::Image>();
        root.AddComponent<ui::Button>();
        ToggleNode(root, "Toggle", {-250, 0});
        TemplateLabel(root, "Text", {40, 0}, {500, 80});
        root.AddComponent<LanguageButtonEntry>();
    });
}

// One row of the report screen's vote list. As in LanguageRowTemplate, the entry component follows
// the children it belongs with.
engine::Prefab VoteRowTemplate()
{
    return engine::Prefab("LanguageCommunityVoteEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {900, 100};
        TemplateLabel(root, "NameText", {-300, 20}, {300, 50});
        TemplateLabel(root, "TranslateText", {0, -20}, {600, 50});
        TemplateLabel(root, "LikeAmountText", {300, 0}, {80, 50});
        TemplateButton(root, "UpVoteButton", {380, 0}, {60, 60});
        TemplateButton(root, "DownVoteButton", {440, 0}, {60, 60});
        // The mark is display only: with raycastTarget off it does not catch pointer hits.
        TemplateNode(root, "AcceptedAnswer", {-420, 0}, {40, 40}).AddComponent<ui::Image>()->raycastTarget = false;
        root.AddComponent<LanguageCommunityVoteEntry>();
    });
}

// Pairs a screen prefab with the name that ends its GUID and its address. The type pointer is not
// owned, so it must point to a literal or other text that outlives the table.
struct Entry {
    const char* type;
    engine::Prefab prefab;
};

// The built-in font assets: resource path and font file name.
struct FontEntry {
    const char* path;
    const char* source;
};
// A row added here reaches both BuiltInFontPaths and the resource registration, so the listed
// paths and the registered ones stay the same.
constexpr FontEntry kFonts[] = {
    {"Fonts/LatinSans SDF", "LatinSans"},
    {"Fonts/LatinSans Extended SDF", "LatinSansExtended"},
};

} // namespace

engine::Prefab LanguageSettingsMenuTemplate()
{
    return engine::Prefab("LanguageSettingsMenu", [](engine::GameObject& root) {
        auto& menu = Root<LanguageSettingsMenu>(root, 60);
        // Made inside the lambda, so each build of the screen creates its own row prefab.
        menu.LanguageButtonEntryPrefab = LanguageRowTemplate();
        TemplateButton(root, "CloseButton", {800, 450}, {80, 80});
        TemplateNode(root, "Content", {0, 0}, {600, 900});
    });
}

engine::Prefab LanguageReportMenuTemplate()
{
    return engine::Prefab("LanguageReportMenu", [](engine::GameObject& root) {
        auto& menu = Root<LanguageReportMenu>(root, 65);
        menu.CommunityVotedEntryPrefab = VoteRowTemplate();
        TemplateButton(root, "CloseButton", {800, 450}, {80, 80});
        TemplateLabel(root, "LocalizationIdText", {0, 450}, {1200, 60});
        TemplateLabel(root, "EnglishText", {0, 370}, {1200, 60});
        TemplateLabel(root, "TargetSourceLanguageText", {-400, 290}, {400, 60});
        TemplateLabel(root, "TargetSourceTranslateText", {200, 290}, {800, 60});
        TemplateLabel(root, "TargetLanguageText", {-400, 210}, {400, 60});
        // Unlike the labels around it, this node is for typing: it carries the Image and
        // InputField itself, and a child label of the same 800 by 60 size.
        engine::GameObject& field = TemplateNode(root, "TargetTranslateText", {200, 210}, {800, 60});
        field.AddComponent<ui::Image>();
        field.AddComponent<ui::InputField>();
        TemplateLabel(field, "Text", {0, 0}, {800, 60});
        TemplateButton(root, "EditButton", {-300, 120});
        TemplateButton(root, "SubmitTranslationButton", {300, 120});
        TemplateNode(root, "CommunityVoted", {0, -200}, {1000, 500});
    });
}

engine::Prefab SettingsMenuTemplate()
{
    return engine::Prefab("SettingsMenu", [](engine::GameObject& root) {
        Root<SettingsMenu>(root, 55);
        // Close and Apply hang from the root, not from a page, so they belong to no single tab.
        TemplateButton(root, "CloseButton", {850, 480}, {80, 80});
        TemplateButton(root, "ApplyButton", {600, -450});
        engine::GameObject& tabs = TemplateNode(root, "Tabs", {0, 400}, {1500, 100});
        const char* tabNames[] = {"Game", "Audio", "Notification", "Controls", "Account"};
        // x runs through -600, -300, 0, 300 and 600. With buttons 280 wide, the step of 300 leaves
        // gaps of 20.
        float x = -600.0f;
        for (const char* name : tabNames) {
            TemplateButton(tabs, name, {x, 0}, {280, 90});
            x += 300.0f;
        }
        // The five pages repeat the tab names and share one position and size, so they cover each
        // other completely. A new name in tabNames creates only a button; its page must be added
        // here as well.
        engine::GameObject& pages = TemplateNode(root, "Pages", {0, -50}, {1500, 700});
        engine::GameObject& game = TemplateNode(pages, "Game", {0, 0}, {1500, 700});
        TemplateNode(game, "QualityDropdown", {0, 250}, {500, 80}).AddComponent<ui::Dropdown>();
        ToggleNode(game, "HudEffectToggle", {0, 150});
        ToggleNode(game, "HideHelmetToggle", {0, 50});
        ToggleNode(game, "ShowStatsToggle", {0, -50});
        TemplateButton(game, "LanguageButton", {0, -150});
        TemplateButton(game, "DiscordButton", {-350, -250});
        TemplateButton(game, "WikiButton", {0, -250});
        TemplateButton(game, "PatchNotesButton", {350, -250});
        engine::GameObject& audio = TemplateNode(pages, "Audio", {0, 0}, {1500, 700});
        TemplateNode(audio, "VolumeSlider", {0, 0}, {800, 60}).AddComponent<ui::Slider>();
        engine::GameObject& notification = TemplateNode(pages, "Notification", {0, 0}, {1500, 700});
        ToggleNode(notification, "NotificationFreeChestToggle", {0, 100});
        ToggleNode(notification, "NotificationAfkRewardToggle", {0, 0});
        ToggleNode(notification, "NotificationVendorTalentToggle", {0, -100});
        engine::GameObject& controls = TemplateNode(pages, "Controls", {0, 0}, {1500, 700});
        TemplateNode(controls, "ManualMoveModeDropdown", {0, 200}, {500, 80}).AddComponent<ui::Dropdown>();
        ToggleNode(controls, "AutoAimToggle", {0, 100});
        // This toggle has a row object of its own and so sits one level deeper than AutoAimToggle;
        // a look-up by path must include AutoFireRow.
        engine::GameObject& autoFireRow = TemplateNode(controls, "AutoFireRow", {0, 0}, {600, 80});
        ToggleNode(autoFireRow, "AutoFireToggle", {0, 0});
        engine::GameObject& account = TemplateNode(pages, "Account", {0, 0}, {1500, 700});
        TemplateButton(account, "LogoutButton", {0, 200});
        TemplateButton(account, "LinkAccountButton", {0, 100});
        TemplateButton(account, "PrivacyButton", {0, 0});
        TemplateButton(account, "ReportButton", {0, -100});
        TemplateButton(account, "ResetAccountButton", {0, -200});
    });
}

// The returned references keep the order of the entries. A further screen needs both an entry in
// this table and a RegisterMenuType call below.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterLocalizationMenuTemplates()
{
    std::vector<Entry> entries;
    entries.push_back({"LanguageSettingsMenu", LanguageSettingsMenuTemplate()});
    entries.push_back({"LanguageReportMenu", LanguageReportMenuTemplate()});
    entries.push_back({"SettingsMenu", SettingsMenuTemplate()});
    std::vector<engine::AssetReferenceGameObjectPtr> references;
    for (Entry& entry : entries) {
        const std::string guid = std::string("ui-") + entry.type;
        // The prefab is moved out, so the entry's prefab must not be used after this call. For
        // "SettingsMenu" the GUID is "ui-SettingsMenu" and the address "UI/SettingsMenu".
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

// Registers loaders, not finished assets: a font asset is made, or a pack's JSON parsed, when its
// loader is called, and again on a further call.
void RegisterBuiltInLanguagePacks()
{
    for (const FontEntry& font : kFonts) {
        const std::string path = font.path;
        const std::string source = font.source;
        // The loader captures its own copies of both strings, because it can run after this loop's
        // locals are gone.
        engine::Resources::Register(path, [path, source] {
            std::vector<std::unique_ptr<engine::Asset>> assets;
            assets.push_back(engine::FontAsset::Make(path, source));
            return assets;
        });
    }
    for (const BuiltInDataFile& file : BuiltInLanguageFiles()) {
        const std::string name = file.Name;
        // This is a view, and the loader below captures the view, not the characters. The text
        // behind file.Text must therefore live as long as the loader can be called.
        const std::string_view text = file.Text;
        engine::AssetCatalog::RegisterAsset("lang-" + name, "Languages/" + name,
            [name, text]() -> std::unique_ptr<engine::Asset> { return VelkoLanguagePack::FromJson(name, text); });
    }
}

} // namespace Valdrenn
