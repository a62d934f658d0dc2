// LoginType: the sign-in provider. The login and link forms send the
// member's name ("Google"); the values are the provider numbering the
// stored markers and the server share.
#pragma once

#include <optional>
#include <string_view>

namespace Valdrenn {

enum class LoginType { Google = 0, Guest = 1, Editor = 2, GameCenter = 3, Apple = 4, Facebook = 5 };

// "Google", "Guest", ...; empty for a value outside the list.
std::string_view LoginTypeName(LoginType type);
// The device key set to 1 after a successful sign-in of this provider
// ("Login" for Google and Editor).
std::string_view LoginMarkerKey(LoginType type);

} // namespace Valdrenn
