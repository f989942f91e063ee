// The older edition's map world: encounters by its five chance factors, the view carried by a
// jump, terrain without sound, page conditions with one timer, an event's map id, the map set-up
// and panorama, and the map commands' older layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Edition.h"
#include "game/LGD_Event.h"
#include "game/LGD_Party.h"
#include "game/LGD_Scripter.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraPng.h"
#include "media/ChoraleProcs.h"
#include "platform/KeyState.h"
#include "tests/data/EditionGuard.h"
#include "tests/game/ScripterKit.h"
#include "tests/game/WorldKit.h"
#include "tests/testkit/TestKit.h"

using namespace scriptkit;
using worldkit::TWorld;
namespace vk = platform::vk;

namespace {

TEST(PrimeEncounters, TheChanceFactorStepsAtTwentyFiftyHundredAndTwoHundredTimesTheRate) {
  EditionGuard Prime(TEdition::Prime);
  struct {
    int32_t Counter;
    double Factor;
  } const Cases[] = {{0, 1.0 / 25 / 2},         {499, 1.0 / 25 / 2},    {500, 1.0 / 25 / 1.5},
                     {1249, 1.0 / 25 / 1.5},    {1250, 1.0 / 25 / 1.2}, {2499, 1.0 / 25 / 1.2},
                     {2500, 1.0 / 25 * 1.2},    {4999, 1.0 / 25 * 1.2}, {5000, 1.0 / 25 * 1.5},
                     {99999999, 1.0 / 25 * 1.5}};
  for (const auto& Case : Cases)
    EXPECT_EQ(TLcfgParty::PrimeEncounterChance(Case.Counter, 25), Case.Factor) << Case.Counter;
}

TEST(PrimeEncounters, AtRate25AndFactor100ADrawOf19MeetsTroopsAnd20DoesNot) {
  EditionGuard Prime(TEdition::Prime);
  TWorld W;
  W.Tree.Find(1)->EncounterRate = 25;
  W.Tree.Find(1)->Encounters.FindOrCreate(1)->TroopId = 4;
  W.Troops.FindOrCreate(4);
  W.Enter(5, 5);
  W.Draws = {20};
  W.Key(vk::Right, true);
  W.Frame();
  EXPECT_FALSE(W.Hero->EncounterPending);
  EXPECT_EQ(W.Hero->EncounterCounter, 100);
  W.WalkOut();
  // The counter is 200 now: still below 20R, so the chance is 0.02 again.
  W.Draws = {19};
  W.Frame();
  W.Key(vk::Right, false);
  EXPECT_TRUE(W.Hero->EncounterPending);
  EXPECT_EQ(W.Hero->EncounterCounter, 0);
}

// Sounds played, by file name.
std::vector<std::string>& Sounds() {
  static std::vector<std::string> Log;
  return Log;
}

TEST(PrimeTerrain, DamageFlashesAndTheTerrainPlaysNoSound) {
  for (TEdition E : {TEdition::Nova, TEdition::Prime}) {
    EditionGuard Guard(E);
    TWorld W;
    TChoraleProcs Procs = BuiltInChorale();
    Procs.PlaySoundEx = [](const char* File, int32_t, int32_t, int32_t) {
      Sounds().push_back(File);
      return int32_t(0);
    };
    BindChorale(&Procs);
    Sounds().clear();
    W.Grounds.Find(3)->StepSound.FileName = "Ouch";
    W.Lower(6, 5, worldkit::Damaging);
    W.Enter(5, 5);
    const int32_t Hp = W.Actors->GetById(1)->Hp;
    W.Key(vk::Right, true);
    W.Frame();
    W.Key(vk::Right, false);
    BindChorale(nullptr);
    EXPECT_EQ(W.Actors->GetById(1)->Hp, Hp - 7);
    EXPECT_EQ(W.Screen->FlashRed, 31);
    EXPECT_EQ(Sounds().size(), E == TEdition::Prime ? 0u : 1u);
  }
}

// A jump of the hero by a move route: jump start, the steps, jump end.
void Jump(TWorld& W, std::initializer_list<int32_t> Steps) {
  TLcfMoveRoute Route;
  const auto Add = [&Route](int32_t Code) {
    TLcfMoveRouteItem Item;
    Item.Code = Code;
    Route.AddItem(Item);
  };
  Add(24);
  for (int32_t S : Steps) Add(S);
  Add(25);
  W.Hero->SetForcedRoute(Route, false, false, 3);
}

TEST(PrimeHeroView, EachFrameOfAJumpScrollsByTheTilesJumpedWhateverThePanOffset) {
  EditionGuard Prime(TEdition::Prime);
  struct TCase {
    const char* Name;
    std::initializer_list<int32_t> Steps;
    int32_t PanShiftX;       // the hero stands this many units left of its pan offset
    int32_t TilesX, TilesY;  // per frame of the jump, in units of 24
    int32_t FinalX, FinalY;  // the whole scroll after the jump ended
  };
  // Ten frames of jumping scroll 24 units x the tiles each; the frame that ends the jump scrolls
  // as a walking step, by the facing and only when the hero is off its offset on that side.
  // clang-format off
  const TCase Cases[] = {
      {"two tiles right from the pan offset", {1, 1}, 0, 2, 0, 10 * 48 + 24, 0},
      {"two tiles right from a tile left of it", {1, 1}, 256, 2, 0, 10 * 48, 0},
      {"two tiles right from a tile right of it", {1, 1}, -256, 2, 0, 10 * 48 + 24, 0},
      {"one tile left", {3}, 0, -1, 0, -10 * 24 - 24, 0},
      {"diagonal: right and down", {1, 2}, 0, 1, 1, 10 * 24, 10 * 24 + 24},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TWorld W(40, 30);
    W.Enter(15, 12);
    W.Hero->SetPanX(W.Hero->PanXValue + C.PanShiftX);
    const int32_t StartX = W.Map->ScrollX(), StartY = W.Map->ScrollY();
    Jump(W, C.Steps);
    int JumpFrames = 0;
    for (int I = 0; I < 40; ++I) {
      const int32_t X = W.Map->ScrollX(), Y = W.Map->ScrollY();
      W.Frame();
      if (!W.Hero->Jumping) break;
      ++JumpFrames;
      EXPECT_EQ(W.Map->ScrollX() - X, 24 * C.TilesX) << "frame " << I;
      EXPECT_EQ(W.Map->ScrollY() - Y, 24 * C.TilesY) << "frame " << I;
    }
    EXPECT_EQ(JumpFrames, 10);
    EXPECT_EQ(W.Map->ScrollX() - StartX, C.FinalX) << "never rounded to whole tiles";
    EXPECT_EQ(W.Map->ScrollY() - StartY, C.FinalY);
  }
}

class PrimeMapEventTest : protected PrimeEditionFirst, public worldkit::TScripterWorldTest<TFakeHost> {
 protected:
  TLcfgEventItem& E(int32_t Id) { return *W.Map->Events.ItemById(Id); }
};

TEST_F(PrimeMapEventTest, PageConditionsReadTheVariableAsAtLeastAndOneTimer) {
  struct TCase {
    const char* Name;
    uint8_t Flags;
    int32_t Compare, Value;
    bool Holds;
  };
  // Variable 1 holds 5; timer 1 at 90 frames (1 whole second), the second timer's frames
  // left from a newer save.
  // clang-format off
  const TCase Cases[] = {
      {"variable at least: equal", 0x4, 0, 5, true},
      {"variable at least: below", 0x4, 0, 4, true},
      {"variable at least: above", 0x4, 0, 6, false},
      {"a stored operator is not read", 0x4, 2, 6, false},
      {"timer at most its whole seconds", 0x20, 0, 1, true},
      {"timer below them", 0x20, 0, 0, false},
      {"no second timer: its flag asks nothing", 0x40, 0, 0, true},
  };
  // clang-format on
  W.AddEvent(2, 2, 0);
  TLcfEventPageItem& Second = *W.Source.Events.ItemById(1)->Pages.Add();
  Second.Script = Script({SetVar(9, 2)});
  W.System->SetVariable(1, 5);
  W.Party->TimerFrames = {90, 600};
  W.Enter(8, 8);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLcfEventCondition& Cond = W.Unit.Events.ItemById(1)->Pages.ItemById(2)->Condition;
    Cond.Flags = C.Flags;
    Cond.VariableId = 1;
    Cond.VariableValue = C.Value;
    Cond.Compare = C.Compare;
    Cond.TimerSeconds = Cond.Timer2Seconds = C.Value;
    E(1).UpdatePage();
    EXPECT_EQ(E(1).PageId(), C.Holds ? 2 : 1);
  }
}

TEST(PrimeMapEvents, AnEventsMapIdStaysAtTheCharactersClearValue) {
  for (TEdition Ed : {TEdition::Nova, TEdition::Prime}) {
    EditionGuard Guard(Ed);
    TWorld W;
    TLcfgScripter S;
    TFakeHost Host;
    SetLcfgHost(&Host);
    W.AddEvent(2, 2, 0);
    W.Enter(8, 8);
    // Character value 0 (map id) of event 1, and of the hero, into variables 1 and 2.
    S.PushFrame(0, Script({{CmdChangeVariables, 0, {0, 1, 1, 0, 6, 1, 0}},
                           {CmdChangeVariables, 0, {0, 2, 2, 0, 6, 10001, 0}}}));
    for (int I = 0; I < 10 && S.IsRunning(); ++I) S.UpdateMain();
    SetLcfgHost(nullptr);
    EXPECT_EQ(W.System->GetVariable(1), Ed == TEdition::Prime ? 0 : 1);
    EXPECT_EQ(W.System->GetVariable(2), 1);
  }
}

TEST_F(PrimeMapEventTest, MapCommandsTakeNoFacingAndHpLossIsPlainDamage) {
  W.AddEvent(2, 2, 0);
  W.Enter(8, 8);
  W.Hero->SpriteDirection = TDirection::Down;
  E(1).SpriteDirection = TDirection::Down;
  W.System->SetVariable(5, 3);
  Run(Script({{CmdEventPosition, 0, {1, 0, 4, 6, 1}},
              {CmdVehiclePosition, 0, {0, 1, 5, 5, 5, 3}},
              {CmdVehiclePosition, 0, {1, 2, 5, 5, 5}},
              {CmdChangeHp, 0, {0, 0, 1, 0, 150, 1}}}));
  EXPECT_EQ(E(1).X, 4);
  EXPECT_EQ(E(1).Y, 6);
  EXPECT_EQ(int(E(1).SpriteDirection), 2) << "no facing argument";
  EXPECT_EQ(W.Boat->MapId, 3) << "map, x and y all from variables";
  EXPECT_EQ(W.Boat->X, 3);
  EXPECT_EQ(W.Boat->Y, 3);
  EXPECT_EQ(W.Ship->MapId, 3) << "any selector but 0 reads variables";
  EXPECT_EQ(W.Ship->X, 3);
  EXPECT_EQ(W.Ship->Y, 3);
  EXPECT_EQ(W.Actors->GetById(1)->Hp, 0);
  EXPECT_TRUE(W.Actors->GetById(1)->HasState(1)) << "killed, as the command allows";
}

void WritePanorama(TWorld& W, const std::string& Name, int Width, int Height) {
  TAuroraBitmap Bitmap;
  Bitmap.Reset(8, Width, Height);
  W.Dir.Write("Panorama/" + Name + ".png", WritePng(Bitmap));
}

TEST(PrimeMapSetup, MapZeroIsAnInvalidMap) {
  EditionGuard Prime(TEdition::Prime);
  TWorld W;
  W.Hero->MapId = 0;
  EXPECT_EQ(testkit::MessageOf([&] { W.Map->SetupMap(true); }), "Invalid Map");
}

TEST(PrimePanorama, ItReadsTheMapsSettingsAtEachUseAndReloadsOnlyForAnotherName) {
  EditionGuard Prime(TEdition::Prime);
  TWorld W(40, 15);
  WritePanorama(W, "Sky", 320, 240);
  WritePanorama(W, "Sea", 160, 240);
  W.Source.PanoramaShown = true;
  W.Source.PanoramaFile = "Sky";
  W.Enter(3, 7);
  EXPECT_EQ(W.Panorama->ImageWidth, 320);
  // The same name: the override is stored, nothing is loaded again.
  W.Map->SetPanoramaLoopsHorizontally(true);
  W.Map->SetPanoramaAutoScrollsHorizontally(true);
  W.Map->SetPanoramaHorizontalSpeed(2);
  W.Map->SetPanorama("Sky");
  EXPECT_EQ(W.Map->PanoramaOverride, "Sky");
  EXPECT_EQ(W.Panorama->OffsetX, 0);
  // The new settings count at the next use all the same.
  W.Panorama->UpdateAutoScroll();
  EXPECT_EQ(W.Panorama->OffsetX, 320 * 32 - 4);
  // Another name loads its picture and keeps the offsets where they were.
  W.Map->SetPanorama("Sea");
  EXPECT_EQ(W.Panorama->ImageWidth, 160);
  EXPECT_EQ(W.Panorama->OffsetX, (320 * 32 - 4) % (160 * 32));
}

}  // namespace
