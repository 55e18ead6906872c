/*
 * The string table and the bound context write the same label and the later call wins, so a value
 * bound before activation is overwritten unless Tag is empty.
 */
#include "ui/BindTextLocale.h"

#include "engine/Services.h"
#include "engine/ui/Label.h"

void BindTextLocale::OnEnable() {
    OnLocalize();
}

void BindTextLocale::OnLocalize() {
    engine::Label& label = OwnTarget(_target, "BindTextLocale");
    if (!Tag.empty())
        label.SetText(engine::Services::Get<Localization>()->Get(Tag));
}

void BindTextLocale::Bind(const DataContext& context) {
    engine::Label& label = OwnTarget(_target, "BindTextLocale");
    if (const DataValue* value = ValueOf(context))
        label.SetText(value->AsText());
}
