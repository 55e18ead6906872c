// "Prefabs/Tile": one tile, upright, its larger half on top. The face is bound to "tile", the
// 18 pip places to "dot" (their sprite) and "dot-{row}-{column}" (shown or not), the outline to
// "highlight"; the face carries the drop shadow and the root the alpha group and the pointer
// handler that plays the tile. The pictures are the default skin of the "Game" atlas until the
// table loads the seat's own.

#include <string>

#include "app/templates/Kit.h"
#include "app/templates/SeatParts.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "table/TileController.h"
#include "table/TilePlayer.h"
#include "table/TileView.h"
#include "ui/BindImage.h"
#include "ui/BindVisible.h"
#include "ui/DataBindContext.h"

namespace {

constexpr float WIDTH = 120;
constexpr float HEIGHT = 240;
constexpr float PIP = 22;
constexpr float PIP_STEP = 32;  // between pip centres, in both directions
constexpr float OUTLINE = 8;
constexpr const char* SKIN = "tile-300";

}  // namespace

void BuildTile(engine::GameObject& root) {
    kit::Root(root).SetSizeDelta({WIDTH, HEIGHT});
    root.SetTag("Tile");
    root.AddComponent<engine::AlphaGroup>();
    root.AddComponent<TileController>();
    root.AddComponent<TileView>();
    root.AddComponent<TilePlayer>();
    root.AddComponent<DataBindContext>();

    engine::GameObject* highlight =
        kit::AddObject("Highlight", &root, {WIDTH + 2 * OUTLINE, HEIGHT + 2 * OUTLINE});
    kit::Bind<BindVisible>(kit::AddShape(highlight, Theme::SPRITE_PANEL_SMALL, Theme::ACCENT),
                           "highlight");
    highlight->SetActive(false);

    engine::GameObject* face = kit::AddObject("Face", &root, {WIDTH, HEIGHT});
    auto* faceImage = seatkit::Dress(kit::AddFill(face, Theme::PANEL), std::string(SKIN) + "-down",
                                     Theme::TEXT_LIGHT, Theme::TILE_BACK);
    faceImage->raycastTarget = true;  // the tile is what a pointer presses and drags
    kit::Bind<BindImage>(faceImage, "tile");
    auto* shadow = face->AddComponent<engine::Shadow>();
    shadow->effectColor = Theme::SHADOW;
    shadow->effectDistance = TileView::ORIGINAL_SHADOW;

    const auto dotSprite = seatkit::GameSprite(std::string(SKIN) + "-dot");
    // Rows 0 to 2 fill the upper half, 3 to 5 the lower; column 1 is the middle.
    for (int row = 0; row < TileView::ROWS; ++row) {
        const float halfCentre = row < 3 ? HEIGHT / 4 : -HEIGHT / 4;
        const float y = halfCentre - static_cast<float>(row % 3 - 1) * PIP_STEP;
        for (int column = 0; column < TileView::COLUMNS; ++column) {
            const float x = static_cast<float>(column - 1) * PIP_STEP;
            engine::GameObject* dot =
                kit::AddObject(TileView::DotKey(row, column), &root, {PIP, PIP}, {x, y});
            auto* pip = kit::AddFill(dot, dotSprite ? Theme::TEXT_LIGHT : Theme::TEXT_DARK);
            pip->sprite = dotSprite;
            kit::Bind<BindImage>(pip, "dot");
            kit::Bind<BindVisible>(pip, TileView::DotKey(row, column));
            dot->SetActive(false);
        }
    }
}
