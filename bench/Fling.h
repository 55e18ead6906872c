#pragma once
// The timed loop of the list benchmarks: a steady fling down the content, 37 units a frame,
// back to the top past its end, 1,000 frames an iteration.

#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"

namespace bench {

constexpr int FLING_FRAMES = 1000;

// Flings the content over length (its height past the viewport); items processed are frames.
inline void Fling(benchmark::State& state, engine::Engine& eng, engine::RectTransform& content,
                  float length) {
    float y = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < FLING_FRAMES; ++frame) {
            y += 37;
            if (y > length)
                y = 0;
            content.SetAnchoredPositionY(y);
            eng.Step(1.0f / 60);
        }
    }
    state.SetItemsProcessed(state.iterations() * FLING_FRAMES);
}

}  // namespace bench
