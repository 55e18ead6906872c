/*
 * Both look for the label before the value, so a missing label throws even when the context lacks
 * the key.
 */
#include "ui/BindText.h"

#include "engine/ui/Label.h"

void BindText::Bind(const DataContext& context) {
    engine::Label& label = OwnTarget(_target, "BindText");
    if (const DataValue* value = ValueOf(context))
        label.SetText(value->AsText());
}

void BindTextColor::Bind(const DataContext& context) {
    engine::Label& label = OwnTarget(_target, "BindTextColor");
    if (const DataValue* value = ValueOf(context))
        label.color = value->AsColour();
}
