// Device-store values from outside bytes: the input is the text of the
// stored purchase queue ("IAP_PRODUCTS", also read as the claimed
// transaction list) and of the stored consent. Whatever reads must store and
// read back to the same record.
#include "app/ValdrennAppConsent.h"
#include "fuzz/FuzzSupport.h"
#include "online/InAppPurchaseManager.h"
#include "platform/serializer/Json.h"

VALDRENN_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Valdrenn;
    const std::string text(fuzz::Text(data, size));
    if (const std::optional<engine::serializer::Json> stored = InAppPurchaseManager::DecodeStored(text)) {
        const std::vector<VelkoIAPProduct> queue = InAppPurchaseManager::QueueFromJson(*stored);
        engine::serializer::Json again = engine::serializer::Json::array();
        for (const VelkoIAPProduct& product : queue) again.push_back(engine::serializer::ToJson(product));
        fuzz::Check(InAppPurchaseManager::QueueFromJson(again).size() == queue.size(), "a stored queue reads back");
    }
    if (const std::optional<ValdrennAppConsent> consent = ValdrennAppConsent::Parse(text)) {
        const std::optional<ValdrennAppConsent> again = ValdrennAppConsent::Parse(consent->ToString());
        fuzz::Check(again.has_value() && again->ToString() == consent->ToString(), "a stored consent reads back");
    }
    return 0;
}
