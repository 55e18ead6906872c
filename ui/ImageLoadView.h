#pragma once
// The view of a remote picture: a raw image showing the picture and a spinning loader icon.

#include <memory>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "engine/image/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

class ImageLoadView : public engine::Component {
public:
    static constexpr float LOADER_DURATION = 0.1f;
    static constexpr engine::Vector3 LOADER_ROTATION_STEP{0, 0, -5};

    engine::Weak<engine::RawImage> Image;
    engine::Weak<engine::Image> LoaderImage;

    void Prepare();
    void Set(std::shared_ptr<engine::Texture> texture);
    void SetDefault(std::shared_ptr<engine::Texture> texture);
    void SwitchLoader(bool value);
    bool IsLoaderShown() const;

private:
    engine::Transform* LoaderTransform() const;
    bool _prepared = false;
};
