#pragma once
// The UI as JSON, for scripts and maintainers: every root canvas of the loaded scenes and the
// kept objects, in hierarchy order, with each object's name, path, active flags, screen
// rectangle (pixels, y from the top) and the text of its label.
//
//   {"scene": "Splash", "frame": 12, "time": 0.2, "screen": {"width": 1920, "height": 1080},
//    "canvases": [{"name": "Canvas", "path": "Canvas", "active": true, "activeSelf": true,
//                  "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080},
//                  "children": [{"name": "Status", ..., "text": "Starting", "children": []}]}]}
//
// Inactive objects are listed with "active" false so that a script can see what is hidden.

#include <string>

#include "foundation/Json.h"

namespace engine {
class GameObject;
}

class UiDump {
public:
    UiDump() = delete;

    // The whole tree of the running engine.
    static Json Build();
    // One object and its subtree.
    static Json Node(const engine::GameObject& object);
    // Writes Build() to a file (through a temporary file, so a reader never sees half of it);
    // throws std::runtime_error when the file cannot be written.
    static void Write(const std::string& path);
};
