// A damaged data file of the demo game, played through the headless runner in either edition: the
// error box keeps the system's own words, and its line on stderr names the file the error comes
// from and what was wrong with it, also for errors that arise from what the file holds after it
// was read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "data/CatalogStream.h"
#include "data/Edition.h"
#include "data/LD_DataBase.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "tests/data/EditionGuard.h"
#include "tests/game/ReplayRun.h"
#include "tests/testkit/TestKit.h"

namespace fs = std::filesystem;

namespace {

// The map tree the demo game holds.
TLcfMapTree DemoTree(const fs::path& Game) {
  TLcfMapTree Tree;
  Tree.LoadFromFile((Game / "KAVREN.lmt").string());
  return Tree;
}

// The start map's unit, edited by Edit.
void EditStartMap(const fs::path& Game, const std::function<void(TLcfMap&)>& Edit) {
  const int32_t Id = DemoTree(Game).StartPositions.PartyMap;
  const std::string Path = (Game / MapUnitFileName(Id)).string();
  // The game's database, where the map's load looks its tile set up.
  TLcfDataBase DataBase;
  DataBase.LoadFromFile((Game / "KAVREN.ldb").string());
  TLcfMap Map;
  Map.LoadFromFile(Path);
  Edit(Map);
  Map.SaveToFile(Path);
}

struct TCase {
  const char* Damage;
  const char* File;  // the file the line names, in the game folder
  std::function<const char*()> Message;
  const char* Reason;
  std::function<void(const fs::path& Game)> Make;
};

}  // namespace

TEST(DemoDamage, EveryErrorLineOfADamagedMapTreeOrMapNamesTheFileInEitherEdition) {
  const TCase Cases[] = {
      {"the tree order names a map the tree does not hold", "KAVREN.lmt", [] { return EditionInfo().BadMap; },
       "damaged contents",
       [](const fs::path& Game) {
         TLcfMapTree Tree = DemoTree(Game);
         // The bytes before the tree order: the header and the entries.
         TByteWriter Before;
         WriteVarString(Before, EditionInfo().MapTreeHeader);
         Tree.SaveToStream(Before);
         std::vector<uint8_t> Bytes = testkit::ReadFile(Game / "KAVREN.lmt");
         ASSERT_GT(Bytes.size(), Before.Bytes().size() + 1);
         ASSERT_GT(Bytes[Before.Bytes().size()], 0) << "a tree order of at least one map";
         Bytes[Before.Bytes().size() + 1] = 99;  // the first map in the order
         std::ofstream(Game / "KAVREN.lmt", std::ios::binary)
             .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
       }},
      {"the party starts on no map", "KAVREN.lmt", [] { return EditionInfo().Tables.Event; },
       "the party's start position is on no map",
       [](const fs::path& Game) {
         TLcfMapTree Tree = DemoTree(Game);
         Tree.StartPositions.PartyMap = 0;
         Tree.SaveToFile((Game / "KAVREN.lmt").string());
       }},
      {"the map names a tile set the database does not hold", "Map0001.lmu",
       [] { return EditionInfo().BadChipSet; }, "its tile set 99 is not in the database",
       [](const fs::path& Game) { EditStartMap(Game, [](TLcfMap& M) { M.ChipSetId = 99; }); }},
      {"the map holds a tile no tile set holds", "Map0001.lmu",
       [] { return "Assertion failure (GR_ChipSet)"; }, "a tile its tile set does not hold",
       [](const fs::path& Game) {
         EditStartMap(Game, [](TLcfMap& M) {
           std::fill(M.LowerLayer.Tiles.begin(), M.LowerLayer.Tiles.end(), int16_t(9000));
         });
       }},
  };
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    SCOPED_TRACE(E == TEdition::Prime ? "prime" : "nova");
    EditionGuard Running(E);
    testkit::TempDir Root;
    for (const TCase& C : Cases) {
      SCOPED_TRACE(C.Damage);
      fs::remove_all(Root.Path() / "run");
      gametest::TReplayRun Run(Root.Path(), "run", E);
      const fs::path Game = Run.Dir / "game";
      ASSERT_EQ(DemoTree(Game).StartPositions.PartyMap, 1);
      C.Make(Game);
      // A new game from the title.
      EXPECT_NE(Run.Play(gametest::Press(420, "Enter"), 600), 0);
      const std::string Line =
          std::string(C.Message()) + " (" + (Game / C.File).string() + ": " + C.Reason + ")\n";
      EXPECT_TRUE(Run.Err.ends_with(Line)) << Run.Err << "does not end with\n" << Line;
      EXPECT_EQ(std::count(Run.Err.begin(), Run.Err.end(), '\n'), 1) << Run.Err;
    }
  }
}
