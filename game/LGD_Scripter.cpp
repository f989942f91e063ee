/*
 * Implements the interpreter's frame stack, its single command step and the per-frame runs of the
 * main and parallel interpreters. Step first settles pending waits (WaitsDone), then runs one
 * command of the top frame through the dispatch table. The position is advanced before the handler
 * runs, so a handler that jumps overwrites it. UpdateMain and TLcfgRegularScripter::Update repeat
 * Step up to MaxCommandsPerFrame times and leave as soon as a wait, a message, a scene request or
 * another gate stops them. A list of live interpreters, filled by the constructor and emptied by
 * the destructor, lets result handles and map changes reach every interpreter without owning any.
 */
#include "game/LGD_Scripter.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "data/Direction.h"
#include "data/Edition.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_EventCommand.h"
#include "data/LD_Table.h"
#include "game/LGD_CommonEvent.h"
#include "game/LGD_Host.h"
#include "game/LGD_Map.h"
#include "game/LGD_ScripterCommands.h"
#include "game/LGD_ScripterWorld.h"
#include "game/LGD_System.h"
#include "game/LoadNotes.h"
#include "media/MultiInput.h"

TObjectView<TLcfgScripter> LcfgScripter;

namespace {

// Interpreters alive, so that a result handle never writes through one that is gone.
std::vector<const TLcfgBaseScripter*>& LiveScripters() {
  // A function-local static, so the list exists before any interpreter constructed during static
  // initialisation registers itself.
  static std::vector<const TLcfgBaseScripter*> Live;
  return Live;
}

[[noreturn]] void AssertionFailure(int Line) { throw ELcfgAssertion("LGD_Scripter", Line); }

}  // namespace

bool IsLiveScripter(const TLcfgBaseScripter* Scripter) {
  const auto& Live = LiveScripters();
  // Only pointers are compared, so this may be asked about a pointer to an interpreter that is
  // already destroyed.
  return std::find(Live.begin(), Live.end(), Scripter) != Live.end();
}

void DropEventLinksOfAllScripters() {
  for (const TLcfgBaseScripter* S : LiveScripters())
    for (int32_t I = 0; I < S->Frames.Count(); ++I) {
      TLcfgScriptData& Frame = *S->Frames.Items(I);
      // With both cleared, a later EndOfList of these frames releases no event and clears no face,
      // because LastOfEvent needs a nonzero id.
      Frame.EventId = 0;
      Frame.StartsEvent = false;
    }
}

TLcfgBaseScripter::TLcfgBaseScripter() {
  // The destructor erases the entry again, so the list holds only live interpreters.
  LiveScripters().push_back(this);
  Clear();
}

TLcfgBaseScripter::~TLcfgBaseScripter() { std::erase(LiveScripters(), this); }

void TLcfgBaseScripter::KeepAcrossLoad(const TLcfgBaseScripter& From) {
  KeyTimeCounter = From.KeyTimeCounter;
  InnPending = From.InnPending;
  InnPrice = From.InnPrice;
  InnFrameSerial = From.InnFrameSerial;
  InnIndent = From.InnIndent;
  BattleFrameSerial = From.BattleFrameSerial;
  BattleIndent = From.BattleIndent;
  StopRun = From.StopRun;
}

const TFieldTable<TLcfgBaseScripter>& TLcfgBaseScripter::Fields() {
  using S = TLcfgBaseScripter;
  // Every one-byte flag reads as 0 when its chunk is absent.
  const auto Byte = [](int32_t Id, uint8_t S::*M) { return FixedField(Id, M, uint8_t(0)); };
  static const TFieldTable<S> Table = {
      ListField(1, &S::Frames),
      Byte(4, &S::WaitingForMessage),
      Byte(11, &S::EndOnEscape),
      Byte(13, &S::WaitingForMoveRoutes),
      Byte(21, &S::WaitingForKeyInput),
      IntField(22, &S::KeyVariable, 0),
      Byte(23, &S::KeyDirections),
      Byte(24, &S::KeyDecision),
      Byte(25, &S::KeyCancel),
      Byte(26, &S::KeyDigits),
      Byte(27, &S::KeyOperators),
      Byte(28, &S::KeyShift),
      IntField(31, &S::WaitFrames, 0),
      IntField(32, &S::KeyTimeVariable, 0),
      Byte(35, &S::KeyDown),
      Byte(36, &S::KeyLeft),
      Byte(37, &S::KeyRight),
      Byte(38, &S::KeyUp),
      Byte(41, &S::MeasureKeyTime),
      Byte(42, &S::WaitingForDecisionKey),
  };
  return Table;
}

std::span<const TChunkIdRun> TLcfgBaseScripter::PrimeLacks() {
  // Each run names first and last chunk id: 26–28 the digit, operator and shift groups, 32 the
  // key-time variable, 35–38 the four single direction keys, 41–42 key-time measuring and the
  // decision-key wait.
  static constexpr TChunkIdRun Runs[] = {{26, 28}, {32, 32}, {35, 38}, {41, 42}};
  return Runs;
}

void TLcfgBaseScripter::Clear() {
  TCatalogRecord::Clear();
  // KeyTimeCounter has no chunk in the field table, so it is zeroed here explicitly.
  KeyTimeCounter = 0;
}

// ---- frames

TLcfgScriptData& TLcfgBaseScripter::PushFrame(int32_t EventId, const TLcfEventScriptList& List) {
  // Checked before Add, so a refused call leaves the stack unchanged. With 1000 frames the push is
  // allowed, giving 1001; the next call sees 1001 > 1000 and throws.
  if (Frames.Count() > MaxCallDepth) throw ELcfTableError(EditionInfo().Tables.EventCall);
  TLcfgScriptData& Frame = *Frames.Add();
  Frame.Script = List;
  Frame.EventId = EventId;
  return Frame;
}

void TLcfgBaseScripter::PushScript(int32_t EventId, const TLcfEventScriptList& List) {
  Clear();
  PushFrame(EventId, List);
}

// EventId 0: the frame belongs to no map event, so ending it releases none.
void TLcfgBaseScripter::PushCommonEvent(int32_t Id) { PushFrame(0, LcfCommonEvent->ItemById(Id)->Script); }

void TLcfgBaseScripter::ClearWaits() {
  WaitingForMessage = 0;
  WaitingForMoveRoutes = 0;
  WaitingForKeyInput = 0;
  WaitingForDecisionKey = 0;
  MeasureKeyTime = 0;
  KeyTimeCounter = 0;
  WaitFrames = 0;
}

void TLcfgBaseScripter::EndOfList() {
  const TLcfgScriptData* Top = TopFrame();
  if (Top) {
    // Only the bottom frame of a map event counts as its last. A frame pushed for a requested
    // event (StartsEvent) releases its event even when it sits above an auto-start common frame,
    // where Count is 2.
    const bool LastOfEvent = Frames.Count() == 1 && Top->EventId != 0;
    if (LastOfEvent || Top->StartsEvent) scripterworld::ReleaseEvent(Top->EventId);
    if (LastOfEvent) {
      LcfgSystem->FaceFile.clear();
      LcfgSystem->RefreshFace();
    }
    // The id is read from Top before Remove, while the frame still exists.
    Frames.Remove(Top->Id());
  }
  // Runs even on an empty stack, so no wait outlives the frame that set it.
  ClearWaits();
}

void TLcfgBaseScripter::DropWhatTheGameLacks() {
  for (int32_t I = 0; I < Frames.Count(); ++I) {
    TLcfgScriptData& Frame = *Frames.Items(I);
    if (Frame.EventId != 0 && !LcfgMap->Events.Find(Frame.EventId)) {
      NoteLoadFallback("map event " + std::to_string(Frame.EventId) +
                       " is not on the map, its running commands are dropped");
      while (Frames.Count() > I) Frames.Remove(TopFrame()->Id());
      ClearWaits();
      return;
    }
    const int32_t Count = Frame.Script.Count();
    // Only noted: Step's position check ends such a frame when it reaches the top.
    if (Frame.Position < 0 || Frame.Position > Count)
      NoteLoadFallback("a running event's position " + std::to_string(Frame.Position) + " is outside its " +
                       std::to_string(Count) + " commands, it ends there");
    for (int32_t L = 0; L < Count; ++L) {
      TLcfEventScriptLine& Line = Frame.Script.Lines(L);
      // The older edition has no command 1005: it is passed over whatever it names.
      const bool Calls = (Line.Code == CmdCallCommonEvent && !PrimeRules()) ||
                         (Line.Code == CmdCallEvent && Line.Args(0) == 0);
      // The id sits in p0 for a common event call and in p1 for a call event whose p0 is 0.
      // Example: a call event with args (0, 12) and no common event 12 becomes a comment.
      const int32_t Id = Line.Code == CmdCallCommonEvent ? Line.Args(0) : Line.Args(1);
      if (!Calls || LcfCommonEvent->Find(Id)) continue;
      NoteLoadFallback("a running event calls common event " + std::to_string(Id) +
                       ", which is not in the database: the call is passed over");
      // Rewriting the code keeps the list's length and indices, so saved positions still point at
      // the same commands.
      Line.Code = CmdComment;
    }
  }
}

bool TLcfgBaseScripter::WriteBranchResult(uint64_t Serial, int32_t Indent, uint8_t Value) {
  // Searches from the top; serials are unique, so the first match is the frame. A popped frame
  // gives false.
  for (int32_t I = Frames.Count() - 1; I >= 0; --I) {
    TLcfgScriptData& Frame = *Frames.Items(I);
    if (Frame.Serial() != Serial) continue;
    Frame.BranchResult(Indent) = Value;
    return true;
  }
  return false;
}

// ---- branching

void TLcfgBaseScripter::SkipToSameIndent(TLcfgScriptData& Frame, const TLcfEventScriptLine& Command) {
  const int32_t Count = Frame.Script.Count();
  Frame.Position = std::max(Frame.Position, 0);
  while (Frame.Position < Count && Frame.Script.Lines(Frame.Position).Indent != Command.Indent)
    ++Frame.Position;
}

void TLcfgBaseScripter::Branch(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line, bool Enter) {
  uint8_t& Result = Frame.BranchResult(Line.Indent);
  if (Enter) {
    // Consumed marks that a case at this indent was entered.
    Result = TLcfgScriptData::Consumed;
    return;
  }
  // Not entered: the byte becomes 1, the case to enter at this indent, and the position moves to
  // the next command at that indent.
  Result = 1;
  SkipToSameIndent(Frame, Line);
}

void TLcfgBaseScripter::RefreshPages() { scripterworld::RefreshPages(); }

TLcfgCharacter* TLcfgBaseScripter::ResolveCharacter(int32_t Reference, const TLcfgScriptData& Frame) {
  if (TLcfgCharacter* C = ReferencedCharacter(WithThisEvent(Reference, Frame.EventId))) return C;
  throw ELcfTableError(EditionInfo().Tables.Event);
}

// ---- keys

int32_t TLcfgBaseScripter::ReadKey(bool Pressed) {
  TLcfgHost& Host = LcfgHost();
  const uint32_t Bits = Pressed ? Host.PressedButtons() : Host.HeldButtons();
  const auto Has = [Bits](int Button) { return (Bits >> Button & 1) != 0; };
  int32_t Code = 0;
  if (KeyDirections) {
    if (Pressed) {
      // Later buttons overwrite earlier ones: up wins over right, left and down.
      const int Order[] = {InputDown, InputLeft, InputRight, InputUp};
      // Later buttons overwrite earlier ones: down 1, left 2, right 3, up 4. Down and up pressed
      // together give 4.
      for (int K = 0; K < 4; ++K)
        if (Has(Order[K])) Code = K + 1;
    } else if (const TKeypad D = Host.HeldDirection(); D != TKeypad::None) {
      Code = int32_t(D) / 2;  // the keypad number halved: 1 down, 2 left, 3 right, 4 up
    }
  }
  if (KeyDecision && Has(InputDecision)) Code = 5;
  // Checked after decision, so both pressed give 6.
  if (KeyCancel && Has(InputCancel)) Code = 6;
  // The older edition has no further key groups.
  if (PrimeRules()) return Code;
  if (KeyDigits)
    for (int D = 0; D <= 9; ++D)
      if (Has(InputDigit0 + D)) Code = 10 + D;
  if (KeyOperators)
    for (int K = 0; K < 5; ++K)
      if (Has(InputPlus + K)) Code = 20 + K;
  if (KeyShift && Has(InputShift)) Code = 7;
  if (KeyDown && Has(InputDown)) Code = 1;
  if (KeyLeft && Has(InputLeft)) Code = 2;
  if (KeyRight && Has(InputRight)) Code = 3;
  // Each later test overwrites the code, so the single direction keys win over shift, which wins
  // over operators (20..24) and digits (10..19). Decision and up both enabled and pressed give 4.
  if (KeyUp && Has(InputUp)) Code = 4;
  return Code;
}

// ---- the step

bool TLcfgBaseScripter::WaitsDone() {
  TLcfgHost& Host = LcfgHost();
  if (EndOnEscape) {
    EndOnEscape = 0;
    // EndOnEscape is checked once and then cleared. A result byte of 1 ends the frame; a gone
    // frame gives -1 and nothing ends.
    if (BranchResultOf(BattleFrameSerial, BattleIndent) == 1) {
      EndOfList();
      return false;
    }
  }
  if (!InnDone()) return false;
  if (WaitingForMoveRoutes) {
    if (scripterworld::MoveRoutesRunning()) return false;
    WaitingForMoveRoutes = 0;
  }
  if (WaitingForKeyInput) {
    if (Host.MessageVisible()) return false;
    LcfgSystem->SetVariable(KeyVariable, ReadKey(true));
    RefreshPages();
    // The variable is written and the pages refreshed every frame, even with 0, so page conditions
    // see it. The wait holds until some enabled key gives a nonzero code.
    if (LcfgSystem->GetVariable(KeyVariable) == 0) return false;
    WaitingForKeyInput = 0;
    // Integer division: a counter of 125 stores 20.
    if (MeasureKeyTime) LcfgSystem->SetVariable(KeyTimeVariable, KeyTimeCounter / 6);
  }
  if (WaitingForDecisionKey) {
    if (Host.MessageVisible()) return false;
    // Either the decision button or any enabled key group ends the wait.
    if ((Host.PressedButtons() >> InputDecision & 1) == 0 && ReadKey(true) == 0) return false;
    WaitingForDecisionKey = 0;
  }
  return true;
}

bool TLcfgBaseScripter::WindowAllows(TLcfCommandWait Wait) {
  if (Wait == TLcfCommandWait::None || Wait == TLcfCommandWait::Marker) return true;
  TLcfgHost& Host = LcfgHost();
  if (!Host.MessageVisible()) return true;
  // While the window shows, only a message command passes, and only when the window is closing and
  // in a sequence.
  return Wait == TLcfCommandWait::Message && Host.MessageClosingStep() > 0 && Host.MessageInSequence();
}

bool TLcfgBaseScripter::Step() {
  if (!WaitsDone()) return false;
  TLcfgScriptData* Frame = TopFrame();
  if (!Frame) {
    // The older edition's step does nothing without a frame.
    if (PrimeRules()) return false;
    // In the newer rules an empty stack here throws ELcfgAssertion.
    AssertionFailure(3288);
  }
  // A list that runs out without its end command ends as if it had one.
  if (Frame->Position < 0 || Frame->Position >= Frame->Script.Count()) {
    EndOfList();
    return true;
  }
  const TLcfEventScriptLine& Line = Frame->Script.Lines(Frame->Position);
  const TCommandDispatch* Dispatch = FindDispatch(Line.Code);
  // An unknown code has no dispatch entry: it passes this gate and is only stepped over.
  if (Dispatch && !WindowAllows(Dispatch->Wait)) return false;
  // Advanced first, so a handler sees the position past its command, and a jump replaces it.
  ++Frame->Position;
  if (Line.Code == CmdEndOfList)
    EndOfList();
  else if (Dispatch && Dispatch->Handler)
    (this->*Dispatch->Handler)(*Frame, Line);
  return true;
}

// ---- the runs

void TLcfgBaseScripter::StartWaitingEvents() {
  if (const TLcfCommonEventItem* Common = LcfgCommonEvent->FirstAutoStart()) {
    // The common event is pushed first, so a requested map event pushed next sits above it and
    // runs first.
    PushFrame(0, Common->Script);
    LcfgSystem->FaceFile.clear();
  }
  int32_t EventId = 0;
  const TLcfEventScriptList* List = nullptr;
  uint8_t ByKey = 0;
  if (scripterworld::TakeRequestedEvent(EventId, List, ByKey)) {
    TLcfgScriptData& Frame = PushFrame(EventId, *List);
    Frame.StartedByDecisionKey = ByKey;
    // Marks the frame so that its end releases the event even when it is not the bottom frame.
    Frame.StartsEvent = true;
    LcfgSystem->FaceFile.clear();
  }
}

bool TLcfgBaseScripter::CountWaitFrame() {
  if (WaitFrames <= 0) return false;
  // A wait of 3 returns true three times, one per frame, because the runs return on true; the
  // fourth call returns false.
  --WaitFrames;
  return true;
}

bool TLcfgBaseScripter::TakePoolPage(bool OneLine) {
  TLcfgHost& Host = LcfgHost();
  // A visible window takes a page only at closing step 1.
  if (Host.MessageVisible() && Host.MessageClosingStep() != 1) return false;
  // No face beside lines that come from the pool.
  LcfgSystem->MessageFromEvent = false;
  if (OneLine)
    Host.TakeBattleMessagePage();
  else
    Host.TakeMessagePage();
  // The wait is set only when the page brought lines.
  if (Host.MessageLineCount() > 0) WaitingForMessage = 1;
  return true;
}

void TLcfgBaseScripter::UpdateMain() {
  TLcfgHost& Host = LcfgHost();
  // The older edition has no battle-scene gate: the main run goes on every map frame.
  if (!PrimeRules() && !Host.EventsMayRun()) return;
  for (int32_t Pass = 0; Pass < MaxCommandsPerFrame; ++Pass) {
    // The runs return on a counted wait, so one wait frame passes per map frame.
    if (CountWaitFrame()) return;
    if (Host.SkipKeyHeld()) {
      if (IsRunning()) {
        Host.CloseMessage();
        scripterworld::CancelHeroRoute();
        // The skip key ends only the top frame, after closing the window and cancelling the hero's
        // route.
        EndOfList();
      }
      return;
    }
    if (Host.PoolHasLines()) {
      TakePoolPage(false);
      return;
    }
    if (!IsRunning()) {
      StartWaitingEvents();
      if (!IsRunning()) return;
    }
    // Waits while an open window is not closing or the hero is busy.
    if ((Host.MessageVisible() && Host.MessageClosingStep() == 0) || scripterworld::HeroBusy()) return;
    if (MeasureKeyTime) ++KeyTimeCounter;
    // A scene request stops the run, so the scene change happens before further commands.
    if (!Step() || (LcfgSystem->SceneRequest != 0)) return;
  }
}

void TLcfgRegularScripter::EndOfList() {
  if (Frames.Count() >= 2) {
    TLcfgBaseScripter::EndOfList();
    return;
  }
  // With one frame, the list starts again at 0. There is no ClearWaits and no event release; an
  // empty stack does nothing.
  if (TLcfgScriptData* Frame = TopFrame()) Frame->Position = 0;
}

void TLcfgRegularScripter::Update() {
  TLcfgHost& Host = LcfgHost();
  for (int32_t Pass = 0; Pass < MaxCommandsPerFrame; ++Pass) {
    if (!IsRunning()) return;
    if (CountWaitFrame()) return;
    // Holds the run while the window shows; otherwise the message wait flag is dropped.
    if (WaitingForMessage && Host.MessageVisible()) return;
    WaitingForMessage = 0;
    if (MeasureKeyTime) ++KeyTimeCounter;
    if (!Step() || !IsRunning()) return;
    if (StopRun) {
      StopRun = false;
      return;
    }
    const TLcfgScriptData& Top = *TopFrame();
    // Stops when the frame's map event is no longer active.
    if (Top.EventId != 0 && !scripterworld::EventActive(Top.EventId)) return;
    if (LcfgSystem->SceneRequest != 0) return;
    // The only frame wrapped to 0, so the list runs at most one turn per frame instead of 10000
    // commands.
    if (Frames.Count() == 1 && Top.Position == 0) return;
  }
}
