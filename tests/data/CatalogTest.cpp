/*
 * Tests the catalog's byte format and its lists. Records are written as chunks of id, length and
 * payload and closed by a 0 id. A field that still holds its default, or an empty string marked to
 * skip, is left out. The tests fix the exact bytes each field kind writes and check that malformed
 * or cut chunks never shift the chunks after them. They check that the per-field plan reads and
 * clears exactly as the slower DefineField and SetDefault paths do. They also cover finding,
 * creating, deleting, renumbering, streaming and reloading items of TCatalogOf lists.
 */
#include "data/Catalog.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>

#include "data/Edition.h"
#include "data/LD_Table.h"
#include "tests/data/CatalogTestRecords.h"

using catalogtest::TAll;
using catalogtest::TInner;
using catalogtest::TNested;
using Bytes = std::vector<uint8_t>;

namespace {

// Writes one record into a fresh writer and hands back all the bytes it wrote.
Bytes Save(TCatalogBaseItem& R) {
  TByteWriter W;
  R.SaveToStream(W);
  return W.Take();
}

// The list overload: a list writes its count, then each item's id followed by its record.
Bytes Save(TCatalog& L) {
  TByteWriter W;
  L.SaveToStream(W);
  return W.Take();
}

// The reader keeps its default end-of-stream setting, so a record loaded this way must end in its
// 0 id or the load throws.
void Load(TCatalogBaseItem& R, const Bytes& B) {
  TByteReader Reader(B);
  R.LoadFromStream(Reader);
}

void Load(TCatalog& L, const Bytes& B) {
  TByteReader Reader(B);
  L.LoadFromStream(Reader);
}

// Joins the parts in order; the record tests use it to splice a changed chunk into slices of
// AllDefaults.
Bytes Concat(std::initializer_list<Bytes> Parts) {
  Bytes Out;
  for (const auto& P : Parts) Out.insert(Out.end(), P.begin(), P.end());
  return Out;
}

// What an untouched TAll writes: the blocks, the string without the skip flag, the nested list
// and record, then the terminator.
const Bytes AllDefaults = {0x02, 0x04, 0,    0, 0, 0,  // fixed block
                           0x03, 0x00,                 // sized block, empty
                           0x05, 0x00,                 // string written when empty
                           0x06, 0x01, 0x00,           // nested list: count 0
                           0x07, 0x01, 0x00,           // nested record: empty
                           0x00};

// Ids in list order, walked by index through Items rather than by id, so gaps and sorting show.
std::vector<int32_t> Ids(const TCatalog& L) {
  std::vector<int32_t> Out;
  for (int32_t I = 0; I < L.Count(); ++I) Out.push_back(L.Items(I)->Id());
  return Out;
}

}  // namespace

// Each group carries 7 bits, most significant first, with the high bit set on every group except
// the last. For example, 16384 is 1 << 14, giving the groups 1, 0, 0 and so 0x81 0x80 0x00.
// Likewise 0xFFFFFFFF splits into 4 + 7 + 7 + 7 + 7 bits, so its first group is 0x0F and is
// written as 0x8F.
TEST(VarInt, WritesAndReadsTheHandWrittenBytes) {
  struct TCase {
    uint32_t Value;
    Bytes Encoded;
  };
  const TCase Cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x81, 0x00}},
      {16383, {0xFF, 0x7F}},
      {16384, {0x81, 0x80, 0x00}},
      {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
      {0x10000000, {0x81, 0x80, 0x80, 0x80, 0x00}},
      {static_cast<uint32_t>(-1), {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Value);
    TByteWriter W;
    WriteVarInt(W, C.Value);
    EXPECT_EQ(W.Bytes(), C.Encoded);

    // The counted form puts the encoded length in one byte ahead of it, so 128 becomes 0x02 0x81
    // 0x00.
    TByteWriter Counted;
    WriteVarInt(Counted, C.Value, true);
    EXPECT_EQ(Counted.Bytes(), Concat({{static_cast<uint8_t>(C.Encoded.size())}, C.Encoded}));

    // Reading must use up exactly the encoded bytes, no more.
    TByteReader R(C.Encoded);
    EXPECT_EQ(ReadVarInt(R), C.Value);
    EXPECT_TRUE(R.AtEnd());
  }
}

// The six groups are 1, 0, 0, 0, 0, 5, which make 2^35 + 5. The reader keeps the low 32 bits, so
// it returns 5 and does not throw.
TEST(VarInt, LongRunsKeepTheirLow32BitsAndShortOnesFail) {
  const Bytes Six = {0x81, 0x80, 0x80, 0x80, 0x80, 0x05};
  TByteReader R(Six);
  EXPECT_EQ(ReadVarInt(R), 5u);

  // 0x80 promises another group but the stream ends there, so the read throws.
  const Bytes Cut = {0x81, 0x80};
  TByteReader C(Cut);
  EXPECT_THROW(ReadVarInt(C), EReadError);
}

TEST(VarString, IsLengthThenBytes) {
  TByteWriter W;
  WriteVarString(W, "ab");
  EXPECT_EQ(W.Bytes(), (Bytes{0x02, 'a', 'b'}));
  std::string S;
  TByteReader R(W.Bytes());
  ReadVarString(R, S);
  EXPECT_EQ(S, "ab");

  // The length says 5 but only 2 bytes follow, so the read fails instead of returning a short
  // string.
  const Bytes TooLong = {0x05, 'a', 'b'};
  TByteReader T(TooLong);
  EXPECT_THROW(ReadVarString(T, S), EReadError);
}

TEST(ReadError, CarriesTheEditionsText) {
  // With the default edition the error carries that edition's text; after SetEdition the same
  // constructor picks Prime's text.
  EXPECT_STREQ(EReadError().what(), "Daten ungültig.");
  SetEdition(TEdition::Prime);
  EXPECT_STREQ(EReadError().what(), EditionInfo(TEdition::Prime).ReadError);
  // Ends on Nova so that Prime does not stay set for the tests after this one.
  SetEdition(TEdition::Nova);
}

// Each case changes one field from a fresh record and expects exact bytes. An integer equal to its
// default (5) is left out, while 0 is written because it differs from the default. For 200 the
// chunk is id 1, length 2, then 0x81 0x48, that is 1 * 128 + 72.
TEST(CatalogRecord, LeavesOutExactlyWhatEachKindAllows) {
  struct TCase {
    const char* Name;
    std::function<void(TAll&)> Change;
    Bytes Expected;
  };
  // Offsets into AllDefaults mark its chunk borders: 0 to 5 are the fixed block, 6 and 7 the sized
  // block, 8 and 9 the id-5 string, 10 to 12 the nested list, 13 to 15 the nested record, and 16
  // the terminator. A set Name (id 4) goes in at offset 8. Flag (id 8) and Ratio (id 9) come just
  // before the final 0.
  const TCase Cases[] = {
      {"all defaults", [](TAll&) {}, AllDefaults},
      {"integer 5 is the default", [](TAll& R) { R.Number = 5; }, AllDefaults},
      {"integer 0", [](TAll& R) { R.Number = 0; }, Concat({{0x01, 0x01, 0x00}, AllDefaults})},
      {"integer 200", [](TAll& R) { R.Number = 200; }, Concat({{0x01, 0x02, 0x81, 0x48}, AllDefaults})},
      {"integer -1", [](TAll& R) { R.Number = -1; },
       Concat({{0x01, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, AllDefaults})},
      {"fixed block",
       [](TAll& R) {
         // A fixed block is written whole with length 4 once it differs from its default.
         R.Fixed = {1, 2, 3, 4};
       },
       Concat({{0x02, 0x04, 1, 2, 3, 4}, Bytes(AllDefaults.begin() + 6, AllDefaults.end())})},
      {"sized block of 16-bit entries",
       [](TAll& R) {
         // The 16-bit entries are written little-endian, so 1 and -2 become 01 00 FE FF under
         // length 4.
         R.Sized = {1, -2};
       },
       Concat({Bytes(AllDefaults.begin(), AllDefaults.begin() + 6),
               {0x03, 0x04, 0x01, 0x00, 0xFE, 0xFF},
               Bytes(AllDefaults.begin() + 8, AllDefaults.end())})},
      {"skipped string set", [](TAll& R) { R.Name = "Hi"; },
       Concat({Bytes(AllDefaults.begin(), AllDefaults.begin() + 8),
               {0x04, 0x02, 'H', 'i'},
               Bytes(AllDefaults.begin() + 8, AllDefaults.end())})},
      {"boolean false against default true", [](TAll& R) { R.Flag = false; },
       Concat({Bytes(AllDefaults.begin(), AllDefaults.end() - 1), {0x08, 0x01, 0x00, 0x00}})},
      {"real 1.5 is the default", [](TAll& R) { R.Ratio = 1.5; }, AllDefaults},
      {"real 2.0", [](TAll& R) { R.Ratio = 2.0; },
       Concat({Bytes(AllDefaults.begin(), AllDefaults.end() - 1),
               {0x09, 0x08, 0, 0, 0, 0, 0, 0, 0x00, 0x40, 0x00}})},
      {"nested list with one item", [](TAll& R) { R.Inner.FindOrCreate(3)->A = 5; },
       Concat({Bytes(AllDefaults.begin(), AllDefaults.begin() + 10),
               {0x06, 0x06, 0x01, 0x03, 0x01, 0x01, 0x05, 0x00},
               Bytes(AllDefaults.begin() + 13, AllDefaults.end())})},
      {"nested record with a value", [](TAll& R) { R.Nested.X = 1; },
       Concat({Bytes(AllDefaults.begin(), AllDefaults.begin() + 13),
               {0x07, 0x04, 0x01, 0x01, 0x01, 0x00},
               Bytes(AllDefaults.begin() + 16, AllDefaults.end())})},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // MakeRecord gives the record its defaults, unlike the bare constructor used for the loading
    // side.
    auto R = MakeRecord<TAll>(1);
    C.Change(*R);
    const Bytes Written = Save(*R);
    EXPECT_EQ(Written, C.Expected);

    // The written bytes load back to the same record.
    TAll Back(1);
    Load(Back, Written);
    EXPECT_EQ(Save(Back), Written);
  }

  // A record with nothing that must be written is the single byte 0.
  auto Empty = MakeRecord<TInner>(1);
  EXPECT_EQ(Save(*Empty), Bytes{0x00});
}

// Loading first sets every field back to its default and then applies the chunks. The stream here
// holds only Flag = false, so the other changes made before the load are undone.
TEST(CatalogRecord, LoadingStartsFromTheDefaults) {
  auto R = MakeRecord<TAll>(1);
  EXPECT_EQ(R->Number, 5);
  EXPECT_TRUE(R->Flag);
  EXPECT_EQ(R->Ratio, 1.5);
  EXPECT_EQ(R->Nested.X, 7);
  R->Number = 9;
  R->Name = "x";
  R->Inner.Add();
  R->Nested.X = 3;
  // Chunk id 8, length 1, value 0, then the closing 0.
  Load(*R, {0x08, 0x01, 0x00, 0x00});
  EXPECT_EQ(R->Number, 5);
  EXPECT_EQ(R->Name, "");
  EXPECT_EQ(R->Inner.Count(), 0);
  EXPECT_EQ(R->Nested.X, 7);
  EXPECT_FALSE(R->Flag);
}

// Each case puts a troublesome chunk between two good ones: the number before (id 1 = 0x21) and
// the name after (id 4 = "ok"). Both must load whatever the middle chunk holds.
TEST(CatalogRecord, ABadChunkNeverShiftsTheChunksAfterIt) {
  struct TCase {
    const char* Name;
    Bytes Middle;
    std::function<void(const TAll&)> Check;
  };
  // Unknown ids are skipped by their length; 0x87 0x68 is the two-group id 7 * 128 + 104 = 1000.
  // Chunks of the wrong length for a boolean, real or fixed block are skipped, so those fields
  // keep their defaults. A sized block keeps its whole 16-bit entries and drops the odd byte. A
  // nested record that stops early leaves its leftover byte 0x04 unread, and the parent still
  // resumes after the whole chunk, not at 0x04.
  const TCase Cases[] = {
      {"unknown id", {0x63, 0x03, 0xAA, 0xBB, 0xCC}, [](const TAll&) {}},
      {"unknown id above 999", {0x87, 0x68, 0x01, 0x00}, [](const TAll&) {}},
      {"boolean of length 2", {0x08, 0x02, 0x00, 0x00}, [](const TAll& R) { EXPECT_TRUE(R.Flag); }},
      {"boolean of length 0", {0x08, 0x00}, [](const TAll& R) { EXPECT_TRUE(R.Flag); }},
      {"fixed block too short",
       {0x02, 0x03, 9, 9, 9},
       [](const TAll& R) { EXPECT_EQ(R.Fixed, (std::array<uint8_t, 4>{})); }},
      {"fixed block too long",
       {0x02, 0x05, 9, 9, 9, 9, 9},
       [](const TAll& R) { EXPECT_EQ(R.Fixed, (std::array<uint8_t, 4>{})); }},
      {"real of length 4", {0x09, 0x04, 0, 0, 0, 0x40}, [](const TAll& R) { EXPECT_EQ(R.Ratio, 1.5); }},
      {"sized block with an odd byte",
       {0x03, 0x03, 0x02, 0x00, 0x07},
       [](const TAll& R) { EXPECT_EQ(R.Sized, std::vector<int16_t>{2}); }},
      {"integer with trailing bytes", {0x01, 0x03, 0x22, 0x99, 0x99}, [](const TAll&) {}},
      // 0x85 promises another group that lies beyond the chunk: the number keeps the 0x21 of
      // the first chunk.
      {"integer whose varint runs past its chunk", {0x01, 0x01, 0x85}, [](const TAll&) {}},
      {"nested record reading less than its chunk",
       {0x07, 0x05, 0x01, 0x01, 0x02, 0x00, 0x04},
       [](const TAll& R) { EXPECT_EQ(R.Nested.X, 2); }},
      // Without its closing 0 the nested record ends at its chunk's end instead of taking the
      // parent's next chunk for its own.
      {"nested record without its closing 0",
       {0x07, 0x03, 0x01, 0x01, 0x02},
       [](const TAll& R) { EXPECT_EQ(R.Nested.X, 2); }},
      {"nested list with bytes after its items",
       {0x06, 0x05, 0x01, 0x02, 0x00, 0x04, 0x04},
       [](const TAll& R) { EXPECT_EQ(Ids(R.Inner), std::vector<int32_t>{2}); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TAll R(1);
    // Good integer chunk 0x21, the troublesome middle chunk, then the name chunk and the record's
    // 0.
    Load(R, Concat({{0x01, 0x01, 0x21}, C.Middle, {0x04, 0x02, 'o', 'k', 0x00}}));
    // An integer chunk takes its value from the start of its payload, trailing bytes or not.
    EXPECT_EQ(R.Number, std::string(C.Name) == "integer with trailing bytes" ? 0x22 : 0x21);
    // The name after the middle chunk is the proof that the reader moved on by the middle chunk's
    // length.
    EXPECT_EQ(R.Name, "ok");
    C.Check(R);
  }
}

TEST(CatalogRecord, LengthsRunningPastTheirBoundsAreTheReadError) {
  struct TCase {
    const char* Name;
    Bytes Input;
  };
  // Here a length runs past its bound, not just a payload that is wrong for its field. The huge
  // length 0x8F FF FF FF 7F is 0xFFFFFFFF. In the last case the list chunk holds 5 bytes, but its
  // item's string chunk asks for 3 bytes where only 1 remains.
  const TCase Cases[] = {
      {"chunk longer than the stream", {0x04, 0x05, 'a', 'b'}},
      {"huge length", {0x04, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}},
      {"id cut short", {0x81}},
      {"length missing", {0x04}},
      // The nested list's count says two items but its chunk holds one: the list may not read
      // the parent's next chunk as its second item.
      {"nested list count past its chunk", {0x06, 0x03, 0x02, 0x01, 0x00, 0x01, 0x00, 0x00}},
      {"string in a nested item past its chunk", {0x06, 0x05, 0x01, 0x01, 0x02, 0x03, 'a', 'b', 'c', 0x00}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TAll R(1);
    // Every case must throw EReadError, not load partly or read beyond the chunk.
    EXPECT_THROW(Load(R, C.Input), EReadError);
  }
}

// The 0 after the first chunk closes the record: the reader stops at position 4 and leaves the
// next chunk unread. Without a 0 the default reader throws at the stream's end, while
// SetEndClosesRecord(true) lets the end close the record as a 0 would.
TEST(CatalogRecord, IdZeroEndsARecordAndTheEndOfStreamOnlyWhenAllowed) {
  const Bytes Two = {0x01, 0x01, 0x03, 0x00, 0x01, 0x01, 0x04};
  TByteReader Reader(Two);
  TAll R(1);
  R.LoadFromStream(Reader);
  EXPECT_EQ(R.Number, 3);
  EXPECT_EQ(Reader.Pos(), 4u);

  const Bytes Open = {0x01, 0x01, 0x03};
  EXPECT_THROW(Load(R, Open), EReadError);
  TByteReader TopLevel(Open);
  TopLevel.SetEndClosesRecord(true);
  R.LoadFromStream(TopLevel);
  EXPECT_EQ(R.Number, 3);
}

// The same record read without its plan: every chunk through Lacks and DefineField.
class TAllAsked : public TAll {
 public:
  using TAll::TAll;
  // The test asserts TAll's own plan is non-null, so the two records differ only in this path.
  const TFieldPlan* FieldPlan() override { return nullptr; }
};

// Everything a load may set in a TAll, for comparing two of them.
static std::string Fingerprint(TAll& R) {
  // Flag prints as 0 or 1, and a null character in a string is kept in the text as it is.
  std::string Out =
      std::to_string(R.Number) + "|" + std::to_string(R.Flag) + "|" + R.Name + "|" + R.Note + "|";
  // The real goes in by its bits, because std::to_string keeps only six decimals and would hide
  // small differences.
  uint64_t RatioBits;
  std::memcpy(&RatioBits, &R.Ratio, sizeof RatioBits);
  Out += std::to_string(RatioBits) + "|" + std::to_string(R.Nested.X) + "|";
  for (uint8_t B : R.Fixed) Out += std::to_string(B) + ",";
  Out += "|";
  for (int16_t E : R.Sized) Out += std::to_string(E) + ",";
  Out += "|";
  // The nested list is compared through its saved bytes, so its ids, order and values all count.
  for (uint8_t B : Save(R.Inner)) Out += std::to_string(B) + ",";
  return Out;
}

// What reading Input leaves: the fields, the reader's place, or the error.
static std::string ReadOutcome(TAll& R, const Bytes& Input, bool EndClosesRecord) {
  // A dirty record, so that a chunk the reader drops shows.
  Load(R, Concat({{0x01, 0x01, 0x2A, 0x02, 0x04, 1, 2, 3, 4, 0x03, 0x02, 0x09, 0x00},
                  {0x04, 0x03, 'o', 'l', 'd', 0x06, 0x03, 0x01, 0x05, 0x00, 0x08, 0x01, 0x00, 0x00}}));
  // The record here is already dirty from the load above, so a field the reader fails to reset
  // shows in the fingerprint.
  TByteReader Reader(Input);
  Reader.SetEndClosesRecord(EndClosesRecord);
  // A failure becomes just "read error", so both paths must agree on whether they fail. On success
  // the reader's position is part of the result, so they must also stop at the same byte.
  try {
    R.LoadFromStream(Reader);
  } catch (const EReadError&) {
    return "read error";
  }
  return Fingerprint(R) + " at " + std::to_string(Reader.Pos());
}

// The reader takes plain fields in place, straight from the bytes where the id and length take
// a byte each; whatever the bytes, it must leave what reading every chunk through DefineField
// leaves.
TEST(CatalogRecord, TheInPlaceReaderReadsAsDefineFieldDoes) {
  // 300 bytes need a two-group length, 0x82 0x2C, that is 2 * 128 + 44, which takes the reader off
  // its one-byte fast path.
  const Bytes Long(300, 0x41);
  const struct {
    const char* Name;
    Bytes Input;
  } Cases[] = {
      {"defaults", AllDefaults},
      {"every field in order",
       Concat({{0x01, 0x01, 0x11, 0x02, 0x04, 9, 8, 7, 6, 0x03, 0x04, 0x01, 0x00, 0xFF, 0xFF},
               {0x04, 0x02, 'h', 'i', 0x05, 0x01, 'n', 0x06, 0x03, 0x01, 0x03, 0x00},
               {0x07, 0x04, 0x01, 0x01, 0x05, 0x00, 0x08, 0x01, 0x00},
               {0x09, 0x08, 0, 0, 0, 0, 0, 0, 0x10, 0x40, 0x00}})},
      {"out of order", {0x09, 0x08, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x04, 0x01, 'z', 0x01, 0x01, 0x02, 0x00}},
      {"repeated ids, the last one counts", {0x01, 0x01, 0x02, 0x04, 0x01, 'a', 0x01, 0x01, 0x03, 0x04,
                                             0x02, 'b',  'c',  0x03, 0x02, 1,   0,    0x03, 0x00, 0x00}},
      {"unknown ids of every length", {0x0A, 0x01, 0x01, 0x7F, 0x02, 0x00, 0x00, 0x81, 0x48, 0x01, 0x05,
                                       0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x01, 0x01, 0x06, 0x00}},
      {"an id of two groups for a known field", {0x80, 0x01, 0x01, 0x07, 0x80, 0x04, 0x01, 'q', 0x00}},
      {"lengths of two groups", Concat({{0x04, 0x82, 0x2C}, Long, {0x03, 0x82, 0x2C}, Long, {0x00}})},
      {"integers of many groups and none",
       {0x01, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x01, 0x00, 0x00}},
      {"an integer of two groups", {0x01, 0x02, 0x81, 0x00, 0x00}},
      {"an integer whose varint runs past its chunk", {0x01, 0x02, 0x81, 0x80, 0x00}},
      {"an integer with trailing bytes", {0x01, 0x03, 0x05, 0x81, 0x81, 0x00}},
      {"wrong lengths of booleans, reals and fixed blocks",
       {0x08, 0x02, 0x00, 0x00, 0x09, 0x04, 1, 2, 3, 4, 0x02, 0x03, 1, 2, 3, 0x02, 0x00, 0x08, 0x00, 0x00}},
      {"a fixed block too long", {0x02, 0x05, 1, 2, 3, 4, 5, 0x00}},
      {"a boolean that is not 0 or 1", {0x08, 0x01, 0x07, 0x00}},
      {"sized blocks with an odd byte and empty",
       {0x03, 0x05, 1, 0, 2, 0, 3, 0x03, 0x00, 0x03, 0x01, 9, 0x00}},
      {"strings emptied", {0x04, 0x00, 0x05, 0x00, 0x00}},
      {"id 0 ends the record before more chunks", {0x01, 0x01, 0x04, 0x00, 0x01, 0x01, 0x05, 0x00}},
      {"the stream ends where an id is due", {0x01, 0x01, 0x04}},
      {"the stream ends after an id", {0x01, 0x01, 0x04, 0x04}},
      {"a chunk longer than the stream", {0x01, 0x01, 0x04, 0x04, 0x05, 'a'}},
      {"a chunk one byte longer than the stream", {0x04, 0x02, 'a'}},
      {"a nested list between plain fields",
       {0x01, 0x01, 0x08, 0x06, 0x05, 0x01, 0x02, 0x02, 0x01, 0x00, 0x08, 0x01, 0x00, 0x00}},
      {"a nested record without its 0", {0x07, 0x03, 0x01, 0x01, 0x09, 0x01, 0x01, 0x0C, 0x00}},
      {"empty", {}},
  };
  for (const auto& C : Cases)
    for (const bool EndCloses : {false, true}) {
      SCOPED_TRACE(std::string(C.Name) + (EndCloses ? ", ending at the stream's end" : ""));
      TAll Planned(1);
      TAllAsked Asked(1);
      // Both records start from the same state; only the reading path differs.
      ASSERT_NE(Planned.FieldPlan(), nullptr);
      EXPECT_EQ(ReadOutcome(Planned, C.Input, EndCloses), ReadOutcome(Asked, C.Input, EndCloses));
    }
}

// Fixed blocks of many lengths, each copied whole and nothing beside it.
class TBlocks : public TCatalogRecord<TBlocks> {
 public:
  using TCatalogRecord::TCatalogRecord;
  std::array<uint8_t, 1> B1;
  std::array<uint8_t, 2> B2;
  std::array<uint8_t, 3> B3;
  std::array<uint8_t, 5> B5;
  std::array<uint8_t, 12> B12;
  std::array<uint8_t, 16> B16;
  std::array<uint8_t, 33> B33;
  std::array<uint8_t, 64> B64;
  std::array<uint8_t, 65> B65;
  std::array<uint8_t, 127> B127;
  // A function-local static, so the table is built on first use and shared by every TBlocks. Each
  // FixedField's id equals its block's length.
  static const TFieldTable<TBlocks>& Fields() {
    static const TFieldTable<TBlocks> Table = {
        FixedField(1, &TBlocks::B1),     FixedField(2, &TBlocks::B2),   FixedField(3, &TBlocks::B3),
        FixedField(5, &TBlocks::B5),     FixedField(12, &TBlocks::B12), FixedField(16, &TBlocks::B16),
        FixedField(33, &TBlocks::B33),   FixedField(64, &TBlocks::B64), FixedField(65, &TBlocks::B65),
        FixedField(127, &TBlocks::B127),
    };
    return Table;
  }
};

TEST(CatalogRecord, FixedBlocksOfEveryLengthArriveWhole) {
  auto R = MakeRecord<TBlocks>(1);
  Bytes Input;
  // Each block's bytes count up from its length; its chunk id is its length.
  for (uint8_t N : {1, 2, 3, 5, 12, 16, 33, 64, 65, 127}) {
    // Id N, length N; the largest is 127, which still fits in one varint group.
    Input.insert(Input.end(), {N, N});
    // The bytes run from N to 2N - 1; for 127 that ends at 253, within a byte.
    for (uint8_t K = 0; K < N; ++K) Input.push_back(static_cast<uint8_t>(N + K));
  }
  // The record's closing 0.
  Input.push_back(0);
  Load(*R, Input);
  const auto Check = [](const auto& Block) {
    const auto N = static_cast<uint8_t>(Block.size());
    for (uint8_t K = 0; K < N; ++K)
      EXPECT_EQ(Block[K], N + K) << "block of " << int(N) << ", byte " << int(K);
  };
  Check(R->B1);
  Check(R->B2);
  Check(R->B3);
  Check(R->B5);
  Check(R->B12);
  Check(R->B16);
  Check(R->B33);
  Check(R->B64);
  Check(R->B65);
  Check(R->B127);
  // The input lists the blocks in table order with nonzero bytes, so writing them back reproduces
  // it byte for byte.
  EXPECT_EQ(Save(*R), Input);
}

// A record that fills the descriptor by hand: a field set with SetField must not inherit the
// previous chunk's skip flag or defaults.
class THandMade : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  std::string First, Second;
  int32_t Count = 0;
  // Ids 1 and 3 fill the descriptor through setters that carry a skip flag or a default. Id 2 uses
  // the generic SetField, which must start from a reset descriptor.
  void DefineField(int32_t Id, TCatalogVarData& F, bool) override {
    if (Id == 1) F.SetString(&First, true);
    if (Id == 2) F.SetField(TFieldKind::String, &Second, 0);
    if (Id == 3) F.SetInteger(&Count, 0);
  }
};

TEST(CatalogRecord, TheWholeDescriptorIsResetBeforeEachChunk) {
  THandMade R;
  // Only id 2 is written, with an empty payload, then the 0. The empty string of id 1 is skipped
  // and id 3's 0 equals its default. Id 2 does not inherit id 1's skip flag.
  EXPECT_EQ(Save(R), (Bytes{0x02, 0x00, 0x00}));
}

TEST(CatalogRecord, AssignCopiesTheDescribedFieldsIncludingNestedOnes) {
  auto A = MakeRecord<TAll>(1);
  A->Number = 11;
  A->Name = "n";
  A->Sized = {4, 5};
  A->Inner.FindOrCreate(2)->S = "deep";
  A->Nested.X = 9;
  TAll B(2);
  // Assign copies the described fields, deep into the nested list, but B keeps its own id 2.
  B.Assign(*A);
  EXPECT_EQ(B.Id(), 2);
  EXPECT_EQ(B.Number, 11);
  EXPECT_EQ(B.Name, "n");
  EXPECT_EQ(B.Sized, (std::vector<int16_t>{4, 5}));
  ASSERT_NE(B.Inner.Find(2), nullptr);
  EXPECT_EQ(B.Inner.Find(2)->S, "deep");
  EXPECT_EQ(B.Nested.X, 9);

  // Assigning a record to itself must leave its values and nested items in place.
  B.Assign(B);
  EXPECT_EQ(B.Number, 11);
  EXPECT_EQ(B.Inner.Find(2)->S, "deep");
}

TEST(FieldTable, RejectsRepeatedAndOutOfRangeIds) {
  using TR = TCatalogRecord<TInner>;
  using TT = TFieldTable<TInner>;
  // A repeated id (1 twice) is rejected when the table is built, as are ids 0 and 1000.
  EXPECT_THROW(TT({TR::IntField(1, &TInner::A, 0), TR::StrField(1, &TInner::S, TEmpty::Skip)}),
               std::logic_error);
  EXPECT_THROW(TT({TR::IntField(0, &TInner::A, 0)}), std::logic_error);
  EXPECT_THROW(TT({TR::IntField(1000, &TInner::A, 0)}), std::logic_error);
}

// ---- lists

namespace {

// Each item's A is its id times ten, so a test can tell which record ended up under which id after
// renumbering.
TCatalogOf<TInner> ListOf(std::initializer_list<int32_t> Ids) {
  TCatalogOf<TInner> L;
  for (int32_t Id : Ids) L.FindOrCreate(Id)->A = Id * 10;
  return L;
}

}  // namespace

TEST(Catalog, FindsOnDenseListsAndListsWithGaps) {
  auto L = ListOf({1, 2, 3});
  EXPECT_EQ(L.Find(2)->A, 20);
  // A missing id is made with the default A of 0 and placed after 3.
  EXPECT_EQ(L.FindOrCreate(5)->A, 0);
  EXPECT_EQ(Ids(L), (std::vector<int32_t>{1, 2, 3, 5}));
  EXPECT_EQ(L.Find(4), nullptr);
  ASSERT_NE(L.Find(5), nullptr);
  EXPECT_EQ(L.Find(5)->Id(), 5);
  EXPECT_EQ(L.Find(6), nullptr);
  EXPECT_EQ(L.Find(0), nullptr);
  EXPECT_EQ(L.Find(-3), nullptr);

  // Into a gap, in order; an existing id is found, not made again.
  L.FindOrCreate(4)->A = 40;
  EXPECT_EQ(L.FindOrCreate(4)->A, 40);
  auto Gaps = ListOf({3, 7, 9});
  Gaps.FindOrCreate(1);
  Gaps.FindOrCreate(8);
  EXPECT_EQ(Ids(Gaps), (std::vector<int32_t>{1, 3, 7, 8, 9}));
  EXPECT_EQ(Gaps.Find(3)->A, 30);
  EXPECT_EQ(Gaps.Find(2), nullptr);
  // Items takes an index, not an id: five items have indices 0 to 4.
  EXPECT_EQ(Gaps.Items(5), nullptr);
  EXPECT_EQ(Gaps.Items(-1), nullptr);
}

TEST(Catalog, DeleteRenumbersTheItemsAfterIt) {
  auto Dense = ListOf({1, 2, 3, 4});
  // Deleting id 2 moves 3 and 4 down to 2 and 3 with their values (A 30 and 40).
  Dense.Delete(2);
  EXPECT_EQ(Ids(Dense), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(Dense.Find(2)->A, 30);
  EXPECT_EQ(Dense.Find(3)->A, 40);

  auto Gaps = ListOf({1, 4, 6});
  Gaps.Delete(2);  // absent: nothing changes
  EXPECT_EQ(Ids(Gaps), (std::vector<int32_t>{1, 4, 6}));
  // With gaps only the items after the deleted one shift, by one each: 6 becomes 5 and keeps A 60.
  Gaps.Delete(4);
  EXPECT_EQ(Ids(Gaps), (std::vector<int32_t>{1, 5}));
  EXPECT_EQ(Gaps.Find(5)->A, 60);
}

TEST(Catalog, AddSetCountAndAssign) {
  TCatalogOf<TInner> L;
  EXPECT_EQ(L.Add()->Id(), 1);
  L.FindOrCreate(7);
  // Add takes one past the highest id, so after 7 it gives 8, not 2.
  EXPECT_EQ(L.Add()->Id(), 8);

  // SetCount gives ids 1 to n: id 2 did not exist before and is made with its defaults, while 7
  // and 8 are dropped.
  L.SetCount(3);
  EXPECT_EQ(Ids(L), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(L.Find(2)->A, 0);
  // A negative count empties the list.
  L.SetCount(-1);
  EXPECT_EQ(L.Count(), 0);

  auto Source = ListOf({2, 5});
  Source.Find(5)->S = "five";
  TCatalogOf<TInner> Copy;
  // The copy's nine items are replaced, not merged, and the copied records are separate objects
  // from the source's.
  Copy.SetCount(9);
  Copy.Assign(Source);
  EXPECT_EQ(Ids(Copy), (std::vector<int32_t>{2, 5}));
  EXPECT_EQ(Copy.Find(5)->S, "five");
  EXPECT_NE(Copy.Find(5), Source.Find(5));
}

TEST(Catalog, StreamIsCountThenIdAndRecordPairs) {
  auto L = ListOf({1, 3});
  // Count 2, id 1 with a record holding A = 10 (0x0A), then id 3 with A = 30 (0x1E); each record
  // ends in its own 0.
  const Bytes Expected = {0x02, 0x01, 0x01, 0x01, 0x0A, 0x00, 0x03, 0x01, 0x01, 0x1E, 0x00};
  EXPECT_EQ(Save(L), Expected);

  TCatalogOf<TInner> Back;
  Load(Back, Expected);
  EXPECT_EQ(Ids(Back), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Back.Find(3)->A, 30);

  // Ids out of order in the stream still end up in order.
  Load(Back, {0x02, 0x05, 0x00, 0x02, 0x00});
  EXPECT_EQ(Ids(Back), (std::vector<int32_t>{2, 5}));
}

TEST(Catalog, ATruncatedListIsTheReadErrorAndLeftEmpty) {
  const Bytes Full = {0x03, 0x01, 0x01, 0x01, 0x0A, 0x00, 0x02, 0x00, 0x03, 0x00};
  // Every proper prefix of a valid list fails cleanly; the list is empty afterwards.
  for (size_t Cut = 0; Cut < Full.size(); ++Cut) {
    SCOPED_TRACE(Cut);
    // The list starts with items 4 and 5, so an empty result shows the failed load did not keep
    // them.
    auto L = ListOf({4, 5});
    const Bytes Prefix(Full.begin(), Full.begin() + static_cast<ptrdiff_t>(Cut));
    EXPECT_THROW(Load(L, Prefix), EReadError);
    EXPECT_EQ(L.Count(), 0);
  }
  TCatalogOf<TInner> L;
  Load(L, Full);
  EXPECT_EQ(Ids(L), (std::vector<int32_t>{1, 2, 3}));
}

TEST(Catalog, HugeCountsCostBytesNotMemory) {
  TCatalogOf<TInner> L;
  // The count is 0xFFFFFFFF but only one item follows; the load fails at the missing second item
  // and the list is left empty.
  EXPECT_THROW(Load(L, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x00}), EReadError);
  EXPECT_EQ(L.Count(), 0);
}

// A record class that extends another keeps the base's chunks and adds its own.
class TExtended : public TCatalogRecord<TExtended, TInner> {
 public:
  using TCatalogRecord::TCatalogRecord;
  // Base TInner supplies ids 1 (A) and 2 (S), and this class adds id 3 with a default of 4.
  int32_t B;
  static const TFieldTable<TExtended>& Fields() {
    static const TFieldTable<TExtended> Table = {IntField(3, &TExtended::B, 4)};
    return Table;
  }
};

TEST(CatalogRecord, AnExtendingClassWritesTheBasesChunksAndItsOwn) {
  TCatalogOf<TExtended> L;
  auto* R = L.FindOrCreate(2);
  EXPECT_EQ(R->B, 4);
  R->A = 1;
  R->S = "s";
  R->B = 2;
  // The base's chunks come first, then id 3, then the single closing 0.
  EXPECT_EQ(Save(*R), (Bytes{0x01, 0x01, 0x01, 0x02, 0x01, 's', 0x03, 0x01, 0x02, 0x00}));
  TExtended Back(2);
  Load(Back, Save(*R));
  EXPECT_EQ(Back.A, 1);
  EXPECT_EQ(Back.S, "s");
  EXPECT_EQ(Back.B, 2);
}

// ---- lists of items cleared whole

namespace {

// The TClearedWhole alias marks TWhole's lists as lists of items cleared whole. A's default of 3
// shows whether an item came back with fresh values.
class TWhole : public TCatalogRecord<TWhole> {
 public:
  using TClearedWhole = TWhole;
  using TCatalogRecord::TCatalogRecord;
  int32_t A;
  std::string S;
  TCatalogOf<TInner> Inner;
  static const TFieldTable<TWhole>& Fields() {
    static const TFieldTable<TWhole> Table = {
        IntField(1, &TWhole::A, 3),
        StrField(2, &TWhole::S, TEmpty::Skip),
        ListField(3, &TWhole::Inner),
    };
    return Table;
  }
};

// A list cleared to nothing and one cleared to two items.
class THolder : public TCatalogRecord<THolder, TCatalogBaseItem> {
 public:
  // A plain list that starts empty, and a list declared to clear to two items.
  TCatalogOf<TWhole> Items;
  TCatalogOf<TWhole> Two;
  static const TFieldTable<THolder>& Fields() {
    static const TFieldTable<THolder> Table = {ListField(1, &THolder::Items),
                                               lcffield::ListOf(2, &THolder::Two, 2)};
    return Table;
  }
};

// A holder whose lists have items of those ids, each with values of its own (Seed apart) and a
// nested list of Id mod 3 items.
Bytes HolderWith(std::initializer_list<int32_t> Ids, int32_t Seed) {
  auto H = MakeRecord<THolder>();
  // Two starts with its two default items, so it is emptied first to hold exactly Ids.
  H->Two.Clear();
  for (TCatalogOf<TWhole>* L : {&H->Items, &H->Two})
    for (const int32_t Id : Ids) {
      TWhole* W = L->FindOrCreate(Id);
      W->A = Seed + Id;
      // Which items carry a string depends on the parity of Seed + Id, so a later load with
      // another seed gives a reused item a string or takes one away.
      if ((Seed + Id) % 2 == 0) W->S = "text of item " + std::to_string(Id) + " that a string keeps apart";
      // Nested counts of 0, 1 or 2 by Id mod 3, with values depending on the seed.
      W->Inner.SetCount(Id % 3);
      for (int32_t I = 0; I < W->Inner.Count(); ++I) W->Inner.Items(I)->A = Seed * 10 + I;
    }
  return Save(*H);
}

}  // namespace

// A record clears its nested lists before each load, and a list of items cleared whole keeps
// them aside for the load to take back: whatever items and values were there before, a record
// loaded again reads as one loaded fresh.
TEST(Catalog, ListsOfItemsClearedWholeLoadAgainAsFresh) {
  const struct {
    const char* Name;
    std::vector<Bytes> Loads;
  } Cases[] = {
      {"the same ids again", {HolderWith({1, 2, 3}, 1), HolderWith({1, 2, 3}, 2)}},
      {"fewer items", {HolderWith({1, 2, 3, 4}, 1), HolderWith({2}, 2)}},
      {"more items", {HolderWith({1}, 1), HolderWith({1, 2, 3, 4, 5}, 2)}},
      {"other ids", {HolderWith({1, 2, 3}, 1), HolderWith({5, 7}, 2)}},
      {"gaps, then dense", {HolderWith({2, 9}, 1), HolderWith({1, 2, 3}, 2)}},
      {"dense, then gaps", {HolderWith({1, 2, 3}, 1), HolderWith({3, 9}, 4)}},
      {"empty", {HolderWith({1, 2}, 1), HolderWith({}, 2)}},
      {"fewer, then more again",
       {HolderWith({1, 2, 3, 4}, 1), HolderWith({2}, 2), HolderWith({1, 2, 3, 4}, 3), HolderWith({4}, 5)}},
      {"more than the cleared two, then gaps",
       {HolderWith({1, 2, 3, 4, 5}, 1), HolderWith({1, 2, 3, 4, 5, 6}, 2), HolderWith({2, 6, 8}, 3),
        HolderWith({1, 2}, 4), HolderWith({1, 2, 3, 4, 5, 6, 7, 8}, 5)}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto H = MakeRecord<THolder>();
    for (size_t K = 0; K < C.Loads.size(); ++K) {
      SCOPED_TRACE("load " + std::to_string(K));
      Load(*H, C.Loads[K]);
      auto Fresh = MakeRecord<THolder>();
      // The fresh record is the reference: the reused H must show the same ids in both lists.
      Load(*Fresh, C.Loads[K]);
      EXPECT_EQ(Ids(H->Items), Ids(Fresh->Items));
      EXPECT_EQ(Ids(H->Two), Ids(Fresh->Two));
      // Saving H reproduces the loaded bytes exactly, so no value from an earlier load survives in
      // a reused item.
      EXPECT_EQ(Save(*H), C.Loads[K]);
    }
  }
}

// Items put aside by Clear are out of sight, and the items a cleared list makes are fresh.
TEST(Catalog, AClearedListOfItemsClearedWholeShowsNoneOfThem) {
  auto H = MakeRecord<THolder>();
  Load(*H, HolderWith({1, 2, 3}, 1));
  H->Items.Clear();
  EXPECT_EQ(H->Items.Count(), 0);
  EXPECT_EQ(H->Items.Find(2), nullptr);
  EXPECT_EQ(H->Items.Items(0), nullptr);
  // An empty list writes just its count, 0.
  EXPECT_EQ(Save(H->Items), (Bytes{0x00}));

  // A cleared list makes new items with defaults (A = 3, no string, empty nested list), not with
  // an earlier item's values.
  TWhole* Added = H->Items.Add();
  EXPECT_EQ(Added->Id(), 1);
  EXPECT_EQ(Added->A, 3);
  EXPECT_EQ(Added->S, "");
  EXPECT_EQ(Added->Inner.Count(), 0);
  TWhole* Made = H->Items.FindOrCreate(2);
  EXPECT_EQ(Made->A, 3);
  EXPECT_EQ(Made->Inner.Count(), 0);
  EXPECT_EQ(Ids(H->Items), (std::vector<int32_t>{1, 2}));
  H->Items.Clear();
  H->Items.SetCount(3);
  for (int32_t Id = 1; Id <= 3; ++Id) {
    EXPECT_EQ(H->Items.Find(Id)->A, 3);
    EXPECT_EQ(H->Items.Find(Id)->S, "");
  }
  H->Items.Clear();
  H->Items.FindOrCreate(2);

  // The list loaded while it holds items made again, and a load that fails.
  auto Source = MakeRecord<THolder>();
  Load(*Source, HolderWith({3}, 2));
  // The list is loaded directly while it holds an item made after Clear, and it must end equal to
  // the source list.
  Load(H->Items, Save(Source->Items));
  EXPECT_EQ(Save(H->Items), Save(Source->Items));
  Load(*Source, HolderWith({1, 2}, 3));
  const Bytes List = Save(Source->Items);
  // Cutting three bytes off the list makes the load throw, and the list is left empty.
  EXPECT_THROW(Load(H->Items, Bytes(List.begin(), List.end() - 3)), EReadError);
  EXPECT_EQ(H->Items.Count(), 0);
  // A full holder load after the failed one reads back to the same bytes.
  Load(*H, HolderWith({1, 2, 3}, 4));
  EXPECT_EQ(Save(*H), HolderWith({1, 2, 3}, 4));
}

// Two fields on one member, both ways round, with an integer of another member between them:
// Clear sets them in the table's order, whatever it groups.
template <bool FixedFirst>
class TShared : public TCatalogRecord<TShared<FixedFirst>, TCatalogBaseItem> {
 public:
  using R = TShared;
  std::array<int32_t, 3> Arr{};
  int32_t Other = 0;
  static const TFieldTable<R>& Fields() {
    // With FixedFirst the block's default {1, 2, 3} is set first and IntAt then writes 9 at index
    // 1. In the other order IntAt's 9 is overwritten by the block.
    static const TFieldTable<R> Table =
        FixedFirst ? TFieldTable<R>{R::FixedField(1, &R::Arr, std::array<int32_t, 3>{1, 2, 3}),
                                    R::IntField(2, &R::Other, 5), lcffield::IntAt<R>(3, &R::Arr, 1, 9)}
                   : TFieldTable<R>{lcffield::IntAt<R>(1, &R::Arr, 1, 9), R::IntField(2, &R::Other, 5),
                                    R::FixedField(3, &R::Arr, std::array<int32_t, 3>{1, 2, 3})};
    return Table;
  }
};

TEST(CatalogRecord, FieldsSharingAMemberClearInTheTablesOrder) {
  TShared<true> A;
  A.Clear();
  // The fixed block's default then index 1 set to 9.
  EXPECT_EQ(A.Arr, (std::array<int32_t, 3>{1, 9, 3}));
  EXPECT_EQ(A.Other, 5);
  TShared<false> B;
  B.Clear();
  // IntAt first, so the fixed block's default covers its 9.
  EXPECT_EQ(B.Arr, (std::array<int32_t, 3>{1, 2, 3}));
  EXPECT_EQ(B.Other, 5);
}

// Plain fields side by side and apart, strings with defaults shorter and longer than the short
// string buffer, and a value set through SetDefault between them.
class TPacked : public TCatalogRecord<TPacked> {
 public:
  using TCatalogRecord::TCatalogRecord;
  int32_t A;
  int32_t B;
  bool C;
  bool D;
  uint8_t GuardCD[2];  // not in the table, nor the other guards: Clear leaves them
  double E;
  std::array<uint8_t, 3> F;
  uint8_t GuardF;
  bool Lone;
  uint8_t GuardLone[3];
  std::string Marker;
  std::string Long;
  std::string Empty;
  std::vector<uint16_t> Block;
  int16_t Halves[4];  // set through SetDefault only
  std::array<uint8_t, 2> G;
  uint8_t GuardG[2];
  int32_t H;
  std::array<int32_t, 5> Wide;
  static const TFieldTable<TPacked>& Fields() {
    using R = TPacked;
    // Ids run in an order other than the members' layout, so neighbouring members belong to
    // entries far apart in the table.
    static const TFieldTable<R> Table = {
        IntField(1, &R::A, -3),
        BoolField(2, &R::D, true),
        IntField(3, &R::B, 70000),
        RealField(4, &R::E, -0.25),
        BoolField(5, &R::C, false),
        FixedField(6, &R::F, std::array<uint8_t, 3>{7, 8, 9}),
        lcffield::StrDefault<R>(7, &R::Marker, TEmpty::Write, "\001"),
        lcffield::StrDefault<R>(8, &R::Long, TEmpty::Write, "a default past the short buffer"),
        StrField(9, &R::Empty, TEmpty::Skip),
        {10, [](R&, TCatalogVarData&) {},
         [](R& Rec) { std::fill(std::begin(Rec.Halves), std::end(Rec.Halves), 4); }},
        BlockField(11, &R::Block),
        FixedField(12, &R::G, std::array<uint8_t, 2>{1, 2}),
        IntField(13, &R::H, 1 << 24),
        FixedField(14, &R::Wide, std::array<int32_t, 5>{-1, -2, -3, -4, -5}),
        BoolField(15, &R::Lone, true),
    };
    return Table;
  }
  // The guard bytes are part of the state, so any byte Clear changes outside the table's members
  // shows in the comparison.
  std::string State() const {
    std::string Out = std::to_string(A) + "," + std::to_string(B) + "," + std::to_string(C) + "," +
                      std::to_string(D) + "," + std::to_string(E) + "," + Marker + "," + Long + "," + Empty +
                      "," + std::to_string(H) + ",";
    for (uint8_t V : F) Out += std::to_string(V) + ",";
    for (uint8_t V : G) Out += std::to_string(V) + ",";
    for (int32_t V : Wide) Out += std::to_string(V) + ",";
    for (int16_t V : Halves) Out += std::to_string(V) + ",";
    for (uint16_t V : Block) Out += std::to_string(V) + ",";
    Out += std::to_string(Lone);
    for (uint8_t V :
         {GuardCD[0], GuardCD[1], GuardF, GuardLone[0], GuardLone[1], GuardLone[2], GuardG[0], GuardG[1]})
      Out += "," + std::to_string(V);
    return Out;
  }
};

// Clear sets the fields in place from a plan; it must leave what setting every entry's default
// in the table's order leaves, whatever the record held.
TEST(CatalogRecord, ClearLeavesWhatEveryEntrysDefaultLeaves) {
  // Every member in the table gets a value other than its default, and each guard byte gets 0xEE.
  const auto Dirty = [](TPacked& R, const std::string& Text) {
    R.A = R.B = R.H = 12345;
    R.C = R.D = true;
    R.E = 9.5;
    R.F = {1, 1, 1};
    R.G = {5, 5};
    R.Wide = {9, 9, 9, 9, 9};
    R.Marker = R.Long = R.Empty = Text;
    R.Block = {1, 2, 3};
    R.Lone = false;
    std::fill(std::begin(R.Halves), std::end(R.Halves), 0);
    R.GuardCD[0] = R.GuardCD[1] = R.GuardF = R.GuardG[0] = R.GuardG[1] = 0xEE;
    std::fill(std::begin(R.GuardLone), std::end(R.GuardLone), 0xEE);
  };
  // Texts as long as a default, shorter, longer and on the heap.
  for (const std::string& Text :
       std::vector<std::string>{"", "x", "\002", "a default past the short buffer",
                                "A DEFAULT PAST THE SHORT BUFFER", std::string(100, 'z')}) {
    SCOPED_TRACE("strings held " + Text);
    TPacked Planned(1), Reference(1);
    Dirty(Planned, Text);
    Dirty(Reference, Text);
    // Planned is cleared by the record's plan; Reference has each entry's SetDefault applied in
    // the table's order.
    Planned.Clear();
    for (const auto& F : TPacked::Fields().All()) F.SetDefault(Reference);
    EXPECT_EQ(Planned.State(), Reference.State());
  }
  // The TAll part covers nested lists and records. Reference is loaded from Planned's saved bytes,
  // so both start in the same state before being cleared two ways.
  for (const std::string& Text : std::vector<std::string>{"", "\001", std::string(40, 'q')}) {
    TAll Planned(1), Reference(1);
    Load(Planned, AllDefaults);
    Planned.Number = 77;
    Planned.Fixed = {4, 4, 4, 4};
    Planned.Sized = {1};
    Planned.Name = Planned.Note = Text;
    Planned.Inner.Add()->S = Text;
    Planned.Nested.X = 1;
    Planned.Flag = false;
    Planned.Ratio = 4;
    Load(Reference, Save(Planned));
    Planned.Clear();
    for (const auto& F : TAll::Fields().All()) F.SetDefault(Reference);
    EXPECT_EQ(Fingerprint(Planned), Fingerprint(Reference));
  }
}
