// The frames of the event interpreter: one running command list with its position, the map event
// it belongs to and one branch result byte per indent level, and the stack that holds them.
#pragma once
#include <cstdint>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_EventScript.h"
#include "game/LGD_Host.h"

class TLcfgBaseScripter;

// A frame: item id = its place in the stack, 1 at the bottom.
class TLcfgScriptData : public TCatalogRecord<TLcfgScriptData> {
 public:
  // Indents beyond this are taken as this, so a bad indent cannot size the results.
  static constexpr int32_t MaxIndent = 255;
  // A branch result byte: the case to enter at that indent, or consumed.
  static constexpr uint8_t Consumed = 255;

  int32_t ScriptSize;               // the encoded list's size, as saved
  std::vector<uint8_t> ScriptBlob;  // the encoded list, as saved
  int32_t Position;                 // index of the next command
  int32_t EventId;                  // the map event the frame belongs to; 0 none
  uint8_t StartedByDecisionKey;
  int32_t BranchResultCount;  // as saved
  std::vector<uint8_t> BranchResults;

  // The decoded list the frame runs.
  TLcfEventScriptList Script;
  // Not saved: set on the frame the main interpreter pushed for a requested map event, so that
  // the event is released when this frame ends, whatever runs below it.
  bool StartsEvent = false;

  explicit TLcfgScriptData(int32_t Id = 0);
  static const TFieldTable<TLcfgScriptData>& Fields();
  void Clear() override;
  // Reads the chunks, then decodes the blob into the list (a bad blob is the read error).
  void LoadFromStream(TByteReader& Stream) override;
  // Encodes the list into the blob first.
  void SaveToStream(TByteWriter& Stream) override;

  // Grows the results to at least N bytes (new ones 0); never shrinks.
  void GrowBranchResults(int32_t N);
  // The result byte at an indent (clamped to 0..MaxIndent), the results grown to hold it.
  uint8_t& BranchResult(int32_t Indent);
  // Distinguishes this frame from any other made in this run, for result handles.
  uint64_t Serial() const { return FSerial; }
  static int32_t ClampIndent(int32_t Indent);

 private:
  uint64_t FSerial;
};

class TLcfgScriptDataList : public TCatalogOf<TLcfgScriptData> {
 public:
  // The frame with that item id; "Event ungültig." when there is none.
  TLcfgScriptData* GetFrame(int32_t Index) const;
};

// Where a battle, shop, inn or choice writes its result: a branch result byte of one frame of
// one interpreter, checked on every write. A write reaches the byte only while that frame is
// still on that interpreter's stack; otherwise it does nothing. An empty handle asks for nothing.
class TLcfgBranchResult {
 public:
  TLcfgBranchResult() = default;
  TLcfgBranchResult(TLcfgBaseScripter& Scripter, const TLcfgScriptData& Frame, int32_t Indent);
  bool IsSet() const { return FScripter != nullptr; }
  // True when the byte was written.
  bool Write(uint8_t Value) const;

 private:
  TLcfgBaseScripter* FScripter = nullptr;
  uint64_t FSerial = 0;
  int32_t FIndent = 0;
};

// What the battle command hands to the battle scene, with where its result goes.
struct TLcfgBattleRequest : TLcfgEncounterBattle {
  // Where the battle writes 0 victory, 1 escape, 2 defeat.
  TLcfgBranchResult Result;
  // Only a background from a file brings its layout value; otherwise the battle keeps the one it
  // was last given.
  bool TakesLayout = true;
};
