// IDropable: anything grantable and showable (currencies, items, drops,
// random generators, blueprints, artifacts, display-only entries). Reward
// screens, mail, shop and tooltips work on lists of it. Held by design data
// through std::shared_ptr<IDropable> and written with the registered name of
// its kind; a kind name read from data is looked up only under this base.
//
// The display members are not const: some kinds fix a rolled amount the
// first time they are shown (a ranged event point's name).
#pragma once

#include "app/records/AssetReference.h"
#include "platform/serializer/Describe.h"
#include "app/records/Color.h"

#include <cstdint>
#include <string>

namespace Valdrenn {

class IDropable {
public:
    virtual ~IDropable() = default;

    // Icon of reward and inventory slots; none by default.
    virtual AssetReference IconAssetReference() { return {}; }
    virtual Color IconColor() { return Color::white(); }
    // Colour of the name text (GetColorName).
    virtual Color ObjectColor() { return Color::white(); }
    virtual std::string Name() { return {}; }
    // Reward lists sort by ascending order, stable among equal keys.
    virtual std::int32_t SortOrder() { return 0; }
    // Tooltip columns: rich text where "~" opens the title style and "`" the
    // body style ("~" + title + "\n`" + body).
    virtual std::string GetRuntimeTooltipLeft() { return {}; }
    virtual std::string GetRuntimeTooltipRight() { return {}; }
};
BOOST_DESCRIBE_STRUCT(IDropable, (), ())

}  // namespace Valdrenn

// Type tables built once, in IDropable.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::IDropable)
