// The headless runner: plays a game folder on the deterministic backend for a number of frames,
// with keys from a script and captures of the presented picture.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/Edition.h"

struct TReplayStep {
  uint32_t Frame;
  enum { KeyDown, KeyUp, Capture } Kind;
  int Vk = 0;        // KeyDown, KeyUp
  std::string Name;  // Capture
};

// A key name ("A", "0", "Up", "Enter", "F12", "NumPad3"; any case) to its virtual-key code; 0 if unknown.
int KeyNameToVk(const std::string& Name);
// Every key name KeyNameToVk knows, for messages and help.
std::string KnownKeyNames();

// Parses script lines "FRAME down KEY", "FRAME up KEY", "FRAME capture NAME" (blank lines and
// lines starting with "#" are skipped). Throws std::runtime_error naming the bad line and why.
std::vector<TReplayStep> ParseReplayScript(const std::string& Text);

struct TReplayOptions {
  TEdition Edition = TEdition::Nova;
  std::string GameFolder;
  uint32_t Frames = 600;
  std::vector<TReplayStep> Script;
  std::string CaptureFolder;
  uint32_t Seed = 1;
  std::vector<std::string> Arguments;  // the program's own command line
  std::string RegistryFolder;          // the settings store; empty: a temporary one, removed after the run
  // When set, everything the run's audio mixed (music through the synthesizer, sounds) goes into
  // this file as 16-bit stereo WAV, on the virtual clock.
  std::string AudioFile;
};

// Runs the game in this process on the headless backend (installing it). Returns the program's
// exit status: 0 when the frames ran out (at once for 0 frames) or the game ended by itself.
// Throws std::runtime_error when the game folder does not exist.
int RunReplay(const TReplayOptions& Options);

// The runner's command line, without the program name: runs it and reports an error as one line
// on stderr. Returns the exit status: 2 for a command line it cannot read, 1 for another error.
int ReplayMain(const std::vector<std::string>& Args);
