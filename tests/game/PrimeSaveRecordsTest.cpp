// The older edition's save records: the chunks each does not know are passed over when read and
// never written, so the field keeps its default.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/LD_DataBase.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "tests/data/EditionGuard.h"
#include "tests/data/HandBytes.h"

using namespace hand;

namespace {

// A record of class R holding one chunk the older edition lacks: read in that edition the chunk
// leaves the field at its default; changed and saved there, the newer edition reads the default.
template <class R>
void CheckLacked(R& Record, const Bytes& Chunk, const std::function<bool(R&)>& AtDefault,
                 const std::function<void(R&)>& Change) {
  Bytes Saved;
  {
    EditionGuard Prime(TEdition::Prime);
    Load(Record, Chunk + End);
    EXPECT_TRUE(AtDefault(Record)) << "read";
    Change(Record);
    Saved = Save(Record);
  }
  EditionGuard Nova(TEdition::Nova);
  Load(Record, Saved);
  EXPECT_TRUE(AtDefault(Record)) << "written";
  // The same chunk in the newer edition is read.
  Load(Record, Chunk + End);
  EXPECT_FALSE(AtDefault(Record)) << "the newer edition reads it";
}

}  // namespace

TEST(PrimeSaveRecords, LackedChunksAreNeitherReadNorWritten) {
  TLcfDataBase Db;
  {
    SCOPED_TRACE("system state 140");
    TLcfgSystem System;
    System.Clear();
    CheckLacked<TLcfgSystem>(
        System, Bool(140, true), [](TLcfgSystem& S) { return !S.BattleWaitMode; },
        [](TLcfgSystem& S) { S.BattleWaitMode = true; });
  }
  {
    SCOPED_TRACE("party 27");
    TLcfgPartyInfo Party;
    Party.Clear();
    CheckLacked<TLcfgPartyInfo>(
        Party, Int(27, 600), [](TLcfgPartyInfo& P) { return P.TimerFrames[1] == 0; },
        [](TLcfgPartyInfo& P) { P.TimerFrames[1] = 600; });
  }
  {
    SCOPED_TRACE("picture 35");
    TLcfgPictureItem Picture(1);
    Picture.Clear();
    CheckLacked<TLcfgPictureItem>(
        Picture, Int(35, 40), [](TLcfgPictureItem& P) { return P.TargetBottomTransparency == 0; },
        [](TLcfgPictureItem& P) { P.TargetBottomTransparency = 40; });
  }
  {
    SCOPED_TRACE("screen 20");
    TLcfgScreen Screen;
    Screen.Clear();
    CheckLacked<TLcfgScreen>(
        Screen, Int(20, 1), [](TLcfgScreen& S) { return S.FlashMode == 0; },
        [](TLcfgScreen& S) { S.FlashMode = 1; });
  }
  {
    SCOPED_TRACE("interpreter 26");
    TLcfgBaseScripter Scripter;
    Scripter.Clear();
    CheckLacked<TLcfgBaseScripter>(
        Scripter, Byte(26, 1), [](TLcfgBaseScripter& S) { return S.KeyDigits == 0; },
        [](TLcfgBaseScripter& S) { S.KeyDigits = 1; });
  }
  {
    SCOPED_TRACE("actor 90");
    TLcfgPlayerItem Actor(1);
    Actor.Clear();
    CheckLacked<TLcfgPlayerItem>(
        Actor, Int(90, 3), [](TLcfgPlayerItem& A) { return A.ClassId == -1; },
        [](TLcfgPlayerItem& A) { A.ClassId = 3; });
  }
}

namespace {

// The chunk ids of a record, in the order written.
std::vector<uint32_t> ChunkIds(const Bytes& Record) {
  std::vector<uint32_t> Ids;
  size_t P = 0;
  const auto Varint = [&] {
    uint32_t V = 0;
    while (P < Record.size()) {
      const uint8_t B = Record[P++];
      V = V << 7 | (B & 0x7F);
      if ((B & 0x80) == 0) break;
    }
    return V;
  };
  while (P < Record.size()) {
    const uint32_t Id = Varint();
    if (Id == 0) break;
    Ids.push_back(Id);
    P += Varint();
  }
  return Ids;
}

// Every saved field of the interpreter away from its default, with one frame on the stack.
void SetEveryField(TLcfgBaseScripter& S) {
  S.Clear();
  S.PushFrame(0, TLcfEventScriptList());
  S.WaitingForMessage = S.EndOnEscape = S.WaitingForMoveRoutes = S.WaitingForKeyInput = 1;
  S.KeyVariable = 7;
  S.KeyDirections = S.KeyDecision = S.KeyCancel = 1;
  S.WaitFrames = 5;
  S.WaitingForDecisionKey = S.MeasureKeyTime = 1;
  S.KeyTimeVariable = 3;
  S.KeyDigits = S.KeyOperators = S.KeyShift = 1;
  S.KeyDown = S.KeyLeft = S.KeyRight = S.KeyUp = 1;
}

}  // namespace

TEST(PrimeSaveRecords, TheInterpreterKeepsItsTenFieldsOnly) {
  const std::vector<uint32_t> Ten = {1, 4, 11, 13, 21, 22, 23, 24, 25, 31};
  TLcfgBaseScripter S;
  Bytes Newer;
  SetEveryField(S);
  {
    EditionGuard Nova(TEdition::Nova);
    Newer = Save(S);
  }
  EditionGuard Prime(TEdition::Prime);
  EXPECT_EQ(ChunkIds(Save(S)), Ten);

  // A newer edition's interpreter, every key group and the key time in it, loads with the ten
  // fields read and the rest passed over.
  S.Clear();
  Load(S, Newer);
  EXPECT_EQ(S.Frames.Count(), 1);
  EXPECT_EQ(S.WaitingForMessage + S.EndOnEscape + S.WaitingForMoveRoutes + S.WaitingForKeyInput, 4);
  EXPECT_EQ(S.KeyVariable, 7);
  EXPECT_EQ(S.KeyDirections + S.KeyDecision + S.KeyCancel, 3);
  EXPECT_EQ(S.WaitFrames, 5);
  EXPECT_EQ(S.WaitingForDecisionKey + S.MeasureKeyTime + S.KeyDigits + S.KeyOperators + S.KeyShift, 0);
  EXPECT_EQ(S.KeyDown + S.KeyLeft + S.KeyRight + S.KeyUp, 0);
  EXPECT_EQ(S.KeyTimeVariable, 0);
  EXPECT_EQ(ChunkIds(Save(S)), Ten);
}
