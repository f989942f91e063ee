// The global view: what it answers with and without an owner's object, and that it asks for no
// pointer's habits.
#include "data/ObjectView.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

struct TCounter {
  int Value = 0;
  int Clears = 0;
  void Clear() {
    Value = 0;
    ++Clears;
  }
};

// A view used where a pointer or a truth value is expected does not compile: the one question it
// answers about itself is IsPublished().
static_assert(!std::is_convertible_v<TObjectView<TCounter>&, TCounter*>);
static_assert(!std::is_convertible_v<const TObjectView<TCounter>&, const TCounter*>);
static_assert(!std::is_constructible_v<bool, TObjectView<TCounter>&>);

// Views live as long as the program, as the game's own do: a resting object is never freed, and
// a view that went away before the end would leave it unreachable.
TObjectView<TCounter> AnsweringView, ClearingView;

TEST(ObjectView, AnswersWithTheOwnersObjectOrItsRestingObject) {
  TObjectView<TCounter>& View = AnsweringView;
  EXPECT_FALSE(View.IsPublished());
  TCounter* const Resting = View.Get();
  ASSERT_NE(Resting, nullptr);
  View->Value = 3;

  TCounter Owned, Other;
  View = &Owned;
  EXPECT_TRUE(View.IsPublished());
  EXPECT_EQ(View.Get(), &Owned);
  EXPECT_TRUE(View.Publishes(&Owned));
  EXPECT_FALSE(View.Publishes(&Other));
  EXPECT_FALSE(View.Publishes(nullptr));

  // Taken back: the same resting object, with what was written to it.
  View = nullptr;
  EXPECT_FALSE(View.IsPublished());
  EXPECT_FALSE(View.Publishes(Resting)) << "the resting object is never published";
  EXPECT_EQ(View.Get(), Resting);
  EXPECT_EQ(View->Value, 3);
}

// A clear may reach outside the object (reserve sounds, draw random numbers): the resting object
// is cleared only when it answers again, once however often it was asked for.
TEST(ObjectView, TheRestingObjectIsClearedWhenItNextAnswers) {
  TObjectView<TCounter>& View = ClearingView;
  View.ClearResting();
  View->Value = 5;
  const TCounter& Resting = *View;
  ASSERT_EQ(Resting.Clears, 1) << "as it was made";

  TCounter Owned;
  Owned.Value = 7;
  View = &Owned;
  View.ClearResting();
  View.ClearResting();
  EXPECT_EQ(View->Value, 7);
  EXPECT_EQ(Owned.Clears, 0);
  EXPECT_EQ(Resting.Clears, 1) << "not while it does not answer";
  EXPECT_EQ(Resting.Value, 5);

  View = nullptr;
  EXPECT_EQ(View->Value, 0);
  EXPECT_EQ(View->Clears, 2);
  EXPECT_EQ(View->Clears, 2) << "once";
}

}  // namespace
