// How a battle ends: victory with its rewards, defeat, the party's escape, and the hand-over to
// the map or to game over.
#include <cstdio>

#include "data/LD_Battle.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Item.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "data/Random.h"
#include "game/LGD_Map.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "scenes/GameBattle.h"
#include "scenes/GameBattleKit.h"
#include "scenes/GameField.h"
#include "scenes/GameMain.h"
#include "scenes/GameMessageWindow.h"

using namespace battle;

namespace {

// Builds a printf-style string in two passes. The first snprintf, given a null buffer, only
// measures the length; the second writes into a string of exactly that size. The extra byte passed
// to the second call lets snprintf's terminator land on the string's own closing null. A negative
// length, which snprintf returns on an encoding error, yields an empty string.
template <class... A>
std::string Format(const char* Pattern, A... Args) {
  const int N = std::snprintf(nullptr, 0, Pattern, Args...);
  std::string Out(size_t(N > 0 ? N : 0), '\0');
  if (N > 0) std::snprintf(Out.data(), Out.size() + 1, Pattern, Args...);
  return Out;
}

}  // namespace

// Pools the victory word and the experience, gold and drop lines, and shows them; only after that
// are the gains applied. It leaves through EndBattle, which throws, so nothing after that call
// runs.
void TLcfBattleScene::Victory() {
  EndState = TEndState::VictoryShown;
  LcfgSystem->PlayMusic(LcfgSystem->Music(TSystemMusic::Victory), false);
  Wait(30, 30);
  FMessageWindow->Hide();
  // Each enemy's values come from the data unbounded: summed in 64 bits.
  int64_t ExpSum = 0, GoldSum = 0;
  std::vector<int32_t> Drops;
  for (int32_t I = 0; I < LcfgMonster->MemberCount(); ++I) {
    const TLcfgMonsterItem* E = LcfgMonster->FindMember(I);
    if (!E || !E->Present) continue;
    ExpSum += E->GetExp();
    GoldSum += E->GetGold();
    // A drop chance of 0 still drops once in 100: the draw of 0 passes.
    if (E->GetDropItem() > 0 && E->GetDropChance() >= Random(100)) Drops.push_back(E->GetDropItem());
  }
  // The sums are clamped back to 32 bits. Two enemies worth 2,000,000,000 experience each sum to
  // 4,000,000,000 and become INT32_MAX (2,147,483,647) rather than wrapping negative.
  const int32_t Exp = LcfgClamp(ExpSum, INT32_MIN, INT32_MAX),
                Gold = LcfgClamp(GoldSum, INT32_MIN, INT32_MAX);
  TLcfMessagePool& Pool = *LcfMessagePool;
  Pool.Clear();
  Pool.Add(Term(VictoryWord) + "\\|");
  // A total of zero or below adds no line, so a troop with no rewards shows only the victory word.
  if (Exp > 0) Pool.Add(Format("%d\x01%s\\.", Exp, Term(ExpGainedWord).c_str()));
  if (Gold > 0)
    Pool.Add(Format("%s\x01%d%s%s\\.", Term(GoldFoundWord).c_str(), Gold, Term(CurrencyWord).c_str(),
                    Term(GoldFoundEndWord).c_str()));
  for (const int32_t Item : Drops) {
    const TLcfItemItem* Record = LcfItem->Find(Item);
    Pool.Add(Format("%s%s\\.", Record ? Record->Name.c_str() : "", Term(ItemFoundWord).c_str()));
  }
  ShowPooledMessages();
  // Only members still standing (Hp above 0) gain experience, and each of them gets the whole sum,
  // not a share.
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
    if (TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I); M && M->Hp > 0) M->GainExp(Exp, true);
  LcfgPartyInfo->GainGold(Gold);
  // Each drop adds one item, so two enemies dropping the same item add two of it.
  for (const int32_t Item : Drops) LcfgPartyInfo->AddItem(Item, 1);
  // Shows any pages the gains above added to the pool; with an empty pool it only hides the
  // window.
  ShowPooledMessages();
  EndBattle(TBattleResult::Victory);
}

// Feeds the pool to the message window a page at a time. For each page it runs whole frames
// (input, update, step) until the page is closed or starts closing. The loop ends once the pool
// reports no pages left.
void TLcfBattleScene::ShowPooledMessages() {
  MessageLine = 0;
  TLcfMessageWindow& W = *LcfMessageWindow;
  TLcfMessagePool& Pool = *LcfMessagePool;
  while (Pool.Count() > 0) {
    W.Hide();
    W.TakePageFrom(Pool);
    // A non-zero ClosingStep counts as done, so the next page follows as soon as the window starts
    // closing rather than after it has shut.
    while (W.IsVisible() && W.ClosingStep == 0) {
      if (InputUpdate) InputUpdate();
      FrameUpdate();
      StepFrame(TFrameStep());
    }
  }
  W.Hide();
}

// Shows a single page with the defeat word, using the same frame loop as ShowPooledMessages, after
// a longer pause than victory's.
void TLcfBattleScene::Defeat() {
  EndState = TEndState::DefeatShown;
  LcfgSystem->PlayMusic(LcfgSystem->Music(TSystemMusic::GameOver), false);
  Wait(60, 60);
  FMessageWindow->Hide();
  TLcfMessageWindow& W = *LcfMessageWindow;
  LcfMessagePool->Clear();
  LcfMessagePool->Add(Term(DefeatWord));
  W.Hide();
  W.TakePageFrom(*LcfMessagePool);
  while (W.IsVisible() && W.ClosingStep == 0) {
    if (InputUpdate) InputUpdate();
    FrameUpdate();
    StepFrame(TFrameStep());
  }
  W.Hide();
  EndBattle(TBattleResult::Defeat);
}

bool TLcfBattleScene::TryEscape() {
  // A first strike always escapes. Otherwise the draw must fall below EscapeChance, so a chance of
  // 100 passes every draw under 100.
  if (Random(100) < EscapeChance || FirstStrike) {
    for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
      if (TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I)) M->Action.Kind = TActionKind::None;
    BeginEscape();
    return true;
  }
  FMessageWindow->SetUp();
  FMessageWindow->SetLine(0, Term(EscapeFailedWord));
  Wait(10, 30);
  FMessageWindow->Hide();
  // Each failed try makes the next one more likely: 30 becomes 40, then 50.
  EscapeChance += 10;
  return false;
}

void TLcfBattleScene::BeginEscape() {
  Sound(TSystemSound::Escape);
  // A command window that opened while the escape waited its turn goes with the rest.
  EndCommandInput();
  SetPhase(TBattlePhase::Escaping);
  // Helpless members keep their pose; only the others are shown fleeing.
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
    if (TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I); M && !M->IsHelpless())
      M->BattlePose = TBattlePose::Fleeing;
}

// Makes the party, the whole troop or one enemy flee at once; nothing happens when EscapeAllowed
// is false. RespectCondition lets a pincer battle keep the party and a surround battle keep the
// troop. A single enemy never flees a surround battle, whatever RespectCondition says.
void TLcfBattleScene::ForceEscape(TEscapers Who, int32_t EnemyIndex, bool RespectCondition) {
  if (!EscapeAllowed) return;
  switch (Who) {
    case TEscapers::Party:
      if (RespectCondition && Condition == TBattleCondition::Pincer) return;
      // With the chance at 100, the escape actions below pass their roll. Enemies are barred from
      // acting.
      EscapeChance = 100;
      EnemiesMayAct = false;
      // Each member's escape draws its own chance roll, though the first one already takes the
      // whole party: the draws after the battle depend on how many were taken.
      for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
        if (TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I); M && !M->IsHelpless()) DoEscapeAction(*M);
      break;
    case TEscapers::Troop:
      if (RespectCondition && Condition == TBattleCondition::Surround) return;
      EscapeChance = 100;
      for (int32_t I = 0; I < LcfgMonster->MemberCount(); ++I)
        if (TLcfgMonsterItem* E = LcfgMonster->FindMember(I); E && E->IsAlive()) DoEscapeAction(*E);
      break;
    case TEscapers::Enemy:
      if (Condition == TBattleCondition::Surround) return;
      EscapeChance = 100;
      // An index outside the troop, such as -1, finds no enemy, and nothing flees.
      if (TLcfgMonsterItem* E = EnemyIndex >= 0 && EnemyIndex < LcfgMonster->MemberCount()
                                    ? LcfgMonster->FindMember(EnemyIndex)
                                    : nullptr;
          E && E->IsAlive())
        DoEscapeAction(*E);
      break;
    default:
      break;
  }
}

void TLcfBattleScene::Abort() { EndBattle(TBattleResult::Abort); }

// Every path ends by throwing ELcfBattleEnd, so callers never get control back. The result byte is
// written first, so the battle command's branch sees it whichever way the battle ends.
void TLcfBattleScene::EndBattle(TBattleResult R) {
  Result.Write(uint8_t(R));
  // Every actor, not only the party's members, gets EndBattle.
  for (int32_t I = 0; I < LcfgPlayer->Count(); ++I)
    if (TLcfgPlayerItem* A = LcfgPlayer->GetByIndex(I)) A->EndBattle();
  EraseScreen(LcfgSystem->Transition(TSystemTransition::BattleEndErase));
  // These are read before Reset() so that the branches below use this battle's values.
  const bool WasEventBattle = EventBattle, KeepScreen = ScreenKept;
  Reset();
  EndState = TEndState::Ended;
  // The global context is cleared only if it still publishes this scene's Context.
  if (LcfgBattleContext.Publishes(&Context)) LcfgBattleContext = nullptr;
  LcfgScreen->StartFlash(0, 0, 0, 0, 0, TLcfgScreen::FlashOnce);
  // The battle test goes straight to the game-over scene, whatever R is.
  if (BattleTestMode) {
    Wait(30, 30);
    LcfgSystem->SetScene(TSceneId::GameOver);
    throw ELcfBattleEnd();
  }
  const bool DefeatHandled = LcfBattle->DefeatContinues != 0;
  // A defeat ends the game unless DefeatAllowed is set, or the battle was not an event battle and
  // DefeatContinues is non-zero. For example, a random encounter lost with DefeatContinues 1
  // returns to the map, while the same loss in an event battle without DefeatAllowed goes to game
  // over.
  if (R == TBattleResult::Defeat && !DefeatAllowed && (WasEventBattle || !DefeatHandled)) {
    LcfgSystem->SetScene(TSceneId::GameOver);
    throw ELcfBattleEnd();
  }
  HandBackToMap(R, WasEventBattle, KeepScreen);
  throw ELcfBattleEnd();
}

// Counts the battle and switches to the map scene. For a defeat outside an event battle it applies
// the defeat teleport and pushes the defeat common event. It then restores the music from before
// the battle and reshows the field unless the screen was kept.
void TLcfBattleScene::HandBackToMap(TBattleResult R, bool WasEventBattle, bool KeepScreen) {
  TLcfgSystem& System = *LcfgSystem;
  TLcfgPartyInfo& P = *LcfgPartyInfo;
  P.IncBattleCount();
  if (R == TBattleResult::Victory) P.IncVictoryCount();
  // An aborted battle raises only the battle count.
  if (R == TBattleResult::Escape) P.IncEscapeCount();
  if (R == TBattleResult::Defeat) P.IncDefeatCount();
  LcfgMap->RefreshPages();
  System.SetScene(TSceneId::Map);
  RemoveArmourConditions();
  if (R == TBattleResult::Defeat && !WasEventBattle) {
    if (LcfBattle->DefeatTeleport) {
      LcfFieldScene->RequestTeleport(LcfBattle->DefeatMap, LcfBattle->DefeatX, LcfBattle->DefeatY,
                                     TTeleportFacing(LcfBattle->DefeatDirection));
      LcfFieldScene->ExecuteTeleport();
    }
    // Only an event that exists is pushed: a missing one would end the program.
    const int32_t Common = LcfBattle->DefeatValue;
    if (LcfCommonEvent->Find(Common)) LcfgScripter->PushCommonEvent(Common);
  }
  System.PlayMusic(System.MusicBeforeBattle, false);
  if (!KeepScreen) LcfFieldScene->ShowScreen(System.Transition(TSystemTransition::BattleEndShow));
  LcfFieldScene->Started = true;
}

// For each member, strips the conditions granted by their armour in equipment slots 1 and up, but
// only armour with ConditionMode 1. Of those conditions, only the ones that end with the battle
// are removed; statuses are numbered from 1.
void TLcfBattleScene::RemoveArmourConditions() {
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I) {
    TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I);
    if (!M) continue;
    for (int32_t Slot = 1; Slot < TLcfgPlayerItem::SlotCount; ++Slot) {
      const TLcfItemItem* Item = LcfItem->Find(M->GetEquipment(Slot));
      if (!Item || !Item->IsArmor() || Item->ConditionMode != 1) continue;
      for (int32_t K = 1; K <= LcfgStatusCount(); ++K) {
        const TLcfStatusItem* S = LcfgStatus(K);
        if (S && S->EndsWithBattle() && Item->ConditionFlag(K)) M->RemoveState(K);
      }
    }
  }
}
