// Runs a scope in one edition and restores the one before when it ends.
#pragma once
#include "data/Edition.h"

class EditionGuard {
 public:
  explicit EditionGuard(TEdition E) : FSaved(Edition()) { SetEdition(E); }
  ~EditionGuard() { SetEdition(FSaved); }
  EditionGuard(const EditionGuard&) = delete;
  EditionGuard& operator=(const EditionGuard&) = delete;

 private:
  TEdition FSaved;
};

// A fixture's first base: the older edition is set before the fixture's other bases and members
// are made, and restored after they are gone.
struct PrimeEditionFirst {
  EditionGuard Prime{TEdition::Prime};
};
