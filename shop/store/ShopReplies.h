#pragma once
// Reply handling shared by the shop's screens and popups.

#include <string>

#include "foundation/Json.h"

namespace shopreplies {

// The error code of a refused reply (its first element as text); "" when there is none.
std::string Code(const Json& reply);
// The error popup with the text of "errors.{0}-{1}" for "user" and the reply's code.
void ShowError(const Json& reply);
void ShowError(const std::string& code);

}  // namespace shopreplies
