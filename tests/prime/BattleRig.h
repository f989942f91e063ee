// The turn-based battle scene on the window rig, in the older edition: a small database (terms,
// two actors, enemies and a troop, conditions, a skill and items), the message window and pool,
// and keys scripted by frame. Every frame wait records what the battle message window shows.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "prime/LS_Battle.h"
#include "scenes/GameMessageWindow.h"
#include "tests/data/EditionGuard.h"
#include "tests/scenes/WindowRig.h"

namespace battletest {

// Ids of the fixture.
enum : int32_t { Alex = 1, Bea = 2 };
enum : int32_t { Slime = 1, Bat = 2 };
enum : int32_t { Potion = 1, Tonic = 2, Lever = 3 };
enum : int32_t { Cure = 1, Bolt = 2, Raise = 3 };
enum : int32_t { Dead = 1, Poison = 2, Sleep = 3 };

// What one frame showed.
struct TShown {
  std::array<std::string, 4> Lines;
  bool MessageShown = false;
  bool operator==(const TShown&) const = default;
};

class BattleTest : public windowtest::WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The troop of the next battle: enemies by id, all present.
  void Troop(std::initializer_list<int32_t> Enemies);
  // Members in order, each at full HP and SP.
  void Party(std::initializer_list<int32_t> Ids);
  TLcfgPlayerItem& A(int32_t Id) { return *LcfgPlayer->Find(Id); }
  TLcfMonsterItem& DbEnemy(int32_t Id) { return *LcfMonster->FindOrCreate(Id); }
  TLcfgMonsterItem& E(int32_t Index) { return *LcfgMonster->GetMember(Index); }
  // Key Vk goes down now, for the next frame's input, and up after that frame.
  void Press(int Vk) {
    Keys.Set(Vk, true);
    FKeys[Frame + 1].push_back({Vk, false});
  }
  // Each frame wait, the first step whose condition holds presses its key, once.
  struct TStep {
    std::function<bool()> When;
    int Vk;
  };
  void Script(std::vector<TStep> Steps);
  // Every key up, nothing scheduled.
  void ReleaseKeys() {
    for (auto& [F, Events] : FKeys)
      for (const auto& E : Events) Keys.Set(E.first, false);
    FKeys.clear();
  }
  // Key Vk goes down at the end of frame wait From and up at the end of wait To.
  void Hold(int Vk, int From, int To) {
    FKeys[From].push_back({Vk, true});
    FKeys[To].push_back({Vk, false});
  }
  // Runs the scene's update until Done holds before a frame (or the frame limit, a failure).
  void RunUntil(const std::function<bool()>& Done, int Limit = 5000);
  // The frames (from Since) as runs of what the battle message window showed, with their lengths.
  std::vector<std::pair<TShown, int>> Runs(size_t Since = 0) const;

  EditionGuard Prime{TEdition::Prime};
  std::unique_ptr<TLcfMessagePool> Pool;
  std::unique_ptr<TLcfMessageWindow> Message;
  std::unique_ptr<prime::TLcfBattleScene> Scene;
  // Frames waited so far; frame N's input is taken during wait N - 1.
  int Frame = 0;
  int FrameLimit = 20000;
  std::vector<TShown> Shown;
  // Runs inside every frame wait, after the frame was recorded.
  std::function<void()> OnFrame;

 private:
  std::map<int, std::vector<std::pair<int, bool>>> FKeys;
  std::vector<TStep> FSteps;
  size_t FNextStep = 0;
  int FScriptReadyAt = 0;
  int FHeldFrames = 0;
};

void PrintTo(const TShown& S, std::ostream* Out);

}  // namespace battletest
