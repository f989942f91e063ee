// The way every layer reaches a game-wide object (a database table, a game-state object): through a
// global view that is never null.
//
// An owner (the database, the save data, the main form, a test) publishes its object by assigning
// a pointer to the view and takes it back by assigning nullptr. While nothing is published, the
// view hands out its resting object: an empty object of the class, made on first use and kept for
// the whole run, so code written for a running game reads and writes an object in every case.
// A view is not a pointer: `->` and `*` use the object in use, Get() hands it out where a pointer
// is stored or passed on, and IsPublished() asks whether an owner published one. Where the
// absence of an object means a state of the game (no battle running, say), the class or its owner
// names that state in a predicate built on IsPublished(); other code simply uses the object.
//
// A write to the resting object lasts until the resting object is cleared. The save data asks for
// the resting objects of the views it publishes to be cleared each time it clears its own objects
// (when it is made, for a new game, before a load); each is cleared before it next answers, so a
// resting object no one uses again is left alone, with whatever a clear would set off (sounds
// reserved, random numbers drawn). No other owner clears one: a write to the resting object of
// any other view (a database table's, the map unit's, the battle context's) lasts for the rest of
// the run, into every later test of the same process.
#pragma once
#include <type_traits>

// Asks a published class for a second object beside the published one, sharing what the first
// made once (fixed sheets, the random draws of its making) instead of making it again.
struct TSpareOf {};

template <class T>
class TObjectView {
 public:
  // Makes the resting object of a class whose empty object needs constructor arguments.
  using TMaker = T* (*)();

  constexpr TObjectView() = default;
  explicit constexpr TObjectView(TMaker Maker) : FMaker(Maker) {}
  TObjectView(const TObjectView&) = delete;

  // Publishes Object; nullptr puts the resting object back.
  TObjectView& operator=(T* Object) {
    FPublished = Object;
    return *this;
  }
  // Publishes what Other publishes (nothing, when it answers with its resting object).
  TObjectView& operator=(const TObjectView& Other) {
    if (this != &Other) FPublished = Other.FPublished;
    return *this;
  }

  // The object in use: the published one, else the resting object.
  T* Get() const { return FPublished ? FPublished : Resting(); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }

  // Whether an owner published an object; false while the resting object answers.
  bool IsPublished() const { return FPublished != nullptr; }
  // Whether Object, an owner's own object, is the one published: the owner takes back only its own.
  bool Publishes(const T* Object) const { return Object != nullptr && FPublished == Object; }

  // Has the resting object cleared before it next answers, as an owner clears its objects for a
  // new game.
  void ClearResting() { FRestingToClear = FResting != nullptr; }

 private:
  T* Resting() const {
    // Never freed: the object outlives every caller, whatever the order of exit.
    if (!FResting) {
      FResting = Cleared(FMaker ? FMaker() : MakeEmpty());
    } else if (FRestingToClear) {
      FRestingToClear = false;
      Cleared(FResting);
    }
    return FResting;
  }
  static T* MakeEmpty() {
    static_assert(std::is_default_constructible_v<T>, "a class without a default constructor needs a maker");
    return new T();
  }
  // As an owner hands its objects out: cleared for a new game.
  static T* Cleared(T* Object) {
    if constexpr (requires { Object->Reset(); })
      Object->Reset();
    else if constexpr (requires { Object->Clear(); })
      Object->Clear();
    return Object;
  }

  T* FPublished = nullptr;
  mutable T* FResting = nullptr;
  mutable bool FRestingToClear = false;
  TMaker FMaker = nullptr;
};
