// REST answer: the first byte sets the compression headers ("zlib", "lz4")
// and the result type (among them the arena result, the squad row, the
// squad search, a leaderboard's standings, the arena history, the
// opponent list, a squad mate's build and a player profile); the rest is the body as the transport delivers it.
// The whole read runs: header decoding, null and number bodies, the error
// envelope with its failure report and trace log, then the value.
#include "framework/RestResponse.h"
#include "fuzz/FuzzSupport.h"
#include "framework/RESTResult.h"
#include "battle/records/ArenaBattleData.h"
#include "playerdata/ArgsRecords.h"
#include "playerdata/UserDataSaveData.h"
#include "social/ArenaRecords.h"
#include "social/LeaderboardResponse.h"
#include "social/PlayerSnapshots.h"

#include <vector>

VALDRENN_FUZZ_INIT

namespace {
template <class T>
void Read(const VelkoCore::WebRequestData& data)
{
    VelkoCore::RESTResult<T> result(data, nullptr);
    (void)result.Value();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    VelkoCore::WebRequestData answer;
    answer.ResponseCode = 200;
    answer.DownloadHandlerText = std::string(fuzz::Text(input.payload.data(), input.payload.size()));
    if (input.selector & 1) {
        answer.ResponseHeaders["zlib"] = "1";
    }
    if (input.selector & 2) {
        answer.ResponseHeaders["lz4"] = "1";
    }
    switch ((input.selector >> 2) % 12) {
    case 0: Read<VelkoCore::RestResponse>(answer); break;
    case 1: Read<Valdrenn::UserDataSaveData>(answer); break;
    case 2: Read<std::string>(answer); break;
    case 3: Read<int>(answer); break;
    case 4: Read<Valdrenn::ArenaBattleData>(answer); break;
    case 5: Read<Valdrenn::UserSquadDB>(answer); break;
    case 6: Read<Valdrenn::SquadFindData>(answer); break;
    case 7: Read<Valdrenn::LeaderboardResponse>(answer); break;
    case 8: Read<std::vector<Valdrenn::ArenaBattleResultDB>>(answer); break;
    case 9: Read<Valdrenn::UserSquadInfoDB>(answer); break;
    case 10: Read<Valdrenn::UserProfileInfoDB>(answer); break;
    default: Read<Valdrenn::UserArenaOpponentsDB>(answer); break;
    }
    return 0;
}
