// The demo game's pictures, painted in code on the shared demo palette. Each painter lays its
// picture out where the runtime's graphics read it; sizes the runtime leaves open are chosen here.
#pragma once
#include "tools/DemoCanvas.h"

namespace demo {

// "System": 160 x 80: window background and frame, scroll arrows, two cursor phases, small
// icons, screen background and text shadow colours, timer digits and colon, the message
// indicator's two cells and the 20 text colours.
TCanvas PaintSystem();
// "System2": 80 x 96: two battle cursors of three frames, gauge rows of three kinds (caps,
// body, partial and full fill) and number digits.
TCanvas PaintSystem2();
// What the painted tile set holds where, for the maps: lower tiles by index (map id 5000 +
// index), upper tiles by index (map id 10000 + index), autotile blocks (map ids 4000 + 50 x block
// + shape). Indices not named here are generated patterns and round stones.
enum TLowerTile {
  LowerGrass,
  LowerFlowers,
  LowerDirt,
  LowerSand,
  LowerStoneFloor,
  LowerWoodFloor,
  LowerBrickWall,
  LowerStoneWall,
  LowerDoorWall,
  LowerCarpet,
  LowerStairs,
  LowerDarkness,
};
enum TUpperTile {
  UpperEmpty,
  UpperTreeTop,
  UpperBush,
  UpperCounter,
  UpperBed,
  UpperBarrel,
  UpperPot,
  UpperSign
};
enum TAutotileBlock {
  BlockGrass,
  BlockSand,
  BlockDirt,
  BlockStone,
  BlockMeadow,
  BlockSnow,
  BlockLava,
  BlockCarpet,
  BlockBoards,
  BlockRoof,
  BlockWallTop,
  BlockIce,
};

// A tile set sheet, 480 x 256: three water kinds in three animation frames, three animated
// tiles of four frames, twelve autotile blocks, 144 lower and 144 upper tiles (upper tile 0
// clear).
TCanvas PaintChipSet();

// Which eight characters a character sheet holds: heroes, townspeople, or objects. People and
// heroes walk (patterns) and turn (directions); an object's direction rows are the stages of its
// change (a chest or door opening, a lever thrown) and its patterns a flicker.
enum class TCharSetKind { Heroes, People, Objects };
enum TObjectCharacter {
  ObjectChest,
  ObjectDoor,
  ObjectCrystal,
  ObjectSparkle,
  ObjectLever,
  ObjectPot,
  ObjectFlame,
  ObjectSign
};
// A character sheet, 288 x 256: eight characters, three walking patterns, four directions.
TCanvas PaintCharSet(TCharSetKind Kind);

// A face set, 192 x 192: sixteen 48 x 48 faces in four rows of four.
TCanvas PaintFaceSet();
// The title picture, 320 x 240.
TCanvas PaintTitle();
// The game-over picture, 320 x 240.
TCanvas PaintGameOver();
// A monster, 64 x 56, on the transparent colour.
TCanvas PaintMonster();
// A battle backdrop, 320 x 160 (the part of the screen above the battle windows).
TCanvas PaintBackdrop();
// A battle animation sheet of 96 x 96 cells, five across and two down (480 x 192).
TCanvas PaintBattleAnimation();
// The healing's sheet, laid out the same: green and white sparkles rising from a glow at the
// cell's foot, thinning out in the last cells.
TCanvas PaintHealAnimation();

}  // namespace demo
