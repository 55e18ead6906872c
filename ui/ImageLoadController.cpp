/*
 * Finds a picture by file name in the memory cache, then in the images folder; Set goes on to a
 * download, while SetByName stops there. Each new request takes a fresh load id and records its
 * name, and work that ends later checks both through IsCurrent before it touches the widget.
 * Pictures are decoded into one reusable texture. Set reports through OnImageLoaded; SetByName
 * answers by its return value, except that a file read it starts also ends in the event.
 */
#include "ui/ImageLoadController.h"

#include <algorithm>
#include <filesystem>

#include "account/Caches.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "foundation/Exec.h"
#include "foundation/Http.h"
#include "foundation/Stats.h"
#include "ui/ImageLoadView.h"
#include "ui/PictureCache.h"

namespace {
void Report(const char* what, const std::exception& e) {
    if (auto* stats = engine::Services::Get<Stats>())
        stats->LogException(what, e);
}
}  // namespace

ImageLoadView* ImageLoadController::View() const {
    return _view.Get();
}

// Runs once, from whichever public call comes first. The 1x1 texture is the object that later
// pictures are moved into.
void ImageLoadController::Prepare() {
    if (_prepared)
        return;
    _prepared = true;
    _image = std::make_shared<engine::Texture>(1, 1);
    if (auto* view = GetComponent<ImageLoadView>()) {
        _view = engine::Weak<ImageLoadView>(view);
        view->Prepare();
    }
    _imagesPath = PictureCache::ImagesPath();
}

// The id alone would not do: Fail clears the name without taking a new id, so a second failure of
// the same load is dropped by its name.
bool ImageLoadController::IsCurrent(int loadId, const std::string& name) const {
    return loadId == _loadId && name == _currentImage;
}

void ImageLoadController::ShowDefault() {
    if (auto* view = View())
        view->SetDefault(_defaultImage);
}

void ImageLoadController::SwitchLoader(bool value) {
    if (auto* view = View())
        view->SwitchLoader(value);
}

void ImageLoadController::StopRead() {
    if (_routineId >= 0)
        if (auto* exec = engine::Services::Find<Exec>())
            exec->Stop(_routineId);
    _routineId = -1;
}

// Decodes into a separate texture first, so bytes that are no picture leave the shown one
// untouched. The result is moved into the existing object, so a holder of Image() sees the new
// picture.
bool ImageLoadController::Show(const std::vector<std::uint8_t>& bytes) {
    std::shared_ptr<engine::Texture> decoded;
    try {
        // Bounded: a hostile header cannot make us allocate a huge picture.
        decoded = engine::Texture::Decode(bytes);
    } catch (const engine::ImageDecodeError&) {
        return false;
    }
    *_image = std::move(*decoded);
    // Needed although the texture object is the same: the view may be showing the default picture.
    if (auto* view = View())
        view->Set(_image);
    return true;
}

void ImageLoadController::Set(const std::string& link, bool isCache) {
    Prepare();
    if (link.empty()) {
        // Makes a download still under way count as late, since StopRead ends file reads only.
        ++_loadId;
        ShowDefault();
        StopRead();
        SwitchLoader(false);
        _currentImage.clear();
        OnImageLoaded.Invoke(false);
        return;
    }
    std::string name = PictureCache::FileName(link);
    // No event is raised for a repeated address. After a failure the name is empty, so the same
    // address can be tried again.
    if (_currentImage == name)
        return;
    int loadId = ++_loadId;
    _currentImage = name;
    StopRead();
    auto* caches = engine::Services::Get<Caches>();
    // An empty cache entry counts as a miss.
    if (const auto* memory = caches->GetRuntimeCache(name); memory && !memory->empty()) {
        SwitchLoader(false);
        if (!Show(*memory)) {
            Fail(loadId, name);
            return;
        }
        OnImageLoaded.Invoke(true);
        return;
    }
    if (std::filesystem::exists(_imagesPath + "/" + name)) {
        StartRead(name);
        return;
    }
    // Tested after both caches, so a name that is no web address still shows when its bytes are
    // stored.
    if (!PictureCache::IsRemote(link)) {
        // Only http and https addresses go to the network.
        ShowDefault();
        Fail(loadId, name);
        return;
    }
    SwitchLoader(true);
    ShowDefault();
    // The callbacks may outlive the widget, so they hold it weakly.
    auto weak = WeakThis<ImageLoadController>();
    int id = engine::Services::Get<Http>()->Download(
        link,
        [weak, loadId, name, isCache](const HttpResponse& response) {
            if (auto self = weak.Lock())
                self->OnDownloaded(loadId, name, isCache, response.Data);
        },
        [weak, loadId, name](HttpState) {
            if (auto self = weak.Lock())
                self->Fail(loadId, name);
        },
        {}, true, PictureCache::MAX_FILE_BYTES);  // no larger than the cache reads back
    // A refused download (too many at once, or a start that failed) ends as a failure now; a
    // failure callback that still arrives for it finds another load id and is ignored.
    if (id < 0)
        Fail(loadId, name);
}

void ImageLoadController::OnDownloaded(int loadId, const std::string& name, bool isCache,
                                       const std::vector<std::uint8_t>& data) {
    // Taken once, before the event: a handler may set another address, yet these bytes still
    // belong to this name.
    bool current = IsCurrent(loadId, name);
    if (!current) {
        // Another address was set meanwhile: keep valid bytes under their own name only.
        try {
            // Decoded only as a test; the result is dropped.
            engine::Texture::Decode(data);
        } catch (const engine::ImageDecodeError&) {
            return;
        }
    } else {
        SwitchLoader(false);
        if (!Show(data)) {
            Fail(loadId, name);
            return;
        }
        OnImageLoaded.Invoke(true);
    }
    // Reached only with bytes that decoded, so a broken answer enters neither cache.
    engine::Services::Get<Caches>()->SetRuntimeCache(data, name);
    if (isCache) {
        std::string path = _imagesPath + "/" + name;
        // A late download must not move FilePath away from the newer picture.
        if (current)
            _filePath = path;
        // A failed write is only logged, because the bytes are already in memory.
        try {
            PictureCache::WriteFile(path, data);
        } catch (const std::exception& e) {
            Report("Picture cache write error", e);
        }
    }
}

void ImageLoadController::Fail(int loadId, const std::string& name) {
    if (!IsCurrent(loadId, name))
        return;
    // Cleared before the event, so a handler can set the same address again without being turned
    // away as a repeat.
    _currentImage.clear();
    SwitchLoader(false);
    OnImageLoaded.Invoke(false);
}

void ImageLoadController::StartRead(const std::string& fileName) {
    auto* exec = engine::Services::Get<Exec>();
    _routineId = exec->Run(ReadFile(WeakThis<ImageLoadController>(), _loadId, fileName));
}

// Static, with arguments taken by value, because the routine outlives the call that starts it. The
// first lock ends before the wait, so a suspended read does not keep the widget alive.
engine::Routine ImageLoadController::ReadFile(engine::Weak<ImageLoadController> self, int loadId,
                                              std::string fileName) {
    if (auto me = self.Lock()) {
        me->SwitchLoader(true);
        me->_filePath = me->_imagesPath + "/" + fileName;
    }
    // The file arrives on a later frame, as the platform's request would deliver it.
    co_await engine::NextFrame{};
    // Locked anew: during the wait the widget may have gone or been given another picture.
    auto me = self.Lock();
    if (!me || !me->IsCurrent(loadId, fileName))
        co_return;
    // Forgotten before any event, so a handler that sets a new address does not make StopRead stop
    // the routine it is running in.
    me->_routineId = -1;
    auto bytes = PictureCache::ReadFile(me->_imagesPath + "/" + fileName);
    me->SwitchLoader(false);
    if (!bytes || !me->Show(*bytes)) {
        me->ShowDefault();
        me->Fail(loadId, fileName);
        co_return;
    }
    // Moved only after Show has read the bytes.
    engine::Services::Get<Caches>()->SetRuntimeCache(std::move(*bytes), fileName);
    me->OnImageLoaded.Invoke(true);
}

// True means the picture is shown or its file read has begun; false means there is nothing to show
// from memory or disk.
bool ImageLoadController::SetByName(const std::string& pictureName) {
    Prepare();
    if (pictureName.empty()) {
        ++_loadId;
        ShowDefault();
        StopRead();
        SwitchLoader(false);
        _currentImage.clear();
        return false;
    }
    std::string name = PictureCache::FileName(pictureName);
    if (name == _currentImage)
        return true;
    ++_loadId;
    _currentImage = name;
    StopRead();
    if (const auto* memory = engine::Services::Get<Caches>()->GetRuntimeCache(name);
        memory && !memory->empty()) {
        SwitchLoader(false);
        if (Show(*memory))
            return true;
        _currentImage.clear();
        return false;
    }
    if (std::filesystem::exists(_imagesPath + "/" + name)) {
        StartRead(name);
        return true;
    }
    // Cleared so that a later Set of the same picture is not taken for a repeat and can download
    // it.
    _currentImage.clear();
    SwitchLoader(false);
    return false;
}

// Copies the sprite's rectangle out of its texture: with a rect at (10, 20), pixel (1, 1) comes
// from (11, 21). The view changes only at the next ShowDefault. A null sprite keeps the earlier
// default, and the same sprite is not copied twice.
void ImageLoadController::SetDefault(const std::shared_ptr<engine::Sprite>& image) {
    if (!image || _hash.lock() == image)
        return;
    _hash = image;
    const engine::Texture* source = image->texture.get();
    int x = static_cast<int>(image->rect.x), y = static_cast<int>(image->rect.y);
    int w = static_cast<int>(image->rect.width), h = static_cast<int>(image->rect.height);
    auto copy = std::make_shared<engine::Texture>(std::max(w, 0), std::max(h, 0));
    if (source)
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                copy->SetPixel(col, row, source->GetPixel(x + col, y + row));
    _defaultImage = copy;
}

// Stores bytes without showing them. A write error goes to the caller, and the memory copy is then
// not made.
void ImageLoadController::SaveToCache(const std::vector<std::uint8_t>& data,
                                      const std::string& imageName, bool isRuntime) {
    Prepare();
    std::string name = PictureCache::FileName(imageName);
    _filePath = _imagesPath + "/" + name;
    PictureCache::WriteFile(_filePath, data);
    if (isRuntime)
        engine::Services::Get<Caches>()->SetRuntimeCache(data, name);
}
