// The event interpreter: runs event command lists one command at a time on a stack of frames,
// inside the frame loop, and never blocks. Each frame the owner calls its run; the run executes up
// to 10000 commands and gives the frame back as soon as a command must wait.
//
// Three kinds share the base: the main map interpreter (one TLcfgScripter, saved), one parallel
// interpreter (TLcfgRegularScripter) per parallel common event and map event, whose one frame
// starts its list again when it ends, and the battle interpreter (TLcfgBattleScripter).
//
// Adding a command: one line in the code table (data/LD_EventCommand.h), one handler member
// here, one entry in the dispatch table (LGD_ScripterCommands.cpp).
#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>

#include "data/Catalog.h"
#include "data/LD_EventCommand.h"
#include "data/LD_EventScript.h"
#include "data/ObjectView.h"
#include "game/LGD_CharacterReference.h"
#include "game/LGD_Host.h"
#include "game/LGD_ScriptData.h"
#include "game/LGD_Unit.h"

class TLcfgCharacter;

class TLcfgBaseScripter : public TCatalogRecord<TLcfgBaseScripter, TCatalogBaseItem> {
 public:
  static constexpr int32_t MaxCommandsPerFrame = 10000;
  // A call is refused when the stack holds more than this many frames already.
  static constexpr int32_t MaxCallDepth = 1000;
  static constexpr int32_t VariableLimit = 9999999;

  TLcfgScriptDataList Frames;
  uint8_t WaitingForMessage;
  uint8_t EndOnEscape;
  uint8_t WaitingForMoveRoutes;
  uint8_t WaitingForKeyInput;
  int32_t KeyVariable;
  uint8_t KeyDirections, KeyDecision, KeyCancel;
  int32_t WaitFrames;
  uint8_t WaitingForDecisionKey;
  uint8_t MeasureKeyTime;
  int32_t KeyTimeVariable;
  int32_t KeyTimeCounter = 0;  // not saved
  // The inn's question while its window is open, and where its answer goes; not saved.
  bool InnPending = false;
  int32_t InnPrice = 0;
  uint64_t InnFrameSerial = 0;
  int32_t InnIndent = 0;
  // Where the last battle command's result goes, read when an escape ends the event; not saved.
  uint64_t BattleFrameSerial = 0;
  int32_t BattleIndent = 0;
  // Set by a command that ends this frame's run; not saved.
  bool StopRun = false;
  uint8_t KeyDigits, KeyOperators, KeyShift;
  uint8_t KeyDown, KeyLeft, KeyRight, KeyUp;

  TLcfgBaseScripter();
  ~TLcfgBaseScripter() override;
  TLcfgBaseScripter(const TLcfgBaseScripter&) = delete;
  TLcfgBaseScripter& operator=(const TLcfgBaseScripter&) = delete;

  static const TFieldTable<TLcfgBaseScripter>& Fields();
  static std::span<const TChunkIdRun> PrimeLacks();
  // Empties the stack and zeroes every field.
  void Clear() override;
  // What a clear leaves and a save does not hold, from the interpreter that stood before From.
  void KeepAcrossLoad(const TLcfgBaseScripter& From);

  // The end of the top frame's list (command 0, and command 12310).
  virtual void EndOfList();

  bool IsRunning() const { return Frames.Count() > 0; }
  bool IsWaiting() const { return WaitFrames > 0; }
  // Null when the stack is empty.
  TLcfgScriptData* TopFrame() const { return Frames.Items(Frames.Count() - 1); }

  // Clear, then one frame running a copy of List.
  void PushScript(int32_t EventId, const TLcfEventScriptList& List);
  // A frame running a copy of the database common event's list; the call limit applies.
  void PushCommonEvent(int32_t Id);
  // A frame on top running a copy of List; "Konnte Evnt nicht rufen." beyond the call limit.
  TLcfgScriptData& PushFrame(int32_t EventId, const TLcfEventScriptList& List);

  // One command of the top frame; false when the interpreter must wait.
  bool Step();
  // The main map interpreter's run, once a map frame after the characters moved.
  void UpdateMain();

  // From the frame's position, on to the first command at Command's indent (or the end).
  void SkipToSameIndent(TLcfgScriptData& Frame, const TLcfEventScriptLine& Command);
  // The character a TCharacterReference or a map event id names, ThisEvent the frame's event;
  // "Event ungültig." for one that does not exist.
  TLcfgCharacter* ResolveCharacter(int32_t Reference, const TLcfgScriptData& Frame);
  // The code of the enabled key groups' buttons, newly pressed or held; 0 for none.
  int32_t ReadKey(bool Pressed);
  // Writes a branch result of one of this interpreter's frames; false when it is gone.
  bool WriteBranchResult(uint64_t Serial, int32_t Indent, uint8_t Value);
  // After a load, for frames a save holds from an older version of the game: a frame of a map
  // event the map no longer has is dropped with every frame it called; a call of a common event
  // the database no longer has is passed over. Each is noted for the load (LoadNotes.h), as is a
  // position outside its list, where the frame ends.
  void DropWhatTheGameLacks();

  // ---- command handlers: called by Step with the frame (its position already past the
  // command) and the command. A handler that ends the frame returns at once.
  using THandler = void (TLcfgBaseScripter::*)(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);

  // flow
  void OnConditionalBranch(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnCase(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnJumpToLabel(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnLoopEnd(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnBreakLoop(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnEndEventProcessing(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnEraseEvent(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnCallEvent(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnCallCommonEvent(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnComment(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnWait(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnKeyInput(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnNothing(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  // messages
  void OnShowMessage(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnMessageOptions(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnFaceGraphic(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnShowChoices(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnInputNumber(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  // the shop and the name entry
  void OnShop(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnNameInput(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  // data
  void OnChangeSwitches(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnChangeVariables(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnTimerOperation(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnChangeGold(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnChangeItems(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnChangeParty(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnActorName(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnActorTitle(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnActorWalkingGraphic(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnActorFaceGraphic(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  // per actor (ForEachTargetActor)
  void OnChangeExperience(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnChangeLevel(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnChangeParameter(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnChangeSkills(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnChangeEquipment(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnChangeHp(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnChangeSp(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnChangeCondition(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnFullRecovery(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnSimulatedAttack(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnChangeClass(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnChangeBattleCommands(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);

  // screen, pictures, music and sound
  void OnEraseScreen(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnShowScreen(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnTintScreen(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnFlashScreen(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnShakeScreen(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnPanScreen(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnWeather(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnShowPicture(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnMovePicture(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnErasePicture(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnShowAnimationOnMap(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnPlayMusic(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnFadeOutMusic(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnMemorizeMusic(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnPlayMemorizedMusic(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnPlaySound(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnPlayMovie(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnSystemMusic(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnSystemSound(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnSystemGraphic(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnScreenTransition(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);

  // map and characters
  void OnTeleport(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnTeleportByVariables(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnMemorizePosition(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnRideVehicle(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnVehiclePosition(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnEventPosition(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnSwapEvents(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnTerrainIdToVariable(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnEventIdToVariable(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnHeroTransparency(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnFlashCharacter(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnSetMoveRoute(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnWaitForMoveRoutes(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnCancelMoveRoutes(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnChangeChipSet(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnChangePanorama(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnEncounterRate(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnTileSubstitution(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnTeleportTargets(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnEscapeTarget(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnTeleportAllowed(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnEscapeAllowed(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnSavingAllowed(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnMenuAllowed(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnVehicleGraphic(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);

  // the running battle
  void OnEnemyHp(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnEnemySp(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnEnemyCondition(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnShowHiddenEnemy(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnBattleBackground(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnBattleAnimation(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnBattleBranch(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnAbortBattle(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnForceEscape(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnBattleCommandRepeat(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);

  // scene hand-overs
  void OnBattle(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnInn(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnCallSaveMenu(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnCallMainMenu(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnGameOver(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  void OnReturnToTitle(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  // The battle command's troop, background, terrain and flags (not its result).
  static TLcfgBattleRequest BattleRequest(const TLcfEventScriptLine& Line);
  static TLcfgBattleRequest PrimeBattleRequest(const TLcfEventScriptLine& Line);

  // The actors a per-actor command names (p0 0 the party, 1 actor p1, 2 the actor in variable
  // p1), each given to Each; then, on the map, the game-over check.
  template <class F>
  void ForEachTargetActor(const TLcfEventScriptLine& Line, F Each);

  // The value of a selector and value pair: 0 the value, 1 the variable with that id, else 0.
  static int32_t ValueOf(int32_t Selector, int32_t Value);
  // The operand of command 10220 for one target (p4 kind, p5, p6).
  int32_t VariableOperand(const TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  // The result of command 10220's operation (p3) on Value, in 64 bits, clamped.
  static int32_t ApplyVariableOperation(int32_t Operation, int32_t Value, int32_t Operand);
  // Random(High - Low + 1) + Low over either order, in 64 bits.
  static int32_t RandomBetween(int32_t A, int32_t B);
  // The conditional branch's test (p0 and onward).
  bool BranchHolds(const TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  // The operand kinds of command 10220 that read the party, actors, characters and game values.
  int32_t PartyOperand(const TLcfgScriptData& Frame, int32_t Kind, int32_t A, int32_t B);
  // The branch tests on timers, gold, items, actors, characters and vehicles.
  bool PartyBranchHolds(const TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);
  // The older edition's battle branch: kinds 0 switch, 1 variable, 2 actor and 3 enemy can act.
  bool PrimeBattleBranchHolds(const TLcfgScriptData& Frame, const TLcfEventScriptLine& Line);

 protected:
  // The branch result at the command's indent := Value; true enters at once, otherwise on to
  // the next command at that indent.
  void Branch(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line, bool Enter);
  // What every data command that changes page conditions does after it.
  void RefreshPages();
  // The map scene teleports the hero now, or on its frame when this interpreter defers it.
  void Teleport(int32_t MapId, int32_t X, int32_t Y, TTeleportFacing Facing);
  // A parallel interpreter leaves teleports to the map scene and stops its run there.
  virtual bool DefersTeleport() const { return false; }
  // The branch result at Indent of the frame with that serial; -1 when the frame is gone.
  int32_t BranchResultOf(uint64_t Serial, int32_t Indent);
  // Once the inn's window has closed: a stay pays the price and rests. False while it is open.
  bool InnDone();
  // The interpreter waits max(1, Frames) frames.
  void WaitFor(int32_t Frames);
  // Holds the step back by the message window; true when it may go on.
  static bool WindowAllows(TLcfCommandWait Wait);
  // With the stack empty: the first auto-start common event, then the first requested map event
  // above it.
  void StartWaitingEvents();
  // Moves a page of pool lines into the window (a one-line battle page with OneLine); false
  // while the window is busy.
  bool TakePoolPage(bool OneLine);
  // Counts one frame of a running wait; false when none runs.
  bool CountWaitFrame();
  // The waits of Step (escape, inn, move routes, key input, decision key); false to wait.
  bool WaitsDone();
  // Clears the wait flags as the end of a frame does.
  void ClearWaits();
  // The step once a frame; Main: the main interpreter's rules.
  bool RunPass(bool Main);
};

class TLcfgScripter : public TLcfgBaseScripter {
 public:
  // No chunk of its own.
  std::span<const int32_t> FieldIds() const override { return RecordFieldIds(); }
  const TFieldPlan* FieldPlan() override { return &RecordFieldPlan(); }
};

// The parallel interpreter of a common event or map event: its one frame starts again when it
// ends.
class TLcfgRegularScripter : public TLcfgBaseScripter {
 public:
  // No chunk of its own.
  std::span<const int32_t> FieldIds() const override { return RecordFieldIds(); }
  const TFieldPlan* FieldPlan() override { return &RecordFieldPlan(); }
  void EndOfList() override;
  bool DefersTeleport() const override { return true; }
  // One run of up to 10000 commands; one turn of the list at most.
  void Update();
};

// Frames bound to a map event become unbound (EventId 0) in every interpreter: the map changed.
void DropEventLinksOfAllScripters();
// Whether the interpreter still exists.
bool IsLiveScripter(const TLcfgBaseScripter* Scripter);

// The one main map interpreter, owned by the save data; an idle interpreter before it is made.
extern TObjectView<TLcfgScripter> LcfgScripter;
// The map interpreter runs an event.
inline bool MapInterpreterRunning() { return LcfgScripter->IsRunning(); }
