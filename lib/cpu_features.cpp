// The processor check behind the choice of loop variants, and the cap that
// ZOVERAR_SIMD puts on it. The choice itself is loop_choice.cpp's.
#include "cpu_features.h"

#include <cstdlib>
#include <cstring>

namespace zoverar {

namespace {

// The best variants that ZOVERAR_SIMD allows.
enum class simd_cap { scalar, avx2, best };

simd_cap read_cap() {
    const char* setting = std::getenv("ZOVERAR_SIMD");
    if (setting == nullptr) return simd_cap::best;
    if (std::strcmp(setting, "scalar") == 0) return simd_cap::scalar;
    if (std::strcmp(setting, "avx2") == 0) return simd_cap::avx2;
    return simd_cap::best;
}

// The processor checks also tell whether the operating system saves the
// wide registers (and, for AVX-512, the mask registers).
bool detect_avx2() {
#if ZOVERAR_HAVE_AVX2_CODE
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

bool detect_avx512() {
#if ZOVERAR_HAVE_AVX512_CODE
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
           __builtin_cpu_supports("avx512vl") != 0;
#else
    return false;
#endif
}

// Decided once, on first use: the choice of loops asks while the library
// loads, in whatever order the files' variables are set up.
simd_cap the_cap() {
    static const simd_cap cap = read_cap();
    return cap;
}

}  // namespace

bool cpu_can_run_avx2() {
    static const bool runs = detect_avx2();
    return runs;
}

bool cpu_can_run_avx512() {
    static const bool runs = detect_avx512();
    return runs;
}

bool cpu_allows_avx2() { return the_cap() != simd_cap::scalar && cpu_can_run_avx2(); }

bool cpu_has_avx2() { return ZOVERAR_HAVE_AVX2_CODE && cpu_allows_avx2(); }

bool cpu_allows_avx512() { return the_cap() == simd_cap::best && cpu_can_run_avx512(); }

}  // namespace zoverar
