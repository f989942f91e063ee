// The troop of the current battle: one enemy battler per member of the database troop, built at
// every battle start from the troop id and the battle context, never saved. Each enemy takes its
// parameters from its database record, chooses its action from the record's rated, conditional
// action list, may transform into another enemy and is drawn with its own graphic. The troop
// also plays battle animations on the enemy side.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "data/Catalog.h"
#include "data/LD_Animation.h"
#include "data/ObjectView.h"
#include "game/LGD_BattleContext.h"
#include "game/LGD_Unit.h"
#include "media/AuroraSheet.h"
#include "media/GR_Animation.h"

class TAuroraBoard;
class TLcfMonsterItem;
class TLcfMonsterActItem;

class TLcfgMonsterItem : public TLcfgUnitItem {
 public:
  static constexpr int32_t CollapseFrames = 36, EscapeFrames = 20;

  // Id is the troop index + 1.
  explicit TLcfgMonsterItem(int32_t Id = 0);

  // The reset without the draw of the bob phase (a troop member as it is made).
  void Clear() override;
  // The enemy's reset: Clear, then the bob phase from Random(64).
  void Reset();
  // Reset, then the database enemy with full HP and SP and its graphic.
  void Setup(int32_t Enemy);
  // Another enemy: HP lowered to the new maximum, SP raised to it, a white flash.
  void Transform(int32_t Enemy);

  int32_t TroopIndex() const { return Id() - 1; }
  // The database enemy; an empty record when the table lacks it.
  const TLcfMonsterItem& DbEnemy() const;

  // ---- what the enemy answers as a battler: the database values, unclamped
  std::string GetName() const override;
  int32_t GetMaxHp() const override;
  int32_t GetMaxSp() const override;
  int32_t GetBaseAttack() const override;
  int32_t GetBaseDefence() const override;
  int32_t GetBaseSpirit() const override;
  int32_t GetBaseAgility() const override;
  // An enemy has no hands: its own agility.
  int32_t GetHandAgility() const override { return GetBaseAgility(); }
  int32_t GetAttributeRank(int32_t Attribute) const override;
  int32_t GetStateRank(int32_t Condition) const override;
  double GetCriticalRate() const override;
  int32_t GetHitRate() const override;
  bool IsSameSide(const TLcfgUnitItem& Other) const override { return Other.IsEnemy(); }
  bool IsActor() const override { return false; }
  bool IsEnemy() const override { return true; }
  // The rated, conditional choice from the enemy's action list.
  void ChooseAutoAction() override;
  // The weight each action of the list gets (after the cut to the best 10 and the target
  // check), in list order; what ChooseAutoAction draws from.
  std::vector<int32_t> ActionWeights() const;

  // ---- rewards
  int32_t GetExp() const;
  int32_t GetGold() const;
  int32_t GetDropItem() const;
  int32_t GetDropChance() const;

  // ---- display
  void StartHitBlink(int32_t Frames) { HitBlinkTimer = Frames; }
  void StartCollapse() { CollapseTimer = CollapseFrames; }
  void StartEscape() { EscapeTimer = EscapeFrames; }
  bool IsShown() const { return IsAlive() || CollapseTimer > 0 || EscapeTimer > 0; }
  int32_t DrawOrderKey() const;
  void UpdateBattler();
  // Opacity by the collapse or escape, growth while escaping, the bob of a floating enemy.
  void Draw(TAuroraBoard& Board);
  // Frame of the animation anchored at the enemy by the animation's position.
  void DrawAnimationAt(TAuroraBoard& Board, TLcfAnimationGraphic& Graphic, int32_t Position, int32_t Frame);
  // The current opacity and zoom, as Draw uses them.
  int32_t Opacity() const;
  double Zoom() const;
  int32_t Bob() const;

  TAuroraSheet& Sheet() { return FSheet; }
  TAuroraSheet& MirroredSheet() { return FMirroredSheet; }

  // ---- fields, in declared order
  int32_t EnemyId = 0;
  int32_t HitBlinkTimer = 0, CollapseTimer = 0, EscapeTimer = 0;
  int32_t BobPhase = 0;

 private:
  void LoadGraphic();
  void DrawPrime(TAuroraBoard& Board);
  bool ConditionHolds(const TLcfMonsterActItem& Act) const;
  bool HasTarget(const TLcfMonsterActItem& Act) const;
  void TakeAction(const TLcfMonsterActItem& Act);

  TAuroraSheet FSheet;
  TAuroraSheet FMirroredSheet;
};

class TLcfgMonster : public TCatalogOf<TLcfgMonsterItem> {
 public:
  // Animation 0 (an enemy's plain attack) lasts this many frames.
  static constexpr int32_t PlainAttackFrames = 20;

  TLcfgMonster();
  ~TLcfgMonster() override;
  TLcfgMonster(const TLcfgMonster&) = delete;
  TLcfgMonster& operator=(const TLcfgMonster&) = delete;

  // Empties the troop, forgets the troop id and stops the animation.
  void Clear();
  // The enemy at a troop index: null outside 0 .. MemberCount() - 1, never inside.
  TLcfgMonsterItem* FindMember(int32_t Index) const { return Items(Index); }
  // The same; the enemy-lookup error when there is none.
  TLcfgMonsterItem* GetMember(int32_t Index) const;
  int32_t MemberCount() const { return Count(); }

  // The troop of a battle from the database troop and the battle context (whose condition it
  // fixes): members, presence, positions, facing and gauges.
  void SetupTroop(int32_t Troop);
  // Every member chooses its action, in troop order.
  void ChooseActions();
  void RefreshFacing();
  int32_t AverageAgility() const;
  int32_t LivingCount() const;
  void ResetTurnCounters();

  // Target: a troop index or a TAnimationTarget code.
  void PlayAnimation(int32_t Animation, bool Mirrored, int32_t Target);
  // The older battle's animation, never mirrored.
  void PlayAnimation(int32_t Animation, int32_t Target) { PlayAnimation(Animation, false, Target); }
  // The running animation's record: its scope (0 on targets, 1 on the screen) and position on
  // a target (0 top, 1 middle, 2 bottom).
  int32_t AnimationScope() const { return FAnimationScope; }
  int32_t AnimationPosition() const { return FAnimationPosition; }
  // Every enemy's frame, then the running animation's.
  void UpdateBattle();
  // Every enemy shown, in draw order.
  void Draw(TAuroraBoard& Board);
  void DrawAnimation(TAuroraBoard& Board);

  int32_t TroopId = 0;
  int32_t AnimationId = 0, AnimationTarget = 0, AnimationFrame = 0;
  bool AnimationRunning = false;
  TLcfAnimationGraphic& AnimationGraphic() { return FGraphic; }

 private:
  void UpdateAnimation();
  void SetupPrimeTroop(int32_t Troop);

  TLcfAnimationGraphic FGraphic;
  std::unique_ptr<TLcfAnimationSource> FSource;
  int32_t FAnimationFrames = 0;
  int32_t FAnimationPosition = int32_t(TAnimationPosition::Top);
  int32_t FAnimationScope = 0;
};

// The one troop, owned by the save data (not saved); an empty troop before it is made.
extern TObjectView<TLcfgMonster> LcfgMonster;
