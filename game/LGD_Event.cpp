/*
 * Runs a map event at play time by choosing, from the database event's pages, the highest one
 * whose conditions hold. It applies that page's graphic, movement and trigger. UpdatePage resets
 * the start state and the interpreter only when the page actually changes, while a load reuses the
 * page choice but keeps the saved values. Each frame the event follows its forced route, then its
 * own movement type, and touch checks request a start when the hero is on or ahead of it.
 */
#include "game/LGD_Event.h"

#include "data/Edition.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "game/LGD_Host.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "game/LoadNotes.h"

const TFieldTable<TLcfgEventItem>& TLcfgEventItem::Fields() {
  using E = TLcfgEventItem;
  // The save ids of the event's own values. Neither the chosen page nor the wait between moves is
  // among them, so both are rebuilt on load.
  static const TFieldTable<E> Table = {
      FixedField(101, &E::StartRequested, uint8_t(0)),
      IntField(102, &E::CustomRoutePosition, 0),
      FixedField(103, &E::StartedByDecision, uint8_t(0)),
      RecordField(108, &E::Scripter),
  };
  return Table;
}

// Clears the event to having no page and looks up its database event on the current map by its own
// id. It then places the event at the database position; an id the map lacks keeps the cleared
// position.
void TLcfgEventItem::Unpaged() {
  TCatalogRecord::Clear();
  Started = false;
  FPage = nullptr;
  FSource = LcfMap->Events.Find(Id());
  // The older edition leaves the map id at the character's clear value.
  if (!PrimeRules()) MapId = LcfMap->Id();
  if (FSource) {
    X = FSource->X;
    Y = FSource->Y;
  }
}

void TLcfgEventItem::Clear() {
  Unpaged();
  UpdatePage();
}

void TLcfgEventItem::LoadFromStream(TByteReader& Stream) {
  // The page that holds is taken as the one the event was saved on, but its values are not put
  // in: a value the file leaves out because it equals its default (no facing lock, an empty
  // sprite, no transparency) reads back as that default, so the event is what was saved.
  Unpaged();
  FPage = ChoosePage();
  Present = FPage != nullptr;
  if (FPage) {
    // The move type is set before the draw because DrawMoveInterval picks its formula by it.
    FMoveType = TEventMoveType(FPage->MoveType);
    // The wait between moves is not saved: it is drawn as the page's arrival draws it, from the
    // page's frequency and before the fields are read, so a load draws what it always drew.
    const int32_t Cleared = Frequency;
    Frequency = FPage->MoveFrequency;
    DrawMoveInterval();
    Frequency = Cleared;
  }
  LoadFields(Stream);
  KeepFrequencyInForce();
  // A graphic a move route gave the event in an older version of the game that no longer ships
  // it: the event shows its page's again.
  if (GameLacksImage(SpriteFile, "CharSet")) {
    NoteLoadFallback("map event " + std::to_string(Id()) + "'s graphic \"" + NameForLine(SpriteFile) +
                     "\" is not in the game, its page's is used");
    SpriteFile = FPage ? FPage->CharSetName : std::string();
    SpriteIndex = FPage ? FPage->CharSetIndex : 0;
  }
  PassOverMissingRouteGraphics("map event " + std::to_string(Id()));
  // The same page again changes nothing; without one, a saved start request is dropped.
  UpdatePage();
}

// ---- pages

bool TLcfgEventItem::ConditionsHold(const TLcfEventPageItem& Page) const {
  const TLcfEventCondition& C = Page.Condition;
  const TLcfgPartyInfo& P = *LcfgPartyInfo;
  const auto Switch = [](int32_t Id) { return LcfgSystem->GetSwitch(Id) != 0; };
  // Each set bit of Flags adds one condition that must hold: switches A and B, a variable, an
  // item, an actor, then the two timers.
  if ((C.Flags & 0x01) && !Switch(C.SwitchAId)) return false;
  if ((C.Flags & 0x02) && !Switch(C.SwitchBId)) return false;
  if (C.Flags & 0x04) {
    const int32_t V = LcfgSystem->GetVariable(C.VariableId);
    const int32_t W = C.VariableValue;
    // The older edition has no comparison operator: the variable must reach the value.
    const int32_t Compare = PrimeRules() ? 1 : C.Compare;
    bool Holds;
    // Compare codes are 0 equal, 1 at least, 2 at most, 3 greater, 4 less, 5 not equal; an unknown
    // code lets the condition pass.
    switch (Compare) {
      case 0:
        Holds = V == W;
        break;
      case 1:
        Holds = V >= W;
        break;
      case 2:
        Holds = V <= W;
        break;
      case 3:
        Holds = V > W;
        break;
      case 4:
        Holds = V < W;
        break;
      case 5:
        Holds = V != W;
        break;
      default:
        Holds = true;
        break;
    }
    if (!Holds) return false;
  }
  if ((C.Flags & 0x08) && !P.HasItem(C.ItemId)) return false;
  if ((C.Flags & 0x10) && !P.IsMember(C.ActorId)) return false;
  // Holds when the timer reads no more than the given seconds; a limit of 30 holds at 25 and fails
  // at 31.
  if ((C.Flags & 0x20) && P.Timer1Seconds() > C.TimerSeconds) return false;
  // The older edition has no second timer, so no condition on it.
  if ((C.Flags & 0x40) && !PrimeRules() && P.Timer2Seconds() > C.Timer2Seconds) return false;
  return true;
}

void TLcfgEventItem::DrawMoveInterval() {
  // Multiplying before dividing keeps precision. With Stop 128 and a draw of 2 for random
  // movement, (2+3)*128/5 = 128; an own route waits 64.
  const int32_t Stop = chartable::StopFrames(Frequency);
  FMoveInterval = FMoveType == TEventMoveType::Random     ? (LcfgHost().Rand(4) + 3) * Stop / 5
                  : FMoveType == TEventMoveType::OwnRoute ? Stop / 2
                                                          : Stop;
}

const TLcfEventPageItem* TLcfgEventItem::ChoosePage() const {
  // Searched from the last page down, so the highest-numbered page whose conditions all hold wins.
  if (FSource)
    for (int32_t I = FSource->Pages.Count() - 1; I >= 0; --I)
      if (ConditionsHold(*FSource->Pages.Items(I))) return FSource->Pages.Items(I);
  return nullptr;
}

void TLcfgEventItem::UpdatePage() {
  const TLcfEventPageItem* Chosen = ChoosePage();
  if (!Chosen) {
    StartRequested = 0;
    Started = false;
    FPage = nullptr;
    Present = false;
    return;
  }
  Present = true;
  // The same page re-applies nothing, so a graphic, speed or facing that a route changed stays.
  if (Chosen == FPage) return;
  const TLcfEventPageItem* Old = FPage;
  FPage = Chosen;
  StartRequested = 0;
  Started = false;
  SpriteFile = Chosen->CharSetName;
  SpriteIndex = Chosen->CharSetIndex;
  // Facing is reset for a first page while standing, or when the new page's direction or pattern
  // differs from the old one's; otherwise the current facing carries over.
  if ((MoveLeft == 0 && !Old) ||
      (Old && (Old->Direction != Chosen->Direction || Old->Pattern != Chosen->Pattern)))
    Facing = SpriteDirection = Chosen->Direction;
  const auto Animation = TAnimationType(Chosen->AnimationType);
  if (Animation == TAnimationType::FixedPattern || Animation == TAnimationType::Spin)
    Pattern = Chosen->Pattern;
  Transparency = Chosen->Transparent ? 3 : 0;
  Frequency = Chosen->MoveFrequency;
  Layer = Chosen->Layer;
  NoOverlap = Chosen->BlockAll != 0;
  AnimationType = Chosen->AnimationType;
  Speed = Chosen->MoveSpeed;
  FacingLocked = AnimationFixesFacing(AnimationType);
  if (FacingLocked) SpriteDirection = Chosen->Direction;
  FMoveType = TEventMoveType(Chosen->MoveType);
  DrawMoveInterval();
  // The own-route position restarts only when the new page's route has different commands.
  if (!Old || !Old->MoveRoute.SameCommands(Chosen->MoveRoute)) CustomRoutePosition = 0;
  Scripter.Clear();
}

int32_t TLcfgEventItem::PageId() const { return FPage ? FPage->Id() : 0; }
uint8_t TLcfgEventItem::Trigger() const { return FPage ? FPage->Trigger : uint8_t(NoTrigger); }

// ---- starting

void TLcfgEventItem::Start() {
  // No start happens when the event is inactive, already requested, without a page, or when its
  // list holds only the end command.
  if (!Active || StartRequested || !FPage || FPage->Script.Count() <= 1) return;
  StartRequested = 1;
  Started = true;
  // For triggers up to ByEventTouch, only the drawn direction turns toward the hero; Facing is
  // restored, so the movement direction stays the same.
  if (Trigger() <= ByEventTouch && !FacingLocked && TAnimationType(AnimationType) != TAnimationType::Spin) {
    const TDirection Kept = Facing;
    TurnToward(LcfgParty->X, LcfgParty->Y);
    SpriteDirection = Facing;
    Facing = Kept;
  }
}

void TLcfgEventItem::CheckTouchHere() {
  // The hero on the same tile starts a touch event that is not on the hero's layer, unless the
  // hero follows a forced route.
  if (MapInterpreterRunning()) return;
  if (LcfgParty->X == X && LcfgParty->Y == Y && Layer != 1 && Trigger() == ByEventTouch &&
      !LcfgParty->ForcedRouteActive) {
    StopCounter = 0;
    Start();
    StartedByDecision = 0;
  }
}

void TLcfgEventItem::CheckTouchAhead() {
  if (MapInterpreterRunning()) return;
  int32_t AX = X, AY = Y;
  Neighbour(Facing, AX, AY);
  // An event on the hero's layer starts when the hero stands on the tile ahead of its facing,
  // wrapped on looping maps.
  if (LcfgParty->X == LcfgMap->WrapX(AX) && LcfgParty->Y == LcfgMap->WrapY(AY) && Layer == 1 &&
      Trigger() == ByEventTouch) {
    StopCounter = 0;
    Start();
    StartedByDecision = 0;
  }
}

// ---- moving by itself

void TLcfgEventItem::StepInDirection(TDirection D) {
  const bool Standing = MoveLeft == 0;
  TLcfgCharacter::StepInDirection(D);
  // A blocked step checks the tile ahead, so an event that walks into the hero touches it.
  if (Standing && MoveLeft == 0) CheckTouchAhead();
}

void TLcfgEventItem::DecideMove() {
  if (!FPage) return;
  // The forced route runs first, then an auto-start page requests its start on every call.
  RunMoveRoute(ForcedRoute, ForcedRoutePosition, true);
  if (Trigger() == AutoStart) {
    Start();
    StartedByDecision = 0;
  }
  if (MoveLeft > 0) return;
  CheckTouchHere();
  const bool EventsMove = LcfgSystem->EventsMoveDuringMessages;
  // The event makes no step of its own while started, on a forced route, of standing type, or
  // still waiting out its interval. It also makes none while a message runs and events may not
  // move during messages.
  if (Started || ForcedRouteActive || FMoveType == TEventMoveType::Stand || StopCounter < FMoveInterval ||
      (MapInterpreterRunning() && !EventsMove))
    return;
  AutoStep();
}

void TLcfgEventItem::AutoStep() {
  const TDirection Old = Facing;
  const int32_t Stop = chartable::StopFrames(Frequency);
  switch (FMoveType) {
    case TEventMoveType::Random: {
      // A draw of at most 1 turns left, 2 or 3 turns right, and 4 turns around. A draw of at most
      // 7 steps; a higher one waits with a fresh random stop count.
      const int R = LcfgHost().Rand(10);
      if (R <= 1)
        TurnLeft();
      else if (R <= 3)
        TurnRight();
      else if (R == 4)
        TurnAround();
      if (R <= 7)
        StepInDirection(Facing);
      else
        StopCounter = LcfgHost().Rand(FMoveInterval);
      break;
    }
    case TEventMoveType::UpAndDown:
    case TEventMoveType::LeftAndRight: {
      const bool Vertical = FMoveType == TEventMoveType::UpAndDown;
      if (Vertical && Facing != Up && Facing != Down) Facing = Down;
      if (!Vertical && Facing != Left && Facing != Right) Facing = Right;
      StepInDirection(Facing);
      // When blocked after waiting stop frames plus 20, the event turns around and steps the other
      // way.
      if (MoveLeft == 0 && StopCounter >= Stop + 20) {
        TurnAround();
        StepInDirection(Facing);
      }
      break;
    }
    case TEventMoveType::TowardHero:
    case TEventMoveType::AwayFromHero: {
      // Off screen the event faces at random. On screen, a draw of 0 faces at random, 1 keeps the
      // facing, and 2 or more turns toward or away from the hero.
      if (!IsOnScreen()) {
        FaceRandom();
      } else {
        const int R = LcfgHost().Rand(10);
        if (R == 0)
          FaceRandom();
        else if (R >= 2)
          FMoveType == TEventMoveType::TowardHero ? TurnTowardHero() : TurnAwayFromHero();
      }
      StepInDirection(Facing);
      break;
    }
    case TEventMoveType::OwnRoute:
      // An own route does its own waiting, so the interval handling below is skipped.
      RunMoveRoute(FPage->MoveRoute, CustomRoutePosition, false);
      return;
    default:
      return;
  }
  // A step that began draws a new interval. A blocked one resets the counter once a start is
  // requested or after stop frames plus 60. Otherwise it restores the old facing, and the sprite
  // unless it is locked or the old facing is diagonal.
  if (MoveLeft > 0) {
    DrawMoveInterval();
  } else if (StartRequested || StopCounter >= Stop + 60) {
    StopCounter = 0;
  } else {
    Facing = Old;
    if (!FacingLocked && !IsDiagonal(Old)) SpriteDirection = Old;
  }
}

void TLcfgEventItem::UpdateSpriteDirection() {
  if (FPage && TAnimationType(AnimationType) != TAnimationType::Spin) TLcfgCharacter::UpdateSpriteDirection();
}

void TLcfgEventItem::Update() {
  if (!Active || !FPage) return;
  if (Trigger() == Parallel) {
    // A parallel page refills its interpreter, tagged with the event id, when idle, and steps it
    // before the character update.
    if (!Scripter.IsRunning()) Scripter.PushScript(Id(), FPage->Script);
    Scripter.Update();
  }
  TLcfgCharacter::Update();
}

void TLcfgEventItem::Draw(TAuroraBoard& Board) {
  if (FPage) TLcfgCharacter::Draw(Board);
}
