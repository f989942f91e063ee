#include "data/LD_ParamCurves.h"

const TLcfParamCurves& DefaultParamCurves() {
  static const TLcfParamCurves Curves = [] {
    TLcfParamCurves C;
    C.fill(1);
    for (size_t L = 0; L < 99; ++L) C[99 + L] = 0;
    return C;
  }();
  return Curves;
}

int32_t ParamCurveAt(const TLcfParamCurves& Curves, int32_t Param, int32_t Level) {
  if (Param < 0 || Param > 5 || Level < 1 || Level > 99) return 0;
  return Curves[static_cast<size_t>(Param * 99 + Level - 1)];
}
