// GetSetT<T>: read and write access to one value without its owner (a local
// setting bound to its record member, the preview pet slot of a screen).
// Either function may be empty: a default-made one gives no access.
#pragma once

#include <functional>
#include <utility>

template <class T>
class GetSetT {
public:
    GetSetT() = default;
    GetSetT(std::function<T()> getFunc, std::function<void(T)> setFunc)
        : _getFunc(std::move(getFunc)), _setFunc(std::move(setFunc)) {}
    const std::function<T()>& GetFunc() const { return _getFunc; }
    const std::function<void(T)>& SetFunc() const { return _setFunc; }

private:
    std::function<T()> _getFunc;
    std::function<void(T)> _setFunc;
};
