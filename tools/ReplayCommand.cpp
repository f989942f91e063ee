// The headless runner's command line: options to TReplayOptions, and every error as one line.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ErrorLine.h"
#include "tools/Replay.h"

namespace {

// Printed to stdout with exit status 0 for --help, and to stderr after an EUsage error.
const char* const UsageText =
    "usage: kavren-replay [--edition nova|prime] --game DIR [--frames N] [--script FILE]\n"
    "                     [--capture DIR] [--seed N] [--registry DIR] [--audio FILE]\n"
    "                     [-- ARGS...]\n";

// A command line that cannot be read: reported with the usage.
class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Only 1 to 10 plain digits pass, so "-1", "+5" and "" are refused before any conversion; the
// 32-bit check then catches ten-digit values such as "4294967296".
uint32_t ToNumber(const std::string& Option, const std::string& Text) {
  const bool Digits =
      !Text.empty() && Text.size() <= 10 && Text.find_first_not_of("0123456789") == std::string::npos;
  if (!Digits || std::stoull(Text) > 0xFFFFFFFFull)
    throw EUsage(Option + " takes a number from 0 to 4294967295, not \"" + Text + "\"");
  return uint32_t(std::stoul(Text));
}

// Reads the whole file in binary, so CRLF endings reach ParseReplayScript, which strips the
// trailing '\r'.
std::string ReadScript(const std::string& File) {
  std::ifstream F(File, std::ios::binary);
  if (!F) throw std::runtime_error("cannot read the script \"" + File + "\"");
  std::stringstream Text;
  Text << F.rdbuf();
  return Text.str();
}

// The options of the command line; none when it asks for the usage.
std::optional<TReplayOptions> ParseArguments(const std::vector<std::string>& Args) {
  // Starts from the TReplayOptions defaults; an option given twice keeps its last value.
  TReplayOptions Options;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    // Every word after "--" goes to the game unread, even ones that look like options.
    if (A == "--") {
      Options.Arguments.assign(Args.begin() + long(I) + 1, Args.end());
      break;
    }
    // Returns at once, so options before it are dropped and errors after it are never seen.
    if (A == "--help" || A == "-h") return std::nullopt;
    static const char* const Known[] = {"--edition", "--game",   "--frames",   "--seed",
                                        "--capture", "--script", "--registry", "--audio"};
    if (std::find(std::begin(Known), std::end(Known), A) == std::end(Known))
      throw EUsage("unknown option \"" + A + "\"");
    // The next word is always taken as the value, even when it starts with "--".
    if (I + 1 >= Args.size()) throw EUsage(A + " needs a value");
    const std::string& V = Args[++I];
    if (A == "--edition") {
      if (V != "nova" && V != "prime") throw EUsage("--edition is nova or prime, not \"" + V + "\"");
      Options.Edition = V == "nova" ? TEdition::Nova : TEdition::Prime;
    } else if (A == "--game") {
      Options.GameFolder = V;
    } else if (A == "--frames") {
      Options.Frames = ToNumber(A, V);
    } else if (A == "--seed") {
      Options.Seed = ToNumber(A, V);
    } else if (A == "--capture") {
      Options.CaptureFolder = V;
    } else if (A == "--script") {
      // A bad script throws std::runtime_error rather than EUsage, so it ends with status 1 and no
      // usage text.
      Options.Script = ParseReplayScript(ReadScript(V));
    } else if (A == "--audio") {
      Options.AudioFile = V;
    } else {
      // Only --registry is left here, since the Known check has already refused every other word.
      Options.RegistryFolder = V;
    }
  }
  // Required here, although RunReplay itself would fall back to ".".
  if (Options.GameFolder.empty()) throw EUsage("--game is missing");
  return Options;
}

}  // namespace

int ReplayMain(const std::vector<std::string>& Args) {
  try {
    const std::optional<TReplayOptions> Options = ParseArguments(Args);
    if (!Options) {
      std::fputs(UsageText, stdout);
      return 0;
    }
    return RunReplay(*Options);
  } catch (const EUsage& E) {
    platform::PrintErrorLine(std::string("kavren-replay: ") + E.what());
    std::fputs(UsageText, stderr);
    return 2;
  } catch (const std::exception& E) {
    platform::PrintErrorLine(std::string("kavren-replay: ") + E.what());
    return 1;
  }
}
