// Message commands: the message with its continuation lines, choices and number input merged into
// its window where they fit, the message options and the face.
#include "data/LD_EventCommand.h"
#include "game/LGD_Host.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"

namespace {

constexpr int MaxLines = 4;
// A choices command whose cancel behaviour has a case of its own: that case is not a row.
constexpr int32_t CancelHasItsOwnCase = 5;

// A new page unless the window is up and not closing, with the face shown beside it.
void EnsurePage() {
  TLcfgHost& Host = LcfgHost();
  if (Host.MessageVisible() && Host.MessageClosingStep() == 0) return;
  LcfgSystem->MessageFromEvent = true;
  Host.StartMessagePage();
}

// The rows of the choices command at Index: the cases at its indent that follow it.
int ChoiceRows(const TLcfEventScriptList& Script, int32_t Index) {
  const TLcfEventScriptLine& Choices = Script.Lines(Index);
  int Rows = 0;
  for (int32_t I = Index + 1; I < Script.Count(); ++I) {
    const TLcfEventScriptLine& L = Script.Lines(I);
    if (L.Indent != Choices.Indent) continue;
    if (L.Code != CmdChoiceCase) break;
    ++Rows;
  }
  return Choices.Args(0) == CancelHasItsOwnCase ? Rows - 1 : Rows;
}

}  // namespace

void TLcfgBaseScripter::OnShowMessage(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  TLcfgHost& Host = LcfgHost();
  LcfgSystem->MessageFromEvent = true;
  Host.StartMessagePage();
  Host.AddMessageLine(Line.Text);
  const TLcfEventScriptList& Script = Frame.Script;
  while (Frame.Position < Script.Count() && Script.Lines(Frame.Position).Code == CmdMessageLine)
    Host.AddMessageLine(Script.Lines(Frame.Position++).Text);
  WaitingForMessage = 1;
  if (Frame.Position >= Script.Count()) return;
  const TLcfEventScriptLine& Next = Script.Lines(Frame.Position);
  if (Next.Code == CmdShowChoices) {
    if (ChoiceRows(Script, Frame.Position) + Host.MessageLineCount() > MaxLines) return;
    ++Frame.Position;
    OnShowChoices(Frame, Next);
  } else if (Next.Code == CmdInputNumber && Host.MessageLineCount() < MaxLines) {
    ++Frame.Position;
    OnInputNumber(Frame, Next);
  }
}

void TLcfgBaseScripter::OnMessageOptions(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  LcfgSystem->MessageBackground = Line.Args(0);
  LcfgSystem->MessagePosition = Line.Args(1);
  LcfgSystem->MessageAvoidsHero = Line.Args(2) != 0;
  LcfgSystem->EventsMoveDuringMessages = Line.Args(3) != 0;
}

void TLcfgBaseScripter::OnFaceGraphic(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  LcfgSystem->FaceFile = Line.Text;
  LcfgSystem->FaceIndex = Line.Args(0);
  LcfgSystem->FaceOnRight = Line.Args(1);
  LcfgSystem->FaceFlipped = Line.Args(2) != 0;
  LcfgSystem->RefreshFace();
}

void TLcfgBaseScripter::OnShowChoices(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  TLcfgHost& Host = LcfgHost();
  EnsurePage();
  for (int32_t I = Frame.Position; I < Frame.Script.Count(); ++I) {
    const TLcfEventScriptLine& L = Frame.Script.Lines(I);
    if (L.Indent != Line.Indent) continue;
    if (L.Code != CmdChoiceCase || L.Args(0) < 0 || L.Args(0) > 3) break;
    Host.AddChoiceLine(L.Text);
  }
  WaitingForMessage = 1;
  Frame.GrowBranchResults(TLcfgScriptData::ClampIndent(Line.Indent) + 1);
  Host.SetChoice(uint8_t(Line.Args(0)), TLcfgBranchResult(*this, Frame, Line.Indent));
}

void TLcfgBaseScripter::OnInputNumber(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  EnsurePage();
  LcfgHost().SetNumberInput(Line.Args(0), Line.Args(1));
  WaitingForMessage = 1;
}

void TLcfgBaseScripter::OnShop(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  LcfgSystem->MessageFromEvent = true;
  std::vector<int32_t> Goods;
  for (int32_t I = 4; I < Line.ArgCount(); ++I) Goods.push_back(Line.Args(I));
  Frame.GrowBranchResults(TLcfgScriptData::ClampIndent(Line.Indent) + 1);
  LcfgHost().OpenShop(ShopModeOf(Line.Args(0)), Line.Args(1), std::move(Goods),
                      TLcfgBranchResult(*this, Frame, Line.Indent));
  LcfgSystem->SetScene(TSceneId::Shop);
}

void TLcfgBaseScripter::OnNameInput(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  LcfgHost().OpenNameInput(Line.Args(0), Line.Args(1), Line.Args(2) != 0);
  LcfgSystem->SetScene(TSceneId::Name);
}
