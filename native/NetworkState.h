#pragma once
// Whether the machine has a network link, judged as a phone judges it: from the state of its
// own network interfaces. Nothing is sent anywhere.

#include <string>

namespace native {

// True when an interface other than loopback is up. Reads "<root>/<interface>/operstate"
// (the kernel's sysfs view); an interface whose state is "unknown" (tunnels, some virtual
// links) counts when its "carrier" reads 1. When root cannot be read the system's interface
// list (getifaddrs) decides: up and running, not loopback.
bool HasActiveNetworkInterface(const std::string& root = "/sys/class/net");

}  // namespace native
