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

#include <cstddef>
#include <cstdint>
#include <cstring>

// Instructions that older releases of the emulation leave out, each as its
// definition lane by lane: the arithmetic right shift of 32-bit lanes by an
// immediate (vpsrad), and the gathering of 32-bit values at 32-bit indices
// (vpgatherdd). Their lanes are plain arrays, copied out of the vector and
// back.
#ifndef _mm512_srai_epi32
inline simde__m512i zoverar_emulated_srai_epi32(simde__m512i a, unsigned count) {
    int32_t lanes[16];
    std::memcpy(lanes, &a, sizeof lanes);
    for (int32_t& lane : lanes) lane = count > 31 ? (lane < 0 ? -1 : 0) : lane >> count;
    std::memcpy(&a, lanes, sizeof lanes);
    return a;
}
#define _mm512_srai_epi32(a, count) zoverar_emulated_srai_epi32(a, count)
#endif
#ifndef _mm512_i32gather_epi32
inline simde__m512i zoverar_emulated_i32gather_epi32(simde__m512i index, const void* base, int scale) {
    int32_t at[16], lanes[16];
    std::memcpy(at, &index, sizeof at);
    for (int i = 0; i < 16; ++i)
        std::memcpy(&lanes[i], static_cast<const char*>(base) + static_cast<std::ptrdiff_t>(at[i]) * scale,
                    sizeof(int32_t));
    simde__m512i r;
    std::memcpy(&r, lanes, sizeof lanes);
    return r;
}
#define _mm512_i32gather_epi32(index, base, scale) zoverar_emulated_i32gather_epi32(index, base, scale)
#endif
#else
// GCC's own intrinsics give some results an undefined start value by
// initialising a variable with itself, which its uninitialised-use warnings
// take for a fault where they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#include <immintrin.h>
#endif
#define AVX512_LANES __attribute__((target("avx512f,avx512bw,avx512vl")))
#define AVX512_INLINE __attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline
#endif
