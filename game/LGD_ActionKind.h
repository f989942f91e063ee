// The numbering of a battler's chosen action, shared by both battles: what kind of action it is
// and, for a basic action, which one.
#pragma once
#include <cstdint>
#include <type_traits>

// The kind of action a battler has chosen. An enemy's action list numbers the first three alike.
enum class TActionKind : uint8_t {
  Basic = 0,      // a basic action (TBasicAction)
  Skill = 1,      // a skill, or the skill an item calls
  Transform = 2,  // an enemy turns into another enemy
  Item = 3,       // an actor uses an item
  None = 4,       // nothing this turn
  Auto = 5,       // the battler chooses when its turn comes
};

// The basic actions. An enemy's action list numbers attack to escape alike.
enum class TBasicAction : uint8_t {
  Attack = 0,
  DoubleAttack = 1,
  Defend = 2,  // halves damage until the battler's next action
  Observe = 3,
  Charge = 4,  // the next attack is stronger
  SelfDestruct = 5,
  Escape = 6,
  None = 7,       // an actor's skill choice and a finished action leave this
  RowChange = 8,  // an actor changes rows
};

// Whom an action is aimed at. The kinds name sides absolutely: an enemy attacking an actor aims
// at one actor.
enum class TTargetKind : uint8_t {
  None = 0,     // no target: a skill that acts on no battler
  Actor = 1,    // one party member (by party index)
  Actors = 2,   // the whole party
  Enemy = 3,    // one enemy (by troop index)
  Enemies = 4,  // the whole troop
};

// The kinds aimed at the party, at the troop, and at one battler (the target index names it).
constexpr bool AimsAtActors(TTargetKind K) { return K == TTargetKind::Actor || K == TTargetKind::Actors; }
constexpr bool AimsAtEnemies(TTargetKind K) { return K == TTargetKind::Enemy || K == TTargetKind::Enemies; }
constexpr bool AimsAtOne(TTargetKind K) { return K == TTargetKind::Actor || K == TTargetKind::Enemy; }

// The same reach on the other side, as a reflected skill turns: one actor and one enemy, the
// party and the troop trade places; none stays none.
constexpr TTargetKind OppositeTargetKind(TTargetKind K) {
  switch (K) {
    case TTargetKind::Actor:
      return TTargetKind::Enemy;
    case TTargetKind::Actors:
      return TTargetKind::Enemies;
    case TTargetKind::Enemy:
      return TTargetKind::Actor;
    case TTargetKind::Enemies:
      return TTargetKind::Actors;
    default:
      return TTargetKind::None;
  }
}

// What a battler is doing while its action runs; a skill that an item calls runs as a skill.
enum class TActionMarker : uint8_t { Basic = 0, Skill = 1, Item = 2 };

// One byte of a record that holds an enumerator of E. Code compares and assigns enumerators
// (switch on Get()); the byte reads and converts as a number for the records, files and
// comparisons that hold it as one.
template <class E>
class TEnumByte {
  static_assert(std::is_enum_v<E> && sizeof(E) == 1);

 public:
  constexpr TEnumByte() = default;
  constexpr TEnumByte(E Value) : FByte(static_cast<uint8_t>(Value)) {}
  // A number (a record's byte) becomes an enumerator only where the code says so.
  explicit constexpr TEnumByte(uint8_t Byte) : FByte(Byte) {}
  constexpr operator uint8_t() const { return FByte; }
  constexpr E Get() const { return static_cast<E>(FByte); }
  friend constexpr bool operator==(TEnumByte A, E B) { return A.FByte == static_cast<uint8_t>(B); }

 private:
  uint8_t FByte = 0;
};

using TActionKindByte = TEnumByte<TActionKind>;
using TBasicActionByte = TEnumByte<TBasicAction>;
using TTargetKindByte = TEnumByte<TTargetKind>;
using TActionMarkerByte = TEnumByte<TActionMarker>;
static_assert(sizeof(TActionKindByte) == 1 && std::is_trivially_copyable_v<TActionKindByte>);
