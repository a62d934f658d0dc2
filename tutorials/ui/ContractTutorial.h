// ContractTutorial: the hub tutorial that opens the contract board on its
// contract tab and points at the first contract. Its script reaches the hub
// and the contract board, so it lives with the screens. Main thread only.
#pragma once

#include "tutorials/Tutorial.h"

#include <optional>
#include <string>

namespace Valdrenn {

class ContractTutorial final : public MenuTutorial {
public:
    // The menu tutorials' test and the hub's contract button carries a
    // feature lock that is open (false without a lock).
    bool CanTrigger() const override;
    engine::Routine StartTutorial() override;

    // The name of the first contract-shop tab of the design data whose
    // action is Contract; none without one.
    static std::optional<std::string> ContractTabName();
};
BOOST_DESCRIBE_STRUCT(ContractTutorial, (MenuTutorial), ())

}  // namespace Valdrenn

// Type tables built once, in ContractTutorial.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ContractTutorial)
