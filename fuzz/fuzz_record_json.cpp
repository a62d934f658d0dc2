// Record JSON: the first byte picks the record, the rest is JSON text read
// through the client's JSON layer. A text that reads must write and read
// back to the same JSON (after the one change default-valued members allow).
#include "fuzz/FuzzRecords.h"
#include "fuzz/FuzzSupport.h"
#include "framework/JsonExtensions.h"
#include "platform/serializer/Json.h"

#include <algorithm>
#include <cstdio>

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
        std::string rewritten = VelkoCore::JsonExtensions::SerializeToJson(again);
        if (rewritten != written) {
            // Members equal to their type's default (0, empty) are left out,
            // and a left-out member reads back as the record's initializer:
            // a 0 in a member whose initializer is not 0 changes once. From
            // there on the form must hold.
            const std::string settled = rewritten;
            rewritten = VelkoCore::JsonExtensions::SerializeToJson(VelkoCore::JsonExtensions::DeserializeJson<T>(settled));
            if (rewritten != settled) {
                // Where the two writes part, for the finding's report.
                const std::size_t at =
                    std::mismatch(settled.begin(), settled.end(), rewritten.begin(), rewritten.end()).first - settled.begin();
                const std::size_t from = at < 80 ? 0 : at - 80;
                std::fprintf(stderr, "one write:  ...%s\nthe next:   ...%s\n", settled.substr(from, 200).c_str(),
                             rewritten.substr(from, 200).c_str());
            }
            fuzz::Check(rewritten == settled, "JSON round trip is stable");
        }
    });
    return 0;
}
