// A save from an older version of the game names something the game no longer has. Each row of
// the table sets one field of the demo game's own save to such a name; the whole program loads it
// and is toured through the map, an encounter, a flight from the battle and the menu. Nothing may
// end the program: the save either loads with one line on stderr naming the save and what was
// dropped, or its load is refused with one line naming what is missing, and the game stays at the
// load screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "data/CatalogStream.h"
#include "data/LD_EventCommand.h"
#include "tests/data/HandBytes.h"
#include "tests/game/DemoWays.h"
#include "tests/game/ReplayRun.h"
#include "tests/game/ScripterKit.h"

namespace {

using namespace gametest;

// What a row's save does when the game loads it.
enum class TOutcome {
  // Loads with what the game has in place of the name; one line: "Save01.lsd: " + Line.
  FallsBack,
  // Is not loaded; one line: "Save not loaded: " + the save's path + ": " + Line.
  Refused,
  // Loads as it is; a music, sound or face the game lacks plays or shows nothing, and the first
  // time it is wanted one line says so: Line, with "{game}" standing for the game folder.
  SaidWhenWanted,
};

struct TRow {
  // The test's name: letters and digits.
  std::string Name;
  std::vector<TEdition> Editions;
  // The game's own save, changed to name what the game lacks.
  std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> Edit;
  TOutcome Outcome;
  std::string Line;
};

const std::vector<TEdition> Both = {TEdition::Nova, TEdition::Prime};

hand::Bytes Text(const std::string& S) { return hand::Bytes(S.begin(), S.end()); }

// The save with fields of its record Chunk set to the values given.
std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> SetFields(uint32_t Chunk, TChunks Values) {
  return [=](const std::vector<uint8_t>& Save) {
    return WithFields(Save, Chunk, [&](TChunks& Fields) {
      for (const auto& [Field, Value] : Values) Fields[Field] = Value;
    });
  };
}

// Body, a list of records by id, with the fields of its entry Id changed by Edit (an empty entry
// made when the list lacks it).
hand::Bytes EditedList(const hand::Bytes& Body, uint32_t Id, const std::function<void(TChunks&)>& Edit) {
  std::map<uint32_t, TChunks> Entries = EntriesOf(Body);
  Edit(Entries[Id]);
  std::vector<std::pair<uint32_t, hand::Bytes>> Out;
  for (const auto& [EntryId, Fields] : Entries) Out.emplace_back(EntryId, RecordOf(Fields));
  return hand::List(Out);
}

// The save with entry Id of its list chunk Chunk changed by Edit.
std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> InEntry(uint32_t Chunk, uint32_t Id,
                                                                         std::function<void(TChunks&)> Edit) {
  return [=](const std::vector<uint8_t>& Save) {
    return WithChunk(Save, Chunk, [&](const hand::Bytes& Body) { return EditedList(Body, Id, Edit); });
  };
}

// The save with its teleport list (chunk 110) holding, besides what it holds, the entry Id with
// map MapId and place (X, Y); entry 0 is the escape target.
std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> WithTarget(uint32_t Id, uint32_t MapId,
                                                                            uint32_t X, uint32_t Y) {
  return InEntry(110, Id, [=](TChunks& Target) {
    using namespace hand;
    Target = {{1, V(MapId)}, {2, V(X)}, {3, V(Y)}};
  });
}

// The save with the map interpreter (chunk 113) running one frame: Lines at Position, for map
// event EventId (0: none).
std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> Running(
    std::initializer_list<scriptkit::TCmd> Lines, uint32_t Position, uint32_t EventId) {
  TByteWriter Encoded;
  scriptkit::Script(Lines).Encode(Encoded);
  const hand::Bytes Blob = Encoded.Bytes();
  using namespace hand;
  const TChunks Frame = {{1, V(uint32_t(Blob.size()))}, {2, Blob}, {11, V(Position)}, {12, V(EventId)}};
  return SetFields(113, {{1, List({{1, RecordOf(Frame)}})}});
}

// A music or sound record naming Name, the rest as a record cleared.
hand::Bytes Named(const std::string& Name) { return RecordOf({{1, Text(Name)}}); }

// The rows of what a save names for the map, its characters, pictures, faces, music and sounds
// and its running events.
std::vector<TRow> MediaRows() {
  const std::string MissingMusic =
      "Music \"NoSuchMusic\" not found: {game}/Music/NoSuchMusic.mid|wav|mp3: no such file";
  const std::string MissingFace =
      "FaceSet \"NoSuchFace\" not found: {game}/FaceSet/NoSuchFace.bmp|png|xyz: no such file";
  using namespace hand;
  // A forced move route of one change of graphic, run once.
  const Bytes RouteBlock = Bytes{34, 11} + Text("NoSuchSheet") + V(0);
  return {
      {"Picture", Both, InEntry(103, 1, [](TChunks& P) { P[1] = Text("NoSuchPicture"); }),
       TOutcome::FallsBack, "picture 1 \"NoSuchPicture\" is not in the game, it is not shown"},
      {"Panorama", Both, SetFields(111, {{32, Text("NoSuchPanorama")}}), TOutcome::FallsBack,
       "panorama \"NoSuchPanorama\" is not in the game, the map's is used"},
      {"MapEventGraphic", Both,
       [](const std::vector<uint8_t>& Save) {
         return WithFields(Save, 111, [](TChunks& Map) {
           Map[11] = EditedList(Map[11], 1, [](TChunks& Event) { Event[73] = Text("NoSuchSheet"); });
         });
       },
       TOutcome::FallsBack, "map event 1's graphic \"NoSuchSheet\" is not in the game, its page's is used"},
      {"ActorWalkingGraphic", Both, InEntry(108, 1, [](TChunks& A) { A[11] = Text("NoSuchSheet"); }),
       TOutcome::FallsBack,
       "actor 1's walking graphic \"NoSuchSheet\" is not in the game, the database's is used"},
      {"HeroMoveRouteGraphic", Both,
       SetFields(104, {{41, RecordOf({{11, V(uint32_t(RouteBlock.size()))}, {12, RouteBlock}, {21, V(0)}})},
                       {42, V(1)}}),
       TOutcome::FallsBack,
       "the hero's move route changes to graphic \"NoSuchSheet\", which is not in the game: the change is "
       "passed "
       "over"},
      {"BoatGraphic", Both, SetFields(105, {{111, Text("NoSuchSheet")}}), TOutcome::FallsBack,
       "boat graphic \"NoSuchSheet\" is not in the game, the database's is used"},
      {"RunningEventOfAMapEventTheMapLacks", Both, Running({scriptkit::Wait(1)}, 0, 99), TOutcome::FallsBack,
       "map event 99 is not on the map, its running commands are dropped"},
      {"RunningEventPastItsEnd", Both, Running({scriptkit::Wait(1)}, 50, 0), TOutcome::FallsBack,
       "a running event's position 50 is outside its 2 commands, it ends there"},
      {"RunningEventCallsACommonEventTheDatabaseLacks", Both, Running({{CmdCallEvent, 0, {0, 99}}}, 0, 0),
       TOutcome::FallsBack,
       "a running event calls common event 99, which is not in the database: the call is passed over"},
      {"CommonEventTheDatabaseLacks", Both, InEntry(114, 99, [](TChunks&) {}), TOutcome::FallsBack,
       "common event 99 is not in the database, left out"},
      {"CurrentMusic", Both, SetFields(101, {{75, Named("NoSuchMusic")}}), TOutcome::SaidWhenWanted,
       MissingMusic},
      {"BattleMusic", Both, SetFields(101, {{72, Named("NoSuchMusic")}}), TOutcome::SaidWhenWanted,
       MissingMusic},
      {"BattleStartSound", Both, SetFields(101, {{95, Named("NoSuchSound")}}), TOutcome::SaidWhenWanted,
       "Sound \"NoSuchSound\" not found: {game}/Sound/NoSuchSound.wav: no such file"},
      {"ActorFace", Both, InEntry(108, 1, [](TChunks& A) { A[21] = Text("NoSuchFace"); }),
       TOutcome::SaidWhenWanted, MissingFace},
      {"HeaderFace", Both, SetFields(100, {{21, Text("NoSuchFace")}}), TOutcome::SaidWhenWanted, MissingFace},
  };
}

// The save with its first actor's record changed by Edit.
std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> FirstActor(
    std::function<void(TChunks&)> Edit) {
  return [=](const std::vector<uint8_t>& Save) { return WithFirstActor(Save, Edit); };
}

// One row a field. Maps of the demo games: 1 the village, 2 the field; the newer edition's save
// stands on the field, the older one's in the village.
std::vector<TRow> Rows() {
  using namespace hand;
  std::vector<TRow> R = {
      {"BattleBackground", Both, SetFields(101, {{125, Text("NoSuchBackdrop")}}), TOutcome::FallsBack,
       "battle background \"NoSuchBackdrop\" is not in the game, the map's is used"},
      {"EscapeTargetOnAMapTheTreeLacks", Both, WithTarget(0, 99, 3, 4), TOutcome::FallsBack,
       "escape target: map 99 is not in the map tree, left out"},
      {"EscapeTargetOffItsMap", Both, WithTarget(0, 1, 9999, 9999), TOutcome::FallsBack,
       "escape target: (9999, 9999) is outside map 1, left out"},
      {"TeleportTargetOnAMapTheTreeLacks", Both, WithTarget(99, 99, 3, 4), TOutcome::FallsBack,
       "teleport target: map 99 is not in the map tree, left out"},
      {"TeleportTargetOffItsMap", Both, WithTarget(2, 2, 9999, 9999), TOutcome::FallsBack,
       "teleport target: (9999, 9999) is outside map 2, left out"},
      {"HeroOnAMapTheTreeLacks", Both, SetFields(104, {{11, V(99)}}), TOutcome::Refused,
       "map 99 is not in the map tree"},
      {"HeroFarOutsideItsMap",
       {TEdition::Nova},
       SetFields(104, {{12, V(9999)}, {13, V(9999)}}),
       TOutcome::Refused,
       "the hero's position (9999, 9999) is outside map 2"},
      {"HeroFarOutsideItsMap",
       {TEdition::Prime},
       SetFields(104, {{12, V(9999)}, {13, V(9999)}}),
       TOutcome::Refused,
       "the hero's position (9999, 9999) is outside map 1"},
      {"TileSetOverride", Both, SetFields(111, {{5, V(99)}}), TOutcome::FallsBack,
       "tile set 99 is not in the database, the map's is used"},
      {"InventoryItem", Both,
       [](const std::vector<uint8_t>& Save) {
         return WithFields(Save, 109, [](TChunks& Party) {
           Party[11] = V(uint32_t(Party[12].size() / 2 + 1));
           Party[12] = U16({777}) + Party[12];
           Party[13] = Bytes{3} + Party[13];
           Party[14] = Bytes{0} + Party[14];
         });
       },
       TOutcome::FallsBack, "item 777 is not in the database, left out of the inventory"},
      {"LearnedSkill", Both, FirstActor([](TChunks& A) {
         A[52] = U16({888}) + A[52];
         A[51] = V(uint32_t(A[52].size() / 2));
       }),
       TOutcome::FallsBack, "skill 888 is not in the database, left out of the skills learned"},
      {"EquippedItem", Both, FirstActor([](TChunks& A) {
         A[61] = U16({999, 0, 0, 0, 0});
       }),
       TOutcome::FallsBack, "item 999 is not in the database, left out of the equipment"},
      {"Class",
       {TEdition::Nova},
       FirstActor([](TChunks& A) { A[90] = V(77); }),
       TOutcome::FallsBack,
       "class 77 is not in the database, the database actor's class is used"},
      {"BattleCommands",
       {TEdition::Nova},
       FirstActor([](TChunks& A) {
         A[80] = S32({1, 50, 0, -1, -1, -1, -1});
         A[83] = Bytes{1};
       }),
       TOutcome::FallsBack,
       "battle command 50 is not in the database, the database's commands are used"},
      {"PartyMemberTwice", Both,
       [](const std::vector<uint8_t>& Save) {
         return WithMembers(Save, {1, 1});
       },
       TOutcome::FallsBack, "actor 1 is in the party more than once, kept once"},
      // The deleted actor's own record is still in the actor list: only the database tells it is gone.
      {"DeletedActorWithItsRecord", Both,
       [](const std::vector<uint8_t>& Save) {
         return WithMembers(WithActorRecord(Save, 9999), {1, 9999});
       },
       TOutcome::FallsBack, "actor 9999 is not in the database, left out of the party"},
  };
  for (TRow& Row : MediaRows()) R.push_back(std::move(Row));
  return R;
}

struct TCase {
  size_t Row;
  TEdition Edition;
};

void PrintTo(const TCase& C, std::ostream* Out) {
  *Out << "row " << C.Row << (C.Edition == TEdition::Prime ? ", prime" : ", nova");
}

std::vector<TCase> Cases() {
  std::vector<TCase> Out;
  const std::vector<TRow> All = Rows();
  for (size_t I = 0; I < All.size(); ++I)
    for (const TEdition E : All[I].Editions) Out.push_back({I, E});
  return Out;
}

const char* EditionName(TEdition E) { return E == TEdition::Prime ? "Prime" : "Nova"; }

// From the program's start: the save loaded, the walk into an encounter, the flight from the
// battle, then the menu opened and closed on the map; "end" captured after all of it.
struct TTour {
  std::string Script;
  uint32_t Frames;
};

TTour TourOf(const TWay& Way) {
  std::string Script = Way.Walk + Capture(Way.LoadedAt + 20, "map") + Capture(Way.FightAt - 10, "battle");
  uint32_t F = Way.FightAt + 10;
  // Each try at fleeing does no harm where it finds the map instead: a step, the menu opened.
  if (Way.Edition == TEdition::Prime) {
    // The party's command, its last row (the cursor wraps up to it): flight, again each turn.
    for (int K = 0; K < 3; ++K, F += 100) Script += Press(F, "Up") + Press(F + 15, "Enter");
  } else {
    // Back to the party's command; fight; the member's last command, flight (the cursor stops
    // at the last row), as each member's turn comes.
    Script += Press(F, "Enter");
    for (int K = 0; K < 4; ++K, F += 50) {
      Script += Press(F + 20, "Escape") + Press(F + 28, "Enter");
      for (uint32_t D = 0; D < 5; ++D) Script += Press(F + 36 + 5 * D, "Down");
      Script += Press(F + 64, "Enter");
    }
  }
  F += 200;
  Script += Capture(F, "fled") + Press(F + 10, "Escape") + Capture(F + 60, "menu") + Press(F + 80, "Escape");
  F += 160;
  return {Script + Capture(F, "end"), F + 10};
}

class OldSaveTour : public testing::TestWithParam<TCase> {
 protected:
  static void SetUpTestSuite() { Root = std::make_unique<testkit::TempDir>(); }
  static void TearDownTestSuite() {
    Saves.clear();
    Root.reset();
  }

  // The game's own save of the edition, made once for every row that runs in this process.
  static const std::vector<uint8_t>& GameSave(const TWay& Way) {
    std::vector<uint8_t>& Save = Saves[Way.Edition];
    if (Save.empty()) Save = SaveMadeByTheGame(*Root, Way);
    return Save;
  }

  static std::unique_ptr<testkit::TempDir> Root;
  static std::map<TEdition, std::vector<uint8_t>> Saves;
};

std::unique_ptr<testkit::TempDir> OldSaveTour::Root;
std::map<TEdition, std::vector<uint8_t>> OldSaveTour::Saves;

TEST_P(OldSaveTour, NothingTheSaveNamesEndsTheGame) {
  const TCase C = GetParam();
  const TRow Row = Rows()[C.Row];
  const TWay Way = C.Edition == TEdition::Prime ? PrimeWay() : NovaWay();
  const std::vector<uint8_t>& Save = GameSave(Way);
  ASSERT_FALSE(Save.empty());
  TReplayRun Run(Root->Path(), Row.Name + EditionName(C.Edition), C.Edition);
  PutSave(Run, Row.Edit(Save));
  const TTour Tour = TourOf(Way);
  ASSERT_EQ(Run.Play(Tour.Script, Tour.Frames), 0) << Run.Err;
  EXPECT_TRUE(Run.Captured("end")) << "the game ended before its last frame";
  if (Row.Outcome != TOutcome::Refused) {
    std::string Line = Row.Outcome == TOutcome::FallsBack ? "Save01.lsd: " + Row.Line : Row.Line;
    if (const size_t At = Line.find("{game}"); At != std::string::npos)
      Line.replace(At, 6, (Run.Dir / "game").string());
    EXPECT_EQ(Run.Err, Line + "\n");
    EXPECT_NE(Run.Shot("battle"), Run.Shot("map")) << "no battle";
    EXPECT_NE(Run.Shot("menu"), Run.Shot("fled")) << "no menu";
  } else {
    // The player may choose the slot again: each refusal says the same.
    const std::string Line =
        "Save not loaded: " + (Run.Dir / "game" / "Save01.lsd").string() + ": " + Row.Line + "\n";
    ASSERT_FALSE(Run.Err.empty());
    std::istringstream Lines(Run.Err);
    for (std::string L; std::getline(Lines, L);) EXPECT_EQ(L + "\n", Line);
  }
}

INSTANTIATE_TEST_SUITE_P(Saves, OldSaveTour, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TCase>& Info) {
                           return Rows()[Info.param.Row].Name + EditionName(Info.param.Edition);
                         });

}  // namespace
