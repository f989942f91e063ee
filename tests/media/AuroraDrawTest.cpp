/*
 * Runs TAuroraDraw's frame pacer, hot keys, presentation and mouse mapping against the headless
 * backend, whose clock moves only when something sleeps on it, so every time checked is exact.
 * DrawRig installs that backend with a 60 Hz rate and a lag limit of 20 frames before each test
 * and removes it when the test ends. The fill test installs and removes the backend itself,
 * because it uses a bare board with no DrawRig.
 */
#include "media/AuroraDraw.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/headless/Headless.h"

namespace {

struct DrawRig {
  platform::headless::HeadlessBackend& B = platform::headless::InstallHeadless();
  TAuroraDraw Draw;
  DrawRig() {
    Draw.SetFrameRate(60);
    Draw.SetMaxLag(20);
    Draw.Initialize();
    Draw.ResetTiming();
  }
  // Clears the installed backend so the next test starts with none.
  ~DrawRig() { platform::Install(nullptr); }
};

}  // namespace

TEST(AuroraDrawSchedule, SlotsOpenAtBasePlusNPeriodsAndReanchorEverySecond) {
  DrawRig R;
  const double Base = R.Draw.FrameBase();
  std::vector<uint32_t> Times;
  for (int I = 0; I < 60; ++I) {
    R.Draw.WaitFrame();
    Times.push_back(R.Draw.ElapsedTime());
  }
  // Wait n (from 0) returns once the clock is past base + n x 16.67 ms, but never before the
  // 1 ms sleep that starts every wait.
  for (int N = 1; N < 60; ++N) {
    // Slot N is Base + N x 1000/60 ms. For example, with Base 0 and N = 1 the slot is 16.67, so
    // the wait must return at floor 16 plus 1, which is 17.
    const double Slot = Base + N * (1000.0 / 60);
    EXPECT_EQ(Times[size_t(N)], uint32_t(std::floor(Slot)) + 1) << "frame " << N;
  }
  // After 60 waits the base has moved by exactly one second and the count has restarted at 0, so
  // each second's slots are reckoned from a fresh base.
  EXPECT_EQ(R.Draw.FrameBase(), Base + 1000);
  EXPECT_EQ(R.Draw.FrameCount(), 0);
  // The next second's slots follow the moved base exactly.
  R.Draw.WaitFrame();
  R.Draw.WaitFrame();
  EXPECT_EQ(R.Draw.ElapsedTime(), uint32_t(std::floor(Base + 1000 + 1000.0 / 60)) + 1);
}

TEST(AuroraDrawSchedule, MoreThanMaxLagBehindRestartsFromNow) {
  DrawRig R;
  for (int I = 0; I < 5; ++I) R.Draw.WaitFrame();
  // 340 ms is about 20.4 periods of 16.67 ms. The count of 6 shows this is not over the limit of
  // 20, so the wait keeps the old schedule.
  R.B.Clock().Sleep(20 * 17);  // 20 frames behind: still catching up
  R.Draw.WaitFrame();
  EXPECT_EQ(R.Draw.FrameCount(), 6);
  R.B.Clock().Sleep(22 * 17);  // more than 20 behind: the schedule restarts
  const uint32_t Before = R.Draw.ElapsedTime();
  R.Draw.WaitFrame();
  // The new base is the clock after the 1 ms sleep that opens the wait, and that wait counts as
  // frame 1 of the new schedule.
  EXPECT_EQ(R.Draw.FrameBase(), Before + 1);
  EXPECT_EQ(R.Draw.FrameCount(), 1);
}

TEST(AuroraDrawSchedule, OneWaitLongerThanTwoPeriodsRestarts) {
  DrawRig R;
  for (int I = 0; I < 3; ++I) R.Draw.WaitFrame();
  // Something in the message pump holds the wait up for 40 ms.
  bool Stalled = false;
  // The timer fires 5 ms into the wait, while messages are pumped, and sleeps 40 ms once, which is
  // more than 2 x 16.67. The flag keeps a second firing from stalling again.
  R.B.GetTimers().Start(5, platform::TimerThread::Main, [&] {
    if (!Stalled) Stalled = true, R.B.Clock().Sleep(40);
  });
  R.Draw.WaitFrame();
  ASSERT_TRUE(Stalled);
  EXPECT_EQ(R.Draw.FrameCount(), 0);
  // A count of 0 and a base equal to now mean the schedule restarted when the wait returned,
  // rather than counting the stall as missed frames.
  EXPECT_EQ(R.Draw.FrameBase(), double(R.Draw.ElapsedTime()));
}

TEST(AuroraDrawSchedule, FramesBehindRoundsHalvesToEven) {
  DrawRig R;
  R.Draw.SetFrameRate(50);  // 20 ms a frame
  R.Draw.ResetTiming();
  const struct {
    uint32_t Sleep;
    int Behind;
  } Cases[] = {{10, 0}, {20, 2}, {20, 2}, {10, 3}, {10, 4}, {20, 4}};  // 0.5, 1.5, 2.5, 3, 3.5, 4.5
  for (const auto& C : Cases) {
    R.B.Clock().Sleep(C.Sleep);
    EXPECT_EQ(R.Draw.FramesBehind(), C.Behind) << "at " << R.Draw.ElapsedTime();
  }
}

TEST(AuroraDrawHotKeys, ActOnlyInsideTheIdleHandler) {
  DrawRig R;
  R.Draw.SetScreenMode(TScreenMode::smWindow);
  R.B.App().KeyEvent(platform::vk::F(12), true);  // outside: nothing
  R.B.App().KeyEvent(platform::vk::F(12), false);
  int Passes = 0;
  R.Draw.OnMain = [&](bool&) {
    ++Passes;
    // F5 is expected to switch the zoom on and F4 to switch from window to full screen, as checked
    // after Idle returns.
    R.B.App().KeyEvent(platform::vk::F(5), true);
    R.B.App().KeyEvent(platform::vk::F(5), false);
    R.B.App().KeyEvent(platform::vk::F(4), true);  // Alt is not held: toggles the mode
    R.B.App().KeyEvent(platform::vk::F(4), false);
    // F12 must leave the handler at once, so the next line never runs. Idle then reports false and
    // Running turns false.
    R.B.App().KeyEvent(platform::vk::F(12), true);
    ADD_FAILURE() << "F12 did not unwind";
  };
  EXPECT_FALSE(R.Draw.Idle());  // the reset is swallowed by the idle handler
  EXPECT_EQ(Passes, 1);
  EXPECT_TRUE(R.Draw.ScreenZoom());
  EXPECT_EQ(R.Draw.ScreenMode(), TScreenMode::smFullScreen);
  EXPECT_FALSE(R.Draw.Running());
}

TEST(AuroraDrawHotKeys, AltF4IsNotTheFullScreenKeyButAltEnterIs) {
  DrawRig R;
  R.Draw.SetScreenMode(TScreenMode::smWindow);
  R.Draw.OnMain = [&](bool&) {
    // Alt stays held for both keys: F4 with it leaves the mode alone, and Return with it switches
    // to full screen.
    R.B.App().KeyEvent(platform::vk::Menu, true);
    R.B.App().KeyEvent(platform::vk::F(4), true);
    EXPECT_EQ(R.Draw.ScreenMode(), TScreenMode::smWindow);
    R.B.App().KeyEvent(platform::vk::Return, true);
    EXPECT_EQ(R.Draw.ScreenMode(), TScreenMode::smFullScreen);
  };
  R.Draw.Idle();
}

TEST(AuroraDrawPresent, PlacesThePictureByModeAndZoom) {
  DrawRig R;
  // Full screen at high resolution without zoom centres the 320 x 240 picture in 640 x 480: (640 −
  // 320) / 2 = 160 and (480 − 240) / 2 = 120. Zoom or low resolution places it at 0,0.
  const struct {
    TScreenMode Mode;
    bool Zoom, Low;
    platform::Rect Dest;
  } Cases[] = {
      {TScreenMode::smWindow, false, true, {0, 0, 320, 240}},
      {TScreenMode::smWindow, true, true, {0, 0, 640, 480}},
      {TScreenMode::smFullScreen, false, true, {0, 0, 320, 240}},
      {TScreenMode::smFullScreen, false, false, {160, 120, 480, 360}},
      {TScreenMode::smFullScreen, true, false, {0, 0, 640, 480}},
  };
  for (const auto& C : Cases) {
    R.Draw.SetScreenMode(C.Mode);
    R.Draw.SetLowResolution(C.Low);
    R.Draw.SetScreenZoom(C.Zoom);
    // FillRect takes red in the low byte: 0x0000FF arrives as pure red, 0xF800 in 5-6-5. Present
    // always hands the video the whole 320 x 240 board, whatever the destination.
    R.Draw.Board()->FillRect({0, 0, 320, 240}, 0x0000FF);
    R.Draw.Present();
    const auto& V = R.B.Video();
    EXPECT_EQ(V.LastDest.Left, C.Dest.Left);
    EXPECT_EQ(V.LastDest.Top, C.Dest.Top);
    EXPECT_EQ(V.LastDest.Right, C.Dest.Right);
    EXPECT_EQ(V.LastDest.Bottom, C.Dest.Bottom);
    EXPECT_EQ(V.FullScreen, C.Mode == TScreenMode::smFullScreen);
    ASSERT_EQ(V.Picture.size(), 320u * 240u);
    EXPECT_EQ(V.Picture[0], 0xF800);
  }
}

TEST(AuroraDrawMouse, MapsBetweenScreenAndGame) {
  DrawRig R;
  R.Draw.SetScreenMode(TScreenMode::smFullScreen);
  R.Draw.SetLowResolution(false);
  // The picture sits at 160,120, so screen point 200,130 is game point 40,10. With zoom the
  // picture fills the screen at double size, giving 100,65, and game point 7,9 maps back to screen
  // 14,18.
  R.B.Video().MouseX = 200, R.B.Video().MouseY = 130;
  int X = 0, Y = 0;
  R.Draw.GetGameMousePos(X, Y);
  EXPECT_EQ(X, 40);
  EXPECT_EQ(Y, 10);
  R.Draw.SetScreenZoom(true);
  R.Draw.GetGameMousePos(X, Y);
  EXPECT_EQ(X, 100);
  EXPECT_EQ(Y, 65);
  R.Draw.SetGameMousePos(7, 9);
  EXPECT_EQ(R.B.Video().MouseX, 14);
  EXPECT_EQ(R.B.Video().MouseY, 18);
}

TEST(AuroraBoardFill, BrightnessScalesTheColour) {
  platform::headless::InstallHeadless();
  TAuroraBoard Board;
  Board.SetSize(4, 4);
  // Brightness 100 keeps the colour: 0x80 per channel gives 16, 32, 16 in 5-6-5. Below 100 it
  // scales toward black, so 50 takes red 255 to 127, and 127 >> 3 = 15. Above 100 it moves toward
  // white, so 150 lifts black to 127 per channel and 200 lifts it to full white.
  const struct {
    int Brightness;
    uint32_t Colour;
    uint16_t Pixel;
  } Cases[] = {
      {100, 0x808080, uint16_t(16 << 11 | 32 << 5 | 16)},
      {0, 0xFFFFFF, 0},
      {200, 0x000000, 0xFFFF},
      {50, 0x0000FF, uint16_t((127 >> 3) << 11)},
      {150, 0x000000, uint16_t((127 >> 3) << 11 | (127 >> 2) << 5 | (127 >> 3))},
  };
  for (const auto& C : Cases) {
    Board.SetBrightness(C.Brightness);
    Board.FillRect({1, 1, 3, 3}, C.Colour);
    EXPECT_EQ(Board.ScanLine(1)[1], C.Pixel) << C.Brightness;
    EXPECT_EQ(Board.ScanLine(0)[0], 0) << "outside the rectangle";
  }
  platform::Install(nullptr);
}
