/*
 * Fills the hub board with the top names of one leaderboard at a time and steps through the cached
 * list. Control runs from Awake to DataLoaded once the player data is there; Fetch then asks the
 * server, Fetched stores the answer and starts Rotate, and Rotate draws through ShowLeaderboard
 * and SetText. Fetch and Rotate share the cache and the rotation index, and Rotate awaits a new
 * Fetch when the cache has run out. Both run on the game manager's object, not on the board's, so
 * they must test their Ref again after a wait.
 */
#include "progression/ui/hub/LeaderboardMapObject.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/RESTGet.h"
#include "framework/SeedRandom.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "social/ui/LeaderboardsMenu.h"
#include "ui/menus/UIManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Valdrenn {

using engine::Ref;

namespace {

std::shared_ptr<UIManagerData> UIDesign()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data != nullptr ? data->UIManager() : nullptr;
}

LeaderboardsMenu* LeaderboardsScreen()
{
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->GetMenu<LeaderboardsMenu>() : nullptr;
}

// True for an empty list too: only a missing list counts as no answer. BoardCount gives 0 in both
// cases.
bool HasBoards(const TimeCacheHelper<LeaderboardResponseTop3>& cache)
{
    return cache.Object().top.has_value();
}

int BoardCount(const TimeCacheHelper<LeaderboardResponseTop3>& cache)
{
    return cache.Object().top ? static_cast<int>(cache.Object().top->size()) : 0;
}

} // namespace

void LeaderboardMapObject::Awake()
{
    if (!Text) {
        if (engine::Transform* child = transform()->Find("Text")) {
            Text = Ref<engine::ui::TextLabel>(child->gameObject()->GetComponent<engine::ui::TextLabel>());
        }
    }
    if (Text) {
        // Stays hidden until ShowLeaderboard has names to draw, so no template text shows during
        // the fetch.
        Text->gameObject()->SetActive(false);
        Text->SetText("");
    }
    // The callback can run long after Awake, so it holds a Ref and does nothing when the board is
    // gone by then.
    const Ref<LeaderboardMapObject> self(this);
    PlayerSaveData::Instance().InvokeOnDataLoadedOnce([self] {
        if (LeaderboardMapObject* board = self.get()) board->DataLoaded();
    });
}

void LeaderboardMapObject::DataLoaded()
{
    _cache.Invalidate();
    // Without the leaderboards screen there is nowhere to register the board, so it does not fetch
    // and its text stays hidden.
    LeaderboardsMenu* screen = LeaderboardsScreen();
    if (screen == nullptr) {
        return;
    }
    const std::shared_ptr<UIManagerData> design = UIDesign();
    gameObject()->SetActive(design && design->EnableLeaderboardsInHub);
    // The newest board wins: the older object is destroyed before the reference moves on. The
    // second test keeps a board that is already registered from destroying itself.
    if (screen->LeaderboardMapObject && screen->LeaderboardMapObject.get() != this) {
        engine::Object::Destroy(screen->LeaderboardMapObject->gameObject());
    }
    screen->LeaderboardMapObject = Ref<LeaderboardMapObject>(this);
    StartFetch();
}

void LeaderboardMapObject::StartFetch() { StartOnGameManager(Fetch(Ref<LeaderboardMapObject>(this))); }

void LeaderboardMapObject::Fetched(LeaderboardResponseTop3 answer)
{
    _cache.SetIsCaching(false);
    const std::shared_ptr<UIManagerData> design = UIDesign();
    _cache.Cache(std::move(answer), design ? design->LeaderboardCacheTime : 0);
    DrawRotationIndex();
    // A Rotate that awaits its own Fetch is still running, so a refresh adds no second rotation.
    // The first answer starts it, as does one that comes after Rotate has ended.
    if (!_rotationRoutine.running()) {
        _rotationRoutine = StartOnGameManager(Rotate(Ref<LeaderboardMapObject>(this)));
    }
}

void LeaderboardMapObject::DrawRotationIndex()
{
    const int count = BoardCount(_cache);
    _rotationIndex = count > 0 ? VelkoCore::SeedRandom::Default().Next(0, count) : 0;
}

// Asks once; when the answer or its list is missing, waits and then awaits a nested Fetch. A
// caller that awaits this routine therefore resumes only after a success, or once the board or the
// player data is gone.
engine::Routine LeaderboardMapObject::Fetch(Ref<LeaderboardMapObject> self)
{
    if (!self || !PlayerSaveData::Instance().DataLoaded()) {
        co_return;
    }
    self->_cache.SetIsCaching(true);
    // Owned by the routine and the callback together, so the callback has a valid place to write
    // whenever it runs.
    auto answer = std::make_shared<std::optional<LeaderboardResponseTop3>>();
    auto callback = [answer](std::optional<LeaderboardResponseTop3> got) { *answer = std::move(got); };
    VelkoCore::RESTGet<LeaderboardResponseTop3> request(Top3Path, {}, std::move(callback));
    co_yield request;
    if (!self) {
        co_return;
    }
    if (!answer->has_value() || !(*answer)->top) {
        co_yield engine::WaitForSeconds(RetrySeconds);
        if (self && PlayerSaveData::Instance().DataLoaded()) {
            engine::Routine again = Fetch(self);
            co_yield std::move(again);
        }
        co_return;
    }
    self->Fetched(std::move(**answer));
}

engine::Routine LeaderboardMapObject::Rotate(Ref<LeaderboardMapObject> self)
{
    for (;;) {
        if (!self) {
            co_return;
        }
        if (!self->_cache.IsValid()) {
            engine::Routine fetch = Fetch(self);
            co_yield std::move(fetch);
            if (!self) co_return;
            // Still no valid answer after the wait: the rotation ends, and the cleared handle lets
            // a later Fetched start it again.
            if (!self->_cache.IsValid()) {
                self->_rotationRoutine = {};
                co_return;
            }
        }
        if (!HasBoards(self->_cache)) {
            self->_rotationRoutine = {};
            co_return;
        }
        if (!self->_rotationIndex) {
            self->DrawRotationIndex();
        }
        const int count = BoardCount(self->_cache);
        // Steps before it draws, so the randomly drawn index is not itself the first board shown.
        // With 4 boards and index 3, (3 + 1) % 4 gives 0.
        self->_rotationIndex = count > 0 ? (*self->_rotationIndex + 1) % count : *self->_rotationIndex + 1;
        self->ShowLeaderboard();
        const std::shared_ptr<UIManagerData> design = UIDesign();
        co_yield engine::WaitForSeconds(design ? design->LeaderboardTop3RotationTime : 0.0f);
    }
}

void LeaderboardMapObject::ShowLeaderboard()
{
    if (!_cache.IsValid() || BoardCount(_cache) == 0) {
        return;
    }
    if (!_rotationIndex) {
        DrawRotationIndex();
    }
    const std::vector<LeaderboardResponse>& boards = *_cache.Object().top;
    const int index = *_rotationIndex;
    // SetRotationIndex accepts any value, so the range is tested before the list is read.
    if (index < 0 || index >= static_cast<int>(boards.size())) {
        return;
    }
    const LeaderboardResponse& board = boards[static_cast<std::size_t>(index)];
    const std::shared_ptr<UIManagerData> design = UIDesign();
    if (!design || !board.type) {
        return;
    }
    const auto tab = std::find_if(design->LeaderboardKeyDatas.begin(), design->LeaderboardKeyDatas.end(),
        [&](const LeaderboardTabData& entry) { return entry.TabId == *board.type; });
    // A kind without a tab leaves the text of the board before it in place until the next step.
    if (tab == design->LeaderboardKeyDatas.end()) {
        return;
    }
    std::vector<std::string> names;
    if (board.ent) {
        for (const LeaderboardEntryData& row : *board.ent) {
            names.emplace_back(row.name ? *row.name : std::string());
        }
    }
    if (names.size() <= 2) {
        // Padded to three lines; empty names read "-".
        std::vector<std::string> padded(3, std::string(1, '-'));
        // Names {"Ann", ""} become "Ann", "-", "-": a name that is not empty is swapped in, the
        // other lines keep their dash.
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!names[i].empty()) padded[i].swap(names[i]);
        }
        names.swap(padded);
    }
    SetText(tab->LeaderboardTitleName, names);
    if (Text) {
        Text->gameObject()->SetActive(true);
    }
}

std::string LeaderboardMapObject::BoardName(const std::string& name, int limit)
{
    std::string clean;
    clean.reserve(name.size());
    for (char c : name) {
        if (c != '<' && c != '>') clean.push_back(c);
    }
    // Cut at a code-point boundary: continuation bytes are 10xxxxxx.
    int points = 0;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        if ((static_cast<unsigned char>(clean[i]) & 0xC0) != 0x80) {
            // Tested where the next character starts, so a name of exactly `limit` characters
            // stays whole. With limit 3, "<b>Anna" is cleaned to "bAnna" and then cut to "bAn...".
            if (points == limit) {
                return clean.substr(0, i) + "...";
            }
            ++points;
        }
    }
    return clean;
}

std::string LeaderboardMapObject::HexRGBA(const engine::ui::Color& color)
{
    auto channel = [](float value) {
        // NaN and infinities become 0 before the integer conversion. The colour (1, 0.5, 0, 1)
        // gives "FF8000FF", since 127.5 rounds to 128.
        const float clamped = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
        return static_cast<unsigned>(std::lround(clamped * 255.0f));
    };
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}

void LeaderboardMapObject::SetText(const std::string& title, const std::vector<std::string>& names)
{
    const std::shared_ptr<UIManagerData> design = UIDesign();
    const int limit = design ? design->LeaderboardCharacterNameLimit : 0;
    std::string text = "<color=#A4009A>" + title + "</color>";
    // The shortest list sets the line count: five names with three colours of each kind give three
    // lines, and without colours only the title is left.
    const std::size_t lines = std::min({names.size(), RankColors.size(), PlayerNameColors.size()});
    for (std::size_t i = 0; i < lines; ++i) {
        text += fmt::format("\n<color=#{0}>#{1}:</color> <color=#{2}>{3}</color>", HexRGBA(RankColors[i]), i + 1,
            HexRGBA(PlayerNameColors[i]), BoardName(names[i], limit));
    }
    if (Text) {
        Text->SetText(std::move(text));
    }
}

}  // namespace Valdrenn
