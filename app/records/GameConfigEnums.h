// Enumerations of the save and compression settings of the game
// configuration.
#pragma once

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace Valdrenn {

// Compression of save bodies and of table loads.
enum class VelkoCompressionType : std::int32_t { None = 0, Zlib = 1, Zstd = 2, LZ4 = 3 };
BOOST_DESCRIBE_ENUM(VelkoCompressionType, None, Zlib, Zstd, LZ4)

// LZ4 compression level: the fast level, the high-compression levels 3 to 9
// and the optimal levels 10 to 12.
enum class LZ4Level : std::int32_t {
    L00_FAST = 0, L03_HC = 3, L04_HC = 4, L05_HC = 5, L06_HC = 6, L07_HC = 7, L08_HC = 8, L09_HC = 9,
    L10_OPT = 10, L11_OPT = 11, L12_MAX = 12,
};
BOOST_DESCRIBE_ENUM(LZ4Level, L00_FAST, L03_HC, L04_HC, L05_HC, L06_HC, L07_HC, L08_HC, L09_HC, L10_OPT, L11_OPT,
                    L12_MAX)

}  // namespace Valdrenn
