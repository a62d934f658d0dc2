// URL and query: percent decoding, query parsing, joining and redaction of
// outside text; percent encoding must decode back to the text.
#include "fuzz/FuzzSupport.h"
#include "platform/net/Url.h"

VALDRENN_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace net = engine::net;
    const std::string_view text = fuzz::Text(data, size);
    try {
        (void)net::PercentDecode(text, true);
        (void)net::PercentDecode(text, false);
        const net::QueryParams params = net::ParseQuery(text);
        (void)net::EncodeQuery(params);
        (void)net::AppendQuery(std::string(text), params);
        const std::size_t half = text.size() / 2;
        (void)net::JoinPath(text.substr(0, half), text.substr(half));
        (void)net::RedactUrl(text);
        (void)net::IsSecretHeader(text);
    } catch (const std::exception&) {
    }
    fuzz::Check(net::PercentDecode(net::PercentEncode(text), false) == text, "PercentDecode(PercentEncode(x)) == x");
    return 0;
}
