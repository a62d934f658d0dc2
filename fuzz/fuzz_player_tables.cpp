// Player tables: the first byte picks one of the nine tables, the rest is
// its content text as the server stores it, with a matching digest. It is
// validated, cached and loaded with every load rule as the client loads a
// table; the settled record must write and load again. The arena's entry is
// the player's own arena snapshot, read as the server answers it, with every
// getter run; its JSON must read again.
#include "fuzz/FuzzSupport.h"
#include "devserver/routes/UserDataRoutes.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "social/PlayerSnapshots.h"

#include "framework/JsonExtensions.h"

VALDRENN_FUZZ_INIT

namespace {

template <class Table>
void Load(std::string_view text)
{
    Table table;
    table.Data = std::string(text);
    table.Hash = devserver::routes::TableDigest(*table.Data);
    std::string content;
    try {
        if (!table.Validate()) {
            return;
        }
        table.Cache();
        const auto record = table.GetData(true);
        table.AllDataLoaded();
        content = Table::ContentJson(record);
        (void)table.GetJson(true, Valdrenn::DeepCloneType::Disabled);
        (void)table.GetJson(false, Valdrenn::DeepCloneType::Disabled);
    } catch (const std::exception&) {
        return;
    }
    Table again;
    again.Data = content;
    again.Hash = devserver::routes::TableDigest(content);
    try {
        fuzz::Check(again.Validate(), "the digest of our own text matches");
        again.Cache();
        (void)again.GetData(true);
    } catch (const std::exception&) {
        fuzz::Check(false, "a settled record loads again");
    }
}

template <class Snapshot>
void LoadSnapshot(std::string_view text)
{
    std::string json;
    try {
        auto snapshot = VelkoCore::JsonExtensions::DeserializeJson<Snapshot>(text);
        snapshot.Cache();
        (void)snapshot.GetEquippedItems();
        (void)snapshot.GetParagonAttributes();
        (void)snapshot.GetActiveSkills();
        (void)snapshot.GetPassiveSkills();
        (void)snapshot.GetActiveRunes();
        (void)snapshot.GetPassiveRunes();
        (void)snapshot.GetUtils();
        (void)snapshot.GetSelectedSkin();
        (void)snapshot.GetSelectedPet();
        fuzz::Check(!snapshot.GetDirty() && snapshot.GetVersion() == 0, "a snapshot is never dirty");
        json = snapshot.GetJson(false, Valdrenn::DeepCloneType::Disabled);
    } catch (const std::exception&) {
        return;
    }
    try {
        (void)VelkoCore::JsonExtensions::DeserializeJson<Snapshot>(json);
    } catch (const std::exception&) {
        fuzz::Check(false, "a snapshot's own JSON reads again");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Valdrenn;
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    const std::string_view text = fuzz::Text(input.payload.data(), input.payload.size());
    switch (input.selector % 9) {
    case 0: Load<UserDataDB>(text); break;
    case 1: Load<UserTalentDB>(text); break;
    case 2: Load<MailboxDB>(text); break;
    case 3: Load<UserDailyQuestDataDB>(text); break;
    case 4: Load<UserGameEventDataDB>(text); break;
    case 5: Load<InventoryDB>(text); break;
    case 6: LoadSnapshot<UserArenaDB>(text); break;
    case 7: Load<UserCraftDB>(text); break;
    default: Load<UserDimensionDB>(text); break;
    }
    return 0;
}
