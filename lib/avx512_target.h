// How the 16-lane loops are compiled. Each loop's lane code is written once,
// in a header of its own, and compiled twice: natively into the library,
// every function with the AVX-512 target (F, BW, VL) rather than the whole
// file with it, so that no AVX-512 instruction leaks into inline code shared
// with the rest of the program; and, with ZOVERAR_AVX512_EMULATED defined,
// on a portable emulation of the same instructions under their own names,
// so that the tests compare the lanes with the one-frame loops on every
// processor. The two never meet in one translation unit (the emulation's
// types clash with the compiler's own), and every lane function has internal
// linkage, so that the two compilations never meet in one program either.
#pragma once

#ifdef ZOVERAR_AVX512_EMULATED
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>
#define AVX512_LANES
#define AVX512_INLINE inline

#include <cstdint>
#include <cstring>

// Instructions that older releases of the emulation leave out, each as its
// definition lane by lane: the arithmetic right shift of 32-bit lanes by an
// immediate (vpsrad), and the gathering of 32-bit values at 32-bit indices
// (vpgatherdd).
#ifndef _mm512_srai_epi32
inline simde__m512i zoverar_emulated_srai_epi32(simde__m512i a, unsigned count) {
    simde__m512i_private r = simde__m512i_to_private(a);
    for (int i = 0; i < 16; ++i) r.i32[i] = count > 31 ? (r.i32[i] < 0 ? -1 : 0) : r.i32[i] >> count;
    return simde__m512i_from_private(r);
}
#define _mm512_srai_epi32(a, count) zoverar_emulated_srai_epi32(a, count)
#endif
#ifndef _mm512_i32gather_epi32
inline simde__m512i zoverar_emulated_i32gather_epi32(simde__m512i index, const void* base, int scale) {
    const simde__m512i_private at = simde__m512i_to_private(index);
    simde__m512i_private r;
    for (int i = 0; i < 16; ++i)
        std::memcpy(&r.i32[i], static_cast<const char*>(base) + static_cast<std::ptrdiff_t>(at.i32[i]) * scale,
                    sizeof(int32_t));
    return simde__m512i_from_private(r);
}
#define _mm512_i32gather_epi32(index, base, scale) zoverar_emulated_i32gather_epi32(index, base, scale)
#endif
#else
// The compiler's own intrinsics give some results an undefined start value
// by initialising a variable with itself, which its uninitialised-use
// warning takes for a fault where they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#define AVX512_LANES __attribute__((target("avx512f,avx512bw,avx512vl")))
#define AVX512_INLINE __attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline
#endif
