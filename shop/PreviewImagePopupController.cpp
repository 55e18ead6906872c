/*
 * Shows a cached picture and hands a temporary copy of its file to the gallery. OnInit() sets a 1
 * by 1 texture that stands for "no picture"; OnShowed() replaces it when the cache file can be
 * decoded, and HasPicture() decides by size both whether the notice appears and whether Save() may
 * run. From the finished copy until the gallery's answer, _saving blocks a second save.
 */
#include "shop/PreviewImagePopupController.h"

#include <filesystem>

#include "engine/Services.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"
#include "engine/ui/RawImage.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Exec.h"
#include "foundation/Frontend.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "platform/Images.h"
#include "ui/DataBindContext.h"
#include "ui/Notice.h"
#include "ui/PictureCache.h"
#include "ui/Popup.h"

std::string PreviewImagePopupController::CacheFile(const std::string& name) {
    return (std::filesystem::path(PictureCache::ImagesPath()) / PictureCache::FileName(name))
        .string();
}

std::string PreviewImagePopupController::CopyFile(const std::string& name) {
    // Only the name's extension changes, "photo.png" to "photo.jpg" for example; the bytes are
    // later copied without conversion.
    return std::filesystem::path(CacheFile(name)).replace_extension("jpg").string();
}

std::string PreviewImagePopupController::Id() const {
    return Data && Data.IsObject() && Data.Has("id") ? Data["id"].AsString() : std::string();
}

bool PreviewImagePopupController::HasPicture() const {
    // One side above 1 is enough, so 1 by 2 is a picture. A real picture of 1 by 1 would count as
    // none.
    return _image && (_image->width() > 1 || _image->height() > 1);
}

void PreviewImagePopupController::OnInit() {
    _stats = engine::Services::Get<Stats>();
    _notice = engine::Services::Get<Notice>();
    _exec = engine::Services::Get<Exec>();
    _popup = engine::Services::Get<Popup>();
    _view = engine::Weak<PreviewImagePopupView>(GetComponent<PreviewImagePopupView>());
    _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
    // Keeps _image non-null, which OnShowed() relies on when it reads the size after a failed
    // load.
    _image = std::make_shared<engine::Texture>(1, 1);
}

void PreviewImagePopupController::OnShowed() {
    std::string id = Id();
    _stats->LogEvent("Popups", "Preview image", id, 0);
    // A picture not in the cache leaves the empty picture shown and says so; the save button
    // then does nothing.
    if (auto bytes = PictureCache::ReadFile(CacheFile(id))) {
        try {
            _image = engine::Texture::Decode(*bytes);
        } catch (const engine::ImageDecodeError&) {
            // Not a picture: the empty one stays.
        }
    }
    if (!HasPicture())
        _notice->Info(Frontend::Text(BaseLocalizations::Plugins::ERROR_IMAGE_LOAD), nullptr);
    _sprite = engine::Sprite::FromTexture(_image, id);
    // The sprite covers the whole texture: a picture of 640 by 480 gets the rect 0, 0, 640, 480,
    // with the pivot at its centre.
    _sprite->rect = {0, 0, static_cast<float>(_image->width()),
                     static_cast<float>(_image->height())};
    _sprite->pivot = {0.5f, 0.5f};
    if (auto image = PreviewImage.Lock())
        image->texture = _image;
    SetLazyClose();
}

void PreviewImagePopupController::Save() {
    if (_saving || !HasPicture())
        return;
    std::string id = Id();
    std::string source = CacheFile(id), copy = CopyFile(id);
    std::error_code error;
    // A copy left from an earlier save would make copy_file fail, since it does not overwrite by
    // default. The result of the removal does not matter: copy_file sets the error anew, and only
    // that is tested.
    std::filesystem::remove(copy, error);
    std::filesystem::copy_file(source, copy, error);
    if (error)
        throw std::runtime_error("the picture could not be copied for the gallery");
    // Set only after the copy has succeeded, so the throw above leaves the button usable.
    _saving = true;
    auto weak = WeakThis<PreviewImagePopupController>();
    // The popup and its services can be gone when the gallery answers.
    std::function<void(bool)> done = [weak, copy](bool saved) {
        std::error_code ignored;
        // Comes before the check of the popup, so the temporary file is removed even when the
        // popup has closed meanwhile.
        std::filesystem::remove(copy, ignored);
        auto self = weak.Lock();
        if (!self)
            return;
        self->_saving = false;
        self->Hide();
        if (saved) {
            self->_notice->Info(Frontend::Text(BaseLocalizations::Common::IMAGE_SAVED), nullptr);
            return;
        }
        // After the slide-out, so the dialog does not meet the leaving popup.
        self->_exec->RunAfterDelay(HIDE_DELAY, [] {
            if (auto* popup = engine::Services::Find<Popup>())
                popup->Error(Frontend::Text(BaseLocalizations::Common::IMAGE_SAVE_FAILED), nullptr);
        });
    };
    try {
        Images::Save(copy, std::move(done));
    } catch (...) {
        // When the call itself throws, the flag and the copy are undone here before the error goes
        // on to the caller; otherwise the button would stay blocked.
        _saving = false;
        std::filesystem::remove(copy, error);
        throw;
    }
}
