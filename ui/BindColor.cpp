/*
 * Tints the target graphic; a missing target throws only when the context holds a value for the
 * key.
 */
#include "ui/BindColor.h"

#include "engine/ui/Graphic.h"

void BindColor::Bind(const DataContext& context) {
    const DataValue* value = ValueOf(context);
    if (!value)
        return;
    auto* graphic = Target.Get();
    if (!graphic)
        throw std::logic_error("BindColor has no target on " + gameObject()->name());
    graphic->color = value->AsColour();
}
