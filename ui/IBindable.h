#pragma once
// A component of a view that shows one value of the view's DataBindContext. It names the key it
// shows (Key; an empty key means "every store") and reads context[Key] itself when bound.

#include <string>

class DataContext;

class IBindable {
public:
    virtual ~IBindable() = default;
    virtual void SetKey(std::string key) = 0;
    virtual std::string Key() const = 0;
    virtual void Bind(const DataContext& context) = 0;
};
