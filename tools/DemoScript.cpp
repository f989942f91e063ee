#include "tools/DemoScript.h"

#include "data/Edition.h"

namespace demo {

TScript& TScript::Line(int32_t Code, int32_t Indent, const std::string& Text,
                       std::initializer_list<int32_t> Args) {
  TLcfEventScriptLine& L = FList.Add();
  L.Code = Code;
  L.Indent = Indent;
  L.Text = Text;
  L.SetArgCount(static_cast<int32_t>(Args.size()));
  int32_t I = 0;
  for (int32_t A : Args) L.SetArgs(I++, A);
  return *this;
}

TScript& TScript::Message(int32_t Indent, std::initializer_list<const char*> Lines) {
  bool First = true;
  for (const char* Text : Lines) {
    Line(First ? CmdShowMessage : CmdMessageLine, Indent, Text, {});
    First = false;
  }
  return *this;
}

TScript& TScript::Face(int32_t Indent, const std::string& Name, int32_t Index) {
  // Face index, on the right, mirrored.
  return Line(CmdFaceGraphic, Indent, Name, {Index, 0, 0});
}

TScript& TScript::Switch(int32_t Indent, int32_t Id, bool On) {
  // One switch (target 0) from Id to Id, operation 0 on or 1 off.
  return Line(CmdChangeSwitches, Indent, "", {0, Id, Id, On ? 0 : 1});
}

TScript& TScript::AddToVariable(int32_t Indent, int32_t Id, int32_t Amount) {
  // One variable, operation 1 (add), operand kind 0 (the constant).
  return Line(CmdChangeVariables, Indent, "", {0, Id, Id, 1, 0, Amount, 0});
}

TScript& TScript::GainGold(int32_t Indent, int32_t Amount) {
  return Line(CmdChangeGold, Indent, "", {0, 0, Amount});
}

TScript& TScript::RecoverParty(int32_t Indent) { return Line(CmdFullRecovery, Indent, "", {0, 0}); }

TScript& TScript::CallCommonEvent(int32_t Indent, int32_t Id) {
  // The older edition has no command of its own for it: the event call names the common event.
  if (PrimeRules()) return Line(CmdCallEvent, Indent, "", {0, Id, 0});
  return Line(CmdCallCommonEvent, Indent, "", {Id});
}

TScript& TScript::Teleport(int32_t Indent, int32_t Map, int32_t X, int32_t Y, int32_t Facing) {
  return Line(CmdTeleport, Indent, "", {Map, X, Y, Facing});
}

TScript& TScript::PlaySound(int32_t Indent, const std::string& Name) {
  // Volume, tempo, balance.
  return Line(CmdPlaySound, Indent, Name, {100, 100, 50});
}

TScript& TScript::IfSwitch(int32_t Indent, int32_t Id) {
  // Test 0 (a switch), switch Id, 0: is on; the else case is taken when it is off.
  return Line(CmdConditionalBranch, Indent, "", {0, Id, 0});
}

}  // namespace demo
