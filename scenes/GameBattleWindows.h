// The windows of the active-time battle: the actor command window, the enemy target window with
// its condition line, the party status window (which drives the active-time gauges through the
// scene and shows them) and the battle message window; and the target and list choices the
// command window opens.
//
// Every window here reads and changes the battle scene through TLcfBattleWindowHost, which the
// scene derives from: the windows need the phase, the input queue, the current actor and the
// scene's flow operations, and the choices need the scene's frame (poll, FrameUpdate, draw).
// Tests drive the windows through a small host of their own.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/LGD_ActionKind.h"
#include "scenes/GameWindows.h"

class TLcfgPlayerItem;
class TLcfgUnitItem;
class TLcfgMonsterItem;
class TLcfBattleStatusWindow;
class TLcfCommandWindow2;
class TLcfBattleMonsterWindow;
class TLcfBattleMessageWindow;

// The battle settings the windows are laid out by: the battle layout (0, 1 or 2) and the small
// window size.
int LcfBattleLayout();
bool LcfBattleSmallWindows();

// The phases of the active-time battle, by what runs in each. The numbering leaves out 3.
enum class TBattlePhase : uint8_t {
  PartyCommand = 0,   // the party chooses Fight, Auto or Escape; the gauges stand still
  GaugesRunning = 1,  // the gauges fill and the ready actions run
  CommandInput = 2,   // an actor's command is being chosen
  Escaping = 4,       // the party flees; never left
};

class TLcfBattleWindowHost {
 public:
  TLcfBattleWindowHost() = default;
  virtual ~TLcfBattleWindowHost() = default;
  TLcfBattleWindowHost(const TLcfBattleWindowHost&) = delete;
  TLcfBattleWindowHost& operator=(const TLcfBattleWindowHost&) = delete;

  // ---- the scene's state
  virtual TBattlePhase Phase() const = 0;
  // Never leaves the escape.
  virtual void SetPhase(TBattlePhase Phase) = 0;
  // Entries 0..4; -1 is empty.
  virtual int GetInputQueueEntry(int Entry) const = 0;
  virtual void SetInputQueueEntry(int Entry, int Value) = 0;
  // The party index of the actor whose command is being entered, -1 none.
  virtual int CurrentActorIndex() const = 0;
  virtual void SetCurrentActor(int PartyIndex) = 0;
  // An actor's escape command can be chosen now.
  virtual bool ActorMayEscape() const = 0;
  // The confirmed command's target kind and index and the actor id, for the battle events.
  virtual void RememberLastCommand(TTargetKindByte TargetKind, int32_t TargetIndex, int32_t ActorId) = 0;
  // The item list's top row and cursor, kept between openings within one battle.
  virtual int& ItemListTopRow() = 0;
  virtual int& ItemListCursor() = 0;
  // The enemy target window is choosing (the scene draws the battle cursor and condition line).
  virtual void SetTargetChoice(bool Choosing) = 0;

  // ---- the scene's flow
  virtual void OpenActorCommand(int PartyIndex) = 0;
  virtual void ShowActorCommandFor(int CursorMember) = 0;
  virtual void QueueActor(int PartyIndex) = 0;
  virtual void CloseCommandInput() = 0;
  // The active-time step, run by the status window's update after the base update.
  virtual void UpdateActiveTime() = 0;
  // One frame of a modal choice: poll input, FrameUpdate, draw.
  virtual void RunChoiceFrame() = 0;
  // Before a modal choice's first frame.
  virtual void ResetFrameTiming() = 0;

  // ---- the scene's windows
  virtual TLcfBattleStatusWindow& StatusWindow() = 0;
  virtual TLcfWindow& PartyCommandWindow() = 0;
  virtual TLcfCommandWindow2& ActorCommandWindow() = 0;
  virtual TLcfSkillWindow& SkillWindow() = 0;
  virtual TLcfItemWindow& ItemWindow() = 0;
  virtual TLcfBattleStatusWindow& AllyTargetWindow() = 0;
  virtual TLcfBattleMonsterWindow& MonsterWindow() = 0;
  virtual TLcfBattleMessageWindow& MessageWindow() = 0;

  // ---- the target and list choices, modal loops over RunChoiceFrame; true when confirmed
  bool ChooseEnemyTarget();
  bool ChooseAllyTarget();
  bool ChooseSkill(int32_t Command);
  bool ChooseSkillTarget(int32_t Skill);
  bool ChooseItem();
  bool ChooseItemTarget(int32_t Item);

  // The current actor (null when none).
  TLcfgPlayerItem* CurrentActor() const;

 private:
  // The actor command window laid out again where its actor chooses, unless it shows.
  void ReshowActorCommand();
  // Runs choice frames until the decision (true) or the cancel (false) is pressed.
  bool AwaitChoice();
  void EndChoice();
  void OpenSkillList(int32_t Command);
  void OpenItemList();
};

// The actor command window: the actor's battle commands and the row change.
class TLcfCommandWindow2 : public TLcfWindow {
 public:
  explicit TLcfCommandWindow2(TLcfBattleWindowHost& Host) : FHost(Host) {}

  // Hidden, then laid out for the actor at (X, Y) (small: 12 lower and 12 shorter) and refreshed.
  void LayOutActorCommand(int32_t ActorId, int X, int Y);
  void DrawItem(int X, int Y, int Index) override;
  void Update() override;
  // The actor can no longer act: its input ends. Layout 1 keeps the window in its place beside
  // the status window, without its cursor; the other layouts put it away as after a decision.
  void EndInput();

  int32_t ActorId = 0;

 private:
  // The command id of row Row (0 for the row-change row or none).
  int32_t CommandAt(int Row) const;
  // A decision on the current row; true when the command is confirmed. Decided is false when
  // the row refused (the buzzer) or holds no command.
  bool Decide(TLcfgPlayerItem& Actor, bool& Decided);
  void Withdraw();
  void AfterDecision();
  // The actor's input queue entry settles; Command is the id decided on (0 the row change, -1
  // none: an automatic actor keeps the one it had).
  void SettleQueueEntry(bool Confirmed, int32_t Command);

  TLcfBattleWindowHost& FHost;
};

// The enemy target window: the living enemies by name, over a help line with the selected enemy's
// conditions. In layouts 1 and 2 it lies below the screen.
class TLcfBattleMonsterWindow : public TLcfWindow {
 public:
  void SetUp();
  void DrawItem(int X, int Y, int Index) override;
  void Hide() override;
  // Both set the list up again first when it no longer holds exactly the living enemies.
  void Update() override;
  void Draw() override;

  // The troop index under the cursor, -1 on an empty list.
  int32_t SelectedEnemy() const;
  bool HasConditions() const;
  // Refreshes the help window with the selected enemy's conditions and draws it.
  void DrawConditions();

  TLcfWindow& Help() { return FHelp; }
  const std::vector<int32_t>& TroopIndices() const { return FTroopIndices; }

 private:
  const TLcfgMonsterItem* Selected() const;
  // Whether SetUp lists the enemy at this troop index: present, with HP above 0.
  static bool IsListed(int Index);
  // The list holds exactly the troop indices SetUp would list now.
  bool ListsTheLiving() const;
  // An enemy fell or appeared since the list was set up: set up again, the cursor kept on the
  // same enemy (or the same row when that one left) and shown and active as before.
  void RelistWhenStale();

  TLcfWindow FHelp;
  std::vector<int32_t> FTroopIndices;
};

// The party's rows (name, condition, HP and SP) and the active-time gauges; the first of the two
// moves its cursor by its own rule, only between members whose gauge is full.
class TLcfBattleStatusWindow : public TLcfWindow {
 public:
  TLcfBattleStatusWindow(TLcfBattleWindowHost& Host, bool CustomCursor);

  // At x 104 in layout 0, else 76; SetUpAt puts it at X (the windows slid left stand at 0).
  void SetUp();
  void SetUpAt(int X);
  void Refresh() override;
  // The base update; then, for the first status window only, the scene's active time.
  void Update() override;
  void CustomCursorInput() override;
  void Draw() override;

  // Row layout: the base's row top offset and row height (8 and 16, small: 2 and 15).
  int RowTop() const;
  int RowHeightOf() const;

  // The time gauge's fill 0..25 for a gauge value.
  static int TimeFill(int32_t Gauge);

  uint8_t PartyCommandRequest = 0;
  int LastHighlighted = -1;

 private:
  void DrawRows();
  void DrawRow(int Member);
  // The time gauges beside the rows (layouts 0 and 1); Overlay: the gauge strip's style.
  void DrawTimeGauges(int X, bool Overlay);
  // Layout 2: face, HP, SP and time of each member in a column of its own.
  void DrawColumns();
  void DrawUnderSurface() override;

  TLcfBattleWindowHost& FHost;
};

// Four lines of battle text over the top of the screen.
class TLcfBattleMessageWindow : public TLcfWindow {
 public:
  void SetUp();
  void Refresh() override;
  // Index 0..3; any other fails the assertion.
  void SetLine(int Index, const std::string& Text);
  const std::string& Line(int Index) const { return FLines.at(size_t(Index)); }

 private:
  std::array<std::string, 4> FLines;
};
