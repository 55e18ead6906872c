#pragma once
// The picture preview: a chat picture from the picture cache at full size, with a button that
// saves it to the device gallery through a temporary "jpg" copy of the cache file.

#include <memory>
#include <string>

#include "engine/Weak.h"
#include "ui/CustomPopupController.h"
#include "ui/CustomPopupView.h"

namespace engine {
class RawImage;
struct Sprite;
class Texture;
}  // namespace engine
class DataBindContext;
class Exec;
class Notice;
class Popup;
class Stats;

class PreviewImagePopupView : public CustomPopupView {};

class PreviewImagePopupController : public CustomPopupController {
public:
    static constexpr float HIDE_DELAY = 0.35f;

    engine::Weak<engine::RawImage> PreviewImage;

    // The save button.
    void Save();

    // The cache file of a picture name, and its temporary copy for the gallery.
    static std::string CacheFile(const std::string& name);
    static std::string CopyFile(const std::string& name);
    bool HasPicture() const;

protected:
    void OnInit() override;
    void OnShowed() override;

private:
    std::string Id() const;

    Stats* _stats = nullptr;
    Notice* _notice = nullptr;
    Exec* _exec = nullptr;
    Popup* _popup = nullptr;
    engine::Weak<PreviewImagePopupView> _view;
    engine::Weak<DataBindContext> _context;
    std::shared_ptr<engine::Texture> _image;
    std::shared_ptr<engine::Sprite> _sprite;
    bool _saving = false;
};
