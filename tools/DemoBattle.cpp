#include "tools/DemoBattle.h"

#include "data/LD_Event.h"
#include "data/LD_EventCommand.h"
#include "tools/DemoData.h"
#include "tools/DemoGame.h"
#include "tools/DemoScript.h"

namespace demo {

void AddBattleTrialEvents(TLcfMap& Village) {
  TLcfEventItem* E = Village.Events.Add();
  E->Name = "Pruefer";
  E->X = 10;
  E->Y = 14;
  TLcfEventPageItem& Page = *E->Pages.ItemById(1);
  Page.CharSetName = PeopleSheetName;
  Page.CharSetIndex = 3;
  Page.Layer = 1;
  Page.Trigger = 1;  // the hero walks into it
  TScript(Page.Script)
      // The whole party loses 9999 HP by a constant, which may not kill: each keeps 1.
      .Line(CmdChangeHp, 0, "", {0, 0, 1, 0, 9999, 0})
      // Beside the crystal, facing it.
      .Teleport(0, FieldMapId, 33, 18, 2)
      .End();
}

}  // namespace demo
