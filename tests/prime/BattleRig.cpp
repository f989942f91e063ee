/*
 * Builds a small battle world from vocabulary terms, conditions, enemies, items and skills, then
 * drives the battle scene frame by frame for the flow tests. RunUntil takes input, updates and
 * draws the scene and waits a frame, and the display's frame hook does the rest: it counts frames,
 * records the message window in Shown, applies keys scheduled for that frame, plays the next
 * Script step and finally calls OnFrame. A test sets its Script and OnFrame before calling
 * RunUntil, and Runs later folds Shown into runs of equal frames.
 */
#include "tests/prime/BattleRig.h"

#include <stdexcept>

#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"
#include "data/Random.h"
#include "game/LGD_BattleScripter.h"
#include "scenes/GameScenes.h"

namespace battletest {

void BattleTest::SetUp() {
  WindowTest::SetUp();
  // A fixed seed, so the random rolls repeat from run to run.
  Randomize(7);
  // Every term the battle shows, short and apart.
  for (int32_t Id = 1; Id <= 35; ++Id) LcfVocabulary->SetTerm(Id, "<" + std::to_string(Id) + ">");
  for (int32_t Id = 101; Id <= 135; ++Id) LcfVocabulary->SetTerm(Id, "<" + std::to_string(Id) + ">");
  LcfVocabulary->SetTerm(95, "G");
  // No transitions take frames.
  for (int Slot = 0; Slot < 6; ++Slot) LcfSystem->Transitions[size_t(Slot)] = 19;

  // Creates or resets a condition with priority Id * 10, every chance at 100 and five messages
  // ending in 51 to 55.
  auto Condition = [](int32_t Id, const char* Name, uint8_t Restriction) -> TLcfStatusItem& {
    TLcfStatusItem& S = *LcfStatus->FindOrCreate(Id);
    S.Name = Name;
    S.Restriction = Restriction;
    S.Priority = Id * 10;
    S.Chances = {100, 100, 100, 100, 100};
    for (size_t K = 0; K < 5; ++K) S.Messages[K] = std::string(" ") + Name + "-" + std::to_string(51 + K);
    return S;
  };
  Condition(Dead, "Dead", 1).ReleaseChance = 0;
  Condition(Poison, "Poison", 0).TurnAndStepChanges = {10, 2, 0, 0, 0, 3, 0, 0};
  Condition(Sleep, "Sleep", 1);

  for (int32_t Id : {Slime, Bat}) {
    TLcfMonsterItem& M = DbEnemy(Id);
    M.Name = Id == Slime ? "Slime" : "Bat";
    M.Params = {40, 10, 12, 6, 5, 10};
    M.Actions.Items(0)->Kind = 0;
    M.Actions.Items(0)->Basic = 2;  // defends
  }
  for (int32_t Id : {Alex, Bea}) {
    TLcfPlayerItem& P = *LcfPlayer->FindOrCreate(Id);
    P.SkillCommandName = "Magic";
  }
  TLcfItemItem& P = *LcfItem->FindOrCreate(Potion);
  P.Name = "Potion", P.ItemType = 6, P.Recovery = {0, 30, 0, 0};
  TLcfItemItem& T = *LcfItem->FindOrCreate(Tonic);
  T.Name = "Tonic", T.ItemType = 6, T.PartyWide = 1, T.Recovery = {0, 10, 0, 0};
  TLcfItemItem& L = *LcfItem->FindOrCreate(Lever);
  L.Name = "Lever", L.ItemType = 10, L.SwitchId = 5, L.UsableOnMap = true;

  TLcfSkillItem& C = *LcfSkill->FindOrCreate(Cure);
  C.Name = "Cure", C.Scope = 3, C.Cost = 3, C.EffectFlags[0] = true, C.Power = 20, C.SuccessRate = 100;
  TLcfSkillItem& B = *LcfSkill->FindOrCreate(Bolt);
  B.Name = "Bolt", B.Scope = 0, B.Cost = 4, B.EffectFlags[0] = true, B.Power = 15, B.SuccessRate = 100;
  TLcfSkillItem& R = *LcfSkill->FindOrCreate(Raise);
  R.Name = "Raise", R.Scope = 3, R.Cost = 5, R.EffectFlags[0] = true, R.Power = 25, R.SuccessRate = 100;
  R.ConditionFlags.Values = {1};

  Pool = std::make_unique<TLcfMessagePool>();
  LcfMessagePool = Pool.get();
  Message = std::make_unique<TLcfMessageWindow>();
  LcfMessageWindow = Message.get();
  Scene = std::make_unique<prime::TLcfBattleScene>();
  // Runs at the start of each frame in RunUntil, ticking the timers before the keyboard takes its
  // keys.
  InputUpdate = [this] {
    Timers.Tick();
    Keyboard->Update();
  };
  Display->OnFrameWaited = [this] {
    // A nested loop that never ends is a failure, not a hang.
    if (++Frame > FrameLimit) throw std::runtime_error("the battle ran past its frame limit");
    TShown S;
    for (int I = 0; I < 4; ++I) S.Lines[size_t(I)] = Scene->MessageWindow->Line(I);
    S.MessageShown = Scene->MessageWindow->IsVisible();
    Shown.push_back(S);
    // Key changes scheduled for this frame number are applied.
    if (const auto It = FKeys.find(Frame); It != FKeys.end())
      for (const auto& [Vk, Down] : It->second) Keys.Set(Vk, Down);
    // A key of the script is let go for a frame before the next goes down.
    // A step's condition must hold on two frames in a row, so that a key never goes down in
    // the last frame of a slide or a wait, whose end clears the input.
    if (Frame >= FScriptReadyAt && FNextStep < FSteps.size() && FSteps[FNextStep].When()) {
      // Worked example: a condition true on frames 10 and 11 presses on frame 11; FScriptReadyAt
      // becomes 13, so the next step can press on frame 14 at the earliest.
      if (++FHeldFrames >= 2) {
        Press(FSteps[FNextStep++].Vk);
        FScriptReadyAt = Frame + 2;
        FHeldFrames = 0;
      }
    } else {
      // Any frame where the condition fails starts the two-frame count again.
      FHeldFrames = 0;
    }
    // OnFrame runs last, after the recording and the script's keys.
    if (OnFrame) OnFrame();
  };
  // Every test starts with one slime against Alex, in the battle scene.
  Troop({Slime});
  Party({Alex});
  LcfgSystem->SetScene(TSceneId::Battle);
}

void BattleTest::TearDown() {
  // The hooks go first so no frame or input call reaches the scene or windows after they are
  // released; each global is cleared before the object it points at.
  Display->OnFrameWaited = nullptr;
  InputUpdate = nullptr;
  Scene.reset();
  LcfMessageWindow = nullptr;
  Message.reset();
  LcfMessagePool = nullptr;
  Pool.reset();
  WindowTest::TearDown();
}

void BattleTest::Troop(std::initializer_list<int32_t> Enemies) {
  // Only the members of group 1 are rewritten; its pages are left as they are.
  TLcfMonGroupItem& G = *LcfMonGroup->FindOrCreate(1);
  G.Members.Clear();
  for (int32_t Id : Enemies) G.Members.Add()->MonsterId = Id;
  Scene->TroopId = 1;
}

void BattleTest::Party(std::initializer_list<int32_t> Ids) {
  while (LcfgPartyInfo->MemberCount() > 0) LcfgPartyInfo->RemoveMember(LcfgPartyInfo->MemberId(0));
  for (int32_t Id : Ids) {
    LcfgPartyInfo->AddMember(Id);
    A(Id).FullRecovery();
  }
}

// The printer gtest uses to show a TShown in a failure message.
void PrintTo(const TShown& S, std::ostream* Out) {
  *Out << (S.MessageShown ? "shown" : "hidden");
  for (const std::string& L : S.Lines) *Out << " [" << L << "]";
}

void BattleTest::Script(std::vector<TStep> Steps) {
  FSteps = std::move(Steps);
  // Starts from the first step; the frame gap and the two-frame count carry over.
  FNextStep = 0;
}

// Done is checked before each frame, so a goal already met takes no frames. If the scene leaves
// the battle, Done must hold by then, and the draw and frame wait are skipped.
void BattleTest::RunUntil(const std::function<bool()>& Done, int Limit) {
  const int Start = Frame;
  while (!Done()) {
    ASSERT_LT(Frame - Start, Limit) << "the battle did not get there";
    InputUpdate();
    Scene->Update();
    if (!LcfgSystem->InScene(TSceneId::Battle)) {
      ASSERT_TRUE(Done()) << "the battle ended first";
      return;
    }
    Scene->Draw();
    Display->WaitFrame();
  }
}

std::vector<std::pair<TShown, int>> BattleTest::Runs(size_t Since) const {
  std::vector<std::pair<TShown, int>> R;
  for (size_t I = Since; I < Shown.size(); ++I) {
    // Worked example: frames A, A, B become {A, 2} and {B, 1}.
    if (!R.empty() && R.back().first == Shown[I])
      ++R.back().second;
    else
      R.push_back({Shown[I], 1});
  }
  return R;
}

}  // namespace battletest
