// A crowded battle frame: 8 enemies and 4 actors updated and drawn, a battle animation on each
// side, the actors stepping out and back with afterimages, and every battler choosing its
// automatic action (8 actions per enemy, 20 skills per actor); printed as a share of a 16.67 ms
// frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "data/LD_Animation.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_DataBase.h"
#include "data/LD_Folder.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/Random.h"
#include "game/LGD_BattleContext.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraBoard.h"
#include "media/AuroraPng.h"
#include "platform/headless/Headless.h"

namespace {

// Nanoseconds in one 60 Hz frame, about 16.67 million, which the reported frame share divides by.
constexpr double FrameNs = 1e9 / 60;

// A game folder with an enemy, a battler and an animation image, removed at the end.
class TBattleFolder {
 public:
  // Writes three paletted PNGs into a folder named after the process id, so parallel runs get
  // separate folders. It then sets that folder, with a trailing slash, as the game folder.
  TBattleFolder() {
    FPath = std::filesystem::temp_directory_path() / ("kavren-battlers-bench-" + std::to_string(::getpid()));
    Image("Monster", "Blob", 64, 56);
    Image("BattleCharSet", "Hero", 144, 48);
    Image("Battle", "Burst", 480, 96);
    SetGameFolder(FPath.string() + "/");
  }
  // Unsets the game folder before deleting the whole directory tree.
  ~TBattleFolder() {
    SetGameFolder("");
    std::filesystem::remove_all(FPath);
  }
  // Not copyable, since each copy's destructor would remove the same folder.
  TBattleFolder(const TBattleFolder&) = delete;
  TBattleFolder& operator=(const TBattleFolder&) = delete;

 private:
  void Image(const std::string& Folder, const std::string& Name, int W, int H) {
    std::filesystem::create_directories(FPath / Folder);
    TAuroraBitmap B;
    B.Reset(8, W, H);
    for (int I = 0; I < 256; ++I) B.Palette()[size_t(I)] = {uint8_t(I), uint8_t(I * 3), uint8_t(255 - I), 0};
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) B.ScanLine(Y)[X] = uint8_t((X + Y) % 7 == 0 ? 0 : (X / 3 + Y) % 250 + 1);
    const auto Png = WritePng(B);
    FILE* F = std::fopen((FPath / Folder / (Name + ".png")).c_str(), "wb");
    std::fwrite(Png.data(), 1, Png.size(), F);
    std::fclose(F);
  }
  std::filesystem::path FPath;
};

// Fills the global tables with 20 skills and enemy 1, whose 8 actions use skills 1 to 8. It adds
// troop 1 of eight such enemies, battler animation 1 whose 12 poses use the Hero sheet, animation
// 1 with 10 frames of 4 cells each, and actors 1 to 4.
void FillDatabase() {
  for (int32_t S = 1; S <= 20; ++S) {
    TLcfSkillItem& K = *LcfSkill->FindOrCreate(S);
    K.Scope = uint8_t(S % 5);
    K.Power = 10 + S;
    K.EffectFlags[0] = true;
    K.Cost = S % 3;
  }
  TLcfMonsterItem& E = *LcfMonster->FindOrCreate(1);
  E.GraphicName = "Blob";
  E.Params = {300, 50, 30, 20, 20, 15};
  E.Floats = true;
  E.Actions.Clear();
  for (int32_t A = 0; A < 8; ++A) {
    TLcfMonsterActItem& Act = *E.Actions.Add();
    Act.Kind = A % 2;
    Act.SkillId = A + 1;
    Act.Rating = 5 + A;
    // Actions 3 and 7 get condition 4 and the rest condition 0, all with an upper bound of 100.
    Act.Condition = uint8_t(A % 4 == 3 ? 4 : 0);
    Act.ConditionHigh = 100;
  }
  TLcfMonGroupItem& G = *LcfMonGroup->FindOrCreate(1);
  G.Members.Clear();
  for (int32_t K = 0; K < 8; ++K) G.Members.Add()->MonsterId = 1;
  G.AutoLayout = 1;
  TLcfAnimation2Item& Set = *LcfAnimation2->FindOrCreate(1);
  for (int32_t P = 0; P < 12; ++P) Set.Poses.Items(P)->SheetName = "Hero";
  TLcfAnimationItem& Anim = *LcfAnimation->FindOrCreate(1);
  Anim.SheetName = "Burst";
  Anim.Patterns.Clear();
  Anim.Patterns.SetCount(10);
  // SetCount makes the frames and Find looks them up by ids 1 to 10.
  for (int32_t F = 1; F <= 10; ++F)
    for (int32_t C = 0; C < 4; ++C) {
      TLcfAnimationCellItem& Cell = *Anim.Patterns.Find(F)->Cells.Add();
      Cell.Cell = C;
      Cell.X = C * 20 - 30;
      Cell.Zoom = 100 + C * 10;
    }
  while (LcfPlayer->Count() < 4) LcfPlayer->Add();
  for (int32_t A = 1; A <= 4; ++A) {
    TLcfPlayerItem& P = *LcfPlayer->Find(A);
    P.BattlerAnimation = 1;
    P.BattleX = 230 + A * 12;
    P.BattleY = 60 + A * 30;
    // Params is filled in blocks of 99: block 0 gets 500, block 1 gets 80 and blocks 2 to 5 get
    // 40. For example, index 2*99+5 = 203 holds 40.
    for (int32_t L = 0; L < 99; ++L) {
      P.Params[size_t(L)] = 500;
      P.Params[size_t(99 + L)] = 80;
      for (int32_t K = 2; K < 6; ++K) P.Params[size_t(K * 99 + L)] = 40;
    }
  }
}

// Sound player that plays nothing and returns -1, so both animations run without audio.
int32_t Null(const char*, int32_t, int32_t, int32_t) { return -1; }

void BM_EightEnemiesFourActors(benchmark::State& State) {
  platform::headless::InstallHeadless();
  {
    TBattleFolder Folder;
    // A fixed seed keeps the automatic action choices the same from run to run.
    Randomize(1);
    auto Db = std::make_unique<TLcfDataBase>();
    FillDatabase();
    TLcfgSystem System;
    // Each game object is a local reached through its global pointer, and every pointer is set
    // back to null before the locals are destroyed.
    LcfgSystem = &System;
    System.SetScene(TSceneId::Battle);
    TLcfgPlayer Actors;
    LcfgPlayer = &Actors;
    TLcfgPartyInfo Party;
    LcfgPartyInfo = &Party;
    Party.Clear();
    for (int32_t A = 1; A <= 4; ++A) {
      Party.AddMember(A);
      for (int32_t S = 1; S <= 20; ++S) Actors.GetById(A)->LearnSkill(S);
    }
    TLcfgMonster Troop;
    LcfgMonster = &Troop;
    TLcfgBattleContext Context;
    LcfgBattleContext = &Context;
    // Troop and actors are set up for battle only once every global they may read is in place.
    Troop.SetupTroop(1);
    Actors.SetupBattle();
    Troop.AnimationGraphic().SetSoundPlayer(Null);
    Actors.AnimationGraphic().SetSoundPlayer(Null);
    TAuroraBoard Board;
    Board.SetSize(320, 240);
    const auto Frame = [&] {
      if (!Troop.AnimationRunning) Troop.PlayAnimation(1, false, AnimationTargetCode(TAnimationTarget::All));
      if (!Actors.AnimationRunning) Actors.PlayAnimation(1, false, -1);
      for (int32_t K = 0; K < 4; ++K) {
        TLcfgPlayerItem& A = *Party.GetMember(K);
        // An actor back at pose 0 starts another step-out action, so stepping and afterimages keep
        // running every frame.
        if (A.BattlePose == 0) {
          A.Action.Kind = TActionKind::Skill;
          A.BeginActionDisplay(TLcfgPlayerItem::MoveStep, true, 120, 100);
        }
      }
      Troop.UpdateBattle();
      Actors.UpdateBattle();
      Troop.Draw(Board);
      Troop.DrawAnimation(Board);
      for (int32_t K = 0; K < 4; ++K) {
        TLcfgPlayerItem& A = *Party.GetMember(K);
        A.DrawBattler(Board);
        A.DrawAnimationAt(Board, Actors.AnimationGraphic(), 1, Actors.AnimationFrame / 2);
      }
      for (int32_t K = 0; K < 8; ++K) Troop.GetMember(K)->ChooseAutoAction();
      for (int32_t K = 0; K < 4; ++K) Party.GetMember(K)->ChooseAutoAction();
      benchmark::DoNotOptimize(Board.Bits());
    };
    // Thirty untimed frames come first, so the animations and moves are already under way when
    // timing starts.
    for (int I = 0; I < 30; ++I) Frame();
    const auto Start = std::chrono::steady_clock::now();
    // All iterations are timed with one clock reading at each end, and the total is divided by the
    // iteration count.
    for (auto _ : State) Frame();
    const double Ns =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - Start)
                   .count()) /
        double(State.iterations());
    State.counters["share_of_frame_pct"] = Ns / FrameNs * 100;
    LcfgBattleContext = nullptr;
    LcfgMonster = nullptr;
    LcfgPartyInfo = nullptr;
    LcfgPlayer = nullptr;
    LcfgSystem = nullptr;
  }
  // Removes the headless platform only after the scope has destroyed the folder and the game
  // objects.
  platform::Install(nullptr);
}
BENCHMARK(BM_EightEnemiesFourActors)->Unit(benchmark::kMillisecond);

}  // namespace
