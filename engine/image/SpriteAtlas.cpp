/*
 * Builds sprites from resources, either one per picture or many from a JSON list. Load reads the
 * text and its picture, decodes the picture and hands both to Parse, which checks each entry
 * before Add stores it. Sprites share ownership of the texture, so they keep it alive without the
 * atlas. A missing resource gives null, while bad data throws, and callers have to handle both.
 */
#include "engine/image/SpriteAtlas.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Resources.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, std::string name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    // The size has to be read before the texture is moved into the sprite below. A null texture
    // leaves the default rectangle.
    if (texture)
        sprite->rect = {0, 0, static_cast<float>(texture->width()),
                        static_cast<float>(texture->height())};
    sprite->texture = std::move(texture);
    return sprite;
}

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
    if (!sprite)
        return;
    // The list is extended only after the map accepted the name, so both hold the same sprites. A
    // second sprite of the same name throws and the first one stays.
    if (!_sprites.emplace(sprite->name, sprite).second)
        throw std::runtime_error("atlas " + _name + ": duplicate sprite " + sprite->name);
    _ordered.push_back(std::move(sprite));
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    return Find(name, 0);
}

std::shared_ptr<Sprite> SpriteAtlas::Find(const std::string& name, int depth) const {
    if (auto it = _sprites.find(name); it != _sprites.end())
        return it->second;
    // Own sprites are checked before the depth, so an atlas 17 links down is still searched but
    // its fallbacks are not.
    if (depth > 16)
        return nullptr;  // fallback chains are shallow; this stops cycles
    for (auto& f : fallbacks)
        if (f && f.get() != this)
            if (auto s = f->Find(name, depth + 1))
                return s;
    return nullptr;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(std::string name, const std::string& json,
                                                std::shared_ptr<Texture> texture) {
    // With exceptions turned off, bad text comes back as a discarded value, and the error below
    // can name the atlas.
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        throw std::runtime_error("atlas " + name + ": not a JSON object");
    auto atlas = std::make_shared<SpriteAtlas>(std::move(name));
    atlas->_texture = texture;
    auto sprites = doc.find("sprites");
    if (sprites == doc.end() || !sprites->is_array())
        throw std::runtime_error("atlas " + atlas->_name + ": no sprite list");
    float tw = texture ? static_cast<float>(texture->width()) : 0;
    float th = texture ? static_cast<float>(texture->height()) : 0;
    for (auto& entry : *sprites) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
            throw std::runtime_error("atlas " + atlas->_name + ": sprite without a name");
        // An absent key takes the fallback, but a key of the wrong type throws, so a typing slip
        // in the data is not hidden by a default.
        auto number = [&](const char* key, float fallback) {
            auto it = entry.find(key);
            if (it == entry.end())
                return fallback;
            if (!it->is_number())
                throw std::runtime_error("atlas " + atlas->_name + ": bad " + key);
            return it->get<float>();
        };
        auto s = std::make_shared<Sprite>();
        s->name = entry["name"].get<std::string>();
        s->texture = texture;
        s->rect = {number("x", 0), number("y", 0), number("width", 0), number("height", 0)};
        s->pivot = {number("pivotX", 0.5f), number("pivotY", 0.5f)};
        // The border is optional; when given it must be four numbers of zero or more, in the order
        // left, bottom, right, top.
        if (auto border = entry.find("border"); border != entry.end()) {
            if (!border->is_array() || border->size() != 4)
                throw std::runtime_error("atlas " + atlas->_name + ": bad border of " + s->name);
            float b[4];
            for (int i = 0; i < 4; ++i) {
                if (!(*border)[i].is_number() || (*border)[i].get<float>() < 0)
                    throw std::runtime_error("atlas " + atlas->_name + ": bad border of " +
                                             s->name);
                b[i] = (*border)[i].get<float>();
            }
            s->borderLeft = b[0];
            s->borderBottom = b[1];
            s->borderRight = b[2];
            s->borderTop = b[3];
        }
        // In a texture 64 wide, x 60 with width 8 reaches 68 and is refused, while x 56 reaches 64
        // and passes. Without a texture only the signs can be checked.
        if (s->rect.x < 0 || s->rect.y < 0 || s->rect.width < 0 || s->rect.height < 0 ||
            (texture && (s->rect.x + s->rect.width > tw || s->rect.y + s->rect.height > th)))
            throw std::runtime_error("atlas " + atlas->_name + ": sprite " + s->name +
                                     " lies outside the texture");
        atlas->Add(std::move(s));
    }
    return atlas;
}

namespace {
// Keeps the trailing slash, so "ui/icons" gives "ui/" and a file name can be appended directly.
std::string Folder(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string BaseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const Resources& resources, const std::string& path,
                                               const DecodeLimits& limits) {
    auto json = resources.LoadText(path + ".json");
    if (!json)
        return nullptr;
    std::string picture = path + ".png";
    // This first parse only looks for the picture's name. Unreadable text is not an object, so the
    // default name stays, and Parse throws for it once the picture has loaded.
    auto doc = nlohmann::json::parse(*json, nullptr, false);
    if (doc.is_object() && doc.contains("texture") && doc["texture"].is_string()) {
        std::string file = doc["texture"].get<std::string>();
        // The name is joined to the atlas folder, so a leading slash or ".." anywhere in it is
        // refused, even within a longer name such as "a..b.png".
        if (file.find("..") != std::string::npos || (!file.empty() && file[0] == '/'))
            throw std::runtime_error("atlas " + path + ": texture path leaves the atlas folder");
        picture = Folder(path) + file;
    }
    auto bytes = resources.LoadBytes(picture);
    if (!bytes)
        return nullptr;
    auto texture = Texture::Decode(*bytes, limits);
    texture->name = picture;
    return Parse(BaseName(path), *json, std::move(texture));
}

std::shared_ptr<Sprite> LoadSprite(const Resources& resources, const std::string& path,
                                   const DecodeLimits& limits) {
    // The first name that exists wins, and the last try is the path itself, for callers who
    // include the extension. A picture that fails to decode throws instead of moving on to the
    // next extension.
    for (const char* ext : {".png", ".jpg", ".jpeg", ""}) {
        if (auto bytes = resources.LoadBytes(path + ext)) {
            auto texture = Texture::Decode(*bytes, limits);
            texture->name = path;
            return Sprite::FromTexture(std::move(texture), BaseName(path));
        }
    }
    return nullptr;
}

}  // namespace engine
