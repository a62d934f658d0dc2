/*
 * Finds the button's parts by child path in Awake, then SetStage writes the level text and the two
 * marks from what its caller passes; a part the layout lacks, or one read before Awake has run, is
 * an empty ref and is skipped.
 */
#include "progression/ui/stages/JournalButton.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "progression/stages/Stage.h"

namespace Valdrenn {

namespace {

engine::Ref<engine::GameObject> JournalPart(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? engine::Ref<engine::GameObject>() : engine::Ref<engine::GameObject>(at->gameObject());
}

}  // namespace

void JournalButton::Awake()
{
    engine::Transform* root = transform();
    if (engine::Transform* at = root->Find("ItemLevel")) ItemLevelText = engine::Ref<engine::ui::TextLabel>(at->gameObject()->GetComponent<engine::ui::TextLabel>());
    if (engine::Transform* at = root->Find("Button")) Button = engine::Ref<engine::ui::Button>(at->gameObject()->GetComponent<engine::ui::Button>());
    Unknown = JournalPart(root, "Unknown");
    Completed = JournalPart(root, "Completed");
    Boss = JournalPart(root, "Boss");
}

void JournalButton::SetStage(const Stage& stage, bool completed, bool available)
{
    if (ItemLevelText) {
        ItemLevelText->SetText(engine::StringFormat("{0}-{1}", stage.ItemLevelRange.x, stage.ItemLevelRange.y));
    }
    if (Completed) Completed->SetActive(completed);
    // At most one of the two marks shows: a completed stage shows Completed even if it is also
    // available, and a stage that is neither completed nor available shows none.
    if (Unknown) Unknown->SetActive(!completed && available);
}

}  // namespace Valdrenn
