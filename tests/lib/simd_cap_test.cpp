// ZOVERAR_SIMD caps the vector loops that a process uses, read once as the
// library loads, and the bytes rendered are the same under every setting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "cpu_features.h"

namespace {

using test_support::ChildResult;
using test_support::runChild;
using test_support::withEnvironment;

std::string choice(bool avx2, bool avx512) {
    return std::string("avx2 ") + (avx2 ? "1" : "0") + " avx512 " + (avx512 ? "1" : "0") + "\n";
}

TEST(SimdCap, CapsTheLoopsAndLeavesTheBytes) {
    // The processor's best, as a process without the variable takes it.
    ::unsetenv("ZOVERAR_SIMD");
    const ChildResult best = runChild(SIMD_CAP_PROBE_PATH, {}, std::filesystem::temp_directory_path());
    ASSERT_EQ(best.status, 0) << best.err;
    EXPECT_EQ(best.err, choice(zoverar::cpu_can_run_avx2(), zoverar::cpu_can_run_avx512()));
    ASSERT_GE(best.out.size(), 4u * 180000u) << "the probe renders at least 180000 frames";
    ASSERT_NE(best.out.find_first_not_of('\0'), std::string::npos) << "the session sounds";

    struct setting {
        const char* value;
        bool avx2, avx512;  // what it allows
    };
    const setting settings[] = {
        {"scalar", false, false},
        {"avx2", true, false},
        {"avx512", true, true},  // not a cap: the best there is
        {"", true, true},
        {"SCALAR", true, true},
    };
    for (const setting& s : settings) {
        SCOPED_TRACE(std::string("ZOVERAR_SIMD='") + s.value + "'");
        const ChildResult capped = runChild(SIMD_CAP_PROBE_PATH, {}, std::filesystem::temp_directory_path(),
                                            withEnvironment({std::string("ZOVERAR_SIMD=") + s.value}));
        ASSERT_EQ(capped.status, 0) << capped.err;
        EXPECT_EQ(capped.err, choice(s.avx2 && zoverar::cpu_can_run_avx2(), s.avx512 && zoverar::cpu_can_run_avx512()));
        EXPECT_TRUE(capped.out == best.out) << "the rendered bytes differ from those of the uncapped process";
    }
}

}  // namespace
