// Errors of the framework's data helpers (packing, Base64, hashes).
#pragma once

#include <stdexcept>
#include <string>

namespace VelkoCore {

// Bytes that are not what they claim to be (corrupted pickles, lengths past the limit).
class InvalidDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that is not in the expected format (Base64).
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace VelkoCore
