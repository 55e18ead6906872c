#pragma once
// Shows (activates) or hides its own object by a flag.

#include "ui/BindComponent.h"

class BindVisible : public BindComponent {
public:
    void Bind(const DataContext& context) override;
};
