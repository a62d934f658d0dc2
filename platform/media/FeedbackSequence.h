// The labelled motions of a feedback player's sequence: a component beside
// the FeedbackPlayer on the same object. Each entry can be switched on or
// off before a play and has its own duration; a play runs the active ones.
// Kept as data, like the player itself. Main thread only.
#pragma once

#include "platform/engine/Component.h"

#include <string>
#include <vector>

namespace engine {

struct FeedbackEntry {
    std::string label;
    bool active = true;
    float duration = 0.0f;  // seconds
};

class FeedbackSequence final : public CopyableComponent<FeedbackSequence> {
public:
    std::vector<FeedbackEntry> feedbacks;

    // The entry with this label, or null; valid until the list changes.
    FeedbackEntry* Find(const std::string& label)
    {
        for (FeedbackEntry& entry : feedbacks) {
            if (entry.label == label) return &entry;
        }
        return nullptr;
    }
    // The labels of the active entries, in order.
    std::vector<std::string> ActiveLabels() const
    {
        std::vector<std::string> labels;
        for (const FeedbackEntry& entry : feedbacks) {
            if (entry.active) labels.push_back(entry.label);
        }
        return labels;
    }
};

}  // namespace engine
