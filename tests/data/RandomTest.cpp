#include "data/Random.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace {

// What Random(N) must give for a generator word.
int Cut(uint32_t Word, int N) { return int((uint64_t(Word) * uint64_t(N)) >> 32); }

// Enough draws to run through several regenerations of the 624-word state.
constexpr int ManyDraws = 624 * 7 + 13;

TEST(MersenneTwister, GivesTheStandardSequenceForEverySeedAndReseed) {
  for (const uint32_t Seed : {0u, 1u, 5489u, 0x4B415652u, 0x80000000u, 0xFFFFFFFFu, 123456789u}) {
    TMersenneTwister Mine(Seed);
    std::mt19937 Reference(Seed);
    for (int I = 0; I < ManyDraws; ++I) ASSERT_EQ(Mine(), Reference()) << "seed " << Seed << ", draw " << I;
    // A reseed in the middle of a block starts the new sequence from its first word.
    Mine.Reseed(Seed ^ 0x5A5A5A5Au);
    Reference.seed(Seed ^ 0x5A5A5A5Au);
    for (int I = 0; I < ManyDraws; ++I)
      ASSERT_EQ(Mine(), Reference()) << "reseeded " << Seed << ", draw " << I;
  }
  TMersenneTwister Default;
  std::mt19937 StandardDefault;
  for (int I = 0; I < 10000; ++I) ASSERT_EQ(Default(), StandardDefault()) << "draw " << I;
}

TEST(MersenneTwister, TenThousandthDrawOfTheDefaultSeedIsTheStandardsCheckValue) {
  TMersenneTwister G;
  for (int I = 1; I < 10000; ++I) G();
  EXPECT_EQ(G(), 4123659995u);
}

TEST(GameRandom, RandomizeAndRandomFollowTheStandardGeneratorWithTheRangeCutByHand) {
  for (const uint32_t Seed : {1u, 7u, 77u, 0xDEADBEEFu}) {
    Randomize(Seed);
    std::mt19937 Reference(Seed);
    for (int I = 0; I < ManyDraws; ++I) {
      const int N = 1 + (I * 37) % 400;
      ASSERT_EQ(Random(N), Cut(Reference(), N)) << "seed " << Seed << ", draw " << I;
      if (I % 97 == 0) {
        ASSERT_EQ(RandomReal(), double(Reference()) / 4294967296.0);
      }
    }
  }
}

TEST(GameRandom, DrawsInBulkAreTheDrawsOfSingleCallsInTurn) {
  struct TCase {
    std::vector<int> Ranges;
    size_t Count;
  };
  const TCase Cases[] = {
      {{40, 320, 160}, 765},
      {{40, 320, 160}, 624 * 3 + 5},
      {{7}, 1},
      {{1000, 0, 3}, 300},  // a range of 0 gives 0 and takes no word
      {{5, -2}, 11},
      // Rounds that the end of a block splits.
      {{3, 5, 7, 11, 13}, 1000},
      {{40, 320}, 1249},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Count);
    Randomize(21);
    // Part of a block taken first, so the bulk draws cross into the next one.
    for (int I = 0; I < 600; ++I) Random(9);
    std::vector<int> Bulk(C.Count);
    RandomDraws(C.Ranges, Bulk);
    const int After = Random(1 << 30);
    Randomize(21);
    for (int I = 0; I < 600; ++I) Random(9);
    std::vector<int> Single(C.Count);
    for (size_t I = 0; I < C.Count; ++I) Single[I] = Random(C.Ranges[I % C.Ranges.size()]);
    EXPECT_EQ(Bulk, Single);
    EXPECT_EQ(Random(1 << 30), After) << "the generator stands where single draws leave it";
  }
  TScriptedRandom Script({3, 300, 100, 39});
  std::vector<int> Scripted(4);
  RandomDraws(std::vector<int>{40, 320, 160}, Scripted);
  EXPECT_EQ(Scripted, (std::vector<int>{3, 300, 100, 39}));
  EXPECT_EQ(Script.Ranges(), (std::vector<int>{40, 320, 160, 40}));
}

TEST(GameRandom, DrawsInBulkAreSingleDrawsWhereverTheBlockEnds) {
  // The screen's particle draws, starting at every place of a round against the end of a block.
  const std::vector<int> Ranges{40, 320, 160};
  for (const int Taken : {0, 1, 2, 598, 599, 600, 601, 602, 622, 623, 624, 625}) {
    SCOPED_TRACE(Taken);
    Randomize(5);
    for (int I = 0; I < Taken; ++I) Random(9);
    std::vector<int> Bulk(765);
    RandomDraws(Ranges, Bulk);
    const int After = Random(1 << 30);
    Randomize(5);
    for (int I = 0; I < Taken; ++I) Random(9);
    std::vector<int> Single(Bulk.size());
    for (size_t I = 0; I < Single.size(); ++I) Single[I] = Random(Ranges[I % 3]);
    EXPECT_EQ(Bulk, Single);
    EXPECT_EQ(Random(1 << 30), After);
  }
}

TEST(GameRandom, AnEmptyOrNegativeRangeGivesZeroAndTakesNoDraw) {
  Randomize(3);
  std::mt19937 Reference(3);
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  EXPECT_EQ(Random(1000), Cut(Reference(), 1000));
}

TEST(GameRandom, AScriptAnswersInsteadOfTheGeneratorAndLeavesItsSequenceWhereItWas) {
  Randomize(11);
  std::mt19937 Reference(11);
  EXPECT_EQ(Random(50), Cut(Reference(), 50));
  {
    TScriptedRandom Outer({4, 2});
    EXPECT_EQ(Random(10), 4);
    {
      TScriptedRandom Inner({0});
      EXPECT_EQ(Random(3), 0);
      EXPECT_THROW(Random(3), std::logic_error);  // no draw left
    }
    EXPECT_THROW(Random(2), std::logic_error);  // 2 is outside Random(2)
    EXPECT_EQ(Outer.Remaining(), 0u);
    EXPECT_EQ(Outer.Ranges(), (std::vector<int>{10, 2}));
  }
  for (int I = 0; I < 700; ++I) ASSERT_EQ(Random(320), Cut(Reference(), 320)) << "draw " << I;
}

}  // namespace
