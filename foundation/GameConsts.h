#pragma once
// Fixed numbers of the game table. Durations and delays are in seconds, offsets and positions in
// UI units of the table canvas, angles in degrees about the screen's z axis, scales as factors of
// the natural size. The table multiplies most durations by its current animation factor, one of
// the four ANIMATION_ values.

#include "engine/Transform.h"

class GameConsts {
public:
    GameConsts() = delete;

    // Animation speed factors
    static constexpr float ANIMATION_SLOW = 5.0f;
    static constexpr float ANIMATION_NORMAL = 1.0f;     // set when the table scene is loaded
    static constexpr float ANIMATION_FAST = 0.5f;       // factor of a fast table
    static constexpr float ANIMATION_FLASH = 0.00001f;  // not 0: a scaled duration stays positive

    // Tiles
    static constexpr int TILES_MAX = 28;      // tiles of a double-six set
    static constexpr int DROP_ZONES_MAX = 2;  // drop zones at the two chain ends
    static constexpr float TILE_SCALE_SIZE = 0.5f;
    static constexpr float TILE_TABLE_SCALE_SIZE = 0.4f;
    static constexpr float TILE_HAND_SCALE_SIZE = 0.15f;
    static constexpr float TILE_USER_HAND_SCALE_SIZE = 0.5f;
    static constexpr float TILE_MOVE_TIME = 0.25f;
    static constexpr float TILE_SCALE_TIME = 0.13f;
    static constexpr float TILE_ROTATE_TIME = 0.15f;
    static constexpr float TILE_FLIP_TIME = 0.2f;
    static constexpr float TILE_SELECTED_SCALE_SIZE = 0.65f;  // a touched tile of the user's hand
    static constexpr float TILE_SELECTED_SCALE_TIME = 0.15f;
    static constexpr float TILE_SELECTED_MOVE_TIME = 0.05f;
    static constexpr engine::Vector2 TILE_SHADOW{12, 10};  // shadow offset of a tile picture
    static constexpr int MAX_TILES_FOR_SCALE = 16;
    static constexpr float SCALE_COEF = 0.8f;

    // Chain layout: angles (about z, degrees) and offsets
    static constexpr engine::Vector3 ORIGIN_ANGLE{0, 0, 180};
    static constexpr engine::Vector3 FLIP_ANGLE{0, 0, 0};
    static constexpr engine::Vector3 HORIZONTAL_ANGLE{0, 0, 90};
    static constexpr engine::Vector3 FLIP_HORIZONTAL_ANGLE{0, 0, -90};
    static constexpr engine::Vector3 TILE_TABLE_OFFSET_HORIZONTAL{50, 0, 0};
    static constexpr engine::Vector3 TILE_TABLE_OFFSET_VERTICAL{0, 100, 0};
    static constexpr float TILE_SMALL_OFFSET = 25.0f;
    static constexpr float TILE_MEDIUM_OFFSET = 50.0f;
    static constexpr float TILE_BIG_OFFSET = 80.0f;

    // Hands
    static constexpr int HAND_TILES_ROW_MAX = 7;  // tiles in one row of an opponent's hand
    static constexpr engine::Vector3 HAND_TILE_START_OFFSET{3, 0, 0};
    static constexpr engine::Vector3 HAND_TILE_BETWEEN_OFFSET{25, 0, 0};
    static constexpr engine::Vector3 HAND_TILE_BETWEEN_OFFSET_COUNTER{8, 0, 0};
    static constexpr engine::Vector3 USER_HAND_TILE_BETWEEN_OFFSET{112, 0, 0};
    static constexpr engine::Vector3 USER_HAND_TILE_OFFSET_VERTICAL{0, 180, 0};
    static constexpr float HAND_REFRESH_DELAY = 0.1f;  // times the current factor
    // times ANIMATION_NORMAL while rebuilding at ANIMATION_FLASH
    static constexpr float HAND_REFRESH_DELAY_FIX = 0.5f;
    static constexpr float DELAY_BEFORE_REFRESH_HAND = 0.18f;
    static constexpr float DROP_HANDS_DELAY = 1.5f;
    static constexpr float TABLE_FADE_DELAY = 0.5f;
    static constexpr float TABLE_FADE_DURATION = 1.0f;  // fade of the table skin

    // Boneyard and drop zones
    static constexpr engine::Vector3 DECK_START_OFFSET{-360, 86, 0};
    static constexpr float DECK_TILE_HORIZONTAL_COEF = 92.0f;
    static constexpr float DECK_TILE_VERTICAL_OFFSET = 170.0f;
    // tiles in a boneyard row at a table of 2 or 3 players
    static constexpr int DECK_MAX_ROW_TILES = 7;
    // tiles in a boneyard row at a table of 4 players
    static constexpr int DECK_MAX_ROW_TILES_4 = 4;
    static constexpr float DECK_OPEN_DELAY = 0.75f;
    static constexpr float DROP_FADE_DURATION = 0.3f;
    static constexpr float DROP_DELAY_SHOW = 0.5f;

    // Scores, round and game results
    static constexpr float SCORE_OFFSET = 32.0f;
    static constexpr float SCORE_DURATION = 0.3f;
    static constexpr float POINTS_DURATION = 0.4f;
    static constexpr float SCORE_MOVE_TIME = 0.3f;
    static constexpr float SCORE_MOVE_DELAY = 2.0f;
    static constexpr float SCORE_NORMAL_SCALE = 1.0f;
    static constexpr float SCORE_UP_SCALE = 1.5f;
    static constexpr engine::Vector3 SCORE_NORMAL_SCALE_SIZE{1, 1, 1};
    static constexpr engine::Vector3 SCORE_UP_SCALE_SIZE{1.5f, 1.5f, 1.5f};
    static constexpr float SCORE_UP_DURATION = 0.15f;
    static constexpr float SCORE_DOWN_DURATION = 0.25f;
    static constexpr float END_ROUND_DELAY = 2.0f;
    static constexpr float GAME_OVER_DELAY = 0.5f;
    static constexpr float WINNER_DELAY = 1.5f;
    static constexpr float DELAY_FOR_MORE_WINNERS = 0.5f;
    static constexpr float WINNER_SCALE_DURATION = 0.3f;
    static constexpr float GAME_RESULT_DURATION = 1.0f;
    static constexpr float LOSER_FADE_DELAY = 2.0f;
    static constexpr float ITEM_FADE_DURATION = 0.5f;
    static constexpr float ITEM_FADE_DURATION_DOWN = 0.25f;

    // Seat badges: goat, fish and pass
    // start of the goat badge on the user's panel
    static constexpr engine::Vector2 GOAT_USER_POSITION{192, 120};
    static constexpr engine::Vector2 GOAT_USER_DEST_POSITION{296, 256};
    // start of the goat badge on a seat
    static constexpr engine::Vector2 GOAT_INIT_POSITION{-256, -128};
    static constexpr engine::Vector2 GOAT_DEST_POSITION{-64, -232};
    static constexpr float GOAT_ANGLE = 15.0f;
    static constexpr float GOAT_DURATION = 0.3f;
    static constexpr float GOAT_SHAKE_DURATION = 0.6f;
    static constexpr float GOAT_SHAKE_STRENGHT = 5.0f;
    // the fish badge turns to a random angle between these
    static constexpr engine::Vector2 FISH_ROTATE_RANGE{60, 120};
    static constexpr float FISH_SCALE_SIZE = 5.0f;
    static constexpr float FISH_INIT_ANGLE = 90.0f;
    static constexpr float FISH_BOTTOM_OFFSET = 512.0f;
    static constexpr float FISH_DURATION = 0.3f;
    static constexpr float SKIP_DURATION = 0.3f;
    static constexpr float SKIP_DELAY = 1.5f;

    // Smileys
    static constexpr const char* SMILE_MASK = "smile-{0}";  // sprite name of smiley {0}
    static constexpr float START_SMILE_SCALE = 0.5f;
    static constexpr float VIEW_SMILE_SCALE = 2.0f;
    static constexpr float SHOW_SMILE_DURATION = 1.5f;
    static constexpr float SMILE_HIDE_DELAY = 0.75f;
    static constexpr float HIDE_SMILE_SCALE = 2.0f;
    static constexpr float HIDE_SMILE_DURATION = 0.2f;

    // Gifts, timer and pot
    static constexpr float GIFT_SCALE_TIME = 0.3f;
    static constexpr float GIFT_DELAY = 1.0f;
    static constexpr float GIFT_MOVE_TIME = 1.0f;
    static constexpr float NO_STEP_TIME_PERCENT = 90.0f;
    static constexpr float MIN_TIMER = 2000.0f;
    static constexpr const char* BET_POINTS_ICON = "bank-1-icon";  // sprite of the pot's points
};
