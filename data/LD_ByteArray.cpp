/*
 * Writes and reads a byte array as a count chunk and a block chunk, and routes the four rank chunk
 * ids to the condition- and attribute-rank arrays.
 */
#include "data/LD_ByteArray.h"

#include <algorithm>

#include "data/LD_Attrib.h"
#include "data/LD_Status.h"

int32_t TLcfByteArray::WrittenCount(int32_t Limit) const {
  int32_t N = Count();
  // Trailing default entries drop only when trimming; e.g. Values {3,2,2}, default 2, limit 5
  // gives 1, and a negative limit gives 0.
  if (FTrim)
    while (N > 0 && Values[static_cast<size_t>(N - 1)] == FDefault) --N;
  return std::min(N, std::max(Limit, 0));
}

void TLcfByteArray::DefineCount(TCatalogVarData& D, bool Reading, int32_t Limit) {
  // Reading stores 0, since the count read is ignored.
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

bool DefineRankChunks(int32_t Id, int32_t First, TCatalogVarData& D, bool Reading,
                      TLcfByteArray& ConditionRanks, TLcfByteArray& AttributeRanks) {
  // Offsets 0 to 3 from First; writing caps each array at its table's current size.
  switch (Id - First) {
    case 0:
      ConditionRanks.DefineCount(D, Reading, StatusCount());
      return true;
    case 1:
      ConditionRanks.DefineBlock(D, Reading, StatusCount());
      return true;
    case 2:
      AttributeRanks.DefineCount(D, Reading, AttribCount());
      return true;
    case 3:
      AttributeRanks.DefineBlock(D, Reading, AttribCount());
      return true;
    default:
      return false;
  }
}
