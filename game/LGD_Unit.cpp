/*
 * Keeps one battler's state and turns it into game numbers. HP and SP changes clamp to the unit's
 * maxima and return the change actually made; HP changes also write a number into the unit's own
 * popup sheet, which DrawPopup shows while PopupCounter is in 1..127. Parameters are base plus
 * Buffs (index = parameter - 2), clamped to 1..9999, then halved or doubled by held conditions.
 * Condition counts and attribute rank shifts live in vectors that grow to the database's current
 * counts on first use. Most rules have two forms, chosen by PrimeRules(): the older edition's and
 * the newer one's. In battle, AddState settles the unit's action after each condition change.
 */
#include "game/LGD_Unit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/Edition.h"
#include "data/LD_Attrib.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"
#include "data/Random.h"
#include "game/LGD_BattleContext.h"
#include "game/LGD_Host.h"
#include "game/LGD_System.h"
#include "media/AuroraBoard.h"

namespace {

// The popup sheet's size in pixels; DrawPopup blits only its left 48 by 16 pixels.
constexpr int32_t PopupWidth = 64, PopupHeight = 16;

// Saturates instead of wrapping, so each 64-bit sum below lands in range: 3000000000 gives
// INT32_MAX.
int32_t Narrow(int64_t V) { return LcfgClamp(V, INT32_MIN, INT32_MAX); }

// New - Old held in 32 bits: a save may hold HP far below 0, and the floor of 1 then lies more
// than the 32-bit range above it.
int32_t Change(int32_t Old, int32_t New) { return Narrow(int64_t{New} - Old); }

}  // namespace

// The message reads "Assertion failed: <Unit>, line <Line>".
ELcfgAssertion::ELcfgAssertion(const char* Unit, int32_t Line)
    : std::logic_error(std::string("Assertion failed: ") + Unit + ", line " + std::to_string(Line)) {}

// Thin wrappers over the global system and databases, so each loop below takes its bound from the
// database as it is now.
bool LcfgInBattle() { return LcfgSystem->InScene(TSceneId::Battle); }
bool LcfgInMenu() { return LcfgSystem->InScene(TSceneId::Menu); }
const TLcfStatusItem* LcfgStatus(int32_t Id) { return LcfStatus->Find(Id); }
int32_t LcfgStatusCount() { return LcfStatus->Count(); }
int32_t LcfgAttribCount() { return LcfAttrib->Count(); }

// Each unit owns one popup sheet for its whole life; it is cleared and redrawn for each new number
// or text.
TLcfgUnitItem::TLcfgUnitItem(int32_t Id) : TCatalogItem(Id), FPopup(std::make_unique<TAuroraSheet>()) {
  FPopup->SetSize(PopupWidth, PopupHeight);
  FPopup->SetTransparent(true);
}

TLcfgUnitItem::~TLcfgUnitItem() = default;

void TLcfgUnitItem::DefineField(int32_t, TCatalogVarData&, bool) {}

// ClassId -1 means no override, so GetClassId falls back to the player database.
void TLcfgUnitItem::Clear() {
  TCatalogItem::Clear();
  Present = 1;
  Action.Reset();
  Hp = Sp = 0;
  Buffs = {};
  FShifts.clear();
  FStates.clear();
  Charged = 0;
  ShownRow = Row = PopupCounter = 0;
  ActionState = TActionMarker::Basic;
  Acted = 0;
  ClassId = -1;
  Initiative = 0;
}

// ---- heap arrays

std::vector<uint16_t>& TLcfgUnitItem::Shifts() const {
  // Stored values are biased by one: 0, 1 and 2 mean shifts of -1, 0 and +1, so new entries start
  // at 1 (no shift). The vector only grows, never shrinks.
  const size_t N = static_cast<size_t>(LcfgAttribCount());
  if (FShifts.size() < N) FShifts.resize(N, 1);
  return FShifts;
}

// One count per condition, id K at index K - 1; new entries start at 0 (not held).
std::vector<uint16_t>& TLcfgUnitItem::States() const {
  const size_t N = static_cast<size_t>(LcfgStatusCount());
  if (FStates.size() < N) FStates.resize(N, 0);
  return FStates;
}

// An id outside the vector reads as 0, so an unknown condition counts as not held.
int32_t TLcfgUnitItem::GetStateCount(int32_t Id) const {
  const auto& S = States();
  return Id >= 1 && static_cast<size_t>(Id) <= S.size() ? S[static_cast<size_t>(Id - 1)] : 0;
}

// Writes to ids outside the vector are ignored; N is stored in 16 bits.
void TLcfgUnitItem::SetStateCount(int32_t Id, int32_t N) {
  auto& S = States();
  if (Id >= 1 && static_cast<size_t>(Id) <= S.size())
    S[static_cast<size_t>(Id - 1)] = static_cast<uint16_t>(N);
}

// Unbiases the stored value; Lower and Raise keep the result within -1..+1.
int32_t TLcfgUnitItem::GetAttributeShift(int32_t Attribute) const {
  const auto& S = Shifts();
  if (Attribute < 1 || static_cast<size_t>(Attribute) > S.size()) return 0;
  return static_cast<int32_t>(S[static_cast<size_t>(Attribute - 1)]) - 1;
}

// ---- points

int32_t TLcfgUnitItem::Heal(int32_t N) {
  // A unit at 0 HP is not healed. The upper bound is at least 1, so a MaxHp of 0 cannot put it
  // below the floor of 1. The return can be negative: Hp 500 over MaxHp 300, healed by 10, ends at
  // 300 and returns -200. The popup shows N, not the change.
  if (Hp == 0) return 0;
  const int32_t Old = Hp;
  Hp = LcfgClamp(int64_t{Hp} + N, 1, std::max(GetMaxHp(), 1));
  ShowHpPopup(N, 9, PopupNumber);
  return Change(Old, Hp);
}

// A fatal hit either adds condition 1, which also sets Hp to 0, or leaves 1 HP. Example: Hp 30, N
// 50, MayKill false gives Hp 1, returns 29, and the popup shows 50 with the fatal counter.
int32_t TLcfgUnitItem::Damage(int32_t N, bool MayKill) {
  if (Hp == 0) return 0;
  const int32_t Old = Hp;
  Hp = LcfgClamp(int64_t{Hp} - N, 0, GetMaxHp());
  const bool Fatal = Hp == 0;
  if (Fatal) {
    if (MayKill)
      AddState(1);
    else
      Hp = 1;
  }
  ShowHpPopup(N, 0, Fatal ? PopupFatal : PopupNumber);
  return Old - Hp;
}

// Unlike Damage, the popup here ignores PrimeRules and appears only when HP actually fell.
void TLcfgUnitItem::DamageByEvent(int32_t N, bool MayKill) {
  if (Hp == 0) return;
  const int32_t Old = Hp;
  Hp = LcfgClamp(int64_t{Hp} - N, 0, GetMaxHp());
  if (Hp == 0) {
    if (MayKill)
      AddState(1);
    else
      Hp = 1;
  }
  if (Hp >= Old) return;
  PopupCounter = PopupFatal;
  // The number shown is N when the hit may kill, else the real loss: Hp 30, N 50 and no kill shows
  // 29.
  ShowNumber(MayKill ? N : Old - Hp, 0);
}

int32_t TLcfgUnitItem::DamageNonLethal(int32_t N) {
  if (Hp == 0) return 0;
  const int32_t Old = Hp;
  // HP never goes below 1 here, even for a unit holding HP below 0 from a save.
  Hp = std::max(LcfgClamp(int64_t{Hp} - N, 0, GetMaxHp()), 1);
  // Old - Hp, saturated to 32 bits; the popup and counter appear only for a real loss.
  const int32_t Loss = Change(Hp, Old);
  if (Loss > 0) {
    ShowNumber(Loss, 0);
    PopupCounter = PopupFatal;
  }
  return Loss;
}

// Clamped to 0..MaxSp, whatever the sign of N.
void TLcfgUnitItem::GainSp(int32_t N) { Sp = LcfgClamp(int64_t{Sp} + N, 0, GetMaxSp()); }

// Returns the SP actually lost: Sp 5, N 8 ends at 0 and returns 5.
int32_t TLcfgUnitItem::LoseSp(int32_t N) {
  const int32_t Old = Sp;
  Sp = LcfgClamp(int64_t{Sp} - N, 0, GetMaxSp());
  return Old - Sp;
}

// The older edition shows no HP popups on this path; the counter is set only after the text is
// written.
void TLcfgUnitItem::ShowHpPopup(int32_t N, int32_t Colour, int32_t Counter) {
  if (PrimeRules()) return;
  ShowNumber(N, Colour);
  PopupCounter = Counter;
}

void TLcfgUnitItem::WritePopup(const std::string& Text, int32_t Colour) {
  FPopup->Clear();
  // The text's colours are the system graphic's palette indices. The board rebuilds a sheet's
  // table only when its brightness changes, so without a rebuild here the cleared (all black)
  // table would be the one drawn.
  FPopup->Palette() = LcfgSystem->SystemGraphic().SystemSheet().Palette();
  FPopup->RebuildColorTable();
  LcfgSystem->SystemGraphic().DrawText(*FPopup, 0, Colour, Text, 0);
}

// Sixteen bytes hold any int32 ("-2147483648" is eleven characters plus the terminator).
void TLcfgUnitItem::ShowNumber(int32_t N, int32_t Colour) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "%d", N);
  WritePopup(Text, Colour);
}

// Text popups use their own counter and colour 0.
void TLcfgUnitItem::ShowText(const std::string& Text) {
  PopupCounter = PopupText;
  WritePopup(Text, 0);
}

// Colour 5 when dead, 4 at or below a quarter of MaxHp (integer division: MaxHp 10 gives 2), else
// 0. For MaxHp below 4 the threshold is 0, so a living unit never gets 4.
int32_t TLcfgUnitItem::HpColour() const {
  if (Hp == 0) return 5;
  return Hp <= GetMaxHp() / 4 ? 4 : 0;
}

// A unit with no SP is never shown as low; MaxSp 3 gives a threshold of 0, so only Sp 0 shows
// colour 4.
int32_t TLcfgUnitItem::SpColour() const {
  const int32_t Max = GetMaxSp();
  return Max > 0 && Sp <= Max / 4 ? 4 : 0;
}

// ---- modifiers and parameters

int32_t& TLcfgUnitItem::BuffOf(int32_t Parameter) { return Buffs[static_cast<size_t>(Parameter - 2)]; }

// Maps parameters 2..5 to attack, defence, spirit and agility; any other value falls to agility,
// so callers check the range first.
int32_t TLcfgUnitItem::BaseOf(int32_t Parameter) const {
  switch (Parameter) {
    case 2:
      return GetBaseAttack();
    case 3:
      return GetBaseDefence();
    case 4:
      return GetBaseSpirit();
    default:
      return GetBaseAgility();
  }
}

// The buff stays between -(Base/2) and Base; the max keeps the upper bound above the lower one
// when Base is negative. Example: Base 100, Buff 80, Delta 50 clamps 130 to 100 and returns 20.
int32_t TLcfgUnitItem::ChangeBuff(int32_t Parameter, int32_t Delta) {
  if (Parameter < 2 || Parameter > 5) return 0;
  const int32_t Base = BaseOf(Parameter);
  int32_t& Buff = BuffOf(Parameter);
  const int32_t Old = Buff;
  Buff = LcfgClamp(int64_t{Buff} + Delta, -(Base / 2), std::max(Base, -(Base / 2)));
  return Buff - Old;
}

int32_t TLcfgUnitItem::ReduceBuff(int32_t Parameter, int32_t Delta) {
  // INT32_MIN cannot be negated in 32 bits, so INT32_MAX stands in for it; the clamp makes both
  // the same. The return is the reduction made, as a positive number.
  return -ChangeBuff(Parameter, Delta == INT32_MIN ? INT32_MAX : -Delta);
}

// Attack and defence: halving and doubling conditions cancel each other out.
int32_t TLcfgUnitItem::HalvedOrDoubled(int32_t Value, int32_t FlagIndex) const {
  // ParamEffect 0 halves and 1 doubles; any other value does neither. Halving has a floor of 1, so
  // a value of 3 becomes 1 and 1 stays 1.
  bool Halve = false, Double = false;
  for (int32_t Id = 1; Id <= static_cast<int32_t>(States().size()); ++Id) {
    const TLcfStatusItem* S = HasState(Id) ? LcfgStatus(Id) : nullptr;
    if (!S || !S->AffectedParams[static_cast<size_t>(FlagIndex)]) continue;
    Halve |= S->ParamEffect == 0;
    Double |= S->ParamEffect == 1;
  }
  if (Halve && !Double) return std::max(Value / 2, 1);
  if (Double && !Halve) return Value * 2;
  return Value;
}

// Spirit and agility: the affecting condition with the lowest id alone decides.
int32_t TLcfgUnitItem::LowestIdRule(int32_t Value, int32_t FlagIndex) const {
  // The first affecting condition in id order returns, even with a ParamEffect that leaves the
  // value unchanged while a later one would change it.
  for (int32_t Id = 1; Id <= static_cast<int32_t>(States().size()); ++Id) {
    const TLcfStatusItem* S = HasState(Id) ? LcfgStatus(Id) : nullptr;
    if (!S || !S->AffectedParams[static_cast<size_t>(FlagIndex)]) continue;
    if (S->ParamEffect == 0) return std::max(Value / 2, 1);
    if (S->ParamEffect == 1) return Value * 2;
    return Value;
  }
  return Value;
}

// The older edition: any condition that affects the parameter halves it, with no lower bound (so
// 1 becomes 0), and nothing doubles.
int32_t TLcfgUnitItem::PrimeHalved(int32_t Value, int32_t FlagIndex) const {
  // Several affecting conditions still halve only once.
  for (int32_t Id = 1; Id <= static_cast<int32_t>(States().size()); ++Id) {
    const TLcfStatusItem* S = HasState(Id) ? LcfgStatus(Id) : nullptr;
    if (S && S->AffectedParams[static_cast<size_t>(FlagIndex)]) return Value / 2;
  }
  return Value;
}

// The clamp to 1..9999 comes before the condition effect, so a doubled attack can reach 19998 in
// the newer rules.
int32_t TLcfgUnitItem::GetAttack() const {
  if (PrimeRules()) return PrimeHalved(LcfgClamp(int64_t{GetBaseAttack()} + Buffs[0], 1, 9999), 0);
  return HalvedOrDoubled(LcfgClamp(int64_t{GetBaseAttack()} + Buffs[0], 1, 9999), 0);
}
int32_t TLcfgUnitItem::GetDefence() const {
  if (PrimeRules()) return PrimeHalved(LcfgClamp(int64_t{GetBaseDefence()} + Buffs[1], 1, 9999), 1);
  return HalvedOrDoubled(LcfgClamp(int64_t{GetBaseDefence()} + Buffs[1], 1, 9999), 1);
}
int32_t TLcfgUnitItem::GetSpirit() const {
  if (PrimeRules()) return PrimeHalved(LcfgClamp(int64_t{GetBaseSpirit()} + Buffs[2], 1, 9999), 2);
  return LowestIdRule(LcfgClamp(int64_t{GetBaseSpirit()} + Buffs[2], 1, 9999), 2);
}
int32_t TLcfgUnitItem::GetAgility() const {
  if (PrimeRules()) return PrimeHalved(LcfgClamp(int64_t{GetBaseAgility()} + Buffs[3], 1, 9999), 3);
  return LowestIdRule(LcfgClamp(int64_t{GetBaseAgility()} + Buffs[3], 1, 9999), 3);
}

// The database rank plus the shift of -1..+1.
int32_t TLcfgUnitItem::EffectiveAttributeRank(int32_t Attribute) const {
  return GetAttributeRank(Attribute) + GetAttributeShift(Attribute);
}

bool TLcfgUnitItem::LowerAttributeRank(int32_t Attribute) {
  auto& S = Shifts();
  if (Attribute < 1 || static_cast<size_t>(Attribute) > S.size()) return false;
  // Refused when the rank is below 1 or the shift is already -1, so the effective rank stays at
  // least rank - 1 and never below 0. Example: rank 2, shift 0 lowers to 1; a second lowering is
  // refused.
  if (GetAttributeRank(Attribute) < 1 || GetAttributeShift(Attribute) < 0) return false;
  --S[static_cast<size_t>(Attribute - 1)];
  return true;
}

bool TLcfgUnitItem::RaiseAttributeRank(int32_t Attribute) {
  auto& S = Shifts();
  if (Attribute < 1 || static_cast<size_t>(Attribute) > S.size()) return false;
  // Refused when the rank is above 3 or the shift is already +1, so a raise never takes the
  // effective rank past 4.
  if (GetAttributeRank(Attribute) > 3 || GetAttributeShift(Attribute) > 0) return false;
  ++S[static_cast<size_t>(Attribute - 1)];
  return true;
}

// An attribute the database lacks has a rate of 0.
int32_t TLcfgUnitItem::AttributeRate(int32_t Attribute) const {
  const TLcfAttribItem* A = LcfAttrib->Find(Attribute);
  return A ? A->RateByRank(EffectiveAttributeRank(Attribute)) : 0;
}

// ---- conditions

void TLcfgUnitItem::AddState(int32_t Id) {
  // Ids outside the current database are ignored. Condition 1 is the one that puts HP at 0.
  if (Id < 1 || Id > static_cast<int32_t>(States().size())) return;
  SetStateCount(Id, 1);
  if (Id == 1) Hp = 0;
  int32_t Top = 0;
  // Top is the highest priority among all held conditions, the new one included.
  for (int32_t K = 1; K <= static_cast<int32_t>(States().size()); ++K)
    if (const TLcfStatusItem* S = HasState(K) ? LcfgStatus(K) : nullptr) Top = std::max(Top, S->Priority);
  for (int32_t K = 1; K <= static_cast<int32_t>(States().size()); ++K) {
    const TLcfStatusItem* S = HasState(K) ? LcfgStatus(K) : nullptr;
    // Conditions ten or more below Top are removed: adding priority 65 removes one of 50.
    // Sixty-four bits keep Top - 10 from overflowing. RemoveState may still keep a condition held
    // by equipment.
    if (S && int64_t{S->Priority} <= int64_t{Top} - 10) RemoveState(K);
  }
  if (!LcfgInBattle()) return;
  // Only the newer edition has poses; the action is settled in both.
  if (!PrimeRules()) BattlePose = TBattlePose::Condition;
  SettleActionAfterState();
}

// The older edition has no poses and no gauge, and any battler that now attacks at random
// chooses its action again, actors too (the newer one leaves an actor's to the battle scene).
void TLcfgUnitItem::SettleActionAfterState() {
  const bool Prime = PrimeRules();
  // A unit now attacking at random loses its charge; enemies, and in the older edition actors too,
  // choose an automatic action at once.
  if ((AttacksOpponentsRandomly() || AttacksAlliesRandomly()) && Action.Kind != TActionKind::Auto) {
    Charged = 0;
    if (Prime || IsEnemy()) ChooseAutoAction();
  }
  if (!CanAct()) {
    Charged = 0;
    Action.Kind = TActionKind::None;
  }
  // A prepared skill that can no longer be used, such as one sealed by the new condition, is
  // dropped.
  if (Action.Kind == TActionKind::Skill && !CanUseSkill(Action.SkillId)) {
    Charged = 0;
    Action.Kind = TActionKind::None;
  }
  if (Hp == 0) {
    // The comma joins both assignments under the if, so the older edition keeps its pose and
    // gauge. Clearing FShifts resets all rank shifts; Shifts() regrows them to 1 on next use.
    if (!Prime) BattlePose = TBattlePose::Dead, Gauge = 0;
    Buffs = {};
    FShifts.clear();
    Charged = 0;
  }
}

void TLcfgUnitItem::RemoveState(int32_t Id) {
  const TLcfStatusItem* S = LcfgStatus(Id);
  const bool Prime = PrimeRules();
  // In the newer rules, a condition kept by equipment stays when it lasts beyond battle or a
  // battle is on.
  if (!Prime && S && KeepsStateByEquipment(Id) && (S->Lasts() || LcfgInBattle())) return;
  // Read before the count is cleared, so the test below can tell whether the unit has stopped
  // attacking at random; its forced action is then dropped.
  const bool WasOpponents = AttacksOpponentsRandomly(), WasAllies = AttacksAlliesRandomly();
  SetStateCount(Id, 0);
  // Lifting condition 1 revives the unit with at least 1 HP.
  if (Id == 1) Hp = std::max(Hp, 1);
  if (!LcfgInBattle()) return;
  if ((WasOpponents && !AttacksOpponentsRandomly()) || (WasAllies && !AttacksAlliesRandomly()))
    Action.Kind = TActionKind::None;
  if (!Prime) RefreshBattlePose();
}

int32_t TLcfgUnitItem::TopState() const {
  // The highest priority wins; with >=, a tie goes to the higher id. With nothing held the result
  // is 0.
  int32_t Best = 0, BestPriority = 0;
  for (int32_t Id = 1; Id <= static_cast<int32_t>(States().size()); ++Id) {
    const TLcfStatusItem* S = HasState(Id) ? LcfgStatus(Id) : nullptr;
    if (S && (Best == 0 || S->Priority >= BestPriority)) {
      Best = Id;
      BestPriority = S->Priority;
    }
  }
  return Best;
}

// When no status entry is found, the vocabulary's word for the normal state is shown.
std::string TLcfgUnitItem::TopStateName() const {
  const TLcfStatusItem* S = LcfgStatus(TopState());
  if (S) return S->Name;
  return LcfVocabulary->Term(NormalStateWord);
}

int32_t TLcfgUnitItem::TopStateColour() const {
  const TLcfStatusItem* S = LcfgStatus(TopState());
  return S ? S->Color : 0;
}

// Fills each slot with the highest-priority held condition not chosen for an earlier slot; ties go
// to the higher id and leftover slots get 0. Example: priorities id2:50, id5:50, id7:30 and three
// slots give 5, 2, 7.
void TLcfgUnitItem::CollectTopStates() {
  for (size_t K = 0; K < TopStates.size(); ++K) {
    int32_t Best = 0, BestPriority = 0;
    for (int32_t Id = 1; Id <= static_cast<int32_t>(States().size()); ++Id) {
      const TLcfStatusItem* S = HasState(Id) ? LcfgStatus(Id) : nullptr;
      if (!S || std::find(TopStates.begin(), TopStates.begin() + static_cast<ptrdiff_t>(K), Id) !=
                    TopStates.begin() + static_cast<ptrdiff_t>(K))
        continue;
      if (Best == 0 || S->Priority >= BestPriority) {
        Best = Id;
        BestPriority = S->Priority;
      }
    }
    TopStates[K] = Best;
  }
}

// The lowest HitRate among held conditions, capped at 100; 100 when none is held.
int32_t TLcfgUnitItem::StateHitRate() const {
  int32_t Rate = 100;
  for (int32_t Id = 1; Id <= static_cast<int32_t>(States().size()); ++Id)
    if (const TLcfStatusItem* S = HasState(Id) ? LcfgStatus(Id) : nullptr) Rate = std::min(Rate, S->HitRate);
  return Rate;
}

namespace {
// Tests only held conditions that have a database entry, ids 1..Count.
template <class Test>
bool AnyState(const TLcfgUnitItem& U, int32_t Count, Test&& T) {
  for (int32_t Id = 1; Id <= Count; ++Id)
    if (const TLcfStatusItem* S = U.HasState(Id) ? LcfgStatus(Id) : nullptr; S && T(*S)) return true;
  return false;
}
}  // namespace

bool TLcfgUnitItem::HasEvadeAllState() const {
  return AnyState(*this, int32_t(States().size()),
                  [](const TLcfStatusItem& S) { return S.SpecialEffects[0]; });
}
bool TLcfgUnitItem::HasStateFlag141() const {
  return AnyState(*this, int32_t(States().size()),
                  [](const TLcfStatusItem& S) { return S.SpecialEffects[1]; });
}
bool TLcfgUnitItem::HasEquipLockState() const {
  return AnyState(*this, int32_t(States().size()),
                  [](const TLcfStatusItem& S) { return S.SpecialEffects[2]; });
}
bool TLcfgUnitItem::CanAct() const {
  return !AnyState(*this, int32_t(States().size()),
                   [](const TLcfStatusItem& S) { return S.Restricts(TStatusRestriction::CannotAct); });
}
bool TLcfgUnitItem::AttacksOpponentsRandomly() const {
  return AnyState(*this, int32_t(States().size()),
                  [](const TLcfStatusItem& S) { return S.Restricts(TStatusRestriction::AttacksOpponents); });
}
bool TLcfgUnitItem::AttacksAlliesRandomly() const {
  return AnyState(*this, int32_t(States().size()),
                  [](const TLcfStatusItem& S) { return S.Restricts(TStatusRestriction::AttacksAllies); });
}
bool TLcfgUnitItem::ActsFreely() const {
  return CanAct() && !AttacksOpponentsRandomly() && !AttacksAlliesRandomly();
}
// Helpless means a condition that stops action and has no chance of release.
bool TLcfgUnitItem::IsHelpless() const {
  return AnyState(*this, int32_t(States().size()), [](const TLcfStatusItem& S) {
    return S.Restricts(TStatusRestriction::CannotAct) && S.ReleaseChance == 0;
  });
}

// Writes the counts directly, so RemoveState's rules, the equipment-kept check and the pose
// refresh, do not run here.
void TLcfgUnitItem::FullRecovery() {
  std::fill(States().begin(), States().end(), uint16_t{0});
  // Set after the conditions are cleared, so the HP floor that removing condition 1 applies does
  // not matter.
  Hp = GetMaxHp();
  Sp = GetMaxSp();
  if (!PrimeRules()) AfterFullRecovery();
}

// ---- battle

void TLcfgUnitItem::EndBattle() {
  // Clears conditions that end with the battle, and lasting ones that have a release chance;
  // equipment may still keep some through RemoveState.
  Action.Reset();
  Buffs = {};
  for (int32_t Id = 1; Id <= static_cast<int32_t>(States().size()); ++Id) {
    const TLcfStatusItem* S = HasState(Id) ? LcfgStatus(Id) : nullptr;
    if (S && (S->EndsWithBattle() || (S->Lasts() && S->ReleaseChance > 0))) RemoveState(Id);
  }
  FShifts.clear();
  Charged = 0;
  Acted = 0;
}

// With A 0, only turn B counts; otherwise every A-th turn from B on. Example: A 3, B 2 matches
// turns 2, 5, 8.
bool TLcfgUnitItem::IsOwnTurn(int32_t A, int32_t B) const {
  if (A == 0) return TurnCount == B;
  return TurnCount >= B && TurnCount % A == B % A;
}

// 0 when the system turns mirroring off; otherwise Mirrored or its opposite, chosen by Facing.
int32_t TLcfgUnitItem::GetMirror(bool Facing) const {
  if (!LcfSystem->MirrorBattlers) return 0;
  return Facing ? Mirrored : 1 - Mirrored;
}

void TLcfgUnitItem::SetFlash(int32_t Red, int32_t Green, int32_t Blue, double Strength, int32_t Frames) {
  FlashRed = Red;
  FlashGreen = Green;
  FlashBlue = Blue;
  FlashStrength = Strength;
  FlashFrames = Frames;
}

void TLcfgUnitItem::SetShake(int32_t Strength, int32_t Speed, int32_t Frames) {
  ShakeStrength = Strength;
  ShakeSpeed = Speed;
  ShakeFrames = Frames;
}

// Each frame removes 1/(frames left + 1) of the strength, so it reaches 0 on the last frame.
// Example: 30 over 3 frames gives 20, 10, 0; after that it stays 0.
void TLcfgUnitItem::UpdateFlash() {
  if (FlashFrames > 0) --FlashFrames;
  FlashStrength -= FlashStrength / (FlashFrames + 1);
}

void TLcfgUnitItem::UpdateEffects() {
  UpdateFlash();
  if (ShakeFrames <= 0) {
    ShakeOffset = ShakeOffset2 = 0;
    return;
  }
  const int64_t T = ShakeFrames;
  // The phase comes from the frames left times (speed + 2) * 4, wrapped into 0..255 even if
  // negative.
  const int Angle = static_cast<int>(((T * (int64_t{ShakeSpeed} + 2) * 4) % 256 + 256) % 256);
  const int32_t Target =
      Narrow(static_cast<int64_t>(std::trunc(LookupCos(Angle) * (ShakeStrength * 2.0 + 1))));
  // The offset moves toward Target by at most Step per frame: strength 5, speed 4 gives Step 6.
  const int32_t Step = Narrow(int64_t{ShakeStrength} * ShakeSpeed / 4 + 1);
  // Clamps Target into Offset ± Step.
  ShakeOffset = std::max(ShakeOffset - Step, std::min(ShakeOffset + Step, Target));
  ShakeOffset2 = 0;
  --ShakeFrames;
}

void TLcfgUnitItem::DrawPopup(TAuroraBoard& Board, int32_t X, int32_t Y) {
  // Drawn only while the counter is in 1..127; nothing here counts it down.
  if (PopupCounter < 1 || PopupCounter > 127) return;
  // The popup's height above the unit follows LookupCos of the counter, scaled by 8 and truncated.
  const int32_t Rise = static_cast<int32_t>(std::trunc(LookupCos(PopupCounter) * 8));
  Board.DrawSheet(X + ScreenX - 18, Y + ScreenY - Rise, {0, 0, 48, 16}, *FPopup);
}

// An override other than -1 wins; an id missing from the player database gives class 0.
int32_t TLcfgUnitItem::GetClassId() const {
  if (ClassId != -1) return ClassId;
  const TLcfPlayerItem* A = LcfPlayer->Find(Id());
  return A ? A->ClassId : 0;
}

// ---- skills

int32_t TLcfgUnitItem::SkillCost(const TLcfSkillItem& Skill) const {
  return Skill.SkillPointCost(GetMaxSp(), HalvesSpCost());
}

bool TLcfgUnitItem::CanUseSkill(int32_t SkillId) const {
  // A skill the database lacks (one a save from an older version of the game still lists) is
  // never usable.
  const TLcfSkillItem* Found = SkillId != 0 ? LcfSkill->Find(SkillId) : nullptr;
  if (!Found) return false;
  const TLcfSkillItem& Skill = *Found;
  if (Sp < SkillCost(Skill)) return false;
  // 11 means no seal. Each held condition that seals lowers the limit to its level, and a skill
  // with an influence at or above the limit is refused: seal level 5 blocks influence 5 but not 4.
  int32_t A = 11, S = 11;
  for (int32_t Id = 1; Id <= static_cast<int32_t>(States().size()); ++Id) {
    const TLcfStatusItem* C = HasState(Id) ? LcfgStatus(Id) : nullptr;
    if (!C) continue;
    if (C->SealsAttackSkills) A = std::min(A, C->AttackSealLevel);
    if (C->SealsSpiritSkills) S = std::min(S, C->SpiritSealLevel);
  }
  if (Skill.AttackInfluence >= A || Skill.SpiritInfluence >= S) return false;
  // For actors, a skill with a physical attribute needs that attribute on the actor's attack,
  // unless it changes attribute ranks.
  if (IsActor() && !Skill.ChangesAttributeRanks) {
    for (int32_t Attr = 1; Attr <= LcfgAttribCount(); ++Attr) {
      const TLcfAttribItem* Info = LcfAttrib->Find(Attr);
      if (Skill.AttributeFlag(Attr) && Info && Info->IsPhysical() && !HasAttackAttribute(Attr)) return false;
    }
  }
  const TSkillType Type = Skill.ActsAs();
  if (LcfgInMenu()) {
    const bool Airborne = LcfgHost().Airborne();
    switch (Type) {
      case TSkillType::Teleport:
        // Needs more than one entry in the host's teleport count and the hero not airborne.
        return LcfgSystem->TeleportAllowed && LcfgHost().TeleportCount() > 1 && !Airborne;
      case TSkillType::Escape:
        return LcfgSystem->EscapeAllowed && LcfgHost().EscapeMap() > 0 && !Airborne;
      case TSkillType::Switch:
        return Skill.UsableOnMap;
      default: {
        if (!Skill.OnOwnSide()) return false;
        if (Skill.EffectFlags[0] || Skill.EffectFlags[1]) return true;
        // In the menu a skill also counts as usable when it flags some condition that lasts beyond
        // battle.
        for (int32_t C = 1; C <= LcfgStatusCount(); ++C) {
          const TLcfStatusItem* Info = LcfgStatus(C);
          if (Skill.ConditionFlag(C) && Info && Info->Lasts()) return true;
        }
        return false;
      }
    }
  }
  // In battle only normal skills, and switch skills marked usable in battle; elsewhere none.
  if (LcfgInBattle())
    return Type == TSkillType::Normal || (Type == TSkillType::Switch && Skill.UsableInBattle);
  return false;
}

// Ids in ascending order, for the attribute scaling of a plain attack.
std::vector<int32_t> TLcfgUnitItem::AttackAttributes() const {
  std::vector<int32_t> Out;
  for (int32_t Attr = 1; Attr <= LcfgAttribCount(); ++Attr)
    if (HasAttackAttribute(Attr)) Out.push_back(Attr);
  return Out;
}

// The attribute rule: the highest rate of the target among the physical attributes and among
// the magical ones; both kinds multiply unless one rate is negative, when the lower one alone
// applies.
int32_t TLcfgUnitItem::AttributeScaled(int32_t D, const TLcfgUnitItem& Target,
                                       const std::vector<int32_t>& Attributes) const {
  // Attributes that are neither physical nor magical are skipped; with none of either kind, D is
  // returned unchanged. Example: physical rates 150 and 50 give C 150; with M 200 both apply in
  // turn, but with M -50 only the -50 applies.
  bool HasPhysical = false, HasMagical = false;
  int32_t C = 0, M = 0;
  for (int32_t Attr : Attributes) {
    const TLcfAttribItem* Info = LcfAttrib->Find(Attr);
    if (!Info) continue;
    const int32_t Rate = Target.AttributeRate(Attr);
    if (Info->IsPhysical()) {
      C = HasPhysical ? std::max(C, Rate) : Rate;
      HasPhysical = true;
    } else if (Info->IsMagical()) {
      M = HasMagical ? std::max(M, Rate) : Rate;
      HasMagical = true;
    }
  }
  if (HasPhysical && !HasMagical) return Narrow(LcfgPercentOf(D, C));
  if (HasMagical && !HasPhysical) return Narrow(LcfgPercentOf(D, M));
  if (!HasPhysical) return D;
  if (C >= 0 && M >= 0) return Narrow(LcfgPercentOf(LcfgPercentOf(D, C), M));
  return Narrow(LcfgPercentOf(D, std::min(C, M)));
}

int32_t TLcfgUnitItem::PrimeAttributeScaled(int32_t D, const TLcfgUnitItem& Target,
                                            const std::vector<int32_t>& Attributes) const {
  // -1 marks a kind as absent, so a kind applies only when its best rate is 0 or more; a negative
  // rate is never applied here.
  int32_t C = -1, M = -1;
  for (int32_t Attr : Attributes) {
    const TLcfAttribItem* Info = LcfAttrib->Find(Attr);
    if (!Info) continue;
    if (Info->IsPhysical()) C = std::max(C, Target.AttributeRate(Attr));
    if (Info->IsMagical()) M = std::max(M, Target.AttributeRate(Attr));
  }
  int64_t R = D;
  if (C >= 0) R = LcfgPercentOf(R, C);
  if (M >= 0) R = LcfgPercentOf(R, M);
  return Narrow(R);
}

int32_t TLcfgUnitItem::AttackDamage(const TLcfgUnitItem& Target) const {
  if (PrimeRules()) {
    // No rows and no battle condition in the older battle.
    const int32_t D = std::max(0, GetAttack() / 2 - Target.GetDefence() / 4);
    return PrimeAttributeScaled(D, Target, AttackAttributes());
  }
  return AttackDamageWith(GetAttack(), AttackAttributes(), Target);
}

int32_t TLcfgUnitItem::AttackDamageWith(int32_t Attack, const std::vector<int32_t>& Attributes,
                                        const TLcfgUnitItem& Target) const {
  int32_t D = std::max(0, Attack / 2 - Target.GetDefence() / 4);
  const TBattleCondition Condition = LcfgBattleCondition();
  // Under a normal or initiative battle the usual row is exposed, under a back attack the other
  // row, and under a surround every row.
  const auto Exposed = [Condition](int32_t R, int32_t Usual, int32_t Back) {
    using enum TBattleCondition;
    return ((Condition == Normal || Condition == Initiative) && R == Usual) ||
           (Condition == BackAttack && R == Back) || Condition == Surround;
  };
  // An actor attacking from its exposed row deals 125%; an actor hit in its exposed row takes 75%.
  // Attribute scaling falls between the two.
  if (IsActor() && Exposed(Row, 0, 1)) D = Narrow(int64_t{D} * 125 / 100);
  D = AttributeScaled(D, Target, Attributes);
  if (Target.IsActor() && Exposed(Target.Row, 1, 0)) D = Narrow(int64_t{D} * 75 / 100);
  return D;
}

int32_t TLcfgUnitItem::SkillEffect(int32_t SkillId, const TLcfgUnitItem& Target) const {
  const TLcfSkillItem& Skill = *LcfSkill->ItemById(SkillId);
  // Example: power 10, attack 100, influence 10, spirit 50, spirit influence 8 gives 10 + 50 + 10
  // = 70.
  int64_t A = int64_t{Skill.Power} + int64_t{GetAttack()} * Skill.AttackInfluence / 20 +
              int64_t{GetSpirit()} * Skill.SpiritInfluence / 40;
  // Against opponents, unless effect flag 7 is set, defence and spirit take their share off:
  // defence 40 and spirit 40 remove 10 + 4, leaving 56.
  if (Skill.OnOpponents() && !Skill.EffectFlags[7])
    A -= int64_t{Target.GetDefence()} * Skill.AttackInfluence / 40 +
         int64_t{Target.GetSpirit()} * Skill.SpiritInfluence / 80;
  std::vector<int32_t> Attributes;
  for (int32_t Attr = 1; Attr <= LcfgAttribCount(); ++Attr)
    if (Skill.AttributeFlag(Attr)) Attributes.push_back(Attr);
  if (PrimeRules()) {
    int32_t R = PrimeAttributeScaled(Narrow(std::max<int64_t>(A, 0)), Target, Attributes);
    // The variance applies to a result of 0 too, which can become 1.
    if (Skill.Variance >= 1) {
      // H is a Variance tenth of R, at least 1; R becomes R - H/2 plus Random(H + 1). The
      // INT32_MAX test keeps H + 1 from overflowing.
      const int32_t H = std::max<int32_t>(1, Narrow(int64_t{R} * Skill.Variance / 10));
      R = Narrow(int64_t{Random(H == INT32_MAX ? H : H + 1)} + R - H / 2);
    }
    return R;
  }
  int32_t R = AttributeScaled(Narrow(std::max<int64_t>(A, 0)), Target, Attributes);
  // In the newer rules a result of 0 or less gets no variance.
  if (R > 0 && Skill.Variance > 0) {
    const int32_t H = std::max<int32_t>(1, Narrow(int64_t{R} * Skill.Variance / 10));
    R = Narrow(int64_t{R} + Random(H == INT32_MAX ? H : H + 1) - H / 2);
  }
  return R;
}

bool TLcfgUnitItem::CanBeTargetOf(int32_t SkillId) const {
  const TLcfSkillItem& Skill = *LcfSkill->ItemById(SkillId);
  // Switch skills accept any target; teleport and escape skills accept none.
  if (Skill.Type() == TSkillType::Switch) return true;
  if (Skill.Type() == TSkillType::Teleport || Skill.Type() == TSkillType::Escape) return false;
  if (Skill.OnOpponents()) return IsAlive();
  // A fallen ally is a target only for a skill that flags condition 1.
  if (!IsAlive()) return Skill.ConditionFlag(1);
  // A living ally is a target for any of the first six effect flags, for a condition it holds that
  // the skill flags, or for a rank-changing skill that has any attribute.
  for (size_t K = 0; K < 6; ++K)
    if (Skill.EffectFlags[K]) return true;
  bool AnyAttribute = false;
  for (int32_t Id = 1; Id <= static_cast<int32_t>(States().size()); ++Id)
    if (HasState(Id) && Skill.ConditionFlag(Id)) return true;
  for (int32_t Attr = 1; Attr <= LcfgAttribCount(); ++Attr) AnyAttribute |= Skill.AttributeFlag(Attr);
  return Skill.ChangesAttributeRanks && AnyAttribute;
}

void TLcfgUnitItem::RollInitiative() {
  const int32_t Agility = GetAgility();
  // Agility plus a random bonus from Random(Agility / 4 + 3), saturated to 32 bits.
  Initiative = Narrow(int64_t{Agility} + Random(Agility / 4 + 3));
  // A first-strike unit making a basic attack gets 9999 more, saturating.
  if (HasFirstStrike() && Action.Kind == TActionKind::Basic && Action.SubKind == TBasicAction::Attack)
    Initiative = Narrow(int64_t{Initiative} + 9999);
}
