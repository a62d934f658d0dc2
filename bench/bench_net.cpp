// Round trips of a small GET against the dev server on loopback: through the
// engine's HTTP client (worker thread, curl multi) and, for reference, with a
// plain blocking libcurl handle on the calling thread.
#include "devserver/DevServer.h"
#include "platform/net/HttpClient.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

devserver::DevServer& Server()
{
    static devserver::DevServer server;
    return server;
}

std::string TimeUrl()
{
    return Server().BaseUrl() + "/v2/game/time?rnd=1";
}

// One GET through `client`; false when it failed.
bool ClientGetOnce(engine::net::HttpClient& client, const engine::net::HttpRequestInfo& info)
{
    auto request = client.Send(info);
    if (!request->WaitFor(10s) || request->ResponseCode() != 200) {
        return false;
    }
    benchmark::DoNotOptimize(request->Body().data());
    return true;
}

void BM_NetClientGet(benchmark::State& state)
{
    engine::net::HttpClient client;
    const auto info = engine::net::HttpRequestInfo::Get(TimeUrl());
    for (auto _ : state) {
        if (!ClientGetOnce(client, info)) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NetClientGet)->UseRealTime();

// Eight requests in flight at a time.
void BM_NetClientGetEightInFlight(benchmark::State& state)
{
    engine::net::HttpClient client;
    const auto info = engine::net::HttpRequestInfo::Get(TimeUrl());
    for (auto _ : state) {
        std::vector<std::shared_ptr<engine::net::HttpRequest>> batch;
        for (int i = 0; i < 8; ++i)
            batch.push_back(client.Send(info));
        for (auto& r : batch)
            if (!r->WaitFor(10s) || r->ResponseCode() != 200)
                state.SkipWithError("request failed");
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_NetClientGetEightInFlight)->UseRealTime();

size_t Discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// A plain blocking libcurl handle on the calling thread, for reference.
class PlainCurl {
public:
    PlainCurl() : _url(TimeUrl()), _easy(curl_easy_init())
    {
        curl_easy_setopt(_easy, CURLOPT_URL, _url.c_str());
        curl_easy_setopt(_easy, CURLOPT_WRITEFUNCTION, &Discard);
    }
    ~PlainCurl() { curl_easy_cleanup(_easy); }
    PlainCurl(const PlainCurl&) = delete;
    PlainCurl& operator=(const PlainCurl&) = delete;

    bool GetOnce() { return curl_easy_perform(_easy) == CURLE_OK; }

private:
    std::string _url;
    CURL* _easy;
};

void BM_PlainCurlGet(benchmark::State& state)
{
    PlainCurl plain;
    for (auto _ : state) {
        if (!plain.GetOnce()) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainCurlGet)->UseRealTime();

// The client and the plain handle in turns, one GET each per iteration (the
// one that goes first alternates), so both meet the same machine: on a
// shared machine back-to-back runs of the two benchmarks above can differ
// by a fifth for reasons of their own. The counters give the mean round trip
// of each and their ratio.
void BM_NetClientAgainstPlainCurlInTurns(benchmark::State& state)
{
    engine::net::HttpClient client;
    const auto info = engine::net::HttpRequestInfo::Get(TimeUrl());
    PlainCurl plain;
    std::chrono::steady_clock::duration inClient{};
    std::chrono::steady_clock::duration inPlain{};
    bool clientFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool clientTurn = (turn == 0) == clientFirst;
            const auto start = std::chrono::steady_clock::now();
            if (!(clientTurn ? ClientGetOnce(client, info) : plain.GetOnce())) {
                state.SkipWithError("request failed");
                break;
            }
            (clientTurn ? inClient : inPlain) += std::chrono::steady_clock::now() - start;
        }
        clientFirst = !clientFirst;
    }
    const double rounds = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double client_us = std::chrono::duration<double, std::micro>(inClient).count() / rounds;
    const double plain_us = std::chrono::duration<double, std::micro>(inPlain).count() / rounds;
    state.counters["client_us"] = client_us;
    state.counters["plain_curl_us"] = plain_us;
    state.counters["ratio"] = plain_us > 0 ? client_us / plain_us : 0;
}
BENCHMARK(BM_NetClientAgainstPlainCurlInTurns)->UseRealTime();

} // namespace
