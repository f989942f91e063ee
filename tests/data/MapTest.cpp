/*
 * Tests the map layer's tile access and resizing, and the reading and writing of map units. Most
 * tests build a unit from mapbytes helpers, read it through a TByteReader into ReadUnit, and often
 * write it back with WriteUnit and read it again to compare bytes. Two pieces of global state are
 * shared: the game folder set by SetGameFolder, reset to an empty path at the end of each test
 * that sets it, and the running edition, switched for a scope by EditionGuard.
 */
#include "data/LD_Map.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/LD_ChipSet.h"
#include "data/LD_DataFile.h"
#include "data/LD_Event.h"
#include "data/LD_Folder.h"
#include "data/LD_MapTree.h"
#include "data/LD_MoveRoute.h"
#include "data/LD_Music.h"
#include "tests/data/EditionGuard.h"
#include "tests/data/MapBytes.h"
#include "tests/data/RecordChecks.h"
#include "tests/testkit/Published.h"
#include "tests/testkit/TestKit.h"

using namespace mapbytes;

using testkit::MessageOf;

namespace {

// Wraps a chunk list in the unit header string and a closing 0 byte; for example, Unit(Int(2, 30))
// is the header, then 0x02 0x01 0x1E, then 0x00.
Bytes Unit(const Bytes& Chunks) { return Cat({Str("XOFEKJJRVL"), Chunks, {0x00}}); }

// The reader lives only for this call, so exceptions from ReadUnit reach MessageOf or
// EXPECT_ANY_THROW in the caller.
void ReadUnit(TLcfMap& Map, const Bytes& B) {
  TByteReader R(B);
  Map.ReadUnit(R);
}

}  // namespace

// Reading outside the layer gives -1 on an axis that does not loop and wraps on one that does,
// while writing outside never wraps. The layer is at least 20 x 15 here, since (19, 0) and (0, 14)
// are written.
TEST(MapLayer, GetTileWrapsOnlyLoopingAxes) {
  TLcfMapLayer L(0, nullptr);
  L.SetTile(19, 0, 5001);
  L.SetTile(0, 14, 5002);
  EXPECT_EQ(L.GetTile(-1, 0), -1);
  EXPECT_EQ(L.GetTile(20, 0), -1);
  L.HorizontalLoop = 1;
  EXPECT_EQ(L.GetTile(-1, 0), 5001);
  // With width 20, -21 wraps to 19 and 39 wraps to 19, the same cell as -1.
  EXPECT_EQ(L.GetTile(-21, 0), 5001);
  EXPECT_EQ(L.GetTile(39, 0), 5001);
  EXPECT_EQ(L.GetTile(0, -1), -1);
  L.VerticalLoop = 1;
  EXPECT_EQ(L.GetTile(0, -1), 5002);
  // 2^31 leaves 8 over 20, so -2^31 lands on 20 - 8 = 12; 2^31 - 1 leaves 7 over 15.
  EXPECT_EQ(L.GetTile(-2147483647 - 1, 2147483647), L.GetTile(12, 7));  // -2^31 mod 20, 2^31-1 mod 15
  L.SetTile(20, 0, 1);  // outside: ignored, no wrapping when writing
  EXPECT_EQ(L.GetTile(0, 0), 0);
  // An empty looping layer ends at once.
  L.Resize(0, 0);
  EXPECT_EQ(L.GetTile(-5, 3), -1);
}

// Each cell holds 10000 + X + (Y * 20) % 100, so row 5 repeats row 0; for example, (3, 5) holds
// 10003.
TEST(MapLayer, ResizeKeepsTheCommonCells) {
  TLcfMapLayer L(10000, nullptr);
  for (int32_t Y = 0; Y < 15; ++Y)
    for (int32_t X = 0; X < 20; ++X) L.SetTile(X, Y, 10000 + X + Y * 20 % 100);
  // Going from 20 x 15 to 30 x 10 adds columns 20 to 29, which take the fill value, and drops rows
  // 10 to 14.
  L.Resize(30, 10);
  ASSERT_EQ(L.Tiles.size(), 300u);
  for (int32_t Y = 0; Y < 10; ++Y)
    for (int32_t X = 0; X < 30; ++X)
      EXPECT_EQ(L.GetTile(X, Y), X < 20 ? 10000 + X + Y * 20 % 100 : 10000) << X << "," << Y;
  // A negative side is taken as 0, which leaves no tiles at all.
  L.Resize(-3, 4);
  EXPECT_EQ(L.Width, 0);
  EXPECT_TRUE(L.Tiles.empty());
  L.Clear();
  EXPECT_EQ(L.Width, 20);
  EXPECT_EQ(L.Height, 15);
  EXPECT_EQ(L.GetTile(19, 14), 10000);
}

// Compares Resize, case by case, with a fresh array built by the reference lambda. The cases grow
// one axis while shrinking the other, reach long thin shapes, and use zero and negative sides.
TEST(MapLayer, ResizesInPlaceAsIntoAFreshArray) {
  // The reference: a fresh array of the fill value, the common cells copied over.
  const auto Reference = [](const std::vector<int16_t>& Old, int32_t W, int32_t H, int32_t NewW,
                            int32_t NewH) {
    NewW = std::max(NewW, 0);
    NewH = std::max(NewH, 0);
    // 10000 is the fill value passed to the layer's constructor below.
    std::vector<int16_t> New(size_t(NewW) * size_t(NewH), 10000);
    for (int32_t Y = 0; Y < std::min(H, NewH); ++Y)
      for (int32_t X = 0; X < std::min(W, NewW); ++X)
        New[size_t(X) + size_t(Y) * size_t(NewW)] = Old[size_t(X) + size_t(Y) * size_t(W)];
    return New;
  };
  struct TCase {
    int32_t W, H, NewW, NewH;
  };
  const TCase Cases[] = {
      {20, 15, 20, 15}, {20, 15, 30, 10}, {20, 15, 10, 30}, {20, 15, 7, 4},   {20, 15, 21, 16},
      {20, 15, 19, 15}, {20, 15, 20, 14}, {20, 15, 20, 40}, {20, 15, 500, 1}, {20, 15, 1, 500},
      {3, 50, 50, 3},   {50, 3, 3, 50},   {1, 1, 2, 2},     {20, 15, 0, 15},  {20, 15, 15, 0},
      {0, 15, 20, 15},  {20, 0, 20, 15},  {0, 0, 0, 0},     {20, 15, -3, 4},  {5, 5, 5, 5},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.W << "x" << C.H << " to " << C.NewW << "x" << C.NewH);
    TLcfMapLayer L(10000, nullptr);
    L.Resize(C.W, C.H);
    // Gives each cell its own value, I + 1, so any cell moved to the wrong place shows up; the
    // largest start here is 300 cells, well inside int16_t.
    for (size_t I = 0; I < L.Tiles.size(); ++I) L.Tiles[I] = int16_t(I + 1);
    const std::vector<int16_t> Old = L.Tiles;
    const int16_t* Before = L.Tiles.data();
    L.Resize(C.NewW, C.NewH);
    EXPECT_EQ(L.Tiles, Reference(Old, C.W, C.H, C.NewW, C.NewH));
    EXPECT_EQ(L.Width, std::max(C.NewW, 0));
    EXPECT_EQ(L.Height, std::max(C.NewH, 0));
    // No new memory for a size the tiles held already.
    if (L.Tiles.size() <= Old.size() && !Old.empty()) {
      EXPECT_EQ(L.Tiles.data(), Before);
    }
    // A clear leaves 20 x 15 of the fill value, in the memory the tiles had when it was enough.
    const int16_t* Held = L.Tiles.data();
    // 300 cells is what the 20 x 15 that Clear restores needs.
    const bool Enough = L.Tiles.capacity() >= 300;
    L.Clear();
    EXPECT_EQ(L.Tiles, std::vector<int16_t>(300, 10000));
    EXPECT_EQ(L.Width, 20);
    EXPECT_EQ(L.Height, 15);
    if (Enough) {
      EXPECT_EQ(L.Tiles.data(), Held);
    }
  }
}

// Reads a unit with a full lower layer, an upper layer chunk of only 10 cells, generator settings,
// one event and a save count. It then writes the unit back and checks that a second write gives
// the same bytes.
TEST(MapUnit, ReadsHandWrittenUnit) {
  Bytes Lower = Cells(25 * 18, 5000);
  // Cell (x, y) starts at byte 2 * (x + y * 25), low byte first; 5000 is 0x1388.
  Lower[2 * (3 + 2 * 25)] = 0x10;                             // (3, 2) holds 0x1310 = 4880
  const Bytes Events = {0x01, 0x03, 0x01, 0x01, 0x09, 0x00};  // event 3: chunk 1 = 9
  TLcfMap Map;
  // Chunk 11 holds the loop setting, 62 the 18 generator tiles, 71 and 72 the lower and upper
  // layers, 81 the event list, and 91 the save count.
  ReadUnit(Map, Unit(Cat({Int(1, 2), Int(2, 25), Int(3, 18), Chunk(11, {2}), Int(41, 3), Int(50, 1),
                          Chunk(51, {0}), Chunk(62, Cells(18, 4003)), Chunk(71, Lower),
                          Chunk(72, Cells(10, 10001)), Chunk(81, Events), Int(91, 6)})));
  EXPECT_EQ(Map.ChipSetId, 2);
  EXPECT_EQ(Map.Width, 25);
  EXPECT_EQ(Map.Height, 18);
  // Chunk 11 with value 2 gives a horizontal loop only, and both layers take the same flags.
  EXPECT_TRUE(Map.HorizontalLoop());
  EXPECT_FALSE(Map.VerticalLoop());
  EXPECT_EQ(Map.LowerLayer.HorizontalLoop, 1);
  EXPECT_EQ(Map.UpperLayer.VerticalLoop, 0);
  EXPECT_EQ(Map.GeneratorMode, 3);
  EXPECT_EQ(Map.RoomHeight, 1);
  EXPECT_EQ(Map.RoomWidth, 4);
  EXPECT_FALSE(Map.WallBorder);
  EXPECT_TRUE(Map.TallWalls);
  // Chunk 62 filled indexes 0 to 17; index 18 is past its end and reads as 0.
  EXPECT_EQ(Map.GeneratorTile(17), 4003);
  EXPECT_EQ(Map.GeneratorTile(18), 0);
  EXPECT_EQ(Map.LowerLayer.GetTile(3, 2), 4880);
  EXPECT_EQ(Map.LowerLayer.GetTile(24, 17), 5000);
  // The upper layer's chunk had the wrong size: the layer has the map's size and its fill.
  EXPECT_EQ(Map.UpperLayer.Width, 25);
  EXPECT_EQ(Map.UpperLayer.Height, 18);
  EXPECT_EQ(Map.UpperLayer.GetTile(0, 0), 10000);
  EXPECT_EQ(Map.UpperLayer.GetTile(24, 17), 10000);
  EXPECT_EQ(Map.Events.Count(), 1);
  EXPECT_EQ(Map.Events.Items(0)->Id(), 3);
  EXPECT_EQ(Map.SaveCount, 6);

  // Written back, the events keep their bytes and the room height its 1.
  TByteWriter W;
  Map.WriteUnit(W);
  TLcfMap Again;
  ReadUnit(Again, W.Bytes());
  EXPECT_EQ(Again.RoomHeight, 1);
  EXPECT_EQ(Again.LowerLayer.Tiles, Map.LowerLayer.Tiles);
  TByteWriter W2;
  Again.WriteUnit(W2);
  // Equal bytes from the second write show that the written form does not drift over a read and
  // write.
  EXPECT_EQ(W.Bytes(), W2.Bytes());
}

// For H = 2 nothing need be written; getting 2 back into a map preset to 9 needs the read to start
// from the defaults.
TEST(MapUnit, RoomHeightIsLeftOutOnlyAtItsDefault) {
  TLcfMap Map;
  EXPECT_EQ(Map.RoomHeight, 2);
  for (int32_t H : {1, 2, 3}) {
    Map.RoomHeight = H;
    TByteWriter W;
    Map.WriteUnit(W);
    TLcfMap Again;
    Again.RoomHeight = 9;
    ReadUnit(Again, W.Bytes());
    EXPECT_EQ(Again.RoomHeight, H);
  }
}

// A page's actor condition reads as actor 1 when its chunk is absent: a unit that holds actor 0
// must not come back as actor 1 when written and read again, and one that holds an actor keeps
// the bytes it had.
TEST(MapUnit, AnEventPagesActorReadsBackAsWritten) {
  struct TCase {
    const char* What;
    Bytes ActorChunk;  // in the page's condition
    int32_t Actor;     // what it reads as
  };
  const TCase Cases[] = {
      {"actor 0", Int(7, 0), 0},
      {"no actor chunk", {}, 1},
      {"actor 1", Int(7, 1), 1},
      {"actor 5", Int(7, 5), 5},
  };
  // Each pass uses the unit header of the running edition, taken from EditionInfo.
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    const EditionGuard Running(E);
    for (const TCase& C : Cases) {
      SCOPED_TRACE(std::string(C.What) + (E == TEdition::Prime ? ", older edition" : ""));
      // The condition is chunk 1 (value 0), then the optional actor chunk 7, then the end byte.
      // The page wraps it in chunk 2, the event holds a one-entry page list (count 1, id 1), and
      // chunk 81 holds a one-entry event list.
      const Bytes Condition = Cat({Chunk(1, {0}), C.ActorChunk, {0}});
      const Bytes Page = Cat({Chunk(2, Condition), {0}});
      const Bytes Event = Cat({Chunk(5, Cat({Var(1), Var(1), Page})), {0}});
      const Bytes File =
          Cat({Str(EditionInfo().MapUnitHeader), Chunk(81, Cat({Var(1), Var(1), Event})), {0}});
      TLcfMap Map;
      ReadUnit(Map, File);
      ASSERT_EQ(Map.Events.Count(), 1);
      EXPECT_EQ(Map.Events.Items(0)->Pages.Items(0)->Condition.ActorId, C.Actor);

      TByteWriter Once;
      Map.WriteUnit(Once);
      // In the no-chunk case too, the written unit holds chunk 7 with 1.
      EXPECT_TRUE(hand::Contains(Once.Bytes(), Int(7, C.Actor)));
      TLcfMap Again;
      ReadUnit(Again, Once.Bytes());
      EXPECT_EQ(Again.Events.Items(0)->Pages.Items(0)->Condition.ActorId, C.Actor);
      TByteWriter Twice;
      Again.WriteUnit(Twice);
      EXPECT_EQ(Once.Bytes(), Twice.Bytes());
    }
  }
}

// Every plain chunk of the records a map unit and the map tree hold reads back as written (see
// CheckEveryPlainValueReadsBack).
TEST(MapRecords, EveryPlainValueReadsBackAsWritten) {
  // Make builds a fresh record of one kind, and the chunk ids in Apart are left out of the generic
  // check.
  struct TKind {
    const char* Name;
    std::unique_ptr<TCatalogBaseItem> (*Make)();
    // Chunks whose value the record works out from others, or whose sizes the reader refuses,
    // with tests of their own.
    std::vector<int32_t> Apart;
  };
  const TKind Kinds[] = {
      {"map unit", hand::Fresh<TLcfMap>, {2, 3}},
      {"event", hand::Fresh<TLcfEventItem>, {}},
      {"event page", hand::Fresh<TLcfEventPageItem>, {51}},
      {"page condition", hand::Fresh<TLcfEventCondition>, {}},
      {"move route", hand::Fresh<TLcfMoveRoute>, {11}},
      {"map tree entry", hand::Fresh<TLcfMapTreeItem>, {}},
      {"encounter", hand::Fresh<TLcfEncountItem>, {}},
      {"start positions", hand::Fresh<TLcfMapStartPosition>, {}},
      {"music", hand::Fresh<TLcfMusic>, {}},
  };
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    const EditionGuard Running(E);
    for (const TKind& K : Kinds)
      hand::CheckEveryPlainValueReadsBack(
          std::string(K.Name) + (E == TEdition::Prime ? ", older edition" : ""), K.Make, K.Apart);
  }
}

// The first list pairs integer chunks with their defaults, and the second pairs flag chunks; 2 and
// 3 default to 20 and 15, the layer size that Clear restores.
TEST(MapUnit, ChunksHoldingTheirDefaultsLoadAsACleared) {
  // clang-format off
  hand::CheckDefaults<TLcfMap>(
      {{{1, 1}, {2, 20}, {3, 15}, {36, 0}, {38, 0}, {41, 0}, {43, 0}, {44, 0}, {45, 0}, {46, 0}, {47, 0},
        {48, 0}, {49, 4}, {50, 2}, {91, 0}},
       {{31, false}, {33, false}, {34, false}, {35, false}, {37, false}, {40, false}, {42, false},
        {51, true}, {52, true}, {53, true}, {54, true}, {55, true}, {56, true}}});
  // clang-format on
}

// With no layer chunks, both layers take the map's 30 x 10 and the loop flags from chunk 11 (3
// loops both axes); the upper layer is filled with 10000 and the lower with 0.
TEST(MapUnit, LayersTakeTheMapSizeWithoutTheirChunks) {
  TLcfMap Map;
  ReadUnit(Map, Unit(Cat({Int(2, 30), Int(3, 10), Chunk(11, {3})})));
  for (const TLcfMapLayer* L : {&Map.LowerLayer, &Map.UpperLayer}) {
    EXPECT_EQ(L->Width, 30);
    EXPECT_EQ(L->Height, 10);
    EXPECT_EQ(L->Tiles.size(), 300u);
    EXPECT_EQ(L->HorizontalLoop, 1);
    EXPECT_EQ(L->VerticalLoop, 1);
  }
  EXPECT_EQ(Map.UpperLayer.GetTile(29, 9), 10000);
  EXPECT_EQ(Map.LowerLayer.GetTile(29, 9), 0);
}

// Each input must raise the same data message: zero width, negative height, a width over
// MaxMapSide, and 65536 x 65536, whose 2^32 cells wrap to 0 in 32 bits. A header one character
// longer and a header with no record follow.
TEST(MapUnit, BadSizesAndHeadersAreReadErrors) {
  const Bytes Bad[] = {
      Unit(Int(2, 0)), Unit(Int(3, -1)), Unit(Int(2, MaxMapSide + 1)),
      // A size whose cell count overflows 32 bits, with a layer chunk claiming it.
      Unit(Cat({Int(2, 65536), Int(3, 65536), Chunk(71, Bytes(4, 0))})), Cat({Str("XOFEKJJRVLL"), {0x00}}),
      Str("XOFEKJJRVL"),  // the record is missing
  };
  for (const auto& B : Bad) {
    TLcfMap Map;
    EXPECT_EQ(MessageOf([&] { ReadUnit(Map, B); }), "Daten ungültig.");
  }
  TLcfMap Map;
  // A side of exactly MaxMapSide is accepted and gives MaxMapSide x 1 tiles.
  ReadUnit(Map, Unit(Cat({Int(2, MaxMapSide), Int(3, 1)})));
  EXPECT_EQ(Map.LowerLayer.Tiles.size(), static_cast<size_t>(MaxMapSide));
}

// A failed load starts from a cleared unit: a missing file or a bad header leaves 20 x 15 and chip
// set 1. The cut file has no end byte, so the width 31 it read before running out stays.
TEST(MapUnit, AFileThatFailsToLoadLeavesTheUnitClearedOrAsFarAsItWasRead) {
  testkit::TempDir Dir;
  Dir.Write("Header.lmu", Cat({Str("XOFEKJJRVLL"), {0x00}}));
  Dir.Write("Cut.lmu", Cat({Str("XOFEKJJRVL"), Int(2, 31)}));
  struct TCase {
    const char* File;
    int32_t Width;  // what the unit holds after the failed load
  };
  for (const TCase& C : {TCase{"Missing.lmu", 20}, TCase{"Header.lmu", 20}, TCase{"Cut.lmu", 31}}) {
    SCOPED_TRACE(C.File);
    TLcfMap Map;
    ReadUnit(Map, Unit(Cat({Int(1, 4), Int(2, 40), Int(3, 30)})));
    ASSERT_EQ(Map.Width, 40);
    EXPECT_ANY_THROW(Map.LoadFromFile((Dir.Path() / C.File).string()));
    EXPECT_EQ(Map.Width, C.Width);
    EXPECT_EQ(Map.ChipSetId, 1);
    EXPECT_EQ(Map.Height, 15);
  }
}

// "%.4d" pads the digits to four places and puts a sign before the padding: 7 gives Map0007.lmu,
// 12345 gives Map12345.lmu and -7 gives Map-0007.lmu.
TEST(MapUnit, FileNamesAreTheIdsFormattedAsPrintfFormatsThem) {
  for (const int32_t Id : {0,     1,     7,      9,         10, 99, 100, 999,  1000,  1234,   9999,     10000,
                           12345, 99999, 100000, INT32_MAX, -1, -7, -12, -999, -1234, -12345, INT32_MIN}) {
    char Reference[32];
    std::snprintf(Reference, sizeof Reference, "Map%.4d.lmu", Id);
    EXPECT_EQ(MapUnitFileName(Id), Reference) << Id;
  }
}

// LoadById reads Map<id>.lmu from the game folder, calls SetChipSet with the matching item from
// the published chip set list once the unit is read (the width is already 21), and calls
// PreloadCharSets once. A chip set id with no item is an error.
TEST(MapUnit, FilesByIdHooksAndSaveCount) {
  testkit::TempDir Dir;
  SetGameFolder(Dir.Path().string());
  EXPECT_EQ(MapUnitFileName(7), "Map0007.lmu");
  EXPECT_EQ(MapUnitFileName(12345), "Map12345.lmu");
  Dir.Write("Map0007.lmu", Unit(Cat({Int(1, 2), Int(2, 21)})));

  TLcfChipSet ChipSets;
  ChipSets.SetCount(2);
  ChipSets.ItemById(2)->ChipSetFile = "Cave";
  std::string Loaded;
  int Preloads = 0;
  TLcfMap Map;
  // ChipSets stays published as LcfChipSet only while Database is in scope.
  const testkit::TPublished Database(LcfChipSet, ChipSets);
  Map.Hooks.SetChipSet = [&](TLcfMap& M, const TLcfChipSetItem& C) {
    Loaded = C.ChipSetFile;
    EXPECT_EQ(M.Width, 21);
  };
  Map.Hooks.PreloadCharSets = [&](TLcfMap&) { ++Preloads; };
  Map.LoadById(7);
  EXPECT_EQ(Map.Id(), 7);
  EXPECT_EQ(Loaded, "Cave");
  EXPECT_EQ(Preloads, 1);

  Map.Modified = true;
  // The file held no chunk 91, so a save count of 1 when it is read back shows that saving raised
  // it from 0.
  Map.SaveToFile((Dir.Path() / "Map0008.lmu").string());
  EXPECT_FALSE(Map.Modified);
  Map.LoadById(8);
  EXPECT_EQ(Map.SaveCount, 1);
  EXPECT_EQ(Map.Width, 21);

  Map.ChipSetId = 3;
  Map.SaveToFile((Dir.Path() / "Map0009.lmu").string());
  EXPECT_EQ(MessageOf([&] { Map.LoadById(9); }), "Chipset ungültig.");
  // Map0010.lmu was never written, so opening it fails.
  EXPECT_THROW(Map.LoadById(10), EFileOpenError);
  SetGameFolder("");
}
