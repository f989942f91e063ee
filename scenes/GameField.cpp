/*
 * Runs the map scene: each frame it steps the map's game state in a fixed order, then performs any
 * pending teleport, and fades out once the system has moved to another scene. Draw works out the
 * view's origin tile and pixel offset from the scroll and shake, builds three sorted character
 * lists, and paints in layers: lower tiles, characters, upper tiles, the airborne airship, and
 * then the overlays. RequestTeleport only records the target in the Pending fields;
 * ExecuteTeleport, called at the end of each world step, carries it out. FCheckingGameOver is
 * shared between CheckGameOver and UpdateWorld, which skips every event-running step while it is
 * set.
 */
#include "scenes/GameField.h"

#include <algorithm>

#include "data/Direction.h"
#include "data/Edition.h"
#include "data/LD_Battle.h"
#include "data/LD_ChipSet.h"
#include "data/LD_DataFile.h"
#include "data/LD_Folder.h"
#include "data/LD_Ground.h"
#include "data/LD_Map.h"
#include "data/LD_System.h"
#include "data/Random.h"
#include "game/LGD_CommonEvent.h"
#include "game/LGD_Map.h"
#include "game/LGD_Panorama.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_Ship.h"
#include "game/LGD_System.h"
#include "media/AuroraDraw.h"
#include "media/ChoraleProcs.h"
#include "platform/Backend.h"
#include "platform/KeyState.h"
#include "scenes/GameBattle.h"
#include "scenes/GameBattleHandOver.h"
#include "scenes/GameDebugScene.h"
#include "scenes/GameMain.h"
#include "scenes/GameMessageWindow.h"

TLcfFieldScene* LcfFieldScene = nullptr;

namespace {

// With 16-pixel tiles, 22 columns by 17 rows cover the screen plus the extra column and row at -1,
// which hold tiles that are partly scrolled in from the left or top.
constexpr int TilesAcross = 22, TilesDown = 17;
constexpr int TileSize = 16;

// Rounds toward negative infinity, where plain division rounds toward zero: FloorDiv(-40, 256) is
// 0 - 1 = -1, while -40 / 256 is 0. Scroll minus shake can be negative.
int32_t FloorDiv(int32_t A, int32_t B) { return A / B - (A % B != 0 && (A < 0) != (B < 0)); }

// The older map leaves out the lower pass of a tile row whose top edge (screen y) an open, idle
// message box with its background hides.
bool RowHiddenByMessage(int Top) {
  // Under PrimeRules() the result depends on the box's position; otherwise no row is hidden.
  if (!PrimeRules()) return false;
  const TLcfMessageWindow& W = *LcfMessageWindow;
  if (!W.IsOpenAndIdle()) return false;
  switch (W.Position) {
    case TLcfgSystem::MessageTop:
      // With FOffsetY at 0, a top box hides the lower pass of rows -1 to 4 (tops -16 to 64).
      return Top <= 64;
    case TLcfgSystem::MessageMiddle:
      return Top >= 80 && Top <= 144;
    default:
      return Top >= 160;
  }
}

bool InTheAir(const TLcfgShip& Airship) { return Airship.InTheAir; }

void ResetHeroPose() { LcfgParty->ResetStepPose(); }

void CloseMessage() { LcfMessageWindow->Close(); }

}  // namespace

// Both callbacks are checked for emptiness before each call, so either may be replaced or cleared.
TLcfFieldScene::TLcfFieldScene()
    : UpdateCommonEvents([] { LcfgCommonEvent->Update(); }),
      StepInterpreter([] { LcfgScripter->UpdateMain(); }) {}

// Clearing Started makes the next Update fade in again; any teleport still pending is dropped.
void TLcfFieldScene::Reset() {
  Started = false;
  TeleportPending = false;
  PendingMapId = PendingX = PendingY = 0;
  PendingDirection = TTeleportFacing::Keep;
  TLcfScene::Reset();
}

// ---- the frame

void TLcfFieldScene::UpdateWorld() {
  // Once the window has begun closing (ClosingStep above 0), it no longer counts as already open.
  if (LcfMessageWindow->ClosingStep > 0) LcfMessageWindow->AlreadyOpen = false;
  LcfgMap->ClearUpdatedFlags();
  // While a game-over check waits, nothing that runs events goes on (common events, the map's
  // characters with their parallel pages, the map interpreter): the interpreter that called the
  // check is not entered again.
  if (UpdateCommonEvents && !FCheckingGameOver) UpdateCommonEvents();
  if (!FCheckingGameOver) LcfgMap->UpdateCharacters();
  LcfMessageWindow->Update();
  LcfgPartyInfo->UpdateTimers();
  LcfgScreen->Update();
  LcfgPicture->UpdateAll();
  if (StepInterpreter && !FCheckingGameOver) StepInterpreter();
  LcfgPanorama->UpdateAutoScroll();
  // Runs after the interpreter step, so a teleport requested in this frame moves the party before
  // Draw.
  ExecuteTeleport();
  // Step 7 of the window's closing gets drawn even when the frame loop lags.
  if (LcfMessageWindow->ClosingStep == 7) ForceDraw = true;
}

void TLcfFieldScene::Update() {
  // The first frame after Reset, or after returning from another scene, fades in over 10 steps.
  if (!Started) {
    FadeIn(10);
    Started = true;
  }
  UpdateWorld();
  // When a world step has switched the scene (battle, game over and so on), the map fades out.
  // Started is cleared so that the return fades in again.
  if (!LcfgSystem->InScene(TSceneId::Map)) {
    FadeOut(10);
    Started = false;
  } else if (TestPlayMode && platform::Current().Keys().IsDown(platform::vk::F(9))) {
    LcfDebugScene->Open(TSceneId::Map);
  }
}

// ---- drawing

void TLcfFieldScene::SortCharacters(std::vector<TLcfgCharacter*>& List) {
  // The sort is stable, so ties keep the order of BuildLists, which is event index order. For
  // example, the hero and an event on the same layer with equal screen y: only B being the hero
  // returns true, so the event sorts first and the hero is drawn over it.
  std::stable_sort(List.begin(), List.end(), [](const TLcfgCharacter* A, const TLcfgCharacter* B) {
    if (A->Layer != B->Layer) return A->Layer < B->Layer;
    const int AY = A->ScreenY(), BY = B->ScreenY();
    if (AY != BY) return AY < BY;
    const bool AHero = A == LcfgParty.Get(), BHero = B == LcfgParty.Get();
    if (AHero != BHero) return BHero;
    return A->ScreenX() < B->ScreenX();
  });
}

void TLcfFieldScene::BuildLists() {
  for (auto& L : FLists) L.clear();
  for (int32_t I = 0; I < LcfgMap->Events.Count(); ++I) {
    TLcfgCharacter* E = LcfgMap->Events.Items(I);
    // Layers above 2 share the top list.
    if (E->Present && E->IsOnScreen()) FLists[std::min<size_t>(E->Layer, 2)].push_back(E);
  }
  // The hero always goes in the middle list, even when off screen.
  FLists[1].push_back(LcfgParty.Get());
  const int32_t HereMap = LcfgParty->MapId;
  // An airborne airship is left out here; Draw paints it after the upper tiles.
  for (TLcfgShip* V : {LcfgBoat.Get(), LcfgShip.Get(), LcfgAirship.Get()})
    if (V->MapId == HereMap && V->IsOnScreen() && !(V == LcfgAirship.Get() && InTheAir(*V)))
      FLists[1].push_back(V);
  for (auto& L : FLists) SortCharacters(L);
}

void TLcfFieldScene::DrawTiles(bool Above) {
  try {
    DrawTileLayer(Above);
  } catch (std::exception& E) {
    // The tiles are the map unit's: a tile its tile set cannot hold is the file's fault.
    NameDataFile(E, GameFolder + MapUnitFileName(LcfMap->Id()), "a tile its tile set does not hold");
    // The bare throw rethrows the original exception object once NameDataFile has named the map
    // unit.
    throw;
  }
}

void TLcfFieldScene::DrawTileLayer(bool Above) {
  // Without a chip set record, nothing is drawn in either pass.
  if (!LcfgMap->ChipSetRecord()) return;
  TAuroraBoard& Board = Screen();
  const TLcfChipSetItem& ChipSet = *LcfgMap->ChipSetRecord();
  TLcfChipSetGraphic& Tiles = LcfgMap->ChipSetGraphic();
  const int Counter = LcfgSystem->FrameCounter;
  const int32_t ShakeX = LcfgScreen->ShakeX, ShakeY = LcfgScreen->ShakeY;
  for (int TY = -1; TY < TilesDown - 1; ++TY) {
    // Hidden rows are skipped only in the lower pass; the upper tiles of those rows are still
    // drawn.
    if (!Above && RowHiddenByMessage(TY * TileSize - FOffsetY)) continue;
    for (int TX = -1; TX < TilesAcross - 1; ++TX) {
      const int32_t MX = LcfgMap->WrapX(FOriginX + TX), MY = LcfgMap->WrapY(FOriginY + TY);
      const int SX = TX * TileSize - FOffsetX, SY = TY * TileSize - FOffsetY;
      const int32_t Lower = LcfgMap->LowerTileAt(MX, MY), Upper = LcfgMap->UpperTileAt(MX, MY);
      // A negative tile number means no tile. The tile's PassageAbove bit chooses its pass: set
      // means the upper pass, clear means the lower one.
      const bool LowerAbove = Lower >= 0 && (ChipSet.LowerPassability(Lower) & PassageAbove) != 0;
      const bool UpperAbove = Upper >= 0 && (ChipSet.UpperPassability(Upper) & PassageAbove) != 0;
      // The panorama shows through under a lower tile that is not opaque, and only in the lower
      // pass.
      if (!Above && !Tiles.IsTileOpaque(Lower)) LcfgPanorama->DrawCell(Board, SX, SY, ShakeX, ShakeY);
      if (Lower >= 0 && LowerAbove == Above) Tiles.DrawTile(Board, SX, Counter, Lower, TileSize, SY);
      if (Upper >= 0 && UpperAbove == Above) Tiles.DrawTile(Board, SX, Counter, Upper, TileSize, SY);
    }
  }
}

void TLcfFieldScene::DrawTimers() {
  const TLcfMessageWindow& W = *LcfMessageWindow;
  const bool AtTop = W.IsVisible() && W.Y() == 0;
  // When the message box is visible at y 0, the timers move from y 4 to y 220 to stay clear of it.
  const int Y = AtTop ? 220 : 4;
  // The older party has one timer.
  const size_t Timers = PrimeRules() ? 1 : 2;
  for (size_t T = 0; T < Timers; ++T)
    if (LcfgPartyInfo->TimerShown[T])
      LcfgSystem->SystemGraphic().DrawTime(T == 0 ? 4 : 276, Y, LcfgPartyInfo->TimerFrames[T]);
}

void TLcfFieldScene::Draw() {
  ForceDraw = false;
  BuildLists();
  TAuroraBoard& Board = Screen();
  Board.Clear();
  const TLcfgScreen& S = *LcfgScreen;
  // The scroll is in sixteenths of a pixel (256 per tile), and shake is in pixels, hence the
  // factor of 16.
  const int32_t VX = LcfgMap->ScrollX() - S.ShakeX * 16, VY = LcfgMap->ScrollY() - S.ShakeY * 16;
  FOriginX = FloorDiv(VX, 256), FOriginY = FloorDiv(VY, 256);
  // For example, VX = -40 gives FOriginX = -1 and FOffsetX = (-40 + 256) / 16 = 13 pixels.
  FOffsetX = (VX - FOriginX * 256) / 16, FOffsetY = (VY - FOriginY * 256) / 16;
  // The chip set and the panorama get the same tone and flash, so both keep matching.
  for (TAuroraColorControl* Control :
       {&LcfgMap->ChipSetGraphic().ColorControl1(), &LcfgPanorama->Sheet().ColorControl1()})
    Control->SetAll(S.ToneRed(), S.ToneGreen(), S.ToneBlue(), S.ToneSaturation(), S.FlashRed, S.FlashGreen,
                    S.FlashBlue, S.FlashLevel(), true);
  DrawTiles(false);
  for (TLcfgCharacter* C : FLists[0]) C->Draw(Board);
  // The middle list is drawn in row bands from top to bottom, in sorted order within each band. A
  // character is drawn in the band where Top < ScreenY <= Top + 16. With FOffsetY at 4, row 0
  // takes screen y -3 to 12.
  for (int R = -1; R <= 16; ++R) {
    const int Top = TileSize * R - FOffsetY;
    for (TLcfgCharacter* C : FLists[1]) {
      const int SY = C->ScreenY();
      if (SY > Top && SY <= Top + TileSize) C->Draw(Board);
    }
  }
  // The upper tiles cover the lower and middle lists; list 2 goes over them.
  DrawTiles(true);
  for (TLcfgCharacter* C : FLists[2]) C->Draw(Board);
  if (LcfgAirship->MapId == LcfgParty->MapId && LcfgAirship->IsOnScreen() && InTheAir(*LcfgAirship))
    LcfgAirship->Draw(Board);
  LcfgScreen->DrawWeather(Board);
  LcfgPicture->DrawAll(Board, *LcfgScreen);
  LcfgScreen->DrawAnimation(Board);
  LcfMessageWindow->Draw();
  DrawTimers();
  if (LcfSystem->ShowFrame == 1) LcfgSystem->SystemGraphic().DrawFrameOverlay();
}

// ---- hand-overs

void TLcfFieldScene::StartBattle() {
  TLcfgSystem& System = *LcfgSystem;
  CloseMessage();
  // The hero's step pose is reset only when a teleport erase transition is configured.
  if (System.Transition(TSystemTransition::TeleportErase) != TTransitionType::None) ResetHeroPose();
  WaitFrame();
  // The map's music is kept in MusicBeforeBattle before the battle music replaces it.
  System.MusicBeforeBattle = System.CurrentMusic;
  Chorale().StopSound();
  System.PlaySystemSound(TSystemSound::BattleStart);
  System.PlayMusic(System.Music(TSystemMusic::Battle), false);
  System.FaceFile.clear();
  System.RefreshFace();
  TLcfBattleScene* Battle = LcfBattleScene;
  // An already black screen gets no flash; with no battle scene, the hand-over is told that the
  // screen was hidden.
  const bool Black = Screen().Brightness() == 0;
  if (!Black)
    Flash();
  else if (!Battle && LcfBattleHandOver)
    LcfBattleHandOver->MarkScreenHidden();
  // Written both ways: a battle begun on a black screen must not leave the next one's map black.
  if (Battle) Battle->ScreenKept = Black;
  EraseScreen(System.Transition(TSystemTransition::BattleStartErase));
  System.SetScene(TSceneId::Battle);
  // The older battle has no battle condition to take from the terrain.
  if (Battle && !PrimeRules() && Battle->Condition == TBattleCondition::Normal && Battle->TerrainId >= 1)
    if (const TLcfGroundItem* Ground = LcfGround->Find(Battle->TerrainId))
      Battle->Condition = TBattleCondition(Ground->RollBattleCondition([](int N) { return Random(N); }));
}

void TLcfFieldScene::InnRest() {
  TLcfgSystem& System = *LcfgSystem;
  // Kept so the map's music resumes after the stay.
  const TLcfMusic Music = System.CurrentMusic;
  System.FadeOutMusic(800);
  CloseMessage();
  ResetHeroPose();
  FadeOut(3);
  System.PlayMusic(System.Music(TSystemMusic::Inn), false);
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
    if (TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I)) M->FullRecovery();
  for (int I = 0; I < 600; ++I) {
    Display().Present();
    Display().WaitFrame();
    // Waits until the inn music stops or turns out to loop, for at most 600 frames. A looping inn
    // track ends the wait after one frame.
    if (!(Chorale().GetMusicPlaying() && !Chorale().GetMusicLooping())) break;
  }
  System.PlayMusic(Music, false);
  FadeIn(3);
}

void TLcfFieldScene::CheckGameOver() {
  // An empty party is not a game over, and a check already waiting is not started again.
  if (LcfgPartyInfo->MemberCount() == 0 || FCheckingGameOver) return;
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
    if (const TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I); M && M->IsAlive()) return;
  TLcfgSystem& System = *LcfgSystem;
  if (System.InScene(TSceneId::Map)) {
    CloseMessage();
    FCheckingGameOver = true;
    try {
      // World frames run until the closed window is no longer visible; the flag keeps events from
      // running meanwhile.
      while (LcfMessageWindow->IsVisible()) {
        UpdateWorld();
        WaitFrame();
      }
    } catch (...) {
      // The flag is cleared before rethrowing, so a failing frame does not leave events frozen.
      FCheckingGameOver = false;
      throw;
    }
    FCheckingGameOver = false;
  }
  System.PlayMusic(System.Music(TSystemMusic::GameOver), false);
  System.SetScene(TSceneId::GameOver);
  FadeOut(3);
}

void TLcfFieldScene::RequestTeleport(int32_t MapId, int32_t X, int32_t Y, TTeleportFacing Facing) {
  // An older request has no facing: the hero keeps the one it has.
  PendingMapId = MapId, PendingX = X, PendingY = Y;
  // A second request before ExecuteTeleport runs overwrites the first.
  PendingDirection = PrimeRules() ? TTeleportFacing::Keep : Facing;
  TeleportPending = true;
}

void TLcfFieldScene::ExecuteTeleport() {
  // Nothing happens while the party still has a departure pending; the request stays for a later
  // frame.
  if (!TeleportPending || LcfgParty->LeavingPending) return;
  TAuroraBoard& Board = Screen();
  // Taken before the erase: only a screen that was shown is shown again at the end.
  const bool WasShown = Board.Brightness() > 0;
  CloseMessage();
  const TTransitionType Erase = LcfgSystem->Transition(TSystemTransition::TeleportErase);
  if (WasShown && Erase != TTransitionType::None) {
    ResetHeroPose();
    EraseScreen(Erase);
  }
  // A teleport asked for again while the events refresh runs in the same loop, up to a bound: an
  // event that teleports on every pass then waits for the next frame instead of holding the game.
  for (int Pass = 0; TeleportPending && Pass < MaxTeleportsPerPass; ++Pass) {
    TeleportPending = false;
    // Read before SetPosition moves the party to the new map.
    const bool NewMap = PendingMapId != LcfgParty->MapId;
    LcfgParty->SetPosition(PendingMapId, PendingX, PendingY);
    if (NewMap) {
      // A change of map ends any flash and animation and erases every picture; a teleport within
      // the map keeps them.
      LcfgScreen->StartFlash(0, 0, 0, 0, 0, TLcfgScreen::FlashOnce);
      LcfgScreen->AnimationPlaying = false;
      LcfgPicture->EraseAll();
    }
    if (Board.Brightness() == 0) ResetHeroPose();
    // An empty result (Keep) leaves Facing as it was.
    if (const auto D = DirectionOfTeleportFacing(PendingDirection)) LcfgParty->Facing = *D;
    LcfgParty->UpdateSpriteDirection();
    RefreshEvents();
    // Lets the application handle its messages between passes.
    platform::Current().GetApp().ProcessMessages();
  }
  if (WasShown) ShowScreen(LcfgSystem->Transition(TSystemTransition::TeleportShow));
}

void TLcfFieldScene::RefreshEvents() {
  // Every event's UpdatedThisFrame is cleared, then common events and each map event are updated
  // once more within the same frame.
  for (int32_t I = 0; I < LcfgMap->Events.Count(); ++I) LcfgMap->Events.Items(I)->UpdatedThisFrame = false;
  if (UpdateCommonEvents) UpdateCommonEvents();
  for (int32_t I = 0; I < LcfgMap->Events.Count(); ++I) LcfgMap->Events.Items(I)->Update();
}
