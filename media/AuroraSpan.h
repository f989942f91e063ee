// The innermost loop of sheet drawing: one run of source indices onto one run of board pixels
// by the sheet pixel rule. Used only by the board's drawing operations.
#pragma once
#include <cstddef>
#include <cstdint>

// How one sheet's pixels land on the board: the colour table, index 0 skipped or not, and the
// opacity as A = opacity + 1 out of 256 (A = 256 copies).
struct TPixelRule {
  const uint16_t* Table;
  bool Transparent;
  int A;
};

// Dst[i] gets Src[i] for i < N by the rule. Uses vector instructions where the processor has
// them; PutRowPortable is the plain loop that gives the same pixels on any processor.
void PutRow(uint16_t* Dst, const uint8_t* Src, int N, const TPixelRule& Rule);
void PutRowPortable(uint16_t* Dst, const uint8_t* Src, int N, const TPixelRule& Rule);
// Whether PutRow takes the vector instructions on this processor (for long enough runs).
bool PutRowHasVectorPath();

// Out[i] for i < N gets the sheet pixel at column U >> 16 and row V >> 16 (16.16 positions),
// with U and V advancing by StepU and StepV per pixel, modulo 2^32: one row of a rotated
// drawing. Every position of the N pixels must lie inside the sheet whose pixels start at
// Pixels, Pitch bytes a row. GatherLinePortable gives the same indices on any processor.
void GatherLine(uint8_t* Out, int N, const uint8_t* Pixels, size_t Pitch, uint32_t U, uint32_t V,
                uint32_t StepU, uint32_t StepV);
void GatherLinePortable(uint8_t* Out, int N, const uint8_t* Pixels, size_t Pitch, uint32_t U, uint32_t V,
                        uint32_t StepU, uint32_t StepV);

inline uint16_t BlendPixel(uint16_t C, uint16_t D, unsigned A) {
  const unsigned IA = 257 - A;
  const unsigned R = ((C >> 11) * A + (D >> 11) * IA) >> 8;
  const unsigned G = (((C >> 5) & 63) * A + ((D >> 5) & 63) * IA) >> 8;
  const unsigned B = ((C & 31) * A + (D & 31) * IA) >> 8;
  return uint16_t(R << 11 | G << 5 | B);
}

inline void PutPixel(uint16_t* Dst, uint8_t P, const TPixelRule& Rule) {
  if (Rule.Transparent && P == 0) return;
  *Dst = Rule.A == 256 ? Rule.Table[P] : BlendPixel(Rule.Table[P], *Dst, unsigned(Rule.A));
}
