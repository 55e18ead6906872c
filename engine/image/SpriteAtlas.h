#pragma once
// A sprite atlas: one PNG and a small JSON file naming its rectangles.
//   <path>.json: {"texture": "file.png" (optional, default <path>.png next to it),
//                 "sprites": [{"name": "tap", "x": 0, "y": 0, "width": 64, "height": 64,
//                              "pivotX": 0.5, "pivotY": 0.5, "border": [l, b, r, t]}]}
// The rectangle's y counts from the top of the picture. Atlases can name fallback atlases,
// searched in order after their own sprites (the rich-text sprite set uses that).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/image/Sprite.h"

namespace engine {

class Resources;

class SpriteAtlas {
public:
    explicit SpriteAtlas(std::string name) : _name(std::move(name)) {}

    // Throws std::runtime_error for malformed JSON or rectangles outside the texture.
    static std::shared_ptr<SpriteAtlas> Parse(std::string name, const std::string& json,
                                              std::shared_ptr<Texture> texture);
    // Loads "<path>.json" and its picture from the resources; null when either is missing.
    // Malformed data throws.
    static std::shared_ptr<SpriteAtlas> Load(const Resources& resources, const std::string& path,
                                             const DecodeLimits& limits = {});

    const std::string& name() const { return _name; }
    std::shared_ptr<Texture> texture() const { return _texture; }
    void SetTexture(std::shared_ptr<Texture> texture) { _texture = std::move(texture); }

    void Add(std::shared_ptr<Sprite> sprite);
    // Own sprite, else the first found in the fallbacks (depth first); null if none.
    std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
    // Own sprites in the order of the file.
    const std::vector<std::shared_ptr<Sprite>>& sprites() const { return _ordered; }

    std::vector<std::shared_ptr<SpriteAtlas>> fallbacks;

private:
    std::shared_ptr<Sprite> Find(const std::string& name, int depth) const;
    std::string _name;
    std::shared_ptr<Texture> _texture;
    std::map<std::string, std::shared_ptr<Sprite>> _sprites;
    std::vector<std::shared_ptr<Sprite>> _ordered;
};

// Loads a single sprite from "<path>.png" (or "<path>.jpg"); null when missing.
std::shared_ptr<Sprite> LoadSprite(const Resources& resources, const std::string& path,
                                   const DecodeLimits& limits = {});

}  // namespace engine
