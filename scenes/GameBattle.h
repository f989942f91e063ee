// The active-time battle (scene id 2): every battler fills a time gauge from its agility; a full
// actor gauge queues the actor for command input, a full enemy gauge makes the enemy choose at
// once; chosen actions wait in a ready queue and run one at a time. The scene also runs the
// troop's battle events, ends the battle by victory, defeat, escape or abort, hands out the
// rewards and goes back to the map or to game over. One object lives for the whole run; the
// caller (an encounter, the battle command, the battle test) writes the caller's fields below and
// sets scene id 2.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/LGD_BattleContext.h"
#include "game/LGD_ScriptData.h"
#include "scenes/GameBattleHandOver.h"
#include "scenes/GameBattleWindows.h"
#include "scenes/GameScenes.h"

class TAuroraSheet;
class TLcfgPanorama;
class TLcfgUnitItem;
class TLcfgPlayerItem;
class TLcfgMonsterItem;

// Raised to leave the battle scene's step; carries nothing.
class ELcfBattleEnd : public std::exception {
 public:
  const char* what() const noexcept override { return "battle end"; }
};

// One battler in the drawing order.
struct TOrder {
  int32_t BattlerNumber = 0;  // troop index of an enemy, actor id of an actor
  int32_t SortKey = 0;
  bool IsActor = false;
};
// Sort key ascending; on equal keys the higher battler number first.
bool CompareOrder(const TOrder& A, const TOrder& B);

// The party command: Fight, Auto and Escape, the last greyed while the party may not flee.
class TLcfPartyCommandWindow : public TLcfWindow {
 public:
  // At (0, 160) 76x80, or (0, 172) 76x68 in the small layout; active with the cursor on Fight.
  void LayOut(bool EscapeEnabled);
  void SetEscapeEnabled(bool Enabled);
  void DrawItem(int X, int Y, int Index) override;

 private:
  bool FEscapeEnabled = false;
};

class TLcfBattleScene : public TLcfScene, public TLcfBattleWindowHost, public TLcfgBattleListener {
 public:
  static constexpr int32_t GaugeFull = 300000;
  static constexpr int32_t InputQueueSize = 5;
  // How far the end of the battle has come: the defeat or the victory shown, then ended.
  enum class TEndState : int32_t { Running, DefeatShown, VictoryShown, Ended };
  // Battle event triggers.
  static constexpr int32_t TriggerTurnStart = 1, TriggerAfterAction = 2, TriggerCheck = 3;

  TLcfBattleScene();
  ~TLcfBattleScene() override;

  // ---- scene slots
  void Create();
  void Reset() override;
  void Draw() override;
  // The frame loop's update: Step.
  void Update() override { Step(); }
  void Step();

  // ---- what others call
  // Ends the battle as aborted (the interpreter's abort command).
  void Abort();
  // (Re)loads the backdrop from the terrain or the backdrop name.
  void LoadBackdrop();
  // Up to Maximum frames of FrameUpdate plus drawing; from frame Minimum on the decision or
  // Shift button ends it early; then frames run on while cancel is held.
  void Wait(int32_t Minimum, int32_t Maximum);
  // The troop's pages for trigger 1 (turn start of Battler), 2 (after an action) or 3 (check).
  void RunBattleEvents(TLcfgUnitItem* Battler, int32_t Trigger);
  // Never returns (raises ELcfBattleEnd).
  [[noreturn]] void EndBattle(TBattleResult Result);

  // ---- the window host
  TBattlePhase Phase() const override { return FPhase; }
  // The escape is never left.
  void SetPhase(TBattlePhase P) override;
  int GetInputQueueEntry(int Entry) const override;
  void SetInputQueueEntry(int Entry, int Value) override;
  int CurrentActorIndex() const override { return FCurrentActorIndex; }
  void SetCurrentActor(int PartyIndex) override { FCurrentActorIndex = PartyIndex; }
  // The escape command of an actor: allowed, and the condition normal to surround.
  bool ActorMayEscape() const override;
  void RememberLastCommand(TTargetKindByte TargetKind, int32_t TargetIndex, int32_t ActorId) override;
  int& ItemListTopRow() override { return ItemTopRow; }
  int& ItemListCursor() override { return ItemCursor; }
  void SetTargetChoice(bool Choosing) override { TargetChoice = Choosing; }
  void OpenActorCommand(int PartyIndex) override;
  void ShowActorCommandFor(int CursorMember) override;
  void QueueActor(int PartyIndex) override;
  void CloseCommandInput() override;
  // The active time of one frame, run from the first status window's update.
  void UpdateActiveTime() override;
  void RunChoiceFrame() override;
  void ResetFrameTiming() override;
  TLcfBattleStatusWindow& StatusWindow() override { return *FStatusWindow; }
  TLcfWindow& PartyCommandWindow() override { return *FPartyCommandWindow; }
  TLcfCommandWindow2& ActorCommandWindow() override { return *FActorCommandWindow; }
  TLcfSkillWindow& SkillWindow() override { return *FSkillWindow; }
  TLcfItemWindow& ItemWindow() override { return *FItemWindow; }
  TLcfBattleStatusWindow& AllyTargetWindow() override { return *FAllyTargetWindow; }
  TLcfBattleMonsterWindow& MonsterWindow() override { return *FMonsterWindow; }
  TLcfBattleMessageWindow& MessageWindow() override { return *FMessageWindow; }
  TLcfPartyCommandWindow& PartyCommand() { return *FPartyCommandWindow; }

  // The battle settings' layout (0, 1 or 2) the windows follow; the caller's layout value below
  // places the battlers.
  static int WindowLayout();
  // The event command's forced escape; Enemy is the troop index of the one enemy.
  void ForceEscape(TEscapers Who, int32_t Enemy, bool RespectCondition);
  // The battle interpreter stopped its run: a run that ended with an empty stack clears the
  // pending events.
  void StopBattleEvents();

  // ---- flow
  void Start();
  void OpenPartyCommand();
  // Escape from the party command: allowed, before the first queued action, with first strike
  // or conditions 1 and 3.
  bool PartyEscapePossible() const;
  void FrameUpdate();
  void CheckEnd();
  void EndCommandInput();
  void QueueEnemy(int32_t Index);
  void ExecuteNextReady();
  void Victory();
  void ShowPooledMessages();
  void Defeat();
  // The escape of an actor's escape command; true when the party flees.
  bool TryEscape();
  void BeginEscape();
  // The party command and the status window slide in layouts 1 and 2 (9 frames each way).
  void SlideWindowsLeft();
  void SlideWindowsRight();

  // ---- Actions and damage
  // U: the acting battler, T: a target. True when U leaves the ready queue.
  bool ExecuteAction(TLcfgUnitItem& U);
  void UpdateConditionsPerTurn(TLcfgUnitItem& U);
  bool CheckTarget(TLcfgUnitItem& U);
  void DoBasicAction(TLcfgUnitItem& U);
  void AttackAction(TLcfgUnitItem& U);
  void SetAttackPose(TLcfgPlayerItem& A);
  void AttackTarget(TLcfgUnitItem& U, TLcfgUnitItem& T);
  void AttackIfAlive(TLcfgUnitItem& U, TLcfgUnitItem& T);
  void BasicHit(TLcfgUnitItem& U, TLcfgUnitItem& T);
  void WeaponHit(TLcfgUnitItem& U, TLcfgUnitItem& T);
  void SelfDestruct(TLcfgUnitItem& U);
  void DoEscapeAction(TLcfgUnitItem& U);
  void UseSkill(TLcfgUnitItem& U);
  void PlaySkillAnimation(TLcfgUnitItem& U);
  void StartSkillAnimation(TLcfgUnitItem& U);
  bool PlayReflectAnimation(TLcfgUnitItem& U);
  void ApplySkillToTargets(TLcfgUnitItem& U);
  void ApplySkillEffect(TLcfgUnitItem& U, TLcfgUnitItem& T);
  void Transform(TLcfgUnitItem& U);
  void UseItem(TLcfgUnitItem& U);
  void ApplyMedicine(TLcfgUnitItem& U, TLcfgUnitItem& T);
  // Primitives, each true when something happened. Kinds: 1 SP, 2 attack, 3 defence, 4 spirit,
  // 5 agility. ReleaseChance is in tenths.
  bool ApplyDamage(TLcfgUnitItem& T, int32_t Amount, int32_t Popup, int32_t ReleaseChance, int32_t Hit);
  bool Heal(TLcfgUnitItem& T, int32_t Amount, int32_t Hit);
  bool LowerStat(TLcfgUnitItem& T, int32_t Kind, int32_t Hit, int32_t Amount);
  bool RaiseStat(TLcfgUnitItem& T, int32_t Kind, int32_t Hit, int32_t Amount);
  bool DrainHp(TLcfgUnitItem& U, TLcfgUnitItem& T, int32_t Hit, int32_t Amount);
  bool DrainSp(TLcfgUnitItem& U, TLcfgUnitItem& T, int32_t Hit, int32_t Amount);
  bool InflictCondition(TLcfgUnitItem& T, int32_t Condition, int32_t Percent);
  bool CureCondition(TLcfgUnitItem& T, int32_t Condition, int32_t Percent);
  bool LowerAttributeRank(TLcfgUnitItem& T, int32_t Attribute, int32_t Percent);
  bool RaiseAttributeRank(TLcfgUnitItem& T, int32_t Attribute, int32_t Percent);
  bool Miss(TLcfgUnitItem& T);
  bool Defeated(TLcfgUnitItem& T);
  bool ReleaseByDamage(TLcfgUnitItem& T);
  // Battle message lines from the message line up to 3 set empty.
  void BlankLines();
  // The actor's display calls back at the moment of each hit (every target of the action takes
  // the hand's hit), when its skill pose begins (the skill's animation starts), when the skill
  // pose has been shown (a reflection plays, or the skill takes effect) and when its action ends
  // (the actor is idle again).
  void HitMoment(TLcfgPlayerItem& Actor, int32_t Hit) override;
  void SkillPoseBegins(TLcfgPlayerItem& Actor) override;
  bool SkillPoseShown(TLcfgPlayerItem& Actor) override;
  void ActionDisplayEnded(TLcfgPlayerItem& Actor) override;
  // Set while a skill's reflection is being played.
  TLcfgUnitItem* ReflectionSource = nullptr;
  TTargetKindByte ReflectionKind = TTargetKind::None;  // whom the reflected skill lands on
  bool ReflectionPending = false;
  // How the action record and the battler's states read here: kind 0 basic, 1 skill, 2 an
  // enemy's transform (the enemy in SecondId), 3 an item (the item in SecondId), 4 none, 5 auto;
  // a battler's Acted is 0 idle, 1 queued, 2 acting (an acting actor holds every other action
  // back until its display ends); ActionState marks the action in progress (TActionMarker).

 private:
  // Every target of U's action in turn: one or all of the party or of the troop.
  void ForEachTarget(TLcfgUnitItem& U, const std::function<void(TLcfgUnitItem&)>& Do);
  // Frames (input, FrameUpdate, drawing) while Running holds.
  void RunFramesWhile(const std::function<bool()>& Running);
  // The battle message window cleared, Text on line 0, Wait(Minimum, Maximum), the window hidden.
  void ShowActionMessage(const std::string& Text, int32_t Minimum, int32_t Maximum);
  // One hit of U on T: by the battler's own values, or ByHand by the actor's hand in use.
  void Hit(TLcfgUnitItem& U, TLcfgUnitItem& T, bool ByHand);
  void PlayEnemyAttackAnimation(TLcfgUnitItem& U);
  // Starts the skill's animation on its targets' side; the animation's target.
  int32_t StartSkillAnimationOn(TLcfgUnitItem& U);
  // The skill has a target to go to (a reviving skill for allies always has).
  bool SkillTargetReady(TLcfgUnitItem& U);
  void PlayReflectedAnimation(TLcfgUnitItem& U);
  void ApplyReflected(TLcfgUnitItem& U);
  // The acting battler started an attack or skill display, which reports its own end.
  bool FDisplayStarted = false;

 public:
  // ---- end of actions and damage

  // ---- fields, in declared order
  // Written by the caller.
  int32_t TroopId = 0;
  std::string Backdrop;
  bool EscapeAllowed = true;
  // A defeat does not end in game over.
  bool DefeatAllowed = false;
  bool FirstStrike = false;
  // Where the result goes: the battle command's branch byte; unset for other callers.
  TLcfgBranchResult Result;
  std::unique_ptr<TAuroraSheet> BackdropSheet;

 private:
  TBattlePhase FPhase = TBattlePhase::PartyCommand;

 public:
  bool Started = false;

 private:
  std::unique_ptr<TLcfBattleStatusWindow> FStatusWindow;
  std::unique_ptr<TLcfPartyCommandWindow> FPartyCommandWindow;
  std::unique_ptr<TLcfCommandWindow2> FActorCommandWindow;
  std::unique_ptr<TLcfSkillWindow> FSkillWindow;
  std::unique_ptr<TLcfItemWindow> FItemWindow;
  std::unique_ptr<TLcfBattleStatusWindow> FAllyTargetWindow;
  std::unique_ptr<TLcfBattleMonsterWindow> FMonsterWindow;
  std::unique_ptr<TLcfBattleMessageWindow> FMessageWindow;

 public:
  // Next free line of the battle message window, 0..3.
  int32_t MessageLine = 0;

 private:
  // Party index of the actor whose command is entered, -1 none (the actor: CurrentActor()).
  int FCurrentActorIndex = -1;

 public:
  // Kept between openings of the item window within one battle.
  int ItemTopRow = 0, ItemCursor = 0;
  int32_t EscapeChance = 0;  // percent
  // Battlers in order of readiness.
  std::vector<TLcfgUnitItem*> ReadyQueue;
  // The map is not shown with a transition after the battle.
  bool ScreenKept = false;
  // Party indices of actors waiting for command input, -1 empty; entry 4 stays -1.
  std::array<int32_t, InputQueueSize> InputQueue{-1, -1, -1, -1, -1};
  // The enemy target window is choosing.
  bool TargetChoice = false;
  TEndState EndState = TEndState::Running;
  int32_t EndCountdown = 0;  // frames
  bool DefeatPending = false, VictoryPending = false;
  // Written by the caller: the battle layout (0..2), the condition and the terrain.
  int32_t Layout = 0;
  TBattleCondition Condition = TBattleCondition::Normal;
  int32_t TerrainId = 0;
  std::unique_ptr<TLcfgPanorama> Panorama1, Panorama2;
  // The party command Auto was chosen.
  bool AutoBattle = false;
  // Started by an event command: the database defeat handling is skipped.
  bool EventBattle = false;
  // Set when an actor's command is confirmed; the actor id is -1 after an enemy was queued.
  TTargetKindByte LastTargetKind = TTargetKind::None;
  int32_t LastTargetIndex = -1;
  int32_t LastActorId = 0;
  // Where the target cursor is, while an enemy target is chosen.
  int32_t TargetCursorX = 0, TargetCursorY = 0;
  // The battle interpreter's per-frame page check is due.
  bool EventsPending = false;
  // Cleared by the interpreter's battle escape command.
  bool EnemiesMayAct = true;
  // The cancel button is held during a wait.
  bool Holding = false;

  // The context the battlers read while this battle runs.
  TLcfgBattleContext Context;

  // The running battle animations, the troop's side first, then the party's.
  void DrawAnimations(TAuroraBoard& Board);

 private:
  std::array<TLcfWindow*, 8> Windows();
  void StepPartyCommand();
  void BeginFight(bool Auto);
  void ReopenPartyCommand();
  // Direction -1 left, 1 right.
  void SlideWindows(int Direction);
  void UpdateTimers();
  void RunDebugScene();
  void HighlightCursorMember();
  // The gauge a battler of this agility gains in one frame.
  int32_t GaugeStep(int32_t Agility) const;
  bool GaugesMayRun() const;
  void FillGauges();
  void RemoveInputEntry(size_t Entry);
  void DropActorsThatCannotAct();
  void SelectActorForInput();
  void HandBackToMap(TBattleResult Result, bool WasEventBattle, bool KeepScreen);
  void RemoveArmourConditions();
  void DrawBackdrop(TAuroraBoard& Board, int32_t ShakeX, int32_t ShakeY);
  void BuildOrder();
  void DrawWindows();
  void DrawTargetCursor();
  void DrawTimers();

  std::vector<TOrder> FOrder;
  // A target, skill or item choice runs its frames.
  bool FChoosing = false;
};

// The newer edition's battle scene of the main form; null in the older edition, whose battle
// scene takes the hand-over instead (see scenes/GameHost.h).
extern TLcfBattleScene* LcfBattleScene;
