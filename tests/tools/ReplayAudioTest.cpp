// The runner's sound on the demo game: a WAV file of everything mixed, on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/Registry.h"
#include "tests/testkit/TestKit.h"
#include "tools/DemoGame.h"
#include "tools/Replay.h"

namespace {

uint32_t U32(const std::vector<uint8_t>& B, size_t At) {
  return uint32_t(B[At]) | uint32_t(B[At + 1]) << 8 | uint32_t(B[At + 2]) << 16 | uint32_t(B[At + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& B, size_t At) { return uint16_t(B[At] | B[At + 1] << 8); }

// The loudest sample of the stereo frames from second From to second To.
int Peak(const std::vector<uint8_t>& Wave, double From, double To) {
  int Max = 0;
  for (size_t F = size_t(From * 44100); F < size_t(To * 44100) && 44 + F * 4 + 4 <= Wave.size(); ++F)
    for (size_t C = 0; C < 2; ++C) Max = std::max(Max, std::abs(int(int16_t(U16(Wave, 44 + F * 4 + C * 2)))));
  return Max;
}

TEST(ReplayAudio, WritesTheRunsMixAsStereoWaveOnTheVirtualClock) {
  testkit::TempDir Dir;
  platform::Registry::SetStoreFolder((Dir.Path() / "registry").string());
  demo::MakeDemoGame(Dir.Path() / "game");
  const std::string File = (Dir.Path() / "run.wav").string();
  ::testing::internal::CaptureStderr();
  const int Status = ReplayMain(
      {"--game", (Dir.Path() / "game").string(), "--frames", "300", "--audio", File, "--", "", "", "Window"});
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(Status, 0);
  const std::vector<uint8_t> Wave = testkit::ReadFile(File);
  ASSERT_GE(Wave.size(), 44u);
  EXPECT_EQ(std::string(Wave.begin(), Wave.begin() + 4), "RIFF");
  EXPECT_EQ(U32(Wave, 4), Wave.size() - 8);
  EXPECT_EQ(std::string(Wave.begin() + 8, Wave.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(U16(Wave, 20), 1);  // PCM
  EXPECT_EQ(U16(Wave, 22), 2);  // stereo
  EXPECT_EQ(U32(Wave, 24), 44100u);
  EXPECT_EQ(U16(Wave, 34), 16);
  EXPECT_EQ(U32(Wave, 40), Wave.size() - 44);
  // 300 frames at 60 a second: five seconds of virtual time, less the few frames' time before the
  // mixer's clock starts with the program (the mixer renders in 10 ms blocks).
  const double Seconds = double(U32(Wave, 40)) / 4 / 44100;
  EXPECT_NEAR(Seconds, 5.0, 0.1);
  // Silence through the logo; the title's tune, synthesised, once the title stands.
  EXPECT_EQ(Peak(Wave, 0, 1), 0);
  EXPECT_GT(Peak(Wave, 3, 5), 1000);
  platform::Registry::SetStoreFolder("");
}

TEST(ReplayAudio, AnUnwritableFileIsReportedOnOneLine) {
  testkit::TempDir Dir;
  platform::Registry::SetStoreFolder((Dir.Path() / "registry").string());
  demo::MakeDemoGame(Dir.Path() / "game");
  ::testing::internal::CaptureStderr();
  const int Status = ReplayMain({"--game", (Dir.Path() / "game").string(), "--frames", "5", "--audio",
                                 (Dir.Path() / "no/such/run.wav").string()});
  const std::string Err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Status, 1);
  EXPECT_NE(Err.find("kavren-replay: cannot write the audio file"), std::string::npos) << Err;
  platform::Registry::SetStoreFolder("");
}

}  // namespace
