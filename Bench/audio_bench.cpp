// The mixer's cost for one device buffer: how long the device holds the audio lock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Audio/Limiter.h"
#include "Engine/Audio/Mixer.h"

namespace {

void MixBuffer(benchmark::State& state) {
    const int voiceCount = static_cast<int>(state.range(0));
    std::vector<float> sine(48000);
    for (std::size_t i = 0; i < sine.size(); ++i) sine[i] = 0.5f * std::sin(static_cast<float>(i) * 0.0576f);
    Engine::VoicePool pool;
    std::vector<float> out(2 * 512);  // 512 stereo frames, the device's buffer
    for (auto _ : state) {
        state.PauseTiming();
        pool.StopAll();
        for (int i = 0; i < voiceCount; ++i) pool.Start({sine, 1, 44100}, 0.6f + 0.1f * static_cast<float>(i), 1);
        state.ResumeTiming();
        Engine::Mix(pool.Voices(), out, {48000, 2}, 0.8f);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = voiceCount;
}
BENCHMARK(MixBuffer)->Arg(1)->Arg(8)->Arg(Engine::VoicePool::Capacity);

// The bus alone, no voice playing: clearing the buffer and holding it under full scale.
void MixSilentBuffer(benchmark::State& state) {
    Engine::VoicePool pool;
    std::vector<float> out(2 * 512);
    for (auto _ : state) {
        Engine::Mix(pool.Voices(), out, {48000, 2}, 0.8f);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(MixSilentBuffer);

// The limiter alone on one buffer: quiet (under the knee, the usual case) or piled up loud.
void LimitBuffer(benchmark::State& state) {
    const float amplitude = static_cast<float>(state.range(0)) / 10;
    std::vector<float> loud(2 * 512);
    for (std::size_t i = 0; i < loud.size(); ++i) loud[i] = amplitude * std::sin(static_cast<float>(i / 2) * 0.0576f);
    std::vector<float> out(loud.size());
    Engine::Limiter limiter;
    for (auto _ : state) {
        std::copy(loud.begin(), loud.end(), out.begin());
        limiter.Apply(out, 2, 48000);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["amplitude"] = amplitude;
}
BENCHMARK(LimitBuffer)->Arg(3)->Arg(30);

}  // namespace

BENCHMARK_MAIN();
