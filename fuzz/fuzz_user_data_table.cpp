// User-data table: the table's data text as the server stores it, with a
// matching digest, cached and loaded with every load rule; the settled
// record must write and load again.
#include "fuzz/FuzzSupport.h"
#include "devserver/routes/UserDataRoutes.h"
#include "playerdata/UserDataDB.h"

VALDRENN_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Valdrenn::UserDataDB table;
    table.Data = std::string(fuzz::Text(data, size));
    table.Hash = devserver::routes::TableDigest(*table.Data);
    std::string content;
    try {
        if (!table.Validate()) {
            return 0;
        }
        table.Cache();
        const auto record = table.GetData(true);
        table.AllDataLoaded();
        content = Valdrenn::UserDataDB::ContentJson(record);
        (void)table.GetJson(true, Valdrenn::DeepCloneType::Disabled);
    } catch (const std::exception&) {
        return 0;
    }
    Valdrenn::UserDataDB again;
    again.Data = content;
    again.Hash = devserver::routes::TableDigest(content);
    try {
        again.Cache();
        (void)again.GetData(true);
    } catch (const std::exception&) {
        fuzz::Check(false, "a settled record loads again");
    }
    return 0;
}
