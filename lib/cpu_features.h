// What the processor running the library can do, for the loops that have a
// faster variant on some processors. Checked at run time, so that one build
// runs on every processor of its architecture.
#pragma once

// The AVX2 variants are compiled (with a per-function target, not for the
// whole build) only on x86-64 with a compiler that has the x86 intrinsics.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZOVERAR_HAVE_AVX2_CODE 1
#else
#define ZOVERAR_HAVE_AVX2_CODE 0
#endif

namespace zoverar {

// Whether this processor and its operating system run AVX2 code. False
// where the library has no AVX2 code. Cheap: decided once per process.
bool cpu_has_avx2();

}  // namespace zoverar
