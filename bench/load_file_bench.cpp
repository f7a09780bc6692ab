// Loading speed through the player: a session file of each shape read by
// tono-run's own loading code (echo included, to /dev/null), then the debug
// dump of what was loaded (to /dev/null), as `tono-run -D` does before it
// plays. Linear in the number of lines for every shape.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "load_events.h"
#include "load_shapes.h"
#include "zoverar.h"

namespace {

using load_shapes::Shape;

// A session file of `lines` event lines, removed again at the end.
class SessionFile {
public:
    SessionFile(Shape shape, int32_t lines)
        : path_(std::filesystem::temp_directory_path() /
                ("zoverar-load-" + std::to_string(getpid()) + "-" + std::to_string(lines) + ".txt")) {
        std::ofstream out(path_, std::ios::binary);
        for (int32_t i = 0; i < lines; ++i) {
            const load_shapes::Event e = load_shapes::eventOf(shape, i);
            out << e.channel << ' ' << e.ms << ' ' << (e.slide ? "~" : "") << e.spec << '\n';
        }
    }
    ~SessionFile() { std::filesystem::remove(path_); }
    const char* name() const { return path_.c_str(); }

private:
    std::filesystem::path path_;
};

// Standard output goes to /dev/null while it lives: the echo and the dump
// are written as the player writes them, and thrown away.
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

void BM_LoadFile(benchmark::State& state, Shape shape) {
    const auto lines = static_cast<int32_t>(state.range(0));
    const SessionFile file(shape, lines);
    for (auto _ : state) {
        tono_ctx* ctx = tono_init(44100);
        {
            const QuietStdout quiet;
            // As the player loads: noting the lines that never sound, and
            // reporting them afterwards.
            player::CutWarnings cuts;
            benchmark::DoNotOptimize(player::loadEvents(ctx, file.name(), stdout, &cuts));
            for (const std::string& warning : cuts.warnings()) std::printf("%s\n", warning.c_str());
            tono_debug_dump(ctx, stdout);
        }
        state.PauseTiming();
        tono_term(ctx);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetComplexityN(lines);
}

BENCHMARK_CAPTURE(BM_LoadFile, InTimeOrder, Shape::inTimeOrder)->Apply(load_shapes::linearFromThousandToMillion);
BENCHMARK_CAPTURE(BM_LoadFile, DistinctChannels, Shape::distinctChannels)->Apply(load_shapes::linearFromThousandToMillion);
BENCHMARK_CAPTURE(BM_LoadFile, OutOfOrderPairs, Shape::outOfOrderPairs)->Apply(load_shapes::linearFromThousandToMillion);

}  // namespace
