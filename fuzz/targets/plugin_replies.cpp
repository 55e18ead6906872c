// Replies of the device plug-ins as the native side posts them to the bridge, delivered to
// every plug-in the configuration lists.
#include "foundation/Config.h"
#include "fuzz/FuzzSupport.h"
#include "native/NativeBridge.h"
#include "platform/Plugins.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Harness();
    auto* bridge = engine::Services::Get<native::NativeBridge>();
    static bool inited = [] {
        auto* plugins = engine::Services::Get<Plugins>();
        plugins->Init(plugins->GetConfig().PluginsList());
        return true;
    }();
    (void)inited;
    // The first line is the method, the rest the reply's text.
    std::string_view text = fuzzing::Text(data, size);
    std::size_t cut = text.find('\n');
    std::string method(cut == std::string_view::npos ? std::string_view("OnData")
                                                     : text.substr(0, cut));
    std::string body(cut == std::string_view::npos ? text : text.substr(cut + 1));
    bridge->Queue()->Post({Plugins::DATA_OBJECT, method, body});
    bridge->Deliver();
    fuzzing::Harness().Step(2);
    return 0;
}
