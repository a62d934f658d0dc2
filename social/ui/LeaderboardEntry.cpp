/*
 * Fills leaderboard rows, one kind for general entries and one for squads, and builds the layout
 * of the general kind. Both kinds find their widgets once, on Awake or on the first SetEntry,
 * whichever comes first, and skip those that are missing. SetEntry then writes the names, score
 * and rank and picks a colour, where the player's own row takes precedence over the medal places.
 */
#include "social/ui/LeaderboardEntry.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "social/ui/SquadWidgets.h"
#include "ui/menus/MenuTemplates.h"

#include <charconv>
#include <cmath>

namespace Valdrenn {

namespace ui = engine::ui;

void LeaderboardEntry::Awake()
{
    Resolve();
}

// Runs once: the flag is set before the search, so a widget missing now is not searched for later.
// References that were assigned beforehand are kept.
void LeaderboardEntry::Resolve()
{
    if (_resolved) return;
    _resolved = true;
    engine::Transform* root = transform();
    if (!PlayerNameText) PlayerNameText = squad_widgets::Part<ui::TextLabel>(root, "PlayerNameText");
    if (!LevelText) LevelText = squad_widgets::Part<ui::TextLabel>(root, "LevelText");
    if (!RankText) RankText = squad_widgets::Part<ui::TextLabel>(root, "RankText");
    if (!BackgroundImage) BackgroundImage = squad_widgets::Part<ui::Image>(root, "Background");
}

// A non-empty single name wins over the list. Otherwise the names are put one per line, so A and B
// give two bulleted lines, and an entry with no names gets the placeholder.
std::string LeaderboardEntry::NameText(const LeaderboardEntryData& entry)
{
    if (entry.name && !entry.name->empty()) {
        return "• " + ui::RichText::Escape(*entry.name);
    }
    std::string text;
    for (const std::string& name : entry.names.value_or(std::vector<std::string>{})) {
        if (!text.empty()) text += "\n";
        text += "• " + ui::RichText::Escape(name);
    }
    return text.empty() ? "• Null player" : text;
}

std::string LeaderboardEntry::ScoreText(const std::string& data)
{
    float value = 0.0f;
    const char* end = data.data() + data.size();
    // Parsing stops at the first character that does not fit, so the end is compared too: "12a"
    // stops at the a and is shown unchanged, while "1234.0" is read whole and becomes 1234. The
    // finite test is needed because from_chars also accepts "inf" and "nan".
    const auto [at, error] = std::from_chars(data.data(), end, value);
    // Not a number, or one the float cannot hold: shown as it came.
    if (data.empty() || error != std::errc() || at != end || !std::isfinite(value)) {
        return ui::RichText::Escape(data);
    }
    return engine::FormatNumber(value, "F0");
}

void LeaderboardEntry::SetEntry(const LeaderboardEntryData& entry, bool isMine, int index)
{
    Resolve();
    // Alternates the background by list position: index 0 takes the first colour, index 1 the
    // second.
    if (BackgroundImage) BackgroundImage->SetColor(index % 2 != 0 ? BackgroundColor2 : BackgroundColor1);
    if (PlayerNameText) PlayerNameText->SetText(NameText(entry));
    if (LevelText) LevelText->SetText(ScoreText(entry.data.value_or(std::string())));
    // A missing place becomes 0, which hides the rank label and leads to the ordinary colour.
    const std::int32_t place = entry.place.value_or(0);
    if (RankText) {
        RankText->gameObject()->SetActive(place > 0);
        RankText->SetText("#" + std::to_string(place));
    }
    // Ownership is tested first, so the player's own row in place 1 gets MyColor and not
    // FirstColor.
    const ui::Color colour = isMine ? MyColor
        : place == 1                ? FirstColor
        : place == 2                ? SecondColor
        : place == 3                ? ThirdColor
                                    : RestColor;
    for (const engine::Ref<ui::TextLabel>& label : {RankText, PlayerNameText, LevelText}) {
        if (label) label->SetColor(colour);
    }
}

void SquadDimensionLeaderboardEntry::Awake()
{
    Resolve();
}

void SquadDimensionLeaderboardEntry::Resolve()
{
    if (_resolved) return;
    _resolved = true;
    engine::Transform* root = transform();
    if (!PlayerNameText) PlayerNameText = squad_widgets::Part<ui::TextLabel>(root, "PlayerNameText");
    if (!LevelText) LevelText = squad_widgets::Part<ui::TextLabel>(root, "LevelText");
    if (!RankText) RankText = squad_widgets::Part<ui::TextLabel>(root, "RankText");
}

// Unlike the general row, a squad without names gets an empty text, and only the rank label is
// coloured. Missing squad data counts as a progression of 0, and a rank of 0 or less hides the
// rank.
void SquadDimensionLeaderboardEntry::SetEntry(const HalvaneWebAPIShared::Dto::Squad& squad, bool isMine)
{
    Resolve();
    std::string names;
    for (const std::string& name : squad.squad_names.value_or(std::vector<std::string>{})) {
        if (!names.empty()) names += "\n";
        names += "• " + ui::RichText::Escape(name);
    }
    if (PlayerNameText) PlayerNameText->SetText(names);
    if (LevelText) LevelText->SetText(std::to_string(squad.squad_data ? squad.squad_data->Progression : 0));
    if (RankText) {
        RankText->gameObject()->SetActive(squad.squad_rank > 0);
        RankText->SetText("#" + std::to_string(squad.squad_rank));
        RankText->SetColor(isMine ? MyColor
                : squad.squad_rank == 1 ? FirstColor
                : squad.squad_rank == 2 ? SecondColor
                : squad.squad_rank == 3 ? ThirdColor
                                        : RestColor);
    }
}

engine::Prefab LeaderboardEntryTemplate()
{
    return engine::Prefab("LeaderboardEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1000, 80};
        // The background does not take part in pointer hits, so it cannot catch presses meant for
        // something else.
        TemplateNode(root, "Background", {0, 0}, {1000, 80}).AddComponent<ui::Image>()->raycastTarget = false;
        // The columns span -490 to -350 for the rank, -300 to 300 for the names and 300 to 500 for
        // the score, within a row reaching from -500 to 500.
        TemplateLabel(root, "RankText", {-420, 0}, {140, 80});
        TemplateLabel(root, "PlayerNameText", {0, 0}, {600, 80});
        TemplateLabel(root, "LevelText", {400, 0}, {200, 80});
        root.AddComponent<LeaderboardEntry>();
    });
}

}  // namespace Valdrenn
