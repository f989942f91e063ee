// Map events: their pages with conditions, graphic, movement and command list.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "data/Direction.h"
#include "data/LD_EventScript.h"
#include "data/LD_MoveRoute.h"
#include "data/LD_Table.h"

// How a map event walks by itself: not at all, at random, up and down, left and right, toward
// or away from the hero, or along its page's own route.
enum class TEventMoveType : uint8_t {
  Stand,
  Random,
  UpAndDown,
  LeftAndRight,
  TowardHero,
  AwayFromHero,
  OwnRoute
};

// How a character's pattern runs: walking, stepping in place, the same two with the facing fixed,
// one fixed pattern, or spinning.
enum class TAnimationType : uint8_t {
  Walk,
  StepInPlace,
  WalkFixedFacing,
  StepFixedFacing,
  FixedPattern,
  Spin
};

// The animation types that keep the facing fixed.
constexpr bool AnimationFixesFacing(uint8_t Type) {
  return Type == uint8_t(TAnimationType::WalkFixedFacing) ||
         Type == uint8_t(TAnimationType::StepFixedFacing) || Type == uint8_t(TAnimationType::FixedPattern);
}

// The conditions under which a map event page applies.
class TLcfEventCondition : public TCatalogRecord<TLcfEventCondition, TCatalogBaseItem> {
 public:
  // 1 switch A, 2 switch B, 4 variable, 8 item, 16 actor, 32 timer, 64 second timer.
  uint8_t Flags;
  int32_t SwitchAId;
  int32_t SwitchBId;
  int32_t VariableId;
  int32_t VariableValue;
  int32_t ItemId;
  int32_t ActorId;
  int32_t TimerSeconds;   // holds while the timer shows at most this
  int32_t Timer2Seconds;  // the same for the second timer
  // 0 equal, 1 at least, 2 at most, 3 greater, 4 less, 5 different; others always hold.
  int32_t Compare;

  TLcfEventCondition() { Clear(); }
  static const TFieldTable<TLcfEventCondition>& Fields();
  // Chunks the older edition does not know.
  static std::span<const TChunkIdRun> PrimeLacks();
};

class TLcfEventPageItem : public TCatalogRecord<TLcfEventPageItem, TLcfBaseEventPageItem> {
 public:
  explicit TLcfEventPageItem(int32_t Id = 0) : TCatalogRecord(Id, 51, 52) {}

  TLcfEventCondition Condition;
  std::string CharSetName;  // folder "CharSet"; empty for a tile graphic
  int32_t CharSetIndex;
  TDirection Direction;  // up, right, down or left
  int32_t Pattern;
  uint8_t Transparent;
  uint8_t MoveType;       // a TEventMoveType
  int32_t MoveFrequency;  // 1..8
  uint8_t Trigger;
  uint8_t Layer;
  uint8_t BlockAll;       // blocks every other map event whatever their layers
  uint8_t AnimationType;  // a TAnimationType
  int32_t MoveSpeed;
  TLcfMoveRoute MoveRoute;

  static const TFieldTable<TLcfEventPageItem>& Fields();
};

using TLcfEventPage = TLcfTable<TLcfEventPageItem, &TTableMessages::EventPage>;

class TLcfEventItem : public TCatalogRecord<TLcfEventItem> {
 public:
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  int32_t X;  // tiles
  int32_t Y;
  TLcfEventPage Pages;

  static const TFieldTable<TLcfEventItem>& Fields();
};

using TLcfEvent = TLcfTable<TLcfEventItem, &TTableMessages::Event>;
