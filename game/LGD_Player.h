// The run-time actors: one TLcfgPlayerItem (a battler) for every actor of the database, keeping
// what changes during play (name, title, walking and face graphics, level and experience,
// parameter modifiers, learned skills, equipment, class, custom battle commands, row and the
// flags copied from the database actor or class). Maximum HP, SP and the parameters come from the
// database curves of the actor or its class, the modifiers and the equipment.
//
// A name or title equal to the database's is stored as the one-byte marker "\001", and walking
// graphic and face overrides equal to the database's are emptied, so a save keeps only real
// changes and a later change of the database shows through.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/LD_Animation.h"
#include "data/LD_Table.h"
#include "data/ObjectView.h"
#include "game/LGD_Unit.h"
#include "media/GR_Animation.h"

class TAuroraBoard;
class TLcfAnimation2Item;
class TLcfCBADataItem;
class TLcfItemItem;
class TLcfJobItem;
class TLcfPlayerItem;

class TLcfgPlayerItem : public TCatalogRecord<TLcfgPlayerItem, TLcfgUnitItem> {
 public:
  static constexpr int32_t MaxExp = 9999999;
  static constexpr int32_t PrimeMaxExp = 999999;
  // The older edition's experience curve counts no level above this.
  static constexpr int32_t PrimeCurveLevels = 1000;
  // No level above this is reached or searched: a hostile final level or saved level must not
  // make a level loop walk billions of levels (the parameter curves end at 99).
  static constexpr int32_t LevelCap = 9999;
  static constexpr int32_t SlotCount = 5;  // weapon, shield or second weapon, armour, helmet, accessory
  // A name or title that stands for the database's.
  static constexpr const char* SameAsDatabase = "\001";

  explicit TLcfgPlayerItem(int32_t Id = 0);

  // ---- saved fields (chunk ids in the comments)
  std::string Name;                 // 1
  std::string Title;                // 2
  std::string CharsetFile;          // 11; empty: the database actor's
  int32_t CharsetIndex = 0;         // 12
  int32_t CharsetTransparency = 0;  // 13; 0 or 3
  std::string FaceFile;             // 21; empty: the database actor's
  int32_t FaceIndex = 0;            // 22
  int32_t Level = 1;                // 31
  int32_t Exp = 0;                  // 32
  // Max HP, max SP, attack, defence, spirit, agility (33, 34, 41-44).
  std::array<int32_t, 6> Modifiers{};
  std::vector<uint16_t> Skills;                 // 51, 52; ascending
  std::array<uint16_t, SlotCount> Equipment{};  // 61
  std::array<int32_t, 7> BattleCommands{};      // 80
  bool CustomCommands = false;                  // 83
  // Two weapons, fixed equipment, acts by itself, strong defence (92-95).
  std::array<bool, 4> Flags{};
  int32_t BattlerAnimationSet = 0;  // 96; 0: the database actor's

  // ---- not saved
  bool ClassChanged = false;  // only while ChangeClass runs
  int32_t Hand = 0;           // the hand that attacks: 0 slot 0, 1 slot 1

  void DefineField(int32_t Id, TCatalogVarData& D, bool Reading) override;
  // The ids DefineField adds to the table's: the skill count, the conditions, the flags defaulting to the
  // database actor's.
  static std::span<const int32_t> OwnFieldIds();
  // All of them: each is read into the same member whatever the actor.
  static std::span<const int32_t> ReadInPlaceIds() { return OwnFieldIds(); }
  // The reset of a new game; the inventory is not touched.
  void Clear() override;
  // Counts read apart from their blocks are settled, and the level kept within 1 .. LevelCap.
  void LoadFromStream(TByteReader& Stream) override;
  void SaveToStream(TByteWriter& Stream) override;

  // ---- identity and looks
  std::string GetName() const override;
  void SetName(const std::string& S);
  std::string GetTitle() const;
  void SetTitle(const std::string& S);
  std::string GetCharsetFile() const;
  int32_t GetCharsetIndex() const;
  int32_t GetCharsetTransparency() const;
  void SetCharset(const std::string& File, int32_t Index, bool Transparent);
  std::string GetFaceFile() const;
  int32_t GetFaceIndex() const;
  void SetFace(const std::string& File, int32_t Index);
  int32_t GetBattlerAnimationSet() const;
  void SetBattlerAnimationSet(int32_t N) { BattlerAnimationSet = N; }

  // ---- level and experience
  int32_t GetLevel() const { return Level; }
  int32_t GetExp() const { return Exp; }
  int32_t GetNextLevelExp() const { return ExpForLevel(int64_t{Level} + 1); }
  // Experience needed for level L; the edition's experience limit + 1 once the curve passes it.
  int32_t ExpForLevel(int64_t L) const;
  // The most experience an actor holds: 9,999,999, or 999,999 in the older edition.
  static int32_t ExpLimit();
  int32_t GetMaxLevel() const;
  void GainExp(int32_t N, bool Messages);
  void LoseExp(int32_t N);
  void LevelUp(int32_t N, bool Messages);
  void LevelDown(int32_t N);

  // ---- parameters
  int32_t GetMaxHp() const override;
  int32_t GetMaxSp() const override;
  int32_t GetBaseAttack() const override { return BaseParameter(2); }
  int32_t GetBaseDefence() const override { return BaseParameter(3); }
  int32_t GetBaseSpirit() const override { return BaseParameter(4); }
  int32_t GetBaseAgility() const override { return BaseParameter(5); }
  int32_t ParameterSum() const;
  // Type 0 max HP, 1 max SP, 2 attack, 3 defence, 4 spirit, 5 agility.
  void ChangeParameter(int32_t Type, int32_t Delta);
  void ReduceParameter(int32_t Type, int32_t Delta);
  // The curve value of a parameter at a level, from the class or the database actor.
  int32_t CurveAt(int32_t Parameter, int32_t AtLevel) const;

  // ---- ranks
  int32_t GetAttributeRank(int32_t Attribute) const override;
  int32_t GetStateRank(int32_t Condition) const override;

  // ---- skills
  int32_t SkillCount() const { return static_cast<int32_t>(Skills.size()); }
  int32_t GetSkill(int32_t Index) const;
  void LearnSkill(int32_t Id);
  void ForgetSkill(int32_t Id);
  bool HasSkill(int32_t Id) const;

  // ---- equipment (slots 0..4)
  int32_t GetEquipment(int32_t Slot) const;
  bool CanEquip(int32_t Slot, int32_t Item) const;
  // Whether the actor (or its class, by the database's setting) may use or equip the item.
  bool MayUse(const TLcfItemItem& Item) const;
  bool IsEquipped(int32_t Item) const;
  void SetEquipmentRaw(int32_t Slot, int32_t Item);
  void Equip(int32_t Slot, int32_t Item);
  // The older edition's equipping (Equip there): no two-handed lock and no armour conditions.
  void SetEquipment(int32_t Slot, int32_t Item);
  void Unequip(int32_t Slot) { Equip(Slot, 0); }
  // Whether the slot may not be changed now: fixed equipment, a cursed item in it, a condition
  // that forbids changes, or a cursed two-handed weapon in the other hand (Equip refuses that).
  bool EquipLocked(int32_t Slot) const;
  // Saved is put back as it was, then Item placed in Slot (taking a two-handed weapon's other
  // hand off); the inventory and conditions are not touched. For showing what a change would do.
  void PreviewEquipment(const std::array<uint16_t, SlotCount>& Saved, int32_t Slot, int32_t Item);
  // Kind 0 weapons, 1 shields, 2 armour, 3 helmets, 4 accessories.
  int32_t EquippableCount(int32_t Kind) const;
  int32_t EquippableItemAt(int32_t Kind, int32_t N) const;
  // The items the actor can use: the inventory and equipment that may be used from there.
  void BuildOwnItemList();
  int32_t OwnItemCount() const { return static_cast<int32_t>(FOwnItems.size()); }
  int32_t GetOwnItemId(int32_t N) const;
  int32_t GetOwnItemCount(int32_t N) const;

  // ---- class and commands
  void ChangeClass(int32_t Class, bool ToLevelOne, int32_t SkillMode, int32_t ParameterMode, bool Messages);
  int32_t GetBattleCommand(int32_t Slot) const;
  void EditBattleCommand(int32_t Command, bool Add);

  // ---- the four flags: the older edition reads them from the database actor every time
  bool IsTwoWeapon() const { return ActorFlag(0); }
  bool IsFixedEquipment() const { return ActorFlag(1); }
  bool IsAutoBattle() const { return ActorFlag(2); }
  // The older turn-based battle asks this actor for commands: it can act, does not act by
  // itself and attacks at random under no condition.
  bool CanTakeCommands() const;
  // The database actor's own name for the skill command when it has one, else the term's.
  std::string GetSkillCommandName() const;

  // ---- the rest of the battler
  bool CanUseItem(int32_t Item) const override;
  // After each step of the hero: the HP and SP effects of the actor's conditions.
  void ApplyStepStateEffects();
  bool IsSameSide(const TLcfgUnitItem& Other) const override { return Other.IsActor(); }
  bool IsActor() const override { return true; }
  bool IsEnemy() const override { return false; }

  // Traits of the equipment.
  int32_t GetHandAgility() const override;
  bool HasAttackAttribute(int32_t Attribute) const override;
  int32_t WeaponStateChance(int32_t Condition) const override;
  int32_t ArmourStateResistance(int32_t Condition) const override;
  double GetCriticalRate() const override;
  int32_t GetHitRate() const override;
  bool HasStrongDefence() const override { return ActorFlag(3); }
  bool HasFirstStrike() const override;
  bool HitsTwice() const override;
  bool AttacksAllEnemies() const override;
  bool IgnoresEvasion() const override;
  bool PreventsCriticals() const override;
  bool RaisesEvasion() const override;
  bool HalvesSpCost() const override;
  bool NoTerrainDamage() const override;
  int32_t WeaponSpCost() const override;
  // The automatic action: the best-rated learned skill, or the attack when it rates at least
  // as well; random attacks under conditions that force them.
  void ChooseAutoAction() override;
  // Ratings of the automatic choice; each rating above 0 carries a random part.
  double RateAttackOn(const TLcfgUnitItem& Target) const;
  double RateAttack() const;
  double RateSkillOn(int32_t Skill, const TLcfgUnitItem& Target) const;
  double RateSkill(int32_t Skill) const;

  // ---- battle display (never saved; reset with the actor and at every battle start)
  static constexpr int32_t PoseCount = 32;
  static constexpr int32_t CellSize = 48;
  // Movement of an action: none, a step forward, a jump forward, a move to the target.
  static constexpr int32_t MoveNone = 0, MoveStep = 1, MoveJump = 2, MoveToTarget = 3;
  struct TBattleDisplay {
    TBattlePoseByte LastPose = TBattlePose::NoneShownYet;
    int32_t Cell = 0;  // 0..2
    int32_t AttacksDone = 0, AttacksPlanned = 0;
    int32_t RepeatCount = 0;    // set by an event command for the current command; 0 none
    int32_t BattleCommand = 0;  // the battle command id confirmed last (or set by an event command)
    int32_t MovementKind = MoveNone;
    bool Afterimages = false;
    std::array<int32_t, 3> AfterX{}, AfterY{};  // newest first
    int32_t AfterCount = 0;
    bool Prepared = false;
    bool ActsByItself = false;
    int32_t SkillPose = 0;  // the set pose of TBattlePose::Skill for the skill in use
    // The projectile of the blow shown now, for a weapon whose battle data makes it a missile.
    struct TMissile {
      bool Flying = false;
      bool Arcs = false;
      int32_t Mode = 0;      // TLcfCBADataItem::MissileAt...: where a missile at all enemies goes
      int32_t Duration = 0;  // pose-timer units from the actor to the target
      int32_t FromX = 0, FromY = 0;
      int32_t Enemy = -1;  // the one enemy of a missile thrown at each enemy in turn; else -1
    } Missile;
    int32_t LastEnemy = -1;  // the enemy the last missile thrown in turn went to
    // The set pose shown as a battle animation, and its counter (a frame each two counts).
    int32_t AnimatedPose = -1;
    int32_t PoseCounter = 0;
  };
  TBattleDisplay Display;

  void ResetBattleDisplay();
  // The battle scene starts the display of an attack or a skill (by the action's kind): the
  // movement kind and afterimages from the battle data, the place to move to, and the pose
  // Forward.
  void BeginActionDisplay(int32_t MovementKind, bool Afterimages, int32_t ToX, int32_t ToY);
  // Once per battle until the display is reset.
  void PrepareBattle();
  // The pose sheets of the actor's battler animation set, each with a mirrored copy.
  void LoadBattleGraphics();
  // The pose that the actor's conditions (or its remembered pose) call for.
  void UpdateBattlePose();
  // One frame: effects, row moves, idle poses, the action sequence and the cell.
  void UpdateBattler();
  // The pose of the battler animation set that the pose byte shows.
  int32_t SetPose() const;
  void DrawBattler(TAuroraBoard& Board);
  // Position: a TAnimationPosition.
  void DrawAnimationAt(TAuroraBoard& Board, TLcfAnimationGraphic& Graphic, int32_t Position, int32_t Frame);
  int32_t AnimationBaseY() const { return ScreenY + 24; }
  TAuroraSheet& PoseSheet(int32_t Pose, bool Mirror);
  // The one enemy (troop index) the blow shown now hits, or -1 for the targets of the action.
  int32_t HitEnemy() const { return Display.Missile.Enemy; }

  // ---- the hand that attacks (a two-weapons actor attacks with each hand in turn)
  void SetHand(int32_t H) { Hand = H == 1 ? 1 : 0; }
  // The condition chance of the hand weapon alone; 0 when it does not carry the condition.
  int32_t HandWeaponStateChance(int32_t Condition) const;
  // The normal attack with the hand's own attack (no modifier of battle or condition) and only
  // the hand weapon's attributes.
  int32_t HandAttackDamage(const TLcfgUnitItem& Target) const;
  // Slot 0's weapon animation; else a two-weapons actor's slot 1 weapon; else the unarmed one.
  int32_t GetWeaponAnimation() const;
  // Slot 1's weapon animation for a two-weapons actor with a weapon in each hand; else 0.
  int32_t GetSecondWeaponAnimation() const;

  // The database records this actor reads; defaults when the table lacks them.
  const TLcfPlayerItem& DbActor() const;
  const TLcfJobItem* ClassRecord() const;

  static const TFieldTable<TLcfgPlayerItem>& Fields();
  // Chunks the older edition does not know.
  static std::span<const TChunkIdRun> PrimeLacks();

 protected:
  bool KeepsStateByEquipment(int32_t Id) const override;
  void RefreshBattlePose() override;
  void AfterFullRecovery() override;

 private:
  // After a save's load, what the actor names that the database lacks (left there by an older
  // version of the game) falls back, each with a note for the load: a skill is forgotten, an item
  // taken off (not into the inventory), a class becomes the database actor's, and custom battle
  // commands naming a lacked command become the class's or the database actor's.
  void FallBackForWhatTheDatabaseLacks();
  int32_t BaseParameter(int32_t Parameter) const;
  bool ActorFlag(size_t K) const;
  static int32_t CurveExp(const TLcfPlayerItem& Db, const TLcfJobItem* Class, int64_t L);
  static int32_t PrimeCurveExp(const TLcfPlayerItem& Db, int64_t L);
  // The database actor's starting equipment, each item looked up once.
  void EquipInitial(const TLcfPlayerItem& Db);
  void ArmourConditionsOf(const TLcfItemItem& Item, bool Add);
  void ApplyPrimeStepStateEffects(int32_t Steps);
  // The weapons in the two hands (slots 0 and 1), null where there is none.
  std::array<const TLcfItemItem*, 2> HandWeapons() const;
  bool SlotTakes(int32_t Slot, const TLcfItemItem& Item) const;
  bool IsTwoHanded(int32_t Item) const;
  // The other hand holds a cursed two-handed weapon.
  bool HandLocked(int32_t Slot) const;
  void TakeOff(int32_t Slot);
  void ArmourConditions(int32_t Item, bool Add);
  void LearnUpTo(int32_t FromLevel, int32_t ToLevel, bool Messages);
  void LowerToMaxima();
  const TLcfItemItem* HandWeapon() const;
  template <class Test>
  bool AnyEquipped(bool Weapons, Test&& T) const;
  // A weapon (item type 1) in any of the five slots with trait K.
  bool AnyWeaponInAnySlot(size_t K) const;

  void StepAction();
  void StartHit();
  void ShowHit();
  void Launch(const TLcfCBADataItem& Data);
  int32_t PlannedHits(int32_t Base) const;
  // The battle data of the weapon in the hand in use, for this actor; null without one.
  const TLcfCBADataItem* HandBattleData() const;
  const TLcfAnimation2Item* AnimationSet() const;
  // Loads the hand's weapon entry into its sheets unless they hold it already.
  void LoadWeaponSheets(int32_t H, const TLcfCBADataItem* Data);
  TAuroraSheet& WeaponSheet(int32_t H, bool Mirror);
  void LoadPoseAnimations();
  void StepPoseAnimation();
  bool PoseAnimationPlaying() const;
  void DrawBody(TAuroraBoard& Board, int32_t X, int32_t Y);
  void DrawWeapon(TAuroraBoard& Board, int32_t X, int32_t Y);
  void DrawMissile(TAuroraBoard& Board, int32_t ShakeX, int32_t ShakeY);
  void DrawPoseAnimation(TAuroraBoard& Board, int32_t X, int32_t Y);
  void EndAction();
  void MoveAlong(int32_t Numerator, int32_t Denominator);
  int32_t AnimationSetSpeed() const;

  // Next to the fields a reset or a load runs over; the sheets below are touched in battle only.
  int32_t FSkillCount = 0;  // chunk 51 as read, or as about to be written
  int32_t FStateCount = 0;  // chunk 81
  // The database actor of the write under way, looked up once for its four flags; else null.
  const TLcfPlayerItem* FWritingDb = nullptr;
  // The reset of an actor list that cleared this actor last, and its id then; 0 once a load has
  // read over it. While both hold, the actor is as its Clear leaves it.
  uint32_t FResetMark = 0;
  int32_t FResetId = 0;
  friend class TLcfgPlayer;
  std::vector<uint16_t> FOwnItems;
  std::vector<uint8_t> FOwnCounts;
  // PoseCount plain, then PoseCount mirrored; made when the graphics are first loaded.
  std::unique_ptr<std::array<TAuroraSheet, 2 * PoseCount>> FPoseSheets;
  // The weapon entry of each hand, plain and mirrored (hand 0, hand 1, then the mirrored two), and
  // which entry each hand's pair holds (sheet name and row).
  static constexpr int32_t WeaponCellSize = 64;
  std::unique_ptr<std::array<TAuroraSheet, 4>> FWeaponSheets;
  std::array<std::string, 2> FWeaponSheetNames;
  std::array<int32_t, 2> FWeaponRows{-1, -1};
  // The poses the set shows as battle animations; null for the poses drawn as cells.
  struct TPoseAnimation {
    std::unique_ptr<TLcfAnimationSource> Source;
    TLcfAnimationGraphic Graphic;
    int32_t Frames = 0;
    int32_t Position = int32_t(TAnimationPosition::Middle);
  };
  std::array<std::unique_ptr<TPoseAnimation>, PoseCount> FPoseAnimations;
};

// The actor list: one item per actor of the database. Its battle operations work on the party's
// members with the running battle's context.
class TLcfgPlayer : public TLcfTable<TLcfgPlayerItem, &TTableMessages::Player> {
 public:
  TLcfgPlayer();
  // A new game: every database actor, in id order, found or made and reset.
  void ResetAll();
  // The save data's reset of the list: ResetAll.
  void Reset() { ResetAll(); }
  // The list as saved; then every database actor that the save lacks is made, reset.
  void LoadFromStream(TByteReader& Stream) override;
  // The same, straight after ResetAll with nothing in between: an actor that reset cleared reads
  // its chunks without clearing again. Its caller must know that nothing touched an actor since.
  void LoadOverReset(TByteReader& Stream);
  // The actor-lookup exception for an index or id that does not exist.
  TLcfgPlayerItem* GetByIndex(int32_t Index) const { return ItemAt(Index); }
  TLcfgPlayerItem* GetById(int32_t Id) const { return ItemById(Id); }

  // ---- battle (the party's members)
  // Rows, positions, facing and gauges at battle start.
  void SetupBattle();
  // After the party changed in battle.
  void RefreshPositions();
  void RefreshFacing();
  // Target: a party index, -1 every member, -2 the screen. Animation 0 plays nothing.
  void PlayAnimation(int32_t Animation, bool Mirrored, int32_t Target);
  // Every member's frame, then the running animation's.
  void UpdateBattle();
  void ResetBattleAnimation();
  void ResetTurnCounters();

  // The animation running on the actor side.
  int32_t AnimationId = 0, AnimationTarget = 0, AnimationFrame = 0;
  bool AnimationRunning = false;
  TLcfAnimationGraphic& AnimationGraphic() { return FGraphic; }

 private:
  void PlaceMembers(bool AtStart);
  // The mark of this list's last ResetAll.
  uint32_t FLastResetMark = 0;

  TLcfAnimationGraphic FGraphic;
  std::unique_ptr<TLcfAnimationSource> FSource;
  int32_t FAnimationFrames = 0;
};

// The one actor list, owned by the save data; an empty list before it is made.
extern TObjectView<TLcfgPlayer> LcfgPlayer;
