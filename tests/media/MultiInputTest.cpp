/*
 * Checks how TMultiInput turns keyboard, mouse, Alt and joystick state into per-frame button sets,
 * repeat pulses and a direction, using fakes in place of the platform. A Rig owns the fakes and
 * builds a TMultiInput on them. FakeTimers::Tick runs one poll, which records what is held and ORs
 * in the edges seen since the last poll. Update then publishes State, NewlyPressed, Repeat and
 * Direction, so a frame is always a Tick followed by Update. One test runs the default-constructed
 * object on the headless backend instead, where a virtual-clock Sleep lets the poll run.
 */
#include "media/MultiInput.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/KeyState.h"
#include "platform/headless/Headless.h"
#include "tests/media/InputFakes.h"

namespace {

namespace vk = platform::vk;
using inputfakes::FakeApp;
using inputfakes::FakeJoystick;
using inputfakes::FakeTimers;

// Letter codes run on from KeyA, so 'Z' is KeyA + 25.
constexpr int KeyZ = vk::KeyA + ('Z' - 'A');

// Turns a button index into its mask in the 32-bit sets that State, NewlyPressed and Repeat
// return.
constexpr uint32_t Bit(int Button) { return uint32_t(1) << Button; }

// The fakes are declared before Input, so they are built before it and destroyed after it.
struct Rig {
  platform::KeyState Keys;
  FakeApp App;
  FakeTimers Timers;
  FakeJoystick Joystick;
  std::unique_ptr<TMultiInput> Input;

  Rig() { Make(); }
  void Make() {
    // Destroys the old object before the new one is built, so two never exist against the same
    // fakes at once.
    Input.reset();
    Input = std::make_unique<TMultiInput>(Keys, App, Timers, Joystick);
  }
  // One frame: a poll (more happen in a real frame, but one is enough for the bits) and Update.
  void Frame() {
    // Tick plays the part of the poll timer firing.
    Timers.Tick();
    Input->Update();
  }
};

TEST(TMultiInput, DefaultKeyTable) {
  Rig R;
  const auto& T = R.Input->KeyTable();
  // Pads a row to the table's eight codes per button with zeros, so a row with fewer keys compares
  // equal.
  const auto Row = [](std::initializer_list<int32_t> Codes) {
    std::array<int32_t, 8> A{};
    std::copy(Codes.begin(), Codes.end(), A.begin());
    return A;
  };
  EXPECT_EQ(T[0], Row({0x28, 0x62, 'J'}));
  EXPECT_EQ(T[1], Row({0x25, 0x64, 'H'}));
  EXPECT_EQ(T[2], Row({0x27, 0x66, 'L'}));
  EXPECT_EQ(T[3], Row({0x26, 0x68, 'K'}));
  EXPECT_EQ(T[4], Row({0x20, 0x0D, 0, 'Z'}));
  EXPECT_EQ(T[5], Row({0x1B, 0x60, 0x2D, 'X', 'C', 'V', 'B', 'N'}));
  // Rows 6 to 9 hold no keys.
  for (int B = 6; B < 10; ++B) EXPECT_EQ(T[size_t(B)], Row({})) << B;
  // Each digit row D holds 0x60 + D and the character '0' + D, e.g. D = 5 gives 0x65 and '5'.
  for (int D = 0; D < 10; ++D) EXPECT_EQ(T[size_t(10 + D)], Row({0x60 + D, '0' + D})) << D;
  // Rows 20 to 24 hold one code each.
  EXPECT_EQ(T[20], Row({0x6B}));
  EXPECT_EQ(T[21], Row({0x6D}));
  EXPECT_EQ(T[22], Row({0x6A}));
  EXPECT_EQ(T[23], Row({0x6F}));
  EXPECT_EQ(T[24], Row({0x6E}));
}

TEST(TMultiInput, TapBetweenTwoFramesIsReportedOnTheNextUpdate) {
  Rig R;
  R.Frame();
  // Down and up again before any poll: only the edge the pump recorded is left.
  R.Keys.Set(KeyZ, true);
  R.Keys.Set(KeyZ, false);
  // The first poll keeps the edge even though the key is already up. The second shows that the
  // edge waits for Update rather than being lost at the next poll.
  R.Timers.Tick();
  R.Timers.Tick();
  R.Input->Update();
  EXPECT_EQ(R.Input->NewlyPressed(), Bit(InputDecision));
  // The key was up at every poll, so nothing counts as held.
  EXPECT_EQ(R.Input->State(), 0u);
  EXPECT_EQ(R.Input->Repeat(), 0u) << "repeat needs the button held";
  R.Frame();
  EXPECT_EQ(R.Input->NewlyPressed(), 0u);

  // Numeric pad 0 is both cancel and digit 0: one tap sets both.
  R.Keys.Set(vk::NumPad0, true);
  R.Keys.Set(vk::NumPad0, false);
  R.Frame();
  EXPECT_EQ(R.Input->NewlyPressed(), Bit(InputCancel) | Bit(InputDigit0));
}

TEST(TMultiInput, TapThroughTheHeadlessPumpAndVirtualClock) {
  auto& B = platform::headless::InstallHeadless();
  {
    // Headless input: the default constructor takes the platform's own parts, and key events go in
    // through the pump.
    TMultiInput Input;
    B.App().KeyEvent(vk::Return, true);
    B.App().KeyEvent(vk::Return, false);
    Input.Update();
    // The events are only recorded until a poll runs, and no virtual time has passed yet.
    EXPECT_EQ(Input.NewlyPressed(), 0u) << "no poll yet";
    // Ten virtual milliseconds let the poll timer run once.
    B.Clock().Sleep(10);
    Input.Update();
    EXPECT_EQ(Input.NewlyPressed(), Bit(InputDecision));
    // The headless backend offers no usable joystick.
    EXPECT_TRUE(Input.JoystickUnusable());
  }
  // The inner scope has already destroyed Input before the backend is uninstalled.
  platform::Install(nullptr);
}

TEST(TMultiInput, HeldButtonRepeatsOnCounter1_24_28_32) {
  Rig R;
  R.Keys.Set(vk::Return, true);
  std::vector<int> Pulses;
  // A held button pulses on its first frame, again on frame 24, then every fourth frame (28, 32,
  // 36, 40). Only frame 1 is newly pressed.
  for (int Frame = 1; Frame <= 40; ++Frame) {
    R.Frame();
    if (R.Input->Repeat() == Bit(InputDecision)) Pulses.push_back(Frame);
    EXPECT_EQ(R.Input->NewlyPressed(), Frame == 1 ? Bit(InputDecision) : 0u) << Frame;
  }
  EXPECT_EQ(Pulses, (std::vector<int>{1, 24, 28, 32, 36, 40}));

  // Let go: no pulses, and the counter waits; taking it up again restarts from 1.
  R.Keys.Set(vk::Return, false);
  for (int I = 0; I < 10; ++I) {
    R.Frame();
    EXPECT_EQ(R.Input->Repeat(), 0u);
  }
  R.Keys.Set(vk::Return, true);
  Pulses.clear();
  for (int Frame = 1; Frame <= 30; ++Frame) {
    R.Frame();
    if (R.Input->Repeat() == Bit(InputDecision)) Pulses.push_back(Frame);
  }
  EXPECT_EQ(Pulses, (std::vector<int>{1, 24, 28}));
}

// When several buttons are newly pressed together, Repeat tracks only the highest index. Here
// cancel (5) beats down (0).
TEST(TMultiInput, RepeatFollowsTheHighestNewlyPressedButton) {
  Rig R;
  R.Keys.Set(vk::Down, true);    // button 0
  R.Keys.Set(vk::Escape, true);  // button 5
  R.Frame();
  EXPECT_EQ(R.Input->Repeat(), Bit(InputCancel));
  // Cancel let go: down is still held but is not the repeat button, so nothing repeats.
  R.Keys.Set(vk::Escape, false);
  // Down stays held, but the repeat button is gone, so no pulse comes at frame 24 or later.
  for (int I = 0; I < 30; ++I) {
    R.Frame();
    EXPECT_EQ(R.Input->Repeat(), 0u);
  }
}

// The second Update finds no new edge, which clears NewlyPressed and Repeat while State keeps the
// held key.
TEST(TMultiInput, UpdateTwiceLeavesNothingNewlyPressed) {
  Rig R;
  R.Keys.Set(KeyZ, true);
  R.Timers.Tick();
  R.Input->UpdateTwice();
  EXPECT_EQ(R.Input->NewlyPressed(), 0u);
  EXPECT_EQ(R.Input->Repeat(), 0u);
  EXPECT_EQ(R.Input->State(), Bit(InputDecision));
}

TEST(TMultiInput, AltBlocksKeysButNotMouseShiftOrCtrl) {
  struct Case {
    const char* Name;
    int Key;
    uint32_t Expected;
  };
  const Case Cases[] = {
      {"Z", KeyZ, 0},
      {"digit 5", vk::Key0 + 5, 0},
      {"left mouse", vk::LButton, Bit(InputMouseLeft)},
      {"right mouse", vk::RButton, Bit(InputMouseRight)},
      {"Shift", vk::Shift, Bit(InputShift)},
      {"Ctrl", vk::Control, Bit(InputCtrl)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Rig R;
    // vk::Menu stands for Alt here.
    R.Keys.Set(vk::Menu, true);
    R.Keys.Set(C.Key, true);
    R.Frame();
    EXPECT_EQ(R.Input->State(), C.Expected);
    EXPECT_EQ(R.Input->NewlyPressed(), C.Expected);
  }

  // A key tapped under Alt is gone when Alt is let go.
  Rig R;
  R.Keys.Set(vk::Menu, true);
  R.Keys.Set(KeyZ, true);
  R.Keys.Set(KeyZ, false);
  R.Frame();
  R.Keys.Set(vk::Menu, false);
  R.Frame();
  EXPECT_EQ(R.Input->NewlyPressed(), 0u);
}

// Direction uses numeric-pad values: 2 down, 4 left, 6 right, 8 up, 0 none. A key added on a later
// frame overrides the other axis, and opposite keys on one axis cancel that axis only.
TEST(TMultiInput, DirectionNewestAxisWins) {
  struct Case {
    const char* Name;
    std::vector<std::vector<int>> Steps;  // keys held at each frame
    int Expected;
  };
  const Case Cases[] = {
      {"nothing", {{}}, 0},
      {"down", {{vk::Down}}, 2},
      {"left", {{vk::Left}}, 4},
      {"right", {{vk::Right}}, 6},
      {"up", {{vk::Up}}, 8},
      {"left then up", {{vk::Left}, {vk::Left, vk::Up}}, 8},
      {"up then left", {{vk::Up}, {vk::Up, vk::Left}}, 4},
      {"right then down", {{vk::Right}, {vk::Right, vk::Down}}, 2},
      {"down then right", {{vk::Down}, {vk::Down, vk::Right}}, 6},
      {"both at once, vertical last alone", {{vk::Left, vk::Down}}, 6 - 2},
      {"left and right cancel", {{vk::Left, vk::Right}}, 0},
      {"left and right cancel, up stays", {{vk::Left}, {vk::Left, vk::Right, vk::Up}}, 8},
      {"up and down cancel, left stays", {{vk::Up, vk::Down, vk::Left}}, 4},
      {"keypad keys", {{vk::NumPad0 + 6}, {vk::NumPad0 + 6, vk::NumPad0 + 2}}, 2},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Rig R;
    std::set<int> Held;
    for (const auto& Step : C.Steps) {
      // Each step first releases the previous step's keys, then presses its own, so a key listed
      // in two steps stays down with no new edge.
      for (int K : Held) R.Keys.Set(K, false);
      Held = std::set<int>(Step.begin(), Step.end());
      for (int K : Held) R.Keys.Set(K, true);
      R.Frame();
    }
    EXPECT_EQ(R.Input->Direction(), C.Expected);
  }
}

// While the app is inactive, one poll is enough to clear all four results, and Update keeps them
// cleared.
TEST(TMultiInput, InactiveClearsEveryField) {
  Rig R;
  R.Keys.Set(vk::Return, true);
  R.Keys.Set(vk::Left, true);
  R.Frame();
  ASSERT_NE(R.Input->State(), 0u);
  ASSERT_NE(R.Input->NewlyPressed(), 0u);
  ASSERT_NE(R.Input->Repeat(), 0u);
  ASSERT_NE(R.Input->Direction(), 0);
  R.App.ActiveFlag = false;
  R.Timers.Tick();
  EXPECT_EQ(R.Input->State(), 0u);
  EXPECT_EQ(R.Input->NewlyPressed(), 0u);
  EXPECT_EQ(R.Input->Repeat(), 0u);
  EXPECT_EQ(R.Input->Direction(), 0);
  R.Input->Update();
  EXPECT_EQ(R.Input->State(), 0u);

  // Focus back with the keys still down: they count as pressed anew.
  R.App.ActiveFlag = true;
  R.Frame();
  EXPECT_EQ(R.Input->NewlyPressed(), Bit(InputDecision) | Bit(InputLeft));
}

// Each case sets one stick position and button set and reads State after one frame. Buttons 1 and
// 3 give decision, 2 gives cancel, 4 to 6 give Shift, and 7 gives nothing.
TEST(TMultiInput, JoystickAxesAndButtons) {
  // Range 0..65535: centre 32767, dead zone 32767 * 25 / 100 = 8191, so 24576..40958 is still.
  struct Case {
    const char* Name;
    uint32_t X, Y, Buttons;
    uint32_t Expected;
  };
  const Case Cases[] = {
      {"centre", 32767, 32767, 0, 0},
      {"x at the low bound", 24576, 32767, 0, 0},
      {"x below it", 24575, 32767, 0, Bit(InputLeft)},
      {"x at the high bound", 40958, 32767, 0, 0},
      {"x above it", 40959, 32767, 0, Bit(InputRight)},
      {"y below", 32767, 24575, 0, Bit(InputUp)},
      {"y above", 32767, 40959, 0, Bit(InputDown)},
      {"corner", 0, 65535, 0, Bit(InputLeft) | Bit(InputDown)},
      {"button 1", 32767, 32767, 1u << 0, Bit(InputDecision)},
      {"button 2", 32767, 32767, 1u << 1, Bit(InputCancel)},
      {"button 3", 32767, 32767, 1u << 2, Bit(InputDecision)},
      {"button 4", 32767, 32767, 1u << 3, Bit(InputShift)},
      {"button 5", 32767, 32767, 1u << 4, Bit(InputShift)},
      {"button 6", 32767, 32767, 1u << 5, Bit(InputShift)},
      {"button 7", 32767, 32767, 1u << 6, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Rig R;
    // The device count has to be set before Make, because the constructor decides whether the
    // joystick is usable.
    R.Joystick.Devices = 1;
    R.Make();
    ASSERT_FALSE(R.Input->JoystickUnusable());
    R.Joystick.Now = {C.X, C.Y, C.Buttons};
    R.Frame();
    EXPECT_EQ(R.Input->State(), C.Expected);
  }
}

TEST(TMultiInput, JoystickMissingOrUnreadableIsSkipped) {
  Rig None;  // no devices
  EXPECT_TRUE(None.Input->JoystickUnusable());
  None.Frame();
  EXPECT_EQ(None.Input->State(), 0u);

  Rig Broken;
  Broken.Joystick.Devices = 1;
  Broken.Joystick.Readable = false;
  Broken.Make();
  EXPECT_TRUE(Broken.Input->JoystickUnusable());

  // Usable at start, then unplugged: the poll goes on with the keyboard alone.
  Rig Unplugged;
  Unplugged.Joystick.Devices = 1;
  Unplugged.Make();
  // Readable turns false only after construction, so the joystick was accepted and then fails
  // while polling.
  Unplugged.Joystick.Readable = false;
  Unplugged.Keys.Set(vk::Up, true);
  Unplugged.Frame();
  EXPECT_EQ(Unplugged.Input->State(), Bit(InputUp));
}

TEST(TMultiInput, NoTimerIsTheOutOfResourcesError) {
  platform::KeyState Keys;
  FakeApp App;
  FakeTimers Timers;
  FakeJoystick Joystick;
  // Refuse makes the timer fake decline, and construction must then throw EOutOfResources.
  Timers.Refuse = true;
  try {
    TMultiInput Input(Keys, App, Timers, Joystick);
    FAIL() << "no error";
  } catch (const EOutOfResources& E) {
    EXPECT_STREQ(E.what(), "タイマーを取得できません");
  }
}

}  // namespace
