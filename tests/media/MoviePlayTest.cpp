// Movies made at test time with FFmpeg's encoders, played by the display component on the
// headless backend: pictures presented over the game picture at the movie's rectangle, the sound
// mixed, damaged files refused before anything shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/AuroraDraw.h"
#include "platform/Audio.h"
#include "platform/KeyState.h"
#include "platform/headless/Headless.h"
#include "tests/testkit/TestKit.h"
#include "tools/MovieMaker.h"

namespace {

constexpr uint16_t Backdrop = 0x4208;  // the game picture behind the movie: dark grey

struct MovieRig {
  testkit::TempDir Dir;
  platform::headless::HeadlessBackend& B = platform::headless::InstallHeadless();
  platform::headless::HeadlessAudio& Audio = platform::headless::InstallHeadlessAudio();
  TAuroraDraw Draw;

  explicit MovieRig(bool Zoom) {
    Audio.FollowClock();
    Draw.SetFrameRate(60);
    Draw.SetMaxLag(20);
    Draw.SetScreenMode(TScreenMode::smWindow);
    Draw.SetScreenZoom(Zoom);
    Draw.SetUseMovie(true);
    Draw.Initialize();
    std::fill_n(Draw.Board()->Bits(), 320 * 240, Backdrop);
  }
  ~MovieRig() {
    platform::InstallAudio(nullptr);
    platform::Install(nullptr);
  }
  std::string Movie(const std::string& Name, const demo::TMovieSpec& Spec) {
    const std::string Path = (Dir.Path() / Name).string();
    demo::WriteMovie(Path, Spec);
    return Path;
  }
  uint16_t Pixel(int X, int Y) const {
    return B.Video().Picture[size_t(Y) * size_t(B.Video().Width) + size_t(X)];
  }
};

// Lossy coding moves a solid colour a little; 5-6-5 channels within a few steps count as equal.
bool Near(uint16_t Shown, uint32_t Rgb) {
  const int R = int(Rgb >> 19 & 31), G = int(Rgb >> 10 & 63), B = int(Rgb >> 3 & 31);
  return std::abs((Shown >> 11) - R) <= 2 && std::abs((Shown >> 5 & 63) - G) <= 4 &&
         std::abs((Shown & 31) - B) <= 2;
}

int Loudest(const std::vector<int16_t>& Samples) {
  int Max = 0;
  for (int16_t S : Samples) Max = std::max(Max, std::abs(int(S)));
  return Max;
}

}  // namespace

TEST(MoviePlay, EveryPicturePresentedAtTheRectangleWithItsSoundMixed) {
  struct TCase {
    const char* Name;
    bool Avi;
    bool Zoom;
  };
  for (const TCase& C : {TCase{"mpg", false, false}, TCase{"avi", true, false},
                         TCase{"mpg doubled", false, true}, TCase{"avi doubled", true, true}}) {
    SCOPED_TRACE(C.Name);
    MovieRig R(C.Zoom);
    demo::TMovieSpec Spec;
    Spec.Avi = C.Avi;
    const std::string Path = R.Movie(C.Avi ? "Intro.avi" : "Intro.mpg", Spec);
    const uint64_t Presents = R.B.Video().PresentCount;
    const uint32_t Start = R.Draw.ElapsedTime();
    std::string Error;
    ASSERT_TRUE(R.Draw.PlayMovie(Path, 16, 24, 160, 120, Error)) << Error;

    EXPECT_EQ(R.B.Video().PresentCount - Presents, uint64_t(Spec.Frames));
    // Twelve pictures at 30 a second, and the sound a little longer (its last frame is padded).
    const uint32_t Took = R.Draw.ElapsedTime() - Start;
    EXPECT_GE(Took, 400u);
    EXPECT_LE(Took, 500u);

    const int S = C.Zoom ? 2 : 1;
    ASSERT_EQ(R.B.Video().Width, 320 * S);
    EXPECT_EQ(R.B.Video().LastDest.Width(), 320 * S);
    const uint32_t Last = demo::MovieFrameColour(Spec.Frames - 1);
    for (auto [X, Y] : {std::pair{16, 24}, std::pair{96, 84}, std::pair{175, 143}})
      EXPECT_TRUE(Near(R.Pixel(X * S, Y * S), Last))
          << X << "," << Y << ": " << std::hex << R.Pixel(X * S, Y * S);
    for (auto [X, Y] : {std::pair{15, 24}, std::pair{16, 23}, std::pair{176, 143}, std::pair{175, 144},
                        std::pair{300, 200}})
      EXPECT_EQ(R.Pixel(X * S + S - 1, Y * S + S - 1), Backdrop) << X << "," << Y;

    EXPECT_GT(Loudest(R.Audio.Captured()), 4000);
    EXPECT_FALSE(R.Draw.MoviePlaying());
    EXPECT_EQ(R.Draw.MovieWindow().Width(), 0);
  }
}

TEST(MoviePlay, ARectanglePastTheEdgeShowsOnlyItsVisiblePart) {
  MovieRig R(false);
  demo::TMovieSpec Spec;
  Spec.Frames = 2;
  Spec.ToneHz = 0;
  // Left half red, right half blue: the part left of the screen is cut, not squeezed in.
  Spec.Pixel = [](int, int X, int) { return X < 32 ? 0xE03020u : 0x3040E0u; };
  const std::string Path = R.Movie("Half.mpg", Spec);
  std::string Error;
  ASSERT_TRUE(R.Draw.PlayMovie(Path, -160, 200, 320, 240, Error)) << Error;
  EXPECT_TRUE(Near(R.Pixel(10, 220), 0x3040E0)) << std::hex << R.Pixel(10, 220);
  EXPECT_TRUE(Near(R.Pixel(150, 239), 0x3040E0));
  EXPECT_EQ(R.Pixel(170, 220), Backdrop);
  EXPECT_EQ(R.Pixel(10, 199), Backdrop);
}

TEST(MoviePlay, AFileThatCannotBePlayedIsRefusedBeforeAnythingShows) {
  MovieRig R(false);
  demo::TMovieSpec Spec;
  const std::vector<uint8_t> Good = testkit::ReadFile(R.Movie("Good.avi", Spec));
  std::vector<uint8_t> Garbage(4096);
  for (size_t I = 0; I < Garbage.size(); ++I) Garbage[I] = uint8_t(I * 7919 >> 3);
  // A wave file is a RIFF file FFmpeg opens, but it holds no picture.
  static const char WaveBytes[] =
      "RIFF$\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xAC\0\0\x88X\x01\0\x02\0\x10\0data\0\0\0\0";
  const std::string Wave(WaveBytes, sizeof WaveBytes - 1);
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    bool Write = true;
  };
  const TCase Cases[] = {
      {"missing", {}, false},
      {"empty", {}},
      {"garbage", Garbage},
      {"cut in its header", std::vector<uint8_t>(Good.begin(), Good.begin() + 64)},
      {"sound only", std::vector<uint8_t>(Wave.begin(), Wave.end())},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Path = (R.Dir.Path() / (std::string(C.Name) + ".avi")).string();
    if (C.Write) R.Dir.Write(std::string(C.Name) + ".avi", C.Bytes);
    const uint64_t Presents = R.B.Video().PresentCount;
    const uint32_t Start = R.Draw.ElapsedTime();
    std::string Error;
    EXPECT_FALSE(R.Draw.PlayMovie(Path, 0, 0, 320, 240, Error));
    EXPECT_FALSE(Error.empty());
    EXPECT_EQ(R.B.Video().PresentCount, Presents);
    EXPECT_EQ(R.Draw.ElapsedTime(), Start);
    EXPECT_FALSE(R.Draw.MoviePlaying());
  }
}

TEST(MoviePlay, NothingPlaysWithoutTheMovieGraph) {
  MovieRig R(false);
  const std::string Path = R.Movie("Intro.mpg", demo::TMovieSpec{});
  R.Draw.SetUseMovie(false);
  std::string Error;
  EXPECT_FALSE(R.Draw.PlayMovie(Path, 0, 0, 320, 240, Error));
  R.Draw.SetUseMovie(true);
  EXPECT_TRUE(R.Draw.PlayMovie(Path, 0, 0, 320, 240, Error)) << Error;
}

// The reset key arrives with the window's messages while the movie plays: the movie stops at
// once, leaves the screen and takes its sound out of the mixer, and the frame loop goes on.
TEST(MoviePlay, TheResetKeyEndsTheMovieAndItsSound) {
  MovieRig R(false);
  demo::TMovieSpec Spec;
  Spec.Frames = 60;
  const std::string Path = R.Movie("Long.mpg", Spec);
  bool Finished = false;
  R.Draw.OnMain = [&](bool&) {
    std::string Error;
    R.Draw.PlayMovie(Path, 0, 0, 320, 240, Error);
    Finished = true;
  };
  // The headless pump delivers no keys of its own; a timer stands in for the key's message.
  int Timer = 0;
  Timer = R.B.GetTimers().Start(500, platform::TimerThread::Main, [&] {
    R.B.GetTimers().Stop(Timer);
    R.B.App().KeyEvent(platform::vk::F(12), true);
  });
  const uint64_t Presents = R.B.Video().PresentCount;
  R.Draw.Idle();
  EXPECT_FALSE(Finished);
  EXPECT_FALSE(R.Draw.MoviePlaying());
  EXPECT_EQ(R.Draw.MovieWindow().Width(), 0);
  EXPECT_LT(R.B.Video().PresentCount - Presents, 20u);
  // Half a second later the mixer has nothing of the movie left to play.
  R.B.Clock().Sleep(500);
  const std::vector<int16_t> Kept = R.Audio.Captured();
  const std::vector<int16_t> Recent(Kept.end() - 44100 / 4 * 2, Kept.end());
  EXPECT_EQ(Loudest(Recent), 0);
}
