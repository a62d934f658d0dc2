// IDatabaseObject: the marker every record that stands for a server table
// carries. It has no members and no operations.
#pragma once

#include <boost/describe/class.hpp>

namespace HalvaneWebAPIShared::Dto {

struct IDatabaseObject {};
BOOST_DESCRIBE_STRUCT(IDatabaseObject, (), ())

}  // namespace HalvaneWebAPIShared::Dto
