#pragma once
// Images bound to a context value:
//   BindImage          the sprite of the image on its object
//   BindImageExternal  the sprite of the image assigned as Target (anywhere in the view)
//   BindImageFill      the fill amount of its image (a floating-point number, 0 to 1)
//   BindImageVisible   whether its image is drawn (a flag)
//   BindRawImage       the texture of the raw image on its object

#include "engine/Weak.h"
#include "ui/BindComponent.h"

namespace engine {
class Image;
class RawImage;
}  // namespace engine

class BindImage : public BindComponent {
public:
    void Bind(const DataContext& context) override;

private:
    engine::Weak<engine::Image> _target;
};

class BindImageExternal : public BindComponent {
public:
    engine::Weak<engine::Image> Target;
    void Bind(const DataContext& context) override;
};

class BindImageFill : public BindComponent {
public:
    void Bind(const DataContext& context) override;

private:
    engine::Weak<engine::Image> _target;
};

class BindImageVisible : public BindComponent {
public:
    void Bind(const DataContext& context) override;

private:
    engine::Weak<engine::Image> _target;
};

class BindRawImage : public BindComponent {
public:
    void Bind(const DataContext& context) override;

private:
    engine::Weak<engine::RawImage> _target;
};
