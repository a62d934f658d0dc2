// The type tables of the conversation records.
#include "battle/records/Dialog.h"

VALDRENN_RECORD_TABLES(Valdrenn::DialogOption, Valdrenn::DialogEntry, Valdrenn::Dialog)

namespace Valdrenn {

const DialogOption& DialogOption::EndOfConversationOption()
{
    static const DialogOption option{std::string(), OptionType::EndConversation, 0};
    return option;
}

}  // namespace Valdrenn
