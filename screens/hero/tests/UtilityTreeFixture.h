// The talent-point tree screen and its node popup over the records of
// RecordRulesFixture: a test tree in the registry, both screens built from
// their layouts and set up as the menu manager sets up a screen.
#pragma once

#include "abilities/TalentAction.h"
#include "app/PopupNotices.h"
#include "framework/Seam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/tests/RecordRulesFixture.h"
#include "screens/hero/tests/TestUtilityTree.h"
#include "screens/hero/ui/HeroTemplates.h"
#include "screens/hero/ui/PointEntryPopupMenu.h"
#include "screens/hero/ui/UtilityTreeUI.h"

#include <optional>
#include <string>
#include <vector>

namespace Valdrenn::testing {

// The questions the screens asked, answered by the test.
class RecordingNotices final : public IPopupNotices {
public:
    // One recorded question. A title or description that was not given is kept as an empty string,
    // so tests can compare plain strings.
    struct Question {
        std::string title, description;
        Action yes, no;
    };
    std::vector<Question> questions;
    void ShowYesNo(std::optional<std::string> title, std::optional<std::string> description, std::optional<std::string>,
                   std::optional<std::string>, Action yesAction, Action noAction) override
    {
        // Neither action runs here. The question stays open until the test calls yes or no on the
        // recorded entry, so a test can check the state before the answer and choose which way it
        // goes.
        questions.push_back({title.value_or(""), description.value_or(""), std::move(yesAction), std::move(noAction)});
    }
};

class UtilityTreeFixture : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        RecordRulesFixture::SetUp();
        tree.emplace();
        noticesInstalled.emplace(popupNotices);
    }
    // The screens go first, while the tree and the notices they work with are still installed; the
    // base records go last. The object pointers are null when a test never called BuildScreens,
    // hence the checks.
    void TearDown() override
    {
        if (popupObject) engine::Object::DestroyImmediate(popupObject);
        if (screenObject) engine::Object::DestroyImmediate(screenObject);
        tree.reset();
        noticesInstalled.reset();
        RecordRulesFixture::TearDown();
    }

    // SetUp does not call this, so a test can put its nodes and points in place before the screens
    // are initialised. It is meant to run once per test: a second call would overwrite the
    // pointers to the first pair, and TearDown would not destroy them.
    void BuildScreens()
    {
        screenObject = engine::Object::Instantiate(UtilityTreeUITemplate());
        screenObject->SetActive(false);
        screen = screenObject->GetComponent<UtilityTreeUI>();
        screen->InternalInit();
        popupObject = engine::Object::Instantiate(UtilityEntryPopupMenuTemplate());
        popupObject->SetActive(false);
        popup = popupObject->GetComponent<UtilityEntryPopupMenu>();
        popup->InternalInit();
    }

    // Earned points and spent points of the stored talent record.
    void Points(std::int32_t earned, std::vector<std::pair<std::string, std::int32_t>> spent = {})
    {
        talent->MaxUtilityPoints = earned;
        // Starts a new empty list, so a second call replaces the earlier spending and does not add
        // to it.
        talent->SpentUtils.emplace();
        for (auto& [id, points] : spent) talent->SpentUtils->emplace_back(id, points);
        talentTable->SaveData(talent);
        CleanTables();
    }

    // Looks a widget up by its node's id and returns null if there is none. The pointer is
    // borrowed from the screen's list and must not be kept once the screen is destroyed.
    UtilityTreeEntryWidget* Widget(const std::string& id) const
    {
        for (const auto& widget : screen->GeneratedTalentEntries()) {
            if (widget && widget->Data && widget->Data->TalentId == id) return widget.get();
        }
        return nullptr;
    }
    void Open(const std::string& id) { PointEntryPopupMenu::ShowTalentEntry(Widget(id), popup); }
    engine::ui::Button* Button(engine::GameObject* root, const std::string& path) const
    {
        engine::Transform* at = root->transform()->Find(path);
        return at == nullptr ? nullptr : at->gameObject()->GetComponent<engine::ui::Button>();
    }
    static void Press(engine::ui::Button* button)
    {
        ASSERT_NE(button, nullptr);
        // A button that cannot be interacted with is left alone without failing, so a test must
        // check the effect of the press to know whether it happened. A null button does fail,
        // which covers a wrong path given to Button.
        if (button->IsInteractable()) button->onClick.Invoke();
    }
    std::int32_t Spent(const std::string& id) const { return Save().GetUtilityPointSpend(id); }

    std::optional<TestUtilityTree> tree;
    RecordingNotices popupNotices;
    // Declared after popupNotices, so it is destroyed before the recorder it installs.
    std::optional<VelkoCore::ScopedSeam<IPopupNotices>> noticesInstalled;
    engine::GameObject* screenObject = nullptr;
    engine::GameObject* popupObject = nullptr;
    UtilityTreeUI* screen = nullptr;
    UtilityEntryPopupMenu* popup = nullptr;
};

}  // namespace Valdrenn::testing
