// A line of text drawn reduced while its size animates: the level-complete title as a 1080x1920
// frame shows it at 1.3 times its size (720x170 texels), reduced to the sizes it shrinks through.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Engine/Render/TextCoverage.h"

namespace {

void ReduceATitleLine(benchmark::State& state) {
    Engine::TextCoverage title;
    title.width = 720;
    title.height = 170;
    title.alpha.resize(static_cast<std::size_t>(title.width) * title.height);
    // Strokes and gaps, as glyphs are.
    for (std::size_t i = 0; i < title.alpha.size(); ++i) title.alpha[i] = (i / 7) % 3 == 0 ? 255 : (i % 5) * 40;
    std::vector<std::uint32_t> pixels(title.alpha.size());
    std::vector<float> between;
    int width = 720;
    for (auto _ : state) {
        width = width > 577 ? width - 1 : 720;  // down to four fifths, a new size every time
        Engine::DrawReduced(title, width, width * 170 / 720, pixels.data(), title.width * 4, between);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(ReduceATitleLine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
