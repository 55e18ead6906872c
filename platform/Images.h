#pragma once
// The picture plug-in: the gallery picker, the camera and saving a picture to the gallery. The
// native side answers a pick or capture with {"path", "degree"}: the picture's file and the
// turn that sets it upright, "WAIT_STATE" while it prepares the file, or a null path when the
// player cancelled; a save with "SAVE_SUCCESS" or the error "SAVE_ERROR".

#include <functional>
#include <optional>
#include <string>

#include "platform/Plugins.h"

class Images : public PluginOf<Images> {
public:
    static constexpr const char* CLASS_NAME = "Images";
    static constexpr const char* WAIT_STATE = "WAIT_STATE";
    static constexpr const char* SAVE_SUCCESS = "SAVE_SUCCESS";
    static constexpr const char* NEVER_ASK_STATE = "NEVER_ASK_STATE";
    static constexpr const char* IMAGE_ERROR = "IMAGE_ERROR";
    static constexpr const char* SAVE_ERROR = "SAVE_ERROR";

    // The picture's file, or none when the player cancelled; and its turn in degrees.
    using PictureCallback = std::function<void(std::optional<std::string> path, int degrees)>;
    using SaveCallback = std::function<void(bool saved)>;

    // "init" with the game's name.
    static void Init();
    // The latest Pick or Capture's callback receives every later picture reply.
    static void Pick(PictureCallback callback);
    static void Capture(PictureCallback callback);
    // "save" with the file of the picture to put into the gallery.
    static void Save(const std::string& filePath, SaveCallback callback);
    static void Close();

protected:
    void HandleData(const Json& reply) override;
    void HandleError(const Json& reply, const Json& error) override;

private:
    PictureCallback _callback;
    SaveCallback _callbackSave;
};
