// A small game for the party, battler and actor tests: a fresh database whose records a test
// fills through the record classes, and fresh game-state objects made from it, with every
// global and the host put back when the test ends.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/LD_Attrib.h"
#include "data/LD_Battle.h"
#include "data/LD_DataBase.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "platform/headless/Headless.h"
#include "tests/testkit/TestHost.h"

namespace gamestate {

class GameStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::InstallHeadless();
    Db = std::make_unique<TLcfDataBase>();
    System = std::make_unique<TLcfgSystem>();
    LcfgSystem = System.get();
    FlatCurves(LcfPlayer->Find(1)->Params);
  }
  void TearDown() override {
    LcfgPartyInfo = nullptr;
    LcfgPlayer = nullptr;
    LcfgSystem = nullptr;
    Party.reset();
    Actors.reset();
    System.reset();
    Db.reset();
  }

  // ---- the database, before MakeState

  // Actor Id's record (the table grows to Id), with flat curves: max HP 100, max SP 50, the
  // four parameters 10 at every level.
  TLcfPlayerItem& Actor(int32_t Id) {
    GrowTo(*LcfPlayer, Id);
    return *LcfPlayer->Find(Id);
  }
  TLcfJobItem& Class(int32_t Id) {
    GrowTo(*LcfJob, Id);
    return *LcfJob->Find(Id);
  }
  TLcfItemItem& Item(int32_t Id) {
    GrowTo(*LcfItem, Id);
    return *LcfItem->Find(Id);
  }
  TLcfSkillItem& Skill(int32_t Id) {
    GrowTo(*LcfSkill, Id);
    return *LcfSkill->Find(Id);
  }
  TLcfStatusItem& Condition(int32_t Id) {
    GrowTo(*LcfStatus, Id);
    return *LcfStatus->Find(Id);
  }
  TLcfAttribItem& Attribute(int32_t Id) {
    GrowTo(*LcfAttrib, Id);
    return *LcfAttrib->Find(Id);
  }
  static void FlatCurves(TLcfParamCurves& C, int32_t Hp = 100, int32_t Sp = 50, int32_t Other = 10) {
    for (int L = 0; L < 99; ++L) {
      C[size_t(L)] = uint16_t(Hp);
      C[size_t(99 + L)] = uint16_t(Sp);
      for (int P = 2; P < 6; ++P) C[size_t(P * 99 + L)] = uint16_t(Other);
    }
  }
  TLcfItemItem& Equipment(int32_t Id, uint8_t Type) {
    TLcfItemItem& I = Item(Id);
    I.ItemType = Type;
    I.Name = "Item" + std::to_string(Id);
    return I;
  }

  // ---- the game state

  // Makes the actor list and the party from the database as it stands.
  void MakeState() {
    for (int32_t K = 0; K < LcfPlayer->Count(); ++K) {
      TLcfPlayerItem& A = *LcfPlayer->Items(K);
      if (A.Name.empty()) A.Name = "Actor" + std::to_string(A.Id());
    }
    Actors = std::make_unique<TLcfgPlayer>();
    LcfgPlayer = Actors.get();
    Party = std::make_unique<TLcfgPartyInfo>();
    LcfgPartyInfo = Party.get();
    Party->Clear();
  }
  TLcfgPlayerItem& A(int32_t Id) { return *Actors->GetById(Id); }
  void SetScene(TSceneId Scene) { System->SetScene(Scene); }

  std::unique_ptr<TLcfDataBase> Db;
  std::unique_ptr<TLcfgSystem> System;
  std::unique_ptr<TLcfgPlayer> Actors;
  std::unique_ptr<TLcfgPartyInfo> Party;
  // Answers of the program around the game, one at a time.
  testkit::TInstalledHost Host;

 private:
  template <class L>
  static void GrowTo(L& List, int32_t Id) {
    while (List.Count() < Id) {
      auto* R = List.Add();
      if constexpr (std::is_same_v<L, TLcfPlayer>) FlatCurves(R->Params);
    }
  }
};

}  // namespace gamestate
