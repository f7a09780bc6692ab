// Renders a fixed session of every voice kind, sliding, fading and
// crossfading, in blocks of uneven lengths, and writes its 16-bit frames to
// standard output; tells on standard error which vector loops the library
// chose in this process ("avx2 1 avx512 0").
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cpu_features.h"
#include "x86/loop_choice.h"
#include "zoverar.h"

int main() {
    tono_ctx* ctx = tono_init(44100);
    // The first context settles the choice.
    std::fprintf(stderr, "avx2 %d avx512 %d\n", zoverar::cpu_has_avx2() ? 1 : 0, zoverar::cpu_has_avx512() ? 1 : 0);
    struct event {
        int32_t channel, time;
        int slide;
        const char* spec;
    };
    const event events[] = {
        {1, 0, 0, "200+10/50"},   {1, 88200, 1, "300+4/10"},   {1, 132300, 1, "-"},
        {2, 1000, 0, "150@8/30"}, {2, 90000, 1, "250@3/20"},   {2, 150001, 1, "-"},
        {3, 0, 0, "pink/20"},     {3, 70000, 1, "brown/10"},   {3, 100000, 0, "white/15"},
        {4, 44100, 0, "A3+6/25"}, {4, 44101, 1, "m60-3/40"},   {4, 160000, 0, "-"},
    };
    for (const event& e : events) {
        char* message = tono_set(ctx, e.channel, e.time, e.slide, e.spec);
        if (message != nullptr) {
            std::fprintf(stderr, "%s: %s\n", e.spec, message);
            return 1;
        }
    }
    const int32_t blocks[] = {1, 15, 16, 17, 4096, 8192, 333, 44100};
    std::vector<int16_t> out(2 * 44100);
    for (int32_t done = 0, i = 0; done < 180000; done += blocks[i % 8], ++i) {
        tono_gen(ctx, out.data(), blocks[i % 8]);
        std::fwrite(out.data(), sizeof(int16_t), 2 * static_cast<std::size_t>(blocks[i % 8]), stdout);
    }
    tono_term(ctx);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
