// A save from an older version of the game that names a picture, panorama, walking or vehicle
// graphic the game folder no longer holds, or running events whose map event or called common
// event is gone: the load falls back to what the game has and notes each once; a save that names
// only what the game holds loads as it is and writes the same bytes again.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/LD_ChipSet.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_DataBase.h"
#include "data/LD_Event.h"
#include "data/LD_EventCommand.h"
#include "data/LD_Folder.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MoveRoute.h"
#include "data/LD_Player.h"
#include "game/LGD_CommonEvent.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Player.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_Ship.h"
#include "game/LoadNotes.h"
#include "game/SaveData.h"
#include "platform/Registry.h"
#include "platform/headless/Headless.h"
#include "tests/data/EditionGuard.h"
#include "tests/game/ScripterKit.h"
#include "tests/game/TestImages.h"
#include "tests/testkit/TestHost.h"
#include "tests/testkit/TestKit.h"

namespace {

using scriptkit::Script;
using Notes = std::vector<std::string>;

// One map with one event (its page shows "Page"), one actor who walks as "Hero", one common
// event; the game folder holds the character sheets "Hero", "Page" and "Kept", the picture
// "Kept" and the panorama "Kept". Run once per edition.
class OldSaveNamesTest : public ::testing::TestWithParam<TEdition> {
 protected:
  void SetUp() override {
    platform::headless::InstallHeadless();
    platform::Registry::SetStoreFolder((Dir.Path() / "store").string());
    SetGameFolder((Dir.Path() / "Game").string() + "/");
    const auto Blank = [](int, int) { return uint8_t(1); };
    for (const char* Sheet : {"Hero", "Page", "Kept"})
      testkit::WriteGameImage(Dir, "CharSet", Sheet, 288, 256, Blank);
    testkit::WriteGameImage(Dir, "Picture", "Kept", 8, 8, Blank);
    testkit::WriteGameImage(Dir, "Panorama", "Kept", 32, 32, Blank);
    LcfChipSet->SetCount(1);
    LcfPlayer->SetCount(1);
    LcfPlayer->Find(1)->CharSetName = "Hero";
    LcfCommonEvent->SetCount(1);
    Tree.FindOrCreate(1);
    LcfMapTree = &Tree;
    TLcfMap Source(1);
    TLcfEventPageItem& Page = *Source.Events.FindOrCreate(1)->Pages.FindOrCreate(1);
    Page.CharSetName = "Page";
    Page.CharSetIndex = 2;
    Source.SaveToFile(GameFolder + MapUnitFileName(1));
    LcfMap = &Unit;
    Save.emplace();
    LcfgParty->MapId = 1;
    LcfgMap->SetupMap(false);
    LcfgPartyInfo->AddMember(1);
  }
  void TearDown() override {
    Save.reset();
    LcfMap = nullptr;
    LcfMapTree = nullptr;
    SetGameFolder("");
    platform::Registry::SetStoreFolder("");
  }

  // The game as it stands, saved, then loaded back; the notes the load made.
  std::vector<uint8_t> SaveAndLoad(Notes& Made) {
    TByteWriter Out;
    LcfgSaveData->WriteStream(Out);
    ClearLoadNotes();
    LcfgSaveData->ResetAll();
    TByteReader In(Out.Bytes());
    LcfgSaveData->ReadStream(In);
    LcfgSaveData->DropWhatTheGameLacks();
    Made = LoadNotes();
    ClearLoadNotes();
    return Out.Bytes();
  }
  std::vector<uint8_t> Written() {
    TByteWriter Out;
    LcfgSaveData->WriteStream(Out);
    return Out.Bytes();
  }

  EditionGuard Guard{GetParam()};
  testkit::TempDir Dir;
  TLcfDataBase Db;
  TLcfMapTree Tree;
  TLcfMap Unit{0};
  std::optional<TLcfgSaveData> Save;
  testkit::TInstalledHost Host;
};

TEST_P(OldSaveNamesTest, AnImageTheGameNoLongerHoldsFallsBackWithOneNoteAndOneItHoldsStays) {
  // A forced move route of one command: a change to graphic N (none when N is empty).
  const auto Route = [](TLcfgCharacter& C, const std::string& N) {
    C.ForcedRoute.Clear();
    if (N.empty()) return;
    TLcfMoveRouteItem Change;
    Change.Code = 34;
    Change.GraphicName = N;
    Change.GraphicIndex = 1;
    C.ForcedRoute.AddItem(Change);
  };
  const auto RouteOf = [](const TLcfgCharacter& C) {
    const TLcfMoveRouteItem& First = C.ForcedRoute.Commands(0);
    return std::to_string(First.Code) + " " + First.GraphicName;
  };
  struct TCase {
    const char* What;
    std::function<void(const std::string&)> Name;  // names the image in the game as it stands
    std::function<std::string()> Loaded;           // what the load made of it
    std::string Kept;                              // for the name "Kept"
    std::string FallBack;                          // for the name "Gone"
    std::string Note;
  };
  const TCase Cases[] = {
      {"picture", [](const std::string& N) { LcfgPicture->GetItem(3).FileName = N; },
       [] { return LcfgPicture->GetItem(3).FileName; }, "Kept", "",
       "picture 3 \"Gone\" is not in the game, it is not shown"},
      {"panorama", [](const std::string& N) { LcfgMap->PanoramaOverride = N; },
       [] { return LcfgMap->GetPanoramaName(); }, "Kept", "",
       "panorama \"Gone\" is not in the game, the map's is used"},
      {"event", [](const std::string& N) { LcfgMap->Events.Items(0)->SpriteFile = N; },
       [] {
         const TLcfgEventItem& E = *LcfgMap->Events.Items(0);
         return E.SpriteFile + " " + std::to_string(E.SpriteIndex);
       },
       "Kept 2", "Page 2", "map event 1's graphic \"Gone\" is not in the game, its page's is used"},
      {"actor", [](const std::string& N) { LcfgPlayer->GetById(1)->CharsetFile = N; },
       [] { return LcfgPlayer->GetById(1)->GetCharsetFile() + " " + LcfgParty->SpriteFile; }, "Kept Kept",
       "Hero Hero", "actor 1's walking graphic \"Gone\" is not in the game, the database's is used"},
      {"boat", [](const std::string& N) { LcfgBoat->GraphicOverride = N; },
       [] { return LcfgBoat->GraphicOverride; }, "Kept", "",
       "boat graphic \"Gone\" is not in the game, the database's is used"},
      {"ship", [](const std::string& N) { LcfgShip->GraphicOverride = N; },
       [] { return LcfgShip->GraphicOverride; }, "Kept", "",
       "ship graphic \"Gone\" is not in the game, the database's is used"},
      {"airship", [](const std::string& N) { LcfgAirship->GraphicOverride = N; },
       [] { return LcfgAirship->GraphicOverride; }, "Kept", "",
       "airship graphic \"Gone\" is not in the game, the database's is used"},
      // A change the runner meets no more: the code past the last it knows, which it passes over.
      {"hero's route", [&](const std::string& N) { Route(*LcfgParty, N); },
       [&] { return RouteOf(*LcfgParty); }, "34 Kept", "42 ",
       "the hero's move route changes to graphic \"Gone\", which is not in the game: the change is passed "
       "over"},
      {"ship's route", [&](const std::string& N) { Route(*LcfgShip, N); }, [&] { return RouteOf(*LcfgShip); },
       "34 Kept", "42 ",
       "the ship's move route changes to graphic \"Gone\", which is not in the game: the change is passed "
       "over"},
      {"event's route", [&](const std::string& N) { Route(*LcfgMap->Events.Items(0), N); },
       [&] { return RouteOf(*LcfgMap->Events.Items(0)); }, "34 Kept", "42 ",
       "map event 1's move route changes to graphic \"Gone\", which is not in the game: the change is passed "
       "over"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    Notes Made;
    C.Name("Kept");
    SaveAndLoad(Made);
    EXPECT_EQ(Made, Notes{});
    EXPECT_EQ(C.Loaded(), C.Kept);
    // The game as that load left it, saved: loaded, it writes the same bytes again.
    const std::vector<uint8_t> Kept = SaveAndLoad(Made);
    EXPECT_TRUE(Written() == Kept) << "a save naming what the game holds writes other bytes";
    C.Name("Gone");
    SaveAndLoad(Made);
    EXPECT_EQ(Made, Notes{C.Note});
    EXPECT_EQ(C.Loaded(), C.FallBack);
    // What the load fell back to is what the game plays and saves from here on.
    SaveAndLoad(Made);
    EXPECT_EQ(Made, Notes{});
    EXPECT_EQ(C.Loaded(), C.FallBack);
    C.Name("");
  }
}

TEST_P(OldSaveNamesTest, RunningEventsDropWhatTheGameLacksWithOneNoteEach) {
  const bool Prime = GetParam() == TEdition::Prime;
  struct TCase {
    const char* What;
    std::function<void()> Run;    // what runs in the game as it stands
    Notes Said;                   // the load's notes
    std::function<void()> Check;  // what the load left
  };
  const auto Frames = [] { return LcfgScripter->Frames.Count(); };
  const auto CodeAt = [](const TLcfgBaseScripter& S, int32_t Line) {
    return S.Frames.Items(0)->Script.Lines(Line).Code;
  };
  const TCase Cases[] = {
      {"a frame of a map event the map lacks, with what it called",
       [] {
         LcfgScripter->PushFrame(1, Script({scriptkit::Wait(1)}));
         LcfgScripter->PushFrame(7, Script({scriptkit::Wait(1)}));
         LcfgScripter->PushFrame(0, Script({scriptkit::Wait(1)}));
         LcfgScripter->WaitFrames = 5;
       },
       {"map event 7 is not on the map, its running commands are dropped"},
       [&] {
         EXPECT_EQ(Frames(), 1);
         EXPECT_EQ(LcfgScripter->Frames.Items(0)->EventId, 1);
         EXPECT_EQ(LcfgScripter->WaitFrames, 0) << "the dropped frame's wait";
       }},
      {"a position past the list's end",
       [] { LcfgScripter->PushFrame(1, Script({scriptkit::Wait(1)})).Position = 9; },
       {"a running event's position 9 is outside its 2 commands, it ends there"},
       [&] {
         EXPECT_EQ(Frames(), 1);
         EXPECT_TRUE(LcfgScripter->Step());
         EXPECT_EQ(Frames(), 0) << "the frame ends";
       }},
      {"a call of a common event the database lacks, in the map interpreter",
       [] {
         LcfgScripter->PushFrame(0, Script({{CmdCallCommonEvent, 0, {9}},
                                            {CmdCallEvent, 0, {0, 8}},
                                            {CmdCallEvent, 0, {0, 1}},
                                            {CmdCallEvent, 0, {1, 10005, 9}}}));
       },
       Prime ? Notes{"a running event calls common event 8, which is not in the database: the call is passed "
                     "over"}
             : Notes{"a running event calls common event 9, which is not in the database: the call is passed "
                     "over",
                     "a running event calls common event 8, which is not in the database: the call is passed "
                     "over"},
       [&] {
         // The older edition has no command 1005: it passes it over as it is.
         EXPECT_EQ(CodeAt(*LcfgScripter, 0), Prime ? CmdCallCommonEvent : CmdComment);
         EXPECT_EQ(CodeAt(*LcfgScripter, 1), CmdComment);
         EXPECT_EQ(CodeAt(*LcfgScripter, 2), CmdCallEvent) << "common event 1 is there";
         EXPECT_EQ(CodeAt(*LcfgScripter, 3), CmdCallEvent) << "a map event's page";
       }},
      {"a call of a common event the database lacks, in a map event's and a common event's own",
       [] {
         LcfgMap->Events.Items(0)->Scripter.PushFrame(1, Script({{CmdCallEvent, 0, {0, 6}}}));
         LcfgCommonEvent->Items(0)->Scripter.PushFrame(0, Script({{CmdCallEvent, 0, {0, 5}}}));
       },
       {"a running event calls common event 6, which is not in the database: the call is passed over",
        "a running event calls common event 5, which is not in the database: the call is passed over"},
       [&] {
         EXPECT_EQ(CodeAt(LcfgMap->Events.Items(0)->Scripter, 0), CmdComment);
         EXPECT_EQ(CodeAt(LcfgCommonEvent->Items(0)->Scripter, 0), CmdComment);
       }},
      {"a common event the database lacks",
       [] { LcfgCommonEvent->FindOrCreate(4)->Scripter.PushFrame(0, Script({scriptkit::Wait(1)})); },
       {"common event 4 is not in the database, left out"},
       [] {
         EXPECT_EQ(LcfgCommonEvent->Count(), 1);
         EXPECT_EQ(LcfgCommonEvent->Items(0)->Id(), 1);
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    LcfgSaveData->ResetAll();
    LcfgParty->MapId = 1;
    LcfgMap->SetupMap(false);
    LcfgPartyInfo->AddMember(1);
    C.Run();
    Notes Made;
    SaveAndLoad(Made);
    EXPECT_EQ(Made, C.Said);
    C.Check();
  }
  // Running events that name only what the game holds load as they were.
  LcfgSaveData->ResetAll();
  LcfgParty->MapId = 1;
  LcfgMap->SetupMap(false);
  LcfgScripter->PushFrame(1, Script({{CmdCallEvent, 0, {0, 1}}, {CmdCallCommonEvent, 0, {1}}}));
  LcfgCommonEvent->Items(0)->Scripter.PushFrame(0, Script({scriptkit::Wait(1)}));
  Notes Made;
  const std::vector<uint8_t> Before = SaveAndLoad(Made);
  EXPECT_EQ(Made, Notes{});
  EXPECT_TRUE(Written() == Before);
}

INSTANTIATE_TEST_SUITE_P(Editions, OldSaveNamesTest, ::testing::Values(TEdition::Nova, TEdition::Prime),
                         [](const auto& Info) { return Info.param == TEdition::Prime ? "Prime" : "Nova"; });

}  // namespace
