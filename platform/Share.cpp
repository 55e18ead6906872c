/*
 * Sends text to the native share call; error replies end here.
 */
#include "platform/Share.h"

void Share::Text(const std::string& data) {
    Instance().Call("share", {data});
}

void Share::HandleError(const Json&, const Json& error) {
    (void)OptionalText(error, "code");
}
