// The turn-based battle's flow: its start, the party and actor commands, the choosers, the round
// order, escape, the battle events, victory, defeat and the end of the battle.
#include "prime/LS_Battle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_Resource.h"
#include "data/LD_Skill.h"
#include "data/LD_Vocabulary.h"
#include "data/Random.h"
#include "game/LGD_BattleScripter.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_System.h"
#include "media/AuroraDraw.h"
#include "media/GR_System.h"
#include "media/MultiInput.h"
#include "platform/Backend.h"
#include "platform/KeyState.h"
#include "prime/MonsterOrder.h"
#include "scenes/GameDebugScene.h"
#include "scenes/GameField.h"
#include "scenes/GameMain.h"
#include "scenes/GameMessageWindow.h"

namespace prime {

namespace {

// Looks up a vocabulary term by its id, the source of every line of battle text below.
std::string Term(int32_t Id) { return LcfVocabulary->Term(Id); }
// Pressed and Held ask MultiInput two different questions. The command steps and choosers act on
// Pressed. Wait uses Held so that keeping a button down shortens a pause.
bool Pressed(int Button) { return MultiInput->IsPressed(Button); }
bool Held(int Button) { return MultiInput->IsHeld(Button); }
void Sound(TSystemSound Slot) { LcfgSystem->PlaySystemSound(Slot); }
}  // namespace

// The scene is built with its windows and left reset. PrepareBattle must still set its troop and
// options before the first Step.
std::unique_ptr<TLcfScene> MakeBattleScene() { return std::make_unique<TLcfBattleScene>(); }

TLcfBattleScene::TLcfBattleScene() { Create(); }

TLcfBattleScene::~TLcfBattleScene() = default;

// Reset hides every window through Windows(), so all eight must exist before it is called.
void TLcfBattleScene::Create() {
  StatusWindow = std::make_unique<TLcfBattleStatusWindow>();
  PartyCommandWindow = std::make_unique<TLcfBattleCommandWindow>();
  ActorCommandWindow = std::make_unique<TLcfBattleCommandWindow>();
  SkillWindow = std::make_unique<TLcfSkillWindow>();
  ItemWindow = std::make_unique<TLcfItemWindow>();
  AllyTargetWindow = std::make_unique<TLcfBattleStatusWindow>();
  EnemyTargetWindow = std::make_unique<TLcfBattleMonsterWindow>();
  MessageWindow = std::make_unique<TLcfBattleMessageWindow>();
  Reset();
}

// Reset, FrameUpdate and Draw all walk this array. Its order is therefore the order in which the
// windows update and draw, with MessageWindow last among them.
std::array<TLcfWindow*, 8> TLcfBattleScene::Windows() const {
  return {StatusWindow.get(), PartyCommandWindow.get(), ActorCommandWindow.get(), SkillWindow.get(),
          ItemWindow.get(),   AllyTargetWindow.get(),   EnemyTargetWindow.get(),  MessageWindow.get()};
}

// Reset leaves TroopId, Backdrop and the escape, defeat and first-strike options untouched, so
// PrepareBattle's values survive into Start, which calls Reset again. Clearing Started makes the
// next Step begin a fresh battle.
void TLcfBattleScene::Reset() {
  TLcfScene::Reset();
  Started = false;
  Phase = TTurnPhase::PartyCommand;
  BackdropSheet.SetSize(0, 0);
  for (TLcfWindow* W : Windows()) W->Hide();
  ActorIndex = 0;
  CurrentActor = nullptr;
  ItemTopRow = ItemCursor = 0;
  EscapeChance = 0;
  Order.clear();
  LcfgMonster->Clear();
  LcfgBattleScripter->Clear();
}

void TLcfBattleScene::PrepareBattle(const TLcfgEncounterBattle& Battle) {
  TroopId = Battle.TroopId;
  Backdrop = Battle.Backdrop;
  EscapeAllowed = Battle.EscapeAllowed;
  // The encounter says whether defeat ends the game. The scene keeps the opposite, whether defeat
  // may be survived, for EndBattle's check.
  DefeatAllowed = !Battle.DefeatEndsGame;
  FirstStrike = Battle.FirstStrike;
  ResultTarget = TLcfgBranchResult();
  ScreenHiddenAtStart = false;
}

// ---- one frame: the party command answers its buttons; the round runs to its end

void TLcfBattleScene::Step() {
  // EndBattle leaves the battle by throwing ELcfBattleEnd from inside nested waits and choosers.
  // Catching it here ends the frame, and Reset has already cleared Started.
  try {
    if (!Started) Start();
    FrameUpdate();
    if (Phase == TTurnPhase::PartyCommand) {
      if (!Pressed(InputDecision)) return;
      // Cursor 0 is Fight, 1 is Auto, and any other row is Escape. A forbidden escape only buzzes
      // and keeps the party command open.
      switch (PartyCommandWindow->CursorIndex) {
        case 0:
          Sound(TSystemSound::Decision);
          // NextActor increments before it checks, so -1 makes it start at member 0.
          ActorIndex = -1;
          NextActor();
          SlideWindowsLeft();
          break;
        case 1:
          Sound(TSystemSound::Decision);
          AutoBattle();
          break;
        default:
          if (EscapeAllowed) {
            Sound(TSystemSound::Decision);
            TryEscape();
          } else {
            Sound(TSystemSound::Buzzer);
          }
          break;
      }
    } else if (Phase == TTurnPhase::ActorCommand) {
      if (Pressed(InputDecision)) {
        Sound(TSystemSound::Decision);
        ActorCommandWindow->SetActive(false);
        TLcfgUnitActItem& A = CurrentActor->Action;
        // Chosen becomes false when the actor's chooser was cancelled. The same actor's command
        // window then becomes active again instead of moving on.
        bool Chosen = true;
        switch (ActorCommandWindow->CursorIndex) {
          case 0:
            A.Kind = TActionKind::Basic, A.SubKind = TBasicAction::Attack;
            if (CurrentActor->AttacksAllEnemies())
              A.TargetKind = TTargetKind::Enemies;
            else
              Chosen = ChooseEnemyTarget();
            break;
          case 1:
            A.Kind = TActionKind::Skill;
            Chosen = ChooseSkill();
            break;
          case 2:
            A.Kind = TActionKind::Basic, A.SubKind = TBasicAction::Defend;
            break;
          default:
            A.Kind = TActionKind::Item;
            Chosen = ChooseItem();
            break;
        }
        if (Chosen)
          NextActor();
        else
          ActorCommandWindow->SetActive(true);
      } else if (Pressed(InputCancel)) {
        Sound(TSystemSound::Cancel);
        PreviousActor();
      }
    } else {
      // While the round runs, battle events get their turn before each action. Each frame then
      // executes one unit's action and removes it from the front of the order.
      RunBattleEvents();
      if (!Order.empty()) {
        TLcfgUnitItem* U = Order.front();
        ExecuteAction(*U);
        if (!Order.empty()) Order.erase(Order.begin());
      } else {
        // The round is over. A first strike only spared the party from enemy actions for its
        // opening round, so it is cleared before commands are asked again.
        FirstStrike = false;
        OpenPartyCommand();
      }
    }
  } catch (const ELcfBattleEnd&) {
  }
}

// ---- the battle opens: troop, backdrop and the escape chance from both sides' agility

void TLcfBattleScene::Start() {
  Reset();
  Started = true;
  LoadBackdrop();
  LcfgMonster->SetupTroop(TroopId);
  LcfgPartyInfo->ResetTurnCount();
  LcfgScreen->StopFlash();

  // Both averages are raised to at least 1, which keeps the division below defined. For example,
  // enemy agility 45 against party agility 50 gives a Share of 90 and an EscapeChance of 60. A
  // Share of 50 or less gives 100, and 150 or more gives 0.
  const int32_t E = std::max(LcfgMonster->AverageAgility(), 1);
  const int32_t P = std::max(LcfgPartyInfo->AverageAgility(), 1);
  const double Share = std::nearbyint(100.0 * double(E) / double(P));
  EscapeChance = int32_t(std::clamp(150.0 - Share, 0.0, 100.0));

  MessageWindow->SetUp();
  ShowScreen(LcfgSystem->Transition(TSystemTransition::BattleStartShow));

  TLcfMessagePool& Pool = *LcfMessagePool;
  Pool.Clear();
  // One appearance line is queued for each present troop member.
  for (int32_t I = 0; I < LcfgMonster->MemberCount(); ++I)
    if (LcfgMonster->FindMember(I)->Present)
      Pool.Add(LcfgMonster->FindMember(I)->GetName() + Term(PrimeEnemyAppearsWord));
  int Line = 0;
  while (Pool.Count() > 0) {
    if (Line == 0) {
      MessageWindow->SetUp();
      Wait(4, 4);
    }
    MessageWindow->SetLine(Line, Pool.TakeFirst());
    Line = (Line + 1) % 4;
    if (Line != 0 && Pool.Count() > 0)
      Wait(8, 8);
    else
      Wait(30, 90);
  }
  if (FirstStrike) {
    MessageWindow->SetUp();
    MessageWindow->SetLine(0, Term(FirstStrikeWord));
    Wait(30, 90);
  }
  MessageWindow->Hide();
  OpenPartyCommand();
}

void TLcfBattleScene::LoadBackdrop() {
  // The sheet is sized even when there is no backdrop. Draw then skips it only before the battle
  // has started, when Reset has left its width at 0.
  BackdropSheet.SetSize(320, 160);
  if (Backdrop.empty()) return;
  std::string Path;
  FindResourceFile(Backdrop, "Backdrop", ImageExtensions, Path);
  BackdropSheet.LoadFromFile(Path, true);
}

// ---- the party command, then each actor's command in turn

void TLcfBattleScene::OpenPartyCommand() {
  // Events run first, and they may end the battle through CheckEnd. When no member can act,
  // NextActor skips everyone, giving each member Auto or None, and starts the round at once.
  RunBattleEvents();
  MessageWindow->Hide();
  if (!LcfgPartyInfo->AnyMemberCanAct()) {
    ActorIndex = -1;
    NextActor();
    return;
  }
  ActorCommandWindow->ShowCursor(false);
  StatusWindow->SetUp(76);
  PartyCommandWindow->SetUp(0, 76,
                            {{Term(FightCommandWord), 0},
                             {Term(AutoCommandWord), 0},
                             {Term(EscapeCommandWord), EscapeAllowed ? 0 : 3}});
  Phase = TTurnPhase::PartyCommand;
}

void TLcfBattleScene::NextActor() {
  for (;;) {
    ++ActorIndex;
    if (ActorIndex >= LcfgPartyInfo->MemberCount()) {
      StartRound();
      return;
    }
    TLcfgPlayerItem& M = *LcfgPartyInfo->GetMember(ActorIndex);
    if (M.CanTakeCommands()) {
      OpenActorCommand();
      return;
    }
    // A member who cannot take commands still gets an action kind: Auto when that member battles
    // automatically, otherwise None.
    M.Action.Kind = M.IsAutoBattle() ? TActionKind::Auto : TActionKind::None;
  }
}

void TLcfBattleScene::PreviousActor() {
  for (;;) {
    --ActorIndex;
    if (ActorIndex < 0) {
      OpenPartyCommand();
      SlideWindowsRight();
      return;
    }
    if (LcfgPartyInfo->GetMember(ActorIndex)->CanTakeCommands()) {
      OpenActorCommand();
      return;
    }
  }
}

void TLcfBattleScene::OpenActorCommand() {
  PartyCommandWindow->SetActive(false);
  CurrentActor = LcfgPartyInfo->GetMember(ActorIndex);
  StatusWindow->SetCursor(ActorIndex);
  StatusWindow->ShowCursor(true);
  ActorCommandWindow->SetUp(244, 76,
                            {{Term(AttackCommandWord), 0},
                             {CurrentActor->GetSkillCommandName(), 0},
                             {Term(DefendCommandWord), 0},
                             {Term(ItemCommandWord), 0}});
  Phase = TTurnPhase::ActorCommand;
}

void TLcfBattleScene::SlideWindowsLeft() {
  // Nine frames move every window 8 pixels left per frame. The party window goes from -12 to -76,
  // the status window from 64 to 0, and the actor window from 308 to 244, the x at which
  // OpenActorCommand places it.
  Display().ResetTiming();
  for (int I = 1; I <= 9; ++I) {
    PartyCommandWindow->MoveTo(-8 * I - 4);
    StatusWindow->MoveTo(72 - 8 * I);
    ActorCommandWindow->MoveTo(316 - 8 * I);
    FrameUpdate();
    WaitFrame();
  }
  UpdateTwice();
}

void TLcfBattleScene::SlideWindowsRight() {
  Display().ResetTiming();
  // This reverses the slide over nine frames. The party window ends at 0 and the status window at
  // 76, as OpenPartyCommand sets them up. The actor window ends at 320, past the right edge of the
  // 320-pixel backdrop.
  for (int N = 8; N >= 0; --N) {
    PartyCommandWindow->MoveTo(-8 * N);
    StatusWindow->MoveTo(76 - 8 * N);
    ActorCommandWindow->MoveTo(320 - 8 * N);
    FrameUpdate();
    WaitFrame();
  }
  UpdateTwice();
}

// ---- choosing a target, a skill or an item for the actor at the cursor

bool TLcfBattleScene::AwaitDecision() {
  // Frames run until Decision or Cancel is pressed. Only Cancel plays its sound here; each caller
  // plays the decision sound itself once the choice stands.
  for (;;) {
    StepUpdated();
    if (Pressed(InputDecision)) return true;
    if (Pressed(InputCancel)) {
      Sound(TSystemSound::Cancel);
      UpdateTwice();
      return false;
    }
  }
}

bool TLcfBattleScene::ChooseEnemyTarget() {
  Display().ResetTiming();
  EnemyTargetWindow->SetUp();
  const bool Chosen = AwaitDecision();
  if (Chosen) {
    Sound(TSystemSound::Decision);
    CurrentActor->Action.TargetKind = TTargetKind::Enemy;
    // The window's cursor row is turned into a troop index, which is what the action stores as its
    // target.
    CurrentActor->Action.TargetIndex = EnemyTargetWindow->TroopIndexAt(EnemyTargetWindow->CursorIndex);
    UpdateTwice();
  }
  EnemyTargetWindow->Hide();
  return Chosen;
}

bool TLcfBattleScene::ChooseAllyTarget() {
  Display().ResetTiming();
  AllyTargetWindow->SetUp(0);
  AllyTargetWindow->ShowCursor(true);
  AllyTargetWindow->SetActive(true);
  const bool Chosen = AwaitDecision();
  if (Chosen) {
    Sound(TSystemSound::Decision);
    CurrentActor->Action.TargetKind = TTargetKind::Actor;
    CurrentActor->Action.TargetIndex = AllyTargetWindow->CursorIndex;
    UpdateTwice();
  }
  AllyTargetWindow->Hide();
  return Chosen;
}

bool TLcfBattleScene::TargetBySkillScope(int32_t SkillId) {
  const TLcfSkillItem& Skill = *LcfSkill->ItemById(SkillId);
  TLcfgUnitActItem& A = CurrentActor->Action;
  // Skills of any type other than Normal take no target. A scope not listed here returns false,
  // which sends the player back to the skill list.
  if (Skill.Type() != TSkillType::Normal) {
    A.TargetKind = TTargetKind::None;
    return true;
  }
  switch (Skill.ScopeKind()) {
    case TSkillScope::Enemy:
      return ChooseEnemyTarget();
    case TSkillScope::Enemies:
      A.TargetKind = TTargetKind::Enemies;
      return true;
    case TSkillScope::Self:
      A.TargetKind = TTargetKind::Actor, A.TargetIndex = ActorIndex;
      return true;
    case TSkillScope::Ally:
      return ChooseAllyTarget();
    case TSkillScope::Allies:
      A.TargetKind = TTargetKind::Actors;
      return true;
    default:
      return false;
  }
}

bool TLcfBattleScene::ChooseSkill() {
  Display().ResetTiming();
  TLcfgUnitActItem& A = CurrentActor->Action;
  SkillWindow->SetUp(CurrentActor->Id(), 0);
  // A previous skill choice is restored from the actor's own action: Value1 holds the skill
  // window's top row, and SkillId holds the skill.
  if (A.SkillId != 0) {
    SkillWindow->SetTopRow(A.Value1);
    SkillWindow->SelectSkill(A.SkillId);
  }
  SkillWindow->ShowCursor(true);
  SkillWindow->SetActive(true);
  for (;;) {
    if (!AwaitDecision()) {
      SkillWindow->Hide();
      return false;
    }
    A.Value1 = SkillWindow->TopRow;
    A.SkillId = SkillWindow->CurrentSkill();
    // An unusable skill buzzes and leaves the list open for another choice. It is still stored in
    // the action, so the list reopens on it next time.
    if (!CurrentActor->CanUseSkill(A.SkillId)) {
      Sound(TSystemSound::Buzzer);
      continue;
    }
    Sound(TSystemSound::Decision);
    SkillWindow->SetActive(false);
    if (TargetBySkillScope(A.SkillId)) {
      UpdateTwice();
      SkillWindow->Hide();
      return true;
    }
    SkillWindow->SetActive(true);
  }
}

bool TLcfBattleScene::ChooseItem() {
  Display().ResetTiming();
  TLcfgUnitActItem& A = CurrentActor->Action;
  ItemWindow->SetUp(CurrentActor->Id());
  // Unlike skills, the item position lives in the scene and is shared by all actors until Reset. A
  // cursor of 0 needs no restoring.
  if (ItemCursor > 0) {
    ItemWindow->SetTopRow(ItemTopRow);
    ItemWindow->SetCursor(ItemCursor);
  }
  ItemWindow->ShowCursor(true);
  ItemWindow->SetActive(true);
  for (;;) {
    if (!AwaitDecision()) {
      ItemWindow->Hide();
      return false;
    }
    ItemTopRow = ItemWindow->TopRow;
    ItemCursor = ItemWindow->CursorIndex;
    A.SecondId = ItemWindow->CurrentItemId();
    if (!CurrentActor->CanUseItem(A.SecondId)) {
      Sound(TSystemSound::Buzzer);
      continue;
    }
    Sound(TSystemSound::Decision);
    ItemWindow->SetActive(false);
    if (TargetByItem(A.SecondId)) {
      UpdateTwice();
      ItemWindow->Hide();
      return true;
    }
    ItemWindow->SetActive(true);
  }
}

bool TLcfBattleScene::TargetByItem(int32_t ItemId) {
  const TLcfItemItem& Item = *LcfItem->ItemById(ItemId);
  // Medicine for one member opens the ally chooser, and party-wide medicine targets all actors. A
  // skill item targets by its skill's scope. Other items leave the target unchanged.
  if (Item.Type() == TItemType::Medicine) {
    if (Item.PartyWide == 0) return ChooseAllyTarget();
    CurrentActor->Action.TargetKind = TTargetKind::Actors;
    return true;
  }
  if (Item.Type() == TItemType::SkillItem) return TargetBySkillScope(Item.SkillId);
  return true;
}

// ---- the round order: enemies choose, everyone acts by agility; escaping

void TLcfBattleScene::StartRound() {
  LcfgPartyInfo->IncTurnCount();
  // During a first strike, every troop member does nothing for the round; otherwise the troop
  // chooses its actions.
  if (FirstStrike)
    for (int32_t I = 0; I < LcfgMonster->MemberCount(); ++I)
      LcfgMonster->FindMember(I)->Action.Kind = TActionKind::None;
  else
    LcfgMonster->ChooseActions();
  StatusWindow->Hide();
  PartyCommandWindow->Hide();
  ActorCommandWindow->Hide();
  MessageWindow->SetUp();

  Order.clear();
  // Every party member joins the order, whether or not they can act. Only troop members that are
  // present join after them.
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I) Order.push_back(LcfgPartyInfo->GetMember(I));
  for (int32_t I = 0; I < LcfgMonster->MemberCount(); ++I)
    if (LcfgMonster->FindMember(I)->Present) Order.push_back(LcfgMonster->FindMember(I));
  for (TLcfgUnitItem* U : Order)
    if (U->Action.Kind == TActionKind::Auto) U->ChooseAutoAction();
  for (TLcfgUnitItem* U : Order) U->RollInitiative();
  // Equal values keep the list's order (party, then troop), the same in every run.
  std::stable_sort(Order.begin(), Order.end(), [](const TLcfgUnitItem* A, const TLcfgUnitItem* B) {
    return A->Initiative > B->Initiative;
  });

  // The scripter's page flags are cleared at the start of each round.
  LcfgBattleScripter->ClearPageFlags();
  Phase = TTurnPhase::RoundRunning;
}

void TLcfBattleScene::AutoBattle() {
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
    LcfgPartyInfo->GetMember(I)->Action.Kind = TActionKind::Auto;
  StartRound();
}

// A try to escape costs the party its actions for the round: whether it succeeds or fails, nobody
// in the party acts.
void TLcfBattleScene::TryEscape() {
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
    LcfgPartyInfo->GetMember(I)->Action.Kind = TActionKind::None;
  MessageWindow->SetUp();
  // Success throws out of EndBattle, so the failure lines below run only after a failed roll. A
  // first strike always escapes.
  if (Random(100) < EscapeChance || FirstStrike) {
    MessageWindow->SetLine(0, Term(PrimeEscapedWord));
    Wait(10, 40);
    Sound(TSystemSound::Escape);
    EndBattle(TBattleResult::Escape);
  }
  MessageWindow->SetLine(0, Term(EscapeFailedWord));
  Wait(10, 40);
  // Each failure raises the chance for the next try, for example from 25 to 35. The enemies then
  // get their round.
  EscapeChance += 10;
  StartRound();
}

// ---- the battle ends when the party is helpless or the troop is gone

void TLcfBattleScene::CheckEnd() {
  // A party with no members counts as helpless. Defeat is checked first and throws, so a battle in
  // which both sides fall ends in defeat. A troop with no living member, or no members at all,
  // means victory.
  bool Helpless = true;
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
    Helpless = Helpless && LcfgPartyInfo->GetMember(I)->IsHelpless();
  if (Helpless) Defeat();
  for (int32_t I = 0; I < LcfgMonster->MemberCount(); ++I)
    if (LcfgMonster->FindMember(I)->IsAlive()) return;
  Victory();
}

void TLcfBattleScene::RunMessageWindow() {
  while (LcfMessageWindow->IsVisible()) StepUpdated();
}

void TLcfBattleScene::Defeat() {
  LcfgSystem->PlayMusic(LcfgSystem->Music(TSystemMusic::GameOver), false);
  MessageWindow->Hide();
  LcfMessageWindow->SetUp();
  LcfMessageWindow->AddLine(Term(DefeatWord));
  RunMessageWindow();
  LcfMessageWindow->Hide();
  MessageWindow->SetUp();
  EndBattle(TBattleResult::Defeat);
}

void TLcfBattleScene::Victory() {
  LcfgSystem->PlayMusic(LcfgSystem->Music(TSystemMusic::Victory), false);
  MessageWindow->Hide();
  LcfMessageWindow->SetUp();
  // Each enemy's values come from the data unbounded: summed in 64 bits.
  int64_t ExpSum = 0, GoldSum = 0;
  std::vector<int32_t> Drops;
  for (int32_t I = 0; I < LcfgMonster->MemberCount(); ++I) {
    const TLcfgMonsterItem& E = *LcfgMonster->FindMember(I);
    if (!E.Present) continue;
    ExpSum += E.GetExp();
    GoldSum += E.GetGold();
    if (E.GetDropItem() > 0 && E.GetDropChance() >= Random(100)) Drops.push_back(E.GetDropItem());
  }
  // The 64-bit sums are clamped into the int32 range before they are shown or given.
  const int32_t Exp = LcfgClamp(ExpSum, INT32_MIN, INT32_MAX),
                Gold = LcfgClamp(GoldSum, INT32_MIN, INT32_MAX);
  char Buffer[64];
  TLcfMessagePool& Pool = *LcfMessagePool;
  Pool.Clear();
  Pool.Add(Term(VictoryWord) + "\\|");
  // A reward line is shown only for a positive amount. A dropped item id with no entry in the item
  // data is shown with an empty name.
  if (Exp > 0) {
    std::snprintf(Buffer, sizeof Buffer, "%d\x01", Exp);
    Pool.Add(Buffer + Term(ExpGainedWord) + "\\.");
  }
  if (Gold > 0) {
    std::snprintf(Buffer, sizeof Buffer, "\x01%d", Gold);
    Pool.Add(Term(GoldFoundWord) + Buffer + Term(CurrencyWord) + Term(GoldFoundEndWord) + "\\.");
  }
  for (const int32_t Id : Drops) {
    const TLcfItemItem* Item = LcfItem->Find(Id);
    Pool.Add((Item ? Item->Name : std::string()) + Term(ItemFoundWord) + "\\.");
  }
  ShowPooledMessages();
  // Experience goes only to members with Hp above 0, and it is given after the reward lines have
  // been shown.
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
    if (LcfgPartyInfo->GetMember(I)->Hp > 0) LcfgPartyInfo->GetMember(I)->GainExp(Exp, true);
  LcfgPartyInfo->GainGold(Gold);
  for (const int32_t Id : Drops) LcfgPartyInfo->AddItem(Id, 1);
  // This shows whatever lines the pool holds after the rewards were given. With an empty pool it
  // only hides the window.
  ShowPooledMessages();
  MessageWindow->SetUp();
  EndBattle(TBattleResult::Victory);
}

// Each window takes up to MaxLines lines from the pool and waits until it is closed. The next
// batch then opens in a fresh window.
void TLcfBattleScene::ShowPooledMessages() {
  TLcfMessagePool& Pool = *LcfMessagePool;
  TLcfMessageWindow& Window = *LcfMessageWindow;
  while (Pool.Count() > 0) {
    Window.SetUp();
    while (Window.LineCount() < TLcfMessageWindow::MaxLines && Pool.Count() > 0)
      Window.AddLine(Pool.TakeFirst());
    RunMessageWindow();
  }
  Window.Hide();
}

void TLcfBattleScene::EndBattle(TBattleResult Result) {
  // The result is written as its enumerator's value truncated to one byte, and only when a result
  // target was set.
  if (ResultTarget.IsSet()) ResultTarget.Write(uint8_t(Result));
  for (int32_t I = 0; I < LcfgPlayer->Count(); ++I) LcfgPlayer->Items(I)->EndBattle();
  TLcfgSystem& System = *LcfgSystem;
  EraseScreen(System.Transition(TSystemTransition::BattleEndErase));
  Reset();
  LcfgScreen->StopFlash();
  // A test battle, or a defeat that may not be survived, goes to the game-over scene without
  // touching the party's battle counts.
  if (BattleTestMode) {
    Wait(30, 30);
    System.SetScene(TSceneId::GameOver);
    throw ELcfBattleEnd();
  }
  if (Result == TBattleResult::Defeat && !DefeatAllowed) {
    System.SetScene(TSceneId::GameOver);
    throw ELcfBattleEnd();
  }
  TLcfgPartyInfo& Party = *LcfgPartyInfo;
  Party.IncBattleCount();
  if (Result == TBattleResult::Victory) Party.IncVictoryCount();
  if (Result == TBattleResult::Escape) Party.IncEscapeCount();
  if (Result == TBattleResult::Defeat) Party.IncDefeatCount();
  LcfFieldScene->RefreshEvents();
  System.SetScene(TSceneId::Map);
  // The music from before the battle resumes without a fade-in.
  TLcfMusic Music = System.MusicBeforeBattle;
  Music.FadeIn = 0;
  System.PlayMusic(Music, false);
  if (!ScreenHiddenAtStart) LcfFieldScene->ShowScreen(System.Transition(TSystemTransition::BattleEndShow));
  LcfFieldScene->Started = true;
  // Every path through EndBattle ends in this throw, which Step catches.
  throw ELcfBattleEnd();
}

// ---- battle events run between actions, until none is left to start

void TLcfBattleScene::RunBattleEvents() {
  // The battle may already be over before any event runs.
  CheckEnd();
  MessageWindow->SetUp();
  TLcfgBattleScripter& Scripter = *LcfgBattleScripter;
  for (;;) {
    while (Scripter.IsRunning()) {
      if (InputUpdate) InputUpdate();
      FrameUpdate();
      // A frame is waited only while the script is still running, so the frame on which it
      // finishes costs no extra wait.
      if (Scripter.IsRunning()) WaitFrame();
    }
    // An event that switched to the game-over scene ends the battle at once.
    if (LcfgSystem->InScene(TSceneId::GameOver)) throw ELcfBattleEnd();
    CheckEnd();
    // Another page may start after one finishes. The loop ends only when FindPage finds none for
    // the troop.
    if (!Scripter.FindPage(TroopId)) return;
  }
}

// ---- the frame: screen, troop, windows, events and the battle timer advance, nothing is decided

void TLcfBattleScene::FrameUpdate() {
  LcfgScreen->Update();
  LcfgMonster->UpdateBattle();
  for (TLcfWindow* W : Windows()) W->Update();
  LcfMessageWindow->Update();
  LcfgBattleScripter->UpdateBattle();
  // Read before the count, which clears it at 0.
  TLcfgPartyInfo& Party = *LcfgPartyInfo;
  // Timer 0 advances only while it is running and set to count in battle. Once it reaches 0
  // seconds, Abort is called.
  if (Party.TimerRunning[0] && Party.TimerInBattle[0]) {
    Party.UpdateTimers();
    if (Party.Timer1Seconds() == 0) Abort();
  }
  // In test play, F9 opens the debug scene in the middle of a battle frame.
  if (TestPlayMode && platform::Current().Keys().IsDown(platform::vk::F(9))) RunDebugScene();
}

void TLcfBattleScene::RunDebugScene() {
  TLcfDebugScene* Debug = LcfDebugScene;
  Debug->Open(TSceneId::Battle);
  TAuroraDraw& D = Display();
  while (LcfgSystem->InScene(TSceneId::Debug)) {
    if (InputUpdate) InputUpdate();
    Debug->Update();
    // The scene's own Update may close it, and then it is not drawn again.
    if (!LcfgSystem->InScene(TSceneId::Debug)) break;
    // Drawing is skipped while the display lags by half its allowed maximum or more, so the
    // following frames can catch up.
    if (D.FramesBehind() < D.MaxLag() / 2) {
      Debug->Draw();
      D.Present();
    }
    D.WaitFrame();
  }
}

void TLcfBattleScene::StepUpdated() {
  // One frame: input is polled, and FrameUpdate runs as the frame's work.
  TFrameStep Frame;
  Frame.PollInput = true;
  auto Work = [this] { FrameUpdate(); };
  Frame.Work = TFrameWork(Work);
  StepFrame(Frame);
}

void TLcfBattleScene::Wait(int Min, int Max) {
  // Wait lasts at least Min frames and at most Max. After Min, holding Decision or Shift cuts it
  // short. For Wait(30, 90), holding Decision ends it after 30 frames instead of 90. Afterwards,
  // frames keep running while Cancel is held.
  for (int I = 0; I < Max; ++I) {
    if (I >= Min && (Held(InputDecision) || Held(InputShift))) break;
    StepUpdated();
  }
  while (Held(InputCancel)) StepUpdated();
  UpdateTwice();
}

void TLcfBattleScene::Draw() {
  TAuroraBoard& Board = Screen();
  Board.Clear();
  const TLcfgScreen& S = *LcfgScreen;
  // The backdrop takes the screen's tone and flash every frame before it is drawn.
  BackdropSheet.ColorControl1().SetAll(S.ToneRed(), S.ToneGreen(), S.ToneBlue(), S.ToneSaturation(),
                                       S.FlashRed, S.FlashGreen, S.FlashBlue, S.FlashLevel(), true);
  const int ShakeX = LcfgScreen->ShakeX;
  // The backdrop shifts sideways by the screen shake. Monsters, weather, the eight windows and the
  // message window follow in that order.
  if (BackdropSheet.Width() > 0) Board.DrawSheet(ShakeX, 0, {0, 0, 320, 160}, BackdropSheet);
  DrawBattle(*LcfgMonster, Board);
  LcfgScreen->DrawWeather(Board);
  for (TLcfWindow* W : Windows()) W->Draw();
  LcfMessageWindow->Draw();
  // The battle timer is drawn at (4, 140), only when timer 0 is shown and counts in battle.
  if (const TLcfgPartyInfo& Party = *LcfgPartyInfo; Party.TimerShown[0] && Party.TimerInBattle[0])
    LcfgSystem->SystemGraphic().DrawTime(4, 140, Party.TimerFrames[0]);
}

}  // namespace prime
