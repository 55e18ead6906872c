/*
 * Links text fields with their native counterparts by number. A field registers and gets an id,
 * Execute sends its messages under that id, and HandleData looks the id up to deliver native
 * messages back. Fields are held weakly, so the map does not keep them alive. Init tries the font
 * copy before the native "init" runs.
 */
#include "platform/MobileInput.h"

#include <filesystem>
#include <system_error>

#include "foundation/Settings.h"
#include "platform/MobileInputField.h"

namespace {

// True when every font was copied (or there was none).
bool CopyFonts(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    // Nothing to copy counts as success, so Init stores its preference and does not look again.
    if (!std::filesystem::is_directory(from, error))
        return true;
    bool ok = true;
    for (const auto& entry : std::filesystem::directory_iterator(from, error)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".ttf")
            continue;
        // One failed font does not stop the rest; overwriting lets a repeat at the next start
        // replace files copied earlier.
        std::error_code copyError;
        std::filesystem::create_directories(to, copyError);
        std::filesystem::copy_file(entry.path(), to / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing, copyError);
        if (copyError)
            ok = false;
    }
    return ok && !error;
}

}  // namespace

void MobileInput::Init() {
    auto& self = Instance();
    if (!Settings::Load(INIT_KEY, false)) {
        const Config& config = self.Bridge().GetConfig();
        if (CopyFonts(std::filesystem::path(config.DataFolder()) / STREAMING_ASSETS,
                      config.AssetsFolder())) {
            Settings::Save(INIT_KEY, true);
        }
    }
    self.Call("init");
}

void MobileInput::Destroy() {
    Instance().Call("destroy");
}

int MobileInput::Register(MobileInputReceiver& receiver) {
    auto& self = Instance();
    int id = self._counter++;
    self._inputs[id] = engine::Weak<MobileInputReceiver>(&receiver);
    return id;
}

void MobileInput::RemoveReceiver(int id) {
    // Uses TryInstance, so removing a field when the plug-in does not exist does nothing.
    if (auto* self = TryInstance())
        self->_inputs.erase(id);
}

MobileInputReceiver* MobileInput::GetReceiver(int id) {
    auto* self = TryInstance();
    if (!self)
        return nullptr;
    auto found = self->_inputs.find(id);
    if (found == self->_inputs.end())
        return nullptr;
    return found->second.Lock().get();
}

void MobileInput::Execute(int id, Json data) {
    data.Set("id", static_cast<std::int64_t>(id));
    Instance().Call("execute", {static_cast<std::int32_t>(id), data.ToString()});
}

void MobileInput::HandleData(const Json& reply) {
    Json message = DataObject(reply);
    int id = message["id"].AsInt();
    // A message for a field that was removed or destroyed is dropped.
    if (auto* receiver = GetReceiver(id))
        receiver->Send(message);
}
