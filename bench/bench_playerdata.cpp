// One difference save of the user-data table (a new account's record with
// one member changed per round), as the table record runs it without
// copies: the content's JSON tree built once at the commit's start, the
// difference taken against the kept tree of the last save, the committed
// tree kept as the next base. Against the record-by-record form of the same
// work: content text written at the start, the difference computed from the
// two records, the base parsed back from the committed text.
#include "framework/JsonExtensions.h"
#include "playerdata/UserDataDB.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using Valdrenn::CommitState;
using Valdrenn::DeepCloneType;
using Valdrenn::UserDataDB;
using Valdrenn::UserDataSaveData;

UserDataDB NewAccount()
{
    UserDataDB table;
    table.Hash = Valdrenn::database_object_detail::Digest(std::nullopt);
    table.Cache();
    table.Commit(CommitState::Start, DeepCloneType::Disabled);
    table.Commit(CommitState::Success, DeepCloneType::Disabled);
    return table;
}

void BM_TableSave_KeptTree(benchmark::State& state)
{
    UserDataDB table = NewAccount();
    std::int32_t gold = 0;
    for (auto _ : state) {
        table.Cached->Gold = ++gold;
        table.Commit(CommitState::Start, DeepCloneType::Disabled);
        std::string json = table.GetJson(true, DeepCloneType::Disabled);
        benchmark::DoNotOptimize(json);
        table.Commit(CommitState::Success, DeepCloneType::Disabled);
    }
}
BENCHMARK(BM_TableSave_KeptTree);

void BM_TableSave_RecordByRecord(benchmark::State& state)
{
    UserDataDB table = NewAccount();
    std::int32_t gold = 0;
    for (auto _ : state) {
        table.Cached->Gold = ++gold;
        table.Data = UserDataDB::ContentJson(table.Cached);
        std::string json = VelkoCore::JsonExtensions::DifferenceObjectJsonV2(*table.ObjectSinceLastSave, *table.Cached);
        benchmark::DoNotOptimize(json);
        table.ObjectSinceLastSave = UserDataDB::Parse(*table.Data);
    }
}
BENCHMARK(BM_TableSave_RecordByRecord);

}  // namespace
