// Record JSON: the first byte picks the record, the rest is JSON text read
// through the client's JSON layer. A text that reads must write and read
// back to the same JSON.
#include "fuzz/FuzzRecords.h"
#include "fuzz/FuzzSupport.h"
#include "framework/JsonExtensions.h"

VALDRENN_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    const std::string_view text = fuzz::Text(input.payload.data(), input.payload.size());
    fuzz::WithRecordKind(input.selector, [&]<class T>() {
        T value;
        try {
            value = VelkoCore::JsonExtensions::DeserializeJson<T>(text);
        } catch (const std::exception&) {
            return;
        }
        const std::string written = VelkoCore::JsonExtensions::SerializeToJson(value);
        T again;
        try {
            again = VelkoCore::JsonExtensions::DeserializeJson<T>(written);
        } catch (const std::exception&) {
            fuzz::Check(false, "a record's own JSON reads back");
        }
        fuzz::Check(VelkoCore::JsonExtensions::SerializeToJson(again) == written, "JSON round trip is stable");
    });
    return 0;
}
