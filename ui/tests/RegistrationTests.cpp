/*
 * Checks that registrations end with the widget that made them and that localization markers
 * expand under fixed rules. The widget listens to menu shows and data loads, and the first test
 * compares listener counts before and after one of two widgets is destroyed, then fires both
 * events. The second test feeds texts to the parser before and after a language pack is set.
 */
#include "ui/tests/MenuFixture.h"

#include "ui/localization/LocalizationManager.h"
#include "platform/engine/ui/RichText.h"

namespace Valdrenn {

// A widget as the gated buttons and slots are: it listens to the menu
// manager's show event and to the player data's loads for as long as it
// lives.
class TestBadgeWidget final : public engine::Component {
public:
    int showsSeen = 0;
    int loadsSeen = 0;
    void Awake() override
    {
        // The subscription is kept in a member, so it ends when the widget is destroyed. The
        // lambda captures this and must not outlive it.
        _shows = UIManager::Instance()->MenuShowEvent.Subscribe([this](UIMenu*) { ++showsSeen; });
        // Passing the widget as owner ties the action to its life; the form without an owner, used
        // in the test below, stays registered.
        testing::MenuFixture::RegisterOnDataLoaded(engine::Ref<engine::Object>(this), [this] { ++loadsSeen; });
    }

private:
    engine::EventSubscription _shows;
};

namespace {

class WidgetRegistrationTest : public testing::MenuFixture {};

TEST_F(WidgetRegistrationTest, ADestroyedWidgetsRegistrationsAreWithdrawn)
{
    int plain = 0;
    RegisterOnDataLoaded([&] { ++plain; });
    // The fixture may have listeners of its own, so the checks compare with these starting counts.
    const std::size_t listeners = ui->MenuShowEvent.listenerCount();
    const std::size_t actions = DataLoadedActionCount();

    auto* kept = engine::GameObject::Create("Kept")->AddComponent<TestBadgeWidget>();
    auto* gone = engine::GameObject::Create("Gone")->AddComponent<TestBadgeWidget>();
    EXPECT_EQ(ui->MenuShowEvent.listenerCount(), listeners + 2);
    EXPECT_EQ(DataLoadedActionCount(), actions + 2);

    engine::Object::Destroy(gone->gameObject());
    // The destruction takes effect with the frame, and the registrations go with it.
    engine.Step();
    EXPECT_EQ(ui->MenuShowEvent.listenerCount(), listeners + 1) << "the show listener went with its widget";
    EXPECT_EQ(DataLoadedActionCount(), actions + 1) << "so did its data-loaded action";

    ui->GetMenu<ModalPopupMenu>()->Show();
    InvokeDataLoaded();
    EXPECT_EQ(kept->showsSeen, 1);
    EXPECT_EQ(kept->loadsSeen, 1);
    EXPECT_EQ(plain, 1) << "plain registrations stay";
}

TEST(LocalizationParse, MarkersExpandExceptInsideEscapedOutsideText)
{
    engine::ScopedEngine engine;
    auto* manager = engine::GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    EXPECT_EQ(LocalizationManager::ParseForLocalization("Hi $name$!").first, "Hi !") << "before the packs: empty";
    LocalizationManager::LanguagePack english;
    english.Texts = {{"name", "Ada"}, {"chain", "$name$ & co"}, {"gold", "Gold"}};
    manager->SetLanguagePacks({{VelkoLanguages::English, english}});

    struct Case {
        std::string text;
        std::string expected;
    };
    // Markers are collected from the original text and then replaced one after another throughout
    // the text. "$chain$" alone leaves the "$name$" it brought in, but in "$chain$ by $name$" the
    // later replacement of name reaches that one too.
    const Case cases[] = {
        {"Hi $name$, $name$!", "Hi Ada, Ada!"},
        {"$chain$", "$name$ & co"},
        {"$chain$ by $name$", "Ada & co by Ada"},
        {"$$ stays", "$$ stays"},
        {"$na\nme$ stays", "$na\nme$ stays"},
        {"$missing$.", "."},
        {"", ""},
        {"From the server: " + engine::ui::RichText::Escape("$gold$ <b>x</b>"),
            "From the server: " + engine::ui::RichText::Escape("$gold$ <b>x</b>")},
        {"$gold$ for " + engine::ui::RichText::Escape("$name$"), "Gold for " + engine::ui::RichText::Escape("$name$")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocalizationManager::ParseForLocalization(c.text).first, c.expected) << c.text;
    }
    // With equal delimiters a closing "$" is used up and cannot open the next match, so "b" is not
    // returned.
    EXPECT_EQ(LocalizationManager::ExtractFromString("a$x$b$y$", "$", "$"), (std::vector<std::string>{"x", "y"}));
}

} // namespace
} // namespace Valdrenn
