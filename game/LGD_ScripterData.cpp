// Data commands: switches and variables, and what the party and its actors hold.
#include <algorithm>
#include <climits>

#include "data/Random.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"

namespace {

int32_t Variable(int32_t Id) { return LcfgSystem->GetVariable(Id); }

// The ids a switch or variable command changes: p0 0 the one p1, 1 the range p1..p2, 2 the one
// whose id is in variable p1. Empty (First > Last) for a reversed range or another target.
void Targets(const TLcfEventScriptLine& Line, int64_t& First, int64_t& Last) {
  switch (Line.Args(0)) {
    case 0:
      First = Last = Line.Args(1);
      return;
    case 1:
      First = Line.Args(1);
      Last = Line.Args(2);
      return;
    case 2:
      First = Last = Variable(Line.Args(1));
      return;
    default:
      First = 1;
      Last = 0;
  }
}

// Ids below 1 never exist, so a range starts no lower than 1. An id past the table's end grows
// it when written; growing it to the range's end at once leaves the same table, and a range
// reaching past the table's limit raises the out-of-memory error before anything changes.
template <typename GrowTo>
bool ExistingTargets(int64_t& First, int64_t& Last, int32_t Count, GrowTo Grow) {
  First = std::max<int64_t>(First, 1);
  if (First > Last) return false;
  if (Last > Count) Grow(int32_t(Last));
  return true;
}

}  // namespace

int32_t TLcfgBaseScripter::ValueOf(int32_t Selector, int32_t Value) {
  if (Selector == 0) return Value;
  if (Selector == 1) return Variable(Value);
  return 0;
}

int32_t TLcfgBaseScripter::RandomBetween(int32_t A, int32_t B) {
  const int64_t Low = std::min(A, B), High = std::max(A, B);
  // The span of two 32-bit ends needs 33 bits; the generator draws below 2^31.
  const int64_t Span = std::min<int64_t>(High - Low + 1, INT_MAX);
  return int32_t(Low + Random(int(Span)));
}

int32_t TLcfgBaseScripter::ApplyVariableOperation(int32_t Operation, int32_t Value, int32_t Operand) {
  const int64_t V = Value;
  int64_t O = Operand;
  if ((Operation == 4 || Operation == 5) && O == 0) O = 1;
  int64_t R = V;
  switch (Operation) {
    case 0:
      R = O;
      break;
    case 1:
      R = V + O;
      break;
    case 2:
      R = V - O;
      break;
    case 3:
      R = V * O;
      break;
    case 4:
      R = V / O;
      break;
    case 5:
      R = V % O;
      break;
    default:
      break;
  }
  return int32_t(std::clamp<int64_t>(R, -VariableLimit, VariableLimit));
}

int32_t TLcfgBaseScripter::VariableOperand(const TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  const int32_t A = Line.Args(5), B = Line.Args(6);
  switch (Line.Args(4)) {
    case 0:
      return A;
    case 1:
      return Variable(A);
    case 2:
      return Variable(Variable(A));
    case 3:
      return RandomBetween(A, B);
    default:
      return PartyOperand(Frame, Line.Args(4), A, B);
  }
}

void TLcfgBaseScripter::OnChangeSwitches(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  int64_t First = 0, Last = 0;
  Targets(Line, First, Last);
  if (ExistingTargets(First, Last, LcfgSystem->SwitchCount(),
                      [](int32_t N) { LcfgSystem->SetSwitchCount(N); }))
    for (int64_t Id = First; Id <= Last; ++Id) {
      const auto I = int32_t(Id);
      switch (Line.Args(3)) {
        case 0:
          LcfgSystem->SetSwitch(I, 1);
          break;
        case 1:
          LcfgSystem->SetSwitch(I, 0);
          break;
        case 2:
          LcfgSystem->SetSwitch(I, LcfgSystem->GetSwitch(I) ? 0 : 1);
          break;
        default:
          break;
      }
    }
  RefreshPages();
}

void TLcfgBaseScripter::OnChangeVariables(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  int64_t First = 0, Last = 0;
  Targets(Line, First, Last);
  if (ExistingTargets(First, Last, LcfgSystem->VariableCount(),
                      [](int32_t N) { LcfgSystem->SetVariableCount(N); }))
    for (int64_t Id = First; Id <= Last; ++Id) {
      const auto I = int32_t(Id);
      const int32_t Operand = VariableOperand(Frame, Line);
      LcfgSystem->SetVariable(I, ApplyVariableOperation(Line.Args(3), LcfgSystem->GetVariable(I), Operand));
    }
  RefreshPages();
}
