// LanguageReportMenu: the community translation of one localized text,
// opened by the translation long press. It shows the id, the English text,
// the text in the player's language, the player's own suggestion (editable)
// and every suggestion of the community with its votes. Suggestions and
// votes live on the game server:
//   "v2/user/translate"       the player's own suggestion (get, save)
//   "v2/translate"            every suggestion (get)
//   "v2/user/translate_vote"  a vote (save)
// Every request is keyed by the id and the current language's name
// ("German"), runs on the game manager's object and goes on when the screen
// closes. Suggestions and player names are outside text: they are escaped
// before they reach a label. Main thread only.
#pragma once

#include "app/records/VelkoLocalizationId.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/ArgsRecords.h"
#include "ui/menus/UIMenu.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class Image;
class InputField;
class TextLabel;
} // namespace engine::ui

namespace Valdrenn {

class LanguageCommunityVoteEntry;

class LanguageReportMenu final : public engine::CopyableComponent<LanguageReportMenu, UIMenu> {
public:
    // Template of one suggestion row.
    engine::Prefab CommunityVotedEntryPrefab;

    // Paths of the three requests.
    static constexpr const char* OwnPath = "v2/user/translate";
    static constexpr const char* ListPath = "v2/translate";
    static constexpr const char* VotePath = "v2/user/translate_vote";

    // Shows `id` in English and in the current language and reloads the
    // player's own suggestion and the community's.
    void LoadLocalizationId(const VelkoLocalizationId& id);
    // Opens the input field for a new suggestion.
    void EditTranslation();
    // Sends the input field's text as the player's suggestion.
    void SubmitTranslation();
    // Submit is possible exactly when the text differs from the player's
    // own suggestion as last received.
    void ValueChanged(const std::string& text);
    void CloseClicked() { Hide(); }

    engine::Routine RequestGet();
    engine::Routine RequestSubmit();
    engine::Routine LoadCommunityVotes();
    // Replaces the rows: accepted suggestions first, then by votes.
    void DrawCommunityVotes(const std::optional<std::vector<std::shared_ptr<TranslateDB>>>& list);

    // The "param" set of every request for the shown id.
    std::vector<std::pair<std::string, std::string>> TextParams() const;
    const VelkoLocalizationId& ShownId() const { return _localizationId; }
    std::vector<LanguageCommunityVoteEntry*> Entries() const;

    void AddressablesAwake() override;

private:
    static void StartRequest(engine::Routine routine);

    engine::Ref<engine::ui::Button> CloseButton;
    engine::Ref<engine::ui::Button> EditButton;
    engine::Ref<engine::ui::Button> SubmitTranslationButton;
    engine::Ref<engine::ui::TextLabel> LocalizationIdText;
    engine::Ref<engine::ui::TextLabel> EnglishText;
    engine::Ref<engine::ui::TextLabel> TargetSourceLanguageText;
    engine::Ref<engine::ui::TextLabel> TargetSourceTranslateText;
    engine::Ref<engine::ui::TextLabel> TargetLanguageText;
    engine::Ref<engine::ui::InputField> TargetTranslateText;
    engine::Ref<engine::Transform> CommunityVotedContentTransform;

    VelkoLocalizationId _localizationId;
    std::string _originalSourceTargetText;
    std::string _originalCurrentTargetText;
};

// One suggestion with its votes.
class LanguageCommunityVoteEntry final : public engine::CopyableComponent<LanguageCommunityVoteEntry> {
public:
    engine::ui::Color UpvoteColor{0.3f, 0.8f, 0.3f, 1.0f};
    engine::ui::Color DownvoteColor{0.8f, 0.3f, 0.3f, 1.0f};
    engine::ui::Color NeutralColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<engine::ui::Button> UpVoteButton;
    engine::Ref<engine::ui::Button> DownVoteButton;
    engine::Ref<engine::ui::TextLabel> NameText;
    engine::Ref<engine::ui::TextLabel> TranslateText;
    engine::Ref<engine::ui::TextLabel> LikeAmountText;
    engine::Ref<engine::GameObject> AcceptedAnswer;

    const std::shared_ptr<TranslateDB>& Data() const { return _data; }
    bool Submitting() const { return _submitting; }

    void SetData(std::shared_ptr<TranslateDB> suggestion);
    void UpVote() { Vote(true); }
    void DownVote() { Vote(false); }
    // Sends the vote, then reloads the report screen's list.
    engine::Routine SubmitVote(std::int32_t id, bool upvote);

    void Awake() override;

private:
    void Vote(bool upvote);

    std::shared_ptr<TranslateDB> _data;
    bool _submitting = false;
};

}  // namespace Valdrenn
