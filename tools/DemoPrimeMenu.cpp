// The older edition's village has a quartermaster left of the start: the first talk with him hands
// over a potion and a spare sword and finds the first member hurt from the road, so that the menu
// has something to heal and something to equip; later talks only wish a good journey.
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
      .Switch(0, PrimeQuartermasterSwitch, true)
      .End();
  // The gifts are given once: afterwards he stands where he stood and has only a word.
  TLcfEventPageItem& Given = *E->Pages.Add();
  Given.CharSetName = PeopleSheetName;
  Given.CharSetIndex = 3;
  Given.Layer = 1;
  Given.Condition.Flags = 1;  // switch A
  Given.Condition.SwitchAId = PrimeQuartermasterSwitch;
  TScript(Given.Script).Message(0, {"Mehr habe ich nicht.", "Gute Reise!"}).End();
}

}  // namespace demo
