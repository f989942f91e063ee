#include "data/LD_EventScript.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <utility>

namespace {

// A cursor over a command block. Nearly every varint of a block is one byte, read here without
// a call; the read error is the one the stream reader throws.
class TBlockCursor {
 public:
  explicit TBlockCursor(std::span<const uint8_t> Bytes)
      : FAt(Bytes.data()), FEnd(Bytes.data() + Bytes.size()) {}
  bool AtEnd() const { return FAt == FEnd; }
  size_t Remaining() const { return static_cast<size_t>(FEnd - FAt); }
  uint32_t VarInt() {
    if (FAt != FEnd && *FAt < 0x80) return *FAt++;
    return LongVarInt();
  }
  const uint8_t* Bytes(size_t N) {
    if (N > Remaining()) throw EReadError();
    const uint8_t* P = FAt;
    FAt += N;
    return P;
  }

 private:
  uint32_t LongVarInt() {
    uint32_t Value = 0;
    // Negative arguments take five bytes: those are read with one bounds check.
    if (Remaining() >= 5) {
      for (int I = 0; I < 5; ++I) {
        const uint8_t B = *FAt++;
        Value = Value << 7 | (B & 0x7F);
        if (B < 0x80) return Value;
      }
    }
    for (;;) {
      if (FAt == FEnd) throw EReadError();
      const uint8_t B = *FAt++;
      Value = Value << 7 | (B & 0x7F);
      if (B < 0x80) return Value;
    }
  }

  const uint8_t* FAt;
  const uint8_t* FEnd;
};

}  // namespace

TLcfEventScriptLine::TLcfEventScriptLine(const TLcfEventScriptLine& Other)
    : Code(Other.Code), Indent(Other.Indent), Text(Other.Text) {
  std::copy_n(Other.ArgData(), Other.FCount, ResizeArgs(Other.FCount));
}

TLcfEventScriptLine& TLcfEventScriptLine::operator=(const TLcfEventScriptLine& Other) {
  if (&Other == this) return *this;
  Code = Other.Code;
  Indent = Other.Indent;
  Text = Other.Text;
  std::copy_n(Other.ArgData(), Other.FCount, ResizeArgs(Other.FCount));
  return *this;
}

TLcfEventScriptLine::TLcfEventScriptLine(TLcfEventScriptLine&& Other) noexcept
    : Code(Other.Code),
      Indent(Other.Indent),
      Text(std::move(Other.Text)),
      FSlots(Other.FSlots),
      FCount(std::exchange(Other.FCount, 0)) {}

TLcfEventScriptLine& TLcfEventScriptLine::operator=(TLcfEventScriptLine&& Other) noexcept {
  if (&Other == this) return *this;
  FreeHeld();
  Code = Other.Code;
  Indent = Other.Indent;
  Text = std::move(Other.Text);
  FCount = std::exchange(Other.FCount, 0);
  FSlots = Other.FSlots;
  return *this;
}

int32_t* TLcfEventScriptLine::ResizeArgs(int32_t N) {
  N = std::max(N, 0);
  if (N <= InlineArgs) {
    if (Held()) {
      // Back into the slots, which held the pointer until now.
      int32_t* Args = HeldArgs();
      std::copy_n(Args, N, FSlots.data());
      delete[] Args;
    } else {
      std::fill(FSlots.data() + FCount, FSlots.data() + std::max(N, FCount), 0);
    }
    FCount = N;
    return FSlots.data();
  }
  if (Held() && HeldRoom() >= N) {
    int32_t* Args = HeldArgs();
    std::fill(Args + FCount, Args + std::max(N, FCount), 0);
    FCount = N;
    return Args;
  }
  // Room to grow an argument at a time without a copy per argument.
  const int32_t Room = std::max(N, Held() ? 2 * HeldRoom() : 2 * InlineArgs);
  auto* Args = new int32_t[static_cast<size_t>(Room)]();
  std::copy_n(ArgData(), std::min(N, FCount), Args);
  FreeHeld();
  SetHeld(Args, Room);
  FCount = N;
  return Args;
}

TLcfEventScriptList::TLcfEventScriptList(const TLcfEventScriptList& Other)
    : FLines(Other.FLines.begin(), Other.FLines.begin() + static_cast<ptrdiff_t>(Other.FCount)),
      FCount(Other.FCount) {}

TLcfEventScriptList& TLcfEventScriptList::operator=(const TLcfEventScriptList& Other) {
  if (&Other == this) return *this;
  FLines.assign(Other.FLines.begin(), Other.FLines.begin() + static_cast<ptrdiff_t>(Other.FCount));
  FCount = Other.FCount;
  return *this;
}

TLcfEventScriptLine& TLcfEventScriptList::Add() {
  if (FCount < FLines.size())
    FLines[FCount].Reset();
  else
    FLines.emplace_back();
  return FLines[FCount++];
}

void TLcfEventScriptList::Decode(TByteReader& Stream) {
  Clear();
  TBlockCursor R(Stream.ReadSpan(Stream.Remaining()));
  try {
    while (!R.AtEnd()) {
      // A kept line is written over whole: code, indent, text and every argument.
      if (FCount == FLines.size()) FLines.emplace_back();
      TLcfEventScriptLine& Line = FLines[FCount++];
      Line.Code = static_cast<int32_t>(R.VarInt());
      Line.Indent = static_cast<int32_t>(R.VarInt());
      const uint32_t TextLength = R.VarInt();
      const char* Text = reinterpret_cast<const char*>(R.Bytes(TextLength));
      // Most lines carry no text: clearing is cheaper than assigning nothing.
      if (TextLength == 0)
        Line.Text.clear();
      else
        Line.Text.assign(Text, TextLength);
      const uint32_t N = R.VarInt();
      // Every argument takes at least one byte, so a count beyond the bytes left is false and
      // is refused before room is made for it.
      if (N > R.Remaining()) throw EReadError();
      // Every argument is read next, so arguments in the line need no clearing first.
      int32_t* Args;
      if (N <= TLcfEventScriptLine::InlineArgs && !Line.Held()) {
        Line.FCount = static_cast<int32_t>(N);
        Args = Line.FSlots.data();
      } else {
        Args = Line.ResizeArgs(static_cast<int32_t>(N));
      }
      for (uint32_t I = 0; I < N; ++I) Args[I] = static_cast<int32_t>(R.VarInt());
    }
  } catch (...) {
    Clear();
    throw;
  }
}

void TLcfEventScriptList::Encode(TByteWriter& Stream) const {
  for (size_t K = 0; K < FCount; ++K) {
    const TLcfEventScriptLine& Line = FLines[K];
    WriteVarInt(Stream, static_cast<uint32_t>(Line.Code));
    WriteVarInt(Stream, static_cast<uint32_t>(Line.Indent));
    WriteVarString(Stream, Line.Text);
    WriteVarInt(Stream, static_cast<uint32_t>(Line.ArgCount()));
    for (int32_t I = 0; I < Line.ArgCount(); ++I) WriteVarInt(Stream, static_cast<uint32_t>(Line.Args(I)));
  }
}

void TLcfEventScriptList::Assign(const TLcfEventScriptList& Other) {
  if (&Other == this) return;
  TByteWriter W;
  Other.Encode(W);
  TByteReader R(W.Bytes());
  Decode(R);
}

void TLcfBaseEventPageItem::DefineField(int32_t Id, TCatalogVarData& D, bool Reading) {
  if (Id == FLengthChunk)
    D.SetInteger(&ScriptLength, 4);
  else if (Id == FBlockChunk)
    D.SetSizedBlock(&ScriptBlock);
  else
    TCatalogItem::DefineField(Id, D, Reading);
}

void TLcfBaseEventPageItem::Clear() {
  TCatalogItem::Clear();
  // The default block, 00 00 00 00: one line of code 0.
  ScriptBlock.assign(4, 0);
  ScriptLength = 4;
  Script.Clear();
  Script.Add();
}

void TLcfBaseEventPageItem::DecodeBlock() {
  TByteReader R(ScriptBlock);
  Script.Decode(R);
}

void TLcfBaseEventPageItem::LoadFromStream(TByteReader& Stream) {
  TCatalogItem::LoadFromStream(Stream);
  // A length chunk that disagrees with the block is not trusted.
  ScriptLength = static_cast<int32_t>(ScriptBlock.size());
  DecodeBlock();
}

void TLcfBaseEventPageItem::SaveToStream(TByteWriter& Stream) {
  TByteWriter Block;
  Script.Encode(Block);
  ScriptBlock = Block.Take();
  ScriptLength = static_cast<int32_t>(ScriptBlock.size());
  TCatalogItem::SaveToStream(Stream);
}
