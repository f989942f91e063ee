// The older edition's input: ten buttons over 16-bit sets, its default keys, and a joystick
// check that gives up on a device too slow to read.
#include <gtest/gtest.h>

#include <memory>

#include "media/MultiInput.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "tests/data/EditionGuard.h"
#include "tests/media/InputFakes.h"

namespace {

namespace vk = platform::vk;

// Letter key codes are contiguous from KeyA.
constexpr int Key(char C) { return vk::KeyA + (C - 'A'); }
constexpr uint32_t Bit(int Button) { return uint32_t(1) << Button; }

// Time moves only when a test moves it: Sleep adds to Now, and Now starts at 1000 and can be
// changed directly from a read callback.
class FakeClock final : public platform::Clock {
 public:
  uint32_t Millis() const override { return Now; }
  void Sleep(uint32_t Ms) override { Now += Ms; }
  uint32_t Now = 1000;
};

struct PrimeRig {
  // Declared first, so it is constructed before the TMultiInput below and destroyed after it.
  EditionGuard Prime{TEdition::Prime};
  platform::KeyState Keys;
  inputfakes::FakeApp App;
  inputfakes::FakeTimers Timers;
  inputfakes::FakeJoystick Joystick;
  FakeClock Clock;
  std::unique_ptr<TMultiInput> Input;

  explicit PrimeRig(bool WithJoystick = false) {
    Joystick.Devices = WithJoystick ? 1 : 0;
    Make();
  }
  void Make() {
    Input.reset();
    // The clock pointer is passed so that the joystick timing at construction reads the fake time.
    Input = std::make_unique<TMultiInput>(Keys, App, Timers, Joystick, &Clock);
  }
  void Frame() {
    Timers.Tick();
    Input->Update();
  }
};

}  // namespace

// In this edition only the ten buttons have default keys. Digits and keypad operators set nothing,
// and every row from PrimeInputButtonCount to InputButtonCount is all zeros.
TEST(PrimeInput, DefaultKeysSetTheTenButtonsOnly) {
  // clang-format off
  struct TCase { const char* Name; int Key; uint32_t Expected; };
  const TCase Cases[] = {
      {"Down", vk::Down, Bit(InputDown)}, {"pad 2", vk::NumPad0 + 2, Bit(InputDown)}, {"J", Key('J'), Bit(InputDown)},
      {"Left", vk::Left, Bit(InputLeft)}, {"pad 4", vk::NumPad0 + 4, Bit(InputLeft)}, {"H", Key('H'), Bit(InputLeft)},
      {"Right", vk::Right, Bit(InputRight)}, {"pad 6", vk::NumPad0 + 6, Bit(InputRight)}, {"L", Key('L'), Bit(InputRight)},
      {"Up", vk::Up, Bit(InputUp)}, {"pad 8", vk::NumPad0 + 8, Bit(InputUp)}, {"K", Key('K'), Bit(InputUp)},
      {"Space", vk::Space, Bit(InputDecision)}, {"Return", vk::Return, Bit(InputDecision)}, {"Z", Key('Z'), Bit(InputDecision)},
      {"Escape", vk::Escape, Bit(InputCancel)}, {"pad 0", vk::NumPad0, Bit(InputCancel)}, {"Insert", vk::Insert, Bit(InputCancel)},
      {"X", Key('X'), Bit(InputCancel)}, {"C", Key('C'), Bit(InputCancel)}, {"V", Key('V'), Bit(InputCancel)},
      {"B", Key('B'), Bit(InputCancel)}, {"N", Key('N'), Bit(InputCancel)},
      // No digit or operator buttons.
      {"digit 5", vk::Key0 + 5, 0}, {"pad 5", vk::NumPad0 + 5, 0}, {"pad +", vk::Add, 0}, {"pad .", vk::Decimal, 0},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    PrimeRig R;
    R.Keys.Set(C.Key, true);
    R.Frame();
    EXPECT_EQ(R.Input->State(), C.Expected);
    EXPECT_EQ(R.Input->NewlyPressed(), C.Expected);
  }
  PrimeRig R;
  for (int Button = PrimeInputButtonCount; Button < InputButtonCount; ++Button)
    for (int32_t Code : R.Input->KeyTable()[size_t(Button)]) EXPECT_EQ(Code, 0) << "button " << Button;
}

// Alt blocks keyboard buttons only. Mouse, Shift and Ctrl still come through as 0x40, 0x80, 0x100
// and 0x200 (bits 6 to 9), and the joystick is not affected by Alt.
TEST(PrimeInput, AltBlocksKeysButNotJoystickMouseShiftOrCtrl) {
  // clang-format off
  struct TCase { const char* Name; int Key; inputfakes::FakeJoystick::Position Stick; uint32_t Expected; };
  const TCase Cases[] = {
      {"Z", Key('Z'), {32767, 32767, 0}, 0},
      {"Down", vk::Down, {32767, 32767, 0}, 0},
      {"left mouse", vk::LButton, {32767, 32767, 0}, 0x40},
      {"right mouse", vk::RButton, {32767, 32767, 0}, 0x80},
      {"Shift", vk::Shift, {32767, 32767, 0}, 0x100},
      {"Ctrl", vk::Control, {32767, 32767, 0}, 0x200},
      {"joystick left", 0, {0, 32767, 0}, Bit(InputLeft)},
      {"joystick button 3", 0, {32767, 32767, 1u << 2}, Bit(InputDecision)},
      // The older joystick has no Shift buttons.
      {"joystick button 4", 0, {32767, 32767, 1u << 3}, 0},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    PrimeRig R(true);
    ASSERT_FALSE(R.Input->JoystickUnusable());
    R.Keys.Set(vk::Menu, true);
    if (C.Key != 0) R.Keys.Set(C.Key, true);
    R.Joystick.Now = C.Stick;
    R.Frame();
    EXPECT_EQ(R.Input->State(), C.Expected);
  }
}

// Sixty timed reads may take 500 ms in all. 8 ms each is 480 ms and 9 ms each is 540 ms. One 500
// ms read followed by 59 free ones sits exactly on the limit and is still accepted.
TEST(PrimeInput, AJoystickWhoseSixtyReadsTakeOverHalfASecondIsIgnored) {
  // clang-format off
  struct TCase { const char* Name; uint32_t MsPerRead; uint32_t FirstRead; bool Unusable; };
  const TCase Cases[] = {
      {"8 ms a read", 8, 8, false},
      {"exactly half a second in all", 0, 500, false},
      {"9 ms a read", 9, 9, true},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    PrimeRig R(true);
    int Reads = 0;
    R.Joystick.OnRead = [&] {
      // The first read checks that the device answers; the next sixty are timed.
      ++Reads;
      // Read 1 checks that the device answers and is not timed. Read 2 is the first of the sixty
      // timed reads.
      if (Reads >= 2) R.Clock.Now += Reads == 2 ? C.FirstRead : C.MsPerRead;
    };
    R.Make();
    EXPECT_EQ(R.Input->JoystickUnusable(), C.Unusable);
    // The callback is removed before the frame, so polling no longer moves the clock.
    R.Joystick.OnRead = nullptr;
    R.Joystick.Now = {0, 32767, 1u << 0};
    R.Frame();
    // A joystick found too slow adds nothing to State, even when pushed left with button 1 held.
    EXPECT_EQ(R.Input->State(), C.Unusable ? 0u : Bit(InputLeft) | Bit(InputDecision));
  }
}
