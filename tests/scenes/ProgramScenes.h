// The objects the main form makes once for the whole run and publishes for the scenes (the message
// window and pool, the map, save, name-entry, shop and debug scenes), made and published as it
// does, for tests that run scenes or the scenes' host without the main form. A test that holds
// one of them itself publishes its own after making the rig; the rig takes back only its own.
#pragma once
#include "scenes/GameDebugScene.h"
#include "scenes/GameField.h"
#include "scenes/GameHost.h"
#include "scenes/GameMessageWindow.h"
#include "scenes/GameNameScene.h"
#include "scenes/GameSaveFile.h"
#include "scenes/GameShopScene.h"

namespace scenetest {

// Publishes a test's own Object through the global Global for a scope, in place of the one
// published before, which comes back when the scope ends.
template <class T>
class TPublishedScene {
 public:
  TPublishedScene(T*& Global, T& Object) : FGlobal(Global), FBefore(Global) { Global = &Object; }
  ~TPublishedScene() { FGlobal = FBefore; }
  TPublishedScene(const TPublishedScene&) = delete;
  TPublishedScene& operator=(const TPublishedScene&) = delete;

 private:
  T*& FGlobal;
  T* FBefore;
};

struct TProgramScenesRig {
  TLcfMessagePool Pool;
  TLcfMessageWindow Window;
  TLcfFieldScene Field;
  TLcfSaveFileScene SaveFile;
  TLcfNameScene Name;
  TLcfShopScene Shop;
  TLcfDebugScene Debug;

  TProgramScenesRig() {
    LcfMessagePool = &Pool;
    LcfMessageWindow = &Window;
    LcfFieldScene = &Field;
    LcfSaveFileScene = &SaveFile;
    LcfNameScene = &Name;
    LcfShopScene = &Shop;
    LcfDebugScene = &Debug;
  }
  ~TProgramScenesRig() {
    TakeBack(LcfMessagePool, &Pool);
    TakeBack(LcfMessageWindow, &Window);
    TakeBack(LcfFieldScene, &Field);
    TakeBack(LcfSaveFileScene, &SaveFile);
    TakeBack(LcfNameScene, &Name);
    TakeBack(LcfShopScene, &Shop);
    TakeBack(LcfDebugScene, &Debug);
  }
  TProgramScenesRig(const TProgramScenesRig&) = delete;
  TProgramScenesRig& operator=(const TProgramScenesRig&) = delete;

  // What the main form hands the scenes' host: these, on Display.
  TProgramScenes For(TAuroraDraw& Display) { return {Display, Window, Pool, Field, SaveFile, Name, Shop}; }

 private:
  template <class T>
  static void TakeBack(T*& Global, T* Own) {
    if (Global == Own) Global = nullptr;
  }
};

}  // namespace scenetest
