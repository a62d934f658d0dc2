// Dialog: one conversation of the tutorial design data, played by the
// dialogue screen (DialogMenu): the lines (DialogEntry) in order, each with
// the answers the player may pick (DialogOption), whether it may be skipped
// and whether a timer skips it. `Skipped` is run-time state, reset after each
// play so that the record can be played again.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

enum class ActorType : std::int32_t { Nothing = 0, Player = 1, InteractableAlly = 2 };
BOOST_DESCRIBE_ENUM(ActorType, Nothing, Player, InteractableAlly)

enum class OptionType : std::int32_t { GoToNextLine = 0, EndConversation = 1 };
BOOST_DESCRIBE_ENUM(OptionType, GoToNextLine, EndConversation)

struct DialogOption {
    // The button's label.
    std::string OptionText;
    Valdrenn::OptionType OptionType = Valdrenn::OptionType::GoToNextLine;
    // The line a GoToNextLine option jumps to (an index into the entries).
    std::int32_t LinkedDialogEntryIndex = 0;

    // The shared selection that ends a conversation.
    static const DialogOption& EndOfConversationOption();
    friend bool operator==(const DialogOption&, const DialogOption&) = default;
};
BOOST_DESCRIBE_STRUCT(DialogOption, (), (OptionText, OptionType, LinkedDialogEntryIndex))

struct DialogEntry {
    // Who speaks, and to whom (the second is not read by the flow).
    ActorType Actor = ActorType::Nothing;
    ActorType Conversant = ActorType::Nothing;
    // May hold "[var=PlayerName]".
    std::string EntryText;
    std::vector<DialogOption> Options;

    friend bool operator==(const DialogEntry&, const DialogEntry&) = default;
};
BOOST_DESCRIBE_STRUCT(DialogEntry, (), (Actor, Conversant, EntryText, Options))

struct Dialog {
    std::string Id;
    std::vector<DialogEntry> Entries;
    bool CanSkipDialog = true;
    bool AutoSkipDialog = false;
    // Seconds of the automatic-skip timer.
    float AutoSkipDialogTimer = 5;
    bool Skipped = false;

    void Skip() { Skipped = true; }
};
BOOST_DESCRIBE_STRUCT(Dialog, (), (Id, Entries, CanSkipDialog, AutoSkipDialog, AutoSkipDialogTimer, Skipped))

}  // namespace Valdrenn

// Type tables built once, in Dialog.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::DialogOption, Valdrenn::DialogEntry, Valdrenn::Dialog)
