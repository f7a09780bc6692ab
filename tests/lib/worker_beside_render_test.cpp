// Render workers beside tono_gen() on another context, as a program that
// writes one session to a file while out_portaudio plays another would run
// them: a worker reads the process-wide dither only when it is made, so once
// made it renders on while another thread's tono_gen() moves that dither,
// and its frames are those it renders when nothing else does.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "zoverar.h"

namespace {

constexpr int32_t kPiece = 3000;      // off the mix buffer's blocks
constexpr int32_t kPieces = 40;
constexpr int32_t kFrames = kPiece * kPieces;

std::vector<int16_t> renderAlone(tono_worker* w) {
    std::vector<int16_t> out(2 * static_cast<std::size_t>(kFrames));
    tono_worker_gen(w, out.data(), kFrames);
    return out;
}

TEST(WorkersBesideAnotherRender, RenderTheSameFrames) {
    tono_ctx* played = tono_init(44100);
    tono_ctx* written = tono_init(44100);
    ASSERT_EQ(tono_set(played, 1, 0, 0, "200+10/40"), nullptr);
    ASSERT_EQ(tono_set(played, 2, 0, 0, "pink/20"), nullptr);
    ASSERT_EQ(tono_set(written, 1, 0, 0, "300+6/30"), nullptr);
    ASSERT_EQ(tono_set(written, 2, 20000, 1, "150-4/50"), nullptr);
    ASSERT_EQ(tono_set(written, 3, 50000, 0, "white/10"), nullptr);
    // Some frames first, so that the dither the workers start from is not
    // the process's first.
    std::vector<int16_t> block(2 * 1000);
    tono_gen(played, block.data(), 1000);

    // All made before the other render starts, from the same dither.
    tono_worker* alone = tono_worker_new(written);
    tono_worker* even = tono_worker_new(written);
    tono_worker* odd = tono_worker_new(written);
    const std::vector<int16_t> expected = renderAlone(alone);
    tono_worker_free(alone);

    std::atomic<bool> done{false};
    std::atomic<int> blocksPlayed{0};
    std::thread player([&] {
        std::vector<int16_t> out(2 * 512);
        while (!done.load()) {
            tono_gen(played, out.data(), 512);
            blocksPlayed.fetch_add(1);
        }
    });
    // Two workers, on two threads, each every other piece, seeking forward,
    // once the other render is under way.
    std::vector<int16_t> got(expected.size());
    const auto share = [&](tono_worker* w, int32_t first) {
        while (blocksPlayed.load() == 0) std::this_thread::yield();
        for (int32_t p = first; p < kPieces; p += 2) {
            tono_worker_seek(w, p * kPiece);
            tono_worker_gen(w, got.data() + 2 * static_cast<std::size_t>(p) * kPiece, kPiece);
        }
    };
    std::thread a(share, even, 0);
    std::thread b(share, odd, 1);
    a.join();
    b.join();
    done.store(true);
    player.join();

    EXPECT_EQ(got, expected);
    tono_worker_free(even);
    tono_worker_free(odd);
    tono_term(written);
    tono_term(played);
}

}  // namespace
