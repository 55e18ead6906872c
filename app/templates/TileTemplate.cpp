// "Prefabs/Tile": one tile, upright, its larger half on top. The face is bound to "tile", the
// 18 pip places to "dot" (their sprite) and "dot-{row}-{column}" (shown or not), the outline to
// "highlight"; the face carries the drop shadow and the root the alpha group.

#include <memory>

#include "app/templates/TemplateParts.h"
#include "app/templates/Templates.h"
#include "app/ui/Theme.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "table/TileController.h"
#include "table/TileView.h"
#include "ui/BindImage.h"
#include "ui/BindVisible.h"
#include "ui/DataBindContext.h"

namespace {

using templateparts::Rect;

constexpr float WIDTH = 120;
constexpr float HEIGHT = 240;
constexpr float PIP = 22;
constexpr float PIP_STEP = 32;  // between pip centres, in both directions
constexpr float OUTLINE = 8;

engine::Image* Plain(engine::GameObject* object, engine::Vector2 size, engine::Color color) {
    Rect(object).SetSizeDelta(size);
    auto* image = object->AddComponent<engine::Image>();
    image->color = color;
    image->raycastTarget = false;
    return image;
}

void BuildTile(engine::GameObject& root) {
    root.SetTransform(std::make_unique<engine::RectTransform>());
    root.TransformAs<engine::RectTransform>()->SetSizeDelta({WIDTH, HEIGHT});
    root.SetTag("Tile");
    root.AddComponent<engine::AlphaGroup>();
    root.AddComponent<TileController>();
    root.AddComponent<TileView>();
    root.AddComponent<DataBindContext>();

    engine::GameObject* highlight = engine::CreateUIObject("Highlight", &root);
    Plain(highlight, {WIDTH + 2 * OUTLINE, HEIGHT + 2 * OUTLINE}, Theme::ACCENT);
    highlight->AddComponent<BindVisible>()->Tag = "highlight";
    highlight->SetActive(false);

    engine::GameObject* face = engine::CreateUIObject("Face", &root);
    auto* faceImage = Plain(face, {WIDTH, HEIGHT}, Theme::PANEL);
    faceImage->raycastTarget = true;  // the tile is what a pointer presses and drags
    face->AddComponent<BindImage>()->Tag = "tile";
    auto* shadow = face->AddComponent<engine::Shadow>();
    shadow->effectColor = Theme::SHADOW;
    shadow->effectDistance = TileView::ORIGINAL_SHADOW;

    engine::GameObject* divider = engine::CreateUIObject("Divider", &root);
    Plain(divider, {WIDTH - 2 * OUTLINE, 4}, Theme::PANEL_BORDER);

    // Rows 0 to 2 fill the upper half, 3 to 5 the lower; column 1 is the middle.
    for (int row = 0; row < TileView::ROWS; ++row) {
        const float halfCentre = row < 3 ? HEIGHT / 4 : -HEIGHT / 4;
        const float y = halfCentre - static_cast<float>(row % 3 - 1) * PIP_STEP;
        for (int column = 0; column < TileView::COLUMNS; ++column) {
            const float x = static_cast<float>(column - 1) * PIP_STEP;
            engine::GameObject* dot = engine::CreateUIObject(TileView::DotKey(row, column), &root);
            Plain(dot, {PIP, PIP}, Theme::TEXT_DARK);
            Rect(dot).SetAnchoredPosition({x, y});
            dot->AddComponent<BindImage>()->Tag = "dot";
            dot->AddComponent<BindVisible>()->Tag = TileView::DotKey(row, column);
            dot->SetActive(false);
        }
    }
}

}  // namespace

void RegisterTileTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(TileController::TEMPLATE, BuildTile);
}
