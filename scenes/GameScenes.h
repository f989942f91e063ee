// The scene base with the frame helpers that every nested loop goes through (waits, fades, the
// battle-start flash and the screen transitions), and the scenes that have no file of their own
// yet. Each scene builds itself on its first update after a scene change and draws onto the
// screen board.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "media/AuroraBoard.h"

enum class TTransitionType : uint8_t;

class TAuroraDraw;

// The one display component; the main form sets it when it makes the component.
extern TAuroraDraw* AuroraDraw;
// The input object's per-frame snapshot. Does nothing while empty; the main form points it at
// the input object once that exists.
extern std::function<void()> InputUpdate;
// The hero's position on the screen (x of its centre, y of its feet), the zoom's centre on the
// map. While empty the zoom centres on the screen there too.
extern std::function<void(int& X, int& Y)> HeroScreenPosition;

// A non-owning reference to a callable, so that a nested loop hands its per-frame work to the
// frame step without allocating. It must not outlive what it refers to (hence lvalues only).
class TFrameWork {
 public:
  TFrameWork() = default;
  template <class F, class = std::enable_if_t<!std::is_same_v<std::remove_cv_t<F>, TFrameWork>>>
  TFrameWork(F& Fn) : FObject(&Fn), FCall([](void* O) { (*static_cast<F*>(O))(); }) {}
  explicit operator bool() const { return FCall != nullptr; }
  void operator()() const { FCall(FObject); }

 private:
  void* FObject = nullptr;
  void (*FCall)(void*) = nullptr;
};

// What one step of a nested loop does before its frame wait.
struct TFrameStep {
  // Take the input snapshot first (the loops that read keys).
  bool PollInput = false;
  // The caller's per-frame work, after the input snapshot.
  TFrameWork Work;
  // Paints the frame onto the screen board; empty: the scene's Draw.
  TFrameWork Paint;
  // Paint even while the picture lags (it is still not presented then), for effects that build
  // the picture up step by step.
  bool PaintWhileLagging = false;
  // False: neither paint nor present, only the wait.
  bool Show = true;
};

// Gives 0 to N - 1, as Random does.
using TRandomSource = std::function<int(int N)>;

class TLcfScene {
 public:
  static constexpr int ScreenWidth = 320, ScreenHeight = 240;
  // 4 x 4-pixel cells of the random-block transitions: 80 across, 60 down.
  static constexpr int CellCount = 4800;
  using TCellOrder = std::array<uint16_t, CellCount>;

  TLcfScene();
  virtual ~TLcfScene() = default;
  TLcfScene(const TLcfScene&) = delete;
  TLcfScene& operator=(const TLcfScene&) = delete;

  // Clears both boards to black. Scenes also clear their started flag and close their windows.
  virtual void Reset();
  // Paints the scene onto the screen board of the display component.
  virtual void Draw() = 0;
  // One frame of the scene, called by the frame loop by scene id.
  virtual void Update() {}

  // One frame step of a nested loop: draw and present unless lagging, then the frame wait.
  void WaitFrame();
  void StepFrame(const TFrameStep& Step);
  // Step is in brightness points per frame: 10 takes 10 frames from 0 to 100, 20 five, 3
  // thirty-four.
  void FadeIn(double Step);
  void FadeOut(double Step);
  // 41 frames blending the old-screen board into the new-screen board.
  void CrossFade();
  void RunTransition(bool Show, TTransitionType Type);
  // A type beyond None (a stray byte of the database or the system's slots) copies nothing, as
  // None does.
  void ShowScreen(TTransitionType Type);
  void EraseScreen(TTransitionType Type);
  // The battle start: the screen whitened and back, twice (20 frame steps).
  void Flash();
  void DrawMosaicFrame(const TAuroraBoard& Board, int Size);
  void DrawWaveFrame(const TAuroraBoard& Board, int Amplitude);
  // Paints step I (0 to 40) of a stepped transition (random blocks to wave) onto the screen board,
  // from the old- and new-screen boards; the block transitions follow the cell order of the last
  // RunTransition.
  void PaintTransition(bool Show, TTransitionType Type, int I);

  TAuroraBoard& OldScreen() { return FOldScreen; }
  TAuroraBoard& NewScreen() { return FNewScreen; }

  // Where the random-block orders and the mosaic phase come from.
  TRandomSource RandomSource;
  // The order in which the block transitions reveal the cells (cell c: x = (c mod 80) x 4,
  // y = (c div 80) x 4).
  static void BuildCellOrder(TTransitionType Type, const TRandomSource& Rand, TCellOrder& Order);

 protected:
  // Two input snapshots, so that no press made during an effect counts as new afterwards.
  static void UpdateTwice();
  // The display component and its screen board; a logic error before the main form made them.
  static TAuroraDraw& Display();
  static TAuroraBoard& Screen();
  // At least MaxLag div 2 frames behind: pictures are made but not shown.
  static bool Lagging();

 private:
  int RandomBelow(int N) const;
  void PaintZoom(bool Show, int I);
  void StretchToScreen(const TAuroraBoard& Board, const platform::Rect& Source);
  void BlendScreens(int I);

  TAuroraBoard FOldScreen;
  TAuroraBoard FNewScreen;
  TCellOrder FCellOrder{};
};

// A scene not built yet: it hands the game back to the map at once, as if it had been left
// straight away.
class TLcfPlaceholderScene : public TLcfScene {
 public:
  void Update() override;
  void Draw() override {}
};
