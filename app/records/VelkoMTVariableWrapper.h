// A design value that a multivariate test may replace as a whole, marked by
// the id of its test variable.
#pragma once

#include "platform/serializer/Describe.h"

#include <string>

namespace VelkoCore {

class VelkoMTVariableWrapper {
public:
    virtual ~VelkoMTVariableWrapper() = default;
    std::string VariableId;
};
BOOST_DESCRIBE_STRUCT(VelkoMTVariableWrapper, (), (VariableId))

template <class T>
class VelkoMTVariableWrapperT : public VelkoMTVariableWrapper {
public:
    VelkoMTVariableWrapperT() = default;
    explicit VelkoMTVariableWrapperT(T data, std::string variableId = {}) : Data(std::move(data)) {
        VariableId = std::move(variableId);
    }

    T Data{};

    friend bool operator==(const VelkoMTVariableWrapperT& a, const VelkoMTVariableWrapperT& b) {
        return a.VariableId == b.VariableId && a.Data == b.Data;
    }
    BOOST_DESCRIBE_CLASS(VelkoMTVariableWrapperT, (VelkoMTVariableWrapper), (Data), (), ())
};

}  // namespace VelkoCore

// Type tables built once, in VelkoMTVariableWrapper.cpp.
VALDRENN_EXTERN_RECORDS(VelkoCore::VelkoMTVariableWrapper)
