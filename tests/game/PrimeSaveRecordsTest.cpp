// The older edition's save records: the chunks each does not know are passed over when read and
// never written, so the field keeps its default.
#include <gtest/gtest.h>

#include <functional>
#include <string>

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
