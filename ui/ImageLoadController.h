#pragma once
// The widget for every picture loaded by address (avatars, offers, chat pictures, captchas):
// it shows the picture from the memory copy, from the picture cache folder or, failing both,
// downloads it, with the default picture and the spinner meanwhile. Reused by list rows:
// setting the address it already shows does nothing.
//
// A download or file read that completes after the widget was given another address is not
// shown and not reported; its bytes are still kept under their own name.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"
#include "engine/ui/Event.h"

class ImageLoadView;

class ImageLoadController : public engine::Component {
public:
    static constexpr const char* FILE_MASK = "{0}.dat";
    static constexpr const char* PATH_MASK = "{0}/images";
    static constexpr const char* PATH_FILE_MASK = "file://{0}/{1}";

    engine::Event<bool> OnImageLoaded;

    void Set(const std::string& link, bool isCache);
    bool SetByName(const std::string& pictureName);
    void SetDefault(const std::shared_ptr<engine::Sprite>& image);
    void SaveToCache(const std::vector<std::uint8_t>& data, const std::string& imageName,
                     bool isRuntime);
    void SwitchLoader(bool value);
    const std::string& FilePath() const { return _filePath; }
    // The file name of the picture shown or on its way; empty when none.
    const std::string& CurrentImage() const { return _currentImage; }
    std::shared_ptr<engine::Texture> DefaultImage() const { return _defaultImage; }
    std::shared_ptr<engine::Texture> Image() const { return _image; }

private:
    void Prepare();
    void ShowDefault();
    void StopRead();
    void StartRead(const std::string& fileName);
    // Decodes into the reusable texture and shows it; false when the bytes are no picture.
    bool Show(const std::vector<std::uint8_t>& bytes);
    bool IsCurrent(int loadId, const std::string& name) const;
    void OnDownloaded(int loadId, const std::string& name, bool isCache,
                      const std::vector<std::uint8_t>& data);
    void Fail(int loadId, const std::string& name);
    static engine::Routine ReadFile(engine::Weak<ImageLoadController> self, int loadId,
                                    std::string fileName);

    ImageLoadView* View() const;
    bool _prepared = false;
    engine::Weak<ImageLoadView> _view;
    std::string _imagesPath;
    int _routineId = -1;
    std::string _currentImage;  // empty: none
    std::shared_ptr<engine::Texture> _defaultImage;
    std::shared_ptr<engine::Texture> _image;
    std::string _filePath;
    std::weak_ptr<const engine::Sprite> _hash;  // the sprite last given to SetDefault
    int _loadId = 0;  // counts every Set and SetByName; a late answer for an older one is dropped
};
