#pragma once
// The picture plug-in (pick, capture, save): the gallery picker or the camera hands back the
// file of the chosen picture with the rotation that stands it upright.

#include <functional>
#include <string>

#include "platform/Plugins.h"

class Images : public PluginOf<Images> {
public:
    static constexpr const char* CLASS_NAME = "Images";
    static constexpr const char* WAIT_STATE = "WAIT_STATE";
    static constexpr const char* SAVE_SUCCESS = "SAVE_SUCCESS";
    static constexpr const char* SAVE_ERROR = "SAVE_ERROR";

    using Callback = std::function<void(std::string path, int degree)>;

    // "init" with the game's name.
    static void Init();
    // Keep the callback (a later call replaces it), then "pick" / "capture".
    static void Pick(Callback callback);
    static void Capture(Callback callback);
    // Keeps the callback, then "save" with the file.
    static void Save(const std::string& filePath, std::function<void(bool saved)> callback);

protected:
    void HandleData(const Json& reply) override;
    void HandleError(const Json& reply, const Json& error) override;

private:
    Callback _callback;
    std::function<void(bool)> _callbackSave;
};
