// The cost of --plot on a large generated session: four channels of tones,
// pulses and a noise bed, an event every 5 ms with slides and silences mixed
// in, drawn as SVG and as PNG. Its cost should follow the picture's size, so
// the time per event falls as the session grows.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "session_plot.h"
#include "zoverar.h"

namespace {

// Event `i` of the session, as a spec text; the same for every run.
std::string specOf(int32_t i) {
    const uint32_t mixed = static_cast<uint32_t>(i) * 2654435761u;
    const int channel = i % 4;
    std::string spec = (mixed >> 7) % 2 == 0 ? "~" : "";
    if ((mixed >> 9) % 10 == 0) return spec + "-";
    const std::string amp = "/" + std::to_string(1 + (mixed >> 13) % 20);
    if (channel == 3) return spec + "pink" + amp;
    const std::string carrier = std::to_string(100 + (mixed >> 17) % 300);
    if (channel == 2) return spec + carrier + "@" + std::to_string(1 + (mixed >> 11) % 12) + amp;
    return spec + carrier + "+" + std::to_string(1 + (mixed >> 21) % 12) + amp;
}

void plotOf(benchmark::State& state, const char* extension) {
    const auto events = static_cast<int32_t>(state.range(0));
    tono_ctx* ctx = tono_init(44100);
    for (int32_t i = 0; i < events; ++i) {
        const std::string spec = specOf(i);
        const bool slide = spec[0] == '~';
        tono_set(ctx, i % 4 + 1, i * 5 * 44, slide, spec.c_str() + (slide ? 1 : 0));
    }
    tono_schedule_view* view = tono_view(ctx);
    const int32_t end = (events - 1) * 5 * 44 + 8800;
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("zoverar-plot-" + std::to_string(getpid()) + extension);
    for (auto _ : state) player::plotSession(*view, end, "session", file.c_str());
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    state.SetComplexityN(events);
    std::filesystem::remove(file);
    tono_view_free(view);
    tono_term(ctx);
}

void PlotSvg(benchmark::State& state) { plotOf(state, ".svg"); }
void PlotPng(benchmark::State& state) { plotOf(state, ".png"); }

BENCHMARK(PlotSvg)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlotPng)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace
