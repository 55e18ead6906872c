/*
 * Describes the UI as JSON, for the script's dump command and similar uses. Build starts a tree at
 * each outermost canvas and Node walks down from there, adding place, state and label text; Write
 * puts the result in a file through a temporary one. Errors in writing are thrown, and
 * ScriptDriver turns them into a failed command.
 */
#include "app/UiDump.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace {

// Starts at the parent, so a canvas does not count as being above itself.
bool HasCanvasAbove(const engine::GameObject& object) {
    for (const engine::GameObject* o = object.parent(); o; o = o->parent())
        if (o->GetComponent<engine::Canvas>())
            return true;
    return false;
}

}  // namespace

// Recurses through all children, whether active or not. "rect" and "text" appear only for objects
// that have them, while "children" is there even when empty.
Json UiDump::Node(const engine::GameObject& object) {
    Json node = Json::Object({{"name", object.name()},
                              {"path", object.Path()},
                              {"active", object.activeInHierarchy()},
                              {"activeSelf", object.activeSelf()}});
    if (auto* rect = object.TransformAs<engine::RectTransform>()) {
        engine::Rect r = rect->ScreenRect();
        node.Set("rect",
                 Json::Object({{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}}));
    }
    if (auto* label = object.GetComponent<engine::Label>())
        node.Set("text", label->text());
    Json children = Json::Array();
    for (engine::GameObject* child : object.Children())
        children.Add(Node(*child));
    node.Set("children", children);
    return node;
}

Json UiDump::Build() {
    engine::Engine& engine = engine::Engine::Current();
    Json canvases = Json::Array();
    for (engine::Canvas* canvas : engine::FindObjectsOfType<engine::Canvas>(true)) {
        engine::GameObject* object = canvas->gameObject();
        // A nested canvas is already reached through its ancestor's children, so listing it here
        // too would put it in the dump twice.
        if (object && !HasCanvasAbove(*object))
            canvases.Add(Node(*object));
    }
    const engine::Device& device = engine.device();
    return Json::Object(
        {{"scene", engine.scenes().ActiveSceneName()},
         {"frame", static_cast<long long>(engine.time().frameCount)},
         {"time", engine.time().time},
         {"screen", Json::Object({{"width", device.screenWidth}, {"height", device.screenHeight}})},
         {"canvases", canvases}});
}

void UiDump::Write(const std::string& path) {
    // Built before any file is opened, so an exception in Build leaves the disk as it was.
    std::string text = Build().ToString() + "\n";
    std::filesystem::path target(path);
    std::filesystem::path temporary = target;
    // The suffix is added to the full name ("ui.json" becomes "ui.json.tmp"), which keeps both
    // files in one directory, so the rename need not cross file systems.
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            throw std::runtime_error("cannot write " + temporary.string());
        out << text;
        // Flushed before the check, because a full disk may only show once the buffered text is
        // written out. The block then closes the stream ahead of the rename, which Windows can
        // refuse for an open file.
        out.flush();
        if (!out)
            throw std::runtime_error("cannot write " + temporary.string());
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        // Reuses ec so that a failed removal does not throw in place of the error below.
        std::filesystem::remove(temporary, ec);
        throw std::runtime_error("cannot write " + path);
    }
}
