// The keyboard, the mouse buttons and the first joystick as 25 logical buttons (10 in the older
// edition). A 10 ms poll on
// a timer thread collects what is held and the rising edges; once a frame `Update` turns them
// into the snapshot the game reads: buttons held, newly pressed, a key-repeat pulse and a
// four-way direction.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace platform {
class App;
class Clock;
class Joystick;
class KeyState;
class Timers;
}  // namespace platform

// Bit i of every button set is button i.
enum TInputButton : int {
  InputDown = 0,
  InputLeft = 1,
  InputRight = 2,
  InputUp = 3,
  InputDecision = 4,
  InputCancel = 5,
  InputMouseLeft = 6,
  InputMouseRight = 7,
  InputShift = 8,
  InputCtrl = 9,
  InputDigit0 = 10,  // digits 0..9 are buttons 10..19
  InputPlus = 20,
  InputMinus = 21,
  InputMultiply = 22,
  InputDivide = 23,
  InputDecimal = 24,
};
constexpr int InputButtonCount = 25;
// The older edition's input has buttons 0..9 only (16-bit sets: no digits or operators).
constexpr int PrimeInputButtonCount = 10;
constexpr int InputKeysPerButton = 8;

// The class library's out-of-resources error ("タイマーを取得できません" when no timer can be made).
class EOutOfResources : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TMultiInput {
 public:
  using TKeyTable = std::array<std::array<int32_t, InputKeysPerButton>, InputButtonCount>;

  // Reads the installed backend's keys, focus, timers and joystick.
  TMultiInput();
  // Reads the given devices; they must outlive the object. Clock times the older edition's
  // joystick check; without one the check takes no time.
  TMultiInput(platform::KeyState& Keys, const platform::App& App, platform::Timers& Timers,
              platform::Joystick& Joystick, const platform::Clock* Clock = nullptr);
  ~TMultiInput();
  TMultiInput(const TMultiInput&) = delete;
  TMultiInput& operator=(const TMultiInput&) = delete;

  // Both run in the constructor; the poll reads what they set without a lock, so they are not
  // to be called again while it runs.
  void SetDefaultKeys();
  void InitJoystick();
  // Main thread, once a frame.
  void Update();
  // The second pass leaves newly pressed and repeat empty unless a poll fell between.
  void UpdateTwice();
  // Timer thread, every 10 ms.
  void Poll();

  // The snapshot of the last `Update` (button sets; the direction a TKeypad number). All 0
  // while the application is inactive.
  uint32_t State() const { return FState.load(std::memory_order_relaxed); }
  uint32_t NewlyPressed() const { return FNewlyPressed.load(std::memory_order_relaxed); }
  uint32_t Repeat() const { return FRepeat.load(std::memory_order_relaxed); }
  int Direction() const { return FDirection.load(std::memory_order_relaxed); }
  bool IsHeld(int Button) const { return (State() >> Button & 1) != 0; }
  bool IsPressed(int Button) const { return (NewlyPressed() >> Button & 1) != 0; }
  bool IsRepeated(int Button) const { return (Repeat() >> Button & 1) != 0; }

  const TKeyTable& KeyTable() const { return FKeyTable; }
  bool JoystickUnusable() const { return FJoystickUnusable; }
  int RepeatInterval() const { return FRepeatInterval; }

 private:
  void UpdateRepeat(uint32_t State, uint32_t Pressed);
  void UpdateDirection(uint32_t State);
  void NoteKeysUsed();

  platform::KeyState& FKeys;
  const platform::App& FApp;
  platform::Timers& FTimers;
  platform::Joystick& FJoystick;
  const platform::Clock* FClock;
  int FButtonCount;
  bool FJoystickShift;  // joystick buttons 4 to 6 hold Shift (the newer edition only)

  int FJoystickNumber = 0;
  int FRepeatInterval = 4;
  TKeyTable FKeyTable{};
  int FTimerId = 0;
  // Shared with the poll: the live bits are written whole by it, the accumulator is ORed into
  // by it and taken and cleared by `Update` in one exchange.
  std::atomic<uint32_t> FLiveBits{0};
  std::atomic<uint32_t> FPressedAccumulator{0};
  // The snapshot; atomic only because an inactive poll clears it.
  std::atomic<uint32_t> FState{0};
  std::atomic<uint32_t> FNewlyPressed{0};
  std::atomic<uint32_t> FRepeat{0};
  uint32_t FJoyXLow = 0, FJoyXHigh = 0, FJoyYLow = 0, FJoyYHigh = 0;
  int FRepeatButton = 0;
  int64_t FRepeatCounter = 0;
  int FLastSingleAxis = 0;  // 0 vertical, 1 horizontal
  std::atomic<int> FDirection{0};
  bool FJoystickUnusable = true;
  // Virtual keys the poll looks at: those of the key table, the mouse buttons, Shift and Ctrl.
  std::array<bool, 256> FKeyUsed{};
};

// The one input object, made by the main form before the first frame and kept for the whole run.
// The scenes read it without asking; the game layer's readers (its host's default answers, the
// hero's keys) still take none for no key held.
extern TMultiInput* MultiInput;
