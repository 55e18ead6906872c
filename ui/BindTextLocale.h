#pragma once
// A label whose Tag is both a text key and a context key. Each time its object becomes active,
// and on every language change, it shows the string table's text for Tag (the key itself when
// the table has none); a value bound under Tag replaces that text until the next activation or
// language change.

#include "engine/Weak.h"
#include "foundation/Localization.h"
#include "ui/BindComponent.h"

namespace engine {
class Label;
}

class BindTextLocale : public BindComponent, public ILocalizable {
public:
    void Bind(const DataContext& context) override;
    void OnLocalize() override;

protected:
    void OnEnable() override;

private:
    engine::Weak<engine::Label> _target;
};
