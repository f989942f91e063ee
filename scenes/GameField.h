// The map: every frame it runs the map's game state in a fixed order (characters, common
// events, message window, timers, screen effects, pictures, the map interpreter, the panorama,
// the pending teleport) and draws the tile layers, the characters in three sorted lists,
// weather, pictures, the message window, the timers and the frame image. It also performs the
// hand-overs other units call while on the map: the battle start, the inn rest, the game-over
// check and the teleport.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/Direction.h"
#include "scenes/GameScenes.h"

class TLcfgCharacter;

class TLcfFieldScene : public TLcfScene {
 public:
  // Passes of one teleport loop before a teleport asked for again waits for the next frame.
  static constexpr int MaxTeleportsPerPass = 16;

  TLcfFieldScene();

  void Reset() override;
  void Update() override;
  void Draw() override;

  void StartBattle();
  void InnRest();
  void CheckGameOver();
  // The facing is applied at the teleport.
  void RequestTeleport(int32_t MapId, int32_t X, int32_t Y, TTeleportFacing Facing);
  void ExecuteTeleport();
  void RefreshEvents();

  // The three character lists (below, with, above the hero) of the last drawing, in drawing
  // order.
  const std::vector<TLcfgCharacter*>& DrawList(int Layer) const { return FLists[size_t(Layer)]; }
  // Orders a list by layer, screen y, the hero after any other character, screen x.
  static void SortCharacters(std::vector<TLcfgCharacter*>& List);

  bool Started = false;
  bool TeleportPending = false;
  int32_t PendingMapId = 0, PendingX = 0, PendingY = 0;
  // Makes the frame loop draw the map even while lagging; each drawing clears it.
  bool ForceDraw = false;
  TTeleportFacing PendingDirection = TTeleportFacing::Keep;

  // The parts of a map frame that run events: every common event's per-frame update and the map
  // interpreter's step (the common events' and the map interpreter's own by default).
  std::function<void()> UpdateCommonEvents;
  std::function<void()> StepInterpreter;

 private:
  void UpdateWorld();
  void BuildLists();
  // The map's tiles below (or above) the characters; an error names the map unit.
  void DrawTiles(bool Above);
  void DrawTileLayer(bool Above);
  void DrawTimers();

  std::array<std::vector<TLcfgCharacter*>, 3> FLists;
  // Set while the game-over check waits for the message window: the interpreter that called it
  // is not entered again.
  bool FCheckingGameOver = false;
  // View of the last drawing: origin tile, pixel offset.
  int32_t FOriginX = 0, FOriginY = 0, FOffsetX = 0, FOffsetY = 0;
};

// The map scene of the main form, made before the first frame and kept for the whole run (see
// scenes/GameHost.h); a scene a test puts in its place leaves it published.
extern TLcfFieldScene* LcfFieldScene;
