#include "table/ChainLayout.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/GameConsts.h"
#include "table/TileUtils.h"

namespace {

using engine::Vector3;

struct Placed {
    Vector3 position;
    Vector3 angle;
};

// A table rectangle centred on the origin.
InsideTable Rectangle(float width, float height) {
    return [=](float x, float y) {
        return x >= -width / 2 && x <= width / 2 && y >= -height / 2 && y <= height / 2;
    };
}

// Lays values at end 1 as live play does (placement, then the shift check), moving every tile by
// the shift as the table does.
class Chain {
public:
    explicit Chain(InsideTable inside) : _inside(std::move(inside)) {}

    Placed Add(int value, int direction) {
        Placed placed;
        if (_tiles.empty()) {
            placed = {{0, 0, 0}, ChainLayout::FirstTileAngle(value)};
        } else {
            const Item& prev = direction == 0 ? _tiles.front() : _tiles.back();
            int x = TileUtils::X(value), y = TileUtils::Y(value);
            placed.position = ChainLayout::CalculateTilePosition(
                state, _inside, x, y, prev.placed.position, prev.placed.angle, x == y,
                TileUtils::IsDoubleValue(prev.value), direction, placed.angle, false);
        }
        Item item{value, placed};
        if (direction == 0)
            _tiles.insert(_tiles.begin(), item);
        else
            _tiles.push_back(item);
        if (ChainLayout::CheckTable(state)) {
            ++shifts;
            for (auto& t : _tiles)
                t.placed.position.y += state.tableOffset.y;
        }
        return placed;
    }
    const Placed& At(std::size_t i) const { return _tiles[i].placed; }

    ChainLayoutState state;
    int shifts = 0;

private:
    struct Item {
        int value;
        Placed placed;
    };
    InsideTable _inside;
    std::vector<Item> _tiles;
};

int V(int x, int y) {
    return TileUtils::MakeValue(x, y);
}

TEST(ChainLayout, WorkedExampleSnakesUpAndShiftsTheChainDown) {
    struct Case {
        int value;
        Vector3 position;
        Vector3 angle;
    };
    const Case cases[] = {
        {V(6, 3), {0, 0, 0}, GameConsts::HORIZONTAL_ANGLE},
        {V(3, 5), {130, 0, 0}, GameConsts::FLIP_HORIZONTAL_ANGLE},
        {V(5, 1), {260, 0, 0}, GameConsts::HORIZONTAL_ANGLE},
        {V(1, 2), {390, 0, 0}, GameConsts::FLIP_HORIZONTAL_ANGLE},
        {V(2, 4), {415, 100, 0}, GameConsts::FLIP_ANGLE},
        {V(4, 0), {415, 225, 0}, GameConsts::ORIGIN_ANGLE},
        {V(0, 6), {315, 250, 0}, GameConsts::HORIZONTAL_ANGLE},
    };
    Chain chain(Rectangle(900, 700));
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        Placed placed = chain.Add(c.value, 1);
        EXPECT_EQ(placed.position, c.position);
        EXPECT_EQ(placed.angle, c.angle);
    }
    EXPECT_EQ(chain.shifts, 1);
    EXPECT_EQ(chain.state.tableOffset.y, -128);
    EXPECT_EQ(chain.At(0).position, (Vector3{0, -128, 0}));
    EXPECT_EQ(chain.At(6).position, (Vector3{315, 122, 0}));
    EXPECT_TRUE(chain.state.counters.isChangeDirections[1]);
    EXPECT_EQ(chain.state.counters.sideCounter[1], 0);
}

}  // namespace
