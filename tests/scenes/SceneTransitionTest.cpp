// The screen transitions: frame counts, the cell orders, and captured frames probed against the
// geometry of each type, worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "game/LGD_System.h"
#include "tests/scenes/SceneRig.h"

using namespace scenetest;

namespace {

// A random source that always answers Value (or N - 1 when that is smaller).
TRandomSource Fixed(int Value) {
  // The answer is capped at N - 1 so it is always a valid index. Fixed(0) always answers 0, and
  // Fixed(7) asked for a range of 5 answers 4.
  return [Value](int N) { return std::min(Value, N - 1); };
}

TRandomSource Seeded(uint32_t Seed) {
  // The engine is shared, so every copy of the returned function draws from one stream. Each
  // answer is the engine's next output modulo N, so the same seed repeats the same sequence.
  auto Engine = std::make_shared<std::mt19937>(Seed);
  return [Engine](int N) { return int((*Engine)() % uint32_t(N)); };
}

// Runs one transition from the old picture: showing the new one, or erasing to black.
void RunFrom(TScreenRig& R, int Type, bool Show) {
  // Each run starts from the old picture at brightness 100 and one present. For an erase, the
  // scene keeps drawing the old picture, so only the transition changes what is shown.
  R.ShowPicture(TPicture::Old);
  R.Scene.Picture = Show ? TPicture::New : TPicture::Old;
  if (Show)
    R.Scene.ShowScreen(TransitionOfNumber(Type));
  else
    R.Scene.EraseScreen(TransitionOfNumber(Type));
}

// Screen pixel (X, Y) shows picture From at (SX, SY).
struct Probe {
  // X and Y index the captured frame. From, SX and SY name the expected pixel through PictureAt,
  // and the zero defaults serve Black, which is 0 everywhere.
  int X, Y;
  TPicture From;
  int SX = 0, SY = 0;
};

Probe Black(int X, int Y) { return {X, Y, TPicture::Black}; }
Probe Old(int X, int Y, int SX, int SY) { return {X, Y, TPicture::Old, SX, SY}; }
Probe New(int X, int Y, int SX, int SY) { return {X, Y, TPicture::New, SX, SY}; }
// The two-argument forms probe an unmoved pixel. The four-argument forms probe a shifted or scaled
// one: Old(10, 0, 10, 120) means screen row 0 shows old row 120.
Probe Old(int X, int Y) { return Old(X, Y, X, Y); }
Probe New(int X, int Y) { return New(X, Y, X, Y); }

std::string Describe(const Probe& P) {
  // The names follow the order of TPicture's enumerators, so int(P.From) indexes them directly.
  const char* Names[] = {"old", "new", "grey", "black"};
  return "(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ") " + Names[int(P.From)] + " (" +
         std::to_string(P.SX) + "," + std::to_string(P.SY) + ")";
}

}  // namespace

TEST(SceneTransition, FrameCountsOfEveryType) {
  for (int Type = 0; Type <= 25; ++Type) {
    for (const bool Show : {true, false}) {
      SCOPED_TRACE("type " + std::to_string(Type) + (Show ? " show" : " erase"));
      TScreenRig R;
      RunFrom(R, Type, Show);
      // Type 19 takes no frames. Type 0 shows by a 41-frame cross-fade and erases by fading out at
      // step 3 from 100, which takes 34 frames (97, 94, ... down to 0). Every other type takes 41
      // frames.
      const size_t Want = Type == 19 ? 0 : Type == 0 ? (Show ? 41 : 34) : 41;
      EXPECT_EQ(R.Frames.size(), Want);
      EXPECT_EQ(R.Screen().Brightness(), Show ? 100 : 0);
    }
  }
}

TEST(SceneTransition, InstantShowsAtOnceAndNoneKeepsTheOldPicture) {
  {
    TScreenRig R;
    // Type 19 records no frames, so the result is read from what the display shows now.
    RunFrom(R, 19, true);
    EXPECT_TRUE(IsPicture(R.Shown(), TPicture::New));
  }
  {
    TScreenRig R;
    RunFrom(R, 19, false);
    EXPECT_TRUE(IsPicture(R.Shown(), TPicture::Black));
  }
  for (const int Type : {20, 21, 255}) {
    SCOPED_TRACE(Type);
    TScreenRig R;
    // Before is taken ahead of ShowPicture, whose one present accounts for the + 1 below.
    const uint64_t Before = R.B.Video().PresentCount;
    RunFrom(R, Type, false);
    ASSERT_EQ(R.Frames.size(), 41u);
    // Nothing shown during the 41 frames: the old picture stays, and turns black only with the
    // brightness the erase leaves behind.
    EXPECT_EQ(R.B.Video().PresentCount, Before + 1);
    EXPECT_TRUE(IsPicture(R.Frames.back(), TPicture::Old));
    EXPECT_EQ(R.Screen().Brightness(), 0);
  }
}

TEST(SceneTransition, CopyingTypesEndOnTheNewPictureOrBlack) {
  for (int Type = 1; Type <= 17; ++Type) {
    for (const bool Show : {true, false}) {
      // Zoom and mosaic erase into a magnified piece of the old picture, not into black.
      if (!Show && Type >= 16) continue;
      SCOPED_TRACE("type " + std::to_string(Type) + (Show ? " show" : " erase"));
      TScreenRig R;
      // The seed is the type number, so the random block orders and the mosaic's draws differ
      // between types but repeat from run to run.
      R.Scene.RandomSource = Seeded(uint32_t(Type));
      RunFrom(R, Type, Show);
      ASSERT_EQ(R.Frames.size(), 41u);
      // The moving types start on the old picture; the copying ones have copied a first part.
      if (Type >= 9 && !(Type == 17 && Show)) {
        EXPECT_TRUE(IsPicture(R.Frames[0], TPicture::Old));
      }
      // Step 20 must already differ from the old picture, so a transition that changes nothing
      // fails here.
      EXPECT_FALSE(IsPicture(R.Frames[20], TPicture::Old));
      EXPECT_TRUE(IsPicture(R.Frames[40], Show ? TPicture::New : TPicture::Black));
    }
  }
}

TEST(SceneTransition, CapturedFramesFollowTheGeometry) {
  // Blocks are 4 x 4 pixels, giving 80 by 60 cells numbered row by row, and each of the 40 copying
  // steps copies 120 of the 4800 cells. In "blocks first step", step 0 copies cell 4799 and cells
  // 0 to 118, which is row 0 and row 1 up to column 38. That is why (155, 7) is new and (156, 4)
  // is old.
  const struct {
    const char* Name;
    int Type;
    bool Show;
    int Step;
    std::vector<Probe> Probes;
    // Fixed gives Rand for every request. Only the second mosaic case sets it, to 20, and that
    // shifts which source pixel each mosaic block takes.
    int Rand = 0;
  } Cases[] = {
      // Random blocks with Random always 0: the order is cell 4799, then 0 to 4798.
      {"blocks first step",
       1,
       true,
       0,
       {New(316, 236), New(319, 239), New(0, 0), New(155, 7), Old(156, 4), Old(0, 8)}},
      {"blocks middle", 1, true, 20, {New(152, 124), New(155, 127), Old(156, 124), Old(0, 128)}},
      {"blocks last copying step", 1, true, 39, {New(156, 124), New(312, 236), New(315, 239)}},
      {"blocks erase middle", 1, false, 20, {Black(152, 124), Old(156, 124), Black(319, 239)}},
      // Downward blocks with Random always 0: cells 800 to 3999 first, then 0 to 799.
      {"downward first step", 2, true, 0, {New(0, 40), New(156, 44), Old(160, 44), Old(0, 0), Old(0, 200)}},
      {"downward late", 2, true, 30, {New(0, 0), New(156, 24), Old(160, 24), Old(0, 200)}},
      // Upward: the reversed list under the same swaps, cells 3999 down to 800 first.
      {"upward first step", 3, true, 0, {New(316, 196), New(160, 192), Old(156, 192), Old(316, 236)}},
      {"blinds first step", 4, true, 0, {New(10, 7), New(10, 239), Old(10, 6), Old(10, 0)}},
      {"blinds middle", 4, true, 22, {New(10, 3), Old(10, 2), New(5, 235), Old(5, 234)}},
      {"blinds end", 4, true, 39, {New(10, 0), New(10, 232)}},
      {"blinds erase first step", 4, false, 0, {Black(10, 0), Old(10, 1), Black(10, 232)}},
      {"blinds erase middle", 4, false, 22, {Black(10, 4), Old(10, 5), Black(300, 236), Old(300, 237)}},
      {"horizontal bars",
       5,
       true,
       10,
       {New(7, 60), New(7, 62), Old(7, 63), Old(7, 66), New(7, 237), New(7, 177), Old(7, 171)}},
      {"vertical bars",
       6,
       true,
       10,
       {New(80, 5), New(83, 5), Old(84, 5), Old(88, 5), New(236, 5), Old(232, 5)}},
      {"border to centre",
       7,
       false,
       10,
       {Black(160, 32), Old(160, 33), Black(160, 210), Old(160, 209), Black(43, 120), Old(44, 120),
        Black(280, 120), Old(279, 120)}},
      {"centre rectangle",
       8,
       true,
       10,
       {New(120, 90), New(199, 149), Old(119, 90), Old(200, 120), Old(160, 89), Old(160, 150)}},
      {"scroll up start", 9, true, 0, {Old(10, 0), Old(10, 239)}},
      {"scroll up erase", 9, false, 20, {Old(10, 0, 10, 120), Old(10, 119, 10, 239), Black(10, 120)}},
      {"scroll up show", 9, true, 20, {Old(10, 119, 10, 239), New(10, 120, 10, 0), New(10, 239, 10, 119)}},
      {"scroll down",
       10,
       true,
       20,
       {New(3, 0, 3, 120), New(3, 119, 3, 239), Old(3, 120, 3, 0), Old(3, 239, 3, 119)}},
      {"scroll left",
       11,
       true,
       20,
       {Old(0, 5, 160, 5), Old(159, 5, 319, 5), New(160, 5, 0, 5), New(319, 5, 159, 5)}},
      {"scroll right erase",
       12,
       false,
       10,
       {Black(0, 5), Black(79, 5), Old(80, 5, 0, 5), Old(319, 5, 239, 5)}},
      {"vertical split show",
       13,
       true,
       20,
       {New(5, 0, 5, 60), New(5, 59, 5, 119), Old(5, 60), Old(5, 179), New(5, 180, 5, 120),
        New(5, 239, 5, 179)}},
      {"vertical split erase",
       13,
       false,
       20,
       {Old(5, 0, 5, 60), Old(5, 59, 5, 119), Black(5, 60), Black(5, 179), Old(5, 180, 5, 120)}},
      {"horizontal split erase",
       14,
       false,
       20,
       {Old(0, 7, 80, 7), Old(79, 7, 159, 7), Black(80, 7), Black(239, 7), Old(240, 7, 160, 7),
        Old(319, 7, 239, 7)}},
      {"horizontal split show",
       14,
       true,
       10,
       {New(0, 7, 120, 7), New(39, 7, 159, 7), Old(40, 7), Old(279, 7), New(280, 7, 160, 7),
        New(319, 7, 199, 7)}},
      {"quarters erase",
       15,
       false,
       20,
       {Old(0, 0, 80, 60), Old(79, 59, 159, 119), Old(240, 0, 160, 60), Old(0, 180, 80, 120),
        Old(319, 239, 239, 179), Black(160, 120), Black(80, 0)}},
      {"quarters show",
       15,
       true,
       10,
       {New(0, 0, 120, 90), New(39, 29, 159, 119), Old(40, 0), New(319, 0, 199, 90), New(0, 239, 120, 149),
        New(319, 239, 199, 149), Old(160, 120)}},
      // Zoom off the map centres on the screen: at step 20 the 160 x 120 rectangle at (80, 54).
      {"zoom erase middle",
       16,
       false,
       20,
       {Old(0, 0, 80, 54), Old(319, 239, 239, 173), Old(100, 50, 130, 79)}},
      {"zoom erase end", 16, false, 40, {Old(0, 0, 156, 109), Old(319, 239, 163, 114)}},
      {"zoom show start", 16, true, 0, {Old(0, 0), Old(319, 239)}},
      {"zoom show middle", 16, true, 20, {New(0, 0, 80, 54), New(319, 239, 239, 173), New(100, 50, 130, 79)}},
      {"zoom show end", 16, true, 40, {New(0, 0), New(319, 239)}},
      {"mosaic erase middle",
       17,
       false,
       20,
       {Old(0, 0, 0, 0), Old(10, 10, 0, 0), Old(11, 11), Old(31, 0, 11, 0), Old(32, 32),
        Old(319, 239, 305, 221)}},
      {"mosaic erase middle, phase 20", 17, false, 20, {Old(0, 0, 11, 11), Old(12, 0, 32, 11)}, 20},
      {"mosaic show start", 17, true, 0, {New(20, 20, 0, 0), New(21, 21), New(319, 239, 308, 226)}},
      {"mosaic show end", 17, true, 40, {New(5, 5), New(319, 239)}},
      {"wave show end",
       18,
       true,
       40,
       {New(0, 0, 2, 0), New(317, 0, 319, 0), Black(318, 0), Black(319, 0), New(0, 6), New(319, 6),
        Black(0, 12), Black(1, 12), New(2, 12, 0, 12), New(319, 12, 317, 12)}},
      {"wave erase middle",
       18,
       false,
       20,
       {Black(15, 0), Old(16, 0, 0, 0), Old(319, 0, 303, 0), Old(0, 22, 42, 22), Old(277, 22, 319, 22),
        Black(278, 22), Black(41, 6), Old(42, 6, 0, 6)}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TScreenRig R;
    // A constant answer makes the cell orders of types 1 to 3 the ones traced in SceneCellOrder
    // below. For example, downward step 0 copies cells 800 to 919, which covers rows 10 and 11 up
    // to x = 159.
    R.Scene.RandomSource = Fixed(C.Rand);
    RunFrom(R, C.Type, C.Show);
    ASSERT_EQ(R.Frames.size(), 41u);
    const std::vector<uint16_t>& F = R.Frames[size_t(C.Step)];
    // Each probe compares one pixel of the chosen step's frame, indexed row by row as Y x W + X,
    // with the source pixel the probe names.
    for (const Probe& P : C.Probes)
      EXPECT_EQ(F[size_t(P.Y * W + P.X)], PictureAt(P.From, P.SX, P.SY)) << Describe(P);
  }
}

TEST(SceneTransition, ZoomCentresOnTheHeroOnlyOnTheMap) {
  TLcfgSystem System;
  LcfgSystem = &System;
  // With scene request 0 the zoom follows this hero position. With 1 it uses the screen centre, as
  // the zoom cases above do.
  HeroScreenPosition = [](int& X, int& Y) { X = 40, Y = 200; };
  for (const int SceneId : {0, 1}) {
    SCOPED_TRACE(SceneId);
    System.SceneRequest = uint8_t(SceneId);
    TScreenRig R;
    RunFrom(R, 16, false);
    const auto& F = R.Frames[20];
    if (SceneId == 0) {
      // sx = (40 x 40 + 3200) div 60 = 80, sy = (40 x 192 + 2400) div 60 = 168: the rectangle
      // at (0, 108).
      EXPECT_EQ(F[0], OldPixel(0, 108));
      // The far corner of the 160 x 120 rectangle at (0, 108) is (159, 227).
      EXPECT_EQ(F[W * H - 1], OldPixel(159, 227));
    } else {
      EXPECT_EQ(F[0], OldPixel(80, 54));
      EXPECT_EQ(F[W * H - 1], OldPixel(239, 173));
    }
  }
  // Both globals are reset; otherwise later tests would find a pointer to this test's local System
  // and this lambda.
  HeroScreenPosition = nullptr;
  LcfgSystem = nullptr;
}

TEST(SceneCellOrder, RandomAlwaysZeroGivesTheOrdersWorkedOutByHand) {
  TLcfScene::TCellOrder Order{};
  TLcfScene::BuildCellOrder(TTransitionType::RandomBlocks, Fixed(0), Order);
  // Swapping every entry with the first walks the first entry to the end's value.
  EXPECT_EQ(Order[0], 4799);
  // Tracing the swaps from the identity order: after entry 1 the order reads 1, 0, 2, ...; after
  // entry 2 it reads 2, 0, 1, ...; and after entry 4799 it reads 4799, 0, 1, ..., 4798.
  for (int K = 1; K < 4800; ++K) ASSERT_EQ(Order[size_t(K)], K - 1) << K;

  // With answer 0 the first 3200 entries hold cells 800 to 3999 and the next 800 hold cells 0 to
  // 799. The last 800 cells, the bottom 10 rows, never move.
  TLcfScene::BuildCellOrder(TTransitionType::BlocksDownward, Fixed(0), Order);
  for (int K = 0; K < 3200; ++K) ASSERT_EQ(Order[size_t(K)], K + 800) << K;
  for (int K = 3200; K < 4000; ++K) ASSERT_EQ(Order[size_t(K)], K - 3200) << K;
  for (int K = 4000; K < 4800; ++K) ASSERT_EQ(Order[size_t(K)], K) << K;

  TLcfScene::BuildCellOrder(TTransitionType::BlocksUpward, Fixed(0), Order);
  // Each upward entry is 4799 minus the downward entry at the same place: 3999 - K = 4799 - (K +
  // 800). So the same swaps run from the bottom-right cell.
  for (int K = 0; K < 3200; ++K) ASSERT_EQ(Order[size_t(K)], 3999 - K) << K;
  for (int K = 3200; K < 4000; ++K) ASSERT_EQ(Order[size_t(K)], 4799 - (K - 3200)) << K;
  for (int K = 4000; K < 4800; ++K) ASSERT_EQ(Order[size_t(K)], 4799 - K) << K;

  // The largest answer: entry p trades with p + 799.
  TLcfScene::BuildCellOrder(TTransitionType::BlocksDownward, Fixed(1599), Order);
  // With answer 1599, entry 800 ends up holding cell 1599, and the untouched tail still ends at
  // 4799.
  EXPECT_EQ(Order[800], 1599);
  EXPECT_EQ(Order[4799], 4799);
}

TEST(SceneCellOrder, EveryCellExactlyOnceAndOnlyTheAskedRanges) {
  using T = TTransitionType;
  for (const T Type : {T::RandomBlocks, T::BlocksDownward, T::BlocksUpward}) {
    for (const uint32_t Seed : {1u, 2u, 99u}) {
      SCOPED_TRACE("type " + std::to_string(int(Type)) + " seed " + std::to_string(Seed));
      std::vector<int> Asked;
      auto Source = Seeded(Seed);
      // This wrapper records each range asked for before passing the call on, so the test checks
      // both the permutation and the exact draws.
      TRandomSource Logged = [&](int N) {
        Asked.push_back(N);
        return Source(N);
      };
      TLcfScene::TCellOrder Order{};
      TLcfScene::BuildCellOrder(Type, Logged, Order);
      std::vector<int> Seen(4800, 0);
      // Bounds are checked over the whole order before counting, so a cell of 4800 or more fails
      // without indexing past the end of Seen.
      for (const uint16_t C : Order) ASSERT_LT(C, 4800);
      for (const uint16_t C : Order) ++Seen[C];
      EXPECT_TRUE(std::all_of(Seen.begin(), Seen.end(), [](int N) { return N == 1; }));
      // The game's random stream advances exactly as many times, with the same ranges.
      const bool Random = Type == T::RandomBlocks;
      EXPECT_EQ(Asked, std::vector<int>(Random ? 4800 : 3200, Random ? 4800 : 1600));
    }
  }
}

TEST(SceneCellOrder, AnAnswerOutOfRangeIsHeldToTheRange) {
  TLcfScene::TCellOrder Order{};
  // Every answer, N + 7, is past its range. The order must still contain each of the 4800 cells
  // exactly once.
  TLcfScene::BuildCellOrder(
      TTransitionType::RandomBlocks, [](int N) { return N + 7; }, Order);
  std::vector<int> Seen(4800, 0);
  for (const uint16_t C : Order) ++Seen[C];
  EXPECT_TRUE(std::all_of(Seen.begin(), Seen.end(), [](int N) { return N == 1; }));
}

TEST(SceneTransition, ASeededSourceRepeatsExactly) {
  const auto Capture = [](int Type, uint32_t Seed) {
    TScreenRig R;
    R.Scene.RandomSource = Seeded(Seed);
    RunFrom(R, Type, true);
    return R.Frames;
  };
  // Types 1 to 3 draw for their cell orders and type 17 for its mosaic. The same seed must repeat
  // every frame, and a different seed must change at least one.
  for (const int Type : {1, 2, 3, 17}) {
    SCOPED_TRACE(Type);
    const auto A = Capture(Type, 5);
    EXPECT_EQ(A, Capture(Type, 5));
    EXPECT_NE(A, Capture(Type, 6));
  }
}

TEST(SceneTransition, MosaicTakesOnePhasePerFrame) {
  TScreenRig R;
  std::vector<int> Asked;
  R.Scene.RandomSource = [&](int N) {
    Asked.push_back(N);
    return 0;
  };
  RunFrom(R, 17, false);
  std::vector<int> Want;
  // An erase with mosaic asks once per step, for the ranges 1 to 41 in order: one more on each of
  // the 41 frames.
  for (int I = 0; I <= 40; ++I) Want.push_back(I + 1);
  EXPECT_EQ(Asked, Want);
}

TEST(SceneTransition, WhileLaggingCopyingTypesKeepCopyingAndTheOthersSkip) {
  // Type 1 copies blocks and type 9 scrolls; both must still end on the new picture after frames
  // are dropped.
  for (const int Type : {1, 9}) {
    SCOPED_TRACE(Type);
    TScreenRig R;
    R.Scene.RandomSource = Seeded(3);
    // 200 ms lost after the sixth step: the picture is at least 10 frames behind for a few.
    R.OnFrame = [&] {
      // 200 ms is 12 frames at 60 per second, past the lag of 10 frames at which pictures stop
      // being presented.
      if (R.Frames.size() == 6) R.B.Clock().Sleep(200);
    };
    const uint64_t Before = R.B.Video().PresentCount;
    RunFrom(R, Type, true);
    ASSERT_EQ(R.Frames.size(), 41u);
    // One present is subtracted for ShowPicture. Between 35 and 40 of the 41 steps being shown
    // proves that some were dropped, but not all.
    const uint64_t Presents = R.B.Video().PresentCount - Before - 1;
    EXPECT_GE(Presents, 35u);
    EXPECT_LT(Presents, 41u);
    // The random blocks copied during the lost frames are on screen at the end all the same.
    EXPECT_TRUE(IsPicture(R.Frames.back(), TPicture::New));
    // Frames not shown repeat the last picture shown.
    EXPECT_EQ(R.Frames[6], R.Frames[5]);
  }
}

TEST(SceneTransition, FramesDoNotAllocate) {
  TScreenRig R;
  // The hook is cleared because recording frames pushes into vectors, and that growth would be
  // counted as allocations.
  R.Draw.OnFrameWaited = nullptr;
  R.Scene.RandomSource = Fixed(7);
  R.ShowPicture(TPicture::Old);
  R.Scene.Picture = TPicture::New;
  R.Scene.ShowScreen(TTransitionType::RandomBlocks);  // the headless screen sizes its picture once
  // Numbers 0 to 20 are each shown, erased, faded in and flashed, and the allocation count must
  // not change across all four.
  for (int Number = 0; Number <= 20; ++Number) {
    SCOPED_TRACE(Number);
    const TTransitionType Type = TransitionOfNumber(Number);
    const uint64_t Before = AllocationCount();
    R.Scene.ShowScreen(Type);
    R.Scene.EraseScreen(Type);
    R.Scene.FadeIn(10);
    R.Scene.Flash();
    EXPECT_EQ(AllocationCount(), Before);
  }
}
