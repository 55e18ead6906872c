/*
 * Sets the object's active state from a flag, and leaves it unchanged when there is no value.
 */
#include "ui/BindVisible.h"

void BindVisible::Bind(const DataContext& context) {
    if (const DataValue* value = ValueOf(context))
        gameObject()->SetActive(value->AsFlag());
}
