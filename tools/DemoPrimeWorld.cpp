#include "tools/DemoPrimeWorld.h"

#include "data/LD_Event.h"
#include "tools/DemoData.h"
#include "tools/DemoGame.h"
#include "tools/DemoScript.h"

namespace demo {

void AddPrimeWorldEvents(TLcfMap& Map) {
  TLcfEventItem& E = *Map.Events.Add();
  E.Name = "Pruefer";
  E.X = 11;
  E.Y = 12;
  TLcfEventPageItem& Page = *E.Pages.ItemById(1);
  Page.CharSetName = PeopleSheetName;
  Page.CharSetIndex = 3;
  Page.Layer = 1;  // with the hero: talked to by the decision key
  // Only a "Ja" sets the trial, and the trial ends either way with the timer stopped: a key in
  // time passes it, the time running out (the timer then stops by itself) fails it at once.
  // The timer starts once the player has read what to do and closed that message, and nothing
  // waits for a key while it runs: a key input that waited would hold the failure back until
  // a key came, however long after the time was up.
  TScript Script(Page.Script);
  Script.Message(0, {"Eine Pruefung gefaellig?"})
      .Line(CmdShowChoices, 0, "Ja/Nein", {2})
      .Line(CmdChoiceCase, 0, "Ja", {0})
      .Line(CmdChangeVariables, 1, "", {0, PrimeChoiceVariable, PrimeChoiceVariable, 0, 0, 1})
      // A white flash of half a second and a shake of a second, each waited for.
      .Line(CmdFlashScreen, 1, "", {31, 31, 31, 31, 5, 1})
      .Line(CmdShakeScreen, 1, "", {5, 5, 10, 1})
      .Message(1, {"Drueckt eine Richtung oder Enter,", "bevor die Zeit ablaeuft."})
      // The one timer: set, then started and shown on the map.
      .Line(CmdTimerOperation, 1, "", {0, 0, PrimeTimerSeconds})
      .Line(CmdTimerOperation, 1, "", {1, 0, 0, 1, 0});
  // The keys held, read once a frame: first until the key that closed the message is let go,
  // then until a key comes or the timer has stopped.
  const auto ReadKeys = [&Script] { Script.Line(CmdKeyInput, 2, "", {PrimeKeyVariable, 0, 1, 1, 1}); };
  const auto BreakWhen = [&Script](std::initializer_list<int32_t> Test) {
    Script.Line(CmdConditionalBranch, 2, "", Test).Line(CmdBreakLoop, 3, "", {}).BranchEnd(2);
  };
  const auto NextFrame = [&Script] { Script.Line(CmdWait, 2, "", {0}).Line(CmdLoopEnd, 1, "", {}); };
  Script.Line(CmdLoopStart, 1, "", {});
  ReadKeys();
  BreakWhen({1, PrimeKeyVariable, 0, 0, 0});  // nothing held
  NextFrame();
  Script.Line(CmdLoopStart, 1, "", {});
  ReadKeys();
  BreakWhen({1, PrimeKeyVariable, 0, 0, 5});  // a key
  BreakWhen({2, 0, 1});                       // no whole second left: the timer has stopped
  NextFrame();
  // A whole second left on the timer: in time.
  Script.Line(CmdConditionalBranch, 1, "", {2, 1, 0})
      .Line(CmdTimerOperation, 2, "", {2})
      .Line(CmdChangeVariables, 2, "", {0, PrimeTrialVariable, PrimeTrialVariable, 0, 0, 1})
      // The seal in the middle of the screen, with colour 0 see-through.
      .Line(CmdShowPicture, 2, PrimeSealName, {1, 0, 160, 120, 0, 100, 0, 1, 100, 100, 100, 100, 0, 0})
      .Message(2, {"Bestanden! Haltet es fest."})
      .Line(CmdCallSaveMenu, 2, "", {})
      // The seal has had its moment (and is in the save); it must not stay over the village.
      .Line(CmdErasePicture, 2, "", {1})
      .Else(1)
      .Line(CmdChangeVariables, 2, "", {0, PrimeTrialVariable, PrimeTrialVariable, 0, 0, 2})
      .Message(2, {"Die Zeit ist abgelaufen.", "Nicht bestanden."})
      .BranchEnd(1)
      .Line(CmdChoiceCase, 0, "Nein", {1})
      .Line(CmdChangeVariables, 1, "", {0, PrimeChoiceVariable, PrimeChoiceVariable, 0, 0, 2})
      .Message(1, {"Dann ein andermal."})
      .Line(CmdChoicesEnd, 0, "", {})
      .End();
}

TCanvas PaintPrimeSeal() {
  TCanvas C(48, 48);
  C.Disc(24, 24, 22, Gold);
  C.Disc(24, 24, 16, Red);
  C.Frame(16, 16, 16, 16, White, 2);
  return C;
}

}  // namespace demo
