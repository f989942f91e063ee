/*
 * Reads and writes records and lists of records in a chunked binary form: each field is a varint
 * id, a varint length and that many payload bytes, and a record ends with a 0 id. A record
 * describes one field at a time through DefineField, filling a TCatalogVarData with the field's
 * kind, address and default, and the load and save helpers dispatch on that kind. A TFieldPlan
 * stores, per field id, the byte offset of plain fields inside a record, so loads and saves reach
 * them without asking DefineField. A TClearPlan turns a table of default values into a short list
 * of byte copies and stores that resets a record. TCatalog keeps its items sorted by ascending id,
 * writes a count and then each item's id and record, and can put items aside to reuse them on a
 * later load.
 */
#include "data/Catalog.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// An integer chunk whose varint does not end inside the chunk keeps the field's default: the
// bytes after the chunk belong to other fields.
bool ChunkVarInt(const uint8_t* P, size_t Length, uint32_t& Value) {
  // Seven bits per byte, most significant group first, and a clear high bit ends the number: 0x81
  // 0x00 gives 1 << 7 | 0 = 128, while a lone 0x81 or an empty chunk returns false.
  Value = 0;
  for (size_t I = 0; I < Length; ++I) {
    Value = Value << 7 | (P[I] & 0x7F);
    if (P[I] < 0x80) return true;
  }
  return false;
}

bool ReadChunkVarInt(TByteReader& Payload, uint32_t& Value) {
  // Takes the whole payload, so any bytes after the varint's end inside the chunk are passed over
  // with it.
  const std::span<const uint8_t> Bytes = Payload.ReadSpan(Payload.Size());
  return ChunkVarInt(Bytes.data(), Bytes.size(), Value);
}

void LoadInteger(int32_t* At, TByteReader& Payload) {
  uint32_t V;
  // The unsigned value is reinterpreted as signed: 0x8F 0xFF 0xFF 0xFF 0x7F builds 32 one bits,
  // stored as -1.
  if (ReadChunkVarInt(Payload, V)) *At = static_cast<int32_t>(V);
}

void LoadFixedBlock(void* At, int32_t Size, TByteReader& Payload) {
  // A payload of any other size, or a negative Size, leaves the block as it was.
  if (Size >= 0 && Payload.Size() == static_cast<size_t>(Size)) Payload.ReadBytes(At, Payload.Size());
}

void LoadSizedBlock(const TSizedBlockRef& Block, void* Vector, TByteReader& Payload) {
  // Trailing bytes short of a whole element are dropped.
  const size_t Count = Payload.Size() / Block.Width;
  // Example: with Width 2, a 5-byte payload gives Count 2, so the vector is resized to two
  // elements and 4 bytes are read, leaving the last byte unread.
  Block.Resize(Vector, Count);
  if (Count > 0) Payload.ReadBytes(Block.Bytes(Vector).data(), Count * Block.Width);
}

void LoadBoolean(bool* At, TByteReader& Payload) {
  // Only a one-byte payload is read, and any nonzero byte means true; other sizes keep the field's
  // value.
  if (Payload.Size() == 1) *At = Payload.ReadU8() != 0;
}

void LoadReal(double* At, TByteReader& Payload) {
  // Only an eight-byte payload is read, through ReadDoubleLE; other sizes keep the field's value.
  if (Payload.Size() == 8) *At = Payload.ReadDoubleLE();
}

void LoadField(const TCatalogVarData& F, TByteReader& Payload) {
  // Data is cast back to the type that the matching setter below registered for this kind.
  switch (F.Kind) {
    case TFieldKind::Integer:
      return LoadInteger(static_cast<int32_t*>(F.Data), Payload);
    case TFieldKind::FixedBlock:
      return LoadFixedBlock(F.Data, F.Size, Payload);
    case TFieldKind::SizedBlock:
      return LoadSizedBlock(F.Block, F.Block.Vector, Payload);
    case TFieldKind::String:
      *static_cast<std::string*>(F.Data) = Payload.ReadString(Payload.Size());
      return;
    case TFieldKind::List:
      // The nested list reads its own count and items, and only from this chunk's payload.
      F.ListData->LoadFromStream(Payload);
      return;
    case TFieldKind::Record:
      // Marks the payload so that reaching its end stops the nested record in LoadChunk, whether
      // or not the record's closing 0 is present.
      Payload.SetEndClosesRecord(true);
      F.RecordData->LoadFromStream(Payload);
      return;
    case TFieldKind::Boolean:
      return LoadBoolean(static_cast<bool*>(F.Data), Payload);
    case TFieldKind::Real:
      return LoadReal(static_cast<double*>(F.Data), Payload);
    case TFieldKind::None:
      return;
  }
}

// Copies N bytes by overlapping moves: a copy whose length the compiler knows to be small would
// otherwise become a string instruction, slow to start.
inline void CopyShortBytes(void* To, const void* From, size_t N) {
  auto* T = static_cast<char*>(To);
  const auto* F = static_cast<const char*>(From);
  if (N > 128) {
    std::memcpy(T, F, N);
  } else if (N >= 16) {
    // Example N = 20: the loop copies bytes 0..15 and stops at I = 16 since 32 is not below 20,
    // then the copy below covers 4..19, overlapping bytes already written; for N = 16 the loop
    // runs no times.
    for (size_t I = 0; I + 16 < N; I += 16) std::memcpy(T + I, F + I, 16);
    std::memcpy(T + N - 16, F + N - 16, 16);
  } else if (N >= 8) {
    // Two 8-byte moves, one from each end, cover any length from 8 to 15 and overlap in the
    // middle.
    std::memcpy(T, F, 8);
    std::memcpy(T + N - 8, F + N - 8, 8);
  } else if (N >= 4) {
    std::memcpy(T, F, 4);
    std::memcpy(T + N - 4, F + N - 4, 4);
  } else if (N > 0) {
    // Three single-byte stores cover 1 to 3 bytes: for N = 2 they write 0, 1 and 1; for N = 3, 0,
    // 1 and 2.
    T[0] = F[0];
    T[N / 2] = F[N / 2];
    T[N - 1] = F[N - 1];
  }
}

// A field reached in place, at At, from its chunk's Length bytes at P.
[[gnu::always_inline]] inline void LoadInPlace(const TReadStep& S, char* At, const uint8_t* P,
                                               size_t Length) {
  // Each case writes through a cast of At to the type its op was indexed from, so Step.Offset must
  // point at a field of that type in the record.
  switch (S.Op) {
    case TReadOp::Integer: {
      // Most integers take one byte.
      if (Length > 0 && P[0] < 0x80) {
        *reinterpret_cast<int32_t*>(At) = P[0];
        return;
      }
      uint32_t V;
      // Multi-byte varints take this path, which leaves the field unchanged when the chunk holds
      // no complete number.
      if (ChunkVarInt(P, Length, V)) *reinterpret_cast<int32_t*>(At) = static_cast<int32_t>(V);
      return;
    }
    case TReadOp::Boolean:
      if (Length == 1) *reinterpret_cast<bool*>(At) = P[0] != 0;
      return;
    case TReadOp::Real:
      if (Length == sizeof(double)) std::memcpy(At, P, sizeof(double));
      return;
    case TReadOp::String: {
      // A text as long as the one held (as after Clear) takes its bytes in place.
      auto& S = *reinterpret_cast<std::string*>(At);
      if (S.size() == Length)
        CopyShortBytes(S.data(), P, Length);
      else
        S.assign(reinterpret_cast<const char*>(P), Length);
      return;
    }
    case TReadOp::FixedBlock:
      // Needs a positive size that matches the chunk exactly; otherwise the block keeps its value.
      if (S.Size > 0 && Length == static_cast<size_t>(S.Size)) CopyShortBytes(At, P, Length);
      return;
    // Power-of-two widths divide by shifting: with Width 4 and WidthShift 2, a 10-byte chunk gives
    // 10 >> 2 = 2 elements.
    case TReadOp::SizedBlock:
      // Trailing bytes short of a whole element are dropped.
      S.LoadBlock(At, P, S.WidthShift != TReadStep::NoShift ? Length >> S.WidthShift : Length / S.Width);
      return;
    default:
      return;
  }
}

void WriteChunk(TByteWriter& Stream, int32_t Id, std::span<const uint8_t> Payload) {
  // Chunk layout is varint id, varint payload length, then the payload, the order LoadChunk reads
  // back.
  WriteVarInt(Stream, static_cast<uint32_t>(Id));
  WriteVarInt(Stream, static_cast<uint32_t>(Payload.size()));
  Stream.WriteBytes(Payload);
}

void SaveInteger(int32_t Id, int32_t V, int32_t Default, bool Always, TByteWriter& Stream) {
  // An integer equal to its default is left out, since a load starts by clearing the record;
  // WrittenAlways forces the chunk.
  if (V == Default && !Always) return;
  WriteVarInt(Stream, static_cast<uint32_t>(Id));
  WriteVarInt(Stream, static_cast<uint32_t>(V), true);
}

void SaveString(int32_t Id, const std::string& S, bool SkipWhenEmpty, TByteWriter& Stream) {
  // An empty string is still written as a chunk unless SkipWhenEmpty is set.
  if (S.empty() && SkipWhenEmpty) return;
  WriteVarInt(Stream, static_cast<uint32_t>(Id));
  WriteVarString(Stream, S);
}

void SaveBoolean(int32_t Id, bool V, bool Default, TByteWriter& Stream) {
  // Left out when equal to the default; otherwise written as a one-byte chunk holding 0 or 1.
  if (V == Default) return;
  const uint8_t B = V ? 1 : 0;
  WriteChunk(Stream, Id, {&B, 1});
}

void SaveReal(int32_t Id, double V, double Default, TByteWriter& Stream) {
  // A NaN never compares equal, so a NaN value is always written; the eight bytes are the double's
  // in-memory order.
  if (V == Default) return;
  uint8_t B[8];
  std::memcpy(B, &V, 8);
  WriteChunk(Stream, Id, B);
}

void SaveFixedBlock(int32_t Id, const void* At, int32_t Size, TByteWriter& Stream) {
  // Written even when empty; a negative Size becomes an empty payload.
  WriteChunk(Stream, Id, {static_cast<const uint8_t*>(At), static_cast<size_t>(std::max(Size, 0))});
}

void SaveField(int32_t Id, const TCatalogVarData& F, TByteWriter& Stream, TByteWriter& Scratch) {
  switch (F.Kind) {
    case TFieldKind::Integer:
      return SaveInteger(Id, *static_cast<const int32_t*>(F.Data), F.IntegerDefault, F.WrittenAlways, Stream);
    case TFieldKind::FixedBlock:
      return SaveFixedBlock(Id, F.Data, F.Size, Stream);
    case TFieldKind::SizedBlock:
      return WriteChunk(Stream, Id, F.Block.Bytes(F.Block.Vector));
    case TFieldKind::String:
      return SaveString(Id, *static_cast<const std::string*>(F.Data), F.SkipWhenEmpty, Stream);
    case TFieldKind::List:
      // The nested list is first written into Scratch because the chunk's length must precede its
      // bytes; Scratch is cleared since one writer serves every nested field of the record.
      Scratch.Clear();
      F.ListData->SaveToStream(Scratch);
      return WriteChunk(Stream, Id, Scratch.Bytes());
    case TFieldKind::Record:
      Scratch.Clear();
      F.RecordData->SaveToStream(Scratch);
      return WriteChunk(Stream, Id, Scratch.Bytes());
    case TFieldKind::Boolean:
      return SaveBoolean(Id, *static_cast<const bool*>(F.Data), F.BooleanDefault, Stream);
    case TFieldKind::Real:
      return SaveReal(Id, *static_cast<const double*>(F.Data), F.RealDefault, Stream);
    case TFieldKind::None:
      return;
  }
}

// A direct step's field at At.
void SaveStep(const TFieldStep& S, char* At, TByteWriter& Stream) {
  // Same rules as SaveField, but the value is read at the plan's offset instead of through
  // DefineField; kinds with no direct route fall to the default case.
  switch (S.Kind) {
    case TFieldKind::Integer:
      return SaveInteger(S.Id, *reinterpret_cast<const int32_t*>(At), S.IntegerDefault, S.WrittenAlways,
                         Stream);
    case TFieldKind::FixedBlock:
      return SaveFixedBlock(S.Id, At, S.Size, Stream);
    case TFieldKind::SizedBlock:
      return WriteChunk(Stream, S.Id, S.Block.Bytes(At));
    case TFieldKind::String:
      return SaveString(S.Id, *reinterpret_cast<const std::string*>(At), S.SkipWhenEmpty, Stream);
    case TFieldKind::Boolean:
      return SaveBoolean(S.Id, *reinterpret_cast<const bool*>(At), S.BooleanDefault, Stream);
    case TFieldKind::Real:
      return SaveReal(S.Id, *reinterpret_cast<const double*>(At), S.RealDefault, Stream);
    default:
      return;
  }
}

// The byte offset of P in the Size bytes from Start, or -1 when it lies outside.
ptrdiff_t OffsetIn(const void* P, const void* Start, size_t Size) {
  const auto At = reinterpret_cast<uintptr_t>(P);
  const auto From = reinterpret_cast<uintptr_t>(Start);
  // Example: with Start at 0x1000 and Size 64, a pointer at 0x1010 gives 16, and one at 0x1040
  // gives -1 since the range ends just before it.
  if (P == nullptr || At < From || At - From >= Size) return -1;
  return static_cast<ptrdiff_t>(At - From);
}

}  // namespace

// ---- TCatalogVarData

void TCatalogVarData::SetField(TFieldKind K, void* D, int32_t S) {
  Kind = K;
  Size = S;
  // Every kind starts with the largest int32 as its integer default.
  IntegerDefault = std::numeric_limits<int32_t>::max();
  // The pointer goes into the member its kind reads: a byte vector becomes a block reference,
  // lists and records get typed pointers, and the rest use Data.
  switch (K) {
    case TFieldKind::SizedBlock:
      Block = TSizedBlockRef::Of(static_cast<std::vector<uint8_t>*>(D));
      break;
    case TFieldKind::List:
      ListData = static_cast<TCatalog*>(D);
      break;
    case TFieldKind::Record:
      RecordData = static_cast<TCatalogBaseItem*>(D);
      break;
    default:
      Data = D;
      break;
  }
}

void TCatalogVarData::SetInteger(int32_t* D, int32_t Default) {
  Kind = TFieldKind::Integer;
  Data = D;
  Size = 0;
  IntegerDefault = Default;
}

void TCatalogVarData::SetIntegerWrittenAlways(int32_t* D) {
  // The largest int32 as default plus WrittenAlways, so SaveInteger writes the field whatever its
  // value and SetQuick gives it no quick test.
  SetInteger(D, std::numeric_limits<int32_t>::max());
  WrittenAlways = true;
}

void TCatalogVarData::SetBoolean(bool* D, bool Default) {
  Kind = TFieldKind::Boolean;
  Data = D;
  Size = 1;
  BooleanDefault = Default;
}

void TCatalogVarData::SetDouble(double* D, double Default) {
  Kind = TFieldKind::Real;
  Data = D;
  Size = 8;
  RealDefault = Default;
}

void TCatalogVarData::SetString(std::string* D, bool Skip) {
  Kind = TFieldKind::String;
  Data = D;
  Size = 0;
  SkipWhenEmpty = Skip;
}

void TCatalogVarData::SetList(TCatalog* D) {
  Kind = TFieldKind::List;
  ListData = D;
}

void TCatalogVarData::SetRecord(TCatalogBaseItem* D) {
  Kind = TFieldKind::Record;
  RecordData = D;
}

// ---- TFieldPlan

namespace {

// The kinds a plan reaches in place.
bool IsPlain(TFieldKind Kind) {
  // Kinds whose whole value sits in the record's own bytes at a fixed offset; lists and records
  // need their own load and save calls and stay on the DefineField path.
  switch (Kind) {
    case TFieldKind::Integer:
    case TFieldKind::Boolean:
    case TFieldKind::Real:
    case TFieldKind::String:
    case TFieldKind::FixedBlock:
    case TFieldKind::SizedBlock:
      return true;
    default:
      return false;
  }
}

TReadOp ReadOpOf(TFieldKind Kind) {
  switch (Kind) {
    case TFieldKind::Integer:
      return TReadOp::Integer;
    case TFieldKind::Boolean:
      return TReadOp::Boolean;
    case TFieldKind::Real:
      return TReadOp::Real;
    case TFieldKind::String:
      return TReadOp::String;
    case TFieldKind::FixedBlock:
      return TReadOp::FixedBlock;
    case TFieldKind::SizedBlock:
      return TReadOp::SizedBlock;
    default:
      // Ask sends the chunk through DefineField and LoadField.
      return TReadOp::Ask;
  }
}

// The quick default test of a direct plain field whose eight bytes lie within the record.
void SetQuick(TFieldStep& S, size_t Size) {
  // Skipped unless the field is direct and eight bytes from its offset stay inside the record,
  // since the save loop reads a whole uint64 there: a 4-byte integer at offset 60 of a 64-byte
  // record gets no quick test.
  if (S.Route != TFieldRoute::Direct || S.Offset + sizeof(uint64_t) > Size) return;
  switch (S.Kind) {
    case TFieldKind::Integer:
      if (S.WrittenAlways) return;
      // Default 0 gives mask 0xFFFFFFFF and bits 0, so SaveFields leaves out a field holding 0
      // without a call.
      S.QuickMask = 0xFFFFFFFFu;
      S.QuickBits = static_cast<uint32_t>(S.IntegerDefault);
      break;
    case TFieldKind::Boolean:
      S.QuickMask = 0xFF;
      S.QuickBits = S.BooleanDefault ? 1 : 0;
      break;
    case TFieldKind::Real:
      // A NaN default is never equal, so never left out.
      if (std::isnan(S.RealDefault)) return;
      S.QuickMask = ~uint64_t{0};
      std::memcpy(&S.QuickBits, &S.RealDefault, sizeof S.QuickBits);
      break;
    default:
      return;
  }
  S.Quick = true;
}

}  // namespace

// Start and Size bound the record that claims are measured against; steps keep offsets, not
// addresses, so LoadChunk and SaveFields apply them to whichever item they are given.
TFieldPlan::TFieldPlan(const void* Start, size_t Size)
    : FStart(static_cast<const char*>(Start)), FSize(Size) {}

// Registers an id with a fresh step; returns false when the id is already claimed, so the first
// claim of an id stands.
bool TFieldPlan::ClaimDefine(int32_t Id) {
  for (const TFieldStep& S : FSteps)
    if (S.Id == Id) return false;
  TFieldStep S;
  S.Id = Id;
  FSteps.push_back(S);
  return true;
}

void TFieldPlan::ClaimRead(int32_t Id, const TCatalogVarData& Field) {
  const auto S = std::find_if(FSteps.begin(), FSteps.end(), [Id](const TFieldStep& S) { return S.Id == Id; });
  // Only a step still routed Define is changed, and only for a plain field inside the record:
  // reading goes direct while saving keeps its Define route.
  if (S == FSteps.end() || S->Route != TFieldRoute::Define || !IsPlain(Field.Kind)) return;
  const void* Where = Field.Kind == TFieldKind::SizedBlock ? Field.Block.Vector : Field.Data;
  const ptrdiff_t Offset = OffsetIn(Where, FStart, FSize);
  if (Offset < 0) return;
  S->ReadRoute = TFieldRoute::Direct;
  S->Kind = Field.Kind;
  S->Offset = static_cast<size_t>(Offset);
  S->Size = Field.Size;
  S->Block = Field.Block;
  // The block reference drops this record's vector pointer, keeping only the offset and the
  // block's functions.
  S->Block.Vector = nullptr;
}

void TFieldPlan::Claim(int32_t Id, const TCatalogVarData& Field) {
  for (const TFieldStep& S : FSteps)
    if (S.Id == Id) return;
  TFieldStep S;
  S.Id = Id;
  S.Kind = Field.Kind;
  const void* Where = Field.Kind == TFieldKind::SizedBlock ? Field.Block.Vector : Field.Data;
  const ptrdiff_t Offset = OffsetIn(Where, FStart, FSize);
  // Fields outside the record, or not plain, keep the step's initial Route and are saved through
  // DefineField.
  if (Offset >= 0 && IsPlain(Field.Kind)) S.Route = TFieldRoute::Direct;
  S.ReadRoute = S.Route;
  // Offset stays 0 for steps that are not direct; only direct steps read it.
  S.Offset = Offset >= 0 ? static_cast<size_t>(Offset) : 0;
  S.SkipWhenEmpty = Field.SkipWhenEmpty;
  S.WrittenAlways = Field.WrittenAlways;
  S.BooleanDefault = Field.BooleanDefault;
  S.Size = Field.Size;
  S.IntegerDefault = Field.IntegerDefault;
  S.RealDefault = Field.RealDefault;
  S.Block = Field.Block;
  S.Block.Vector = nullptr;
  SetQuick(S, FSize);
  FSteps.push_back(S);
}

void TFieldPlan::Index() {
  // Sorted by id; FIndex and FRead are dense arrays sized by the largest id plus one, so ids 1, 3
  // and 40 give 41 entries, with -1 and a default read step at the unclaimed ones.
  std::sort(FSteps.begin(), FSteps.end(),
            [](const TFieldStep& A, const TFieldStep& B) { return A.Id < B.Id; });
  FIndex.assign(FSteps.empty() ? 0 : static_cast<size_t>(FSteps.back().Id) + 1, -1);
  FRead.assign(FIndex.size(), TReadStep{});
  for (size_t I = 0; I < FSteps.size(); ++I) {
    const TFieldStep& S = FSteps[I];
    FIndex[static_cast<size_t>(S.Id)] = static_cast<int16_t>(I);
    TReadStep& R = FRead[static_cast<size_t>(S.Id)];
    // A Lacked field reads as Skip so its chunk is passed over; other non-direct steps keep a
    // default-constructed read step.
    if (S.ReadRoute == TFieldRoute::Lacked) R.Op = TReadOp::Skip;
    if (S.ReadRoute != TFieldRoute::Direct) continue;
    R.Op = ReadOpOf(S.Kind);
    R.Size = S.Size;
    R.Offset = S.Offset;
    R.Width = static_cast<uint32_t>(S.Block.Width);
    R.LoadBlock = S.Block.Load;
    // WidthShift is set only for power-of-two widths: 4 gives countr_zero 2, while widths 3 or 0
    // keep the default and LoadInPlace divides instead.
    if (std::has_single_bit(S.Block.Width))
      R.WidthShift = static_cast<uint8_t>(std::countr_zero(S.Block.Width));
  }
}

void TFieldPlan::SetWalk(std::span<const int32_t> Ids) {
  // Keeps the span itself, so the caller's id list must outlive the plan's use of it; each id maps
  // to its step's position, or -1 when unclaimed.
  FWalkIds = Ids;
  FWalk.clear();
  for (const int32_t Id : Ids) {
    const TFieldStep* S = Find(Id);
    FWalk.push_back(S ? static_cast<int16_t>(S - FSteps.data()) : int16_t{-1});
  }
}

// ---- TClearPlan

void TClearPlan::Add(const TFieldClear& Value, const TCatalogVarData& D, const void* Start, size_t Size) {
  // Every call appends a step whose Entry is its position in the table; it is filled in only when
  // all the checks below pass.
  TClearStep S;
  S.Entry = FSteps.size();
  FSteps.push_back(S);
  // A value of no kind, or of a kind other than the field's, is not planned.
  if (Value.Kind == TFieldKind::None || D.Kind != Value.Kind) return;
  const void* Where = D.Kind == TFieldKind::SizedBlock ? D.Block.Vector : D.Data;
  const ptrdiff_t Offset = OffsetIn(Where, Start, Size);
  if (Offset < 0) return;
  switch (D.Kind) {
    case TFieldKind::Integer:
      S.Length = sizeof(int32_t);
      break;
    case TFieldKind::Boolean:
      S.Length = sizeof(bool);
      break;
    case TFieldKind::Real:
      S.Length = sizeof(double);
      break;
    case TFieldKind::String:
      // Length is the object's size, used by Overlap to find fields that share bytes; strings and
      // vectors are reset through their own methods, never copied as bytes.
      S.Length = sizeof(std::string);
      break;
    case TFieldKind::SizedBlock:
      S.Length = sizeof(std::vector<uint8_t>);
      break;
    case TFieldKind::FixedBlock:
      // A fixed block is planned only when the default holds exactly the field's size.
      if (Value.Bytes.size() != static_cast<size_t>(D.Size)) return;
      S.Length = Value.Bytes.size();
      break;
    default:
      return;
  }
  S.Kind = D.Kind;
  S.Offset = static_cast<size_t>(Offset);
  S.Integer = Value.Integer;
  S.Real = Value.Real;
  // Keeps a pointer to the table's bytes, so the table must outlive the plan.
  S.Bytes = &Value.Bytes;
  S.Resize = D.Block.Resize;
  FSteps.back() = S;
}

namespace {

// Whether two of the steps set the same bytes.
bool Overlap(std::span<const TClearStep> Steps) {
  std::vector<std::pair<size_t, size_t>> Spans;
  for (const TClearStep& S : Steps) Spans.emplace_back(S.Offset, S.Offset + S.Length);
  // Sorted by start, any overlap shows between neighbours: [0,4) then [2,6) overlaps since 2 < 4,
  // while [0,4) then [4,8) does not.
  std::sort(Spans.begin(), Spans.end());
  for (size_t I = 1; I < Spans.size(); ++I)
    if (Spans[I].first < Spans[I - 1].second) return true;
  return false;
}

}  // namespace

void TClearPlan::Finish() {
  // Steps of kind None split the table into groups; each group becomes moves and each None step a
  // Default move in its place, so a SetDefault call runs after the fields before it and before
  // those after it.
  FMoves.clear();
  FImage.clear();
  auto From = FSteps.cbegin();
  for (;;) {
    const auto To =
        std::find_if(From, FSteps.cend(), [](const TClearStep& S) { return S.Kind == TFieldKind::None; });
    AddMoves(From, To);
    if (To == FSteps.cend()) return;
    TClearMove M;
    M.Op = TClearOp::Default;
    M.Entry = To->Entry;
    FMoves.push_back(M);
    From = To + 1;
  }
}

void TClearPlan::Run(char* Start, void (*SetDefault)(void* Record, size_t Entry), void* Record) const {
  // Moves of a kind come in a row (see AddMoves): one choice per row, then a tight loop.
  const TClearMove* M = FMoves.data();
  const TClearMove* const End = M + FMoves.size();
  // Row runs the current move and each following one of the same op, leaving M on the first move
  // of another op.
  const auto Row = [&M, End, Start](TClearOp Op, auto&& Move) {
    do {
      Move(*M, Start + M->Offset);
      ++M;
    } while (M != End && M->Op == Op);
  };
  while (M != End) {
    switch (M->Op) {
      case TClearOp::Bytes:
        Row(TClearOp::Bytes,
            [this](const TClearMove& B, char* At) { CopyShortBytes(At, FImage.data() + B.Image, B.Length); });
        break;
      case TClearOp::Store1:
        Row(TClearOp::Store1, [](const TClearMove& B, char* At) { std::memcpy(At, &B.Value, 1); });
        break;
      case TClearOp::Store2:
        Row(TClearOp::Store2, [](const TClearMove& B, char* At) { std::memcpy(At, &B.Value, 2); });
        break;
      case TClearOp::Store4:
        Row(TClearOp::Store4, [](const TClearMove& B, char* At) { std::memcpy(At, &B.Value, 4); });
        break;
      case TClearOp::Store8:
        Row(TClearOp::Store8, [](const TClearMove& B, char* At) { std::memcpy(At, &B.Value, 8); });
        break;
      case TClearOp::EmptyString:
        Row(TClearOp::EmptyString,
            [](const TClearMove&, char* At) { reinterpret_cast<std::string*>(At)->clear(); });
        break;
      case TClearOp::String:
        Row(TClearOp::String, [](const TClearMove& B, char* At) {
          // A string of the text's length (as when cleared before) takes its bytes in place.
          auto& S = *reinterpret_cast<std::string*>(At);
          if (S.size() == B.Length)
            CopyShortBytes(S.data(), B.Text->data(), B.Length);
          else
            S.assign(*B.Text);
        });
        break;
      case TClearOp::EmptyBlock:
        Row(TClearOp::EmptyBlock, [](const TClearMove& B, char* At) { B.Resize(At, 0); });
        break;
      case TClearOp::Default:
        // Each Default move calls SetDefault once with its table entry; Record is passed through
        // untouched.
        SetDefault(Record, M->Entry);
        ++M;
        break;
    }
  }
}

namespace {

bool IsPlainBytes(TFieldKind Kind) {
  // Kinds whose default is a byte image copied over the field; strings and vectors own memory and
  // get their own moves.
  return Kind == TFieldKind::Integer || Kind == TFieldKind::Boolean || Kind == TFieldKind::Real ||
         Kind == TFieldKind::FixedBlock;
}

}  // namespace

void TClearPlan::AddBytes(const TClearStep& S) {
  // The default's bytes are appended to FImage, the image Run copies from.
  const size_t Image = FImage.size();
  FImage.resize(Image + S.Length);
  char* const To = FImage.data() + Image;
  switch (S.Kind) {
    case TFieldKind::Integer:
      std::memcpy(To, &S.Integer, sizeof S.Integer);
      break;
    case TFieldKind::Boolean:
      *To = S.Integer != 0 ? 1 : 0;
      break;
    case TFieldKind::Real:
      std::memcpy(To, &S.Real, sizeof S.Real);
      break;
    default:
      std::memcpy(To, S.Bytes->data(), S.Length);
      break;
  }
  // A field right after the last one copied joins its copy.
  if (!FMoves.empty() && FMoves.back().Op == TClearOp::Bytes &&
      FMoves.back().Offset + FMoves.back().Length == S.Offset &&
      FMoves.back().Image + FMoves.back().Length == Image) {
    // Example: an int32 at offset 8 (image 0, 4 bytes) then a bool at offset 12 (image 4) become
    // one 5-byte copy.
    FMoves.back().Length += S.Length;
    return;
  }
  TClearMove M;
  M.Op = TClearOp::Bytes;
  M.Offset = S.Offset;
  M.Length = S.Length;
  // Image is an offset into FImage, not a pointer, since the vector may reallocate as later
  // defaults are appended.
  M.Image = Image;
  FMoves.push_back(M);
}

void TClearPlan::SettleStores(size_t First) {
  for (TClearMove& M : std::span(FMoves).subspan(First)) {
    if (M.Op != TClearOp::Bytes) continue;
    // Indexed by length, so copies of 1, 2, 4 or 8 bytes become stores of a value held in the
    // move, while 3, 5, 6, 7 and 9 or more stay copies.
    const TClearOp Stores[] = {TClearOp::Bytes, TClearOp::Store1, TClearOp::Store2,
                               TClearOp::Bytes, TClearOp::Store4, TClearOp::Bytes,
                               TClearOp::Bytes, TClearOp::Bytes,  TClearOp::Store8};
    if (M.Length >= std::size(Stores) || Stores[M.Length] == TClearOp::Bytes) continue;
    uint64_t Value = 0;
    // Value takes the image's bytes in memory order and Run writes them back with a memcpy of the
    // same length, so the stored bytes match the image.
    std::memcpy(&Value, FImage.data() + M.Image, M.Length);
    M.Op = Stores[M.Length];
    M.Value = Value;
  }
}

void TClearPlan::AddMoves(std::vector<TClearStep>::const_iterator From,
                          std::vector<TClearStep>::const_iterator To) {
  // Works on a copy so the group can be reordered without touching FSteps.
  std::vector<TClearStep> Group(From, To);
  const auto Move = [this](const TClearStep& S) {
    if (IsPlainBytes(S.Kind)) return AddBytes(S);
    TClearMove M;
    M.Offset = S.Offset;
    if (S.Kind == TFieldKind::String) {
      // An empty default clears the string; any other keeps a pointer to the text to copy in.
      M.Op = S.Bytes->empty() ? TClearOp::EmptyString : TClearOp::String;
      M.Length = S.Bytes->size();
      M.Text = S.Bytes;
    } else {
      // Only vectors reach here, and their reset is always to empty, whatever bytes the table
      // gives.
      M.Op = TClearOp::EmptyBlock;
      M.Resize = S.Resize;
    }
    FMoves.push_back(M);
  };
  // Only when no two of the fields share a byte does the order within the group change nothing:
  // then the plain fields go first, by place, so that neighbours join one copy; then the rest by
  // kind. Otherwise the table's order holds, and only fields next to each other in it join.
  const bool Free = !Overlap(Group);
  if (Free) {
    std::stable_sort(Group.begin(), Group.end(), [](const TClearStep& A, const TClearStep& B) {
      const bool PlainA = IsPlainBytes(A.Kind), PlainB = IsPlainBytes(B.Kind);
      if (PlainA != PlainB) return PlainA;
      // Example: plain fields at offsets 12, 0 and 4 come out as 0, 4, 12, so the 4-byte fields at
      // 0 and 4 merge into one 8-byte copy.
      return PlainA ? A.Offset < B.Offset : A.Kind < B.Kind;
    });
  }
  const size_t First = FMoves.size();
  for (const TClearStep& S : Group) Move(S);
  // Settles only this group's moves, from First on.
  SettleStores(First);
  // Moves of one kind in a row, so that Run's choice of move repeats.
  if (Free)
    std::stable_sort(FMoves.begin() + static_cast<ptrdiff_t>(First), FMoves.end(),
                     [](const TClearMove& A, const TClearMove& B) { return A.Op < B.Op; });
}

// ---- TCatalogBaseItem

void TCatalogBaseItem::DefineField(int32_t, TCatalogVarData&, bool) {}

void TCatalogBaseItem::Assign(const TCatalogBaseItem& Source) {
  // Saved first, so that assigning a record to itself keeps it.
  TByteWriter Copy;
  // SaveToStream takes a non-const record, hence the cast.
  const_cast<TCatalogBaseItem&>(Source).SaveToStream(Copy);
  TByteReader Reader(Copy.Bytes());
  // LoadFromStream clears this record first, then reads back every field the source wrote.
  LoadFromStream(Reader);
}

namespace {

// One chunk of any shape; false at the record's end.
bool LoadChunk(TCatalogBaseItem& Item, const TFieldPlan* Plan, TByteReader& Stream) {
  // A nested record that lacks its closing 0 stops at its chunk's end.
  if (Stream.AtEnd() && Stream.EndClosesRecord()) return false;
  const uint32_t Raw = ReadVarInt(Stream);
  // An id of 0 closes the record.
  if (Raw == 0) return false;
  const uint32_t Length = ReadVarInt(Stream);
  // Payload is limited to the chunk's Length bytes, so a field's reader cannot run into the next
  // chunk.
  TByteReader Payload = Stream.Sub(Length);
  const TReadStep& Step = Plan ? Plan->ReadStep(Raw) : TFieldPlan::NoStep();
  // A Lacked field's chunk is passed over unread.
  if (Step.Op == TReadOp::Skip) return true;
  if (Step.Op != TReadOp::Ask) {
    const std::span<const uint8_t> Bytes = Payload.ReadSpan(Payload.Size());
    LoadInPlace(Step, reinterpret_cast<char*>(&Item) + Step.Offset, Bytes.data(), Bytes.size());
    return true;
  }
  // Ids beyond int32's range are clamped to its largest value before the record is asked.
  const auto Id = static_cast<int32_t>(std::min<uint32_t>(Raw, std::numeric_limits<int32_t>::max()));
  if (Item.Lacks(Id)) return true;
  TCatalogVarData Field;
  Field.Reset();
  // The true argument marks a load; SaveFields passes false.
  Item.DefineField(Id, Field, true);
  LoadField(Field, Payload);
  return true;
}

// The chunks from the stream's place on whose id and length take a byte each and whose field is
// reached in place (or passed over): read straight from the bytes, up to the first other one.
void LoadInPlaceRun(const TFieldPlan& Plan, char* Start, TByteReader& Stream) {
  const std::span<const uint8_t> Rest = Stream.Rest();
  const uint8_t* P = Rest.data();
  const uint8_t* const End = P + Rest.size();
  while (End - P >= 2) {
    const uint8_t Id = P[0];
    const uint8_t Length = P[1];
    // Stops at the 0 that closes the record, leaving it for LoadChunk, and at any id or length of
    // two or more bytes, since 0x80 or above in either byte means the varint continues.
    if (Id == 0 || (Id | Length) >= 0x80) break;
    const TReadStep& Step = Plan.ReadStep(Id);
    // Also stops at a field that needs DefineField or at a length running past the bytes left;
    // LoadChunk then takes that chunk.
    if (Step.Op == TReadOp::Ask || Length > End - P - 2) break;
    // Most chunks are integers of one byte.
    if (Step.Op == TReadOp::Integer && Length == 1 && P[2] < 0x80)
      *reinterpret_cast<int32_t*>(Start + Step.Offset) = P[2];
    else if (Step.Op != TReadOp::Skip)
      LoadInPlace(Step, Start + Step.Offset, P + 2, Length);
    // Example: bytes 03 01 05 store 5 in field 3 and move P on by three.
    P += 2 + Length;
  }
  // Advances the stream by exactly what the run consumed.
  Stream.Skip(static_cast<size_t>(P - Rest.data()));
}

}  // namespace

void TCatalogBaseItem::LoadFromStream(TByteReader& Stream) {
  // Fields with no chunk in the stream keep what Clear gave them.
  Clear();
  LoadFields(Stream);
}

void TCatalogBaseItem::LoadFields(TByteReader& Stream) {
  const TFieldPlan* Plan = FieldPlan();
  // Alternates a fast run over simple chunks with one general chunk, until LoadChunk meets the
  // record's end.
  do {
    if (Plan) LoadInPlaceRun(*Plan, reinterpret_cast<char*>(this), Stream);
  } while (LoadChunk(*this, Plan, Stream));
}

std::span<const int32_t> TCatalogBaseItem::EveryFieldId() {
  // Built once, on the first call: ids 1 to MaxFieldId.
  static const std::vector<int32_t> Every = [] {
    std::vector<int32_t> Ids;
    for (int32_t Id = 1; Id <= MaxFieldId; ++Id) Ids.push_back(Id);
    return Ids;
  }();
  return Every;
}

void TCatalogBaseItem::SaveToStream(TByteWriter& Stream) { SaveFields(Stream, FieldIds()); }

std::vector<int32_t> MergeFieldIds(std::initializer_list<std::span<const int32_t>> Sources) {
  std::vector<int32_t> Ids;
  for (const auto& Source : Sources) Ids.insert(Ids.end(), Source.begin(), Source.end());
  // Example: {3, 1} and {1, 2} merge to {1, 2, 3}.
  std::sort(Ids.begin(), Ids.end());
  Ids.erase(std::unique(Ids.begin(), Ids.end()), Ids.end());
  return Ids;
}

void TCatalogBaseItem::SaveFields(TByteWriter& Stream, std::span<const int32_t> Ids) {
  // A writer that writes by define turns the plan off, so every field goes through DefineField.
  const TFieldPlan* Plan = Stream.WritesByDefine() ? nullptr : FieldPlan();
  // A walk gives each id's step position at once; without one, each id is looked up in the plan.
  const int16_t* Walk = Plan ? Plan->WalkOf(Ids) : nullptr;
  char* Start = reinterpret_cast<char*>(this);
  TCatalogVarData Field;
  TByteWriter Scratch;
  // Nested lists and records written through Scratch follow the same mode.
  Scratch.SetWritesByDefine(Stream.WritesByDefine());
  for (size_t K = 0; K < Ids.size(); ++K) {
    const int32_t Id = Ids[K];
    const TFieldStep* Step = Walk ? Plan->StepAt(Walk[K]) : Plan ? Plan->Find(Id) : nullptr;
    if (Step) {
      if (Step->Route == TFieldRoute::Lacked) continue;
      if (Step->Route == TFieldRoute::Direct) {
        char* At = Start + Step->Offset;
        // The field's bytes under the mask match the default's, so it is left out without a call.
        if (Step->Quick) {
          uint64_t Bits;
          std::memcpy(&Bits, At, sizeof Bits);
          if ((Bits & Step->QuickMask) == Step->QuickBits) continue;
        }
        SaveStep(*Step, At, Stream);
        continue;
      }
    }
    // Fields with no direct step, or with no step at all, are described by the record and saved by
    // kind.
    if (Lacks(Id)) continue;
    Field.Reset();
    DefineField(Id, Field, false);
    SaveField(Id, Field, Stream, Scratch);
  }
  // The 0 that closes the record, which LoadChunk stops on.
  WriteVarInt(Stream, 0);
}

// ---- TCatalog

TCatalogItem* TCatalog::Items(int32_t Index) const {
  // Index is a position in the list, not an id; out of range gives null.
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(Index)].get();
}

// The items are in ascending id order, so the first item whose id is Id or more is found by
// halving; loading a list with gaps stays linear in its size.
size_t TCatalog::LowerBound(int32_t Id) const {
  auto It =
      std::lower_bound(FItems.begin(), FItems.end(), Id,
                       [](const std::unique_ptr<TCatalogItem>& Item, int32_t V) { return Item->Id() < V; });
  return static_cast<size_t>(It - FItems.begin());
}

TCatalogItem* TCatalog::FindAnywhere(int32_t Id) const {
  // An id past the last one cannot be present, so the search is skipped.
  if (!FItems.empty() && Id > FItems.back()->Id()) return nullptr;
  const size_t I = LowerBound(Id);
  return I < FItems.size() && FItems[I]->Id() == Id ? FItems[I].get() : nullptr;
}

size_t TCatalog::IndexOfOrCreate(int32_t Id) {
  // Fast path for dense lists, where id N sits at position N - 1: with ids {1, 2, 3}, Id 2 gives
  // position 1 at once.
  if (Id >= 1 && Id <= Count() && FItems[static_cast<size_t>(Id - 1)]->Id() == Id)
    return static_cast<size_t>(Id - 1);
  const size_t I = LowerBound(Id);
  if (I < FItems.size() && FItems[I]->Id() == Id) return I;
  // Example: ids {1, 2, 5} and Id 3: LowerBound gives 2, whose id is 5, so a new item 3 goes in at
  // 2, making {1, 2, 3, 5}.
  FItems.insert(FItems.begin() + static_cast<ptrdiff_t>(I), FItemClass(Id));
  return I;
}

TCatalogItem* TCatalog::FindOrCreate(int32_t Id) { return FItems[IndexOfOrCreate(Id)].get(); }

TCatalogItem* TCatalog::Add() {
  // Unsigned, so that a list ending at the largest id wraps instead of overflowing.
  const int32_t Id =
      FItems.empty() ? 1 : static_cast<int32_t>(static_cast<uint32_t>(FItems.back()->Id()) + 1);
  // Example: a last id of 7 gives 8; an empty list starts at 1.
  FItems.push_back(FItemClass(Id));
  return FItems.back().get();
}

void TCatalog::Delete(int32_t Id) {
  const size_t I = LowerBound(Id);
  if (I >= FItems.size() || FItems[I]->Id() != Id) return;
  FItems.erase(FItems.begin() + static_cast<ptrdiff_t>(I));
  // Later items move down one id each, so a dense list stays dense: deleting 2 from {1, 2, 3, 4}
  // leaves {1, 2, 3}, the old 3 and 4 now 2 and 3.
  for (size_t J = I; J < FItems.size(); ++J) FItems[J]->SetId(FItems[J]->Id() - 1);
}

void TCatalog::Remove(int32_t Id) {
  // Unlike Delete, a linear search, and the other ids stay as they were.
  for (auto It = FItems.begin(); It != FItems.end(); ++It)
    if ((*It)->Id() == Id) {
      FItems.erase(It);
      return;
    }
}

void TCatalog::PutItemsAside() {
  if (FItems.empty()) return;
  if (FKept.empty()) {
    // With nothing kept yet, the items move aside whole.
    std::swap(FItems, FKept);
    return;
  }
  // Both ascending: merged from the back into the room after the kept ones.
  size_t Kept = FKept.size();
  size_t Own = FItems.size();
  FKept.resize(Kept + Own);
  for (size_t To = Kept + Own; Own > 0;) {
    const int32_t Id = FItems[Own - 1]->Id();
    // Where both hold an id, the kept item is freed and the list's own item takes its place.
    if (Kept > 0 && FKept[Kept - 1]->Id() >= Id) {
      if (FKept[Kept - 1]->Id() == Id)
        FKept[--Kept].reset();
      else
        FKept[--To] = std::move(FKept[--Kept]);
    } else {
      FKept[--To] = std::move(FItems[--Own]);
    }
  }
  // Example: kept {1, 3} and own {2, 3}: kept 3 is freed, own 3 and 2 fill the back, leaving {1,
  // null, 2, 3}, and erasing the null gives {1, 2, 3}.
  std::erase(FKept, nullptr);
  FItems.clear();
}

void TCatalog::Clear() {
  // A record clears its nested lists before every load: the items wait for it instead of being
  // freed and made again.
  if (FKeepsCleared) PutItemsAside();
  FItems.clear();
}

void TCatalog::SetCount(int32_t N) {
  Clear();
  if (FKept.empty()) {
    // Nothing kept: N new items with ids 1 to N.
    for (int32_t Id = 1; Id <= N; ++Id) FItems.push_back(FItemClass(Id));
    return;
  }
  // Items cleared whole are as good as new once cleared.
  TCatalogSpares Kept(std::move(FKept));
  for (int32_t Id = 1; Id <= N; ++Id) {
    // An item kept for the same id is cleared and reused; ids with none get a new item.
    std::unique_ptr<TCatalogItem> Item = Kept.Take(Id);
    if (Item)
      Item->Clear();
    else
      Item = FItemClass(Id);
    FItems.push_back(std::move(Item));
  }
  // Kept items that were not taken go back to FKept.
  FKept = Kept.Leftover();
}

void TCatalog::LoadItem(int32_t Index, TByteReader& Stream) {
  // Index is an unchecked position; callers take it from IndexOfOrCreate, IndexOfOrReuse or a loop
  // under Count.
  FItems[static_cast<size_t>(Index)]->LoadFromStream(Stream);
}

void TCatalog::SaveItem(int32_t Index, TByteWriter& Stream) {
  FItems[static_cast<size_t>(Index)]->SaveToStream(Stream);
}

void TCatalog::Assign(const TCatalog& Source) {
  // Assigning a list to itself returns at once, since Clear would empty the source.
  if (&Source == this) return;
  Clear();
  // Each item is copied through its record's Assign, a save and load.
  for (const auto& Item : Source.FItems) FindOrCreate(Item->Id())->Assign(*Item);
}

void TCatalog::LoadFromStream(TByteReader& Stream) {
  Clear();
  try {
    // No room is reserved for the count: every item takes at least its id byte, so a false
    // count runs out of bytes instead of memory.
    const uint32_t N = ReadVarInt(Stream);
    for (uint32_t K = 0; K < N; ++K) {
      // Ids may come in any order; IndexOfOrCreate finds or inserts each one in place, and a
      // repeated id loads over the earlier item.
      const int32_t Id = static_cast<int32_t>(ReadVarInt(Stream));
      LoadItem(static_cast<int32_t>(IndexOfOrCreate(Id)), Stream);
    }
  } catch (...) {
    // A failed load clears the list again before the error is rethrown.
    Clear();
    throw;
  }
}

TCatalogSpares::TCatalogSpares(std::vector<std::unique_ptr<TCatalogItem>> Items)
    : FItems(std::move(Items)), FLeft(FItems.size()) {}

std::unique_ptr<TCatalogItem> TCatalogSpares::TakeAnywhere(int32_t Id) {
  // A list that loads more items than it kept asks on for each of them.
  if (FLeft == 0) return nullptr;
  // FIds is built on the first search from the ids of items still held, a slot already taken
  // standing for id I + 1.
  if (FIds.size() != FItems.size()) {
    FIds.clear();
    FIds.reserve(FItems.size());
    // Until now items were only taken where they stood dense, at their id - 1.
    for (size_t I = 0; I < FItems.size(); ++I)
      FIds.push_back(FItems[I] ? FItems[I]->Id() : static_cast<int32_t>(I + 1));
  }
  // Taken items keep their ids here, so the ids stay ascending.
  const auto K = std::lower_bound(FIds.begin(), FIds.end(), Id);
  // Example: held ids {1, 4, 9} and Id 4: lower_bound finds position 1 and that item is moved out,
  // leaving a null slot whose id stays in FIds.
  if (K == FIds.end() || *K != Id) return nullptr;
  std::unique_ptr<TCatalogItem>& Item = FItems[static_cast<size_t>(K - FIds.begin())];
  // A slot already taken is null; it is returned as null and does not lower FLeft again.
  if (Item) --FLeft;
  return std::move(Item);
}

std::vector<std::unique_ptr<TCatalogItem>> TCatalogSpares::Leftover() {
  // Taken slots are dropped before the rest is handed back.
  std::erase(FItems, nullptr);
  FIds.clear();
  FLeft = 0;
  return std::exchange(FItems, {});
}

TCatalogSpares TCatalog::TakeItems() {
  // A list emptied by Clear gives its kept items instead.
  if (FItems.empty()) std::swap(FItems, FKept);
  TCatalogSpares Taken(std::move(FItems));
  FItems.clear();
  return Taken;
}

size_t TCatalog::IndexOfOrReuse(int32_t Id, TCatalogSpares& Own, TCatalogSpares* Spare) {
  // Ids come in ascending order in every file we write: then the item goes last.
  size_t I = FItems.size();
  // The list is searched only when Id is not past its last item: with {1, 2}, Id 5 goes last at 2,
  // while Id 2 returns the item already loaded.
  if (!FItems.empty() && FItems.back()->Id() >= Id) {
    I = LowerBound(Id);
    if (I < FItems.size() && FItems[I]->Id() == Id) return I;
  }
  // A new id is filled first from this list's own spares, then from Spare, and only then by a new
  // item.
  std::unique_ptr<TCatalogItem> Item = Own.Take(Id);
  if (!Item && Spare) Item = Spare->Take(Id);
  if (!Item) Item = FItemClass(Id);
  if (I == FItems.size())
    FItems.push_back(std::move(Item));
  else
    FItems.insert(FItems.begin() + static_cast<ptrdiff_t>(I), std::move(Item));
  return I;
}

void TCatalog::LoadKeepingItems(TByteReader& Stream, TCatalogSpares* Spare) {
  // The items to take back go aside, and the list fills the room of the ones aside until now.
  PutItemsAside();
  // Own holds the items just put aside; IndexOfOrReuse takes them back by id.
  TCatalogSpares Own(std::move(FKept));
  try {
    const uint32_t N = ReadVarInt(Stream);
    for (uint32_t K = 0; K < N; ++K) {
      const auto Id = static_cast<int32_t>(ReadVarInt(Stream));
      LoadItem(static_cast<int32_t>(IndexOfOrReuse(Id, Own, Spare)), Stream);
    }
  } catch (...) {
    // A failed load drops the items read so far, and those still in Own are freed with it.
    FItems.clear();
    throw;
  }
  FKept = Own.Leftover();
  // Items not reused stay kept for a later load only when the list keeps cleared items; otherwise
  // they are freed here.
  if (!FKeepsCleared) FKept.clear();
}

void TCatalog::SaveToStream(TByteWriter& Stream) {
  // Count first, then each item's id and record in list order, which is ascending id, the order in
  // which IndexOfOrReuse appends without searching.
  WriteVarInt(Stream, static_cast<uint32_t>(Count()));
  for (int32_t I = 0; I < Count(); ++I) {
    WriteVarInt(Stream, static_cast<uint32_t>(FItems[static_cast<size_t>(I)]->Id()));
    SaveItem(I, Stream);
  }
}
