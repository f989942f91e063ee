// The older edition's battle (scene id 2): fought in rounds. The party chooses its commands (fight
// with a command per member, auto, escape), then every battler of the round acts in the order of
// its initiative, one a frame, with the troop's battle events between; victory, defeat, escape or
// an abort end it. Every wait, chooser and message loop is a nested frame loop inside the step;
// EndBattle leaves the step through ELcfBattleEnd.
#pragma once
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "game/LGD_ActionKind.h"
#include "game/LGD_ScriptData.h"
#include "media/AuroraSheet.h"
#include "scenes/GameBattleHandOver.h"
#include "scenes/GameScenes.h"
#include "scenes/GameWindows.h"

class TLcfgUnitItem;
class TLcfgPlayerItem;
class TLcfgMonsterItem;
class TLcfSkillItem;
class TLcfItemItem;

namespace prime {

// Leaves the battle scene's step once the battle has ended; carries nothing.
class ELcfBattleEnd : public std::exception {
 public:
  const char* what() const noexcept override { return "battle end"; }
};

// The party's rows: name, top condition, HP and max HP, SP.
class TLcfBattleStatusWindow : public TLcfWindow {
 public:
  // At (X, 160), 244 by 80, one row per member, cursor hidden.
  void SetUp(int X);
  void DrawItem(int X, int Y, int Index) override;
  // Slides it sideways.
  void MoveTo(int X) { FX = X; }
};

// The enemies that can be chosen as a target: present and alive, in troop order.
class TLcfBattleMonsterWindow : public TLcfWindow {
 public:
  static constexpr int MaxEnemies = 10;
  void SetUp();
  void DrawItem(int X, int Y, int Index) override;
  int32_t TroopIndexAt(int Index) const {
    return Index >= 0 && Index < FCount ? FIndexes[size_t(Index)] : -1;
  }

 private:
  std::array<int32_t, MaxEnemies> FIndexes{};
  int FCount = 0;
};

// Four lines of battle messages.
class TLcfBattleMessageWindow : public TLcfWindow {
 public:
  static constexpr int LineCount = 4;
  // Clears the lines and opens at (0,160), 320 by 80.
  void SetUp();
  // Line 0..3, redrawn at once.
  void SetLine(int Line, const std::string& Text);
  const std::string& Line(int Line) const { return FLines[size_t(Line)]; }
  void DrawItem(int X, int Y, int Index) override;

 private:
  std::array<std::string, LineCount> FLines;
};

// A window of fixed texts, each in its own colour (the party and actor commands).
class TLcfBattleCommandWindow : public TLcfWindow {
 public:
  struct TEntry {
    std::string Text;
    int Colour = 0;
  };
  void SetUp(int X, int Width, std::vector<TEntry> Entries);
  void DrawItem(int X, int Y, int Index) override;
  void MoveTo(int X) { FX = X; }

 private:
  std::vector<TEntry> FEntries;
};

// The phases of the turn-based battle, by what runs in each.
enum class TTurnPhase : uint8_t {
  PartyCommand,  // the party chooses Fight, Auto or Escape
  ActorCommand,  // a member's command is being chosen
  RoundRunning,  // the battlers of the round act in their order
};

class TLcfBattleScene : public TLcfScene, public TLcfBattleHandOver {
 public:
  TLcfBattleScene();
  ~TLcfBattleScene() override;

  // ---- scene slots
  void Create();
  void Reset() override;
  void Draw() override;
  void Update() override { Step(); }
  // One frame of the battle; catches ELcfBattleEnd only.
  void Step();
  // Advances everything a frame without deciding anything.
  void FrameUpdate();
  // FrameUpdate and a frame wait, at most Max frames; from frame Min on a held decision button
  // or Shift ends it; then frames go on while cancel is held.
  void Wait(int Min, int Max);
  [[noreturn]] void EndBattle(TBattleResult Result);
  [[noreturn]] void Abort() { EndBattle(TBattleResult::Abort); }

  // ---- the hand-over
  void PrepareBattle(const TLcfgEncounterBattle& Battle) override;
  void SetResultTarget(const TLcfgBranchResult& Result) override { ResultTarget = Result; }
  void MarkScreenHidden() override { ScreenHiddenAtStart = true; }
  void AbortBattle() override { Abort(); }
  void ChangeBackdrop(const std::string& Name) override {
    Backdrop = Name;
    LoadBackdrop();
  }

  // ---- the flow: opening, commands, the round, events and the end
  void Start();
  void LoadBackdrop();
  void OpenPartyCommand();
  void NextActor();
  void PreviousActor();
  void OpenActorCommand();
  void SlideWindowsLeft();
  void SlideWindowsRight();
  bool ChooseEnemyTarget();
  bool ChooseAllyTarget();
  bool TargetBySkillScope(int32_t SkillId);
  bool ChooseSkill();
  bool ChooseItem();
  bool TargetByItem(int32_t ItemId);
  void StartRound();
  void AutoBattle();
  void TryEscape();
  void CheckEnd();
  [[noreturn]] void Defeat();
  [[noreturn]] void Victory();
  void ShowPooledMessages();
  void RunBattleEvents();
  // Blanks the lines from the message line to line 3.
  void ClearMessageLines();

  // ---- the actions and the effects they are made of
  void ExecuteAction(TLcfgUnitItem& U);
  void UpdateConditionsPerTurn(TLcfgUnitItem& U);
  void DoBasicAction(TLcfgUnitItem& U);
  void DoTransform(TLcfgUnitItem& U);
  bool CheckTarget(TLcfgUnitItem& U);
  void NormalAttack(TLcfgUnitItem& U);
  void StrikeTarget(TLcfgUnitItem& U, TLcfgUnitItem& T);
  void AttackHit(TLcfgUnitItem& U, TLcfgUnitItem& T);
  void SelfDestruct(TLcfgUnitItem& U);
  void EnemyEscape(TLcfgUnitItem& U);
  void UseSkill(TLcfgUnitItem& U);
  void PlaySkill(TLcfgUnitItem& U);
  void ApplySkillEffect(TLcfgUnitItem& U, const TLcfSkillItem& Skill, TLcfgUnitItem& T);
  void UseItem(TLcfgUnitItem& U);
  void ApplyMedicine(const TLcfItemItem& Item, TLcfgUnitItem& T);
  // The effect helpers; each true when it took effect.
  bool DamageHp(TLcfgUnitItem& T, int32_t Amount, int32_t Release, int32_t Chance);
  void DeathMessage(TLcfgUnitItem& B, int Line);
  void ReleaseByDamage(TLcfgUnitItem& B, int Line);
  void MissMessage(TLcfgUnitItem& T);
  bool RecoverHp(TLcfgUnitItem& T, int32_t Amount, int32_t Chance);
  bool LowerParameter(TLcfgUnitItem& T, int32_t Type, int32_t Chance, int32_t Amount);
  bool RaiseParameter(TLcfgUnitItem& T, int32_t Type, int32_t Chance, int32_t Amount);
  bool AbsorbHp(TLcfgUnitItem& U, TLcfgUnitItem& T, int32_t Chance, int32_t Amount);
  bool AbsorbSp(TLcfgUnitItem& U, TLcfgUnitItem& T, int32_t Chance, int32_t Amount);
  bool InflictCondition(TLcfgUnitItem& T, int32_t Id, int32_t Chance);
  bool CureCondition(TLcfgUnitItem& T, int32_t Id, int32_t Chance);
  bool AttributeRankDown(TLcfgUnitItem& T, int32_t Attribute, int32_t Chance);
  bool AttributeRankUp(TLcfgUnitItem& T, int32_t Attribute, int32_t Chance);

  // ---- fields, in order
  int32_t TroopId = 0;
  std::string Backdrop;
  bool EscapeAllowed = true;
  bool DefeatAllowed = false;
  bool FirstStrike = false;
  // The battle command's branch byte; unset for encounters and the battle test.
  TLcfgBranchResult ResultTarget;
  TAuroraSheet BackdropSheet;
  TTurnPhase Phase = TTurnPhase::PartyCommand;
  bool Started = false;
  std::unique_ptr<TLcfBattleStatusWindow> StatusWindow;
  std::unique_ptr<TLcfBattleCommandWindow> PartyCommandWindow;
  std::unique_ptr<TLcfBattleCommandWindow> ActorCommandWindow;
  std::unique_ptr<TLcfSkillWindow> SkillWindow;
  std::unique_ptr<TLcfItemWindow> ItemWindow;
  std::unique_ptr<TLcfBattleStatusWindow> AllyTargetWindow;
  std::unique_ptr<TLcfBattleMonsterWindow> EnemyTargetWindow;
  std::unique_ptr<TLcfBattleMessageWindow> MessageWindow;
  int32_t MessageLine = 0;
  int32_t ActorIndex = 0;
  TLcfgPlayerItem* CurrentActor = nullptr;
  int32_t ItemTopRow = 0, ItemCursor = 0;
  int32_t EscapeChance = 0;
  std::vector<TLcfgUnitItem*> Order;
  bool ScreenHiddenAtStart = false;

 private:
  // Input, FrameUpdate, drawing and the frame wait.
  void StepUpdated();
  // Each window of the scene, in its order.
  std::array<TLcfWindow*, 8> Windows() const;
  // ClearMessageLines, Wait(4,4), the text into the current message line.
  void ShowMessage(const std::string& Text);
  // Clears the message window and puts Text into line 0 after Wait(4,4).
  void AnnounceOnFreshWindow(const std::string& Text);
  // A chooser's frame loop until a newly pressed decision (true) or cancel (false).
  bool AwaitDecision();
  // Frames of the message window until it is closed.
  void RunMessageWindow();
  // Frames while the troop's animation runs.
  void WaitForAnimation();
  // The battlers an action of U reaches by its target kind, in order.
  std::vector<TLcfgUnitItem*> TargetsOf(const TLcfgUnitItem& U) const;
  // The debug scene in place of the battle while F9 is held in a test play.
  void RunDebugScene();
};

// The turn-based scene: stands in slot 2 of the older edition's main form.
std::unique_ptr<TLcfScene> MakeBattleScene();

}  // namespace prime
