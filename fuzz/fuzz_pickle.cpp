// LZ4 pickle: the input is read as a pickle (bounded, never crashing), and
// pickled itself, which must unpickle to the input again.
#include "fuzz/FuzzSupport.h"
#include "framework/LZ4PicklerVelkoSafe.h"

VALDRENN_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto bytes = fuzz::Bytes(data, size);
    try {
        (void)VelkoCore::LZ4PicklerVelkoSafe::Unpickle(bytes);
    } catch (const std::exception&) {
    }
    const std::vector<std::uint8_t> pickled = VelkoCore::LZ4PicklerVelkoSafe::Pickle(bytes);
    std::vector<std::uint8_t> back;
    try {
        back = VelkoCore::LZ4PicklerVelkoSafe::Unpickle(pickled);
    } catch (const std::exception&) {
        fuzz::Check(false, "a pickle of ours unpickles");
    }
    fuzz::Check(back == std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "Unpickle(Pickle(x)) == x");
    return 0;
}
