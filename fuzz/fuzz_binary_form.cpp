// Binary form: the first byte picks the record, the rest is MessagePack read
// by the binary serializer. Bytes that read must write and read back to the
// same bytes.
#include "fuzz/FuzzRecords.h"
#include "fuzz/FuzzSupport.h"
#include "platform/serializer/BinarySerializer.h"
#include "platform/serializer/Json.h"

VALDRENN_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    try {
        (void)engine::serializer::BinaryToJson(input.payload);
    } catch (const std::exception&) {
    }
    fuzz::WithRecordKind(input.selector, [&]<class T>() {
        T value;
        try {
            value = engine::serializer::FromBinary<T>(input.payload);
        } catch (const std::exception&) {
            return;
        }
        const std::vector<std::uint8_t> written = engine::serializer::ToBinary(value);
        T again;
        try {
            again = engine::serializer::FromBinary<T>(written);
        } catch (const std::exception&) {
            fuzz::Check(false, "a record's own binary form reads back");
        }
        fuzz::Check(engine::serializer::ToBinary(again) == written, "binary round trip is stable");
    });
    return 0;
}
