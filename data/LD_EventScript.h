// Event command lists: the command block of events, common events and battle events, decoded
// into lines for the interpreter, and the base of every record that carries one.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/Catalog.h"

// One command: code, nesting depth, a text argument and integer arguments. A database holds
// hundreds of thousands of lines, so a line is one cache line: a few arguments stay in the line
// and a longer argument list is held on its own, and a short text stays in the string itself.
class TLcfEventScriptLine {
 public:
  int32_t Code = 0;
  int32_t Indent = 0;
  std::string Text;

  TLcfEventScriptLine() = default;
  TLcfEventScriptLine(const TLcfEventScriptLine& Other);
  TLcfEventScriptLine& operator=(const TLcfEventScriptLine& Other);
  // The line moved from keeps no arguments.
  TLcfEventScriptLine(TLcfEventScriptLine&& Other) noexcept;
  TLcfEventScriptLine& operator=(TLcfEventScriptLine&& Other) noexcept;
  ~TLcfEventScriptLine() { FreeHeld(); }

  int32_t ArgCount() const { return FCount; }
  // New arguments are 0; a count below 0 is 0.
  void SetArgCount(int32_t N) { ResizeArgs(N); }
  // 0 for an index outside the arguments.
  int32_t Args(int32_t Index) const {
    if (Index < 0 || Index >= FCount) return 0;
    return ArgData()[Index];
  }
  // Ignored for an index outside the arguments.
  void SetArgs(int32_t Index, int32_t Value) {
    if (Index < 0 || Index >= FCount) return;
    ArgData()[Index] = Value;
  }
  // As a line just made: code and indent 0, no text, no arguments.
  void Reset() {
    Code = 0;
    Indent = 0;
    Text.clear();
    ResizeArgs(0);
  }

 private:
  friend class TLcfEventScriptList;

  // Up to this many arguments live in the slots; beyond, the slots hold where the arguments are
  // and how many fit there.
  static constexpr int32_t InlineArgs = 5;
  static_assert(sizeof(int32_t*) <= 2 * sizeof(int32_t), "a held pointer fits in two slots");

  bool Held() const { return FCount > InlineArgs; }
  int32_t* HeldArgs() const {
    int32_t* P;
    std::memcpy(&P, FSlots.data(), sizeof P);
    return P;
  }
  int32_t HeldRoom() const { return FSlots[2]; }
  void SetHeld(int32_t* Args, int32_t Room) {
    std::memcpy(FSlots.data(), &Args, sizeof Args);
    FSlots[2] = Room;
  }
  void FreeHeld() {
    if (Held()) delete[] HeldArgs();
  }
  const int32_t* ArgData() const { return Held() ? HeldArgs() : FSlots.data(); }
  int32_t* ArgData() { return Held() ? HeldArgs() : FSlots.data(); }
  // N arguments (0 for N below 0), the ones kept first and new ones 0; returns them.
  int32_t* ResizeArgs(int32_t N);

  // The slots start on a pointer's alignment: a leak checker scans memory a pointer at a time on
  // aligned addresses, and a held argument list it cannot see there is reported as lost for as
  // long as its line lives. The count comes after them, so the line keeps to one cache line.
  alignas(int32_t*) std::array<int32_t, InlineArgs> FSlots{};
  int32_t FCount = 0;
};

// Command block: lines back to back to the end of the block, each a varint code, a varint
// indent, a length-prefixed text, a varint argument count and that many varint arguments.
class TLcfEventScriptList {
 public:
  TLcfEventScriptList() = default;
  // Copies the lines alone, not the room kept behind them.
  TLcfEventScriptList(const TLcfEventScriptList& Other);
  TLcfEventScriptList& operator=(const TLcfEventScriptList& Other);
  // The list moved from is left empty.
  TLcfEventScriptList(TLcfEventScriptList&& Other) noexcept
      : FLines(std::move(Other.FLines)), FCount(std::exchange(Other.FCount, 0)) {}
  TLcfEventScriptList& operator=(TLcfEventScriptList&& Other) noexcept {
    FLines = std::move(Other.FLines);
    FCount = std::exchange(Other.FCount, 0);
    return *this;
  }
  ~TLcfEventScriptList() = default;

  int32_t Count() const { return static_cast<int32_t>(FCount); }
  // Index is 0-based and must be below Count().
  TLcfEventScriptLine& Lines(int32_t Index) { return FLines[static_cast<size_t>(Index)]; }
  const TLcfEventScriptLine& Lines(int32_t Index) const { return FLines[static_cast<size_t>(Index)]; }
  // A fresh line at the end.
  TLcfEventScriptLine& Add();
  void Clear() { FCount = 0; }
  // Reads lines to the end of Stream. A block ending inside a line is the read error, and the
  // list is left empty.
  void Decode(TByteReader& Stream);
  void Encode(TByteWriter& Stream) const;
  void Assign(const TLcfEventScriptList& Other);

 private:
  // The first FCount are the lines. The ones after are kept made, so that decoding a block again
  // (every load of the database) writes over lines instead of freeing and making them.
  std::vector<TLcfEventScriptLine> FLines;
  size_t FCount = 0;
};

// A record with a command block: map event pages, common events and battle event pages, each
// with the block and its length under chunk ids of its own.
class TLcfBaseEventPageItem : public TCatalogItem {
 public:
  TLcfBaseEventPageItem(int32_t Id, int32_t LengthChunk, int32_t BlockChunk)
      : TCatalogItem(Id),
        FLengthChunk(LengthChunk),
        FBlockChunk(BlockChunk),
        FChunkIds{std::min(LengthChunk, BlockChunk), std::max(LengthChunk, BlockChunk)} {}

  // The block as read or last written, and its length; the block alone decides the lines.
  int32_t ScriptLength = 4;
  std::vector<uint8_t> ScriptBlock;
  TLcfEventScriptList Script;

  void DefineField(int32_t Id, TCatalogVarData& D, bool Reading) override;
  // The length's and the block's chunks.
  std::span<const int32_t> FieldIds() const override { return FChunkIds; }
  // One line of code 0.
  void Clear() override;
  void LoadFromStream(TByteReader& Stream) override;
  // Encodes the lines into the block first, so edits of the lines are saved.
  void SaveToStream(TByteWriter& Stream) override;

 private:
  void DecodeBlock();

  int32_t FLengthChunk;
  int32_t FBlockChunk;
  std::array<int32_t, 2> FChunkIds;
};
