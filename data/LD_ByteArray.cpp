#include "data/LD_ByteArray.h"

#include <algorithm>

int32_t TLcfByteArray::WrittenCount(int32_t Limit) const {
  int32_t N = Count();
  if (FTrim)
    while (N > 0 && Values[static_cast<size_t>(N - 1)] == FDefault) --N;
  return std::min(N, std::max(Limit, 0));
}

void TLcfByteArray::DefineCount(TCatalogVarData& D, bool Reading, int32_t Limit) {
  FCount = Reading ? 0 : WrittenCount(Limit);
  D.SetInteger(&FCount, 0);
}

void TLcfByteArray::DefineBlock(TCatalogVarData& D, bool Reading, int32_t Limit) {
  if (Reading) {
    D.SetSizedBlock(&Values);
    return;
  }
  const int32_t N = WrittenCount(Limit);
  FWritten.assign(Values.begin(), Values.begin() + N);
  D.SetSizedBlock(&FWritten);
}
