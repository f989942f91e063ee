// The event interpreter on its own: a command list written in a few lines, a host that stands in
// for the message window, pool and input, and the main interpreter stepped frame by frame over a
// fresh database and system state.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data/LD_CmnEvent.h"
#include "data/LD_DataBase.h"
#include "data/LD_EventCommand.h"
#include "data/LD_EventScript.h"
#include "data/LD_MonGroup.h"
#include "game/LGD_CommonEvent.h"
#include "game/LGD_Host.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "platform/headless/Headless.h"
#include "tests/testkit/TestHost.h"

namespace scriptkit {

// One command: code, indent, arguments, text.
struct TCmd {
  int32_t Code;
  int32_t Indent = 0;
  std::vector<int32_t> Args = {};
  std::string Text = "";
};

// The lines in order; an end command is added unless the last line is one.
inline TLcfEventScriptList Script(std::initializer_list<TCmd> Lines, bool AddEnd = true) {
  TLcfEventScriptList L;
  for (const TCmd& C : Lines) {
    TLcfEventScriptLine& Line = L.Add();
    Line.Code = C.Code;
    Line.Indent = C.Indent;
    Line.Text = C.Text;
    Line.SetArgCount(int32_t(C.Args.size()));
    for (size_t I = 0; I < C.Args.size(); ++I) Line.SetArgs(int32_t(I), C.Args[I]);
  }
  if (AddEnd && (L.Count() == 0 || L.Lines(L.Count() - 1).Code != CmdEndOfList)) L.Add();
  return L;
}

// Shorthands for the commands most tests use.
inline TCmd SetVar(int32_t Id, int32_t Value, int32_t Indent = 0) {
  return {CmdChangeVariables, Indent, {0, Id, Id, 0, 0, Value}};
}
inline TCmd AddVar(int32_t Id, int32_t Value, int32_t Indent = 0) {
  return {CmdChangeVariables, Indent, {0, Id, Id, 1, 0, Value}};
}
inline TCmd IfSwitch(int32_t Id, int32_t Indent = 0) { return {CmdConditionalBranch, Indent, {0, Id, 0}}; }
inline TCmd IfVar(int32_t Id, int32_t Op, int32_t Value, int32_t Indent = 0) {
  return {CmdConditionalBranch, Indent, {1, Id, 0, Value, Op}};
}
inline TCmd Else(int32_t Indent = 0) { return {CmdElseCase, Indent}; }
inline TCmd EndIf(int32_t Indent = 0) { return {CmdBranchEnd, Indent}; }
inline TCmd Wait(int32_t Tenths) { return {CmdWait, 0, {Tenths}}; }

// Page Id of troop 1 (the troop and its pages grow to it) with its condition flags and a list
// that sets variable 1 to the page id.
inline TLcfBattleEventPageItem& TroopPage(int32_t Id, uint16_t Flags) {
  TLcfMonGroupItem& Troop = *LcfMonGroup->FindOrCreate(1);
  while (Troop.Pages.Count() < Id) Troop.Pages.Add();
  TLcfBattleEventPageItem& P = *Troop.Pages.Find(Id);
  P.Trigger.Flags = Flags;
  P.Script = Script({SetVar(1, Id)});
  return P;
}

// The message window, pool and input as the interpreter sees them, kept in plain fields.
class TFakeHost : public testkit::TTestHost {
 public:
  bool Visible = false;
  int ClosingStep = 0;
  bool InSequence = false;
  std::vector<std::string> Lines;
  std::vector<std::string> Choices;
  int Pages = 0;
  uint8_t CancelValue = 0;
  TLcfgBranchResult Result;
  int32_t NumberDigits = 0, NumberVariable = 0;
  std::deque<std::string> Pool;
  uint32_t Pressed = 0, Held = 0;
  TKeypad Direction = TKeypad::None;
  bool SkipKey = false;
  int InputUpdates = 0;

  bool MessageVisible() override { return Visible; }
  int MessageClosingStep() override { return ClosingStep; }
  bool MessageInSequence() override { return InSequence; }
  int MessageLineCount() override { return int(Lines.size() + Choices.size()); }
  void StartMessagePage() override {
    Visible = true;
    ClosingStep = 0;
    InSequence = true;
    Lines.clear();
    Choices.clear();
    Result = {};
    CancelValue = 0;
    NumberDigits = NumberVariable = 0;
    ++Pages;
  }
  void AddMessageLine(const std::string& Line) override {
    if (MessageLineCount() < 4) Lines.push_back(Line);
  }
  void AddChoiceLine(const std::string& Line) override {
    if (MessageLineCount() < 4) Choices.push_back(Line);
  }
  void SetChoice(uint8_t Cancel, const TLcfgBranchResult& R) override {
    CancelValue = Cancel;
    Result = R;
  }
  void SetNumberInput(int32_t Digits, int32_t Variable) override {
    NumberDigits = Digits;
    NumberVariable = Variable;
  }
  void CloseMessage() override { Hide(); }
  bool PoolHasLines() override { return !Pool.empty(); }
  bool TakeMessagePage() override {
    if (Pool.empty() || (Visible && ClosingStep != 1)) return false;
    StartMessagePage();
    while (!Pool.empty() && Lines.size() < 4) {
      const std::string L = Pool.front();
      Pool.pop_front();
      if (!L.empty())
        Lines.push_back(L);
      else if (!Lines.empty())
        break;
    }
    if (Lines.empty()) Hide();
    return true;
  }
  uint32_t PressedButtons() override { return Pressed; }
  uint32_t HeldButtons() override { return Held; }
  TKeypad HeldDirection() override { return Direction; }
  void UpdateInput() override { ++InputUpdates; }
  void UpdateInputTwice() override { InputUpdates += 2; }
  bool SkipKeyHeld() override { return SkipKey; }

  // The player picks a case and the window closes at once.
  void Choose(uint8_t Case) {
    Result.Write(Case);
    Hide();
  }
  void Hide() {
    Visible = false;
    ClosingStep = 0;
    InSequence = false;
  }
};

class ScripterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::InstallHeadless();
    Db = std::make_unique<TLcfDataBase>();
    System = std::make_unique<TLcfgSystem>();
    LcfgSystem = System.get();
    Common = std::make_unique<TLcfgCommonEvent>();
    LcfgCommonEvent = Common.get();
    SetLcfgHost(&Host);
  }
  void TearDown() override {
    SetLcfgHost(nullptr);
    LcfgCommonEvent = nullptr;
    LcfgSystem = nullptr;
    Common.reset();
    System.reset();
    Db.reset();
  }

  // Database common event Id (the table grows to it) with a trigger and a list.
  TLcfCommonEventItem& CommonEvent(int32_t Id, uint8_t Trigger, const TLcfEventScriptList& List) {
    while (LcfCommonEvent->Count() < Id) LcfCommonEvent->Add()->Trigger = 5;
    TLcfCommonEventItem& C = *LcfCommonEvent->ItemById(Id);
    C.Trigger = Trigger;
    C.Script = List;
    Common->Reset();
    return C;
  }
  // The main interpreter starts List as the event it runs.
  void Run(const TLcfEventScriptList& List) { S.PushFrame(0, List); }
  void Frame() { S.UpdateMain(); }
  void Frames(int N) {
    for (int I = 0; I < N; ++I) S.UpdateMain();
  }
  // Frames run until the interpreter is idle; the count, or -1 after Limit.
  int FramesUntilIdle(int Limit = 1000) {
    for (int I = 1; I <= Limit; ++I) {
      S.UpdateMain();
      if (!S.IsRunning()) return I;
    }
    return -1;
  }
  int32_t Var(int32_t Id) const { return System->GetVariable(Id); }
  bool Switch(int32_t Id) const { return System->GetSwitch(Id) != 0; }

  TFakeHost Host;
  TLcfgScripter S;
  std::unique_ptr<TLcfDataBase> Db;
  std::unique_ptr<TLcfgSystem> System;
  std::unique_ptr<TLcfgCommonEvent> Common;
};

}  // namespace scriptkit
