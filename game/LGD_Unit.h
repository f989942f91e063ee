// The common base of the two kinds of battler, the actor and the enemy of the current troop:
// hit points (HP) and skill points (SP), the four battle modifiers, conditions and attribute
// shifts, the chosen action, the active-time gauge, the battle display state and the shared
// rules (effective parameters, condition priorities, HP and SP changes, skill usability, the
// normal-attack and skill formulas). What differs by kind is answered by the subclasses.
//
// The base serves outside battle too: the menu, shop, event commands and the map use HP, SP,
// conditions, skill usability and the recovery helpers of actors. "In battle" below means the
// system state's scene id is 2, "in the menu" that it is 1.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "game/LGD_ActionKind.h"
#include "media/AuroraSheet.h"

class TAuroraBoard;
class TLcfSkillItem;
class TLcfStatusItem;

// The action a battler has chosen.
class TLcfgUnitActItem {
 public:
  TActionKindByte Kind = TActionKind::None;
  TBasicActionByte SubKind = TBasicAction::Attack;  // basic actions only
  int32_t SkillId = 0;
  int32_t SecondId = 0;                     // the enemy to transform into, or the item an actor uses
  int32_t Value1 = 0, Value2 = 0;           // the battle scene's; Value2 the skill list's top row
  int32_t SwitchOnId = 0, SwitchOffId = 0;  // set ON / OFF after the action; 0 none
  TTargetKindByte TargetKind = TTargetKind::None;
  int32_t TargetIndex = 0;  // party index (one actor) or troop index (one enemy)

  void Reset() { *this = TLcfgUnitActItem(); }
};

class TLcfgUnitItem : public TCatalogItem {
 public:
  static constexpr int32_t GaugeFull = 300000;
  // Popup counters: a number just shown, a number that brought HP to 0, a text.
  static constexpr int32_t PopupNumber = 131, PopupFatal = 127, PopupText = 223;
  static constexpr int32_t PoseDead = 7, PoseCondition = 9;

  explicit TLcfgUnitItem(int32_t Id = 0);
  ~TLcfgUnitItem() override;
  TLcfgUnitItem(const TLcfgUnitItem&) = delete;
  TLcfgUnitItem& operator=(const TLcfgUnitItem&) = delete;

  // Registers nothing: enemies are never saved; the actor registers its own fields.
  void DefineField(int32_t Id, TCatalogVarData& D, bool Reading) override;
  std::span<const int32_t> FieldIds() const override { return {}; }
  // The base reset; subclasses reset this first, then their own fields.
  void Clear() override;

  // ---- what each kind answers
  virtual std::string GetName() const = 0;
  virtual int32_t GetMaxHp() const = 0;
  virtual int32_t GetMaxSp() const = 0;
  virtual int32_t GetBaseAttack() const = 0;
  virtual int32_t GetBaseDefence() const = 0;
  virtual int32_t GetBaseSpirit() const = 0;
  virtual int32_t GetBaseAgility() const = 0;
  // Agility counting only the weapon of the hand that attacks.
  virtual int32_t GetHandAgility() const = 0;
  // 0..4.
  virtual int32_t GetAttributeRank(int32_t Attribute) const = 0;
  virtual int32_t GetStateRank(int32_t Condition) const = 0;
  virtual bool HasAttackAttribute(int32_t /*Attribute*/) const { return false; }
  virtual int32_t WeaponStateChance(int32_t /*Condition*/) const { return 0; }
  virtual int32_t ArmourStateResistance(int32_t /*Condition*/) const { return 0; }
  virtual double GetCriticalRate() const = 0;  // percent
  virtual int32_t GetHitRate() const = 0;      // percent
  virtual bool HasStrongDefence() const { return false; }
  virtual bool HasFirstStrike() const { return false; }
  virtual bool HitsTwice() const { return false; }
  virtual bool AttacksAllEnemies() const { return false; }
  virtual bool IgnoresEvasion() const { return false; }
  virtual bool PreventsCriticals() const { return false; }
  virtual bool RaisesEvasion() const { return false; }
  virtual bool HalvesSpCost() const { return false; }
  virtual bool NoTerrainDamage() const { return false; }
  virtual int32_t WeaponSpCost() const { return 0; }
  virtual bool IsSameSide(const TLcfgUnitItem& Other) const = 0;
  virtual bool IsActor() const = 0;
  virtual bool IsEnemy() const = 0;
  virtual bool CanUseItem(int32_t /*Item*/) const { return false; }
  virtual bool CanUseSkill(int32_t Skill) const;
  // Fills the action when the battler's automatic turn comes.
  virtual void ChooseAutoAction() = 0;

  // ---- points; each returns the change made unless said
  // Nothing at 0 HP; else HP + N kept within 1 .. max HP, and N shown as a popup.
  int32_t Heal(int32_t N);
  // Nothing at 0 HP. When HP reaches 0: with MayKill condition 1 is added, without it 1 HP is
  // left. Shows N.
  int32_t Damage(int32_t N, bool MayKill);
  // As Damage, but shows a popup only when HP fell: N with MayKill, the real loss without.
  void DamageByEvent(int32_t N, bool MayKill);
  // Never below 1 HP; shows the loss.
  int32_t DamageNonLethal(int32_t N);
  void GainSp(int32_t N);
  int32_t LoseSp(int32_t N);
  void ShowNumber(int32_t N, int32_t Colour);
  // The number over the battler after HP changed, held for Counter frames; the older edition
  // shows none.
  void ShowHpPopup(int32_t N, int32_t Colour, int32_t Counter);
  void ShowText(const std::string& Text);
  // Font colours for the HP and SP figures: 5 dead, 4 low, 0 otherwise.
  int32_t HpColour() const;
  int32_t SpColour() const;

  // ---- modifiers and parameters; Parameter 2 attack, 3 defence, 4 spirit, 5 agility
  int32_t ChangeBuff(int32_t Parameter, int32_t Delta);
  int32_t ReduceBuff(int32_t Parameter, int32_t Delta);
  int32_t GetAttack() const;
  int32_t GetDefence() const;
  int32_t GetSpirit() const;
  int32_t GetAgility() const;
  int32_t EffectiveAttributeRank(int32_t Attribute) const;
  bool LowerAttributeRank(int32_t Attribute);
  bool RaiseAttributeRank(int32_t Attribute);
  // Shift -1..+1 of an attribute's rank; 0 outside the array.
  int32_t GetAttributeShift(int32_t Attribute) const;
  // The rate in percent with which an attribute hits this battler, by its effective rank.
  int32_t AttributeRate(int32_t Attribute) const;

  // ---- conditions
  int32_t GetStateCount(int32_t Id) const;
  void SetStateCount(int32_t Id, int32_t N);
  bool HasState(int32_t Id) const { return GetStateCount(Id) > 0; }
  void AddState(int32_t Id);
  void RemoveState(int32_t Id);
  int32_t TopState() const;
  std::string TopStateName() const;
  int32_t TopStateColour() const;
  void CollectTopStates();
  int32_t StateHitRate() const;
  bool HasEvadeAllState() const;
  bool HasStateFlag141() const;
  bool HasEquipLockState() const;
  bool CanAct() const;
  bool AttacksOpponentsRandomly() const;
  bool AttacksAlliesRandomly() const;
  bool ActsFreely() const;
  bool IsHelpless() const;
  void FullRecovery();
  // The older edition's name for FullRecovery (which there re-adds no armour conditions).
  void RecoverAll() { FullRecovery(); }
  bool IsAlive() const { return Present && Hp > 0; }

  // ---- battle
  void EndBattle();
  void IncTurnCount() { ++TurnCount; }
  bool IsOwnTurn(int32_t A, int32_t B) const;
  int32_t GetMirror(bool Facing) const;
  void SetFlash(int32_t Red, int32_t Green, int32_t Blue, double Strength, int32_t Frames);
  void SetShake(int32_t Strength, int32_t Speed, int32_t Frames);
  void UpdateEffects();
  // The flash step of UpdateEffects alone: one frame less, the strength fading with it.
  void UpdateFlash();
  void DrawPopup(TAuroraBoard& Board, int32_t X, int32_t Y);
  int32_t GetClassId() const;

  // ---- skills
  // SP the battler pays for a skill (halved for a battler that halves its costs).
  int32_t SkillCost(const TLcfSkillItem& Skill) const;
  int32_t AttackDamage(const TLcfgUnitItem& Target) const;
  int32_t SkillEffect(int32_t Skill, const TLcfgUnitItem& Target) const;
  bool CanBeTargetOf(int32_t Skill) const;
  // The older edition's order of turns, once a round: effective agility plus a random part; a
  // plain attack with a first-strike weapon goes before everything else.
  void RollInitiative();

  // ---- fields, in the order the battle scene knows them
  uint8_t Present = 1;
  TLcfgUnitActItem Action;
  int32_t Hp = 0, Sp = 0;
  std::array<int32_t, 4> Buffs{};  // attack, defence, spirit, agility
  uint8_t Charged = 0;
  int32_t Gauge = 0;  // 0 .. GaugeFull
  int32_t Mirrored = 0;
  int32_t PoseTimer = 0;
  uint8_t BattlePose = 0;
  int32_t ScreenX = 0, ScreenY = 0, HomeX = 0, HomeY = 0, TargetX = 0, TargetY = 0;
  int32_t BattleValue = 0;
  int32_t ShownRow = 0;
  int32_t Row = 0;  // 0 front, 1 back (actors)
  int32_t PopupCounter = 0;
  int32_t FlashRed = 0, FlashGreen = 0, FlashBlue = 0;
  double FlashStrength = 0;
  int32_t FlashFrames = 0;
  int32_t ShakeStrength = 0, ShakeSpeed = 0, ShakeOffset = 0, ShakeOffset2 = 0, ShakeFrames = 0;
  int32_t TurnCount = 0;
  TActionMarkerByte ActionState = TActionMarker::Basic;
  int32_t Acted = 0;
  int32_t ClassId = -1;    // -1: the database actor's class (actors only)
  int32_t Initiative = 0;  // the older edition's turn order, rolled every round
  uint8_t ReturnPose = 0;
  std::array<int32_t, 5> TopStates{};

  TAuroraSheet& PopupSheet() { return *FPopup; }

 protected:
  // An actor keeps a condition that its armour holds on it.
  virtual bool KeepsStateByEquipment(int32_t /*Id*/) const { return false; }
  // An actor's battle pose follows its conditions.
  virtual void RefreshBattlePose() {}
  // After FullRecovery: what an actor's armour keeps on it comes back.
  virtual void AfterFullRecovery() {}
  // A new condition can leave the chosen action impossible: a confused battler picks its own,
  // one that cannot act or no longer has the skill drops it and its charge, the fallen lose
  // their buffs and shifts.
  void SettleActionAfterState();
  // The normal-attack formula for a given attack value and the attributes the attack carries.
  int32_t AttackDamageWith(int32_t Attack, const std::vector<int32_t>& Attributes,
                           const TLcfgUnitItem& Target) const;

  // The heap arrays, by 1-based id: attribute shifts stored as shift + 1, condition counters.
  // Every read or write first grows them to the database's table sizes (the save shows the
  // grown counts), so they are mutable.
  std::vector<uint16_t>& Shifts() const;
  std::vector<uint16_t>& States() const;
  mutable std::vector<uint16_t> FShifts;
  mutable std::vector<uint16_t> FStates;

 private:
  int32_t& BuffOf(int32_t Parameter);
  int32_t BaseOf(int32_t Parameter) const;
  int32_t HalvedOrDoubled(int32_t Value, int32_t FlagIndex) const;
  int32_t LowestIdRule(int32_t Value, int32_t FlagIndex) const;
  int32_t AttributeScaled(int32_t D, const TLcfgUnitItem& Target,
                          const std::vector<int32_t>& Attributes) const;
  std::vector<int32_t> AttackAttributes() const;
  // The older edition's attribute rule: the best physical rate, then the best magical one, each
  // applied only when it is not negative.
  int32_t PrimeAttributeScaled(int32_t D, const TLcfgUnitItem& Target,
                               const std::vector<int32_t>& Attributes) const;
  int32_t PrimeHalved(int32_t Value, int32_t FlagIndex) const;
  // The popup sheet cleared, in the system graphic's colours, with Text in font colour Colour.
  void WritePopup(const std::string& Text, int32_t Colour);

  // Apart from the battler's fields, which a reset or a load runs over for every actor: held
  // here, its pixels and palette would spread them over many more cache lines.
  std::unique_ptr<TAuroraSheet> FPopup;
};

// A broken promise of the calling code (a slot number outside its range, ...): a bug, not bad
// data. Names the unit and line, as the game's assertion messages do.
class ELcfgAssertion : public std::logic_error {
 public:
  ELcfgAssertion(const char* Unit, int32_t Line);
};

// Game values multiply and add in 64 bits and come back clamped into Low .. High.
inline int32_t LcfgClamp(int64_t Value, int64_t Low, int64_t High) {
  return static_cast<int32_t>(Value < Low ? Low : Value > High ? High : Value);
}

// Value x Rate div 100, truncating. Rates come from the data unbounded, and a second rate applied
// to the result of a first can pass the 64-bit range: the product is taken in 128 bits and the
// result held at the ends of the 64-bit range, so that clamping it afterwards stays exact.
inline int64_t LcfgPercentOf(int64_t Value, int64_t Rate) {
  const __int128 R = static_cast<__int128>(Value) * Rate / 100;
  constexpr __int128 Max = INT64_MAX, Min = INT64_MIN;
  return static_cast<int64_t>(R > Max ? Max : R < Min ? Min : R);
}

// A real number truncated toward zero and held inside the 32-bit range (not a number gives 0).
inline int32_t LcfgTrunc(double Value) {
  if (!(Value == Value)) return 0;
  if (Value >= 2147483647.0) return INT32_MAX;
  if (Value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(Value);
}

// True while the scene id is 2 (battle) or 1 (menu).
bool LcfgInBattle();
bool LcfgInMenu();
// The database record of a condition; null when the table lacks it.
const TLcfStatusItem* LcfgStatus(int32_t Id);
int32_t LcfgStatusCount();
int32_t LcfgAttribCount();
