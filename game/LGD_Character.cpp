/*
 * Models a map character: its saved fields, its place in tiles with MoveLeft counting the units of
 * the current step still to go, and its facing and sprite direction. Update runs once a frame per
 * character, decides a move when no step is under way, advances the step or the stop counter, and
 * animates the pattern. Steps and jumps go through CanMoveTo, which checks map passability and,
 * through OccupiedBy, the other characters, updating them first. Move routes run a command at a
 * time from RunMoveRoute, and drawing turns tiles into screen places, repeating sprites across the
 * seams of small looping maps.
 */
#include "game/LGD_Character.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/LD_ChipSet.h"
#include "data/LD_Ground.h"
#include "data/LD_Table.h"
#include "game/LGD_Host.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "game/LoadNotes.h"
#include "media/GR_CharSet.h"
#include "media/GR_ChipSet.h"

namespace chartable {
namespace {
// Read through the functions below, which clamp first: StopFrames(2) reads Table[1], 128;
// MoveInterval(3) reads Table[3 + 7], 8; StandInterval(3) reads Table[16], 10; a frequency of 8
// stops for 0 frames.
constexpr int32_t Table[38] = {256, 128, 64, 32, 16, 8,   4, 0,  // stop frames, frequency 1-8
                               12,  10,  8,  6,  5,  4,          // moving, speed 1-6 at 8..13
                               16,  12,  10, 8,  7,  6,          // standing at 14..19
                               24,  16,  12, 8,  6,  4,          // spin at 20..25
                               4,   8,   16, 32, 64, 128,        // walking units at 26..31
                               8,   12,  16, 24, 32, 64};        // jumping units at 32..37
// Speeds outside 1..6 read as the nearest end, so each offset stays inside its group of six.
int32_t BySpeed(int32_t Speed, int32_t Offset) { return Table[std::clamp(Speed, 1, 6) + Offset]; }
}  // namespace
int32_t StopFrames(int32_t Frequency) { return Table[std::clamp(Frequency, 1, 8) - 1]; }
int32_t MoveInterval(int32_t Speed) { return BySpeed(Speed, 7); }
int32_t StandInterval(int32_t Speed) { return BySpeed(Speed, 13); }
int32_t SpinInterval(int32_t Speed) { return BySpeed(Speed, 19); }
int32_t WalkUnits(int32_t Speed) { return BySpeed(Speed, 25); }
int32_t JumpUnits(int32_t Speed) { return BySpeed(Speed, 31); }
}  // namespace chartable

namespace {
using C = TLcfgCharacter;
}  // namespace

TLcfgCharacter::TLcfgCharacter(int32_t Id) : TCatalogRecord(Id) { Clear(); }

const TFieldTable<TLcfgCharacter>& TLcfgCharacter::Fields() {
  static const TFieldTable<C> Table = {
      BoolField(1, &C::Active, true),
      // The place and the speed are written whatever they are.
      lcffield::IntWrittenAlways<C>(11, &C::MapId, 0),
      lcffield::IntWrittenAlways<C>(12, &C::X, 0),
      lcffield::IntWrittenAlways<C>(13, &C::Y, 0),
      FixedField(21, &C::Facing, TDirection::Down),
      FixedField(22, &C::SpriteDirection, TDirection::Down),
      IntField(23, &C::Pattern, 1),
      IntField(24, &C::Transparency, 0),
      IntField(31, &C::MoveLeft, 0),
      IntField(32, &C::Frequency, 2),
      FixedField(33, &C::Layer, uint8_t(1)),
      BoolField(34, &C::NoOverlap, false),
      FixedField(35, &C::AnimationType, uint8_t(TAnimationType::Walk)),
      BoolField(36, &C::FacingLocked, false),
      lcffield::IntWrittenAlways<C>(37, &C::Speed, 3),
      RecordField(41, &C::ForcedRoute),
      BoolField(42, &C::ForcedRouteActive, false),
      IntField(43, &C::ForcedRoutePosition, 0),
      BoolField(44, &C::ForcedRouteDone, false),
      BoolField(46, &C::Hidden, false),
      BoolField(47, &C::RouteWalkThrough, false),
      BoolField(48, &C::AnimationStopped, false),
      BoolField(51, &C::WalkThrough, false),
      IntField(52, &C::StopCounter, 0),
      IntField(53, &C::AnimationCounter, 0),
      IntField(54, &C::StopFrames, 0),
      BoolField(61, &C::Jumping, false),
      IntField(62, &C::JumpStartX, 0),
      IntField(63, &C::JumpStartY, 0),
      BoolField(71, &C::Busy, false),
      BoolField(72, &C::InTheAir, false),
      StrField(73, &C::SpriteFile, TEmpty::Skip),
      IntField(74, &C::SpriteIndex, 0),
      BoolField(75, &C::UpdatedThisFrame, false),
      IntField(81, &C::FlashRed, 100),
      IntField(82, &C::FlashGreen, 100),
      IntField(83, &C::FlashBlue, 100),
      RealField(84, &C::FlashLevel, 0),
      IntField(85, &C::FlashTimeLeft, 0),
  };
  return Table;
}

void TLcfgCharacter::LoadFromStream(TByteReader& Stream) {
  TCatalogRecord::LoadFromStream(Stream);
  // After loading, the kept frequency follows the loaded one, clamped: a stored 0 keeps 1, so a
  // later EndForcedRoute restores a frequency from 1 to 8.
  KeepFrequencyInForce();
}

void TLcfgCharacter::KeepFrequencyInForce() { FKeptFrequency = std::clamp(Frequency, 1, 8); }

void TLcfgCharacter::PassOverMissingRouteGraphics(const std::string& Who) {
  // A code past the last one the route runner knows: it passes over it, as over any it does not
  // know, and the route keeps its length, so the saved position still points where it did.
  constexpr int32_t PassedOver = 42;
  // Every command is copied, changed or not, so the rebuilt route keeps every position.
  std::vector<TLcfMoveRouteItem> Commands;
  bool Changed = false;
  for (int32_t I = 0; I < ForcedRoute.Count(); ++I) {
    TLcfMoveRouteItem Command = ForcedRoute.Commands(I);
    if (Command.Code == 34 && GameLacksImage(Command.GraphicName, "CharSet")) {
      NoteLoadFallback(Who + "'s move route changes to graphic \"" + NameForLine(Command.GraphicName) +
                       "\", which is not in the game: the change is passed over");
      Command = TLcfMoveRouteItem();
      Command.Code = PassedOver;
      Changed = true;
    }
    Commands.push_back(std::move(Command));
  }
  if (!Changed) return;
  // Repeat and Skip are read before Clear and set again after it, so the rebuilt route repeats and
  // skips as before.
  const bool Repeat = ForcedRoute.Repeat, Skip = ForcedRoute.Skip;
  ForcedRoute.Clear();
  ForcedRoute.Repeat = Repeat;
  ForcedRoute.Skip = Skip;
  for (const TLcfMoveRouteItem& Command : Commands) ForcedRoute.AddItem(Command);
}

// ---- geometry

void TLcfgCharacter::Neighbour(TDirection D, int32_t& NX, int32_t& NY) {
  // Indexed by direction: up, right, down, left, up-right, down-right, down-left, up-left.
  static constexpr int8_t DX[8] = {0, 1, 0, -1, 1, 1, -1, -1};
  static constexpr int8_t DY[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
  if (!IsDirection(D)) return;
  NX += DX[size_t(D)];
  NY += DY[size_t(D)];
}

TSide TLcfgCharacter::DirectionTo(int32_t FromX, int32_t FromY, int32_t ToX, int32_t ToY) {
  int32_t DX = ToX - FromX, DY = ToY - FromY;
  // Differences beyond one tile are taken the short way round, looping map or not: on a map 20
  // wide, from X 19 to X 0 the difference -19 becomes 1, Right.
  if (DX < -1) DX += LcfgMap->Width();
  if (DX > 1) DX -= LcfgMap->Width();
  if (DY < -1) DY += LcfgMap->Height();
  if (DY > 1) DY -= LcfgMap->Height();
  // Only orthogonal neighbours get a side; a diagonal or a same-tile pair gives None.
  if (DX != 0 && DY != 0) return TSide::None;
  if (DY > 0) return TSide::Down;
  if (DY < 0) return TSide::Up;
  if (DX > 0) return TSide::Right;
  if (DX < 0) return TSide::Left;
  return TSide::None;
}

int32_t TLcfgCharacter::ScreenX() const {
  const int32_t Scroll = LcfgMap->ScrollX();
  const int32_t M = MoveLeft;
  int32_t SX;
  // While jumping, the place mixes the target and start tiles, weighted by the units gone and the
  // units left.
  if (M > 0 && Jumping) {
    SX = ((StepUnits - M) * X + M * JumpStartX) / 16 - Scroll / 16 + 8;
  } else {
    SX = X * 16 - Scroll / 16 + 8;
    if (M > 0) {
      // Walking, the sprite lags behind the target tile by the units left: with M 24 a rightward
      // step draws (24 + 15) / 16 = 2 to the left of it, a leftward one 24 / 16 = 1 to the right.
      if (Facing == Right || Facing == UpRight || Facing == DownRight) SX -= (M + 15) / 16;
      if (Facing == Left || Facing == DownLeft || Facing == UpLeft) SX += M / 16;
    }
  }
  if (LcfgMap->LoopsHorizontally() && LcfgMap->Width() > 0) {
    // Into -8 .. W + 7, a span wider than the map: near the seam a sprite keeps the side it is
    // on rather than jumping to the other edge.
    const int32_t W = LcfgMap->Width() * 16;
    // On a map 20 wide (W 320), SX -20 becomes ((-12) % 320 + 320) % 320 - 8 = 300, and SX 340
    // becomes 332 % 320 + 8 = 20.
    if (SX < -8) SX = ((SX + 8) % W + W) % W - 8;
    if (SX > W + 7) SX = ((SX - 8) % W + W) % W + 8;
  }
  return SX;
}

int32_t TLcfgCharacter::ScreenY() const {
  const int32_t Scroll = LcfgMap->ScrollY();
  const int32_t M = MoveLeft;
  int32_t SY;
  if (M > 0 && Jumping) {
    SY = ((StepUnits - M) * Y + M * JumpStartY) / 16 - Scroll / 16 + 16;
  } else {
    SY = Y * 16 - Scroll / 16 + 16;
    if (M > 0) {
      if (Facing == Up || Facing == UpRight || Facing == UpLeft) SY += M / 16;
      if (Facing == Down || Facing == DownRight || Facing == DownLeft) SY -= (M + 15) / 16;
    }
  }
  if (LcfgMap->LoopsVertically() && LcfgMap->Height() > 0) {
    const int32_t H = LcfgMap->Height() * 16;
    // Vertically the place wraps fully into 0 .. H - 1, with no margin as on X.
    SY = (SY % H + H) % H;
  }
  return SY;
}

int32_t TLcfgCharacter::JumpHeight() const {
  if (!Jumping) return 0;
  // The arc peaks at 16 when MoveLeft is 128 and falls to 0 at MoveLeft 0 or 256: D 128 gives 16 -
  // 16384 / 1024 = 0.
  const int32_t D = std::abs(MoveLeft - 128);
  return 16 - D * D / 1024;
}

bool TLcfgCharacter::IsOnScreen() const {
  const int32_t SX = ScreenX(), SY = ScreenY();
  // A margin of 32 around the tested area, so a sprite partly past the edge still counts as on
  // screen.
  return SX >= -32 && SX <= 352 && SY >= -32 && SY <= 272;
}

int32_t TLcfgCharacter::TerrainId() const {
  if (!LcfgMap->ChipSetRecord()) return 0;
  return LcfgMap->ChipSetRecord()->TerrainOf(LcfgMap->LowerTileAt(X, Y));
}

int32_t TLcfgCharacter::BushDepth() const {
  if (Jumping || InTheAir || Layer != 1) return 0;
  const TLcfGroundItem* Ground = LcfGround->Find(TerrainId());
  return Ground ? Ground->BushDepth : 0;
}

bool TLcfgCharacter::SameTileAs(const TLcfgCharacter& Other) const {
  return MoveLeft == 0 && Other.MoveLeft == 0 && X == Other.X && Y == Other.Y;
}

// ---- turning

void TLcfgCharacter::UpdateSpriteDirection() {
  if (FacingLocked) return;
  // A diagonal facing keeps the sprite direction when it is one of the diagonal's two parts and
  // flips it otherwise: facing UpRight, a sprite facing Down turns Up while one facing Right
  // stays.
  if (!IsDiagonal(Facing)) {
    SpriteDirection = Facing;
    return;
  }
  const TDirection S = SpriteDirection;
  switch (Facing) {
    case UpRight:
      if (S == Down) SpriteDirection = Up;
      if (S == Left) SpriteDirection = Right;
      break;
    case DownRight:
      if (S == Up) SpriteDirection = Down;
      if (S == Left) SpriteDirection = Right;
      break;
    case DownLeft:
      if (S == Up) SpriteDirection = Down;
      if (S == Right) SpriteDirection = Left;
      break;
    default:  // up-left
      if (S == Right) SpriteDirection = Left;
      if (S == Down) SpriteDirection = Up;
      break;
  }
}

void TLcfgCharacter::TurnLeft() {
  Facing = Facing == Up ? Left : Facing == Right ? Up : Facing == Down ? Right : Down;
}
void TLcfgCharacter::TurnRight() {
  Facing = Facing == Up ? Right : Facing == Down ? Left : Facing == Left ? Up : Down;
}
void TLcfgCharacter::TurnAround() {
  Facing = Facing == Right ? Left : Facing == Down ? Up : Facing == Left ? Right : Down;
}
void TLcfgCharacter::TurnRandom90() {
  if (LcfgHost().Rand(2) != 0)
    TurnRight();
  else
    TurnLeft();
}
void TLcfgCharacter::FaceRandom() {
  static constexpr TDirection Faces[4] = {Up, Right, Left, Down};
  Facing = Faces[LcfgHost().Rand(4) & 3];
}

void TLcfgCharacter::TurnToward(int32_t TX, int32_t TY) {
  if (LcfgMap->LoopsHorizontally()) {
    const int32_t W = LcfgMap->Width();
    // On a looping map the target moves to its nearer copy: width 20, X 1, TX 19 gives |19 - 20 -
    // 1| = 2 < 18, so TX becomes -1 and the character faces Left.
    if (std::abs(TX + W - X) < std::abs(TX - X)) TX += W;
    if (std::abs(TX - W - X) < std::abs(TX - X)) TX -= W;
  }
  if (LcfgMap->LoopsVertically()) {
    const int32_t H = LcfgMap->Height();
    if (std::abs(TY + H - Y) < std::abs(TY - Y)) TY += H;
    if (std::abs(TY - H - Y) < std::abs(TY - Y)) TY -= H;
  }
  // On equal distances, or none, the vertical facing wins.
  if (std::abs(Y - TY) < std::abs(X - TX))
    Facing = TX < X ? Left : Right;
  else
    Facing = TY < Y ? Up : Down;
}

void TLcfgCharacter::TurnTowardHero() { TurnToward(LcfgParty->X, LcfgParty->Y); }

void TLcfgCharacter::TurnAwayFromHero() {
  TurnTowardHero();
  TurnAround();
}

// ---- state

void TLcfgCharacter::SetPosition(int32_t Map, int32_t NewX, int32_t NewY) {
  MapId = Map;
  X = NewX;
  Y = NewY;
  // Clearing MoveLeft drops any step under way, so the character stands on the new tile.
  MoveLeft = 0;
}

void TLcfgCharacter::SetSprite(const std::string& File, int32_t Index) {
  // An empty file name means the character draws as a tile of the chip set (DrawOnce).
  if (!File.empty()) LcfgMap->CharSetGraphic().Acquire(File);
  SpriteFile = File;
  SpriteIndex = Index;
}

void TLcfgCharacter::StartFlash(int Red, int Green, int Blue, double Level, int Frames) {
  FlashRed = Red;
  FlashGreen = Green;
  FlashBlue = Blue;
  FlashLevel = Level;
  FlashTimeLeft = Frames;
}

void TLcfgCharacter::SetHidden(bool Flag) {
  Hidden = Flag;
  WalkThrough = RouteWalkThrough;
}

// ---- moving

bool TLcfgCharacter::OccupiedBy(int32_t TX, int32_t TY, bool Blocking) {
  const int32_t N = LcfgMap->CharacterCount();
  for (int32_t I = 0; I < N; ++I) {
    TLcfgCharacter* Other = LcfgMap->CharacterAt(I);
    if (!Other || Other == this || Other->X != TX || Other->Y != TY) continue;
    // The other is updated first so its place is this frame's; the UpdatedThisFrame guard keeps
    // that from running twice, and the place is tested again after.
    Other->Update();
    if (Other->X == TX && Other->Y == TY && CollidesWith(*Other, Blocking)) return true;
  }
  return false;
}

bool TLcfgCharacter::CollidesWith(const TLcfgCharacter& Other, bool Blocking) const {
  if (!Active || !Other.Active || !Present || !Other.Present || InTheAir || Other.InTheAir || WalkThrough ||
      Other.WalkThrough)
    return false;
  // Two characters with ids above 0 collide on any layer when either has NoOverlap.
  if (Id() > 0 && Other.Id() > 0 && (NoOverlap || Other.NoOverlap)) return true;
  // Otherwise only the same layer collides; with Blocking, any character on layer 1 blocks too.
  return Layer == Other.Layer || (Blocking && Other.Layer == 1);
}

bool TLcfgCharacter::CanMoveTo(bool HasSource, int32_t FromX, int32_t FromY, int32_t ToX, int32_t ToY) {
  if (!LcfgMap->IsOnMap(ToX, ToY)) return false;
  // Walk-through skips the passability and occupancy checks, but not the map's bounds.
  if (WalkThrough) return true;
  const int32_t TX = LcfgMap->WrapX(ToX), TY = LcfgMap->WrapY(ToY);
  bool Blocking = false;
  int32_t FX = 0, FY = 0;
  if (HasSource) {
    FX = LcfgMap->WrapX(FromX);
    FY = LcfgMap->WrapY(FromY);
    const TSide Leaving = DirectionTo(FX, FY, TX, TY);
    // A tile-graphic character on layer 0 reads its own upper tile's passability for the side it
    // leaves; when that bit is clear, characters on layer 1 block it.
    if (Layer == 0 && SpriteFile.empty() && LcfgMap->ChipSetRecord()) {
      const int32_t Own = LcfgMap->ChipSetRecord()->UpperPassability(SpriteIndex + ChipUpperBase);
      // The bit numbered by the side: a diagonal step (none, 4) reads the above mark.
      if ((Own >> int32_t(Leaving) & 1) == 0) Blocking = true;
    }
    // The step must leave the source by the side it heads to and enter the target from the
    // opposite one.
    if (!LcfgMap->IsPassable(FX, FY, Id(), Leaving)) return false;
  }
  if (OccupiedBy(TX, TY, Blocking)) return false;
  // Without a source, as for a jump, only the target is checked, with side None.
  return LcfgMap->IsPassable(TX, TY, Id(), HasSource ? DirectionTo(TX, TY, FX, FY) : TSide::None);
}

void TLcfgCharacter::StepInDirection(TDirection D) {
  if (MoveLeft > 0 || !IsDirection(D)) return;
  // Facing turns even when the step is blocked.
  Facing = D;
  UpdateSpriteDirection();
  int32_t NX = X, NY = Y;
  Neighbour(D, NX, NY);
  bool Open;
  // Up-right from (5, 5) passes through (5, 4) or (6, 5) to reach (6, 4).
  if (!IsDiagonal(D)) {
    Open = CanMoveTo(true, X, Y, NX, NY);
  } else {
    // One of the two orthogonal paths must be open, each leg on its own.
    Open = (CanMoveTo(true, X, Y, X, NY) && CanMoveTo(true, X, NY, NX, NY)) ||
           (CanMoveTo(true, X, Y, NX, Y) && CanMoveTo(true, NX, Y, NX, NY));
  }
  if (!Open) return;
  X = LcfgMap->WrapX(NX);
  Y = LcfgMap->WrapY(NY);
  MoveLeft = StepUnits;
}

bool TLcfgCharacter::Jump(int32_t TX, int32_t TY) {
  TurnToward(TX, TY);
  // A jump in place skips the sprite turn and the passability check.
  if (TX != X || TY != Y) {
    if (!FacingLocked) SpriteDirection = Facing;
    if (!CanMoveTo(false, 0, 0, TX, TY)) return false;
  }
  const int32_t WX = LcfgMap->WrapX(TX), WY = LcfgMap->WrapY(TY);
  // The start is kept relative to the wrapped target, so the screen place stays continuous over a
  // seam: width 20, X 19, TX 20 gives WX 0 and JumpStartX -1.
  JumpStartX = WX + X - TX;
  JumpStartY = WY + Y - TY;
  Jumping = true;
  MoveLeft = StepUnits;
  X = WX;
  Y = WY;
  return true;
}

void TLcfgCharacter::AdvanceMove(int32_t Units) {
  MoveLeft -= Units;
  if (MoveLeft <= 0) {
    MoveLeft = 0;
    Jumping = false;
    // At the step's end, a forced route run past its last command is done; one that does not
    // repeat ends here.
    if (ForcedRouteActive && ForcedRoutePosition >= ForcedRoute.Count()) {
      ForcedRouteDone = true;
      ForcedRoutePosition = 0;
      if (!ForcedRoute.Repeat) EndForcedRoute();
    }
  }
  // Reset on every advance, so to Animate a StopCounter of 0 means moving.
  StopCounter = 0;
}

// ---- forced route and the route runner

void TLcfgCharacter::SetForcedRoute(const TLcfMoveRoute& Route, bool Skippable, bool Repeat,
                                    int32_t NewFrequency) {
  // The frequency is kept only when no forced route runs, so a route replacing another still
  // restores the one from before both.
  if (!ForcedRouteActive) FKeptFrequency = Frequency;
  Busy = false;
  ForcedRoutePosition = 0;
  ForcedRouteActive = true;
  ForcedRouteDone = false;
  // Above every stop frame count in the table, so the first command need not wait.
  StopCounter = 65535;
  Frequency = NewFrequency;
  if (NewFrequency != FKeptFrequency) StopFrames = chartable::StopFrames(NewFrequency);
  TLcfMoveRoute Copy;
  for (int32_t I = 0; I < Route.Count(); ++I) Copy.AddItem(Route.Commands(I));
  ForcedRoute = std::move(Copy);
  ForcedRoute.Repeat = Repeat;
  ForcedRoute.Skip = Skippable;
  // An empty route ends at once and restores the kept frequency.
  if (ForcedRoute.Count() == 0) EndForcedRoute();
}

void TLcfgCharacter::EndForcedRoute() {
  if (ForcedRouteActive) {
    Frequency = FKeptFrequency;
    // Restored only from an active route, so a second call changes nothing.
    StopFrames = chartable::StopFrames(Frequency);
  }
  ForcedRouteActive = false;
  ForcedRouteDone = false;
}

void TLcfgCharacter::RunMoveRoute(const TLcfMoveRoute& Route, int32_t& Position, bool Forced) {
  if (Forced && !ForcedRouteActive) return;
  if (Route.Count() == 0) return;
  const int32_t Start = Position;
  for (;;) {
    // A command that starts a step returns at the next pass; at frequency 8 a turn stops for 0
    // frames and the loop runs on.
    if (MoveLeft >= 1 || StopCounter < StopFrames) return;
    if (Position >= Route.Count() || Position < 0) {
      if (Forced) ForcedRouteDone = true;
      if (!Route.Repeat) {
        if (Forced) EndForcedRoute();
        return;
      }
      Position = 0;
      // A route that began at 0 stops at its end rather than running a second lap in one call.
      if (Start == 0) return;
    }
    const int32_t Before = Position;
    if (RunRouteCommand(Route, Position)) return;
    // A blocked step without Skip leaves Position unchanged and the route waits; coming back to
    // Start also stops.
    if (Position == Before || Position == Start) return;
  }
}

// The facing a move command (0-11) moves in; 11 keeps the facing.
void TLcfgCharacter::FaceByMoveCode(int32_t Code) {
  // Codes 0-7 step in the direction of the same number.
  if (const auto D = DirectionOfCode(Code, true)) Facing = *D;
  if (Code == 8) FaceRandom();
  if (Code == 9) TurnTowardHero();
  if (Code == 10) TurnAwayFromHero();
}

// The turn of a turning command (12-22).
void TLcfgCharacter::TurnByCode(int32_t Code) {
  switch (Code) {
    case 16:
      TurnRight();
      break;
    case 17:
      TurnLeft();
      break;
    case 18:
      TurnAround();
      break;
    case 19:
      TurnRandom90();
      break;
    case 20:
      FaceRandom();
      break;
    case 21:
      TurnTowardHero();
      break;
    case 22:
      TurnAwayFromHero();
      break;
    default:  // 12-15 face up, right, down, left
      if (const auto D = DirectionOfCode(Code - 12)) Facing = *D;
      break;
  }
}

bool TLcfgCharacter::RunRouteCommand(const TLcfMoveRoute& Route, int32_t& Position) {
  const TLcfMoveRouteItem& Cmd = Route.Commands(Position);
  const TDirection OldFacing = Facing, OldSprite = SpriteDirection;
  const int32_t Code = Cmd.Code;
  if (Code >= 0 && Code <= 11) {
    FaceByMoveCode(Code);
    StepInDirection(Facing);
    if (Code == 11) SpriteDirection = OldSprite;
    const bool Started = MoveLeft > 0;
    // A blocked step without Skip keeps Position, so the same command is tried again; with Skip it
    // is passed and the old facing comes back.
    if (Started || Route.Skip) ++Position;
    if (!Started && Route.Skip) {
      Facing = OldFacing;
      SpriteDirection = OldSprite;
    }
    StopFrames = chartable::StopFrames(Frequency);
    return false;
  }
  if (Code >= 12 && Code <= 22) {
    // Turns start from the sprite direction, and both end on the result.
    Facing = SpriteDirection;
    TurnByCode(Code);
    SpriteDirection = Facing;
    ++Position;
    // Turns wait half the stop frames: frequency 2 gives 128 / 2 = 64.
    StopFrames = chartable::StopFrames(Frequency) / 2;
    StopCounter = 0;
    return false;
  }
  // The jump group moves Position itself, past its end jump.
  if (Code == 24) return RunJumpCommands(Route, Position);
  ++Position;
  switch (Code) {
    case 23:
      // A wait: frequency 2 gives 64 + 20 = 84 frames.
      StopFrames = chartable::StopFrames(Frequency) / 2 + 20;
      StopCounter = 0;
      break;
    case 26:
      FacingLocked = true;
      break;
    case 27:
      if (!AnimationFixesFacing(AnimationType)) FacingLocked = false;
      break;
    case 28:
      Speed = std::min(Speed + 1, 6);
      break;
    case 29:
      Speed = std::max(Speed - 1, 1);
      break;
    case 30:
      Frequency = std::min(Frequency + 1, 8);
      break;
    case 31:
      Frequency = std::max(Frequency - 1, 1);
      break;
    case 32:
    case 33:
      LcfgSystem->SetSwitch(Cmd.SwitchId, Code == 32 ? 1 : 0);
      LcfgMap->RefreshPages();
      return Position == 0;
    case 34:
      SetSprite(Cmd.GraphicName, Cmd.GraphicIndex);
      break;
    case 35: {
      TLcfSound Sound;
      Sound.FileName = Cmd.SoundName;
      Sound.Volume = Cmd.Volume;
      Sound.Tempo = Cmd.Tempo;
      Sound.Balance = Cmd.Balance;
      LcfgSystem->PlaySound(Sound);
      break;
    }
    case 36:
    case 37:
      // The live flag and the route's copy that SetHidden restores change together.
      RouteWalkThrough = WalkThrough = Code == 36;
      break;
    case 38:
      AnimationStopped = true;
      break;
    case 39:
      AnimationStopped = false;
      break;
    case 40:
      Transparency = std::min(Transparency + 1, 7);
      break;
    case 41:
      Transparency = std::max(Transparency - 1, 0);
      break;
    // Codes not listed, among them an end jump (25) out of place and the passed-over code, only
    // move Position on.
    default:
      break;
  }
  return false;
}

// Begin jump: the commands up to end jump give the target without moving the character.
bool TLcfgCharacter::RunJumpCommands(const TLcfMoveRoute& Route, int32_t& Position) {
  const TDirection OldFacing = Facing, OldSprite = SpriteDirection;
  const int32_t Begin = Position;
  int32_t TX = X, TY = Y;
  int32_t P = Position + 1;
  // Moves inside the jump add their direction to the target without moving the character; turns
  // only change the facing.
  for (; P < Route.Count(); ++P) {
    const int32_t Code = Route.Commands(P).Code;
    if (Code == 25) break;
    if (Code >= 0 && Code <= 11) {
      FaceByMoveCode(Code);
      Neighbour(Facing, TX, TY);
    } else if (Code >= 12 && Code <= 22) {
      TurnByCode(Code);
    }
  }
  if (P >= Route.Count()) {
    // The route ends inside the jump: no jump, and the route ends here.
    Facing = OldFacing;
    SpriteDirection = OldSprite;
    Position = Route.Count();
    return false;
  }
  // Past the end jump, whatever the jump's outcome below.
  Position = P + 1;
  StopFrames = chartable::StopFrames(Frequency);
  if (!Jump(TX, TY)) {
    if (Route.Skip) {
      Facing = OldFacing;
      SpriteDirection = OldSprite;
    } else {
      // Without Skip a failed jump restarts from its begin command next time.
      Position = Begin;
    }
  }
  return false;
}

// ---- per frame

void TLcfgCharacter::Update() {
  // UpdatedThisFrame makes every later call in the frame, such as one from OccupiedBy, return at
  // once.
  if (!Active || UpdatedThisFrame) return;
  UpdatedThisFrame = true;
  if (MoveLeft == 0) DecideMove();
  if (FlashTimeLeft > 0) --FlashTimeLeft;
  // A linear fade that reaches 0 with the time: level 60 over 3 frames gives 60 - 60 / 3 = 40,
  // then 20, then 0.
  FlashLevel -= FlashLevel / (FlashTimeLeft + 1);
  if (MoveLeft > 0) {
    AdvanceMove(Jumping ? chartable::JumpUnits(Speed) : chartable::WalkUnits(Speed));
  } else {
    const bool EventsMove = LcfgSystem->EventsMoveDuringMessages;
    // A forced route always counts; otherwise a busy character, or a running map interpreter
    // without EventsMoveDuringMessages, holds the counter, except that 0 still moves to 1, ending
    // the moving state.
    if (ForcedRouteActive || (!Busy && (!MapInterpreterRunning() || EventsMove)) || StopCounter == 0)
      ++StopCounter;
  }
  Animate();
}

void TLcfgCharacter::Animate() {
  const bool Moving = StopCounter == 0;
  const auto Type = TAnimationType(AnimationType);
  switch (Type) {
    case TAnimationType::Walk:
    case TAnimationType::WalkFixedFacing:
      // Standing on an odd pattern, the counter stops at MoveInterval - 1, below StandInterval, so
      // the pattern rests there: at speed 3 it stops at 7 and never reaches 10.
      if (!Jumping &&
          !(!Moving && (Pattern & 1) != 0 && AnimationCounter >= chartable::MoveInterval(Speed) - 1))
        ++AnimationCounter;
      break;
    case TAnimationType::StepInPlace:
    case TAnimationType::StepFixedFacing:
      if (!Jumping) ++AnimationCounter;
      break;
    case TAnimationType::Spin:
      ++AnimationCounter;
      break;
    default:
      break;
  }
  // Types up to StepFixedFacing in the enum cycle the pattern; jumping or a stopped animation
  // holds pattern 1.
  if (Type <= TAnimationType::StepFixedFacing) {
    if (Jumping || AnimationStopped) {
      Pattern = 1;
      AnimationCounter = 0;
    } else if (AnimationCounter >=
               (Moving ? chartable::MoveInterval(Speed) : chartable::StandInterval(Speed))) {
      Pattern = (Pattern + 1) % 4;
      AnimationCounter = 0;
    }
  } else if (Type == TAnimationType::Spin && AnimationCounter >= chartable::SpinInterval(Speed)) {
    // Indexed by the sprite direction: up, right, down, left turn to the next clockwise.
    static constexpr TDirection Next[4] = {Right, Down, Left, Up};
    SpriteDirection = Next[size_t(SpriteDirection) & 3];
    AnimationCounter = 0;
  }
}

// ---- drawing

void TLcfgCharacter::Draw(TAuroraBoard& Board) {
  if (!Active) return;
  DrawSprite(Board, 0, true);
}

void TLcfgCharacter::DrawSprite(TAuroraBoard& Board, int32_t Lift, bool WithFlash) {
  const int32_t SX = ScreenX() + LcfgScreen->ShakeX;
  const int32_t SY = ScreenY() + LcfgScreen->ShakeY - JumpHeight() - Lift;
  DrawOnce(Board, SX, SY, WithFlash);
  const int32_t W = LcfgMap->Width(), H = LcfgMap->Height();
  // Looping maps at most 21 wide or 16 high draw extra copies one map width right and one height
  // down, so the sprite also shows across the seam.
  const bool CopyH = LcfgMap->LoopsHorizontally() && W <= 21;
  const bool CopyV = LcfgMap->LoopsVertically() && H <= 16;
  if (CopyH) DrawOnce(Board, SX + W * 16, SY, WithFlash);
  if (CopyH && CopyV) DrawOnce(Board, SX + W * 16, SY + H * 16, WithFlash);
  if (CopyV) DrawOnce(Board, SX, SY + H * 16, WithFlash);
}

void TLcfgCharacter::DrawOnce(TAuroraBoard& Board, int32_t SX, int32_t SY, bool WithFlash) {
  if (SpriteFile.empty()) {
    TLcfChipSetGraphic& Tiles = LcfgMap->ChipSetGraphic();
    if (!Tiles.ChipSet()) return;
    Tiles.SetTransparencyLevel(Transparency);
    // Drawn as upper chip SpriteIndex + ChipUpperBase; transparency goes back to 0 so later tiles
    // draw opaque.
    Tiles.DrawTile(Board, SX - 8, LcfgSystem->FrameCounter, SpriteIndex + ChipUpperBase, 16, SY - 16);
    Tiles.SetTransparencyLevel(0);
    return;
  }
  TLcfCharSetGraphic& Sheets = LcfgMap->CharSetGraphic();
  const int Index = Sheets.Acquire(SpriteFile);
  TAuroraSheet& Sheet = Sheets.GetSheet(Index);
  const int Level = WithFlash ? int(std::lround(FlashLevel)) : 0;
  // The sheet cache keeps its own first control (grey); the screen's tone and the character's
  // flash go into the second.
  Sheet.ColorControl2().SetAll(LcfgScreen->ToneRed(), LcfgScreen->ToneGreen(), LcfgScreen->ToneBlue(),
                               LcfgScreen->ToneSaturation(), FlashRed, FlashGreen, FlashBlue, Level, true);
  Sheets.SetTransparencyLevel(Transparency);
  // The sprite direction is the row of the sheet.
  Sheets.Draw(Board, SX, BushDepth(), Pattern, int(SpriteDirection), SpriteIndex, Index, SY);
}
