#include "media/AuroraSpan.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KAVREN_HAVE_VBMI_PATH 1
#endif

namespace {

void PutRowScalar(uint16_t* __restrict Dst, const uint8_t* __restrict Src, int N, const TPixelRule& Rule) {
  // A few pixels (rain streaks, glyph rows) are cheapest one by one.
  if (N < 16) {
    for (int I = 0; I < N; ++I) PutPixel(Dst + I, Src[I], Rule);
    return;
  }
  const uint16_t* __restrict Table = Rule.Table;
  if (Rule.A == 256) {
    if (Rule.Transparent) {
      for (int I = 0; I < N; ++I)
        if (Src[I] != 0) Dst[I] = Table[Src[I]];
    } else {
      for (int I = 0; I < N; ++I) Dst[I] = Table[Src[I]];
    }
    return;
  }
  // Blocks of a fixed length, so that the channel arithmetic runs over whole arrays in 16-bit
  // lanes, which the compiler turns into vector code on any processor. A skipped pixel blends
  // with itself, which leaves every channel (below 64) unchanged. The arithmetic goes in steps
  // of 16 lanes up to the block's used length, so that short runs (rain, small tiles) pay for
  // their own pixels only.
  constexpr int Block = 256, Lanes = 16;
  alignas(32) uint16_t C[Block], D[Block], Out[Block];
  const uint16_t A = uint16_t(Rule.A), IA = uint16_t(257 - Rule.A);
  for (int Start = 0; Start < N; Start += Block) {
    const int Count = N - Start < Block ? N - Start : Block;
    const int Used = (Count + Lanes - 1) / Lanes * Lanes;
    for (int I = 0; I < Count; ++I) D[I] = Dst[Start + I];
    for (int I = Count; I < Used; ++I) D[I] = 0;
    for (int I = 0; I < Count; ++I) {
      const uint8_t P = Src[Start + I];
      C[I] = (Rule.Transparent && P == 0) ? D[I] : Table[P];
    }
    for (int I = Count; I < Used; ++I) C[I] = 0;
    for (int K = 0; K < Used; K += Lanes)
      for (int I = K; I < K + Lanes; ++I) {
        const uint16_t R = uint16_t(uint16_t(C[I] >> 11) * A + uint16_t(D[I] >> 11) * IA) >> 8;
        const uint16_t G = uint16_t(uint16_t((C[I] >> 5) & 63) * A + uint16_t((D[I] >> 5) & 63) * IA) >> 8;
        const uint16_t B = uint16_t(uint16_t(C[I] & 31) * A + uint16_t(D[I] & 31) * IA) >> 8;
        Out[I] = uint16_t(R << 11 | G << 5 | B);
      }
    for (int I = 0; I < Count; ++I) Dst[Start + I] = Out[I];
  }
}

#ifdef KAVREN_HAVE_VBMI_PATH

// With byte permutes across 64 lanes, the 256-entry colour table fits in eight registers as a
// plane of low bytes and a plane of high bytes, and 64 pixels are looked up in a handful of
// instructions instead of 64 loads.
#define KAVREN_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

struct TPlanes {
  __m512i Low[4], High[4];
};

KAVREN_VBMI TPlanes SplitTable(const uint16_t* Table) {
  alignas(64) uint8_t Even[64], Odd[64];
  for (int I = 0; I < 64; ++I) Even[I] = uint8_t(2 * I), Odd[I] = uint8_t(2 * I + 1);
  const __m512i E = _mm512_load_si512(Even), O = _mm512_load_si512(Odd);
  TPlanes P;
  for (int K = 0; K < 4; ++K) {
    const __m512i A = _mm512_loadu_si512(Table + 64 * K), B = _mm512_loadu_si512(Table + 64 * K + 32);
    P.Low[K] = _mm512_permutex2var_epi8(A, E, B);
    P.High[K] = _mm512_permutex2var_epi8(A, O, B);
  }
  return P;
}

KAVREN_VBMI inline __m512i Lookup(const __m512i (&Plane)[4], __m512i Index) {
  const __m512i Lower = _mm512_permutex2var_epi8(Plane[0], Index, Plane[1]);
  const __m512i Upper = _mm512_permutex2var_epi8(Plane[2], Index, Plane[3]);
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(Index), Lower, Upper);
}

// Blends 32 colours C over 32 board pixels D, each 5-6-5 channel in its own 16-bit lane; the
// sums stay below 63 x 257, so nothing overflows a lane.
KAVREN_VBMI inline __m512i Blend32(__m512i C, __m512i D, __m512i A, __m512i IA) {
  const __m512i M6 = _mm512_set1_epi16(63), M5 = _mm512_set1_epi16(31);
  const __m512i R = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(C, 11), A),
                                                       _mm512_mullo_epi16(_mm512_srli_epi16(D, 11), IA)),
                                      8);
  const __m512i G = _mm512_srli_epi16(
      _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(_mm512_srli_epi16(C, 5), M6), A),
                       _mm512_mullo_epi16(_mm512_and_si512(_mm512_srli_epi16(D, 5), M6), IA)),
      8);
  const __m512i B = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(C, M5), A),
                                                       _mm512_mullo_epi16(_mm512_and_si512(D, M5), IA)),
                                      8);
  return _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi16(R, 11), _mm512_slli_epi16(G, 5)), B);
}

KAVREN_VBMI void PutRowVbmi(uint16_t* Dst, const uint8_t* Src, int N, const TPixelRule& Rule) {
  const TPlanes P = SplitTable(Rule.Table);
  // Interleaving low and high bytes back into 16-bit pixels 0..31 and 32..63.
  alignas(64) uint8_t First[64], Second[64];
  for (int J = 0; J < 64; ++J) {
    First[J] = uint8_t(J / 2 + (J % 2 ? 64 : 0));
    Second[J] = uint8_t(32 + J / 2 + (J % 2 ? 64 : 0));
  }
  const __m512i F = _mm512_load_si512(First), S = _mm512_load_si512(Second);
  const bool Blend = Rule.A != 256;
  const __m512i A = _mm512_set1_epi16(int16_t(Rule.A)), IA = _mm512_set1_epi16(int16_t(257 - Rule.A));
  for (int I = 0; I < N; I += 64) {
    const int Count = N - I < 64 ? N - I : 64;
    const __mmask64 Live = Count == 64 ? ~__mmask64(0) : (__mmask64(1) << Count) - 1;
    const __m512i Index = _mm512_maskz_loadu_epi8(Live, Src + I);
    const __m512i Lo = Lookup(P.Low, Index), Hi = Lookup(P.High, Index);
    __m512i C0 = _mm512_permutex2var_epi8(Lo, F, Hi), C1 = _mm512_permutex2var_epi8(Lo, S, Hi);
    const __mmask64 Draw = Rule.Transparent ? Live & _mm512_test_epi8_mask(Index, Index) : Live;
    const __mmask32 Draw0 = __mmask32(Draw), Draw1 = __mmask32(Draw >> 32);
    if (Blend) {
      C0 = Blend32(C0, _mm512_maskz_loadu_epi16(__mmask32(Live), Dst + I), A, IA);
      C1 = Blend32(C1, _mm512_maskz_loadu_epi16(__mmask32(Live >> 32), Dst + I + 32), A, IA);
    }
    _mm512_mask_storeu_epi16(Dst + I, Draw0, C0);
    _mm512_mask_storeu_epi16(Dst + I + 32, Draw1, C1);
  }
}

// Sixteen positions at a time, each pixel read as the low byte of a 32-bit gather (sheets keep
// padding after their last pixel for the three bytes beyond it).
KAVREN_VBMI void GatherLineVector(uint8_t* Out, int N, const uint8_t* Pixels, size_t Pitch, uint32_t U,
                                  uint32_t V, uint32_t StepU, uint32_t StepV) {
  const __m512i Lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m512i Us =
      _mm512_add_epi32(_mm512_set1_epi32(int(U)), _mm512_mullo_epi32(Lane, _mm512_set1_epi32(int(StepU))));
  __m512i Vs =
      _mm512_add_epi32(_mm512_set1_epi32(int(V)), _mm512_mullo_epi32(Lane, _mm512_set1_epi32(int(StepV))));
  const __m512i Step16U = _mm512_set1_epi32(int(StepU * 16)), Step16V = _mm512_set1_epi32(int(StepV * 16));
  const __m512i Rows = _mm512_set1_epi32(int(Pitch));
  const __mmask16 All = 0xFFFF;
  for (int I = 0; I < N; I += 16) {
    const __mmask16 Live = N - I >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (N - I)) - 1);
    const __m512i At = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_maskz_srli_epi32(All, Vs, 16), Rows),
                                        _mm512_maskz_srli_epi32(All, Us, 16));
    const __m512i Got = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), Live, At, Pixels, 1);
    _mm512_mask_cvtepi32_storeu_epi8(Out + I, Live, Got);
    Us = _mm512_add_epi32(Us, Step16U);
    Vs = _mm512_add_epi32(Vs, Step16V);
  }
}

bool HaveVbmi() {
  static const bool Have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512vbmi");
  return Have;
}

#endif

}  // namespace

void PutRowPortable(uint16_t* Dst, const uint8_t* Src, int N, const TPixelRule& Rule) {
  PutRowScalar(Dst, Src, N, Rule);
}

void GatherLinePortable(uint8_t* Out, int N, const uint8_t* Pixels, size_t Pitch, uint32_t U, uint32_t V,
                        uint32_t StepU, uint32_t StepV) {
  for (int I = 0; I < N; ++I) {
    Out[I] = Pixels[(V >> 16) * Pitch + (U >> 16)];
    U += StepU;
    V += StepV;
  }
}

void GatherLine(uint8_t* Out, int N, const uint8_t* Pixels, size_t Pitch, uint32_t U, uint32_t V,
                uint32_t StepU, uint32_t StepV) {
#ifdef KAVREN_HAVE_VBMI_PATH
  if (N >= 16 && HaveVbmi()) return GatherLineVector(Out, N, Pixels, Pitch, U, V, StepU, StepV);
#endif
  GatherLinePortable(Out, N, Pixels, Pitch, U, V, StepU, StepV);
}

bool PutRowHasVectorPath() {
#ifdef KAVREN_HAVE_VBMI_PATH
  return HaveVbmi();
#else
  return false;
#endif
}

void PutRow(uint16_t* Dst, const uint8_t* Src, int N, const TPixelRule& Rule) {
#ifdef KAVREN_HAVE_VBMI_PATH
  // Short runs (small tiles and glyphs) are not worth splitting the table for.
  if (N >= 32 && HaveVbmi()) return PutRowVbmi(Dst, Src, N, Rule);
#endif
  PutRowScalar(Dst, Src, N, Rule);
}
