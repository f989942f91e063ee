/*
 * Describes how a terrain record is read and written chunk by chunk. A static table pairs each
 * chunk id with a field and the value it takes when the chunk is absent. A second static list
 * gives the id runs the older edition lacks. The battle condition roll draws from a random source
 * passed in by the caller, or from Random when none is given.
 */
#include "data/LD_Ground.h"

#include "data/Random.h"

using namespace lcffield;

TObjectView<TLcfGround> LcfGround;

const TFieldTable<TLcfGroundItem>& TLcfGroundItem::Fields() {
  using R = TLcfGroundItem;
  // Built once, on the first call, as a function-local static. Ids 41..44 fill the four slots of
  // ConditionChances in order, with defaults of 15, 10, 10 and 5 percent.
  static const TFieldTable<R> Table = {
      StrField(1, &R::Name, TEmpty::Skip),
      IntField(2, &R::Damage, 0),
      IntField(3, &R::EncounterRate, 100),
      StrField(4, &R::Backdrop, TEmpty::Skip),
      BoolField(5, &R::BoatPassage, false),
      BoolField(6, &R::ShipPassage, false),
      BoolField(7, &R::AirshipPassage, true),
      BoolField(9, &R::AirshipLanding, true),
      FixedField(11, &R::BushDepth, uint8_t{0}),
      RecordField(15, &R::StepSound),
      BoolField(16, &R::SoundOnDamageOnly, false),
      IntField(17, &R::BackgroundKind, 0),
      StrField(21, &R::Background1, TEmpty::Skip),
      BoolField(22, &R::Background1ScrollH, false),
      BoolField(23, &R::Background1ScrollV, false),
      IntField(24, &R::Background1SpeedH, 0),
      IntField(25, &R::Background1SpeedV, 0),
      BoolField(30, &R::Background2Shown, false),
      StrField(31, &R::Background2, TEmpty::Skip),
      BoolField(32, &R::Background2ScrollH, false),
      BoolField(33, &R::Background2ScrollV, false),
      IntField(34, &R::Background2SpeedH, 0),
      IntField(35, &R::Background2SpeedV, 0),
      IntField(40, &R::ConditionBits, 0),
      IntAt(41, &R::ConditionChances, 0, 15),
      IntAt(42, &R::ConditionChances, 1, 10),
      IntAt(43, &R::ConditionChances, 2, 10),
      IntAt(44, &R::ConditionChances, 3, 5),
      IntField(45, &R::Setting45, 0),
      IntField(46, &R::PlacementBase, 120),
      IntField(47, &R::PlacementAngle, 392),
      IntField(48, &R::PlacementDepth, 16000),
  };
  return Table;
}

int32_t TLcfGroundItem::RollBattleCondition(const std::function<int(int)>& Rnd) const {
  // Condition C is tested against bit C-1. With ConditionBits 5, only conditions 1 and 3 are
  // tried. Rnd is called once for each condition tried, so condition 3 is reached only if the roll
  // for condition 1 fails.
  for (int32_t C = 1; C <= 4; ++C) {
    if ((ConditionBits & (1 << (C - 1))) == 0) continue;
    // With a chance of 15, a draw of 0..14 returns that condition and a draw of 15..99 moves on. A
    // chance of 0 never passes.
    if (Rnd(100) < ConditionChances[static_cast<size_t>(C - 1)]) return C;
  }
  return 0;
}

int32_t TLcfGroundItem::RollBattleCondition() const { return RollBattleCondition(Random); }

std::span<const TChunkIdRun> TLcfGroundItem::PrimeLacks() {
  // Each run gives its first and last id, both included. So {15, 17} covers the step sound,
  // sound-on-damage and background kind chunks.
  static constexpr TChunkIdRun Runs[] = {{15, 17}, {21, 25}, {30, 35}, {40, 48}};
  return Runs;
}
