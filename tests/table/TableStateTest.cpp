/*
 * Pins down how TableState answers from its stored state, the user's mode and the game speed. The
 * table cases each build a fresh object, apply the mode before the state and ask one question, so
 * no case depends on another. The game-over answer also takes the user's slot.
 */
#include "table/TableState.h"

#include <gtest/gtest.h>

#include "foundation/GameConsts.h"

namespace {

TEST(TableState, GameOverRules) {
    TableState fresh;
    EXPECT_FALSE(fresh.IsGameOver(-1));

    struct Case {
        GameState state;
        PlayerModeState mode;
        int userSlot;
        bool over;
    };
    // READY counts as over only in WAIT_READY and with a slot: slot 1 gives true, slot -1 gives
    // false, and WAIT_OTHERS gives false even for slot 1.
    const Case cases[] = {
        {GameState::STATE_OPEN, PlayerModeState::WAIT_STEP, 0, true},
        {GameState::STATE_READY, PlayerModeState::WAIT_READY, 1, true},
        {GameState::STATE_READY, PlayerModeState::WAIT_READY, -1, false},
        {GameState::STATE_READY, PlayerModeState::WAIT_OTHERS, 1, false},
        {GameState::STATE_PLAYING, PlayerModeState::STEP, 0, false},
    };
    for (const Case& c : cases) {
        TableState s;
        s.SetUserMode(c.mode);
        s.SetState(c.state);
        EXPECT_EQ(s.IsGameOver(c.userSlot), c.over) << static_cast<int>(c.state);
    }

    TableState ended;
    ended.SetState(GameState::STATE_OVER);
    EXPECT_TRUE(ended.IsGameOver(0));
    ended.ClearFullGameOver();
    EXPECT_FALSE(ended.IsGameOver(0));
}

TEST(TableState, UserStepFollowsTheMode) {
    struct Case {
        PlayerModeState mode;
        bool step;
    };
    for (const Case& c :
         {Case{PlayerModeState::WAIT_READY, false}, Case{PlayerModeState::WAIT_OTHERS, false},
          Case{PlayerModeState::WAIT_STEP, false}, Case{PlayerModeState::STEP, true},
          Case{PlayerModeState::TAKE, true}, Case{PlayerModeState::SKIP, true}}) {
        TableState s;
        s.SetUserMode(c.mode);
        EXPECT_EQ(s.IsUserStep(), c.step);
    }
    TableState s;
    s.SetUserMode(PlayerModeState::STEP);
    s.SetState(GameState::STATE_OPEN);
    // The state outranks the mode: STEP no longer counts once the state is OPEN.
    EXPECT_FALSE(s.IsUserStep());
}

TEST(TableState, AnimationIsInstantUntilTheNextModeOrTimer) {
    for (int speed : {0, 1}) {
        TableState s;
        s.GameSpeed = speed;
        s.OnTableLoaded();
        // Loading ignores GameSpeed and only the later push applies it, so speed 1 goes through
        // NORMAL and FLASH before it reaches FAST.
        EXPECT_EQ(s.Animation, GameConsts::ANIMATION_NORMAL);
        s.OnTableCleared();
        EXPECT_EQ(s.Animation, GameConsts::ANIMATION_FLASH);
        s.OnModeOrTimerPush();
        EXPECT_EQ(s.Animation, speed ? GameConsts::ANIMATION_FAST : GameConsts::ANIMATION_NORMAL);
    }
}

}  // namespace
