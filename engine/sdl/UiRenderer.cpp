/*
 * Draws a UI draw list with an SDL renderer: Draw clears to black, then clips and draws the items
 * in list order, a shadow before its item. DrawItemNow turns an item into a Frame, its local axes
 * in logical pixels, and passes it on by kind; the drawing ends in Quad or RadialFill, where the
 * letterbox maps points to output pixels. Pictures and rendered text are cached as SDL textures
 * stamped with the frame number, and Evict drops those out of use. The SDL renderer is borrowed
 * and has to outlive this object.
 */
#include "engine/sdl/UiRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float EPS = 1e-4f;

// Clamped first, since 1.2 would give 306 and wrap to 50 in 8 bits. 0.5 becomes 128.
Uint8 To8(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(const Color& c) {
    return {To8(c.r), To8(c.g), To8(c.b), To8(c.a)};
}

Vector2 Add(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
Vector2 Mul(Vector2 a, float s) {
    return {a.x * s, a.y * s};
}

// Sprite borders arrive with the sliced-image model; until then sprites have none.
template <class S>
void BordersOf(const S& s, float& left, float& bottom, float& right, float& top) {
    // Chosen at compile time. Just borderLeft is tested, so a sprite type that has it must have
    // the other three as well.
    if constexpr (requires { s.borderLeft; }) {
        left = s.borderLeft;
        bottom = s.borderBottom;
        right = s.borderRight;
        top = s.borderTop;
    } else {
        left = bottom = right = top = 0;
    }
}

}  // namespace

// The item's local frame in logical pixels: a local point (x right, y down from the rectangle's
// top-left corner, in logical pixels before rotation) lands at origin + x*ux + y*uy.
struct UiRenderer::Frame {
    Vector2 origin, ux{1, 0}, uy{0, 1};
    float width = 0, height = 0;

    // Corners 0, 1 and 3 are top-left, top-right and bottom-left. Dividing a side by the
    // rectangle's size gives an axis that already contains the rotation: a width of 200 whose side
    // runs (0, 200) gives ux = (0, 1), a quarter turn. The offset moves the origin, which is how a
    // shadow is displaced.
    static Frame Of(const DrawItem& item, Vector2 offset) {
        Frame f;
        f.width = item.rect.width;
        f.height = item.rect.height;
        f.origin = Add(item.corners[0], offset);
        float rad = item.rotation * std::numbers::pi_v<float> / 180.0f;
        Vector2 rx{std::cos(rad), std::sin(rad)}, ry{-std::sin(rad), std::cos(rad)};
        if (item.flipX)
            rx = Mul(rx, -1);
        Vector2 dx{item.corners[1].x - item.corners[0].x, item.corners[1].y - item.corners[0].y};
        Vector2 dy{item.corners[3].x - item.corners[0].x, item.corners[3].y - item.corners[0].y};
        // A side of no length has no direction, so the axis then comes from the item's rotation
        // and flip.
        f.ux = f.width > EPS ? Mul(dx, 1 / f.width) : rx;
        f.uy = f.height > EPS ? Mul(dy, 1 / f.height) : ry;
        return f;
    }
    Vector2 At(float x, float y) const { return Add(origin, Add(Mul(ux, x), Mul(uy, y))); }
    // Mirrored and upside-down frames are refused too: their edges would come out in reverse order
    // and the rectangle path in Quad would drop them.
    bool AxisAligned() const {
        return std::abs(ux.y) < EPS && std::abs(uy.x) < EPS && ux.x > 0 && uy.y > 0;
    }
};

// _metrics takes the member because the parameter is empty after the move, so _fonts must be
// declared before _metrics.
UiRenderer::UiRenderer(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts)
    : _renderer(renderer), _fonts(std::move(fonts)), _metrics(_fonts) {}

// SDL destroys a renderer's textures along with it, so this has to run while the renderer still
// exists.
UiRenderer::~UiRenderer() {
    for (auto& [key, t] : _textures)
        if (t.texture)
            SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : _texts)
        if (t.texture)
            SDL_DestroyTexture(t.texture);
}

void UiRenderer::Draw(const std::vector<DrawItem>& items, const Letterbox& box) {
    _box = box;
    // Raised before drawing, so that textures used now carry the current number for Evict.
    ++_frame;
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    for (const DrawItem& item : items) {
        if (!SetClip(item))
            continue;
        if (item.shadowColor && item.shadowColor->a > 0)
            DrawItemNow(item, item.shadowOffset, &*item.shadowColor);
        DrawItemNow(item, {}, nullptr);
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    // Runs after the last item, when no cached texture is being drawn from.
    if (_frame % 120 == 0)
        Evict();
}

bool UiRenderer::SetClip(const DrawItem& item) {
    // Nothing is drawn on the bars: the picture's area is the outermost clip.
    float x0 = static_cast<float>(_box.viewportX), y0 = static_cast<float>(_box.viewportY);
    float x1 = x0 + _box.viewportWidth, y1 = y0 + _box.viewportHeight;
    if (item.clip) {
        Rect c = _box.ToOutput(*item.clip);
        x0 = std::max(x0, c.x);
        y0 = std::max(y0, c.y);
        x1 = std::min(x1, c.x + c.width);
        y1 = std::min(y1, c.y + c.height);
    }
    // The edges are rounded, not the size, so that clips sharing an edge stay flush. From 10.4 to
    // 20.6 the clip runs from 10 to 21, 11 pixels wide, where rounding the width alone would give
    // 10.
    SDL_Rect r{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), 0, 0};
    r.w = static_cast<int>(std::lround(x1)) - r.x;
    r.h = static_cast<int>(std::lround(y1)) - r.y;
    if (r.w <= 0 || r.h <= 0)
        return false;  // SDL would read an empty clip as no clip at all
    SDL_RenderSetClipRect(_renderer, &r);
    return true;
}

// The override is the shadow's colour, or null for the item itself. Labels get the pointer and not
// the chosen colour, because their runs carry colours of their own.
void UiRenderer::DrawItemNow(const DrawItem& item, Vector2 offset, const Color* override) {
    Frame f = Frame::Of(item, offset);
    Color color = override ? *override : item.color;
    switch (item.kind) {
        case DrawItem::Kind::Image:
            DrawImage(item, f, color);
            break;
        case DrawItem::Kind::RawImage: {
            SDL_Texture* tex = item.texture ? TextureOf(item.texture) : nullptr;
            const Rect& uv = item.uvRect;
            Quad(f, 0, 0, f.width, f.height, tex, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height,
                 color);
            break;
        }
        case DrawItem::Kind::Label:
            DrawLabel(item, f, override);
            break;
        case DrawItem::Kind::Fill:
            Quad(f, 0, 0, f.width, f.height, nullptr, 0, 0, 1, 1, color);
            break;
    }
}

// Works out which part of the texture the sprite covers and which part of the rectangle is drawn,
// then cuts both according to the image type. Without a texture the shape is drawn in plain
// colour.
void UiRenderer::DrawImage(const DrawItem& item, const Frame& f, const Color& color) {
    const Sprite* sprite = item.sprite.get();
    SDL_Texture* tex = sprite && sprite->texture ? TextureOf(sprite->texture) : nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float tw = 1, th = 1;
    if (tex) {
        tw = static_cast<float>(std::max(1, sprite->texture->width()));
        th = static_cast<float>(std::max(1, sprite->texture->height()));
        // Texture coordinates are fractions of the texture's size: a sprite at x 32, 64 wide, in a
        // 256 wide texture spans 0.125 to 0.375.
        u0 = sprite->rect.x / tw;
        v0 = sprite->rect.y / th;
        u1 = (sprite->rect.x + sprite->rect.width) / tw;
        v1 = (sprite->rect.y + sprite->rect.height) / th;
    }
    float x0 = 0, y0 = 0, x1 = f.width, y1 = f.height;
    if (item.preserveAspect && tex && sprite->rect.width > 0 && sprite->rect.height > 0 &&
        item.imageType != Image::Type::Sliced) {
        float aspect = sprite->rect.width / sprite->rect.height;
        // The side that is too long is shortened and the picture centred: a square sprite in a 200
        // x 100 rectangle is drawn from x 50 to 150.
        if (f.width / std::max(f.height, EPS) > aspect) {
            float w = f.height * aspect;
            x0 = (f.width - w) / 2;
            x1 = x0 + w;
        } else {
            float h = f.width / aspect;
            y0 = (f.height - h) / 2;
            y1 = y0 + h;
        }
    }
    switch (item.imageType) {
        case Image::Type::Simple:
            Quad(f, x0, y0, x1, y1, tex, u0, v0, u1, v1, color);
            return;
        case Image::Type::Sliced: {
            float l = 0, b = 0, r = 0, t = 0;
            if (sprite)
                BordersOf(*sprite, l, b, r, t);
            if (!tex || l + b + r + t <= 0) {
                Quad(f, x0, y0, x1, y1, tex, u0, v0, u1, v1, color);
                return;
            }
            // Borders keep their size (sprite pixels are UI units); they shrink together when
            // the rectangle is smaller than both.
            float bl = l * item.scale.x, br = r * item.scale.x;
            float bt = t * item.scale.y, bb = b * item.scale.y;
            // Borders of 30 and 30 in a width of 40 get k = 2/3 and become 20 each, leaving no
            // width for the middle column.
            if (bl + br > f.width && bl + br > 0) {
                float k = f.width / (bl + br);
                bl *= k;
                br *= k;
            }
            if (bt + bb > f.height && bt + bb > 0) {
                float k = f.height / (bt + bb);
                bt *= k;
                bb *= k;
            }
            float xs[4] = {0, bl, f.width - br, f.width};
            float ys[4] = {0, bt, f.height - bb, f.height};
            // The texture is cut at the unscaled borders while xs and ys use the scaled, perhaps
            // shrunk ones, so a squeezed border still shows its whole picture.
            float us[4] = {u0, u0 + l / tw, u1 - r / tw, u1};
            float vs[4] = {v0, v0 + t / th, v1 - b / th, v1};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                        Quad(f, xs[i], ys[j], xs[i + 1], ys[j + 1], tex, us[i], vs[j], us[i + 1],
                             vs[j + 1], color);
            return;
        }
        case Image::Type::Filled: {
            float a = std::clamp(item.fillAmount, 0.0f, 1.0f);
            if (a <= 0)
                return;
            // Rectangle and texture are cut by the same share, so the picture is uncovered and not
            // squeezed. At 0.25 from the right, a 200 wide image is drawn from x 150, with u
            // starting three quarters of the way along.
            switch (item.fillMethod) {
                case Image::FillMethod::Horizontal:
                    if (item.fillOrigin == 1) {  // from the right
                        float nx = x1 - (x1 - x0) * a;
                        Quad(f, nx, y0, x1, y1, tex, u1 - (u1 - u0) * a, v0, u1, v1, color);
                    } else {
                        float nx = x0 + (x1 - x0) * a;
                        Quad(f, x0, y0, nx, y1, tex, u0, v0, u0 + (u1 - u0) * a, v1, color);
                    }
                    return;
                case Image::FillMethod::Vertical:
                    // Local y runs downwards, so filling from the top keeps y0 fixed and the other
                    // origin keeps y1.
                    if (item.fillOrigin == 1) {  // from the top
                        float ny = y0 + (y1 - y0) * a;
                        Quad(f, x0, y0, x1, ny, tex, u0, v0, u1, v0 + (v1 - v0) * a, color);
                    } else {
                        float ny = y1 - (y1 - y0) * a;
                        Quad(f, x0, ny, x1, y1, tex, u0, v1 - (v1 - v0) * a, u1, v1, color);
                    }
                    return;
                case Image::FillMethod::Radial360:
                    RadialFill(item, f, x0, y0, x1, y1, tex, u0, v0, u1, v1, color);
                    return;
            }
            return;
        }
    }
}

// Draws a part of the frame as an upright rectangle where it can, otherwise as two triangles.
// Texture coordinates that run backwards also take the triangles, as a source rectangle cannot
// express them. Empty and fully transparent quads are dropped here, so callers need not check.
void UiRenderer::Quad(const Frame& f, float x0, float y0, float x1, float y1, SDL_Texture* tex,
                      float u0, float v0, float u1, float v1, const Color& color) {
    if (x1 - x0 <= 0 || y1 - y0 <= 0 || color.a <= 0)
        return;
    SDL_Color c = ToSdl(color);
    if (f.AxisAligned() && (!tex || (u1 > u0 && v1 > v0))) {
        // Edges snap to whole pixels so that neighbours (the patches of a sliced image) share
        // them exactly: no seams, no overlaps.
        Vector2 p0 = _box.ToOutput(f.At(x0, y0)), p1 = _box.ToOutput(f.At(x1, y1));
        float l = std::round(p0.x), t = std::round(p0.y), r = std::round(p1.x),
              b = std::round(p1.y);
        // A quad from 10.1 to 10.4 snaps to 10 on both sides and is not drawn.
        if (r <= l || b <= t)
            return;
        SDL_FRect dst{l, t, r - l, b - t};
        if (!tex) {
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(_renderer, &dst);
            return;
        }
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // The rectangle copy takes whole texels, so the coordinates are rounded, and at least one
        // texel is kept so that a thin slice does not get an empty source.
        SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                     0, 0};
        src.w = std::max(1, static_cast<int>(std::lround(u1 * tw)) - src.x);
        src.h = std::max(1, static_cast<int>(std::lround(v1 * th)) - src.y);
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        SDL_RenderCopyF(_renderer, tex, &src, &dst);
        return;
    }
    Vector2 p[4] = {f.At(x0, y0), f.At(x1, y0), f.At(x1, y1), f.At(x0, y1)};
    float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vector2 o = _box.ToOutput(p[i]);
        v[i].position = {o.x, o.y};
        v[i].color = c;
        v[i].tex_coord = {uv[i][0], uv[i][1]};
    }
    if (tex) {
        // The colour travels in the vertices here, so the tint that a rectangle copy may have left
        // on this shared texture is set back to neutral.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(_renderer, tex, v, 4, indices, 6);
}

// Builds a fan of triangles in local coordinates and maps its points through the frame, so rotated
// images need no special case. DrawImage returns before this for an amount of 0.
void UiRenderer::RadialFill(const DrawItem& item, const Frame& f, float x0, float y0, float x1,
                            float y1, SDL_Texture* tex, float u0, float v0, float u1, float v1,
                            const Color& color) {
    // The sector swept from the origin side (0 bottom, 1 right, 2 top, 3 left) around the
    // centre, clockwise on the screen unless fillClockwise is off, cut at the rectangle's edges.
    float amount = std::clamp(item.fillAmount, 0.0f, 1.0f);
    const float pi = std::numbers::pi_v<float>;
    // Angles on the screen (y down): 0 points right, pi/2 points down.
    float start = pi / 2;  // bottom
    switch (item.fillOrigin) {
        case 1:
            start = 0;
            break;
        case 2:
            start = -pi / 2;
            break;
        case 3:
            start = pi;
            break;
        default:
            break;
    }
    // With y down, a growing angle turns clockwise: from pi/2 at the bottom to pi at the left.
    float dir = item.fillClockwise ? 1.0f : -1.0f;
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    auto edgePoint = [&](float angle) {
        // Where the ray from the centre leaves the unit square [-1,1]^2, scaled to the rect.
        float dx = std::cos(angle), dy = std::sin(angle);
        // Stretches the direction until its larger part is 1. At 45 degrees both parts are 0.707,
        // k is 1.414 and the point is the rectangle's corner, whatever its shape. The divisor is
        // at least 0.707, so it cannot be zero.
        float k = 1 / std::max(std::abs(dx), std::abs(dy));
        return Vector2{cx + dx * k * hw, cy + dy * k * hh};
    };
    std::vector<Vector2> fan{{cx, cy}};
    const int steps = 64;
    // A full turn has 64 slices; an amount of 0.25 has 16, which takes 17 edge points. The minimum
    // of two gives one triangle and keeps n - 1 from being zero.
    int n = std::max(2, static_cast<int>(std::ceil(steps * amount)) + 1);
    for (int i = 0; i < n; ++i) {
        float t = amount * static_cast<float>(i) / static_cast<float>(n - 1);
        fan.push_back(edgePoint(start + dir * t * 2 * pi));
    }
    SDL_Color c = ToSdl(color);
    std::vector<SDL_Vertex> verts;
    for (Vector2 p : fan) {
        Vector2 o = _box.ToOutput(f.At(p.x, p.y));
        // Taken from the point's place in the rectangle, so the picture stays put while the sector
        // grows.
        float u = u0 + (u1 - u0) * (p.x - x0) / std::max(x1 - x0, EPS);
        float v = v0 + (v1 - v0) * (p.y - y0) / std::max(y1 - y0, EPS);
        verts.push_back({{o.x, o.y}, c, {u, v}});
    }
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
    if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    SDL_RenderGeometry(_renderer, tex, verts.data(), static_cast<int>(verts.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

// Layout positions are in unscaled label units and are multiplied by the item's scale when passed
// to Quad. The first pass gathers the metrics of each line and the second draws, because a run
// cannot be placed before the largest ascent and descent on its line are known.
void UiRenderer::DrawLabel(const DrawItem& item, const Frame& f, const Color* override) {
    const LabelLayout& layout = item.layout;
    if (layout.runs.empty())
        return;
    const Font* font = item.font.get();
    float sx = item.scale.x, sy = item.scale.y;
    // Baselines: each line's content is centred in its line box on a shared baseline.
    struct LineMetrics {
        float top = 0, height = 0, ascent = 0, descent = 0;
    };
    std::map<int, LineMetrics> lines;
    for (const auto& run : layout.runs) {
        LineMetrics& m = lines[run.line];
        m.top = run.y;
        m.height = run.height;
        // An inline sprite is as tall as the font size, with 0.8 of it above the baseline and 0.2
        // below; the drawing code further down uses the same 0.8.
        float a = run.kind == TextRun::Kind::Sprite
                      ? run.style.size * 0.8f
                      : _metrics.Ascent(font, run.style.size, run.style.bold);
        float d = run.kind == TextRun::Kind::Sprite
                      ? run.style.size * 0.2f
                      : _metrics.Descent(font, run.style.size, run.style.bold);
        m.ascent = std::max(m.ascent, a);
        m.descent = std::max(m.descent, d);
    }
    for (const auto& run : layout.runs) {
        const LineMetrics& m = lines[run.line];
        float baseline = m.top + (m.height - (m.ascent + m.descent)) / 2 + m.ascent;
        Color color = override ? *override : run.style.color;
        // A shadow follows the run's transparency relative to the label's: a run at 0.4 in a label
        // at 0.8 halves the shadow's alpha. The clamp keeps a more opaque run from strengthening
        // it.
        if (override)
            color.a *=
                item.color.a > 0 ? std::clamp(run.style.color.a / item.color.a, 0.f, 1.f) : 1.0f;
        if (color.a <= 0)
            continue;
        if (run.kind == TextRun::Kind::Sprite) {
            if (!run.sprite || !run.sprite->texture)
                continue;
            SDL_Texture* tex = TextureOf(run.sprite->texture);
            float tw = static_cast<float>(std::max(1, run.sprite->texture->width()));
            float th = static_cast<float>(std::max(1, run.sprite->texture->height()));
            const Rect& r = run.sprite->rect;
            float size = run.style.size;
            float top = baseline - size * 0.8f;
            // A sprite keeps its own colours and takes the run's alpha; as a shadow it is tinted
            // with the shadow's colour.
            Color tint = override ? color : Color{1, 1, 1, color.a};
            Quad(f, run.x * sx, top * sy, (run.x + run.width) * sx, (top + size) * sy, tex,
                 r.x / tw, r.y / th, (r.x + r.width) / tw, (r.y + r.height) / th, tint);
            continue;
        }
        // Blank runs need no glyphs but still get their underline or strikethrough below.
        bool blank = run.text.find_first_not_of(" \t") == std::string::npos;
        if (!blank) {
            // Text is rasterised at its final size in output pixels, so it is drawn close to one
            // to one: size 24 at item scale 1.5 and box scale 2 asks for 72. Beyond 512 the
            // rendered text is enlarged instead.
            float pixels = run.style.size * sy * _box.scale;
            int px = std::clamp(static_cast<int>(std::lround(pixels)), 1, 512);
            FontCache::Face face = _fonts->Get(font, px, run.style.bold, run.style.italic);
            if (face.font) {
                if (const CachedText* t = TextOf(face.font, run.text)) {
                    // Brings font pixels back to label units: with 24 / 72, a text 300 pixels wide
                    // is 100 units.
                    float unitsPerPixel = run.style.size / static_cast<float>(px);
                    float ascent = static_cast<float>(TTF_FontAscent(face.font)) * unitsPerPixel;
                    float top = baseline - ascent;
                    float height = static_cast<float>(t->height) * unitsPerPixel;
                    // The drawn width is the font's; it is squeezed only when the layout was
                    // measured narrower (another measurer), so text never outgrows its layout.
                    float width = static_cast<float>(t->width) * unitsPerPixel;
                    // A difference of up to 8 percent is let through: for a run 100 wide, 106
                    // stays and 110 becomes 100.
                    if (width > run.width * 1.08f)
                        width = run.width;
                    Quad(f, run.x * sx, top * sy, (run.x + width) * sx, (top + height) * sy,
                         t->texture, 0, 0, 1, 1, color);
                }
            }
        }
        // At least one output pixel, since a thinner line could vanish when Quad snaps its edges.
        float thickness = std::max(run.style.size * 0.06f, 1.0f / std::max(_box.scale * sy, EPS));
        if (run.style.underline) {
            float y = baseline + run.style.size * 0.1f;
            Quad(f, run.x * sx, y * sy, (run.x + run.width) * sx, (y + thickness) * sy, nullptr, 0,
                 0, 1, 1, color);
        }
        if (run.style.strikethrough) {
            float y = baseline - run.style.size * 0.3f;
            Quad(f, run.x * sx, y * sy, (run.x + run.width) * sx, (y + thickness) * sy, nullptr, 0,
                 0, 1, 1, color);
        }
    }
}

// Uploads the picture on first use and then returns the same SDL texture. The entry holds a weak
// reference, so the cache does not keep pictures alive. Pixels are read at upload and not compared
// again on later calls.
SDL_Texture* UiRenderer::TextureOf(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0)
        return nullptr;
    auto it = _textures.find(texture.get());
    if (it != _textures.end()) {
        auto owner = it->second.owner.lock();
        if (owner.get() == texture.get()) {
            it->second.lastUsed = _frame;
            return it->second.texture;
        }
        // Another texture at the address of a dead one.
        if (it->second.texture)
            SDL_DestroyTexture(it->second.texture);
        _textures.erase(it);
    }
    SDL_Texture* tex =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                          texture->width(), texture->height());
    if (tex) {
        SDL_UpdateTexture(tex, nullptr, texture->pixels().data(), texture->width() * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    }
    _textures[texture.get()] = CachedTexture{texture, tex, _frame};
    return tex;
}

// Renders in white so that one texture can serve different colours, shadows included, through the
// tint in Quad. A failed render is cached as well and comes back as null. The result points into
// _texts and is valid until Evict removes the entry.
const UiRenderer::CachedText* UiRenderer::TextOf(TTF_Font* font, const std::string& text) {
    auto key = std::make_pair(font, text);
    auto it = _texts.find(key);
    if (it == _texts.end()) {
        CachedText entry;
        SDL_Surface* surface =
            TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (surface) {
            entry.texture = SDL_CreateTextureFromSurface(_renderer, surface);
            entry.width = surface->w;
            entry.height = surface->h;
            SDL_FreeSurface(surface);
            if (entry.texture) {
                SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
            }
        }
        it = _texts.emplace(std::move(key), entry).first;
    }
    it->second.lastUsed = _frame;
    return it->second.texture ? &it->second : nullptr;
}

// Pictures whose owner is gone are dropped at once, others after more than 600 idle frames, and
// texts after more than 300. As Draw calls this every 120 frames, a picture last used in frame 10
// survives the check at 600, being 590 frames idle, and goes at 720.
void UiRenderer::Evict() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.owner.expired() || _frame - it->second.lastUsed > 600) {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _texts.begin(); it != _texts.end();) {
        if (_frame - it->second.lastUsed > 300) {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            it = _texts.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
