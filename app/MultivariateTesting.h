// Multivariate (A/B) testing: the A/B record (MultivariateTestingData.h)
// assigns a player a test, replaces the marked values of the live design
// data and puts them back; MultivariateTesting is the name its routines are
// reached by (the kind's accessor name).
//
// A variable is a place in the loaded design data marked with an id: a value
// in a VelkoMTVariableWrapperT, an object of a type registered with
// VALDRENN_REGISTER_MT, or a member marked with VALDRENN_MARK_MT. The scan
// walks every design record member by member (the serializer's record
// descriptions) down to a depth of 15. A test's replacement value is the
// serializer's binary form (ToBinary) of the variable's type, named by
// VelkoMTVariable::FullTypeName.
//
// Main thread only.
#pragma once

#include "app/MultivariateTestingData.h"

namespace Valdrenn {

using MultivariateTesting = MultivariateTestingData;

}  // namespace Valdrenn
