/*
 * Shows one localized text in English and in the current language, lets the player suggest a
 * better translation, and lists the suggestions of other players for voting. LoadLocalizationId
 * fills the texts and starts RequestGet, which fetches the player's own suggestion, decides
 * between the input field and the Edit button, and then loads the community list. Submitting and
 * voting both end in LoadCommunityVotes, so the list is rebuilt from the server's answer and not
 * patched locally. The requests run as routines on the game manager, and _localizationId, set by
 * LoadLocalizationId, selects the text they are about.
 */
#include "ui/localization/LanguageReportMenu.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/GameObjectExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/RichText.h"
#include "playerdata/RequestHelperArgs.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/TextLocalizationDataReference.h"
#include "ui/menus/UIManager.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

namespace Valdrenn {

namespace {

VelkoLanguages CurrentLanguage()
{
    // English stands in when there is no localization manager, so callers always have a language
    // to name and to send.
    LocalizationManager* manager = LocalizationManager::RuntimeInstance();
    return manager != nullptr ? manager->CurrentLocalization() : VelkoLanguages::English;
}

std::string LanguageName(VelkoLanguages language)
{
    // The lookup gives null for a value that is not a declared enumerator; such a language is
    // named by its number, for example "42".
    const char* name = boost::describe::enum_to_string(language, nullptr);
    return name != nullptr ? name : std::to_string(static_cast<int>(language));
}

// The display name of the design data, else the value name.
std::string DisplayName(VelkoLanguages language)
{
    // Both the configuration group and the language's entry in it may be missing; either case
    // falls through to the enumerator name.
    if (const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>()) {
        if (auto it = game->LanguageDictionary.find(language); it != game->LanguageDictionary.end()) {
            return it->second;
        }
    }
    return LanguageName(language);
}

// One argument set of one pair (built outside the routines: g++ does not
// take braced lists of text literals inside a coroutine).
ParamArgs OnePair(std::string key, std::string value)
{
    return ParamArgs{{{std::move(key), std::move(value)}}};
}

void SetActive(engine::Component* widget, bool active)
{
    if (widget != nullptr) widget->gameObject()->SetActive(active);
}

void SetText(engine::ui::TextLabel* label, const std::string& text)
{
    if (label != nullptr) label->SetText(text);
}

} // namespace

// Binds the widgets by name and connects their events. A widget the template lacks leaves its
// reference empty, which is why the other methods test each one before use.
void LanguageReportMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    CloseButton = engine::Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("CloseButton"));
    EditButton = engine::Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("EditButton"));
    SubmitTranslationButton = engine::Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("SubmitTranslationButton"));
    LocalizationIdText = engine::Ref<engine::ui::TextLabel>(FindWidget<engine::ui::TextLabel>("LocalizationIdText"));
    EnglishText = engine::Ref<engine::ui::TextLabel>(FindWidget<engine::ui::TextLabel>("EnglishText"));
    TargetSourceLanguageText =
        engine::Ref<engine::ui::TextLabel>(FindWidget<engine::ui::TextLabel>("TargetSourceLanguageText"));
    TargetSourceTranslateText =
        engine::Ref<engine::ui::TextLabel>(FindWidget<engine::ui::TextLabel>("TargetSourceTranslateText"));
    TargetLanguageText = engine::Ref<engine::ui::TextLabel>(FindWidget<engine::ui::TextLabel>("TargetLanguageText"));
    TargetTranslateText = engine::Ref<engine::ui::InputField>(FindWidget<engine::ui::InputField>("TargetTranslateText"));
    if (engine::Transform* content = transform()->Find("CommunityVoted")) {
        CommunityVotedContentTransform = engine::Ref<engine::Transform>(content);
    }
    // The listeners capture a Ref and not the raw pointer, so an event that fires after the menu
    // is destroyed does nothing.
    const engine::Ref<LanguageReportMenu> self(this);
    if (CloseButton) CloseButton->onClick.AddListener([self] { if (self) self->CloseClicked(); });
    if (EditButton) EditButton->onClick.AddListener([self] { if (self) self->EditTranslation(); });
    if (SubmitTranslationButton) {
        SubmitTranslationButton->onClick.AddListener([self] { if (self) self->SubmitTranslation(); });
    }
    if (TargetTranslateText) {
        TargetTranslateText->onValueChanged.AddListener([self](const std::string& text) {
            if (self) self->ValueChanged(text);
        });
    }
}

std::vector<std::pair<std::string, std::string>> LanguageReportMenu::TextParams() const
{
    // Sends the enumerator name and not the display name, so a change of display names in the
    // design data does not change which rows a request finds.
    return {{"localization_id", _localizationId.LocalizationId}, {"language_id", LanguageName(CurrentLanguage())}};
}

// Runs a routine on the game manager and not on the menu, so a routine must check for itself after
// a yield that the menu still exists. Without an active game manager the routine is dropped with
// an error; after LoadLocalizationId the input field and the Edit button then both stay hidden.
void LanguageReportMenu::StartRequest(engine::Routine routine)
{
    GameManager* host = GameManager::Instance();
    if (host == nullptr || !host->gameObject()->activeInHierarchy()) {
        engine::Debug::LogError("[LanguageReportMenu] There is no game manager to run the translation request on.");
        return;
    }
    host->StartCoroutine(std::move(routine));
}

void LanguageReportMenu::LoadLocalizationId(const VelkoLocalizationId& id)
{
    SetText(LocalizationIdText.get(), id.LocalizationId);
    const LocalizedText english = id.GetDataDirect(VelkoLanguages::English);
    const LocalizedText current = id.GetDataDirect();
    // Must be set before the request starts, because TextParams reads it to build the query.
    _localizationId = id;
    _originalSourceTargetText = current.first;
    if (EnglishText) TextLocalizationDataExtensions::SetLocalizationText(*EnglishText, english);

    const std::string name = DisplayName(CurrentLanguage());
    if (engine::ui::TextLabel* label = TargetSourceLanguageText.get()) {
        label->SetText("<color=orange>(Source) " + name + "</color>");
        TextLocalizationDataExtensions::UpdateFontLocalization(*label);
    }
    if (TargetSourceTranslateText) TextLocalizationDataExtensions::SetLocalizationText(*TargetSourceTranslateText, current);

    // Nothing can be submitted until the player presses Edit or changes the text.
    if (SubmitTranslationButton) SubmitTranslationButton->SetInteractable(false);
    if (TargetTranslateText) TargetTranslateText->SetText(current.first);
    if (engine::ui::TextLabel* label = TargetLanguageText.get()) {
        label->SetText("<color=orange>(Input) " + name + "</color>");
        TextLocalizationDataExtensions::UpdateFontLocalization(*label);
    }
    if (TargetTranslateText) TextLocalizationDataExtensions::SetLocalizationText(*TargetTranslateText, current);

    // Input and Edit button both stay hidden until RequestGet knows whether the player already has
    // a suggestion; it then shows one or the other.
    SetActive(TargetLanguageText.get(), false);
    SetActive(TargetTranslateText.get(), false);
    SetActive(EditButton.get(), false);
    StartRequest(RequestGet());
}

// Fetches the player's own suggestion and sets up the controls to match. With no suggestion only
// the Edit button appears; with one, the input field opens with the saved text. The community list
// is loaded in both cases.
engine::Routine LanguageReportMenu::RequestGet()
{
    const engine::Ref<LanguageReportMenu> self(this);
    RequestHelperArgs<TranslateDB> own(OwnPath);
    std::shared_ptr<TranslateDB> row;
    co_yield own.RequestGetData(nullptr, TextParams(), true, [&row](std::shared_ptr<TranslateDB> r) { row = std::move(r); });
    // The menu may have been destroyed while the request ran; its members must not be touched
    // before this check.
    if (!self) {
        co_return;
    }
    // The server answers an empty row when the player has no suggestion.
    if (row == nullptr || row->id == 0) {
        SetActive(EditButton.get(), true);
        if (SubmitTranslationButton) SubmitTranslationButton->SetInteractable(false);
    } else {
        SetActive(TargetLanguageText.get(), true);
        SetActive(TargetTranslateText.get(), true);
        // Stored before the field is filled, so that if SetText raises a change event,
        // ValueChanged compares equal texts and leaves the submit button disabled.
        _originalCurrentTargetText = row->translate_text.value_or("");
        if (TargetTranslateText) TargetTranslateText->SetText(_originalCurrentTargetText);
    }
    co_yield LoadCommunityVotes();
}

// Swaps the Edit button for the input field. The submit button is enabled at once, before anything
// is typed; from the first change on, ValueChanged decides.
void LanguageReportMenu::EditTranslation()
{
    SetActive(TargetLanguageText.get(), true);
    SetActive(TargetTranslateText.get(), true);
    if (TargetTranslateText) TargetTranslateText->ActivateInputField();
    SetActive(EditButton.get(), false);
    if (SubmitTranslationButton) SubmitTranslationButton->SetInteractable(true);
}

void LanguageReportMenu::ValueChanged(const std::string& text)
{
    // Compares with the saved suggestion, not with the game's own text: with "Hola" saved, typing
    // "Hola!" enables the button and deleting the "!" disables it again.
    if (SubmitTranslationButton) SubmitTranslationButton->SetInteractable(text != _originalCurrentTargetText);
}

void LanguageReportMenu::SubmitTranslation() { StartRequest(RequestSubmit()); }

engine::Routine LanguageReportMenu::RequestSubmit()
{
    const engine::Ref<LanguageReportMenu> self(this);
    // Read before the yield, so the text sent is the one present at the start, whatever is typed
    // or destroyed while the request runs.
    const std::string text = TargetTranslateText ? TargetTranslateText->text() : std::string();
    RequestHelperArgs<TranslateDB> own(OwnPath);
    int code = 0;
    co_yield own.RequestSaveData(TextParams(), OnePair("translate_text", text), [&code](int c) { code = c; });
    engine::Debug::Log("Return: " + std::to_string(code));
    // The list is reloaded whatever the return code was, so it shows what the server holds after
    // the attempt.
    if (self) {
        co_yield LoadCommunityVotes();
    }
}

// Fetches all suggestions for the current text and language and redraws the list. The callers
// yield this routine, so it takes its own Ref and checks it again after the request.
engine::Routine LanguageReportMenu::LoadCommunityVotes()
{
    const engine::Ref<LanguageReportMenu> self(this);
    RequestHelperArgs<TranslateDB> all(ListPath);
    std::optional<std::vector<std::shared_ptr<TranslateDB>>> list;
    co_yield all.RequestGetDatas(nullptr, TextParams(), true, [&list](auto l) { list = std::move(l); });
    if (self) {
        DrawCommunityVotes(list);
    }
}

void LanguageReportMenu::DrawCommunityVotes(const std::optional<std::vector<std::shared_ptr<TranslateDB>>>& list)
{
    engine::Transform* content = CommunityVotedContentTransform.get();
    if (content == nullptr) {
        return;
    }
    // Old rows go first, so a failed request or an empty answer leaves an empty list and not the
    // rows of an earlier text.
    VelkoCore::TransformExtensions::ClearChildTransforms(content, true);
    if (!list || list->empty()) {
        return;
    }
    std::vector<std::shared_ptr<TranslateDB>> ordered = *list;
    // Accepted answers come first, then higher vote counts, and a missing count ranks as 0. Rows
    // with 9 votes, 2 votes and accepted, and no count are drawn as 2, 9, none. The stable sort
    // keeps the server's order among equals.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        if (a->accepted_answer != b->accepted_answer) return a->accepted_answer > b->accepted_answer;
        return a->votes.value_or(0) > b->votes.value_or(0);
    });
    for (const std::shared_ptr<TranslateDB>& suggestion : ordered) {
        if (suggestion == nullptr) continue;
        engine::GameObject* row = engine::Object::Instantiate(CommunityVotedEntryPrefab, content);
        if (auto* entry = row != nullptr ? row->GetComponent<LanguageCommunityVoteEntry>() : nullptr) {
            entry->SetData(suggestion);
        }
    }
}

// Collects the rows from the children of the content object on every call, so there is no second
// list to keep in step with the drawing. Children without an entry component are left out.
std::vector<LanguageCommunityVoteEntry*> LanguageReportMenu::Entries() const
{
    std::vector<LanguageCommunityVoteEntry*> out;
    if (engine::Transform* content = CommunityVotedContentTransform.get()) {
        for (engine::Transform* child : content->children()) {
            if (auto* entry = child->gameObject()->GetComponent<LanguageCommunityVoteEntry>()) out.push_back(entry);
        }
    }
    return out;
}

// ------------------------------------------------------------------- rows

void LanguageCommunityVoteEntry::Awake()
{
    // Gives null for a missing child, so a row template without some widget still works; SetData
    // tests each reference before using it.
    auto find = [this](const char* path) -> engine::GameObject* {
        engine::Transform* at = transform()->Find(path);
        return at != nullptr ? at->gameObject() : nullptr;
    };
    if (engine::GameObject* up = find("UpVoteButton")) UpVoteButton = engine::Ref<engine::ui::Button>(up->GetComponent<engine::ui::Button>());
    if (engine::GameObject* down = find("DownVoteButton")) {
        DownVoteButton = engine::Ref<engine::ui::Button>(down->GetComponent<engine::ui::Button>());
    }
    if (engine::GameObject* name = find("NameText")) NameText = engine::Ref<engine::ui::TextLabel>(name->GetComponent<engine::ui::TextLabel>());
    if (engine::GameObject* text = find("TranslateText")) {
        TranslateText = engine::Ref<engine::ui::TextLabel>(text->GetComponent<engine::ui::TextLabel>());
    }
    if (engine::GameObject* likes = find("LikeAmountText")) {
        LikeAmountText = engine::Ref<engine::ui::TextLabel>(likes->GetComponent<engine::ui::TextLabel>());
    }
    if (engine::GameObject* accepted = find("AcceptedAnswer")) AcceptedAnswer = engine::Ref<engine::GameObject>(accepted);
    const engine::Ref<LanguageCommunityVoteEntry> self(this);
    if (UpVoteButton) UpVoteButton->onClick.AddListener([self] { if (self) self->UpVote(); });
    if (DownVoteButton) DownVoteButton->onClick.AddListener([self] { if (self) self->DownVote(); });
}

// Fills the row from one suggestion and works out whether the player may vote on it. A null
// suggestion leaves the widgets as they were, and Vote then does nothing.
void LanguageCommunityVoteEntry::SetData(std::shared_ptr<TranslateDB> suggestion)
{
    _data = std::move(suggestion);
    if (_data == nullptr) {
        return;
    }
    // Names and suggestions come from other players: shown exactly as typed.
    SetText(NameText.get(), engine::ui::RichText::Escape(_data->name.value_or("")));
    SetText(TranslateText.get(), engine::ui::RichText::Escape(_data->translate_text.value_or("")));
    GameManager* game = GameManager::Instance();
    // Players cannot vote on their own suggestion. Without a game manager or a user nobody counts
    // as the author, so this test does not block the buttons.
    const bool own = game != nullptr && game->User() && game->User()->id == _data->user_id;
    // Any stored vote locks both buttons, even a value of 0, which leaves both in the neutral
    // colour. With a vote of -1 both are locked and only the down button is coloured.
    const bool canVote = !_submitting && !_data->voted.has_value() && !own;
    const int vote = _data->voted.value_or(0);
    if (engine::ui::Button* up = UpVoteButton.get()) {
        up->SetInteractable(canVote);
        if (auto* image = up->GetComponent<engine::ui::Image>()) image->SetColor(vote >= 1 ? UpvoteColor : NeutralColor);
    }
    if (engine::ui::Button* down = DownVoteButton.get()) {
        down->SetInteractable(canVote);
        if (auto* image = down->GetComponent<engine::ui::Image>()) image->SetColor(vote < 0 ? DownvoteColor : NeutralColor);
    }
    SetText(LikeAmountText.get(), std::to_string(_data->votes.value_or(0)));
    if (engine::GameObject* accepted = AcceptedAnswer.get()) accepted->SetActive(_data->accepted_answer == 1);
}

// Sends one vote for this row's suggestion. The buttons are disabled before the request starts, so
// a second press cannot send another vote while the first is under way.
void LanguageCommunityVoteEntry::Vote(bool upvote)
{
    if (_data == nullptr) {
        return;
    }
    if (UpVoteButton) UpVoteButton->SetInteractable(false);
    if (DownVoteButton) DownVoteButton->SetInteractable(false);
    // Keeps the buttons disabled if SetData runs again on this row before the answer arrives.
    _submitting = true;
    GameManager* host = GameManager::Instance();
    if (host == nullptr || !host->gameObject()->activeInHierarchy()) {
        engine::Debug::LogError("[LanguageCommunityVoteEntry] There is no game manager to run the vote on.");
        return;
    }
    host->StartCoroutine(SubmitVote(_data->id, upvote));
}

// Sends the vote as 1 or -1 and then has the menu reload the list. The redraw removes the row that
// started the vote, so this routine works from its parameters and uses no member of the entry.
engine::Routine LanguageCommunityVoteEntry::SubmitVote(std::int32_t id, bool upvote)
{
    RequestHelperArgs<TranslateDB> vote(LanguageReportMenu::VotePath);
    co_yield vote.RequestSaveData(OnePair("user_translate_id", std::to_string(id)), OnePair("vote", upvote ? "1" : "-1"),
        [](int) {});
    UIManager* ui = UIManager::Instance();
    // Looked up after the request, because the menu may have been closed in the meantime; with no
    // menu there is no list to refresh.
    LanguageReportMenu* report = ui != nullptr ? ui->FindInstantiatedMenu<LanguageReportMenu>() : nullptr;
    if (report != nullptr) {
        co_yield report->LoadCommunityVotes();
    }
}

}  // namespace Valdrenn
