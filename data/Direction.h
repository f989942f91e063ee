// Directions on the map. Characters, event pages and saves hold one coding, TDirection, in one
// byte; the other codings that reach the game (the input's keypad numbers, the facing argument of
// the placing and teleport commands) become a TDirection where they enter, through the
// conversions here.
#pragma once
#include <cstdint>
#include <optional>

// Facing of a character; its first four are also the sprite directions, the rows of a character
// sheet. The values are the bytes stored in saves and data files.
enum class TDirection : uint8_t { Up, Right, Down, Left, UpRight, DownRight, DownLeft, UpLeft };

// True for the four diagonals, and for a stray byte beyond them.
constexpr bool IsDiagonal(TDirection D) { return D >= TDirection::UpRight; }
// True for the eight directions, false for a stray byte.
constexpr bool IsDirection(TDirection D) { return D <= TDirection::UpLeft; }

// A number of the character coding (a route code, an event argument) as a direction: 0-3 up,
// right, down, left, and with Diagonals 4-7 the diagonals; nothing for any other value.
constexpr std::optional<TDirection> DirectionOfCode(int32_t Code, bool Diagonals = false) {
  const int32_t Last = int32_t(Diagonals ? TDirection::UpLeft : TDirection::Left);
  if (Code < 0 || Code > Last) return std::nullopt;
  return TDirection(Code);
}

// The input's four-way direction, numbered as on a keypad.
enum class TKeypad : int { None = 0, Down = 2, Left = 4, Right = 6, Up = 8 };

// A keypad number as a direction; nothing for none or any other value.
constexpr std::optional<TDirection> DirectionOfKeypad(int Keypad) {
  switch (TKeypad(Keypad)) {
    case TKeypad::Down:
      return TDirection::Down;
    case TKeypad::Left:
      return TDirection::Left;
    case TKeypad::Right:
      return TDirection::Right;
    case TKeypad::Up:
      return TDirection::Up;
    default:
      return std::nullopt;
  }
}

// A sprite direction as a keypad number; none for a stray byte.
constexpr TKeypad KeypadOf(TDirection D) {
  switch (D) {
    case TDirection::Up:
      return TKeypad::Up;
    case TDirection::Right:
      return TKeypad::Right;
    case TDirection::Down:
      return TKeypad::Down;
    case TDirection::Left:
      return TKeypad::Left;
    default:
      return TKeypad::None;
  }
}

// The facing argument of the teleport and placing commands: 0 keeps the facing, 1 up, 2 right,
// 3 down, 4 left. An argument read from data becomes one as it is, whatever its number.
enum class TTeleportFacing : int32_t { Keep = 0, Up, Right, Down, Left };

// The direction a teleport facing turns the character to; nothing (the facing is kept) for keep
// and any other value.
constexpr std::optional<TDirection> DirectionOfTeleportFacing(TTeleportFacing Facing) {
  switch (Facing) {
    case TTeleportFacing::Up:
      return TDirection::Up;
    case TTeleportFacing::Right:
      return TDirection::Right;
    case TTeleportFacing::Down:
      return TDirection::Down;
    case TTeleportFacing::Left:
      return TDirection::Left;
    default:
      return std::nullopt;
  }
}

// A side of a tile, the coding of passability: the tile set's passage bits 0-3 open the sides
// in this order. None is a move that crosses no side (a jump, a diagonal, standing still) and
// asks whether the tile is open at all.
enum class TSide : uint8_t { Down, Left, Right, Up, None };

// A number of the side coding as a side; none for any value beyond the four sides.
constexpr TSide SideOfCode(int32_t Code) { return Code >= 0 && Code <= 3 ? TSide(Code) : TSide::None; }

// The passage bit that opens side S; 0 for none.
constexpr int32_t SideBit(TSide S) { return S == TSide::None ? 0 : 1 << int32_t(S); }

// The side of its own tile a step in direction D leaves by; none for a diagonal or a stray byte.
constexpr TSide SideToward(TDirection D) {
  switch (D) {
    case TDirection::Up:
      return TSide::Up;
    case TDirection::Right:
      return TSide::Right;
    case TDirection::Down:
      return TSide::Down;
    case TDirection::Left:
      return TSide::Left;
    default:
      return TSide::None;
  }
}

// The opposite side: the side of the tile ahead that a step leaving by S enters by.
constexpr TSide OppositeSide(TSide S) {
  switch (S) {
    case TSide::Down:
      return TSide::Up;
    case TSide::Left:
      return TSide::Right;
    case TSide::Right:
      return TSide::Left;
    case TSide::Up:
      return TSide::Down;
    default:
      return TSide::None;
  }
}
