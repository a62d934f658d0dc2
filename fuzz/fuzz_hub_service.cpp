// Hub service: the input is what a hostile peer sends after its handshake,
// cut into records as its connection cuts them and handed to the service
// one by one, with a second player connected beside it. Refusals come back
// as close errors or completions, never as an exception; every record the
// service queues reads as a hub message; the bystander gets at most one
// record per record of the hostile peer (nothing it sends is amplified)
// and is never asked to close.
#include "fuzz/FuzzSupport.h"
#include "devserver/DevServer.h"
#include "devserver/hub/HubService.h"
#include "platform/net/HubProtocol.h"

#include <memory>
#include <string>
#include <vector>

namespace {

namespace hub = engine::net::hub;

devserver::DevServerOptions HubOptions()
{
    devserver::DevServerOptions options;
    // Wide rates, so that inputs reach the methods instead of the limiter.
    options.Hub.ChatBurst = options.Hub.HistoryBurst = options.Hub.SyncBurst = 1 << 20;
    return options;
}

struct Hub {
    devserver::DevServer server{HubOptions()};
    devserver::hub::HubService service{server};
    devserver::hub::HubPeer hostile, bystander;
    std::vector<std::string> toHostile, toBystander;
    bool bystanderClosed = false;

    Hub()
    {
        server.Db().Execute("INSERT INTO player_names(user_id, name) VALUES(1, 'Ana'), (2, 'Bo')");
        const auto join = [this](devserver::hub::HubPeer& peer, std::int64_t id, std::vector<std::string>& inbox,
                                 bool* closed) {
            peer.UserId = id;
            peer.Name = id == 1 ? "Ana" : "Bo";
            peer.Send = [&inbox](devserver::hub::HubRecord record) { inbox.push_back(*record); };
            peer.Close = [closed](const std::string&) {
                if (closed) *closed = true;
            };
            service.Open(peer);
            service.Connected(peer);
        };
        join(hostile, 1, toHostile, nullptr);
        join(bystander, 2, toBystander, &bystanderClosed);
    }
};

Hub* TheHub = nullptr;

void CheckRecords(const std::vector<std::string>& records)
{
    for (const std::string& record : records) {
        fuzz::Check(!record.empty() && record.back() == hub::RecordSeparator, "a queued record ends with the separator");
        try {
            (void)hub::ParseMessage(std::string_view(record).substr(0, record.size() - 1));
        } catch (const hub::HubProtocolError&) {
            fuzz::Check(false, "a queued record reads as a hub message");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Prepare();
    TheHub = new Hub();  // lives for the process
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Hub& h = *TheHub;
    h.toHostile.clear();
    h.toBystander.clear();
    hub::HubFrameReader frames;
    std::vector<std::string> records;
    try {
        frames.Append(fuzz::Text(data, size));
        while (auto record = frames.Next()) records.push_back(std::move(*record));
    } catch (const hub::HubProtocolError&) {
    }
    std::size_t handled = 0;
    for (const std::string& record : records) {
        if (handled == h.service.RecordsPerMessage()) break;
        ++handled;
        if (h.service.Receive(h.hostile, record)) break;  // the connection would close here
    }
    CheckRecords(h.toHostile);
    CheckRecords(h.toBystander);
    fuzz::Check(h.toBystander.size() <= handled, "the bystander gets at most one record per record sent");
    fuzz::Check(!h.bystanderClosed, "the bystander is never closed");
    return 0;
}
