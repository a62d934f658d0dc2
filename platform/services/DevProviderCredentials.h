// The development-only credential form of the sign-in provider stand-ins.
// The stand-ins (game services, Apple, Facebook) cannot reach their real
// services, so they issue tokens of the form
//
//     "dev-provider-token:<provider>:<subject>"
//
// where provider is "google", "gamecenter", "apple" or "facebook" and
// subject the provider's account id. The local dev server accepts exactly
// this form in place of verifying a real provider token, and only for the
// subject the token names. It proves nothing about the caller: never accept
// it on a server that real players reach.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::services {

inline constexpr std::string_view kDevProviderTokenPrefix = "dev-provider-token:";

inline std::string DevProviderToken(std::string_view provider, std::string_view subject)
{
    std::string token(kDevProviderTokenPrefix);
    token.append(provider).append(":").append(subject);
    return token;
}

// The subject of a token of `provider`; none for any other text, another
// provider or an empty subject.
inline std::optional<std::string> DevProviderTokenSubject(std::string_view token, std::string_view provider)
{
    if (!token.starts_with(kDevProviderTokenPrefix))
        return std::nullopt;
    token.remove_prefix(kDevProviderTokenPrefix.size());
    if (!token.starts_with(provider) || token.size() <= provider.size() + 1 || token[provider.size()] != ':')
        return std::nullopt;
    return std::string(token.substr(provider.size() + 1));
}

} // namespace engine::services
