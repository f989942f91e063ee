// A demo game played by the headless runner program itself, with a key script, as a game maker
// checks a game: each run has a folder of its own with the game, the script, the captures and
// the registry.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/Edition.h"
#include "media/AuroraImage.h"
#include "tests/testkit/TestKit.h"
#include "tools/DemoGame.h"

namespace gametest {

struct TReplayRun {
  std::filesystem::path Dir;
  TEdition For;
  std::string Err;

  TReplayRun(const std::filesystem::path& Root, const std::string& Name, TEdition E = TEdition::Nova)
      : Dir(Root / Name), For(E) {
    demo::MakeDemoGame(Dir / "game", E);
  }

  // The runner's exit status; its error output is kept in Err.
  int Play(const std::string& Script, uint32_t Frames) {
    std::ofstream(Dir / "keys.txt") << Script;
    const std::filesystem::path Runner = std::filesystem::path(KAVREN_BUILD) / "tools" / "kavren-replay";
    std::ostringstream Cmd;
    Cmd << Runner << (For == TEdition::Prime ? " --edition prime" : "") << " --game " << Dir / "game"
        << " --frames " << Frames << " --script " << Dir / "keys.txt"
        << " --capture " << Dir / "shots"
        << " --registry " << Dir / "registry"
        << " 2>" << Dir / "stderr.txt";
    const int Status = std::system(Cmd.str().c_str());
    const auto E = testkit::ReadFile(Dir / "stderr.txt");
    Err.assign(E.begin(), E.end());
    return Status;
  }
  // The save file of the slot; empty when there is none.
  std::vector<uint8_t> Save(int Slot) const {
    const std::filesystem::path File = Dir / "game" / ("Save0" + std::to_string(Slot) + ".lsd");
    return std::filesystem::exists(File) ? testkit::ReadFile(File) : std::vector<uint8_t>{};
  }
  // The capture's pixels, row after row.
  std::vector<uint8_t> Shot(const std::string& Name) const {
    TAuroraBitmap B;
    LoadImageFile(B, (Dir / "shots" / (Name + ".png")).string());
    std::vector<uint8_t> Pixels;
    for (int Y = 0; Y < B.Height(); ++Y)
      Pixels.insert(Pixels.end(), B.ScanLine(Y), B.ScanLine(Y) + B.RowBytes());
    return Pixels;
  }
};

// Script lines: a key pressed at a frame and let go three frames later; a key held from one frame
// to another; a capture.
inline std::string Press(uint32_t Frame, const char* Key) {
  return std::to_string(Frame) + " down " + Key + "\n" + std::to_string(Frame + 3) + " up " + Key + "\n";
}
inline std::string Hold(uint32_t From, uint32_t To, const char* Key) {
  return std::to_string(From) + " down " + Key + "\n" + std::to_string(To) + " up " + Key + "\n";
}
inline std::string Capture(uint32_t Frame, const char* Name) {
  return std::to_string(Frame) + " capture " + Name + "\n";
}

}  // namespace gametest
