// Everything that stands and walks on the map: tile position and the step between tiles, facing
// and sprite direction, speed and frequency, the move-route runner with the forced route that
// event commands set, the walking animation, collision and the passability of a step, a flash,
// and drawing. The hero, the map events and the vehicles derive from it.
//
// Units: a tile is 16 x 16 pixels, a step 256 movement units, the map scroll 1/16 pixel.
// Facing and sprite direction are TDirection bytes, as saves store them.
#pragma once
#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/Direction.h"
#include "data/LD_Event.h"
#include "data/LD_MoveRoute.h"
#include "game/LGD_Screen.h"

class TAuroraBoard;

// The character table. Speed and frequency outside 1-6 and 1-8 (a stray file or save value) read
// the nearest entry: a table is never read outside its rows.
namespace chartable {
int32_t StopFrames(int32_t Frequency);  // 256 .. 0
int32_t MoveInterval(int32_t Speed);    // animation interval while moving
int32_t StandInterval(int32_t Speed);   // animation interval while standing
int32_t SpinInterval(int32_t Speed);
int32_t WalkUnits(int32_t Speed);  // movement units per frame
int32_t JumpUnits(int32_t Speed);
}  // namespace chartable

// A character is also what a battle animation on the map plays on.
class TLcfgCharacter : public TCatalogRecord<TLcfgCharacter, TCatalogItem>, public TLcfgScreenTarget {
 public:
  // The directions by their short names inside the characters.
  static constexpr TDirection Up = TDirection::Up, Right = TDirection::Right, Down = TDirection::Down,
                              Left = TDirection::Left, UpRight = TDirection::UpRight,
                              DownRight = TDirection::DownRight, DownLeft = TDirection::DownLeft,
                              UpLeft = TDirection::UpLeft;
  static constexpr int32_t StepUnits = 256;

  bool Active;
  int32_t MapId, X, Y;
  TDirection Facing, SpriteDirection;  // the sprite direction is one of the first four
  int32_t Pattern, Transparency;
  int32_t MoveLeft, Frequency;
  uint8_t Layer;  // 0 below the hero, 1 with the hero, 2 above
  bool NoOverlap;
  uint8_t AnimationType;  // a TAnimationType
  bool FacingLocked;
  int32_t Speed;
  TLcfMoveRoute ForcedRoute;
  bool ForcedRouteActive;
  int32_t ForcedRoutePosition;
  bool ForcedRouteDone;
  bool Hidden, RouteWalkThrough, AnimationStopped, WalkThrough;
  int32_t StopCounter, AnimationCounter, StopFrames;
  bool Jumping;
  int32_t JumpStartX, JumpStartY;
  bool Busy, InTheAir;
  std::string SpriteFile;
  int32_t SpriteIndex;
  bool UpdatedThisFrame;
  int32_t FlashRed, FlashGreen, FlashBlue;
  double FlashLevel;
  int32_t FlashTimeLeft;
  // Not saved: off for a map event without an active page, which is then neither met nor drawn.
  bool Present = true;

  explicit TLcfgCharacter(int32_t Id = 0);
  static const TFieldTable<TLcfgCharacter>& Fields();
  // The frequency a forced route goes back to, which a clear leaves, from the character From.
  void KeepAcrossLoad(const TLcfgCharacter& From) { FKeptFrequency = From.FKeptFrequency; }
  // The fields; a forced route running in the save ends on the frequency in force at load.
  void LoadFromStream(TByteReader& Stream) override;

  virtual bool IsOnScreen() const;
  virtual bool CollidesWith(const TLcfgCharacter& Other, bool Blocking) const;
  // A jump passes no source tile (HasSource false).
  virtual bool CanMoveTo(bool HasSource, int32_t FromX, int32_t FromY, int32_t ToX, int32_t ToY);
  virtual void StepInDirection(TDirection D);
  virtual void AdvanceMove(int32_t Units);
  virtual void Animate();
  // What the character does by itself while it stands on a tile.
  virtual void DecideMove() = 0;
  virtual void UpdateSpriteDirection();
  virtual void SetSprite(const std::string& File, int32_t Index);
  virtual void SetPosition(int32_t Map, int32_t NewX, int32_t NewY);
  virtual void Update();
  virtual void Draw(TAuroraBoard& Board);

  void StartFlash(int Red, int Green, int Blue, double Level, int Frames) override;
  void SetHidden(bool Flag);
  void SetForcedRoute(const TLcfMoveRoute& Route, bool Skippable, bool Repeat, int32_t NewFrequency);
  void EndForcedRoute();
  // Position is the route's position variable: the forced route's or an event's own.
  void RunMoveRoute(const TLcfMoveRoute& Route, int32_t& Position, bool Forced);

  void TurnToward(int32_t TX, int32_t TY);
  void TurnLeft();
  void TurnRight();
  void TurnAround();
  void TurnRandom90();
  void FaceRandom();
  void TurnTowardHero();
  void TurnAwayFromHero();
  // True when the jump started.
  bool Jump(int32_t TX, int32_t TY);

  int ScreenX() const override;
  int ScreenY() const override;
  int32_t JumpHeight() const;
  int32_t TerrainId() const;
  int32_t BushDepth() const;
  bool SameTileAs(const TLcfgCharacter& Other) const;
  // The side of the From tile that the move From -> To crosses (one tile, wrapped on looping
  // maps); none for a diagonal move or no move.
  static TSide DirectionTo(int32_t FromX, int32_t FromY, int32_t ToX, int32_t ToY);
  bool IsMoving() const { return MoveLeft > 0; }

  // The neighbour of (X, Y) in direction D (not wrapped).
  static void Neighbour(TDirection D, int32_t& NX, int32_t& NY);

 protected:
  // A load leaves the frequency in force as the one a forced route running in the save ends on.
  void KeepFrequencyInForce();
  // A load of a save from an older version of the game: a change of graphic in the forced route
  // to a character sheet the game no longer holds is passed over, noted for the load as Who's.
  void PassOverMissingRouteGraphics(const std::string& Who);
  // Draws the sprite (or tile) at the screen position plus (DX, DY), with the extra copies of
  // small looping maps.
  void DrawSprite(TAuroraBoard& Board, int32_t Lift, bool WithFlash);
  // Updates every character standing on (TX, TY) and tells whether one of them blocks.
  bool OccupiedBy(int32_t TX, int32_t TY, bool Blocking);

 private:
  void DrawOnce(TAuroraBoard& Board, int32_t SX, int32_t SY, bool WithFlash);
  // True when the run stops here (a switch command restarted the route).
  bool RunRouteCommand(const TLcfMoveRoute& Route, int32_t& Position);
  bool RunJumpCommands(const TLcfMoveRoute& Route, int32_t& Position);
  void FaceByMoveCode(int32_t Code);
  void TurnByCode(int32_t Code);
  // The frequency in force before the forced route; restored when it ends.
  int32_t FKeptFrequency = 2;
};
