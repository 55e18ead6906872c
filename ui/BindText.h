#pragma once
// Text labels bound to a context value: BindText shows a text, BindTextColor tints the label.

#include "engine/Weak.h"
#include "ui/BindComponent.h"

namespace engine {
class Label;
}

class BindText : public BindComponent {
public:
    void Bind(const DataContext& context) override;

private:
    engine::Weak<engine::Label> _target;
};

class BindTextColor : public BindComponent {
public:
    void Bind(const DataContext& context) override;

private:
    engine::Weak<engine::Label> _target;
};
