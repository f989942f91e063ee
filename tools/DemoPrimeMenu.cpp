// The older edition's village has a quartermaster left of the start: talking to him hands over
// a potion and a spare sword and leaves the first member hurt from the road, so that the menu has
// something to heal and something to equip.
#include "tools/DemoPrimeMenu.h"

#include "tools/DemoData.h"
#include "tools/DemoGame.h"
#include "tools/DemoScript.h"

namespace demo {

void AddPrimeMenuEvents(TLcfMap& Map) {
  TLcfEventItem* E = Map.Events.Add();
  E->Name = "Zeugwart";
  E->X = QuartermasterX;
  E->Y = QuartermasterY;
  TLcfEventPageItem& Page = *E->Pages.ItemById(1);
  Page.CharSetName = PeopleSheetName;
  Page.CharSetIndex = 3;
  Page.Layer = 1;  // with the hero: he blocks the way and is talked to
  TScript(Page.Script)
      .Message(0, {"Der Weg war lang, ihr seid verwundet.", "Nehmt diesen Trank und ein Schwert."})
      .Line(CmdChangeItems, 0, "", {0, 0, PotionItem, 0, 1})
      .Line(CmdChangeItems, 0, "", {0, 0, SwordItem, 0, 1})
      .Line(CmdChangeHp, 0, "", {1, 1, 1, 0, QuartermasterWound, 0})
      .End();
}

}  // namespace demo
