// The village's stage sign read on the demo game: a red tone, a picture, the burst on the hero,
// rain and a movie, one at a time, then all put back. Played by the headless runner program
// itself with captures at chosen frames, and by the whole program in-process to watch the movie
// frame by frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "media/AuroraDraw.h"
#include "media/AuroraImage.h"
#include "platform/Audio.h"
#include "platform/KeyState.h"
#include "tests/scenes/GameRig.h"
#include "tests/testkit/TestKit.h"
#include "tools/DemoGame.h"
#include "tools/DemoMedia.h"

namespace fs = std::filesystem;

namespace {

struct TRgb {
  int R = 0, G = 0, B = 0;
  int Light() const { return R * 3 + G * 6 + B; }
};

bool Near(TRgb A, TRgb B, int Tolerance) {
  return std::abs(A.R - B.R) <= Tolerance && std::abs(A.G - B.G) <= Tolerance &&
         std::abs(A.B - B.B) <= Tolerance;
}

TRgb Rgb(uint32_t C) { return {int(C >> 16 & 0xFF), int(C >> 8 & 0xFF), int(C & 0xFF)}; }

TRgb Rgb565(uint16_t P) {
  const int R = P >> 11, G = P >> 5 & 63, B = P & 31;
  return {R << 3 | R >> 2, G << 2 | G >> 4, B << 3 | B >> 2};
}

// A picture the runner captured, or an image of the game folder, as colours.
struct TShot {
  TAuroraBitmap B;
  explicit TShot(const fs::path& File) { LoadImageFile(B, File.string()); }
  TRgb At(int X, int Y) const {
    const uint8_t* Row = B.ScanLine(Y);
    if (B.Indexed()) {
      const TPaletteEntry& E = B.Palette()[Row[X]];
      return {E.Red, E.Green, E.Blue};
    }
    return {Row[3 * X], Row[3 * X + 1], Row[3 * X + 2]};
  }
};

// Pixels of the rectangle whose light rose by more than Step from Before to After.
int Brightened(const TShot& Before, const TShot& After, int X0, int Y0, int X1, int Y1, int Step) {
  int N = 0;
  for (int Y = Y0; Y < Y1; ++Y)
    for (int X = X0; X < X1; ++X) N += After.At(X, Y).Light() > Before.At(X, Y).Light() + Step;
  return N;
}

int Differing(const TShot& A, const TShot& B, int X0, int Y0, int X1, int Y1) {
  int N = 0;
  for (int Y = Y0; Y < Y1; ++Y)
    for (int X = X0; X < X1; ++X) N += !Near(A.At(X, Y), B.At(X, Y), 0);
  return N;
}

std::string Press(uint32_t Frame, const char* Key) {
  return std::to_string(Frame) + " down " + Key + "\n" + std::to_string(Frame + 3) + " up " + Key + "\n";
}

// New game; one step south of the start, east until the sign stops the hero; read it at frame
// 470. The tone takes 30 frames and each effect then stands for a while before the next.
std::string ToTheSign() {
  return Press(260, "Enter") + Press(400, "Down") + "420 down Right\n450 up Right\n" + Press(470, "Enter");
}

constexpr int PictureLeft = demo::ShowPictureX - 32, PictureTop = demo::ShowPictureY - 24;

}  // namespace

TEST(DemoShow, ToneThenPictureThenBurstThenRainThroughTheRunner) {
  testkit::TempDir Dir;
  demo::MakeDemoGame(Dir.Path() / "game");
  std::string Script = ToTheSign();
  for (auto [Frame, Name] : {std::pair{460, "before"},
                             {528, "toned"},
                             {556, "picture"},
                             {572, "burst"},
                             {636, "rain"},
                             {780, "restored"}})
    Script += std::to_string(Frame) + " capture " + Name + "\n";
  std::ofstream(Dir.Path() / "keys.txt") << Script;
  std::ostringstream Cmd;
  Cmd << fs::path(KAVREN_BUILD) / "tools" / "kavren-replay"
      << " --game " << Dir.Path() / "game"
      << " --frames 800 --script " << Dir.Path() / "keys.txt"
      << " --capture " << Dir.Path() / "shots"
      << " 2>" << Dir.Path() / "stderr.txt";
  ASSERT_EQ(std::system(Cmd.str().c_str()), 0);
  const auto Err = testkit::ReadFile(Dir.Path() / "stderr.txt");
  EXPECT_EQ(std::string(Err.begin(), Err.end()), "") << "the movie plays, nothing is skipped";
  const auto Shot = [&](const char* Name) {
    return TShot(Dir.Path() / "shots" / (std::string(Name) + ".png"));
  };
  const TShot Before = Shot("before"), Toned = Shot("toned"), Picture = Shot("picture"),
              Burst = Shot("burst"), Rain = Shot("rain"), Restored = Shot("restored");

  // The tone: grass in the corner loses green and blue and keeps or gains red.
  for (auto [X, Y] : {std::pair{24, 216}, std::pair{150, 40}, std::pair{300, 120}}) {
    SCOPED_TRACE(std::to_string(X) + "," + std::to_string(Y));
    const TRgb A = Before.At(X, Y), T = Toned.At(X, Y);
    EXPECT_GE(T.R, A.R);
    EXPECT_LT(T.G, A.G * 8 / 10);
    EXPECT_LE(T.B, A.B * 8 / 10 + 8);
  }

  // The picture, untoned and whole at its place; nothing else changed meanwhile on the houses.
  const TShot Card(Dir.Path() / "game" / "Picture" / "Show.png");
  int Off = 0;
  for (int Y = 0; Y < 48; ++Y)
    for (int X = 0; X < 64; ++X) Off += !Near(Picture.At(PictureLeft + X, PictureTop + Y), Card.At(X, Y), 8);
  EXPECT_EQ(Off, 0);
  EXPECT_GT(Differing(Toned, Picture, PictureLeft, PictureTop, PictureLeft + 64, PictureTop + 48), 2000);
  EXPECT_EQ(Differing(Toned, Picture, 0, 0, 320, 100), 0);

  // The burst's cells around the hero (tile 12, 13): bright rays and discs where grass was.
  EXPECT_GT(Brightened(Picture, Burst, 170, 180, 232, 240, 200), 300);
  EXPECT_EQ(Differing(Picture, Burst, 0, 0, 320, 100), 0);

  // Rain: light streaks over the roofs, which stood still until then.
  EXPECT_GT(Brightened(Burst, Rain, 0, 0, 320, 100, 60), 150);

  // Everything put back: the tone, no picture, no rain.
  EXPECT_EQ(Differing(Before, Restored, 0, 0, 320, 100), 0);
  EXPECT_EQ(Differing(Before, Restored, PictureLeft, PictureTop, PictureLeft + 64, PictureTop + 48), 0);
  EXPECT_TRUE(Near(Restored.At(24, 216), Before.At(24, 216), 0));
}

TEST(DemoShow, TheMovieHoldsTheGameAtItsRectangleWithItsSoundThenTheGameGoesOn) {
  gametest::GameRig R{false};
  demo::MakeDemoGame(R.Dir.Path());
  auto& Audio = platform::headless::InstallHeadlessAudio();
  Audio.FollowClock();
  R.MaxFrames = 720;
  const std::vector<std::pair<uint32_t, std::pair<int, bool>>> Keys = {
      {260, {platform::vk::Return, true}}, {263, {platform::vk::Return, false}},
      {400, {platform::vk::Down, true}},   {403, {platform::vk::Down, false}},
      {420, {platform::vk::Right, true}},  {450, {platform::vk::Right, false}},
      {470, {platform::vk::Return, true}}, {473, {platform::vk::Return, false}}};
  std::vector<uint64_t> Presents{0};
  std::vector<uint32_t> Times{0};
  std::vector<int16_t> SoundAfter;
  R.OnFrame = [&] {
    for (const auto& [Frame, Key] : Keys)
      if (Frame == R.Frame) R.B.App().KeyEvent(Key.first, Key.second);
    Presents.push_back(R.B.Video().PresentCount);
    Times.push_back(R.B.Clock().Millis());
    if (Times.size() > 2 && Times.back() - Times[Times.size() - 2] > 2000 && SoundAfter.empty())
      SoundAfter = Audio.Captured();
  };
  // Every picture of the movie at its rectangle, in order, over the toned map.
  const demo::TMovieSpec Spec = demo::ShowMovie();
  int Shown = 0, Wrong = 0;
  uint16_t Outside = 0;
  R.B.Video().OnPresent = [&] {
    if (!AuroraDraw || !AuroraDraw->MoviePlaying()) {
      Outside = R.B.Video().Picture.empty() ? 0 : R.B.Video().Picture[20 * 320 + 20];
      return;
    }
    const auto& P = R.B.Video().Picture;
    ASSERT_EQ(R.B.Video().Width, 320);
    for (auto [X, Y] : {std::pair{30, 30}, std::pair{100, 30}, std::pair{150, 90}}) {
      // Points near a band edge blur in the coding; the others must show the picture's colour.
      const int Edge = (X + Shown * 4) % 40;
      if (Edge < 4 || Edge > 36) continue;
      const TRgb Want = Rgb(Spec.Pixel(Shown, X, Y));
      Wrong += !Near(Rgb565(P[size_t(demo::ShowMovieY + Y) * 320 + size_t(demo::ShowMovieX + X)]), Want, 24);
    }
    EXPECT_EQ(P[20 * 320 + 20], Outside) << "the game picture stays round the movie";
    ++Shown;
  };
  R.Run();

  EXPECT_EQ(Shown, Spec.Frames);
  EXPECT_EQ(Wrong, 0);
  // One frame of the game held the movie's three seconds and its 90 pictures besides its own.
  size_t Held = 0;
  for (size_t F = 1; F < Times.size(); ++F)
    if (Times[F] - Times[F - 1] > 2000) Held = F;
  ASSERT_GT(Held, 0u);
  EXPECT_GE(Times[Held] - Times[Held - 1], 3000u);
  EXPECT_EQ(Presents[Held] - Presents[Held - 1], uint64_t(Spec.Frames) + 1);
  // The next frame comes at the usual pace, with one picture of the game.
  ASSERT_LT(Held + 1, Times.size());
  EXPECT_LE(Times[Held + 1] - Times[Held], 17u);
  EXPECT_EQ(Presents[Held + 1] - Presents[Held], 1u);

  // The movie's tone filled the mix while it played: loud, crossing zero 2 x 523 times a second.
  ASSERT_GE(SoundAfter.size(), size_t(2 * 44100 * 2));
  const size_t From = SoundAfter.size() - 2 * 44100 * 2;  // the last two seconds, left channel
  int Loudest = 0, Crossings = 0;
  for (size_t I = From; I + 2 < SoundAfter.size(); I += 2) {
    Loudest = std::max(Loudest, std::abs(int(SoundAfter[I])));
    Crossings += (SoundAfter[I] < 0) != (SoundAfter[I + 2] < 0);
  }
  EXPECT_GT(Loudest, 4000);
  EXPECT_NEAR(Crossings / 2.0, 2 * 523, 30);
}
