/*
 * Each Bind here writes one property of an image and leaves it as it was when the context lacks
 * the key. Except in BindImageExternal, the image is looked up before the value, so a missing
 * image throws even when there is nothing to show.
 */
#include "ui/BindImage.h"

#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

void BindImage::Bind(const DataContext& context) {
    engine::Image& image = OwnTarget(_target, "BindImage");
    if (const DataValue* value = ValueOf(context))
        image.sprite = value->AsSprite();
}

void BindImageExternal::Bind(const DataContext& context) {
    // The value is checked first here, so an unset Target goes unnoticed until a context holds the
    // key.
    const DataValue* value = ValueOf(context);
    if (!value)
        return;
    auto* image = Target.Get();
    if (!image)
        throw std::logic_error("BindImageExternal has no target on " + gameObject()->name());
    image->sprite = value->AsSprite();
}

void BindImageFill::Bind(const DataContext& context) {
    engine::Image& image = OwnTarget(_target, "BindImageFill");
    if (const DataValue* value = ValueOf(context))
        image.SetFillAmount(value->AsFloat());
}

void BindImageVisible::Bind(const DataContext& context) {
    engine::Image& image = OwnTarget(_target, "BindImageVisible");
    if (const DataValue* value = ValueOf(context))
        image.SetEnabled(value->AsFlag());
}

void BindRawImage::Bind(const DataContext& context) {
    engine::RawImage& image = OwnTarget(_target, "BindRawImage");
    if (const DataValue* value = ValueOf(context))
        image.texture = value->AsTexture();
}
