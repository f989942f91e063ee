// Commands that hand over to other scenes: battle, inn, save, menu, game over and the title. The
// scenes take them through the interpreter's host; a scene the program lacks returns to the map.
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/Edition.h"
#include "data/LD_Ground.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Host.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "media/ChoraleProcs.h"

namespace {

const TLcfGroundItem* Ground(int32_t Terrain) { return LcfGround->Find(Terrain); }
std::string BackdropOf(int32_t Terrain) {
  const TLcfGroundItem* G = Ground(Terrain);
  return G ? G->Backdrop : std::string();
}

}  // namespace

// Layouts with seven or more arguments carry the battle condition; nine or more add the layout and
// the terrain, and both otherwise default to 1. Args(0)=0 takes the troop from Args(1), 1 resolves
// it through ValueOf(1, Args(1)), and any other value gives troop 0.
TLcfgBattleRequest TLcfgBaseScripter::BattleRequest(const TLcfEventScriptLine& Line) {
  if (PrimeRules()) return PrimeBattleRequest(Line);
  TLcfgBattleRequest R;
  R.StartedByEvent = true;
  R.Condition = Line.ArgCount() >= 7 ? TBattleCondition(Line.Args(6)) : TBattleCondition::Normal;
  const bool Long = Line.ArgCount() >= 9;
  R.Layout = Long ? Line.Args(7) : 1;
  const int32_t TerrainArg = Long ? Line.Args(8) : 1;
  R.TroopId = Line.Args(0) == 0 ? Line.Args(1) : Line.Args(0) == 1 ? ValueOf(1, Line.Args(1)) : 0;
  // Args(2)=1 uses the line's text with terrain 0, and 2 uses the terrain argument's backdrop. Any
  // other value prefers the system's battle background and falls back to the party's current
  // terrain.
  switch (Line.Args(2)) {
    case 1:
      R.Backdrop = Line.Text;
      R.TerrainId = 0;
      break;
    case 2:
      R.TakesLayout = false;
      R.Backdrop = BackdropOf(TerrainArg);
      R.TerrainId = TerrainArg;
      break;
    default:
      R.TakesLayout = false;
      if (!LcfgSystem->BattleBackground.empty()) {
        R.Backdrop = LcfgSystem->BattleBackground;
        R.TerrainId = LcfgSystem->BattleTerrainId;
      } else {
        R.TerrainId = LcfgParty->TerrainId();
        R.Backdrop = BackdropOf(R.TerrainId);
      }
      break;
  }
  R.EscapeAllowed = Line.Args(3) > 0;
  // The defeat flag is inverted: Args(4) of zero or less means defeat ends the game.
  R.DefeatEndsGame = Line.Args(4) <= 0;
  R.FirstStrike = Line.Args(5) != 0;
  return R;
}

// The older layout: no battle condition, layout, terrain argument or started-by-an-event flag.
TLcfgBattleRequest TLcfgBaseScripter::PrimeBattleRequest(const TLcfEventScriptLine& Line) {
  TLcfgBattleRequest R;
  R.TroopId = ValueOf(Line.Args(0), Line.Args(1));
  if (Line.Args(2) == 1) {
    R.Backdrop = Line.Text;
  } else if (!LcfgSystem->BattleBackground.empty()) {
    R.Backdrop = LcfgSystem->BattleBackground;
  } else {
    R.TerrainId = LcfgParty->TerrainId();
    R.Backdrop = BackdropOf(R.TerrainId);
  }
  R.EscapeAllowed = Line.Args(3) > 0;
  R.DefeatEndsGame = Line.Args(4) <= 0;
  R.FirstStrike = Line.Args(5) != 0;
  return R;
}

void TLcfgBaseScripter::OnBattle(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  TLcfgBattleRequest R = BattleRequest(Line);
  // Branch results are grown to cover this indent, so the battle's result has a slot to be written
  // into. The frame's serial and the indent are kept so that the result can be found later.
  Frame.GrowBranchResults(TLcfgScriptData::ClampIndent(Line.Indent) + 1);
  R.Result = TLcfgBranchResult(*this, Frame, Line.Indent);
  BattleFrameSerial = Frame.Serial();
  BattleIndent = Line.Indent;
  LcfgHost().StartBattle(R);
  // The next step ends the event when the battle was escaped.
  EndOnEscape = uint8_t(Line.Args(3) == 1);
}

void TLcfgBaseScripter::OnInn(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  TLcfgHost& Host = LcfgHost();
  Frame.GrowBranchResults(TLcfgScriptData::ClampIndent(Line.Indent) + 1);
  const TLcfgBranchResult Result(*this, Frame, Line.Indent);
  InnPending = true;
  InnPrice = Line.Args(1);
  InnFrameSerial = Frame.Serial();
  InnIndent = Line.Indent;
  // A free inn writes result 0 at once and shows no message. InnDone then finds result 0, so it
  // charges nothing and rests the party.
  if (InnPrice == 0) {
    Result.Write(0);
    return;
  }
  const TLcfVocabularyInn& Texts = LcfVocabulary->InnTexts(Line.Args(0));
  const auto Text = [&Texts](TInnText T) { return Texts.Text(T); };
  const std::string Currency = LcfVocabulary->Term(CurrencyWord);
  LcfgSystem->MessageFromEvent = true;
  Host.StartMessagePage();
  Host.AddMessageLine("\\$" + Text(TInnText::BeforePrice) + "\001" + std::to_string(InnPrice) + Currency +
                      Text(TInnText::AfterPrice));
  if (!Text(TInnText::ExtraLine).empty()) Host.AddMessageLine(Text(TInnText::ExtraLine));
  const int32_t Gold = LcfgPartyInfo->Gold;
  // The stay choice gets a different colour prefix when the party's gold is below the price.
  Host.AddChoiceLine((Gold < InnPrice ? "\\C[3]" : "\\C[0]") + Text(TInnText::Stay));
  Host.AddChoiceLine("\\C[0]" + Text(TInnText::Decline));
  Host.SetChoice(2, Result);
  Host.SetInnQuestion(InnPrice);
  WaitingForMessage = 1;
}

// Returns false while the message window is still up. Once it closes, the pending flag clears, and
// the price is charged and the party rests only when the stored frame's result at the stored
// indent is 0. A frame that has gone reads as -1, so nothing is charged.
bool TLcfgBaseScripter::InnDone() {
  if (!InnPending) return true;
  if (LcfgHost().MessageVisible()) return false;
  InnPending = false;
  if (BranchResultOf(InnFrameSerial, InnIndent) == 0) {
    LcfgPartyInfo->LoseGold(InnPrice);
    LcfgHost().InnRest();
  }
  return true;
}

// Frames are matched by serial rather than position, so the lookup survives frames being pushed or
// popped; -1 means no frame matched.
int32_t TLcfgBaseScripter::BranchResultOf(uint64_t Serial, int32_t Indent) {
  for (int32_t I = 0; I < Frames.Count(); ++I)
    if (TLcfgScriptData& F = *Frames.Items(I); F.Serial() == Serial) return F.BranchResult(Indent);
  return -1;
}

void TLcfgBaseScripter::OnCallSaveMenu(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& /*Line*/) {
  // The host prepares the save before the scene switches.
  LcfgHost().PrepareSaveFromMap();
  LcfgSystem->SetScene(TSceneId::SaveFile);
}

void TLcfgBaseScripter::OnCallMainMenu(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& /*Line*/) {
  LcfgSystem->SetScene(TSceneId::Menu);
}

void TLcfgBaseScripter::OnGameOver(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& /*Line*/) {
  // The game-over music starts and the scene fades out before the game-over scene is requested.
  LcfgSystem->PlayMusic(LcfgSystem->GetGameOverMusic(), false);
  LcfgHost().FadeOutScene();
  LcfgSystem->SetScene(TSceneId::GameOver);
}

void TLcfgBaseScripter::OnReturnToTitle(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& /*Line*/) {
  // Under the older edition's rules the music stops directly on the audio layer; otherwise it
  // stops through the system. Sound effects stop in both cases.
  if (PrimeRules())
    Chorale().StopMusic();
  else
    LcfgSystem->StopMusic();
  Chorale().StopSound();
  LcfgHost().ReturnToTitle();
}
