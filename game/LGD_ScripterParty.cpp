// Data commands on the party and its actors: timers, gold, items, members, names and graphics,
// and the per-actor commands; with the branch tests and variable operands that read them.
#include <algorithm>

#include "data/Direction.h"
#include "data/Edition.h"
#include "data/LD_EventCommand.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/Random.h"
#include "game/LGD_Character.h"
#include "game/LGD_Host.h"
#include "game/LGD_Monster.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_ScripterWorld.h"
#include "game/LGD_Ship.h"
#include "game/LGD_System.h"
#include "media/ChoraleProcs.h"

namespace {

// The only scene request value at which the game-over check runs; see CheckGameOverOnMap.
constexpr uint8_t MapScene = 0;

int32_t Variable(int32_t Id) { return LcfgSystem->GetVariable(Id); }
// Returns a pointer that the callers here test for null, whereas NamedActor dereferences its
// lookup directly.
TLcfgPlayerItem* Actor(int32_t Id) { return LcfgPlayer->Find(Id); }
// The actor a command names; "Held ungültig." for one the database lacks.
TLcfgPlayerItem& NamedActor(int32_t Id) { return *LcfgPlayer->GetById(Id); }

// The active-time battle's battlers, which the older edition's battle does not have.
bool InActiveTimeBattle() { return !PrimeRules() && LcfgSystem->InScene(TSceneId::Battle); }

// Runs after every actor-targeting command and after party changes, but only when the pending
// scene request is MapScene, so a request for another scene suppresses the check.
void CheckGameOverOnMap() {
  if (LcfgSystem->SceneRequest == MapScene) LcfgHost().CheckGameOver();
}

// Reads the actor stat that a variable operand selects: 0 to 9 cover level, experience, hp, sp,
// the maxima and the four parameters through their getters.
int32_t ActorValue(const TLcfgPlayerItem& A, int32_t Which) {
  switch (Which) {
    case 0:
      return A.Level;
    case 1:
      return A.Exp;
    case 2:
      return A.Hp;
    case 3:
      return A.Sp;
    case 4:
      return A.GetMaxHp();
    case 5:
      return A.GetMaxSp();
    case 6:
      return A.GetAttack();
    case 7:
      return A.GetDefence();
    case 8:
      return A.GetSpirit();
    case 9:
      return A.GetAgility();
    default:
      // Selectors 10 to 14 read equipment slots 0 to 4; for example, 12 reads slot 2. Any other
      // selector yields 0 rather than reading a slot.
      return Which >= 10 && Which <= 14 ? A.GetEquipment(Which - 10) : 0;
  }
}

// Reads a character's map id, tile position, direction as a keypad code, or screen position; an
// unknown selector yields 0.
int32_t CharacterValue(const TLcfgCharacter& C, int32_t Which) {
  switch (Which) {
    case 0:
      return C.MapId;
    case 1:
      return C.X;
    case 2:
      return C.Y;
    case 3:
      return int32_t(KeypadOf(C.SpriteDirection));  // the shown direction
    case 4:
      return C.ScreenX();
    case 5:
      return C.ScreenY();
    default:
      return 0;
  }
}

// Party-wide values for variable operands: the timers in seconds, battle tallies, the save count
// from the system and the music tick; an unknown selector yields 0.
int32_t GameValue(int32_t Which) {
  const TLcfgPartyInfo& P = *LcfgPartyInfo;
  switch (Which) {
    case 0:
      return P.Gold;
    case 1:
      return P.Timer1Seconds();
    case 2:
      return P.MemberCount();
    case 3:
      return LcfgSystem->SaveCount;
    case 4:
      return P.Battles;
    case 5:
      return P.Victories;
    case 6:
      return P.Defeats;
    case 7:
      return P.Escapes;
    case 8:
      return Chorale().GetMidiTick();
    case 9:
      return P.Timer2Seconds();
    default:
      return 0;
  }
}

// Enemy selectors start at hp, since enemies have no level or experience here; 0 to 7 map to
// current and maximum hp and sp and the four parameters.
int32_t EnemyValue(const TLcfgUnitItem& E, int32_t Which) {
  switch (Which) {
    case 0:
      return E.Hp;
    case 1:
      return E.Sp;
    case 2:
      return E.GetMaxHp();
    case 3:
      return E.GetMaxSp();
    case 4:
      return E.GetAttack();
    case 5:
      return E.GetDefence();
    case 6:
      return E.GetSpirit();
    case 7:
      return E.GetAgility();
    default:
      return 0;
  }
}

// Selector 0 asks party membership and needs no actor record; any other selector returns false for
// an unknown actor. Level and hp are at-least tests against Args(3): with Args(2)=3 and
// Args(3)=50, an actor at 50 hp passes and one at 49 fails. Selector 1 compares the name with the
// line's text.
bool ActorHolds(const TLcfEventScriptLine& Line) {
  const int32_t Id = Line.Args(1);
  if (Line.Args(2) == 0) return LcfgPartyInfo->IsMember(Id);
  const TLcfgPlayerItem* A = Actor(Id);
  if (!A) return false;
  const int32_t V = Line.Args(3);
  switch (Line.Args(2)) {
    case 1:
      return A->GetName() == Line.Text;
    case 2:
      return A->Level >= V;
    case 3:
      return A->Hp >= V;
    case 4:
      return A->HasSkill(V);
    case 5:
      return A->IsEquipped(V);
    case 6:
      return A->HasState(V);
    default:
      return false;
  }
}

// An empty slot or an id the item table lacks counts as no weapon.
bool HoldsWeapon(const TLcfgPlayerItem& A, int32_t Slot) {
  const TLcfItemItem* Item = LcfItem->Find(A.GetEquipment(Slot));
  return Item && Item->IsWeapon();
}

// Where equipping a weapon or armour puts it: the slot of its kind, or the second hand for a
// second weapon.
int32_t EquipSlotFor(const TLcfgPlayerItem& A, int32_t ItemId) {
  const TLcfItemItem* Item = LcfItem->Find(ItemId);
  // An unknown item gives -1, which OnChangeEquipment takes as nothing to equip.
  if (!Item) return -1;
  const int32_t Slot = Item->EquipSlot();
  // The older actor's two-weapon flag is the database actor's, read each time.
  if (!Item->IsWeapon() || !A.IsTwoWeapon()) return Slot;
  // The second hand is used only when the first hand already holds a weapon, the second is empty
  // and neither weapon is special; every other case falls back to the item's own slot.
  const TLcfItemItem* Held = LcfItem->Find(A.GetEquipment(0));
  if (Held && Held->IsWeapon() && A.GetEquipment(1) == 0 && !Item->IsSpecialWeapon() &&
      !Held->IsSpecialWeapon())
    return 1;
  return Slot;
}

}  // namespace

// Args(0) picks the targets: 0 is every party member (null members are skipped), 1 is the actor id
// in Args(1), and 2 is the actor whose id is held in variable Args(1). Other values touch nobody,
// yet the game-over check still runs.
template <class F>
void TLcfgBaseScripter::ForEachTargetActor(const TLcfEventScriptLine& Line, F Each) {
  switch (Line.Args(0)) {
    case 0:
      for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
        if (TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(I)) Each(*A);
      break;
    case 1:
      Each(NamedActor(Line.Args(1)));
      break;
    case 2:
      Each(NamedActor(Variable(Line.Args(1))));
      break;
    default:
      break;
  }
  CheckGameOverOnMap();
}

// Kind 4 counts an item held (B=0) or equipped (B=1); 5 reads an actor stat; 6 reads a character
// resolved against the frame; 7 reads a party-wide value; 8 reads an enemy from the monster group.
// An unknown actor, enemy or kind yields 0.
int32_t TLcfgBaseScripter::PartyOperand(const TLcfgScriptData& Frame, int32_t Kind, int32_t A, int32_t B) {
  switch (Kind) {
    case 4:
      return B == 0 ? LcfgPartyInfo->ItemCount(A) : B == 1 ? LcfgPartyInfo->EquippedCount(A) : 0;
    case 5: {
      const TLcfgPlayerItem* Who = Actor(A);
      return Who ? ActorValue(*Who, B) : 0;
    }
    case 6:
      return CharacterValue(*ResolveCharacter(A, Frame), B);
    case 7:
      return GameValue(A);
    case 8: {
      const TLcfgMonsterItem* Enemy = LcfgMonster->FindMember(A);
      return Enemy ? EnemyValue(*Enemy, B) : 0;
    }
    default:
      return 0;
  }
}

bool TLcfgBaseScripter::PartyBranchHolds(const TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  const TLcfgPartyInfo& P = *LcfgPartyInfo;
  // Args(2)=0 makes the timer and gold tests at-least, and any other value makes them at-most:
  // with 120 gold and a bound of 100, Args(2)=0 holds and Args(2)=1 fails.
  const bool AtLeast = Line.Args(2) == 0;
  const auto Compare = [AtLeast](int32_t V, int32_t Bound) { return AtLeast ? V >= Bound : V <= Bound; };
  switch (Line.Args(0)) {
    case 2:
      return Compare(P.Timer1Seconds(), Line.Args(1));
    case 3:
      return Compare(P.Gold, Line.Args(1));
    case 4:
      // With Args(2)=0 this holds when the party has the item; with any other value it holds when
      // the party lacks it.
      return P.HasItem(Line.Args(1)) == AtLeast;
    case 5:
      return ActorHolds(Line);
    case 6: {
      // Here Args(2) is a direction code instead; a code with no direction fails the test.
      const std::optional<TDirection> Direction = DirectionOfCode(Line.Args(2));
      return Direction && ResolveCharacter(Line.Args(1), Frame)->SpriteDirection == *Direction;
    }
    case 7:
      // Holds only while the party is in a vehicle of the kind that the slot in Args(1) maps to.
      return LcfgParty->InVehicle && LcfgParty->VehicleKind == VehicleKindOfSlot(Line.Args(1));
    case 10:
      return Compare(P.Timer2Seconds(), Line.Args(1));
    default:
      return false;
  }
}

// ---- the party

void TLcfgBaseScripter::OnTimerOperation(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  // The older edition has one timer and no timer argument.
  const int32_t Timer = PrimeRules() || Line.Args(5) == 0 ? 0 : 1;
  // Args(0) selects set, start (with two flags from Args(3) and Args(4)) or stop. Pages choose
  // again after every case, including an unknown operation.
  switch (Line.Args(0)) {
    case 0:
      LcfgPartyInfo->SetTimer(Timer, ValueOf(Line.Args(1), Line.Args(2)));
      break;
    case 1:
      LcfgPartyInfo->StartTimer(Timer, Line.Args(3) != 0, Line.Args(4) != 0);
      break;
    case 2:
      LcfgPartyInfo->StopTimer(Timer);
      break;
    default:
      break;
  }
  RefreshPages();
}

// Args(0)=0 gains gold and any other value loses it; unlike the item and member commands, no page
// refresh follows.
void TLcfgBaseScripter::OnChangeGold(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  const int32_t Amount = ValueOf(Line.Args(1), Line.Args(2));
  if (Line.Args(0) == 0)
    LcfgPartyInfo->GainGold(Amount);
  else
    LcfgPartyInfo->LoseGold(Amount);
}

void TLcfgBaseScripter::OnChangeItems(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  // The item and the count are each resolved from their own argument pair before the add or
  // remove.
  const int32_t Item = ValueOf(Line.Args(1), Line.Args(2));
  const int32_t Count = ValueOf(Line.Args(3), Line.Args(4));
  if (Line.Args(0) == 0)
    LcfgPartyInfo->AddItem(Item, Count);
  else
    LcfgPartyInfo->RemoveItem(Item, Count);
  RefreshPages();
}

void TLcfgBaseScripter::OnChangeParty(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  const int32_t Id = ValueOf(Line.Args(1), Line.Args(2));
  if (Line.Args(0) == 0) {
    LcfgPartyInfo->AddMember(Id);
    // A member who joins mid-battle needs a place on the field and its battle graphics.
    if (InActiveTimeBattle()) LcfgPlayer->RefreshPositions();
  } else {
    LcfgPartyInfo->RemoveMember(Id);
  }
  // The party graphic, the pages and the game-over check follow both additions and removals.
  LcfgParty->RefreshGraphic();
  RefreshPages();
  CheckGameOverOnMap();
}

void TLcfgBaseScripter::OnActorName(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  // NamedActor dereferences its lookup, so the id must name an actor in the database.
  NamedActor(Line.Args(0)).SetName(Line.Text);
}

void TLcfgBaseScripter::OnActorTitle(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  NamedActor(Line.Args(0)).SetTitle(Line.Text);
}

void TLcfgBaseScripter::OnActorWalkingGraphic(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  NamedActor(Line.Args(0)).SetCharset(Line.Text, Line.Args(1), Line.Args(2) != 0);
  LcfgParty->RefreshGraphic();
}

void TLcfgBaseScripter::OnActorFaceGraphic(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  NamedActor(Line.Args(0)).SetFace(Line.Text, Line.Args(1));
  // Only the party slots holding this actor reload their face; an actor outside the party just has
  // its record changed.
  for (int32_t Slot = 0; Slot < LcfgPartyInfo->MemberCount(); ++Slot)
    if (LcfgPartyInfo->MemberId(Slot) == Line.Args(0)) LcfgPartyInfo->LoadFace(Slot);
}

// ---- per actor

void TLcfgBaseScripter::OnChangeExperience(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  // The amount is resolved once before the loop, so when it comes from a variable every target
  // gets the same value. Only gains pass the Args(5) flag.
  const int32_t Amount = ValueOf(Line.Args(3), Line.Args(4));
  ForEachTargetActor(Line, [&](TLcfgPlayerItem& A) {
    if (Line.Args(2) == 0)
      A.GainExp(Amount, Line.Args(5) != 0);
    else
      A.LoseExp(Amount);
  });
}

void TLcfgBaseScripter::OnChangeLevel(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  const int32_t Amount = ValueOf(Line.Args(3), Line.Args(4));
  ForEachTargetActor(Line, [&](TLcfgPlayerItem& A) {
    if (Line.Args(2) == 0)
      A.LevelUp(Amount, Line.Args(5) != 0);
    else
      A.LevelDown(Amount);
  });
}

// Args(3) chooses the parameter, and the amount comes from Args(4) and Args(5), resolved once for
// all targets.
void TLcfgBaseScripter::OnChangeParameter(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  const int32_t Amount = ValueOf(Line.Args(4), Line.Args(5));
  ForEachTargetActor(Line, [&](TLcfgPlayerItem& A) {
    if (Line.Args(2) == 0)
      A.ChangeParameter(Line.Args(3), Amount);
    else
      A.ReduceParameter(Line.Args(3), Amount);
  });
}

void TLcfgBaseScripter::OnChangeSkills(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  const int32_t Skill = ValueOf(Line.Args(3), Line.Args(4));
  ForEachTargetActor(Line, [&](TLcfgPlayerItem& A) {
    if (Line.Args(2) == 0)
      A.LearnSkill(Skill);
    else
      A.ForgetSkill(Skill);
  });
}

// Unlike the other per-actor commands, the equipped item is resolved inside the loop, once per
// actor. Removal with Args(3)=5 clears slots 0 to 4; a value from 0 to 4 clears that slot;
// anything else does nothing.
void TLcfgBaseScripter::OnChangeEquipment(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  constexpr int32_t AllSlots = 5;
  ForEachTargetActor(Line, [&](TLcfgPlayerItem& A) {
    if (Line.Args(2) == 0) {
      const int32_t Item = ValueOf(Line.Args(3), Line.Args(4));
      const int32_t Slot = EquipSlotFor(A, Item);
      if (Slot >= 0) A.Equip(Slot, Item);
    } else {
      const int32_t Slot = Line.Args(3);
      if (Slot == AllSlots) {
        for (int32_t S = 0; S < AllSlots; ++S) A.Unequip(S);
      } else if (Slot >= 0 && Slot < AllSlots) {
        A.Unequip(Slot);
      }
    }
    // The battler's sheets follow what it holds in its hands.
    if (InActiveTimeBattle() && (A.GetEquipment(0) != 0 || HoldsWeapon(A, 1))) A.LoadBattleGraphics();
  });
}

// Args(2)=0 heals; any other value deals damage with the Args(5) flag, through Damage under the
// older edition's rules and through DamageByEvent otherwise.
void TLcfgBaseScripter::OnChangeHp(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  const int32_t Amount = ValueOf(Line.Args(3), Line.Args(4));
  ForEachTargetActor(Line, [&](TLcfgPlayerItem& A) {
    if (Line.Args(2) == 0)
      A.Heal(Amount);
    else if (PrimeRules())
      A.Damage(Amount, Line.Args(5) != 0);
    else
      A.DamageByEvent(Amount, Line.Args(5) != 0);
  });
}

void TLcfgBaseScripter::OnChangeSp(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  const int32_t Amount = ValueOf(Line.Args(3), Line.Args(4));
  ForEachTargetActor(Line, [&](TLcfgPlayerItem& A) {
    if (Line.Args(2) == 0)
      A.GainSp(Amount);
    else
      A.LoseSp(Amount);
  });
}

void TLcfgBaseScripter::OnChangeCondition(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  ForEachTargetActor(Line, [&](TLcfgPlayerItem& A) {
    if (Line.Args(2) == 0)
      A.AddState(Line.Args(3));
    else
      A.RemoveState(Line.Args(3));
  });
}

void TLcfgBaseScripter::OnFullRecovery(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  ForEachTargetActor(Line, [](TLcfgPlayerItem& A) { A.FullRecovery(); });
}

void TLcfgBaseScripter::OnSimulatedAttack(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  ForEachTargetActor(Line, [&](TLcfgPlayerItem& A) {
    // The damage is computed in 64 bits so that large arguments times the stats cannot overflow.
    // For example, with Args(2)=100, Args(3)=200, defence 80 and Args(4)=0, the result is 100 -
    // 200*80/400 = 60.
    int64_t Damage = int64_t(Line.Args(2)) - int64_t(Line.Args(3)) * A.GetDefence() / 400 -
                     int64_t(Line.Args(4)) * A.GetSpirit() / 800;
    Damage = std::max<int64_t>(Damage, 0);
    // Variance Args(5) scales the spread: with 60 damage and Args(5)=3, H = 60*3/10 = 18, and the
    // damage gets Random(19) - 9 added. H is at least 1, so zero damage still varies.
    if (Line.Args(5) > 0) {
      const int64_t H = std::max<int64_t>(1, Damage * Line.Args(5) / 10);
      Damage += Random(int(std::min<int64_t>(H + 1, INT32_MAX))) - H / 2;
    }
    const auto D = int32_t(std::clamp<int64_t>(Damage, INT32_MIN, INT32_MAX));
    // When Args(6) is set, the final clamped damage is stored in variable Args(7) before it is
    // applied.
    if (Line.Args(6) != 0) LcfgSystem->SetVariable(Line.Args(7), D);
    A.Damage(D, true);
  });
}

void TLcfgBaseScripter::OnChangeClass(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  ForEachTargetActor(Line, [&](TLcfgPlayerItem& A) {
    A.ChangeClass(Line.Args(2), Line.Args(3) != 0, Line.Args(4), Line.Args(5), Line.Args(6) != 0);
  });
}

void TLcfgBaseScripter::OnChangeBattleCommands(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  ForEachTargetActor(Line, [&](TLcfgPlayerItem& A) { A.EditBattleCommand(Line.Args(2), Line.Args(3) != 0); });
}
