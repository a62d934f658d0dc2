// One leaderboard of 100,000 players in the dev server's store: the best 100
// rows and a player's place (at the top, the middle and the bottom) read
// from the board's index, against a plain full sort of every row of the
// board (the same table read without its index, sorted, then scanned).
#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/LeaderboardRoutes.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr std::int64_t kPlayers = 100000;
constexpr const char* kKind = "bench";

devserver::DevServer& Server()
{
    static std::unique_ptr<devserver::DevServer> server = [] {
        auto made = std::make_unique<devserver::DevServer>(devserver::DevServerOptions{});
        made->Db().Transaction([](devserver::Database& db) {
            for (std::int64_t i = 0; i < kPlayers; ++i) {
                // Distinct, shuffled ratings with some ties.
                const double rating = static_cast<double>((i * 7919) % 50000);
                db.Execute("INSERT INTO leaderboard (kind, user_id, name, rating) VALUES (?1, ?2, ?3, ?4)",
                    {std::string(kKind), i + 1, "P" + std::to_string(i), rating});
            }
        });
        return made;
    }();
    return *server;
}

// The user at a given place, found once by the full ranking.
std::int64_t UserAt(std::int64_t place)
{
    const auto rows = Server().Db().Query("SELECT user_id FROM leaderboard NOT INDEXED WHERE kind = ?1 "
                                          "ORDER BY rating DESC, user_id ASC LIMIT 1 OFFSET ?2",
        {std::string(kKind), place - 1});
    return devserver::AsInt(rows.at(0).at(0));
}

std::int64_t PlaceOf(benchmark::State& state)
{
    switch (state.range(0)) {
    case 0: return 1;
    case 1: return kPlayers / 2;
    default: return kPlayers;
    }
}

void BM_Top100FromIndex(benchmark::State& state)
{
    devserver::DevServer& server = Server();
    for (auto _ : state) {
        benchmark::DoNotOptimize(devserver::routes::BoardTop(server, kKind, 100));
    }
}
BENCHMARK(BM_Top100FromIndex)->Unit(benchmark::kMicrosecond);

void BM_Top100FullSort(benchmark::State& state)
{
    devserver::DevServer& server = Server();
    for (auto _ : state) {
        auto rows = server.Db().Query("SELECT rowid, user_id, name, rating FROM leaderboard NOT INDEXED "
                                      "WHERE kind = ?1 ORDER BY rating DESC, user_id ASC",
            {std::string(kKind)});
        rows.resize(100);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_Top100FullSort)->Unit(benchmark::kMicrosecond);

// Argument: 0 the first place, 1 the middle, 2 the last.
void BM_PlaceFromIndex(benchmark::State& state)
{
    devserver::DevServer& server = Server();
    const std::int64_t user = UserAt(PlaceOf(state));
    for (auto _ : state) {
        auto row = devserver::routes::BoardPlace(server, kKind, user);
        if (!row || devserver::AsInt(row->at(4)) != PlaceOf(state)) state.SkipWithError("wrong place");
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_PlaceFromIndex)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_PlaceFullSort(benchmark::State& state)
{
    devserver::DevServer& server = Server();
    const std::int64_t user = UserAt(PlaceOf(state));
    for (auto _ : state) {
        const auto rows = server.Db().Query("SELECT user_id FROM leaderboard NOT INDEXED WHERE kind = ?1 "
                                            "ORDER BY rating DESC, user_id ASC",
            {std::string(kKind)});
        std::int64_t place = 0;
        for (const auto& row : rows) {
            ++place;
            if (devserver::AsInt(row[0]) == user) break;
        }
        benchmark::DoNotOptimize(place);
    }
}
BENCHMARK(BM_PlaceFullSort)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
