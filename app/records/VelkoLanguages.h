// VelkoLanguages: the languages of the client (flags; one bit per language,
// the key of every language-pack table).
#pragma once

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace Valdrenn {

enum class VelkoLanguages : std::int32_t {
    None = 0, English = 1, Dutch = 2, German = 4, Spanish = 8, French = 16, Portuguese = 32, Russian = 64,
    Chinese = 128, Japanese = 256, Korean = 512, Vietnamese = 1024, Italian = 2048, Polish = 4096, All = -1,
};
BOOST_DESCRIBE_ENUM(VelkoLanguages, None, English, Dutch, German, Spanish, French, Portuguese, Russian, Chinese,
                    Japanese, Korean, Vietnamese, Italian, Polish, All)

}  // namespace Valdrenn
