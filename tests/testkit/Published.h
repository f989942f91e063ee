// An object a test publishes through a game-wide view for a scope, as its owner in the program
// does; the view answers with what it answered before once the scope ends.
#pragma once
#include "data/ObjectView.h"

namespace testkit {

template <class T>
class TPublished {
 public:
  TPublished(TObjectView<T>& View, T& Object)
      : FView(View), FBefore(View.IsPublished() ? View.Get() : nullptr) {
    FView = &Object;
  }
  ~TPublished() { FView = FBefore; }
  TPublished(const TPublished&) = delete;
  TPublished& operator=(const TPublished&) = delete;

 private:
  TObjectView<T>& FView;
  T* FBefore;
};

}  // namespace testkit
