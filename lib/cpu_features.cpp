// The processor check behind the choice of loop variants.
#include "cpu_features.h"

namespace zoverar {

namespace {

bool detect_avx2() {
#if ZOVERAR_HAVE_AVX2_CODE
    // Also tells whether the operating system saves the wide registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

// Decided while the library loads, so that rendering never waits on a
// first-use guard.
const bool have_avx2 = detect_avx2();

}  // namespace

bool cpu_has_avx2() { return have_avx2; }

}  // namespace zoverar
