// Event command lists of the demo game, written line by line into a record's own command list
// (the record encodes them into its command block when it is saved).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "data/LD_EventCommand.h"
#include "data/LD_EventScript.h"

namespace demo {

// Appends commands to a command list, which it first empties. Every list ends with End().
class TScript {
 public:
  explicit TScript(TLcfEventScriptList& List) : FList(List) { FList.Clear(); }

  TScript& Line(int32_t Code, int32_t Indent, const std::string& Text, std::initializer_list<int32_t> Args);

  // A message of up to four lines: the first, then the continuation lines.
  TScript& Message(int32_t Indent, std::initializer_list<const char*> Lines);
  // The face shown beside the following messages; an empty name hides it.
  TScript& Face(int32_t Indent, const std::string& Name, int32_t Index);
  // Switch Id on (true) or off.
  TScript& Switch(int32_t Indent, int32_t Id, bool On);
  // Variable Id increased by Amount.
  TScript& AddToVariable(int32_t Indent, int32_t Id, int32_t Amount);
  TScript& GainGold(int32_t Indent, int32_t Amount);
  // Every party member healed fully.
  TScript& RecoverParty(int32_t Indent);
  TScript& CallCommonEvent(int32_t Indent, int32_t Id);
  // Facing 1 up, 2 right, 3 down, 4 left; 0 keeps the hero's.
  TScript& Teleport(int32_t Indent, int32_t Map, int32_t X, int32_t Y, int32_t Facing);
  TScript& PlaySound(int32_t Indent, const std::string& Name);
  // A conditional branch on a switch being on; the lines that follow at Indent + 1 run when it
  // is, those after Else() when it is not; BranchEnd() closes it.
  TScript& IfSwitch(int32_t Indent, int32_t Id);
  TScript& Else(int32_t Indent) { return Line(CmdElseCase, Indent, "", {}); }
  TScript& BranchEnd(int32_t Indent) { return Line(CmdBranchEnd, Indent, "", {}); }
  TScript& End() { return Line(CmdEndOfList, 0, "", {}); }

 private:
  TLcfEventScriptList& FList;
};

}  // namespace demo
