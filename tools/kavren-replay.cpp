// kavren-replay --edition nova|prime --game DIR [--frames N] [--script FILE] [--capture DIR]
//               [--seed N] [-- ARGS...]
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tools/Replay.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kavren-replay --edition nova|prime --game DIR [--frames N] [--script FILE]\n"
               "                     [--capture DIR] [--seed N] [-- ARGS...]\n");
  return 2;
}

uint32_t ToNumber(const std::string& Text) {
  size_t End = 0;
  const unsigned long V = std::stoul(Text, &End);
  if (End != Text.size() || V > 0xFFFFFFFFul) throw std::invalid_argument(Text);
  return uint32_t(V);
}

}  // namespace

int main(int Argc, char** Argv) {
  TReplayOptions Options;
  try {
    for (int I = 1; I < Argc; ++I) {
      const std::string A = Argv[I];
      if (A == "--") {
        Options.Arguments.assign(Argv + I + 1, Argv + Argc);
        break;
      }
      if (I + 1 >= Argc) return Usage();
      const std::string V = Argv[++I];
      if (A == "--edition") {
        if (V != "nova" && V != "prime") return Usage();
        Options.Edition = V == "nova" ? TEdition::Nova : TEdition::Prime;
      } else if (A == "--game") {
        Options.GameFolder = V;
      } else if (A == "--frames") {
        Options.Frames = ToNumber(V);
      } else if (A == "--seed") {
        Options.Seed = ToNumber(V);
      } else if (A == "--capture") {
        Options.CaptureFolder = V;
      } else if (A == "--script") {
        std::ifstream F(V);
        if (!F) throw std::runtime_error("cannot read the script " + V);
        std::stringstream Text;
        Text << F.rdbuf();
        Options.Script = ParseReplayScript(Text.str());
      } else {
        return Usage();
      }
    }
    if (Options.GameFolder.empty()) return Usage();
    return RunReplay(Options);
  } catch (const std::invalid_argument&) {
    return Usage();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "kavren-replay: %s\n", E.what());
    return 1;
  }
}
