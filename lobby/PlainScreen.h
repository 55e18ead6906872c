#pragma once
// The view of a menu screen whose own screen is not built yet: it carries the screen's name, so
// the navigator can open it and go back from it, and shows nothing but its title.

#include <string>
#include <utility>

#include "ui/ScreenView.h"

class PlainScreenView : public ScreenView {
public:
    explicit PlainScreenView(std::string name) : _name(std::move(name)) {}
    std::string Name() const override { return _name; }

private:
    std::string _name;
};
