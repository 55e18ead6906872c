#pragma once
// The data of a list row: a row given the data it shows already stays as it is.

#include "engine/Weak.h"
#include "foundation/Json.h"

class DataBindContext;

namespace rowdata {

// Keeps a copy of data in held unless held matches it; the context to bind the new data into,
// null when nothing changed or the row has no context.
DataBindContext* Take(Json& held, const Json& data, const engine::Weak<DataBindContext>& context);

}  // namespace rowdata
