/*
 * Implements the interpreter frame record and the handle through which a scene writes a frame's
 * branch result. Each frame takes a run-wide serial when it is constructed. A TLcfgBranchResult
 * holds that serial rather than the frame's item id or address, so a handle made for a popped
 * frame never reaches a newer frame in the same slot. Loading trusts the read blobs over the saved
 * counts and then decodes the command list. Saving encodes the list first, so the blob and the
 * counts written always match it.
 */
#include "game/LGD_ScriptData.h"

#include <algorithm>

#include "data/Edition.h"
#include "data/LD_Table.h"
#include "game/LGD_Scripter.h"

namespace {
// Frames are told apart by a number never given twice in a run.
uint64_t NextSerial = 0;
}  // namespace

// The pre-increment makes the first serial 1, so the default serial 0 of an empty handle matches
// no frame.
TLcfgScriptData::TLcfgScriptData(int32_t Id) : TCatalogRecord(Id), FSerial(++NextSerial) {}

const TFieldTable<TLcfgScriptData>& TLcfgScriptData::Fields() {
  using F = TLcfgScriptData;
  static const TFieldTable<F> Table = {
      IntField(1, &F::ScriptSize, 0),
      BlockField(2, &F::ScriptBlob),
      IntField(11, &F::Position, 0),
      IntField(12, &F::EventId, 0),
      FixedField(13, &F::StartedByDecisionKey, uint8_t(0)),
      IntField(21, &F::BranchResultCount, 0),
      BlockField(22, &F::BranchResults),
  };
  return Table;
}

void TLcfgScriptData::Clear() {
  TCatalogRecord::Clear();
  Script.Clear();
  StartsEvent = false;
}

void TLcfgScriptData::LoadFromStream(TByteReader& Stream) {
  TCatalogRecord::LoadFromStream(Stream);
  // The blocks decide; counts that disagree with them are not trusted.
  ScriptSize = int32_t(ScriptBlob.size());
  BranchResultCount = int32_t(BranchResults.size());
  TByteReader Blob(ScriptBlob);
  Script.Decode(Blob);
}

void TLcfgScriptData::SaveToStream(TByteWriter& Stream) {
  TByteWriter Blob;
  Script.Encode(Blob);
  ScriptBlob = Blob.Take();
  ScriptSize = int32_t(ScriptBlob.size());
  BranchResultCount = int32_t(BranchResults.size());
  TCatalogRecord::SaveToStream(Stream);
}

void TLcfgScriptData::GrowBranchResults(int32_t N) {
  if (N > int32_t(BranchResults.size())) BranchResults.resize(size_t(N), 0);
}

int32_t TLcfgScriptData::ClampIndent(int32_t Indent) { return std::clamp(Indent, 0, MaxIndent); }

// Indent 300 is clamped to 255, the results grow to 256 bytes and byte 255 is returned; indent -4
// gives byte 0.
uint8_t& TLcfgScriptData::BranchResult(int32_t Indent) {
  const int32_t I = ClampIndent(Indent);
  GrowBranchResults(I + 1);
  return BranchResults[size_t(I)];
}

TLcfgScriptData* TLcfgScriptDataList::GetFrame(int32_t Index) const {
  if (TLcfgScriptData* Frame = Find(Index)) return Frame;
  throw ELcfTableError(EditionInfo().Tables.Event);
}

TLcfgBranchResult::TLcfgBranchResult(TLcfgBaseScripter& Scripter, const TLcfgScriptData& Frame,
                                     int32_t Indent)
    : FScripter(&Scripter), FSerial(Frame.Serial()), FIndent(Indent) {}

bool TLcfgBranchResult::Write(uint8_t Value) const {
  // The order matters: IsLiveScripter only compares pointers, so a destroyed interpreter is never
  // dereferenced; only a live one is then asked to find the frame by its serial.
  return FScripter && IsLiveScripter(FScripter) && FScripter->WriteBranchResult(FSerial, FIndent, Value);
}
