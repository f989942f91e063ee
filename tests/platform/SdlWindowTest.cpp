// Runs under a virtual X display (see CMakeLists.txt): the real backend opens a window and
// shows a frame that reads back as drawn.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "media/AuroraDraw.h"
#include "platform/sdl/Sdl.h"

TEST(SdlWindow, PresentsAFrameThatReadsBackAsDrawn) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
  setenv("KAVREN_READBACK", "1", 1);
  platform::sdl::InstallSdl();
  {
    TAuroraDraw Draw;
    Draw.SetFrameRate(60);
    Draw.SetScreenMode(TScreenMode::smWindow);
    Draw.Initialize();
    TAuroraBoard& Board = *Draw.Board();
    Board.FillRect({0, 0, 160, 240}, 0x0000FF);    // left half red
    Board.FillRect({160, 0, 320, 240}, 0xFF0000);  // right half blue
    for (int I = 0; I < 3; ++I) {
      Draw.Present();
      Draw.ProcessMessages();
    }
    uint32_t Rgb = 0;
    ASSERT_TRUE(platform::sdl::ReadBackPixel(40, 100, Rgb));
    // 5-bit channels may be widened by repeating their top bits.
    EXPECT_EQ(Rgb & 0xF8F8F8, 0xF80000u);
    ASSERT_TRUE(platform::sdl::ReadBackPixel(300, 200, Rgb));
    EXPECT_EQ(Rgb & 0xF8F8F8, 0x0000F8u);
    Draw.Close();
  }
  platform::Install(nullptr);
}

namespace {

void PushKey(bool Down, SDL_Scancode Scan, SDL_Keycode Sym) {
  SDL_Event E{};
  E.type = Down ? SDL_KEYDOWN : SDL_KEYUP;
  E.key.state = Down ? SDL_PRESSED : SDL_RELEASED;
  E.key.keysym.scancode = Scan;
  E.key.keysym.sym = Sym;
  SDL_PushEvent(&E);
}

}  // namespace

TEST(SdlKeys, SharedKeysStayDownWhileEitherIsHeldAndLettersFollowTheLayout) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
  platform::sdl::InstallSdl();
  auto& App = platform::Current().GetApp();
  const auto& Keys = platform::Current().Keys();
  using namespace platform::vk;

  PushKey(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
  PushKey(true, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT);
  PushKey(false, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
  App.ProcessMessages();
  EXPECT_TRUE(Keys.IsDown(Shift));
  PushKey(false, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT);
  App.ProcessMessages();
  EXPECT_FALSE(Keys.IsDown(Shift));

  // On a German layout the key in the place of the US "Y" gives "Z".
  PushKey(true, SDL_SCANCODE_Y, SDLK_z);
  App.ProcessMessages();
  EXPECT_TRUE(Keys.IsDown(KeyA + ('Z' - 'A')));
  EXPECT_FALSE(Keys.IsDown(KeyA + ('Y' - 'A')));
  PushKey(false, SDL_SCANCODE_Y, SDLK_y);  // released as whatever it now says
  App.ProcessMessages();
  EXPECT_FALSE(Keys.IsDown(KeyA + ('Z' - 'A')));
  platform::Install(nullptr);
}
