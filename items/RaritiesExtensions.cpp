/*
 * Turns a rarity value, or a mask of several, into rich text tinted with the design data's
 * colours. A colour goes from ColorOf through ColorToHex into the tag that Coloured writes, while
 * the names come from the enum's reflection data. Nothing is cached, so each call looks the
 * colours up again.
 */
#include "items/RaritiesExtensions.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include <algorithm>
#include <cmath>

namespace Valdrenn {

std::string ColorToHex(const Color& color)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(8);
    for (float channel : {color.r, color.g, color.b, color.a}) {
        // Non-finite channels read as 0 so they never reach the conversion.
        const float c = std::isfinite(channel) ? std::clamp(channel, 0.0f, 1.0f) : 0.0f;
        // Rounds under the default floating-point mode: a channel of 0.5 gives 127.5, which
        // becomes 128 and is written as "80".
        const int v = static_cast<int>(std::nearbyint(c * 255.0f));
        out.push_back(Digits[(v >> 4) & 0xF]);
        out.push_back(Digits[v & 0xF]);
    }
    return out;
}

Color RaritiesExtensions::ColorOf(Rarities rarity)
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<GameManagerData> data = manager ? manager->GameManager() : nullptr;
    return data ? data->GetColor(rarity) : Color::white();
}

std::string RaritiesExtensions::ColorHex(Rarities rarity)
{
    return ColorToHex(ColorOf(rarity));
}

std::string RaritiesExtensions::Name(Rarities rarity)
{
    std::string name;
    // The loop has no early exit. A value that equals no enumerator leaves the name empty, which
    // ToColorString takes as the sign of a combination.
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<Rarities>>([&](auto d) {
        if (d.value == rarity) {
            name = d.name;
        }
    });
    return name;
}

namespace {
std::string Coloured(const std::string& hex, const std::string& name)
{
    return "<color=#" + hex + ">" + name + "</color>";
}

// The members of the mask, ascending, without None.
template <class Fn>
void ForEachMember(Rarities mask, Fn fn)
{
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<Rarities>>([&](auto d) {
        const auto bit = static_cast<std::int32_t>(d.value);
        // Zero is left out because its bit test would pass for every mask. Comparing with the
        // whole of `bit` means an enumerator of several bits counts only when all of them are set;
        // a mask of 6 matches 2 and 4 but not 1.
        if (bit != 0 && (static_cast<std::int32_t>(mask) & bit) == bit) {
            fn(d.value, d.name);
        }
    });
}
}  // namespace

std::string RaritiesExtensions::JoinRarities(Rarities rarity, std::string_view separator)
{
    std::string out;
    bool first = true;
    ForEachMember(rarity, [&](Rarities member, const char* name) {
        if (!first) {
            out += separator;
        }
        first = false;
        out += Coloured(ColorHex(member), name);
    });
    return out;
}

std::string RaritiesExtensions::ToColorString(Rarities rarity)
{
    std::string name = Name(rarity);
    if (name.empty()) {
        bool first = true;
        ForEachMember(rarity, [&](Rarities, const char* member) {
            if (!first) {
                name += ", ";
            }
            first = false;
            name += member;
        });
    }
    return Coloured(ColorHex(rarity), name);
}

}  // namespace Valdrenn
