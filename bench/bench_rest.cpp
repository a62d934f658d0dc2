// The REST layer against the dev server on loopback and on its own:
//  - round trips of a small GET through RESTGet (frames stepped back to back
//    on the manual clock, worker parsing on), against the bare HTTP client
//    and a plain blocking libcurl handle doing the same exchange;
//  - parsing a 1 MB table answer into records on a worker task, against
//    nlohmann's parse of the same text and the parse plus record read on the
//    calling thread.
#include "devserver/DevServer.h"
#include "framework/ByteArrayExtensions.h"
#include "framework/RESTGet.h"
#include "framework/RESTHelper.h"
#include "framework/VelkoTask.h"
#include "platform/engine/Debug.h"
#include "platform/engine/TestKit.h"
#include "platform/net/HttpClient.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace VelkoCore::restbench {

struct Row {
    int Id = 0;
    std::string Name;
    double Score = 0;
    bool Active = false;
    std::vector<int> Tags;
};
BOOST_DESCRIBE_STRUCT(Row, (), (Id, Name, Score, Active, Tags))

// The same rows as an object answer (which also goes through the envelope test).
struct Table {
    std::vector<Row> rows;
};
BOOST_DESCRIBE_STRUCT(Table, (), (rows))

} // namespace VelkoCore::restbench

namespace {

using namespace std::chrono_literals;
using VelkoCore::restbench::Row;
using VelkoCore::restbench::Table;

devserver::DevServer& Server()
{
    static devserver::DevServer server;
    return server;
}

void PointSettingsAtServer()
{
    VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
    settings.Protocol = "http://";
    const std::string host = Server().Host();
    settings.BaseUrl = [host] { return host; };
    Server().Route("GET", "bench/small",
        [](const devserver::Request&) { return devserver::Response::Json({{"Id", 1}, {"Name", "small"}}); },
        {devserver::Access::Public});
}

// One small GET through RESTGet, frames stepped back to back until it is
// answered; false when it failed.
bool RESTGetOnce(engine::ScopedEngine& engine)
{
    bool ok = false;
    VelkoCore::RESTGet<Row> request("bench/small", {}, [&ok](std::optional<Row> row) { ok = row.has_value(); });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (request.Wait() && std::chrono::steady_clock::now() < deadline) {
        engine.Step();
    }
    return ok;
}

// The same GET through the bare HTTP client.
bool HttpClientGetOnce(const engine::net::HttpRequestInfo& info)
{
    auto request = engine::net::HttpClient::Shared().Send(info);
    if (!request->WaitFor(10s) || request->ResponseCode() != 200) {
        return false;
    }
    benchmark::DoNotOptimize(request->Body().data());
    return true;
}

std::size_t DiscardBody(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// The floor of both: one blocking libcurl handle on the calling thread
// doing the same GET.
class PlainCurl {
public:
    PlainCurl() : _url(Server().BaseUrl() + "/bench/small"), _easy(curl_easy_init())
    {
        curl_easy_setopt(_easy, CURLOPT_URL, _url.c_str());
        curl_easy_setopt(_easy, CURLOPT_WRITEFUNCTION, &DiscardBody);
    }
    ~PlainCurl() { curl_easy_cleanup(_easy); }
    PlainCurl(const PlainCurl&) = delete;
    PlainCurl& operator=(const PlainCurl&) = delete;

    bool GetOnce()
    {
        long code = 0;
        return curl_easy_perform(_easy) == CURLE_OK
            && curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code == 200;
    }

private:
    std::string _url;
    CURL* _easy;
};

engine::net::HttpRequestInfo SmallGet()
{
    return engine::net::HttpRequestInfo::Get(Server().BaseUrl() + "/bench/small");
}

void BM_RESTGetRoundTrip(benchmark::State& state)
{
    PointSettingsAtServer();
    engine::ScopedEngine engine;
    for (auto _ : state) {
        if (!RESTGetOnce(engine)) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RESTGetRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_HttpClientRoundTrip(benchmark::State& state)
{
    PointSettingsAtServer();
    const auto info = SmallGet();
    for (auto _ : state) {
        if (!HttpClientGetOnce(info)) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HttpClientRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PlainCurlRoundTrip(benchmark::State& state)
{
    PointSettingsAtServer();
    PlainCurl plain;
    for (auto _ : state) {
        if (!plain.GetOnce()) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainCurlRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The three round trips above in turns, one GET each per iteration in a
// rotating order, so all three meet the same machine: on a shared machine
// back-to-back runs of the separate benchmarks can differ by a fifth for
// reasons of their own. The counters give the mean round trip of each and
// the ratios to plain curl.
void BM_RoundTripsInTurns(benchmark::State& state)
{
    PointSettingsAtServer();
    engine::ScopedEngine engine;
    const auto info = SmallGet();
    PlainCurl plain;
    std::chrono::steady_clock::duration spent[3]{};
    int first = 0;
    auto roundTrip = [&](int which) {
        switch (which) {
        case 0: return RESTGetOnce(engine);
        case 1: return HttpClientGetOnce(info);
        default: return plain.GetOnce();
        }
    };
    for (auto _ : state) {
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (first + turn) % 3;
            const auto start = std::chrono::steady_clock::now();
            if (!roundTrip(which)) {
                state.SkipWithError("request failed");
                break;
            }
            spent[which] += std::chrono::steady_clock::now() - start;
        }
        first = (first + 1) % 3;
    }
    const double rounds = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const auto mean = [&](int which) { return std::chrono::duration<double, std::micro>(spent[which]).count() / rounds; };
    const double plainUs = mean(2);
    state.counters["rest_get_us"] = mean(0);
    state.counters["http_client_us"] = mean(1);
    state.counters["plain_curl_us"] = plainUs;
    state.counters["rest_get_ratio"] = plainUs > 0 ? mean(0) / plainUs : 0;
    state.counters["http_client_ratio"] = plainUs > 0 ? mean(1) / plainUs : 0;
}
BENCHMARK(BM_RoundTripsInTurns)->UseRealTime();

// A JSON array of rows of about 1 MB.
const VelkoCore::WebRequestData& TableAnswer()
{
    static const VelkoCore::WebRequestData data = [] {
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        std::size_t size = 0;
        for (int i = 0; size < 1024 * 1024; ++i) {
            nlohmann::ordered_json row = {{"Id", i}, {"Name", "row-" + std::to_string(i) + "-name"},
                {"Score", i * 0.25}, {"Active", i % 2 == 0}, {"Tags", {i % 7, i % 11, i % 13}}};
            size += row.dump().size() + 1;
            rows.push_back(std::move(row));
        }
        VelkoCore::WebRequestData answer;
        answer.DownloadHandlerText = rows.dump();
        return answer;
    }();
    return data;
}

void BM_ParseTable1MBOnWorker(benchmark::State& state)
{
    const VelkoCore::WebRequestData& data = TableAnswer();
    for (auto _ : state) {
        auto task = VelkoCore::VelkoTask::StartNewTask([&data] {
            return VelkoCore::RESTResult<std::vector<Row>>(data, nullptr).Value().value_or(std::vector<Row>{}).size();
        });
        const std::size_t rows = task.Result();
        if (rows == 0) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.DownloadHandlerText.size()));
}
BENCHMARK(BM_ParseTable1MBOnWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

const VelkoCore::WebRequestData& ObjectAnswer()
{
    static const VelkoCore::WebRequestData data = [] {
        VelkoCore::WebRequestData answer;
        answer.DownloadHandlerText = "{\"rows\":" + TableAnswer().DownloadHandlerText + "}";
        return answer;
    }();
    return data;
}

void BM_ParseObject1MBOnWorker(benchmark::State& state)
{
    const VelkoCore::WebRequestData& data = ObjectAnswer();
    for (auto _ : state) {
        auto task = VelkoCore::VelkoTask::StartNewTask([&data] {
            return VelkoCore::RESTResult<Table>(data, nullptr).Value().value_or(Table{}).rows.size();
        });
        const std::size_t rows = task.Result();
        if (rows == 0) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.DownloadHandlerText.size()));
}
BENCHMARK(BM_ParseObject1MBOnWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseTable1MBRecordsHere(benchmark::State& state)
{
    const VelkoCore::WebRequestData& data = TableAnswer();
    for (auto _ : state) {
        auto rows = VelkoCore::JsonExtensions::DeserializeJson<std::vector<Row>>(data.DownloadHandlerText);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.DownloadHandlerText.size()));
}
BENCHMARK(BM_ParseTable1MBRecordsHere)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseTable1MBPlainNlohmann(benchmark::State& state)
{
    const VelkoCore::WebRequestData& data = TableAnswer();
    for (auto _ : state) {
        auto tree = nlohmann::ordered_json::parse(data.DownloadHandlerText);
        benchmark::DoNotOptimize(tree.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.DownloadHandlerText.size()));
}
BENCHMARK(BM_ParseTable1MBPlainNlohmann)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
