// Forward declarations of the types of the hero screens (screens/hero/) that
// other headers only pass along: classes, ids and the enums of its records.
#pragma once

namespace Valdrenn {

struct SkillLoadoutData;

}  // namespace Valdrenn
