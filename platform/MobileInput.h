#pragma once
// The native text-field plug-in: it numbers the fields, carries each field's messages to the
// native side ("execute" with the field's id and the message's JSON text) and hands every native
// message to the field it names. The start-up call copies the fonts the native fields draw with
// once, then calls the native "init".

#include <map>
#include <string>

#include "engine/Weak.h"
#include "platform/Plugins.h"

class MobileInputReceiver;

class MobileInput : public PluginOf<MobileInput> {
public:
    static constexpr const char* CLASS_NAME = "MobileInput";
    static constexpr const char* INIT_KEY = "mobileinput_init";
    static constexpr const char* STREAMING_ASSETS = "StreamingAssets";

    // The first time ever (preference "mobileinput_init" not set), copies every ".ttf" file of
    // the package's streaming assets ("<DataFolder>/StreamingAssets") into the persistent-data
    // folder (AssetsFolder); the preference is stored only when every copy succeeded, so a
    // failed copy is tried again at the next start. Then the native "init".
    static void Init();
    static void Destroy();

    // Stores the receiver under the next id (from 0, never reused) and returns the id.
    static int Register(MobileInputReceiver& receiver);
    static void RemoveReceiver(int id);
    // The live receiver of id, or null.
    static MobileInputReceiver* GetReceiver(int id);
    // Sets data's "id" and sends its JSON text to the native side.
    static void Execute(int id, Json data);

protected:
    void HandleData(const Json& reply) override;

private:
    std::map<int, engine::Weak<MobileInputReceiver>> _inputs;
    int _counter = 0;
};
