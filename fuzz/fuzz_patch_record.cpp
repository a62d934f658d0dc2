// Design-data patch record: the first byte picks the kind, the rest is the
// kind's patch data as the server or the device cache hands it over (zlib
// of the binary form). Decoded records run their loaded step, which builds
// their caches from the data.
#include "fuzz/FuzzKinds.h"
#include "fuzz/FuzzSupport.h"
#include "app/GameDataManager.h"
#include "framework/ByteArrayExtensions.h"

VALDRENN_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    const auto& receivers = fuzz::KindReceivers();
    const std::shared_ptr<Valdrenn::GameData>& receiver = receivers[input.selector % receivers.size()];
    try {
        const std::optional<VelkoCore::ByteArrayExtensions::Bytes> raw =
            VelkoCore::ByteArrayExtensions::ZLibDecode(input.payload);
        if (!raw) {
            return 0;
        }
        const std::shared_ptr<Valdrenn::GameData> decoded =
            receiver->DeserializeRecord(*raw, Valdrenn::GameDataManager::PatchDataFormat);
        if (decoded) {
            decoded->OnAllDataLoaded();
        }
    } catch (const std::exception&) {
    }
    return 0;
}
