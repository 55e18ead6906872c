/*
 * Passes the enum's number to the native call, HEAVY as 2.
 */
#include "platform/Vibro.h"

void Vibro::Vibrate(VibroType type) {
    if (type == VibroType::DEFAULT)
        return;
    Instance().Call("vibrate", {static_cast<std::int32_t>(type)});
}
