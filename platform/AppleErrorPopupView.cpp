#include "platform/AppleErrorPopupView.h"

// The view adds nothing to the base popup's view; the template wires its shade and panel.
