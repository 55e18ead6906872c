#pragma once
// The one look of the client: palette, type sizes, spacing, corner radius and the few layout
// sizes every template shares. Sizes are UI units of the 1920x1080 reference canvas. The sprite
// names are those of the "Runtime" atlas (resources/Atlases, made by tools/make-atlases.py);
// the sliced sprites' corners follow CORNER_RADIUS.

#include "engine/Transform.h"

namespace Theme {
// 0xRRGGBB and an alpha of 0..1.
constexpr engine::Color Hex(unsigned rgb, float alpha = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            alpha};
}

// Palette.
inline constexpr engine::Color BACKGROUND = Hex(0x123038);        // menu and splash ground
inline constexpr engine::Color BACKGROUND_LIGHT = Hex(0x1B4450);  // bands, list rows
inline constexpr engine::Color PANEL = Hex(0xF5F2EB);             // dialogs, notices, cards
inline constexpr engine::Color PANEL_BORDER = Hex(0xD8D2C4);
inline constexpr engine::Color PRIMARY = Hex(0x2F9E6E);  // main buttons
inline constexpr engine::Color PRIMARY_PRESSED = Hex(0x257D57);
inline constexpr engine::Color SECONDARY = Hex(0x3A7BD5);  // other buttons, links
inline constexpr engine::Color SECONDARY_PRESSED = Hex(0x2E62AA);
inline constexpr engine::Color ACCENT = Hex(0xF2B33D);  // points, highlights
inline constexpr engine::Color GEMS = Hex(0x8E5BD9);
inline constexpr engine::Color SUCCESS = Hex(0x43A047);
inline constexpr engine::Color INFO = Hex(0x3A7BD5);
inline constexpr engine::Color WARNING = Hex(0xF0A030);
inline constexpr engine::Color ERROR = Hex(0xD9463F);
inline constexpr engine::Color TEXT_DARK = Hex(0x1E2A2E);   // on panels
inline constexpr engine::Color TEXT_LIGHT = Hex(0xFFFFFF);  // on the background and buttons
inline constexpr engine::Color TEXT_MUTED = Hex(0x7A8A8F);
inline constexpr engine::Color LINK = Hex(0x2E62AA);
inline constexpr engine::Color SHADE = Hex(0x000000, 0.6f);   // behind dialogs and the loader
inline constexpr engine::Color SHADOW = Hex(0x000000, 0.3f);  // under panels and buttons
inline constexpr engine::Color DEBUG_BACKGROUND = Hex(0x000000, 0.75f);
inline constexpr engine::Color DEBUG_TEXT = Hex(0x9EF0A8);

// Type sizes.
inline constexpr float TEXT_TITLE = 72;
inline constexpr float TEXT_HEADER = 52;
inline constexpr float TEXT_BUTTON = 42;
inline constexpr float TEXT_BODY = 38;
inline constexpr float TEXT_SMALL = 30;
inline constexpr float TEXT_CAPTION = 24;
inline constexpr float TEXT_DEBUG = 22;
inline constexpr const char* FONT = "fonts/DejaVuSans.ttf";  // bold: DejaVuSans-Bold.ttf

// Spacing.
inline constexpr float SPACE_XS = 8;
inline constexpr float SPACE_S = 16;
inline constexpr float SPACE_M = 24;
inline constexpr float SPACE_L = 40;
inline constexpr float SPACE_XL = 64;

// Corners and shadows.
inline constexpr float CORNER_RADIUS = 24;
inline constexpr float CORNER_RADIUS_SMALL = 12;
inline constexpr engine::Vector2 SHADOW_OFFSET{0, -8};

// Shared sizes.
inline constexpr float BUTTON_HEIGHT = 100;
inline constexpr float BUTTON_MIN_WIDTH = 300;
inline constexpr float ICON = 64;
inline constexpr float ICON_LARGE = 128;
inline constexpr float CLOSE_GLYPH = 40;  // the close cross, smaller than its ICON tap area
inline constexpr float AVATAR_SMALL = 96;
inline constexpr float AVATAR_BIG = 256;
inline constexpr float DIALOG_WIDTH = 1040;
inline constexpr float DIALOG_MIN_HEIGHT = 480;
inline constexpr float NOTICE_WIDTH = 960;
inline constexpr float NOTICE_HEIGHT = 128;
inline constexpr float NOTICE_TOP_MARGIN = 32;
inline constexpr float LOADER_PANEL = 420;
inline constexpr float SPLASH_LOGO = 360;
inline constexpr float TOP_BAR_HEIGHT = 128;
inline constexpr float DEBUG_PANEL_WIDTH = 900;

// Sprites of the "Runtime" atlas for the shapes above (sliced: white, tinted by colour).
inline constexpr const char* SPRITE_PANEL = "panel";              // corner CORNER_RADIUS
inline constexpr const char* SPRITE_PANEL_SMALL = "panel-small";  // corner CORNER_RADIUS_SMALL
inline constexpr const char* SPRITE_BUTTON = "button";            // pill ends
inline constexpr const char* SPRITE_OUTLINE = "outline";          // 4-unit frame, CORNER_RADIUS
inline constexpr const char* SPRITE_CIRCLE = "circle";
inline constexpr const char* SPRITE_WHITE = "white";    // plain fill
inline constexpr const char* SPRITE_SHADOW = "shadow";  // soft-edged panel shadow
inline constexpr const char* SPRITE_LOGO = "logo";
inline constexpr const char* SPRITE_CLOSE = "close-icon";  // icon: white, tinted
// The table rectangle of the "Game" scene, where the chain of played tiles lies.
inline constexpr engine::Vector2 TABLE_AREA{1400, 620};

// The "Game" scene's layout, in canvas units from the canvas's centre. The user's panel is a
// strip along the bottom edge (GAME_STRIP high with one hand row); the chain's rectangle lies
// above it between the side seats and below the top seat; the seats stand at their four places
// (bottom, left, top, right); the boneyard slides in from the right edge over the strip's right
// end and the table's corner below its middle line, where neither end of the chain runs. A tile
// at the chain's far left or right end may reach under a side seat's inner edge.
inline constexpr float GAME_STRIP = 260;
inline constexpr engine::Vector2 GAME_TABLE_SIZE{1400, 450};
inline constexpr engine::Vector2 GAME_TABLE_CENTER{0, -45};
inline constexpr engine::Vector2 GAME_SEAT_PLACES[] = {
    {0, -360}, {-800, 140}, {0, 355}, {800, 140}};
inline constexpr engine::Vector2 GAME_DECK_SIZE{640, 310};
inline constexpr float GAME_DECK_Y = -245;
// The skin's frame around the chain's rectangle.
inline constexpr engine::Vector2 GAME_FRAME_SIZE{GAME_TABLE_SIZE.x + 120, GAME_TABLE_SIZE.y + 110};

// The "Game" scene over its felt: seat plates, the user's tray and the boneyard are dark and
// see-through so the felt shows at their edges; pieces of the "Game" atlas are drawn at their
// own colours (tinted white).
inline constexpr engine::Color FELT = Hex(0x1F6B45);  // the table until its skin has loaded
inline constexpr engine::Color SEAT_PLATE = Hex(0x0B1F1A, 0.82f);
inline constexpr engine::Color TRAY = Hex(0x0B1F1A, 0.72f);
inline constexpr engine::Color DROP_ZONE = Hex(0xFFFFFF, 0.18f);
inline constexpr engine::Color TILE_BACK = Hex(0x2E6B8A);  // a tile without its skin

}  // namespace Theme
