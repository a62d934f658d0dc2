// Hub protocol: frames cut anywhere into records, each record read as a hub
// message, a handshake and a negotiate answer. Refusals are HubProtocolError
// only; a message that reads must encode and read back to the same message.
#include "fuzz/FuzzSupport.h"
#include "platform/net/HubProtocol.h"

VALDRENN_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace hub = engine::net::hub;
    const std::string_view text = fuzz::Text(data, size);
    hub::HubFrameReader reader(4096);
    try {
        const std::size_t cut = size > 0 ? data[0] % (size + 1) : 0;
        reader.Append(text.substr(0, cut));
        reader.Append(text.substr(cut));
    } catch (const hub::HubProtocolError&) {
    }
    std::vector<std::string> records;
    try {
        while (auto record = reader.Next()) records.push_back(std::move(*record));
    } catch (const hub::HubProtocolError&) {
    }
    records.emplace_back(text);
    for (const std::string& record : records) {
        try {
            const hub::HubMessage message = hub::ParseMessage(record);
            std::string wire = hub::EncodeMessage(message);
            wire.pop_back();
            const hub::HubMessage back = hub::ParseMessage(wire);
            fuzz::Check(back.type == message.type && back.target == message.target && back.arguments == message.arguments,
                "ParseMessage(EncodeMessage(m)) == m");
        } catch (const hub::HubProtocolError&) {
        }
        try { (void)hub::ParseHandshakeRequest(record); } catch (const hub::HubProtocolError&) {}
        try { (void)hub::ParseHandshakeResponse(record); } catch (const hub::HubProtocolError&) {}
        try { (void)hub::ParseNegotiateResponse(record); } catch (const hub::HubProtocolError&) {}
    }
    return 0;
}
