// Shared helpers of the fuzz targets: the input as bytes or text, a quiet
// log, and a property check that turns a broken promise into a crash the
// fuzzer records.
#pragma once

#include "framework/ByteArrayExtensions.h"
#include "framework/LZ4PicklerVelkoSafe.h"
#include "framework/Logger.h"
#include "platform/engine/Debug.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

inline std::span<const std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size)
{
    return {data, size};
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Plugs in the zlib functions, silences the engine log and the framework loggers (targets reject most
// inputs, and logging every rejection would slow the run to a crawl), and
// caps the decoders at 16 MiB, so that any larger allocation the fuzzer
// sees (run-all limits one to 200 MB) is a finding, not a legal bomb.
inline void Prepare()
{
    engine::Debug::SetConsoleEnabled(false);
    VelkoCore::Logger::SetLogTarget(std::make_shared<VelkoCore::LogTarget>());
    // The engine manager plugs these in at start-up; no engine runs here.
    VelkoCore::ByteArrayExtensions::ZLibEncodeFunc = &VelkoCore::ByteArrayExtensions::DefaultZLibEncode;
    VelkoCore::ByteArrayExtensions::ZLibDecodeFunc = &VelkoCore::ByteArrayExtensions::DefaultZLibDecode;
    VelkoCore::ByteArrayExtensions::SetMaxInflatedLength(std::size_t{16} << 20);
    VelkoCore::LZ4PicklerVelkoSafe::SetMaxUnpickledLength(std::size_t{16} << 20);
}

// A property every input must keep (a round trip, two decoders agreeing).
inline void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz property broken: %s\n", what);
        std::abort();
    }
}

// The first byte chooses a variant; the rest is the payload.
struct Split {
    std::uint8_t selector = 0;
    std::span<const std::uint8_t> payload;
};

inline Split SplitSelector(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return {};
    }
    return {data[0], {data + 1, size - 1}};
}

} // namespace fuzz

#define VALDRENN_FUZZ_INIT                                                                                             \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                                                 \
    {                                                                                                                  \
        fuzz::Prepare();                                                                                             \
        return 0;                                                                                                      \
    }
