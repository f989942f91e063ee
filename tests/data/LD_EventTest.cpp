// Event data: command blocks, move routes, map event pages and events, common events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data/LD_CmnEvent.h"
#include "data/LD_Event.h"
#include "data/LD_EventScript.h"
#include "data/LD_MoveRoute.h"
#include "tests/data/RecordChecks.h"
#include "tests/testkit/AllocationCount.h"

using namespace hand;

namespace {

// Code 10110, indent 1, empty text, arguments 0 and -1.
const Bytes GoldenLine = {0xCE, 0x7E, 0x01, 0x00, 0x02, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F};

const Bytes ClearedCondition = Byte(1, 0) + Int(7, 1) + End;
const Bytes ClearedRoute = Blk(12, {}) + End;
const Bytes DefaultBlock = {0, 0, 0, 0};
const Bytes ClearedPage = Blk(2, ClearedCondition) + Byte(23, 2) + Byte(25, 0) + Byte(31, 0) + Byte(33, 0) +
                          Byte(34, 0) + Byte(35, 0) + Byte(36, 0) + Blk(41, ClearedRoute) +
                          Blk(52, DefaultBlock) + End;

TLcfEventScriptList Decoded(const Bytes& B) {
  TLcfEventScriptList L;
  TByteReader R(B);
  L.Decode(R);
  return L;
}

}  // namespace

TEST(LcfEventScriptList, GoldenLineDecodesAndEncodes) {
  const TLcfEventScriptList L = Decoded(GoldenLine + Bytes{0x0A, 0x00, 0x02, 'H', 'i', 0x01, 0x81, 0x00});
  ASSERT_EQ(L.Count(), 2);
  const TLcfEventScriptLine& A = L.Lines(0);
  EXPECT_EQ(A.Code, 10110);
  EXPECT_EQ(A.Indent, 1);
  EXPECT_EQ(A.Text, "");
  EXPECT_EQ(A.ArgCount(), 2);
  EXPECT_EQ(A.Args(0), 0);
  EXPECT_EQ(A.Args(1), -1);
  const TLcfEventScriptLine& B = L.Lines(1);
  EXPECT_EQ(B.Code, 10);
  EXPECT_EQ(B.Text, "Hi");
  EXPECT_EQ(B.Args(0), 128);

  TLcfEventScriptList Built;
  TLcfEventScriptLine& Line = Built.Add();
  Line.Code = 10110;
  Line.Indent = 1;
  Line.SetArgCount(2);
  Line.SetArgs(1, -1);
  TByteWriter W;
  Built.Encode(W);
  EXPECT_EQ(W.Bytes(), GoldenLine);
}

TEST(LcfEventScriptList, ArgumentsOutsideTheCount) {
  TLcfEventScriptLine Line;
  Line.SetArgCount(3);
  Line.SetArgs(2, 7);
  Line.SetArgs(3, 9);
  Line.SetArgs(-1, 9);
  EXPECT_EQ(Line.Args(2), 7);
  EXPECT_EQ(Line.Args(5), 0);
  EXPECT_EQ(Line.Args(-1), 0);
  EXPECT_EQ(Line.ArgCount(), 3);
}

TEST(LcfEventScriptList, BlocksEndingInsideALineAreTheReadError) {
  const Bytes Cases[] = {
      Bytes(GoldenLine.begin(), GoldenLine.end() - 1),      // inside the last argument
      Bytes(GoldenLine.begin(), GoldenLine.begin() + 4),    // before the argument count
      {0x01, 0x00, 0x05, 'a', 'b'},                         // text longer than the block
      {0x01, 0x00, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0},  // an argument count far beyond the block
  };
  for (const Bytes& B : Cases) {
    TLcfEventScriptList L = Decoded(GoldenLine);
    TByteReader R(B);
    EXPECT_THROW(L.Decode(R), EReadError);
    EXPECT_EQ(L.Count(), 0);
  }
}

TEST(LcfEventScriptList, AssignCopiesTheLines) {
  const TLcfEventScriptList Source = Decoded(GoldenLine + GoldenLine);
  TLcfEventScriptList Copy;
  Copy.Assign(Source);
  ASSERT_EQ(Copy.Count(), 2);
  EXPECT_EQ(Copy.Lines(1).Args(1), -1);
}

// A list keeps the room of lines it held: what it holds next must not show any of them.
TEST(LcfEventScriptList, LinesHeldBeforeLeaveNothingBehind) {
  // Ten arguments, two beyond the ones kept in the line, and a text.
  const Bytes Long = {0x0A, 0x02, 0x03, 'a', 'b', 'c', 0x0A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const Bytes Short = {0x0B, 0x00, 0x00, 0x01, 0x05};
  TLcfEventScriptList L = Decoded(Long + Long + Long);

  TByteReader R(Short);
  L.Decode(R);
  ASSERT_EQ(L.Count(), 1);
  EXPECT_EQ(L.Lines(0).Code, 11);
  EXPECT_EQ(L.Lines(0).Indent, 0);
  EXPECT_EQ(L.Lines(0).Text, "");
  EXPECT_EQ(L.Lines(0).ArgCount(), 1);
  EXPECT_EQ(L.Lines(0).Args(0), 5);
  EXPECT_EQ(L.Lines(0).Args(1), 0);
  TByteWriter W;
  L.Encode(W);
  EXPECT_EQ(W.Bytes(), Short);

  // Added lines are fresh, and grow their arguments from 0.
  TLcfEventScriptLine& Added = L.Add();
  EXPECT_EQ(L.Count(), 2);
  EXPECT_EQ(Added.Code, 0);
  EXPECT_EQ(Added.Text, "");
  EXPECT_EQ(Added.ArgCount(), 0);
  Added.SetArgCount(10);
  for (int32_t I = 0; I < 10; ++I) EXPECT_EQ(Added.Args(I), 0);

  // Copies hold the lines alone; a list moved from is empty.
  TLcfEventScriptList Copy(L);
  EXPECT_EQ(Copy.Count(), 2);
  Copy = Decoded(Long);
  EXPECT_EQ(Copy.Count(), 1);
  EXPECT_EQ(Copy.Lines(0).Args(9), 10);
  TLcfEventScriptList Moved(std::move(Copy));
  EXPECT_EQ(Moved.Count(), 1);
  EXPECT_EQ(Copy.Count(), 0);  // NOLINT(bugprone-use-after-move): the state a move leaves is the point

  L.Clear();
  EXPECT_EQ(L.Count(), 0);
  W.Clear();
  L.Encode(W);
  EXPECT_TRUE(W.Bytes().empty());
}

// A line as a block holds it: code, indent, text and arguments.
static Bytes LineBlock(uint32_t Code, uint32_t Indent, const std::string& Text,
                       const std::vector<int32_t>& Args) {
  Bytes B = V(Code) + V(Indent) + V(static_cast<uint32_t>(Text.size())) + Bytes(Text.begin(), Text.end()) +
            V(static_cast<uint32_t>(Args.size()));
  for (const int32_t A : Args) B = B + V(static_cast<uint32_t>(A));
  return B;
}

static std::vector<int32_t> Counting(int32_t N, int32_t From) {
  std::vector<int32_t> Args;
  for (int32_t I = 0; I < N; ++I) Args.push_back(From - 3 * I);
  return Args;
}

static void ExpectSameLines(const TLcfEventScriptList& Got, const TLcfEventScriptList& Want) {
  ASSERT_EQ(Got.Count(), Want.Count());
  for (int32_t K = 0; K < Want.Count(); ++K) {
    const TLcfEventScriptLine& G = Got.Lines(K);
    const TLcfEventScriptLine& W = Want.Lines(K);
    EXPECT_EQ(G.Code, W.Code) << "line " << K;
    EXPECT_EQ(G.Indent, W.Indent) << "line " << K;
    EXPECT_EQ(G.Text, W.Text) << "line " << K;
    ASSERT_EQ(G.ArgCount(), W.ArgCount()) << "line " << K;
    for (int32_t I = -1; I <= W.ArgCount(); ++I)
      EXPECT_EQ(G.Args(I), W.Args(I)) << "line " << K << " arg " << I;
  }
}

// A list decoded again writes over the lines it kept, whose arguments sat in the line or apart
// from it and whose text was short or long: the list reads as the new block alone, writes it
// back byte for byte, and its copies are lines of their own.
TEST(LcfEventScriptList, BlocksDecodedOverOthersReadAsThemselves) {
  const Bytes None = LineBlock(10, 0, "", {});
  const Bytes Two = LineBlock(11, 1, "", {5, -1});
  const Bytes Five = LineBlock(12, 2, "Hi", Counting(5, 7));
  const Bytes Six = LineBlock(13, 3, "", Counting(6, -2));
  const Bytes Forty = LineBlock(14, 0, "", Counting(40, 1000));
  const Bytes Ninety = LineBlock(15, 9, "x", Counting(90, -50));
  const Bytes LongText = LineBlock(16, 1, std::string(70, 'w') + "\xE4", {3});
  const struct {
    const char* Name;
    Bytes Before;
    Bytes After;
  } Cases[] = {
      {"few arguments over none", None + None, Two + Five},
      {"many over few", Two + Five + Two, Forty + Two + Ninety},
      {"few over many", Forty + Ninety + Forty, Two + Five + None},
      {"six over five", Five, Six},
      {"five over six", Six, Five},
      {"more over many", Forty, Ninety + Ninety},
      {"fewer over many", Ninety, Forty + Six},
      {"a long text over a short one", Five + Two, LongText + Two},
      {"a short text over a long one", LongText + LongText, Five + None + Five},
      {"a shorter list", Forty + Ninety + LongText + Six, Six},
      {"a longer list", Six, Two + Forty + LongText + Ninety + Five + None},
      {"nothing over many", Forty + LongText, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLcfEventScriptList L = Decoded(C.Before);
    TByteReader R(C.After);
    L.Decode(R);
    ExpectSameLines(L, Decoded(C.After));
    TByteWriter W;
    L.Encode(W);
    EXPECT_EQ(W.Bytes(), C.After);

    // Copies and moves of the list and of its lines hold arguments of their own.
    TLcfEventScriptList Copy(L);
    TLcfEventScriptList Assigned = Decoded(C.Before);
    Assigned = L;
    std::vector<TLcfEventScriptLine> Lines;
    for (int32_t K = 0; K < L.Count(); ++K) Lines.push_back(L.Lines(K));
    TByteReader Again(C.Before);
    L.Decode(Again);
    for (int32_t K = 0; K < L.Count(); ++K) L.Lines(K).SetArgs(0, 77);
    ExpectSameLines(Copy, Decoded(C.After));
    ExpectSameLines(Assigned, Decoded(C.After));
    TLcfEventScriptList FromLines;
    for (TLcfEventScriptLine& Line : Lines) FromLines.Add() = std::move(Line);
    ExpectSameLines(FromLines, Decoded(C.After));
  }
}

// A leak checker finds the blocks still in use by reading memory a pointer at a time on
// pointer-aligned addresses: an argument list that a line holds apart must lie there in every
// line that holds one, or each leak check while the line lives reports the list lost.
TEST(LcfEventScriptList, HeldArgumentsLieWhereALeakCheckerLooks) {
  const auto SeenIn = [](const TLcfEventScriptLine& Line, const void* Held) {
    const auto* Start = reinterpret_cast<const unsigned char*>(&Line);
    const auto Skip = (alignof(void*) - reinterpret_cast<uintptr_t>(Start) % alignof(void*)) % alignof(void*);
    for (size_t At = Skip; At + sizeof(void*) <= sizeof Line; At += alignof(void*)) {
      const void* Word = nullptr;
      std::memcpy(&Word, Start + At, sizeof Word);
      if (Word == Held) return true;
    }
    return false;
  };
  const Bytes Two = LineBlock(11, 1, "", {5, -1});
  const Bytes Six = LineBlock(13, 3, "", Counting(6, -2));
  const Bytes Forty = LineBlock(14, 0, "", Counting(40, 1000));

  // Grown a few arguments at a time, and all at once.
  TLcfEventScriptLine Line;
  for (const int32_t N : {6, 11, 40}) {
    Line.SetArgCount(N);
    const void* Held = testkit::LastAllocation();
    EXPECT_TRUE(SeenIn(Line, Held)) << N << " arguments";
  }

  // Decoded as the last line of a block, over lines of every kind.
  for (const Bytes& Before : {Bytes{}, Two, Six + Two, Forty + Six}) {
    for (const Bytes& Last : {Six, Forty}) {
      const Bytes Block = Before + Last;
      TByteReader R(Block);
      TLcfEventScriptList L;
      L.Decode(R);
      const void* Held = testkit::LastAllocation();
      EXPECT_TRUE(SeenIn(L.Lines(L.Count() - 1), Held)) << "line " << L.Count();
    }
  }

  // Copied, copied over a line, and moved.
  const TLcfEventScriptList Source = Decoded(Forty);
  TLcfEventScriptLine Copy(Source.Lines(0));
  const void* CopyHeld = testkit::LastAllocation();
  EXPECT_TRUE(SeenIn(Copy, CopyHeld)) << "copy";
  TLcfEventScriptLine Assigned;
  Assigned = Source.Lines(0);
  const void* AssignedHeld = testkit::LastAllocation();
  EXPECT_TRUE(SeenIn(Assigned, AssignedHeld)) << "copied over";
  const TLcfEventScriptLine Moved(std::move(Copy));
  EXPECT_TRUE(SeenIn(Moved, CopyHeld)) << "moved";
  TLcfEventScriptLine MovedOver;
  MovedOver = std::move(Assigned);
  EXPECT_TRUE(SeenIn(MovedOver, AssignedHeld)) << "moved over";
}

// A line's argument count grown and shrunk across the few arguments a line keeps in itself and
// the many it keeps apart: the arguments kept keep their values, and the new ones are 0.
TEST(LcfEventScriptList, ArgumentCountsKeepTheArgumentsWithin) {
  TLcfEventScriptLine Line;
  int32_t Before = 0;
  for (const int32_t N : {3, 8, 40, 6, 5, 2, 12, 11, 100, 0, 7, -4, 5}) {
    SCOPED_TRACE("count " + std::to_string(N));
    Line.SetArgCount(N);
    const int32_t Now = std::max(N, 0);
    ASSERT_EQ(Line.ArgCount(), Now);
    for (int32_t I = 0; I < Now; ++I)
      EXPECT_EQ(Line.Args(I), I < Before ? 1000 * Before + I : 0) << "arg " << I;
    EXPECT_EQ(Line.Args(Now), 0);
    for (int32_t I = 0; I < Now; ++I) Line.SetArgs(I, 1000 * Now + I);
    Before = Now;
  }
}

TEST(LcfMoveRoute, DecodesCommandsWithAndWithoutArguments) {
  const Bytes Block = Bytes{12} + Bytes{32, 0x81, 0x00} + Bytes{34, 3, 'H', 'e', 'r', 5} +
                      Bytes{35, 4, 'D', 'o', 'o', 'r', 90, 0x81, 0x00, 50} + Bytes{33, 7};
  auto R = Loaded<TLcfMoveRoute>(Int(11, 99) + Blk(12, Block) + Bool(21, false) + Bool(22, true) + End);
  EXPECT_FALSE(R->Repeat);
  EXPECT_TRUE(R->Skip);
  EXPECT_EQ(R->RouteLength, static_cast<int32_t>(Block.size()));
  ASSERT_EQ(R->Count(), 5);
  EXPECT_EQ(R->Commands(0).Code, 12);
  EXPECT_EQ(R->Commands(0).SwitchId, 0);
  EXPECT_EQ(R->Commands(1).Code, 32);
  EXPECT_EQ(R->Commands(1).SwitchId, 128);
  EXPECT_EQ(R->Commands(2).GraphicName, "Her");
  EXPECT_EQ(R->Commands(2).GraphicIndex, 5);
  const TLcfMoveRouteItem& Sound = R->Commands(3);
  EXPECT_EQ(Sound.SoundName, "Door");
  EXPECT_EQ(Sound.Volume, 90);
  EXPECT_EQ(Sound.Tempo, 128);
  EXPECT_EQ(Sound.Balance, 50);
  EXPECT_EQ(R->Commands(4).SwitchId, 7);
  // Saved again, the block and its true length come out as read.
  EXPECT_EQ(Save(*R), Int(11, static_cast<int32_t>(Block.size())) + Blk(12, Block) + Bool(21, false) +
                          Bool(22, true) + End);
}

TEST(LcfMoveRoute, DefaultsTruncationAndSameCommands) {
  EXPECT_EQ(ClearedBytes<TLcfMoveRoute>(), ClearedRoute);
  CheckDefaults<TLcfMoveRoute>({{}, {{21, true}, {22, false}}});
  TLcfMoveRoute R;
  EXPECT_THROW(Load(R, Blk(12, {35, 4, 'D'}) + End), EReadError);
  EXPECT_EQ(R.Count(), 0);

  const uint8_t A[] = {32, 1, 12, 13};
  const uint8_t B[] = {32, 9, 12, 13};
  const uint8_t C[] = {32, 9, 12, 14};
  TLcfMoveRoute Ra, Rb, Rc;
  Ra.SetRaw(A, 4);
  Rb.SetRaw(B, 4);
  Rc.SetRaw(C, 4);
  EXPECT_TRUE(Ra.SameCommands(Rb));
  EXPECT_FALSE(Ra.SameCommands(Rc));
  Rc.SetRaw(C, 2);
  EXPECT_FALSE(Ra.SameCommands(Rc));
}

TEST(LcfEventCondition, Defaults) {
  EXPECT_EQ(ClearedBytes<TLcfEventCondition>(), ClearedCondition);
  CheckDefaults<TLcfEventCondition>(
      {{{2, 1}, {3, 1}, {4, 1}, {5, 0}, {6, 1}, {7, 1}, {8, 0}, {9, 0}, {10, 1}}, {}});
  // An absent actor id reads as 1, so no id is left out: a 0 left out would come back as 1.
  auto C = Loaded<TLcfEventCondition>(Int(7, 0) + End);
  EXPECT_EQ(C->ActorId, 0);
  EXPECT_EQ(Save(*C), Byte(1, 0) + Int(7, 0) + End);
}

TEST(LcfEventPage, LoadsHandWrittenPage) {
  const Bytes Condition = Byte(1, 0x15) + Int(2, 3) + Int(3, 4) + Int(4, 5) + Int(5, -2) + Int(6, 6) +
                          Int(7, 7) + Int(8, 8) + Int(9, 9) + Int(10, 4) + End;
  const Bytes Page = Blk(2, Condition) + Str(21, "People") + Int(22, 3) + Byte(23, 1) + Int(24, 0) +
                     Byte(25, 1) + Byte(31, 6) + Int(32, 5) + Byte(33, 3) + Byte(34, 1) + Byte(35, 1) +
                     Byte(36, 4) + Int(37, 4) + Blk(41, Blk(12, {12, 13}) + Bool(21, false) + End) +
                     Int(51, 1000) + Blk(52, GoldenLine) + End;
  auto P = Loaded<TLcfEventPageItem>(Page);
  EXPECT_EQ(P->Condition.Flags, 0x15);
  EXPECT_EQ(P->Condition.SwitchAId, 3);
  EXPECT_EQ(P->Condition.SwitchBId, 4);
  EXPECT_EQ(P->Condition.VariableId, 5);
  EXPECT_EQ(P->Condition.VariableValue, -2);
  EXPECT_EQ(P->Condition.ItemId, 6);
  EXPECT_EQ(P->Condition.ActorId, 7);
  EXPECT_EQ(P->Condition.TimerSeconds, 8);
  EXPECT_EQ(P->Condition.Timer2Seconds, 9);
  EXPECT_EQ(P->Condition.Compare, 4);
  EXPECT_EQ(P->CharSetName, "People");
  EXPECT_EQ(P->CharSetIndex, 3);
  EXPECT_EQ(int(P->Direction), 1);
  EXPECT_EQ(P->Pattern, 0);
  EXPECT_EQ(P->Transparent, 1);
  EXPECT_EQ(P->MoveType, 6);
  EXPECT_EQ(P->MoveFrequency, 5);
  EXPECT_EQ(P->Trigger, 3);
  EXPECT_EQ(P->Layer, 1);
  EXPECT_EQ(P->BlockAll, 1);
  EXPECT_EQ(P->AnimationType, 4);
  EXPECT_EQ(P->MoveSpeed, 4);
  EXPECT_EQ(P->MoveRoute.Count(), 2);
  EXPECT_FALSE(P->MoveRoute.Repeat);
  // The length chunk is not trusted: the block decides.
  EXPECT_EQ(P->ScriptLength, static_cast<int32_t>(GoldenLine.size()));
  ASSERT_EQ(P->Script.Count(), 1);
  EXPECT_EQ(P->Script.Lines(0).Code, 10110);
}

TEST(LcfEventPage, DefaultsAndTheDefaultCommandBlock) {
  EXPECT_EQ(ClearedBytes<TLcfEventPageItem>(), ClearedPage);
  CheckDefaults<TLcfEventPageItem>({{{22, 0}, {24, 1}, {32, 3}, {37, 3}}, {}});
  auto P = Loaded<TLcfEventPageItem>(Str(21, "X") + End);
  ASSERT_EQ(P->Script.Count(), 1);
  EXPECT_EQ(P->Script.Lines(0).Code, 0);
  EXPECT_EQ(P->Script.Lines(0).ArgCount(), 0);
  // A truncated block is the read error.
  TLcfEventPageItem Page(1);
  EXPECT_THROW(Load(Page, Blk(52, {0xCE, 0x7E, 0x01}) + End), EReadError);
  // Lines changed in memory are what is saved.
  P->Script.Lines(0).Code = 10;
  EXPECT_TRUE(Contains(Save(*P), Blk(52, {10, 0, 0, 0})));
}

TEST(LcfEvent, PagesAndDefaults) {
  EXPECT_EQ(ClearedBytes<TLcfEventItem>(), Blk(5, List({{1, ClearedPage}})) + End);
  CheckDefaults<TLcfEventItem>({{{2, 0}, {3, 0}}, {}});
  auto E = Loaded<TLcfEventItem>(Str(1, "Chest") + Int(2, 14) + Int(3, 9) + End);
  EXPECT_EQ(E->Name, "Chest");
  EXPECT_EQ(E->X, 14);
  EXPECT_EQ(E->Y, 9);
  ASSERT_EQ(E->Pages.Count(), 1);
  EXPECT_EQ(E->Pages.ItemAt(0)->MoveFrequency, 3);

  E = Loaded<TLcfEventItem>(Blk(5, List({{1, Int(32, 8) + End}, {2, Str(21, "B") + End}})) + End);
  ASSERT_EQ(E->Pages.Count(), 2);
  EXPECT_EQ(E->Pages.ItemById(1)->MoveFrequency, 8);
  EXPECT_EQ(E->Pages.ItemById(2)->CharSetName, "B");
  EXPECT_THROW(E->Pages.ItemById(3), ELcfTableError);
}

TEST(LcfCommonEvent, LoadsHandWrittenRecordAndDefaults) {
  EXPECT_EQ(ClearedBytes<TLcfCommonEventItem>(), Byte(11, 5) + Blk(22, DefaultBlock) + End);
  CheckDefaults<TLcfCommonEventItem>({{{13, 1}}, {{12, false}}});
  auto C = Loaded<TLcfCommonEventItem>(Str(1, "Clock") + Byte(11, 4) + Bool(12, true) + Int(13, 12) +
                                       Int(21, 4) + Blk(22, GoldenLine + GoldenLine) + End);
  EXPECT_EQ(C->Name, "Clock");
  EXPECT_EQ(C->Trigger, 4);
  EXPECT_TRUE(C->UseSwitch);
  EXPECT_EQ(C->SwitchId, 12);
  EXPECT_EQ(C->Script.Count(), 2);
  EXPECT_EQ(C->ScriptLength, 22);
  // The length written is the block's.
  EXPECT_TRUE(Contains(Save(*C), Int(21, 22) + Blk(22, GoldenLine + GoldenLine)));
}
