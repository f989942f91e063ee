// Flow commands: branches and their cases, labels, loops, calls, ending and erasing, comments,
// waits and key input.
#include <algorithm>
#include <climits>

#include "data/Edition.h"
#include "data/LD_EventCommand.h"
#include "game/LGD_Host.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_ScripterWorld.h"
#include "game/LGD_System.h"
#include "media/ChoraleProcs.h"

namespace {

// Operator codes 0 to 5 test equal, at least, at most, greater, less and not equal, in that order.
// Any other code fails, so the branch takes its false path. For example, Left 5, Right 3 and
// Operator 1 give 5 >= 3, which holds.
bool Compare(int32_t Left, int32_t Right, int32_t Operator) {
  switch (Operator) {
    case 0:
      return Left == Right;
    case 1:
      return Left >= Right;
    case 2:
      return Left <= Right;
    case 3:
      return Left > Right;
    case 4:
      return Left < Right;
    case 5:
      return Left != Right;
    default:
      return false;
  }
}

int32_t Variable(int32_t Id) { return LcfgSystem->GetVariable(Id); }

// The case value a case command enters on.
uint8_t CaseValue(const TLcfEventScriptLine& Line) {
  // A choice case enters on its own Args(0), cut to 8 bits. The other cases enter on the fixed
  // value 0, 1 or 2. OnCase compares this value with the result kept for the case's indent.
  switch (Line.Code) {
    case CmdChoiceCase:
      return uint8_t(Line.Args(0));
    case CmdBattleVictory:
    case CmdShopTraded:
    case CmdInnStayed:
      return 0;
    case CmdBattleDefeat:
      return 2;
    default:  // escape, nothing traded, declined, else, battle else
      return 1;
  }
}

}  // namespace

bool TLcfgBaseScripter::BranchHolds(const TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  // The older edition knows kinds 0 to 9 only (its one timer is kind 2).
  if (PrimeRules() && Line.Args(0) > 9) return false;
  // Args(0) picks the kind of test. Kinds 0, 1, 8 and 9 are decided here, and every other kind
  // goes to PartyBranchHolds.
  switch (Line.Args(0)) {
    case 0:
      // Args(2) 0 asks for the switch to be on, and any other value asks for it to be off. Switch
      // on with Args(2) 0 gives true == true, so the branch holds.
      return (LcfgSystem->GetSwitch(Line.Args(1)) != 0) == (Line.Args(2) == 0);
    case 1: {
      // Args(2) 0 compares against the constant Args(3), and any other value compares against
      // variable Args(3). For example, variable 4 holding 10, Args(3) 7 and Args(4) 3 test 10 > 7,
      // which holds.
      const int32_t Right = Line.Args(2) == 0 ? Line.Args(3) : Variable(Line.Args(3));
      return Compare(Variable(Line.Args(1)), Right, Line.Args(4));
    }
    case 8:
      return Frame.StartedByDecisionKey != 0;
    case 9:
      return Chorale().GetMusicLooping() != 0;
    default:
      return PartyBranchHolds(Frame, Line);
  }
}

void TLcfgBaseScripter::OnConditionalBranch(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  Branch(Frame, Line, BranchHolds(Frame, Line));
}

void TLcfgBaseScripter::OnCase(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  // The result is a reference into the frame's slot for this indent. Writing Consumed into it
  // means a later case at the same indent compares against Consumed, not against the result the
  // branch set.
  uint8_t& Result = Frame.BranchResult(Line.Indent);
  if (Result == CaseValue(Line)) {
    Result = TLcfgScriptData::Consumed;
    return;
  }
  // A case that does not match has its body skipped, up to the next line at the same indent.
  SkipToSameIndent(Frame, Line);
}

void TLcfgBaseScripter::OnNothing(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& /*Line*/) {}

void TLcfgBaseScripter::OnJumpToLabel(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  // The search starts at the first line, so the first label with the matching number wins.
  // Position goes to the line after the label. If no label matches, Position is left unchanged.
  for (int32_t I = 0; I < Frame.Script.Count(); ++I) {
    const TLcfEventScriptLine& L = Frame.Script.Lines(I);
    if (L.Code == CmdLabel && L.Args(0) == Line.Args(0)) {
      Frame.Position = I + 1;
      return;
    }
  }
}

void TLcfgBaseScripter::OnLoopEnd(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  for (int32_t I = std::min(Frame.Position - 2, Frame.Script.Count() - 1); I >= 0; --I) {
    const TLcfEventScriptLine& L = Frame.Script.Lines(I);
    if (L.Code == CmdLoopStart && L.Indent == Line.Indent) {
      Frame.Position = I + 1;
      return;
    }
  }
}

void TLcfgBaseScripter::OnBreakLoop(TLcfgScriptData& Frame, const TLcfEventScriptLine& /*Line*/) {
  // The scan stops on an end-of-list line, with Position left on it. Otherwise it stops just past
  // the first loop-end line it meets, whatever that line's indent.
  while (Frame.Position < Frame.Script.Count()) {
    const int32_t Code = Frame.Script.Lines(Frame.Position).Code;
    if (Code == CmdEndOfList) return;
    ++Frame.Position;
    if (Code == CmdLoopEnd) return;
  }
}

void TLcfgBaseScripter::OnEndEventProcessing(TLcfgScriptData& /*Frame*/,
                                             const TLcfEventScriptLine& /*Line*/) {
  EndOfList();
}

void TLcfgBaseScripter::OnEraseEvent(TLcfgScriptData& Frame, const TLcfEventScriptLine& /*Line*/) {
  // A frame whose EventId is 0 has no map event to erase.
  if (Frame.EventId != 0) scripterworld::EraseEvent(Frame.EventId);
}

void TLcfgBaseScripter::OnCallEvent(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  int32_t EventId = 0, PageId = 0;
  // Selector 0 pushes common event Args(1). Selector 1 names the event and page as constants, and
  // selector 2 reads both from variables. Any other selector does nothing.
  switch (Line.Args(0)) {
    case 0:
      PushCommonEvent(Line.Args(1));
      return;
    case 1:
      EventId = WithThisEvent(Line.Args(1), Frame.EventId);
      PageId = Line.Args(2);
      break;
    case 2:
      EventId = Variable(Line.Args(1));
      PageId = Variable(Line.Args(2));
      break;
    default:
      return;
  }
  PushFrame(EventId, scripterworld::EventPageList(EventId, PageId));
}

void TLcfgBaseScripter::OnCallCommonEvent(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  PushCommonEvent(Line.Args(0));
}

void TLcfgBaseScripter::OnComment(TLcfgScriptData& Frame, const TLcfEventScriptLine& /*Line*/) {
  // The comment's continuation lines are stepped over, so they never run as commands.
  while (Frame.Position < Frame.Script.Count() && Frame.Script.Lines(Frame.Position).Code == CmdCommentLine)
    ++Frame.Position;
}

void TLcfgBaseScripter::OnWait(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  // The older edition has no decision-key wait: any p1 waits frames only.
  if (Line.Args(1) != 0 && !PrimeRules()) {
    WaitingForDecisionKey = 1;
    LcfgHost().UpdateInput();
    return;
  }
  // Tenths of a second become frames at 6 per tenth, computed in 64 bits and clamped to at least
  // 1. For example, 15 gives 90 frames, and 0 still waits one frame.
  WaitFrames = int32_t(std::clamp<int64_t>(int64_t(Line.Args(0)) * 6, 1, INT32_MAX));
}

void TLcfgBaseScripter::OnKeyInput(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  const auto Flag = [&Line](int32_t I) { return uint8_t(Line.Args(I) != 0); };
  KeyVariable = Line.Args(0);
  KeyDirections = Flag(2);
  KeyDecision = Flag(3);
  KeyCancel = Flag(4);
  // Every optional flag is cleared first, so a shorter command keeps nothing from an earlier key
  // input.
  KeyDigits = KeyOperators = KeyShift = MeasureKeyTime = 0;
  KeyDown = KeyLeft = KeyRight = KeyUp = 0;
  KeyTimeVariable = 0;
  // The older edition reads p0 to p4 whatever follows them.
  const int32_t N = PrimeRules() ? std::min(Line.ArgCount(), 5) : Line.ArgCount();
  // With 11 or more arguments, digits, operators, the time variable and timing come from 5 to 8,
  // and shift and the four separate directions from 9 to 13. The combined direction flag is turned
  // off in this case.
  if (N >= 11) {
    KeyDigits = Flag(5);
    KeyOperators = Flag(6);
    KeyTimeVariable = Line.Args(7);
    MeasureKeyTime = Flag(8);
    KeyDirections = 0;
    KeyShift = Flag(9);
    KeyDown = Flag(10);
    KeyLeft = Flag(11);
    KeyRight = Flag(12);
    KeyUp = Flag(13);
  } else if (N == 10) {
    KeyDirections = 0;
    KeyShift = Flag(5);
    KeyDown = Flag(6);
    KeyLeft = Flag(7);
    KeyRight = Flag(8);
    KeyUp = Flag(9);
  } else if (N >= 6) {
    KeyDigits = Flag(5);
    KeyOperators = Flag(6);
    KeyTimeVariable = Line.Args(7);
    MeasureKeyTime = Flag(8);
  }
  // If all four separate directions are set, they fold into the single direction flag. For
  // example, down, left, right and up all 1 end as KeyDirections 1 and the four flags 0.
  if (N > 5 && KeyDown && KeyLeft && KeyRight && KeyUp) {
    KeyDown = KeyLeft = KeyRight = KeyUp = 0;
    KeyDirections = 1;
  }
  if (MeasureKeyTime) KeyTimeCounter = 0;
  // A nonzero Args(1) waits for a key. Otherwise the key is read now, stored in the variable, and
  // the pages are refreshed after that write.
  if (Line.Args(1) != 0) {
    WaitingForKeyInput = 1;
    LcfgHost().UpdateInput();
    return;
  }
  LcfgSystem->SetVariable(KeyVariable, ReadKey(false));
  RefreshPages();
}
