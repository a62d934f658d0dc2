// IDropable: anything grantable and showable (currencies, items, drops).
// Held by design data through std::shared_ptr<IDropable> and written with
// the registered name of its kind.
#pragma once

#include "platform/serializer/Describe.h"

namespace Valdrenn {

class IDropable {
public:
    virtual ~IDropable() = default;
};
BOOST_DESCRIBE_STRUCT(IDropable, (), ())

}  // namespace Valdrenn

// Type tables built once, in IDropable.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::IDropable)
