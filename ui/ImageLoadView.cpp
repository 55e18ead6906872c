/*
 * Puts a texture on the raw image and starts or stops the loader's spin. The default picture takes
 * the same path as a loaded one, so whichever was set last is shown.
 */
#include "ui/ImageLoadView.h"

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"

void ImageLoadView::Prepare() {
    _prepared = true;
}

void ImageLoadView::Set(std::shared_ptr<engine::Texture> texture) {
    if (auto image = Image.Lock())
        image->texture = std::move(texture);
}

void ImageLoadView::SetDefault(std::shared_ptr<engine::Texture> texture) {
    Set(std::move(texture));
}

engine::Transform* ImageLoadView::LoaderTransform() const {
    auto loader = LoaderImage.Lock();
    return loader ? &loader->gameObject()->transform() : nullptr;
}

bool ImageLoadView::IsLoaderShown() const {
    auto loader = LoaderImage.Lock();
    return loader && loader->gameObject()->activeSelf();
}

void ImageLoadView::SwitchLoader(bool value) {
    engine::Transform* t = LoaderTransform();
    if (!t)
        return;
    // The spin loops without end, so the old one is killed before the angle is reset; repeated
    // calls then do not stack.
    engine::Tweens::Kill(t);
    t->localEulerAngles = {};
    // Each 0.1 second step adds -5 degrees at even speed, a full turn in 7.2 seconds.
    if (value)
        engine::Tweens::LocalRotate(*t, LOADER_ROTATION_STEP, LOADER_DURATION,
                                    engine::RotateMode::Add)
            ->SetEase(engine::Ease::Linear)
            ->SetLoops(-1, engine::LoopType::Incremental);
    t->gameObject()->SetActive(value);
}
