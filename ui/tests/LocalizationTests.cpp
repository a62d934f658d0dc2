// The localization manager with the built-in packs (English and German from
// data/languages/): start-up, language switches that re-bind every bound
// label, fall-backs, the shared fonts, the translation long press, and the
// label bindings of code-set texts.

#include "ui/tests/LocalizationFixture.h"

#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Screen.h"
#include "ui/localization/LanguageReportMenu.h"
#include "ui/localization/TextLocalizationDataReference.h"
#include "ui/localization/VelkoLocalization.h"
#include "ui/menus/ModalPopupMenu.h"

namespace Valdrenn {
namespace {

namespace ui = engine::ui;
using testing::LocalizationFixture;

// A canvas on the UI layer with labels placed on it.
struct LabelCanvas {
    // Parent of the labels made by Fixed. Tests may also hang their own nodes under it, as the
    // "Stat" label does.
    engine::GameObject* root = nullptr;

    LabelCanvas()
    {
        root = engine::GameObject::Create("LabelCanvas");
        root->SetLayer(ui::kUILayer);
        // This is the middle of the 1920 by 1080 canvas, so label positions count from the centre:
        // a label at {-400, 0} ends up at x = 960 - 400 = 560, y = 540.
        root->transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root->AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root->AddComponent<ui::Canvas>();
    }
    // A mesh text label with a fixed id (the label's template text first),
    // built inactive as a template is and then woken when `active`.
    VelkoLocalization& Fixed(const char* name, const char* id, glm::vec2 at = {0, 0}, bool active = true)
    {
        engine::GameObject* node = engine::GameObject::Create(name, root->transform());
        node->SetLayer(ui::kUILayer);
        // The node is switched off before its components are added, so the localization wakes only
        // at the SetActive below, when its id is already set. With `active` false it never wakes
        // and keeps "template".
        node->SetActive(false);
        node->transform()->SetLocalPosition(glm::vec3(at, 0.0f));
        node->AddComponent<ui::RectTransform>()->sizeDelta = {300, 80};
        node->AddComponent<ui::MeshText>()->SetText("template");
        auto* localization = node->AddComponent<VelkoLocalization>();
        localization->LocalizationId = VelkoLocalizationId(id);
        node->SetActive(active);
        return *localization;
    }
    // Reads the mesh text beside the localization on the same object, so it works only for labels
    // that carry a MeshText, as those from Fixed do.
    static std::string Shown(const VelkoLocalization& label) { return label.GetComponent<ui::MeshText>()->text(); }
};

// Keeps the fixture's defaults: the tests start with the English pack loaded and English current.
// StoredGermanTest changes both conditions.
class LocalizationTest : public LocalizationFixture {};

TEST_F(LocalizationTest, AFreshInstallShowsEnglishWithoutALanguageChange)
{
    EXPECT_EQ(localization->CurrentLocalization(), VelkoLanguages::English);
    EXPECT_FALSE(localization->OptedInForTranslation);
    // Only the English pack is loaded at the start. The German one is added by the first switch to
    // German, which is why later tests wait for a count of 2.
    ASSERT_EQ(localization->LanguagePacks().size(), 1u);
    EXPECT_EQ(VelkoLocalizationId("menu.play").GetDataDirect().first, "Play");
    EXPECT_EQ(logs.Count(engine::LogType::Log, "Cached Fonts: 1"), 1);
}

TEST_F(LocalizationTest, ALanguageSwitchRebindsEveryBoundLabel)
{
    LabelCanvas canvas;
    VelkoLocalization& play = canvas.Fixed("Play", "menu.play");
    VelkoLocalization& title = canvas.Fixed("Title", "settings.title");
    VelkoLocalization& hidden = canvas.Fixed("Hidden", "hero.level", {0, 0}, false);
    EXPECT_EQ(LabelCanvas::Shown(play), "Play") << "loaded packs: filled in when created";
    EXPECT_EQ(LabelCanvas::Shown(hidden), "template") << "an inactive label wakes later";

    int changes = 0;
    // The handler writes to `changes` by reference, so the counter is declared first and outlives
    // the subscription handle.
    auto sub = localization->LanguageChangedEvent.Subscribe([&] { ++changes; });
    // The event is raised inside this call, but the German pack arrives only while frames are
    // stepped. Until then the labels keep their English text.
    localization->ChangeLanguage(VelkoLanguages::German);
    EXPECT_EQ(changes, 1) << "raised at once";
    EXPECT_EQ(LabelCanvas::Shown(play), "Play") << "before the German pack arrived";
    // Waits for the label's text, not for the pack count, so the re-binding itself is proved. No
    // frame runs between this and the next two checks, so the other labels must have changed by
    // the same frame.
    ASSERT_TRUE(StepUntil([&] { return LabelCanvas::Shown(play) == "Spielen"; }));
    EXPECT_EQ(LabelCanvas::Shown(title), "Einstellungen");
    // This label never woke: its text goes straight from "template" to "Stufe", so re-binding
    // can't depend on the label having been active.
    EXPECT_EQ(LabelCanvas::Shown(hidden), "Stufe") << "inactive labels are re-bound too";
    EXPECT_EQ(localization->LanguagePacks().size(), 2u);

    localization->ChangeLanguage(VelkoLanguages::English);
    EXPECT_EQ(LabelCanvas::Shown(play), "Play") << "English is loaded: at once";
    EXPECT_EQ(LabelCanvas::Shown(hidden), "Level");
    // One event per ChangeLanguage call: 1 for German, 2 for English. The arrival of the German
    // pack in between re-binds labels without raising another.
    EXPECT_EQ(changes, 2);
}

TEST_F(LocalizationTest, MissingTextsFallBackAsStated)
{
    localization->ChangeLanguage(VelkoLanguages::German);
    // The rows below expect German answers, so both packs must be in before they are evaluated.
    ASSERT_TRUE(StepUntil([&] { return localization->LanguagePacks().size() == 2; }));
    struct Case {
        const char* what;
        const char* id;
        // Without a value the current language is asked, which is German for this table.
        std::optional<VelkoLanguages> language;
        std::string text;
    };
    // A missing key and a missing language behave differently. "battle.defeat" is absent from the
    // German pack and gives "", though English has "Defeat"; French has no pack at all, so
    // "menu.play" is answered in English.
    const Case cases[] = {
        {"a key the German pack lacks: the empty text, never the id", "battle.defeat", std::nullopt, ""},
        {"a key no pack has", "no.such.key", std::nullopt, ""},
        {"a language without a pack: English, not the current language", "menu.play", VelkoLanguages::French, "Play"},
        {"the current language", "menu.play", std::nullopt, "Spielen"},
        {"English asked for", "battle.defeat", VelkoLanguages::English, "Defeat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VelkoLocalizationId(c.id).GetDataDirect(c.language).first, c.text);
    }
    std::map<VelkoLanguages, std::string> all;
    // The callback has to run before EvaluateAll returns, since `all` is compared with no frame in
    // between. The map sorts by language, so the order of the packs doesn't matter, and languages
    // without a pack must not appear.
    localization->EvaluateAll(VelkoLocalizationId("battle.victory"), [&](const auto& texts) { all = texts; });
    EXPECT_EQ(all, (std::map<VelkoLanguages, std::string>{{VelkoLanguages::English, "Victory!"},
                       {VelkoLanguages::German, "Sieg!"}}));

    // A language without a pack entry changes the language, loads nothing.
    localization->ChangeLanguage(VelkoLanguages::Polish);
    EXPECT_EQ(localization->CurrentLocalization(), VelkoLanguages::Polish);
    // A few frames give a wrongly started load time to show. The text is then English, because the
    // current language, Polish, has no pack to ask.
    engine.StepFrames(5);
    EXPECT_EQ(VelkoLocalizationId("menu.play").GetDataDirect().first, "Play");
}

TEST_F(LocalizationTest, PacksShareTheirFontsAndEachFallsBackOnTheOthers)
{
    LabelCanvas canvas;
    VelkoLocalization& play = canvas.Fixed("Play", "menu.play");
    const auto& fonts = VelkoLanguagePack::CachedFonts();
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(play.GetComponent<ui::MeshText>()->font(), fonts[0].get()) << "the label takes the pack's font";

    localization->ChangeLanguage(VelkoLanguages::German);
    ASSERT_TRUE(StepUntil([&] { return localization->LanguagePacks().size() == 2; }));
    localization->ChangeLanguage(VelkoLanguages::German);  // loaded again: no second copy of a font
    engine.StepFrames(5);
    // Two packs with one font each make 2. A second copy from the repeated switch to German would
    // make it 3.
    ASSERT_EQ(VelkoLanguagePack::CachedFonts().size(), 2u);
    for (const auto& font : VelkoLanguagePack::CachedFonts()) {
        // With fonts A and B, A's table holds just B and B's holds just A. A size of 1 also proves
        // that the repeated switch appended nothing, and the assert guards the index on the next
        // line.
        ASSERT_EQ(font->fallbackFontAssetTable.size(), 1u) << font->name();
        EXPECT_NE(font->fallbackFontAssetTable[0], font);
    }
    // The label's font is already in the shared list, so the switch to German changes its text but
    // not its font.
    EXPECT_EQ(play.GetComponent<ui::MeshText>()->font(), fonts[0].get()) << "a shared font is kept";
    // The second value is the optional font list. English is asked for, yet the list holds the
    // fonts of both packs.
    const auto [text, german] = VelkoLocalizationId("menu.play").GetDataDirect(VelkoLanguages::English);
    ASSERT_TRUE(german.has_value());
    EXPECT_EQ(german->size(), 2u) << "every pack answers with the shared list";
}

// Works on packs directly, without a localization manager, so it needs only a bare engine and a
// log capture.
TEST(LanguagePack, RepeatedKeysKeepTheFirstTextAndBadJsonIsRefused)
{
    engine::ScopedEngine engine;
    engine::LogCapture logs;
    VelkoLanguagePackData data;
    // Key "a" comes twice. The lookup must give "first", and the later entry is reported with one
    // error instead of replacing it.
    data.LanguageDatas = {{"a", "first"}, {"b", "bee"}, {"a", "second"}};
    auto pack = VelkoLanguagePack::Make("Test", data);
    EXPECT_EQ(pack->Evaluate(VelkoLocalizationId("a"), true), "first");
    EXPECT_EQ(pack->Evaluate(VelkoLocalizationId("zzz"), true), "");
    // The flag decides what a missing key gives: the empty text when true, the key itself when
    // false.
    EXPECT_EQ(pack->Evaluate(VelkoLocalizationId("zzz"), false), "zzz");
    EXPECT_EQ(logs.Count(engine::LogType::Error, "given twice"), 1);

    // The array is cut off in the middle. FromJson answers null and logs an error that carries the
    // pack's name, so a caller has to check the result.
    EXPECT_EQ(VelkoLanguagePack::FromJson("Broken", "{\"LanguageDatas\": [1, 2"), nullptr);
    EXPECT_EQ(logs.Count(engine::LogType::Error, "\"Broken\" could not be read"), 1);
    // In the raw string the \n is two characters, a JSON escape. The reader must turn it into one
    // line break, which is what the expected C++ literal holds.
    auto read = VelkoLanguagePack::FromJson("Ok", R"({"LanguageDatas":[{"Key":"k","Value":"two\nlines"}]})");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Evaluate(VelkoLocalizationId("k"), true), "two\nlines");
}

class StoredGermanTest : public LocalizationFixture {
protected:
    // The settings belong in the constructor because gtest runs it before SetUp.
    StoredGermanTest()
    {
        storedLanguage = 4;
        // Without this the fixture would wait for the packs, and the test could no longer see the
        // label in its unfilled state.
        waitForPacks = false;
    }
};

TEST_F(StoredGermanTest, LabelsShowEnglishFirstAndSwitchWhenTheGermanPackArrives)
{
    LabelCanvas canvas;
    VelkoLocalization& play = canvas.Fixed("Play", "menu.play");
    std::vector<std::string> seen;
    VelkoLocalizationId("menu.play").GetData(std::nullopt,
        [&](const std::optional<std::string>& text) { seen.push_back(text.value_or("<none>")); }, {});
    EXPECT_EQ(LabelCanvas::Shown(play), "template") << "waits for the packs";
    ASSERT_TRUE(StepUntil([&] { return localization->IsLoaded(); }));
    // The current language is German from here on, although the texts shown are still English
    // until the German pack arrives.
    EXPECT_EQ(localization->CurrentLocalization(), VelkoLanguages::German);
    // Comparing the whole list also proves that the callback ran exactly once up to this point.
    EXPECT_EQ(seen, std::vector<std::string>{"Play"}) << "waiting work runs before the German pack is in";
    ASSERT_TRUE(StepUntil([&] { return LabelCanvas::Shown(play) == "Spielen"; }));
}

// ------------------------------------------------------------ long press

class LongPressTest : public LocalizationFixture {
protected:
    // Opts the player in to helping with translations, which the first test confirms through
    // OptedInForTranslation before it relies on the long press.
    LongPressTest() { helpTranslate = true; }
    // Null until the report menu has been created, so the tests check the pointer before they ask
    // IsOpen.
    LanguageReportMenu* Report() { return ui->FindInstantiatedMenu<LanguageReportMenu>(); }
};

TEST_F(LongPressTest, HoldingALocalizedLabelOpensTheReportOnceAtTheHoldTime)
{
    ASSERT_TRUE(localization->OptedInForTranslation);
    LabelCanvas canvas;
    VelkoLocalization& play = canvas.Fixed("Play", "menu.play", {-400, 0});
    canvas.Fixed("Title", "settings.title", {400, 0});
    const glm::vec2 at = ui::UITest::CenterOf(*play.gameObject());

    ui::EventSystem::PointerDown(at);
    // A step of zero seconds lets the press be handled without moving the clock, so the hold is
    // timed from 0: 0 + 2.499 stays below the limit, and the next 0.001 reaches 2.5.
    engine.Step(0.0);
    engine.Step(2.499);
    EXPECT_TRUE(Report() == nullptr || !Report()->IsOpen()) << "2,499 ms: nothing";
    engine.Step(0.001);
    ASSERT_NE(Report(), nullptr);
    EXPECT_TRUE(Report()->IsOpen()) << "2,500 ms opens the report";
    EXPECT_EQ(Report()->ShownId(), VelkoLocalizationId("menu.play"));
    EXPECT_EQ(logs.Count(engine::LogType::Log, "Translation report for menu.play"), 1);
    // The finger is still down, now for 7.5 s in all. That is three times the hold time, and the
    // log must still show a single report.
    engine.Step(5.0);
    EXPECT_EQ(logs.Count(engine::LogType::Log, "Translation report for menu.play"), 1) << "holding longer: once";
    ui::EventSystem::PointerUp(at);
    engine.Step(0.0);
    // No suggestion of the player's own yet: the report offers Edit.
    ASSERT_TRUE(WaitFor([&] { return ui::UITest::Find("EditButton") != nullptr; }));
}

TEST_F(LongPressTest, AFingerThatMovedOpensNothing)
{
    LabelCanvas canvas;
    VelkoLocalization& play = canvas.Fixed("Play", "menu.play", {-400, 0});
    VelkoLocalization& title = canvas.Fixed("Title", "settings.title", {400, 0});
    struct Case {
        const char* what;
        glm::vec2 to;
    };
    // The labels are 300 by 80 and centred at (560, 540) and (1360, 540) on the canvas, so {5, 5},
    // near a corner, touches neither.
    const Case cases[] = {
        {"to another label", ui::UITest::CenterOf(*title.gameObject())},
        {"off every label", {5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::EventSystem::PointerDown(ui::UITest::CenterOf(*play.gameObject()));
        engine.Step(0.0);
        ui::EventSystem::PointerMove(c.to);
        // Three seconds is longer than the 2.5 s hold, so an unmoved finger would have opened the
        // report. In the first row it also shows that arriving on another label with the finger
        // down starts no new hold there.
        engine.Step(3.0);
        // The release ends this press, so the next row starts with the finger up.
        ui::EventSystem::PointerUp(c.to);
        engine.Step(0.0);
        EXPECT_TRUE(Report() == nullptr || !Report()->IsOpen());
    }
}

// ------------------------------------------------------- bound labels

TEST(TextBinding, CodeSetLabelsSwitchFontsByTheRows)
{
    // No manager is needed: the LocalizedText values carry their own text and font list, so only
    // the rules of SetLocalizationText are at work.
    engine::ScopedEngine engine;
    auto latin = engine::FontAsset::Make("Latin SDF", "Latin");
    auto cyrillic = engine::FontAsset::Make("Cyrillic SDF", "Cyrillic");
    auto designed = engine::FontAsset::Make("Designed SDF", "Designed");
    using FontList = VelkoLocalizationId::FontList;
    // The order matters. A label whose font is not in the list gets the first entry, here the
    // Latin one.
    const FontList shared{engine::Ref<engine::FontAsset>(latin.get()), engine::Ref<engine::FontAsset>(cyrillic.get())};

    engine::GameObject* object = engine::GameObject::Create("Label");
    auto* mesh = object->AddComponent<ui::MeshText>();
    // Has to be set before the first call, which remembers it as the designed font. The Cyrillic
    // font set later does not replace that memory.
    mesh->SetFont(designed.get());
    TextLocalizationDataExtensions::SetLocalizationText(*mesh, LocalizedText{"Hello", shared});
    EXPECT_EQ(mesh->text(), "Hello");
    EXPECT_EQ(mesh->font(), latin.get()) << "not among the shared fonts: the first of them";
    mesh->SetFont(cyrillic.get());
    TextLocalizationDataExtensions::SetLocalizationText(*mesh, LocalizedText{"Привет", shared});
    EXPECT_EQ(mesh->font(), cyrillic.get()) << "a shared font is kept";
    // An empty list and no list are different cases: the empty list sets the text and restores the
    // designed font, while std::nullopt below leaves both text and font as they were.
    TextLocalizationDataExtensions::SetLocalizationText(*mesh, LocalizedText{"Back", FontList{}});
    EXPECT_EQ(mesh->font(), designed.get()) << "no fonts: back to the designed font";
    TextLocalizationDataExtensions::SetLocalizationText(*mesh, LocalizedText{"Kept", std::nullopt});
    EXPECT_EQ(mesh->text(), "Back") << "no font list: nothing at all";

    engine::GameObject* plainObject = engine::GameObject::Create("Plain");
    auto* plain = plainObject->AddComponent<ui::Text>();
    // A plain Text holds a Font rather than a FontAsset, so its fonts are compared through each
    // asset's sourceFontFile.
    plain->SetFont(designed->sourceFontFile.get());
    TextLocalizationDataExtensions::SetLocalizationText(*plain, LocalizedText{"One", FontList{}});
    EXPECT_EQ(plain->font(), nullptr) << "an empty list: the font is lost on the first call";
    TextLocalizationDataExtensions::SetLocalizationText(*plain, LocalizedText{"Two", FontList{}});
    EXPECT_EQ(plain->font(), designed->sourceFontFile.get()) << "and comes back on later calls";
    TextLocalizationDataExtensions::SetLocalizationText(*plain, LocalizedText{"Three", shared});
    EXPECT_EQ(plain->font(), latin->sourceFontFile.get());
    EXPECT_EQ(plain->text(), "Three");

    engine::GameObject* fieldObject = engine::GameObject::Create("Field");
    auto* field = fieldObject->AddComponent<ui::InputField>();
    // The first call fills in both text and font. The second has the same list but a new text and
    // changes nothing, unlike the mesh label above, which took its new text.
    TextLocalizationDataExtensions::SetLocalizationText(*field, LocalizedText{"typed", shared});
    EXPECT_EQ(field->text(), "typed");
    EXPECT_EQ(field->fontAsset(), latin.get());
    TextLocalizationDataExtensions::SetLocalizationText(*field, LocalizedText{"again", shared});
    EXPECT_EQ(field->text(), "typed") << "a field whose font was recorded is left alone";
}

TEST_F(LocalizationTest, BoundIdsAreFoundAndFontsFollowTheLanguage)
{
    LabelCanvas canvas;
    engine::GameObject* node = engine::GameObject::Create("Stat", canvas.root->transform());
    auto* mesh = node->AddComponent<ui::MeshText>();
    // The overload with an id does three things: it sets the text and the font, and it records the
    // id in a TextLocalizationDataReference on the label's object, adding that component if
    // needed.
    TextLocalizationDataExtensions::SetLocalizationText(*mesh, VelkoLocalizationId("hero.level"));
    EXPECT_EQ(mesh->text(), "Level");
    auto* reference = node->GetComponent<TextLocalizationDataReference>();
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->LocalizationId, VelkoLocalizationId("hero.level"));
    EXPECT_EQ(mesh->font(), VelkoLanguagePack::CachedFonts()[0].get());

    // Drops the binding but not the component: the same reference stays on the object with its id
    // set to None, so the pointer fetched above is still good to read.
    TextLocalizationDataExtensions::UpdateFontLocalization(*mesh);
    EXPECT_EQ(reference->LocalizationId, VelkoLocalizationId::None());
    EXPECT_EQ(mesh->text(), "Level") << "the text stays";
    EXPECT_EQ(node->GetComponents<TextLocalizationDataReference>().size(), 1u) << "one reference per label";
}

TEST_F(LocalizationTest, PopupTextsTakeTheFontOfTheLanguageThatLocalizedThem)
{
    // Ids are marked by dollar signs. The title and the button become "Play" and "Settings", while
    // the description has no markers and is shown as written.
    ModalPopupMenu::ShowOkModal("$menu.play$", "Plain words", "$settings.title$");
    ModalPopupMenu* popup = ui->GetMenu<ModalPopupMenu>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->IsOpen());
    engine::Font* packFont = VelkoLanguagePack::CachedFonts()[0]->sourceFontFile.get();
    // Counts the labels that matched, since the loop would otherwise pass without checking
    // anything: two localized texts and one plain text make 3.
    int checked = 0;
    for (engine::ui::Text* label : popup->GetComponentsInChildren<engine::ui::Text>(true)) {
        if (label->text() == "Play" || label->text() == "Settings") {
            EXPECT_EQ(label->font(), packFont) << label->text();
            ++checked;
        } else if (label->text() == "Plain words") {
            EXPECT_EQ(label->font(), nullptr) << "a text without ids keeps the label's own font";
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3) << "title, description and the confirm button";
}

TEST_F(LocalizationTest, TheCaretCoversTheFieldOneFrameAfterItIsEnabled)
{
    engine::GameObject* field = engine::GameObject::Create("Field");
    // The field stays off until the caret and the fixer are in place, so the fixer is first
    // enabled with the whole hierarchy built.
    field->SetActive(false);
    field->AddComponent<ui::InputField>();
    engine::GameObject* viewport = engine::GameObject::Create("Text Area", field->transform());
    engine::GameObject* caret = engine::GameObject::Create(VelkoInputFieldFixer::CaretName, viewport->transform());
    caret->SetActive(false);
    auto* rect = caret->AddComponent<ui::RectTransform>();
    // Size and position start away from zero so that the later reset can be seen.
    rect->sizeDelta = {4, 40};
    rect->anchoredPosition = {12, 3};
    field->AddComponent<VelkoInputFieldFixer>();
    field->SetActive(true);
    EXPECT_EQ(rect->sizeDelta, glm::vec2(4, 40)) << "not in the frame it was enabled";
    engine.StepFrames(2);
    EXPECT_EQ(rect->anchorMin, glm::vec2(0, 0));
    EXPECT_EQ(rect->anchorMax, glm::vec2(1, 1));
    // With the anchors at the parent's corners, the size is the parent's plus sizeDelta. In a 300
    // by 80 parent, zero gives 300 by 80; the old {4, 40} would have given 304 by 120.
    EXPECT_EQ(rect->sizeDelta, glm::vec2(0, 0));
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(0, 0));
    EXPECT_EQ(rect->pivot, glm::vec2(0.5f, 0.5f));
}

TEST(TextBinding, BeforeThePacksTheTextIsEmptyAndTheFontCleared)
{
    engine::ScopedEngine engine(true);
    auto* manager = engine::GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    // No frame has been stepped since the manager was created, so the packs can't be in yet. The
    // rest of the test depends on that.
    ASSERT_FALSE(manager->IsLoaded());
    auto designed = engine::FontAsset::Make("Designed SDF", "Designed");
    engine::GameObject* node = engine::GameObject::Create("Label");
    auto* mesh = node->AddComponent<ui::MeshText>();
    mesh->SetText("template");
    mesh->SetFont(designed.get());
    TextLocalizationDataExtensions::SetLocalizationText(*mesh, VelkoLocalizationId("menu.play"));
    // A text set from code is emptied at once, while a VelkoLocalization label keeps its template
    // text until the packs arrive.
    EXPECT_EQ(mesh->text(), "");
    EXPECT_EQ(mesh->font(), nullptr);
}

}  // namespace
}  // namespace Valdrenn
