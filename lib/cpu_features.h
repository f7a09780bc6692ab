// What the processor running the library can do, for the loops that have a
// faster variant on some processors. Checked at run time, so that one build
// runs on every processor of its architecture.
//
// The environment variable ZOVERAR_SIMD, read once while the library loads,
// caps the variants used: "avx2" leaves out the AVX-512 loops, "scalar"
// every vector loop; anything else, or none, lets the library use the best
// the processor has. The output is the same bytes under every setting; it
// serves benchmarks and comparisons of a lesser path on a better processor.
#pragma once

// The AVX2 variants are compiled (with a per-function target, not for the
// whole build) only on x86-64 with a compiler that has the x86 intrinsics.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZOVERAR_HAVE_AVX2_CODE 1
#else
#define ZOVERAR_HAVE_AVX2_CODE 0
#endif

// The AVX-512 variants (F, BW and VL), likewise.
#define ZOVERAR_HAVE_AVX512_CODE ZOVERAR_HAVE_AVX2_CODE

namespace zoverar {

// Whether the process renders with the AVX2 loops: this processor and its
// operating system run AVX2 code, and the variants are not capped below it.
// False where the library has no AVX2 code. Cheap: decided once per process.
// (Whether it renders with the 16-lane loops is the loop choice's to say,
// cpu_has_avx512 in x86/loop_choice.h, as they must pass a check first.)
bool cpu_has_avx2();

// What the processor runs and ZOVERAR_SIMD allows, before any check.
bool cpu_allows_avx2();
bool cpu_allows_avx512();

// What the processor and its operating system can run, whatever the cap:
// for tests and benchmarks that run a variant directly.
bool cpu_can_run_avx2();
bool cpu_can_run_avx512();

}  // namespace zoverar
