// Time and peak memory of preparing pictures for an upload: a 4000 x 3000 photo made into a chat
// picture (upright and turned) and into an avatar. Peak memory is the growth of the process's
// resident high-water mark during the benchmark (VmHWM, reset through /proc/self/clear_refs),
// so it counts the decoder's and the encoder's buffers too.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "foundation/Config.h"
#include "foundation/UtilsPictures.h"

namespace {

// Kibibytes of a "Name:   1234 kB" line of /proc/self/status; -1 when it is missing.
long StatusKb(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name + ":", 0) == 0) {
            return std::stol(line.substr(name.size() + 1));
        }
    }
    return -1;
}

// Lowers the high-water mark to the present resident size (Linux 4.0 and later).
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A smooth photo-like picture with some fine detail, as a JPEG.
const UtilsPictures::Bytes& Photo() {
    static const UtilsPictures::Bytes jpeg = [] {
        const int w = 4000;
        const int h = 3000;
        UtilsPictures::Texture texture(w, h);
        std::vector<engine::Color> pixels(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float detail = 0.08f * std::sin(static_cast<float>(x * 7 + y * 3) * 0.05f);
                pixels[static_cast<std::size_t>(y) * w + x] = {
                    static_cast<float>(x) / w, static_cast<float>(y) / h, 0.5f + detail, 1};
            }
        }
        texture.SetPixels(std::move(pixels));
        return UtilsPictures::EncodeToJpg(texture);
    }();
    return jpeg;
}

template <class Work>
void Measure(benchmark::State& state, Work work) {
    // Large blocks always come from and go back to the system, so the resident size follows
    // what is live (glibc would otherwise raise the threshold and keep freed blocks).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
    const UtilsPictures::Bytes& photo = Photo();
    malloc_trim(0);
    ResetPeak();
    const long before = StatusKb("VmRSS");
    for (auto _ : state) {
        benchmark::DoNotOptimize(work(photo));
    }
    const long peak = StatusKb("VmHWM");
    state.counters["peak_MiB"] = static_cast<double>(peak - before) / 1024.0;
}

void BM_PrepareForChatUpright(benchmark::State& state) {
    Config config;
    Measure(state, [&](const UtilsPictures::Bytes& photo) {
        return UtilsPictures::PrepareForChat(photo, 0, config);
    });
}
BENCHMARK(BM_PrepareForChatUpright)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrepareForChatTurned(benchmark::State& state) {
    Config config;
    Measure(state, [&](const UtilsPictures::Bytes& photo) {
        return UtilsPictures::PrepareForChat(photo, 90, config);
    });
}
BENCHMARK(BM_PrepareForChatTurned)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrepareSquareAvatar(benchmark::State& state) {
    Config config;
    Measure(state, [&](const UtilsPictures::Bytes& photo) {
        return UtilsPictures::PrepareSquare(photo, config.BigAvatar());
    });
}
BENCHMARK(BM_PrepareSquareAvatar)->Unit(benchmark::kMillisecond)->Iterations(3);

// The decoder alone, the floor under every operation above.
void BM_LoadPicture(benchmark::State& state) {
    Measure(state,
            [](const UtilsPictures::Bytes& photo) { return UtilsPictures::LoadPicture(photo); });
}
BENCHMARK(BM_LoadPicture)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
