/*
 * Drives the hero on the map: the leader's sprite, keypad steps, scrolling the map to keep the
 * hero in view, starting events, vehicles, random encounters and screen panning. DecideMove works
 * through the airship's altitude, the forced route, a pending encounter or menu and autostarts,
 * and only then takes a keypad step. That step leads through StepInDirection to terrain effects,
 * and then to step counting and UpdateEncounter. Update advances the character, finishes boarding,
 * keeps the vehicle with the party and moves the pan. Requests cross calls in flags such as
 * EncounterPending, MenuRequest, BoardingPending and LeavingPending, all listed in the field
 * table.
 */
#include "game/LGD_Party.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "data/CatalogStream.h"
#include "data/Edition.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Ground.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "data/LD_System.h"
#include "game/LGD_CommonEvent.h"
#include "game/LGD_Host.h"
#include "game/LGD_Map.h"
#include "game/LGD_Panorama.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_Ship.h"
#include "game/LGD_System.h"
#include "game/LGD_Teleport.h"
#include "game/LoadNotes.h"
#include "media/MultiInput.h"

TObjectView<TLcfgParty> LcfgParty;

namespace {
// With no input device, Ctrl counts as not held.
bool CtrlHeld() { return MultiInput && MultiInput->IsHeld(InputCtrl); }

void PlayWalkingMusic() {
  // The stored walking music is copied, so clearing the fade-in here does not change
  // LcfgSystem->WalkingMusic.
  TLcfMusic Music = LcfgSystem->WalkingMusic;
  Music.FadeIn = 0;
  LcfgSystem->PlayMusic(Music, false);
}

// Returns null for an unknown terrain, and every caller checks for it.
const TLcfGroundItem* GroundOf(int32_t TerrainId) { return LcfGround->Find(TerrainId); }
}  // namespace

// Clear sets the walking speed to 4 right after construction, which matches the default of
// WalkingSpeed in the field table.
TLcfgParty::TLcfgParty() : TCatalogRecord(0) { Clear(); }

const TFieldTable<TLcfgParty>& TLcfgParty::Fields() {
  using P = TLcfgParty;
  static const TFieldTable<P> Table = {
      BoolField(101, &P::BoardingPending, false),
      BoolField(102, &P::InVehicle, false),
      IntField(103, &P::VehicleKind, TLcfgShip::NoVehicle),
      BoolField(104, &P::LeavingPending, false),
      IntField(105, &P::WalkingSpeed, 4),
      BoolField(108, &P::MenuRequest, false),
      BoolField(111, &P::ViewFollows, true),
      IntField(112, &P::PanXValue, DefaultPanX),
      IntField(113, &P::PanYValue, DefaultPanY),
      IntField(114, &P::PanTargetX, DefaultPanX),
      IntField(115, &P::PanTargetY, DefaultPanY),
      IntField(121, &P::PanSpeed, 16),
      IntField(124, &P::EncounterCounter, 0),
      BoolField(125, &P::EncounterPending, false),
      IntField(131, &P::MapSaveCounter, 0),
      IntField(132, &P::DataBaseSaveCounter, 0),
  };
  return Table;
}

void TLcfgParty::Clear() {
  TCatalogRecord::Clear();
  Speed = 4;
}

void TLcfgParty::LoadFromStream(TByteReader& Stream) {
  TCatalogRecord::LoadFromStream(Stream);
  // The hero's move route is loaded before the map checks below can refuse the load.
  PassOverMissingRouteGraphics("the hero");
  // A hero on no map (the game at the title, kept to go back to) has no map to prepare; a loaded
  // save must have one, which loading the slot checks.
  if (MapId == 0) return;
  // Nothing can stand in for the hero's place: a map or a position the game no longer has refuses
  // the load.
  if (!LcfMapTree->Find(MapId))
    throw ELoadRefused("map " + std::to_string(MapId) + " is not in the map tree");
  // The map is set up before the position check, since IsOnMap tests against the map that has just
  // been set up.
  LcfgMap->SetupMap(false);
  if (!LcfgMap->IsOnMap(X, Y))
    throw ELoadRefused("the hero's position (" + std::to_string(X) + ", " + std::to_string(Y) +
                       ") is outside map " + std::to_string(MapId));
}

void TLcfgParty::SaveToStream(TByteWriter& Stream) {
  // The counters are copied in just before writing, so the saved record matches the map's and
  // database's save counts at save time.
  MapSaveCounter = LcfMap->SaveCount;
  DataBaseSaveCounter = LcfSystem->SaveCount;
  TCatalogRecord::SaveToStream(Stream);
}

TLcfgShip* TLcfgParty::Vehicle() const { return VehicleOfKind(VehicleKind); }

// ---- graphic and arrival

void TLcfgParty::RefreshGraphic() {
  // The leader is member 0. An empty party blanks the sprite and transparency.
  const TLcfgPlayerItem* Leader = LcfgPartyInfo->MemberCount() > 0 ? LcfgPartyInfo->GetMember(0) : nullptr;
  if (!Leader) {
    SpriteFile.clear();
    SpriteIndex = 0;
    Transparency = 0;
    return;
  }
  // Calls the base SetSprite directly, so the hero's own sprite changes even while aboard; the
  // override below would send it to the vehicle.
  TLcfgCharacter::SetSprite(Leader->GetCharsetFile(), Leader->GetCharsetIndex());
  Transparency = Leader->GetCharsetTransparency();
}

void TLcfgParty::ResetStepPose() {
  Pattern = 1;
  AnimationCounter = 0;
}

void TLcfgParty::SetSprite(const std::string& File, int32_t Index) {
  // While aboard, a sprite change is sent to the vehicle and its sprite is refreshed.
  if (InVehicle && Vehicle()) {
    Vehicle()->SetVehicleGraphic(File, Index);
    Vehicle()->RefreshSprite();
    return;
  }
  TLcfgCharacter::SetSprite(File, Index);
}

void TLcfgParty::ScrollToHero() {
  // There are 256 scroll units per tile, and the view sits at the hero's position less the pan
  // offset. For example, X = 10 and a pan of 2304 give scroll 2560 - 2304 = 256.
  LcfgMap->SetScrollX(X * 256 - PanXValue);
  LcfgMap->SetScrollY(Y * 256 - PanYValue);
  LcfgPanorama->FollowScroll();
}

void TLcfgParty::SetPosition(int32_t Map, int32_t NewX, int32_t NewY) {
  // Worked out before the base SetPosition overwrites MapId. A move within the map only scrolls,
  // while a new map is set up and takes its tree settings.
  const bool SameMap = Map == MapId && LcfMap->Id() == Map;
  TLcfgCharacter::SetPosition(Map, NewX, NewY);
  EncounterCounter = 0;
  MenuRequest = false;
  if (InVehicle && Vehicle()) Vehicle()->SetPosition(Map, NewX, NewY);
  if (SameMap) {
    ScrollToHero();
  } else {
    ResetStepPose();
    LcfgMap->SetupMap(true);
    ApplyMapTreeSettings();
  }
  RefreshGraphic();
}

// Each setting comes from the entry that Deciding returns for that field. A null result leaves the
// current value as it is. A permission of 1 allows the action and any other value forbids it.
void TLcfgParty::ApplyMapTreeSettings() {
  const TLcfMapTree& Tree = *LcfMapTree;
  if (const TLcfMapTreeItem* E = Tree.Deciding(MapId, [](const TLcfMapTreeItem& I) { return I.MusicKind; })) {
    if (E->PlaysOwnMusic()) {
      // While aboard, the map's music replaces only the stored walking music, so the vehicle's
      // music keeps playing until the hero leaves.
      if (InVehicle)
        LcfgSystem->WalkingMusic = E->Music;
      else
        LcfgSystem->PlayMusic(E->Music, false);
    }
  }
  if (const TLcfMapTreeItem* E =
          Tree.Deciding(MapId, [](const TLcfMapTreeItem& I) { return I.TeleportPermission; }))
    LcfgSystem->TeleportAllowed = E->TeleportPermission == 1;
  if (const TLcfMapTreeItem* E =
          Tree.Deciding(MapId, [](const TLcfMapTreeItem& I) { return I.EscapePermission; }))
    LcfgSystem->EscapeAllowed = E->EscapePermission == 1;
  if (const TLcfMapTreeItem* E =
          Tree.Deciding(MapId, [](const TLcfMapTreeItem& I) { return I.SavePermission; }))
    LcfgSystem->SavingAllowed = E->SavePermission == 1;
  ApplyMapTreeBackdrop();
}

void TLcfgParty::ApplyMapTreeBackdrop() {
  if (const TLcfMapTreeItem* E =
          LcfMapTree->Deciding(MapId, [](const TLcfMapTreeItem& I) { return I.BackdropKind; })) {
    // Whenever an entry decides, the backdrop and battle terrain are cleared. Only kind 2 sets a
    // named backdrop; otherwise StartEncounter falls back to the terrain's own backdrop.
    LcfgSystem->BattleBackground.clear();
    LcfgSystem->BattleTerrainId = 0;
    if (E->BackdropKind == 2) LcfgSystem->BattleBackground = E->Backdrop;
  }
}

// ---- moving

bool TLcfgParty::CollidesWith(const TLcfgCharacter& Other, bool Blocking) const {
  // The hero never collides with the airship, so it can walk onto the airship's tile to board it.
  if (&Other == LcfgAirship.Get()) return false;
  return TLcfgCharacter::CollidesWith(Other, Blocking);
}

bool TLcfgParty::CanMoveTo(bool HasSource, int32_t FromX, int32_t FromY, int32_t ToX, int32_t ToY) {
  // While aboard, the vehicle's rules decide where the party can go.
  if (InVehicle && Vehicle()) return Vehicle()->CanMoveTo(HasSource, FromX, FromY, ToX, ToY);
  return TLcfgCharacter::CanMoveTo(HasSource, FromX, FromY, ToX, ToY);
}

void TLcfgParty::StepInDirection(TDirection D) {
  // No new step starts while one is still under way. Terrain effects apply only when a step
  // actually began, and never while flying.
  if (MoveLeft > 0) return;
  TLcfgCharacter::StepInDirection(D);
  if (MoveLeft > 0 && !(InVehicle && VehicleKind == TLcfgShip::Airship)) TerrainStep();
}

void TLcfgParty::TerrainStep() {
  const TLcfGroundItem* Ground = GroundOf(TerrainId());
  if (!Ground) return;
  const int32_t Members = LcfgPartyInfo->MemberCount();
  bool Hurt = false;
  // Positive damage spares members at 1 HP or less and never takes anyone below 1; for example, HP
  // 5 and damage 10 leave 1. The flash plays even when nobody was hurt.
  if (Ground->Damage > 0) {
    for (int32_t I = 0; I < Members; ++I) {
      TLcfgPlayerItem* Member = LcfgPartyInfo->GetMember(I);
      // Never below 1 hit point; the fallen stay fallen.
      if (!Member || Member->NoTerrainDamage() || Member->Hp <= 1) continue;
      Member->Hp = std::max(1, Member->Hp - Ground->Damage);
      Hurt = true;
    }
    const TLcfgFlash& F = TLcfgScreen::HurtFlash;
    LcfgScreen->StartFlash(F.Red, F.Green, F.Blue, F.Strength, F.Frames, TLcfgScreen::FlashOnce);
  } else if (Ground->Damage < 0) {
    // Negative damage heals living members up to their maximum. The sum is formed in 64 bits to
    // avoid overflow.
    for (int32_t I = 0; I < Members; ++I)
      if (TLcfgPlayerItem* Member = LcfgPartyInfo->GetMember(I); Member && Member->Hp > 0)
        Member->Hp = int32_t(std::min<int64_t>(Member->GetMaxHp(), int64_t(Member->Hp) - Ground->Damage));
  }
  // The older edition's terrain plays no sound.
  if (PrimeRules()) return;
  // A step sound named (OFF) plays nothing, and a sound marked for damage only plays when someone
  // lost HP on this step.
  if (Ground->StepSound.FileName != "(OFF)" && (!Ground->SoundOnDamageOnly || Hurt))
    LcfgSystem->PlaySound(Ground->StepSound);
}

void TLcfgParty::AdvanceMove(int32_t Units) {
  // The jump state and the tiles jumped are captured before the base advance, which can end the
  // jump.
  const bool WasJumping = Jumping;
  const int32_t TilesX = std::abs(X - JumpStartX), TilesY = std::abs(Y - JumpStartY);
  TLcfgCharacter::AdvanceMove(Units);
  if (ViewFollows) {
    // DX and DY are the hero's distance from where the view wants it. On a looping map they take
    // the shorter way round; for example, a 50-tile width gives Span 12800, so DX 12000 becomes
    // -800.
    int32_t DX = X * 256 - LcfgMap->ScrollX() - PanXValue;
    int32_t DY = Y * 256 - LcfgMap->ScrollY() - PanYValue;
    if (LcfgMap->LoopsHorizontally()) {
      const int32_t Span = LcfgMap->Width() * 256;
      while (DX > Span / 2) DX -= Span;
      while (DX < -Span / 2) DX += Span;
    }
    if (LcfgMap->LoopsVertically()) {
      const int32_t Span = LcfgMap->Height() * 256;
      while (DY > Span / 2) DY -= Span;
      while (DY < -Span / 2) DY += Span;
    }
    if (PrimeRules() && Jumping) {
      ScrollWithJump(Units);
    } else if (WasJumping && !PrimeRules()) {
      if (DY > 0) LcfgMap->ScrollDown(Units * TilesY);
      if (DX < 0) LcfgMap->ScrollLeft(Units * TilesX);
      if (DX > 0) LcfgMap->ScrollRight(Units * TilesX);
      if (DY < 0) LcfgMap->ScrollUp(Units * TilesY);
      if (!Jumping) {
        LcfgMap->SetScrollX(int32_t(std::nearbyint(LcfgMap->ScrollX() / 256.0)) * 256);
        LcfgMap->SetScrollY(int32_t(std::nearbyint(LcfgMap->ScrollY() / 256.0)) * 256);
      }
    } else {
      // A normal step scrolls an axis only when the hero faces that way and is already past the
      // view's target on that side.
      const TDirection F = Facing;
      if ((F == Right || F == UpRight || F == DownRight) && DX > 0) LcfgMap->ScrollRight(Units);
      if ((F == Left || F == UpLeft || F == DownLeft) && DX < 0) LcfgMap->ScrollLeft(Units);
      if ((F == Down || F == DownRight || F == DownLeft) && DY > 0) LcfgMap->ScrollDown(Units);
      if ((F == Up || F == UpRight || F == UpLeft) && DY < 0) LcfgMap->ScrollUp(Units);
    }
  }
  // Touch events under the hero are checked only after a step has finished, and never during a
  // forced route.
  if (!ForcedRouteActive && MoveLeft == 0) {
    CheckEventsHere(TLcfgEventItem::ByHeroTouch, false);
    CheckEventsHere(TLcfgEventItem::ByEventTouch, false);
  }
}

void TLcfgParty::ScrollWithJump(int32_t Units) {
  // Toward the hero by units x the tiles jumped in each axis the jump moves, whatever the pan
  // offset, and never rounded to whole tiles.
  int32_t JX = X - JumpStartX, JY = Y - JumpStartY;
  // The jump distance is counted in tiles and wrapped the short way on a looping map. For example,
  // width 30 and JX 28 give -2, so the map scrolls left by 2*Units.
  if (LcfgMap->LoopsHorizontally()) {
    const int32_t W = LcfgMap->Width();
    while (JX > W / 2) JX -= W;
    while (JX < -W / 2) JX += W;
  }
  if (LcfgMap->LoopsVertically()) {
    const int32_t H = LcfgMap->Height();
    while (JY > H / 2) JY -= H;
    while (JY < -H / 2) JY += H;
  }
  if (JY > 0) LcfgMap->ScrollDown(Units * JY);
  if (JX < 0) LcfgMap->ScrollLeft(Units * -JX);
  if (JX > 0) LcfgMap->ScrollRight(Units * JX);
  if (JY < 0) LcfgMap->ScrollUp(Units * -JY);
}

// ---- per frame

void TLcfgParty::DecideMove() {
  // While the airship rises or descends, the whole frame belongs to the altitude change.
  if (UpdateAirshipAltitude()) return;
  RunMoveRoute(ForcedRoute, ForcedRoutePosition, true);
  // While the map interpreter runs, the hero gets no input and a menu request is dropped.
  if (MapInterpreterRunning()) {
    MenuRequest = false;
    return;
  }
  if (Busy || ForcedRouteActive || LcfgHost().MessageVisible()) return;
  // A pending encounter comes before the menu. If it opens a battle scene, nothing else happens
  // this frame.
  if (EncounterPending) {
    MenuRequest = false;
    StartEncounter();
    if (LcfgSystem->InScene(TSceneId::Battle)) return;
  }
  if (MenuRequest) {
    MenuRequest = false;
    LcfgSystem->SetScene(TSceneId::Menu);
    ResetStepPose();
    LcfgSystem->PlaySystemSound(TSystemSound::Decision);
    return;
  }
  CheckEventsHere(TLcfgEventItem::ByEventTouch, false);
  // An autostart common event, or a map event that asked to start, holds the hero in place this
  // frame.
  if (LcfgCommonEvent->FirstAutoStart()) return;
  for (int32_t I = 0; I < LcfgMap->Events.Count(); ++I)
    if (LcfgMap->Events.Items(I)->StartRequested) return;
  // Walking through walls is on for a route flag or Ctrl in test play, but only for this one step;
  // it is restored right after.
  WalkThrough = RouteWalkThrough || (LcfgHost().IsTestPlay() && CtrlHeld());
  const std::optional<TDirection> Step =
      MultiInput ? DirectionOfKeypad(MultiInput->Direction()) : std::nullopt;
  if (Step) StepInDirection(*Step);
  WalkThrough = RouteWalkThrough;
  // Step count, per-step state effects and the encounter roll happen only when a step actually
  // began.
  if (MoveLeft > 0) {
    LcfgPartyInfo->IncStepCount();
    for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
      if (TLcfgPlayerItem* Member = LcfgPartyInfo->GetMember(I)) Member->ApplyStepStateEffects();
    UpdateEncounter();
    return;
  }
  // When a direction is held but no step began, for example because of a wall, events ahead are
  // touched instead.
  if (Step) {
    CheckEventsAhead(TLcfgEventItem::ByHeroTouch, false);
    CheckEventsAhead(TLcfgEventItem::ByEventTouch, false);
  }
  // The decision key first tries to board or leave a vehicle, and checks events only if that did
  // nothing.
  if (MultiInput && MultiInput->IsPressed(InputDecision) && !TryBoardOrLeaveVehicle()) {
    CheckEventsAhead(TLcfgEventItem::ByHeroTouch, true);
    CheckEventsAhead(TLcfgEventItem::ByEventTouch, true);
    CheckEventsHere(TLcfgEventItem::ByDecision, true);
    CheckEventsAhead(TLcfgEventItem::ByDecision, true);
  }
}

void TLcfgParty::Update() {
  if (!Active || UpdatedThisFrame) return;
  TLcfgCharacter::Update();
  // Boarding ends once the step onto the vehicle's tile is done, and the party then takes the
  // vehicle's speed.
  if (BoardingPending && MoveLeft == 0) {
    BoardingPending = false;
    InVehicle = true;
    SpriteDirection = Left;
    if (Vehicle()) Speed = Vehicle()->Speed;
  }
  if (LeavingPending && MoveLeft == 0) LeavingPending = false;
  if (InVehicle && Vehicle()) Vehicle()->FollowParty(*this);
  MovePan();
  // Cancel only raises MenuRequest; DecideMove opens the menu.
  if (MultiInput && MultiInput->IsPressed(InputCancel) && LcfgSystem->MenuAllowed &&
      !LcfgHost().MessageVisible() && !MapInterpreterRunning())
    MenuRequest = true;
}

void TLcfgParty::MovePan() {
  // Each axis moves at most Step toward its target, and only if the map's scroll call returns
  // true. For example, PanXValue 0, target 1024 and speed 16 give New 16 and ScrollLeft(16).
  const int32_t Step = std::max(PanSpeed, 0);  // a save's negative speed moves nothing
  if (PanXValue != PanTargetX) {
    const int32_t New = PanXValue + std::clamp(PanTargetX - PanXValue, -Step, Step);
    const int32_t D = New - PanXValue;
    if (D < 0 ? LcfgMap->ScrollRight(-D) : LcfgMap->ScrollLeft(D)) PanXValue = New;
  }
  if (PanYValue != PanTargetY) {
    const int32_t New = PanYValue + std::clamp(PanTargetY - PanYValue, -Step, Step);
    const int32_t D = New - PanYValue;
    if (D < 0 ? LcfgMap->ScrollDown(-D) : LcfgMap->ScrollUp(D)) PanYValue = New;
  }
}

void TLcfgParty::Draw(TAuroraBoard& Board) {
  // While aboard, the hero itself is not drawn.
  if (InVehicle || Hidden) return;
  TLcfgCharacter::Draw(Board);
}

// ---- events

bool TLcfgParty::StartEventsAt(int32_t TX, int32_t TY, uint8_t Trigger, bool ByDecision, bool HeroLayer) {
  bool Started = false;
  for (int32_t I = 0; I < LcfgMap->Events.Count(); ++I) {
    TLcfgEventItem* E = LcfgMap->Events.Items(I);
    // Matches active events that have a page, stand on the tile, carry the trigger, and sit on
    // layer 1 exactly when HeroLayer is set.
    if (!E->Active || !E->Page() || E->X != TX || E->Y != TY || (E->Layer == 1) != HeroLayer ||
        E->Trigger() != Trigger)
      continue;
    const bool Before = E->StartRequested != 0;
    E->Start();
    E->StartedByDecision = ByDecision ? 1 : 0;
    // Only events that newly asked to start count. Any such start cancels a pending encounter.
    if (!Before && E->StartRequested) {
      Started = true;
      EncounterPending = false;
    }
  }
  return Started;
}

bool TLcfgParty::CheckEventsHere(uint8_t Trigger, bool ByDecision) {
  // From the airship no events can be touched. Here events off the hero's layer are checked under
  // the hero.
  if (InVehicle && VehicleKind == TLcfgShip::Airship) return false;
  return StartEventsAt(X, Y, Trigger, ByDecision, false);
}

bool TLcfgParty::CheckEventsAhead(uint8_t Trigger, bool ByDecision) {
  if (InVehicle && VehicleKind == TLcfgShip::Airship) return false;
  int32_t TX = X, TY = Y;
  // Looks up to four tiles ahead, wrapping on looping maps and stopping at the map's edge. Past
  // the first tile only decision events are reached, and only across tiles whose upper tile
  // carries PassageCounter.
  for (int32_t I = 0; I < 4; ++I) {
    Neighbour(Facing, TX, TY);
    if (!LcfgMap->IsOnMap(TX, TY)) return false;
    TX = LcfgMap->WrapX(TX);
    TY = LcfgMap->WrapY(TY);
    if (StartEventsAt(TX, TY, Trigger, ByDecision, true)) return true;
    if (Trigger != TLcfgEventItem::ByDecision) return false;
    const TLcfChipSetItem* ChipSet = LcfgMap->ChipSetRecord();
    if (!ChipSet || (ChipSet->UpperPassability(LcfgMap->UpperTileAt(TX, TY)) & PassageCounter) == 0)
      return false;
  }
  return false;
}

// ---- vehicles

void TLcfgParty::LeaveVehicle(std::optional<TDirection> NewSprite) {
  // The vehicle is fetched before VehicleKind is cleared, so it can still be landed and turned
  // left.
  TLcfgShip* V = Vehicle();
  InVehicle = false;
  if (NewSprite) SpriteDirection = *NewSprite;
  VehicleKind = TLcfgShip::NoVehicle;
  Speed = WalkingSpeed;
  InTheAir = false;
  if (V) {
    V->InTheAir = false;
    V->FaceLeft();
  }
  PlayWalkingMusic();
}

bool TLcfgParty::TryBoardOrLeaveVehicle() {
  // When facing diagonally, the sprite direction decides the side used for boarding and leaving.
  const TDirection F = IsDiagonal(Facing) ? SpriteDirection : Facing;
  // A stray sprite direction from a save names no side to board or leave by.
  const bool Ahead = !IsDiagonal(F);
  int32_t AX = X, AY = Y;
  Neighbour(F, AX, AY);
  const bool AheadOnMap = LcfgMap->IsOnMap(AX, AY);
  AX = LcfgMap->WrapX(AX);
  AY = LcfgMap->WrapY(AY);
  TLcfgShip& Air = *LcfgAirship;
  if (InVehicle && VehicleKind == TLcfgShip::Airship) {
    // The airship cannot be left while rising or descending. Otherwise a 256 descent starts, and
    // UpdateAirshipAltitude lands it.
    if (Air.RiseCounter > 0 || Air.DescentCounter > 0) return false;
    SpriteDirection = Left;
    Air.DescentCounter = 256;
    return true;
  }
  if (InVehicle) {
    // The tile ahead must let the hero in by its side facing the hero.
    if (!Ahead || !AheadOnMap || !LcfgMap->IsPassable(AX, AY, Id(), OppositeSide(SideToward(F))))
      return false;
    for (int32_t I = 0; I < LcfgMap->Events.Count(); ++I) {
      const TLcfgEventItem* E = LcfgMap->Events.Items(I);
      if (E->Active && E->Page() && E->X == AX && E->Y == AY && E->Layer == 1) return false;
    }
    if (Vehicle()) Vehicle()->FaceLeft();
    InVehicle = false;
    LeavingPending = true;
    Speed = WalkingSpeed;
    WalkThrough = true;
    StepInDirection(F);
    VehicleKind = TLcfgShip::NoVehicle;
    PlayWalkingMusic();
    return true;
  }
  // The airship is boarded by standing on its tile while both are still. It then rises for 256,
  // and the current music is kept as walking music.
  if (Air.MapId == MapId && Air.X == X && Air.Y == Y && MoveLeft == 0 && Air.MoveLeft == 0) {
    VehicleKind = TLcfgShip::Airship;
    InVehicle = true;
    SpriteDirection = Left;
    Air.RiseCounter = 256;
    InTheAir = Air.InTheAir = true;
    WalkingSpeed = Speed;
    Speed = Air.Speed;
    LcfgSystem->WalkingMusic = LcfgSystem->CurrentMusic;
    LcfgSystem->PlayMusic(LcfgSystem->Music(TSystemMusic::Airship), false);
    return true;
  }
  // A ship or boat is boarded only if the hero can leave its own tile toward it. The ship is
  // preferred to the boat when both stand ahead, and Update finishes boarding once the step ends.
  if (!Ahead || !LcfgMap->IsPassable(X, Y, Id(), SideToward(F))) return false;
  TLcfgShip* Target = nullptr;
  for (int32_t Kind : {TLcfgShip::Ship, TLcfgShip::Boat}) {
    TLcfgShip* V = VehicleOfKind(Kind);
    if (!Target && V && AheadOnMap && V->MapId == MapId && V->X == AX && V->Y == AY) Target = V;
  }
  if (!Target) return false;
  WalkThrough = true;
  StepInDirection(F);
  BoardingPending = true;
  VehicleKind = Target->Kind;
  WalkingSpeed = Speed;
  LcfgSystem->WalkingMusic = LcfgSystem->CurrentMusic;
  LcfgSystem->PlayMusic(Target->Kind == TLcfgShip::Boat ? LcfgSystem->Music(TSystemMusic::Boat)
                                                        : LcfgSystem->Music(TSystemMusic::Ship),
                        false);
  return true;
}

void TLcfgParty::ForceLeaveVehicle() {
  if (!InVehicle) return;
  // Clearing the descent first keeps UpdateAirshipAltitude from landing the airship again later.
  LcfgAirship->DescentCounter = 0;
  LeaveVehicle(std::nullopt);
}

bool TLcfgParty::UpdateAirshipAltitude() {
  TLcfgShip& Air = *LcfgAirship;
  if (!InTheAir) return false;
  if (Air.RiseCounter >= 1) {
    // Both counters drop by 8 per frame, so a full 256 rise or descent takes 32 frames.
    Air.RiseCounter = std::max(0, Air.RiseCounter - 8);
    return true;
  }
  if (Air.DescentCounter >= 1) {
    Air.DescentCounter = std::max(0, Air.DescentCounter - 8);
    if (Air.DescentCounter > 0) return true;
    // At the end of a descent the hero lands facing down if the tile allows it; otherwise the
    // airship rises again.
    if (CanLandAirship())
      LeaveVehicle(Down);
    else
      Air.RiseCounter = 256;
    return true;
  }
  return false;
}

bool TLcfgParty::CanLandAirship() const {
  // Landing needs a terrain that allows the airship, no active event and no boat or ship on the
  // tile, and some passable side in both the upper and the lower tile.
  if (!LcfgMap->ChipSetRecord()) return false;
  const TLcfGroundItem* Ground = GroundOf(TerrainId());
  if (!Ground || !Ground->AirshipLanding) return false;
  for (int32_t I = 0; I < LcfgMap->Events.Count(); ++I) {
    const TLcfgEventItem* E = LcfgMap->Events.Items(I);
    if (E->Active && E->Page() && E->X == X && E->Y == Y) return false;
  }
  for (int32_t Kind : {TLcfgShip::Boat, TLcfgShip::Ship}) {
    const TLcfgShip* V = VehicleOfKind(Kind);
    if (V && V->MapId == MapId && V->X == X && V->Y == Y) return false;
  }
  const TLcfChipSetItem& C = *LcfgMap->ChipSetRecord();
  return (C.UpperPassability(LcfgMap->UpperTileAt(X, Y)) & PassageSides) != 0 &&
         (C.LowerPassability(LcfgMap->LowerTileAt(X, Y)) & PassageSides) != 0;
}

// ---- encounters

double TLcfgParty::EncounterMultiplier(int32_t Counter, int32_t Rate) {
  // The multiplier is picked by the counter measured in units of Rate. For example, Rate 25 and
  // Counter 1200 give 1200 < 60*25, but not < 40*25, so 1/4. A counter of at least 180*Rate gives
  // 16.
  static constexpr struct {
    int32_t Below;  // in units of the rate
    double Multiplier;
  } Steps[] = {{20, 1.0 / 16}, {40, 1.0 / 8}, {60, 1.0 / 4}, {100, 1.0 / 2}, {140, 2}, {160, 4}, {180, 8}};
  for (const auto& S : Steps)
    if (int64_t(Counter) < int64_t(S.Below) * Rate) return S.Multiplier;
  return 16;
}

double TLcfgParty::PrimeEncounterChance(int32_t Counter, int32_t Rate) {
  const double Base = 1.0 / Rate;
  // The sums are done in 64 bits so that thresholds like 200*Rate cannot overflow.
  const int64_t C = Counter, R = Rate;
  if (C < 20 * R) return Base / 2;
  if (C < 50 * R) return Base / 1.5;
  if (C < 100 * R) return Base / 1.2;
  if (C < 200 * R) return Base * 1.2;
  return Base * 1.5;
}

void TLcfgParty::UpdateEncounter() {
  // No encounters happen in the air, or while Ctrl is held in test play. A map rate of 0 or less
  // turns them off.
  if ((LcfgHost().IsTestPlay() && CtrlHeld()) || InTheAir) return;
  const int32_t Rate = LcfgMap->EncounterRate();
  if (Rate <= 0) return;
  const TLcfGroundItem* Ground = GroundOf(TerrainId());
  // The terrain's rate works as a percentage and is 100 on an unknown terrain. It is added to the
  // counter every step.
  const int32_t Factor = Ground ? Ground->EncounterRate : 100;
  EncounterCounter += Factor;
  if (PrimeRules()) {
    const double X = PrimeEncounterChance(EncounterCounter, Rate);
    const double P = Factor * X / 100;
    if (P * 1000 > LcfgHost().Rand(1000)) {
      EncounterCounter = 0;
      EncounterPending = true;
    }
    return;
  }
  // For example, Rate 25 and Counter 1200 give T = 0.04*0.25 = 0.01. With Factor 100, P is 0.01,
  // which is compared as 655.36 against Rand(65536).
  const double T = (1.0 / Rate) * EncounterMultiplier(EncounterCounter, Rate);
  const double P = Factor * T / 100;
  if (P * 65536 > LcfgHost().Rand(65536)) {
    EncounterCounter = 0;
    EncounterPending = true;
  }
}

void TLcfgParty::StartEncounter() {
  EncounterPending = false;
  const int32_t Terrain = TerrainId();
  std::vector<int32_t> Troops;
  // Troops come from the map's own entry and from area entries of this map whose rectangle holds
  // the hero, with the right and bottom edges excluded. A troop listed twice is twice as likely,
  // and only troops for the current terrain count.
  const auto Gather = [&](const TLcfMapTreeItem& Entry) {
    for (int32_t I = 0; I < Entry.Encounters.Count(); ++I) {
      const int32_t Troop = Entry.Encounters.Items(I)->TroopId;
      const TLcfMonGroupItem* Group = LcfMonGroup->Find(Troop);
      if (Group && Group->AppearsOnTerrain(Terrain)) Troops.push_back(Troop);
    }
  };
  if (const TLcfMapTreeItem* Own = LcfMapTree->Find(MapId)) Gather(*Own);
  for (int32_t I = 0; I < LcfMapTree->Count(); ++I) {
    const TLcfMapTreeItem& E = *LcfMapTree->Items(I);
    const auto& R = E.AreaRect;
    if (E.Kind == TLcfMapTreeItem::KindArea && E.ParentId == MapId && X >= R[0] && Y >= R[1] && X < R[2] &&
        Y < R[3])
      Gather(E);
  }
  if (Troops.empty()) return;
  TLcfgEncounterBattle Battle;
  Battle.TroopId = Troops[size_t(LcfgHost().Rand(int(Troops.size())))];
  // A backdrop set by the map tree wins over the terrain's backdrop.
  if (!LcfgSystem->BattleBackground.empty()) {
    Battle.Backdrop = LcfgSystem->BattleBackground;
    Battle.TerrainId = LcfgSystem->BattleTerrainId;
  } else {
    const TLcfGroundItem* Ground = GroundOf(Terrain);
    Battle.Backdrop = Ground ? Ground->Backdrop : std::string();
    Battle.TerrainId = Terrain;
  }
  // The party strikes first when Rand(32) returns 0.
  Battle.FirstStrike = LcfgHost().Rand(32) == 0;
  LcfgHost().StartEncounter(Battle);
}

// ---- panning

namespace {
int32_t PanSpeedOf(int32_t Index) {
  static constexpr int32_t Speeds[6] = {4, 8, 16, 32, 64, 128};
  // Indexes are clamped to 1..6, so 3 gives 16 units per frame and 9 gives 128.
  return Speeds[std::clamp(Index, 1, 6) - 1];
}
}  // namespace

void TLcfgParty::StartPan(std::optional<TDirection> Direction, int32_t Tiles, int32_t SpeedIndex) {
  const int32_t N = Tiles * 256;
  // A larger pan moves the view up or left, because the scroll is the position times 256 less the
  // pan. With no direction only the speed changes.
  if (Direction == Up) PanTargetY += N;
  if (Direction == Right) PanTargetX -= N;
  if (Direction == Down) PanTargetY -= N;
  if (Direction == Left) PanTargetX += N;
  PanSpeed = PanSpeedOf(SpeedIndex);
}

void TLcfgParty::ResetPan(int32_t SpeedIndex) {
  PanTargetX = DefaultPanX;
  PanTargetY = DefaultPanY;
  PanSpeed = PanSpeedOf(SpeedIndex);
}

int32_t TLcfgParty::PanFramesLeft() const {
  if (PanSpeed <= 0) return 0;
  // Frames left is the slower axis's distance divided by the speed and rounded up. For example,
  // 1000 units at 16 give 63.
  const auto Ceil = [this](int32_t D) { return (std::abs(D) + PanSpeed - 1) / PanSpeed; };
  return std::max(Ceil(PanTargetX - PanXValue), Ceil(PanTargetY - PanYValue));
}
