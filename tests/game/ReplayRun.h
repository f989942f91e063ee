// The headless runner program on a demo game folder of its own, for whole-game tests that play
// key scripts: the run, its saves and captured screens, and the save chunks compared between runs.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/Edition.h"
#include "media/AuroraImage.h"
#include "tests/scenes/SaveChunks.h"
#include "tests/testkit/TestKit.h"
#include "tools/DemoGame.h"

namespace gametest {

// A record's fields by id: the same layout as the file's chunks, without the magic.
inline TChunks FieldsOf(const std::vector<uint8_t>& Record) {
  std::vector<uint8_t> WithMagic{0};
  WithMagic.insert(WithMagic.end(), Record.begin(), Record.end());
  TChunks Fields = ChunksOf(WithMagic);
  Fields.erase(0);
  return Fields;
}

// A record's fields by id, read from Pos up to its terminating 0.
inline TChunks RecordAt(const std::vector<uint8_t>& B, size_t& Pos) {
  TChunks Fields;
  while (Pos < B.size()) {
    const uint32_t Id = ReadVarint(B, Pos);
    if (Id == 0) break;
    const uint32_t Length = ReadVarint(B, Pos);
    Fields[Id].assign(B.begin() + long(Pos), B.begin() + long(std::min(B.size(), Pos + Length)));
    Pos += Length;
  }
  return Fields;
}

// A list record's entries by id: a count, then each entry's id and fields up to its 0 end.
inline std::map<uint32_t, TChunks> EntriesOf(const std::vector<uint8_t>& List) {
  std::map<uint32_t, TChunks> Out;
  size_t Pos = 0;
  const uint32_t Count = ReadVarint(List, Pos);
  for (uint32_t K = 0; K < Count && Pos < List.size(); ++K) {
    const uint32_t Id = ReadVarint(List, Pos);
    Out[Id] = RecordAt(List, Pos);
  }
  return Out;
}

// A save's chunks without the header's time of saving, which is the machine's clock.
inline TChunks WithoutSaveTime(const std::vector<uint8_t>& Save) {
  TChunks Chunks = ChunksOf(Save);
  TChunks Header = FieldsOf(Chunks.at(100));
  Header.erase(0x01);
  std::vector<uint8_t> Rest;
  for (const auto& [Id, Value] : Header) {
    Rest.push_back(uint8_t(Id));
    Rest.insert(Rest.end(), Value.begin(), Value.end());
  }
  Chunks[100] = Rest;
  return Chunks;
}

// Two saves hold the same chunks but for the map's events: the elder wanders by the random
// source, which a save does not carry, so after a load he takes other steps.
inline void ExpectSameButTheMapsEvents(const std::vector<uint8_t>& Kept, const std::vector<uint8_t>& Loaded) {
  TChunks A = WithoutSaveTime(Kept), B = WithoutSaveTime(Loaded);
  A.erase(111), B.erase(111);
  EXPECT_EQ(A.size(), B.size());
  for (const auto& [Id, Bytes] : A) {
    SCOPED_TRACE(Id);
    ASSERT_TRUE(B.count(Id));
    EXPECT_TRUE(Bytes == B.at(Id));
  }
}

// One run of the runner program on the demo game made for an edition, in Root/Name.
struct TReplayRun {
  std::filesystem::path Dir;
  TEdition For;
  std::string Err;

  TReplayRun(const std::filesystem::path& Root, const std::string& Name, TEdition E = TEdition::Nova)
      : Dir(Root / Name), For(E) {
    demo::MakeDemoGame(Dir / "game", For);
  }

  // Program is what follows "--" on the runner's command line: the program's own arguments.
  int Play(const std::string& Script, uint32_t Frames, const std::string& Program = "") {
    std::ofstream(Dir / "keys.txt") << Script;
    const std::filesystem::path Runner = std::filesystem::path(KAVREN_BUILD) / "tools" / "kavren-replay";
    std::ostringstream Cmd;
    Cmd << Runner << " --edition " << (For == TEdition::Prime ? "prime" : "nova") << " --game "
        << Dir / "game"
        << " --frames " << Frames << " --script " << Dir / "keys.txt"
        << " --capture " << Dir / "shots"
        << " --registry " << Dir / "registry";
    if (!Program.empty()) Cmd << " -- " << Program;
    Cmd << " 2>" << Dir / "stderr.txt";
    const int Status = std::system(Cmd.str().c_str());
    const auto E = testkit::ReadFile(Dir / "stderr.txt");
    Err.assign(E.begin(), E.end());
    return Status;
  }
  // The slot's save file; empty when there is none.
  std::vector<uint8_t> Save(int Slot) const {
    const std::filesystem::path File = Dir / "game" / ("Save0" + std::to_string(Slot) + ".lsd");
    return std::filesystem::exists(File) ? testkit::ReadFile(File) : std::vector<uint8_t>{};
  }
  bool Captured(const std::string& Name) const {
    return std::filesystem::exists(Dir / "shots" / (Name + ".png"));
  }
  // The captured screen's pixels, row after row.
  std::vector<uint8_t> Shot(const std::string& Name) const {
    TAuroraBitmap B;
    LoadImageFile(B, (Dir / "shots" / (Name + ".png")).string());
    std::vector<uint8_t> Pixels;
    for (int Y = 0; Y < B.Height(); ++Y)
      Pixels.insert(Pixels.end(), B.ScanLine(Y), B.ScanLine(Y) + B.RowBytes());
    return Pixels;
  }
};

// A rectangle of a captured screen (a run's Shot), row after row.
inline std::vector<uint8_t> Area(const std::vector<uint8_t>& Shot, size_t X, size_t Y, size_t W, size_t H) {
  std::vector<uint8_t> Out;
  if (Shot.empty()) return Out;
  const size_t Row = Shot.size() / 240, Bpp = Row / 320;
  for (size_t R = Y; R < Y + H; ++R)
    Out.insert(Out.end(), Shot.begin() + long(R * Row + X * Bpp),
               Shot.begin() + long(R * Row + (X + W) * Bpp));
  return Out;
}

// Script lines: a key pressed at a frame and let go three frames later; held over frames; a
// capture.
inline std::string Press(uint32_t Frame, const char* Key) {
  return std::to_string(Frame) + " down " + Key + "\n" + std::to_string(Frame + 3) + " up " + Key + "\n";
}
inline std::string Hold(uint32_t From, uint32_t To, const char* Key) {
  return std::to_string(From) + " down " + Key + "\n" + std::to_string(To) + " up " + Key + "\n";
}
inline std::string Capture(uint32_t Frame, const std::string& Name) {
  return std::to_string(Frame) + " capture " + Name + "\n";
}

}  // namespace gametest
