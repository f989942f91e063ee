/*
 * Gives each event record its chunk table: the chunk id, the member it fills and, for most, the
 * value an absent chunk reads as. Each table is a function-local static, built once on the first
 * call and shared by every later call, and its ids are listed in ascending order. The condition
 * record also reports the run of chunk ids that the older edition lacks.
 */
#include "data/LD_Event.h"

using namespace lcffield;

const TFieldTable<TLcfEventCondition>& TLcfEventCondition::Fields() {
  using R = TLcfEventCondition;
  static const TFieldTable<R> Table = {
      FixedField(1, &R::Flags, uint8_t{0}),
      IntField(2, &R::SwitchAId, 1),
      IntField(3, &R::SwitchBId, 1),
      IntField(4, &R::VariableId, 1),
      IntField(5, &R::VariableValue, 0),
      IntField(6, &R::ItemId, 1),
      // An absent chunk reads as actor 1, yet files leave the chunk out for actor 0: written
      // always, a 0 reads back as 0 and every other id keeps the bytes it had.
      IntWrittenAlways(7, &R::ActorId, 1),
      IntField(8, &R::TimerSeconds, 0),
      IntField(9, &R::Timer2Seconds, 0),
      IntField(10, &R::Compare, 1),
  };
  return Table;
}

const TFieldTable<TLcfEventPageItem>& TLcfEventPageItem::Fields() {
  using R = TLcfEventPageItem;
  // The page's condition is a nested record under chunk 2. The graphic fields start at chunk 21
  // and the movement fields at chunk 31.
  static const TFieldTable<R> Table = {
      RecordField(2, &R::Condition),
      StrField(21, &R::CharSetName, TEmpty::Skip),
      IntField(22, &R::CharSetIndex, 0),
      FixedField(23, &R::Direction, TDirection::Down),
      IntField(24, &R::Pattern, 1),
      FixedField(25, &R::Transparent, uint8_t{0}),
      FixedField(31, &R::MoveType, uint8_t(TEventMoveType::Stand)),
      IntField(32, &R::MoveFrequency, 3),
      FixedField(33, &R::Trigger, uint8_t{0}),
      FixedField(34, &R::Layer, uint8_t{0}),
      FixedField(35, &R::BlockAll, uint8_t{0}),
      FixedField(36, &R::AnimationType, uint8_t(TAnimationType::Walk)),
      IntField(37, &R::MoveSpeed, 3),
      RecordField(41, &R::MoveRoute),
  };
  return Table;
}

const TFieldTable<TLcfEventItem>& TLcfEventItem::Fields() {
  using R = TLcfEventItem;
  static const TFieldTable<R> Table = {
      StrField(1, &R::Name, TEmpty::Skip),
      IntField(2, &R::X, 0),
      IntField(3, &R::Y, 0),
      ListOf(5, &R::Pages, 1),
  };
  return Table;
}

// This is a single run that starts at chunk 9, the second timer's seconds.
std::span<const TChunkIdRun> TLcfEventCondition::PrimeLacks() {
  static constexpr TChunkIdRun Runs[] = {{9, 10}};
  return Runs;
}
