// The newer demo game as a new player meets it: a new game, then a walk onto every tile of the
// village the hero can reach, bumping into every villager and object beside the way and saying
// no (cancel) to every question. Nothing of it may hurt the party, take it off the village or end
// the game: the hard fight waits behind a question.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "data/LD_Map.h"
#include "game/LGD_Event.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "platform/KeyState.h"
#include "scenes/GameMessageWindow.h"
#include "tests/scenes/GameRig.h"
#include "tools/DemoData.h"
#include "tools/DemoGame.h"

namespace vk = platform::vk;

namespace {

using TTile = std::pair<int32_t, int32_t>;

struct TStep {
  int DX, DY, Key;
};
constexpr std::array<TStep, 4> Steps = {
    {{0, -1, vk::Up}, {1, 0, vk::Right}, {0, 1, vk::Down}, {-1, 0, vk::Left}}};

// The road's end east, where the village ends: the only way off it that a walk can take.
std::set<TTile> VillageExits() {
  std::set<TTile> Exits;
  for (int32_t I = 1; I <= LcfMap->Events.Count(); ++I)
    if (const TLcfEventItem* E = LcfMap->Events.Find(I); E && E->Name == "Weg") Exits.insert({E->X, E->Y});
  return Exits;
}

bool EventAt(int32_t X, int32_t Y) {
  for (int32_t I = 0; I < LcfgMap->Events.Count(); ++I)
    if (const TLcfgEventItem* E = LcfgMap->Events.Items(I); E && E->X == X && E->Y == Y) return true;
  return false;
}

// The first step toward the nearest tile not yet visited, by the hero's own rule of where it may
// go (villagers where they stand now block the way); -1 when no such tile is reachable.
int FirstStepToUnvisited(const std::set<TTile>& Visited, const std::set<TTile>& Exits) {
  const TTile Start{LcfgParty->X, LcfgParty->Y};
  std::map<TTile, int> FirstStep{{Start, -1}};
  std::deque<TTile> Open{Start};
  while (!Open.empty()) {
    const TTile T = Open.front();
    Open.pop_front();
    if (T != Start && !Visited.count(T)) return FirstStep[T];
    for (int D = 0; D < 4; ++D) {
      const TTile N{T.first + Steps[size_t(D)].DX, T.second + Steps[size_t(D)].DY};
      if (FirstStep.count(N) || Exits.count(N)) continue;
      if (!LcfgParty->CanMoveTo(true, T.first, T.second, N.first, N.second)) continue;
      FirstStep[N] = T == Start ? D : FirstStep[T];
      Open.push_back(N);
    }
  }
  return -1;
}

TEST(FirstMinute, WalkingAboutTheVillageAndSayingNoNeverHurtsTheHeroesNorEndsTheGame) {
  gametest::GameRig R(false);
  demo::MakeDemoGame(R.Dir.Path());
  R.MaxFrames = 6000;
  std::set<TTile> Visited, Exits;
  std::deque<int> Bumps;  // directions still to walk into from where the hero stands
  int Held = -1;          // the key held down, -1 none
  int Escaping = 0;       // frames the cancel key is held
  int Idle = 0;           // frames with nothing left to reach
  int Pushed = 0;         // frames against what the hero bumps into
  bool Done = false, Walking = true;
  bool Warned = false;  // the trial's question came up
  std::string Fault;
  const auto Hold = [&](int Key) {
    if (Held == Key) return;
    if (Held >= 0) R.B.App().KeyEvent(Held, false);
    if (Key >= 0) R.B.App().KeyEvent(Key, true);
    Held = Key;
  };
  // The first fault is kept and the walk ends; the run goes on to its last frame.
  const auto Stop = [&](std::string Why) {
    if (Fault.empty()) Fault = std::move(Why);
    Hold(-1);
    Done = Fault.empty();
    Walking = false;
  };
  R.OnFrame = [&] {
    if (R.Frame == 200) R.B.App().KeyEvent(vk::Return, true);  // New game
    if (R.Frame == 202) R.B.App().KeyEvent(vk::Return, false);
    if (R.Frame < 300 || !Walking || !LcfgSystem.IsPublished()) return;
    if (Escaping > 0 && --Escaping == 0) R.B.App().KeyEvent(vk::Escape, false);
    if (LcfgSystem->InScene(TSceneId::GameOver) || LcfgSystem->InScene(TSceneId::Title))
      return Stop("the game ended at frame " + std::to_string(R.Frame));
    if (LcfgSystem->InScene(TSceneId::Battle))
      return Stop("a battle began at frame " + std::to_string(R.Frame));
    if (LcfgParty->MapId != demo::StartMapId)
      return Stop("the party left the village at frame " + std::to_string(R.Frame));
    for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
      if (const TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I); M && M->Hp < M->GetMaxHp())
        return Stop("a hero lost HP at frame " + std::to_string(R.Frame));
    if (Exits.empty()) Exits = VillageExits();
    // Whatever opened is answered no: a message closes and a choice takes its cancel case.
    const bool Asked = LcfMessageWindow && LcfMessageWindow->IsVisible();
    if (Asked || !LcfgSystem->InScene(TSceneId::Map)) {
      for (int L = 0; Asked && L < LcfMessageWindow->LineCount(); ++L)
        Warned = Warned || LcfMessageWindow->Line(L).find("nicht zu gewinnen") != std::string::npos;
      Hold(-1);
      if (Escaping == 0 && R.Frame % 8 == 0) {
        R.B.App().KeyEvent(vk::Escape, true);
        Escaping = 2;
      }
      return;
    }
    // One step at a time: the key goes up once the hero walks.
    if (LcfgParty->IsMoving()) return Hold(-1);
    const TTile Here{LcfgParty->X, LcfgParty->Y};
    if (Visited.insert(Here).second)
      for (int D = 0; D < 4; ++D) {
        const TTile N{Here.first + Steps[size_t(D)].DX, Here.second + Steps[size_t(D)].DY};
        if (!Exits.count(N) && EventAt(N.first, N.second)) Bumps.push_back(D);
      }
    if (!Bumps.empty()) {
      // Four frames against it: the hero turns and touches what stands there.
      Hold(Steps[size_t(Bumps.front())].Key);
      if (++Pushed % 4 == 0) {
        Bumps.pop_front();
        Hold(-1);
      }
      return;
    }
    const int D = FirstStepToUnvisited(Visited, Exits);
    if (D >= 0) {
      Idle = 0;
      Hold(Steps[size_t(D)].Key);
      return;
    }
    Hold(-1);
    // A villager may stand on the last tiles for a while: done when nothing came free for a
    // while.
    if (++Idle > 600) Stop("");
  };
  R.Run({"", "", "Window"});
  EXPECT_EQ(Fault, "");
  EXPECT_TRUE(Done) << "every reachable tile visited in time";
  EXPECT_TRUE(Warned) << "walking into the trial asks first";
  EXPECT_TRUE(Visited.count({18, 7})) << "the road's end before the field";
  EXPECT_TRUE(Visited.count({17, 11})) << "beside the chest";
}

}  // namespace
