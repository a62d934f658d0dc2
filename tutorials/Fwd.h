// Forward declarations of the types of tutorials (tutorials/) that
// other headers only pass along: classes, ids and the enums of its records.
#pragma once

namespace Valdrenn {

class Tutorial;
struct TutorialHelperData;
class TutorialManager;

}  // namespace Valdrenn
