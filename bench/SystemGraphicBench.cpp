// Text drawing: a 4-line message window's worth of double-byte text (4 x 26 characters) onto a
// window sheet, as a share of one 60 Hz frame. The glyphs are rendered once and then cached.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "media/GR_System.h"

namespace {

constexpr double FrameSeconds = 1.0 / 60.0;

// Lines of hiragana and kanji in Shift-JIS, each 26 characters long.
std::string Line(int N) {
  std::string S;
  for (int I = 0; I < 26; ++I) {
    if ((I + N) % 3 == 0) {
      S += char(0x88 + (I + N) % 8);  // kanji
      S += char(0x9F + I);
    } else {
      S += char(0x82);  // hiragana
      S += char(0x9F + (I * 7 + N) % 80);
    }
  }
  return S;
}

void BM_MessageWindowText(benchmark::State& State) {
  TLcfSystemGraphic Graphic;
  TAuroraSheet& System = Graphic.SystemSheet();
  for (int Y = 0; Y < 80; ++Y)
    for (int X = 0; X < 160; ++X) System.ScanLine(Y)[X] = uint8_t(1 + (X + Y) % 200);
  TAuroraSheet Sheet;
  Sheet.SetSize(328, 80);
  const std::string Lines[4] = {Line(0), Line(1), Line(2), Line(3)};
  for (const auto& L : Lines) Graphic.DrawText(Sheet, 0, 0, L, 0);  // fills the glyph cache
  const auto Start = std::chrono::steady_clock::now();
  for (auto _ : State) {
    for (int I = 0; I < 4; ++I) Graphic.DrawText(Sheet, 0, I % 20, Lines[I], 16 * I);
    benchmark::ClobberMemory();
  }
  // Time per pass as a percentage of a frame (target: under 5).
  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  State.counters["FramePercent"] = Seconds / double(State.iterations()) / FrameSeconds * 100.0;
}
BENCHMARK(BM_MessageWindowText);

}  // namespace
