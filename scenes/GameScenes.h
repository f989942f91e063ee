// The scene base and the nine scenes. Each scene builds itself on its first update after a
// scene change and draws onto the screen board.
#pragma once

class TLcfScene {
 public:
  virtual ~TLcfScene() = default;
  virtual void Reset() {}
  virtual void Update() {}
  virtual void Draw() {}
};

class TLcfFieldScene : public TLcfScene {
 public:
  // Set by the map scene's update when the message window finishes closing; the frame loop
  // then draws the map even while lagging. Each map drawing clears it.
  bool ForceDraw = false;
};
class TLcfMenuScene : public TLcfScene {};
class TLcfBattleScene : public TLcfScene {};
class TLcfShopScene : public TLcfScene {};
class TLcfNameScene : public TLcfScene {};
class TLcfSaveFileScene : public TLcfScene {};
class TLcfTitleScene : public TLcfScene {};
class TLcfGameOverScene : public TLcfScene {};
class TLcfDebugScene : public TLcfScene {};
