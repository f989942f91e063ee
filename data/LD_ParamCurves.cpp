/*
 * Builds the default parameter curves of both editions once, on first use. It also reads and
 * writes the older edition's curves by parameter and level. The older layout holds six parameters
 * of 50 levels each, stored one parameter after another.
 */
#include "data/LD_ParamCurves.h"

const TLcfParamCurves& DefaultParamCurves() {
  static const TLcfParamCurves Curves = [] {
    TLcfParamCurves C;
    // Every entry starts at 1, then the 99 entries at indices 99 through 197 are set to 0.
    C.fill(1);
    for (size_t L = 0; L < 99; ++L) C[99 + L] = 0;
    return C;
  }();
  return Curves;
}

namespace {

constexpr uint16_t GrowthA[50] = {40,  43,  49,  55,  60,  66,  72,  79,  85,  92,  98,  105, 112,
                                  120, 127, 135, 143, 151, 160, 168, 177, 186, 195, 205, 215, 225,
                                  236, 247, 258, 269, 281, 293, 305, 318, 331, 345, 359, 373, 388,
                                  404, 419, 436, 453, 471, 489, 508, 527, 547, 568, 600};
constexpr uint16_t GrowthB[50] = {15,  16,  18,  19,  20,  22,  23,  25,  26,  28,  30, 31, 33,
                                  35,  37,  38,  40,  42,  44,  47,  49,  51,  53,  55, 58, 60,
                                  63,  65,  68,  71,  74,  77,  80,  83,  86,  89,  93, 96, 100,
                                  103, 107, 111, 115, 119, 124, 128, 133, 138, 143, 150};
constexpr uint16_t GrowthC[50] = {20,  22,  25,  28,  31,  34,  37,  40,  43,  46,  50,  53,  57,
                                  61,  64,  68,  72,  76,  81,  85,  89,  94,  98,  103, 108, 113,
                                  119, 124, 129, 135, 141, 147, 153, 160, 166, 173, 180, 187, 194,
                                  202, 210, 218, 227, 236, 245, 254, 264, 274, 284, 300};

constexpr int32_t PrimeLevels = 50;

}  // namespace

const TLcfPrimeParamCurves& PrimeDefaultParamCurves() {
  static const TLcfPrimeParamCurves Curves = [] {
    // Parameters share tables in pairs: 0 and 1 use GrowthA, 2 and 3 use GrowthB, and 4 and 5 use
    // GrowthC.
    const uint16_t* const Tables[6] = {GrowthA, GrowthA, GrowthB, GrowthB, GrowthC, GrowthC};
    TLcfPrimeParamCurves C{};
    for (size_t P = 0; P < 6; ++P)
      for (size_t L = 0; L < PrimeLevels; ++L) C[P * PrimeLevels + L] = Tables[P][L];
    return C;
  }();
  return Curves;
}

int32_t PrimeParamCurveAt(const TLcfPrimeParamCurves& Curves, int32_t Param, int32_t Level) {
  if (Param < 0 || Param > 5 || Level < 1 || Level > PrimeLevels) return 0;
  // Example: parameter 2 at level 1 is index 2 * 50 + 0 = 100, the first value of GrowthB. Level 0
  // or level 51 returns 0 instead.
  return Curves[static_cast<size_t>(Param * PrimeLevels + Level - 1)];
}

void SetPrimeParamCurveAt(TLcfPrimeParamCurves& Curves, int32_t Param, int32_t Level, int32_t Value) {
  if (Param < 0 || Param > 5 || Level < 1 || Level > PrimeLevels) return;
  // Out-of-range positions are ignored, and Value is cut to 16 bits, so 70000 is stored as 4464.
  Curves[static_cast<size_t>(Param * PrimeLevels + Level - 1)] = static_cast<uint16_t>(Value);
}
