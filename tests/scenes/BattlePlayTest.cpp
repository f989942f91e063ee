// The battle test on the demo game in-process, in each window layout and the small size: every
// command confirmed as it comes, the battle runs to its end and the program closes by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/LD_Battle.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_CBAData.h"
#include "data/LD_Item.h"
#include "data/LD_MapTree.h"
#include "data/LD_Player.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Map.h"
#include "game/LGD_Monster.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraImage.h"
#include "media/AuroraPng.h"
#include "media/AuroraSheet.h"
#include "platform/KeyState.h"
#include "scenes/GameBattle.h"
#include "scenes/GameBattleWindows.h"
#include "scenes/GameField.h"
#include "scenes/GameMain.h"
#include "scenes/GameMessageWindow.h"
#include "tests/scenes/GameRig.h"
#include "tools/DemoBattle.h"
#include "tools/DemoCanvas.h"
#include "tools/DemoData.h"
#include "tools/DemoGame.h"

namespace {

// A palette colour as the screen shows it, at 5-6-5.
uint16_t Shown565(const TPaletteEntry& P) {
  return uint16_t((P.Red >> 3) << 11 | (P.Green >> 2) << 5 | (P.Blue >> 3));
}

// The battle test's keys that take Mira's first command to her healing skill: her command window
// opens on attack and the skill is the next command; every other key is the decision, one every
// 16 frames. Frame runs at the start of each frame and tells whether the battle is being fought.
struct TToMirasSkill {
  bool Chosen = false;
  int Key = platform::vk::Return;
  bool Frame(gametest::GameRig& R) {
    TLcfBattleScene* S = LcfBattleScene;
    const bool Fighting = S && S->Started && LcfgSystem->InScene(TSceneId::Battle);
    const uint32_t F = R.Frame % 16;
    if (F == 0) {
      const TLcfCommandWindow2* C = Fighting ? &S->ActorCommandWindow() : nullptr;
      const bool OnMira = C && C->Active && C->ActorId == 2;
      Key = OnMira && !Chosen && C->CursorIndex == 0 ? platform::vk::Down : platform::vk::Return;
      Chosen |= OnMira && C->CursorIndex == 1;
      R.B.App().KeyEvent(Key, true);
    }
    if (F == 3) R.B.App().KeyEvent(Key, false);
    return Fighting;
  }
};

// The demo's backdrop at the screen's depth: one 5-6-5 colour a pixel, row after row.
std::vector<uint16_t> DemoBackdrop(const std::filesystem::path& Game, int& Width, int& Height) {
  TAuroraBitmap B;
  LoadImageFile(B, (Game / "Backdrop" / (std::string(demo::BackdropName) + ".xyz")).string());
  Width = B.Width(), Height = B.Height();
  std::vector<uint16_t> Pixels;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) {
      Pixels.push_back(Shown565(B.Palette()[B.ScanLine(Y)[X]]));
    }
  return Pixels;
}

// Pixels of the rectangle where the screen shows the backdrop's own pixel.
int BackdropShown(const std::vector<uint16_t>& Screen, const std::vector<uint16_t>& Backdrop, int Width,
                  int Left, int Top, int Right, int Bottom) {
  int Same = 0;
  for (int Y = Top; Y < Bottom; ++Y)
    for (int X = Left; X < Right; ++X) Same += Screen[size_t(Y * 320 + X)] == Backdrop[size_t(Y * Width + X)];
  return Same;
}

// Whether the screen shows the battler's popup where it rises at this frame: every drawn pixel
// of the popup's 48 x 16 corner, over the battler's place, raised by the popup's arc.
bool PopupShown(const std::vector<uint16_t>& Screen, TLcfgUnitItem& U) {
  const TAuroraSheet& Popup = U.PopupSheet();
  const int Left = U.ScreenX - 18, Top = U.ScreenY - int(std::trunc(LookupCos(U.PopupCounter) * 8));
  int Drawn = 0;
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 48; ++X) {
      const uint8_t Index = Popup.ScanLine(Y)[X];
      const int SX = Left + X, SY = Top + Y;
      if (Index == 0 || SX < 0 || SX >= 320 || SY < 0 || SY >= 240) continue;
      if (Screen[size_t(SY * 320 + SX)] != Popup.ColorTable()[Index]) return false;
      ++Drawn;
    }
  return Drawn > 0;
}

struct TLayoutCase {
  const char* Name;
  int32_t Layout;
  int32_t Size;  // 1: the small windows
};

TEST(BattlePlay, TheBattleTestIsFoughtToItsEndInEveryLayout) {
  // clang-format off
  const TLayoutCase Cases[] = {
      {"layout 0", 0, 0}, {"layout 1", 1, 0}, {"layout 2", 2, 0}, {"layout 1, small", 1, 1},
  };
  // clang-format on
  for (const TLayoutCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    gametest::GameRig R{false};
    demo::MakeDemoGame(R.Dir.Path());
    R.MaxFrames = 6000;
    R.OnShown = [&](TFormLcfGameMain&) {
      LcfBattle->Layout = C.Layout;
      LcfBattle->WindowSize = C.Size;
    };
    bool SawPartyCommand = false, EnemiesFell = false;
    R.OnFrame = [&] {
      const uint32_t F = R.Frame % 16;
      if (F == 0 || F == 3) R.B.App().KeyEvent(platform::vk::Return, F == 0);
      if (LcfBattleScene && LcfBattleScene->Started) {
        SawPartyCommand |= LcfBattleScene->PartyCommand().IsVisible();
        EnemiesFell |= LcfBattleScene->EndState == TLcfBattleScene::TEndState::VictoryShown;
      }
    };
    EXPECT_EQ(R.Run({"BattleTest", "", "Window", "1", "0", "0", "0"}), 0);
    EXPECT_LT(R.Frame, R.MaxFrames) << "the program closed by itself";
    EXPECT_TRUE(EnemiesFell) << "the party won";
    EXPECT_EQ(SawPartyCommand, C.Layout > 0) << "layout 0 has no party command";
    EXPECT_TRUE(!LcfgSystem.IsPublished() || !LcfgSystem->InScene(TSceneId::Battle));
  }
}

// The battle test on terrain 1, whose backdrop is the demo's meadow (the system's test backdrop
// too): the meadow fills the screen around the battlers, and every hit of the party on a blob
// shows its damage (a miss its word) over the blob for the frames the popup rises and falls.
TEST(BattlePlay, TheBattleTestShowsItsBackdropAndEachHitsDamageOverItsTarget) {
  gametest::GameRig R{false};
  demo::MakeDemoGame(R.Dir.Path());
  int Width = 0, Height = 0;
  const std::vector<uint16_t> Backdrop = DemoBackdrop(R.Dir.Path(), Width, Height);
  ASSERT_GE(Width, 320);
  ASSERT_GE(Height, 160);
  R.MaxFrames = 4000;
  int LeftStrip = -1, RightStrip = -1;
  int PopupFrames = 0, PopupMissing = 0, ShownOutside = 0, Hits = 0, Misses = 0;
  std::vector<bool> Popped(8, false);
  R.OnFrame = [&] {
    const uint32_t F = R.Frame % 16;
    if (F == 0 || F == 3) R.B.App().KeyEvent(platform::vk::Return, F == 0);
    const std::vector<uint16_t>& Screen = R.B.Video().Picture;
    if (R.Frame == 150) {
      // Left of the blobs and right of the heroes, below the start message's place.
      LeftStrip = BackdropShown(Screen, Backdrop, Width, 0, 40, 60, 160);
      RightStrip = BackdropShown(Screen, Backdrop, Width, 292, 40, 320, 160);
    }
    if (!LcfBattleScene || !LcfBattleScene->Started || !LcfgMonster.IsPublished()) return;
    for (int32_t I = 0; I < LcfgMonster->MemberCount(); ++I) {
      TLcfgMonsterItem& E = *LcfgMonster->GetMember(I);
      if (E.PopupCounter < 1 || E.PopupCounter > 127) {
        // Before its rise and after its fall the number stays on its sheet, unseen.
        ShownOutside += Popped[size_t(I)] && E.IsShown() && PopupShown(Screen, E);
        continue;
      }
      Popped[size_t(I)] = true;
      ++PopupFrames;
      PopupMissing += !PopupShown(Screen, E);
      // The first frame drawn after a hit (128 less 4), after a miss (the word's 223 less 24 times 4).
      Hits += E.PopupCounter == 124;
      Misses += E.PopupCounter == 127;
    }
  };
  EXPECT_EQ(R.Run({"BattleTest", "", "Window", "1", "0", "0", "1"}), 0);
  EXPECT_EQ(LeftStrip, 60 * 120);
  EXPECT_EQ(RightStrip, 28 * 120);
  EXPECT_GE(Hits, 2) << "two blobs fell to the party's hits";
  // From 124 down to 4 by 4 a frame: at most 31 frames a hit, 32 a miss (from 127 down to 3); a
  // frame whose update runs twice before its picture (an action begun in it) skips one.
  EXPECT_LE(PopupFrames, Hits * 31 + Misses * 32);
  EXPECT_GE(PopupFrames, (Hits + Misses) * 28);
  EXPECT_EQ(PopupMissing, 0);
  EXPECT_EQ(ShownOutside, 0);
}

// What a window's text is made of in the demo game, read from its "System" picture: the colour
// patterns, the shadow's index and the 5-6-5 colour a window shows for each index.
struct TWindowText {
  TAuroraBitmap System;
  explicit TWindowText(const std::filesystem::path& Game) {
    LoadImageFile(System, (Game / "System" / (std::string(demo::SystemName) + ".png")).string());
  }
  uint8_t ShadowIndex() const { return System.ScanLine(32)[16]; }
  uint16_t Shown(uint8_t Index) const { return Shown565(System.Palette()[Index]); }
  // Whether Index is one of font colour N's at row Row of a glyph.
  bool InColour(int N, int Row, uint8_t Index) const {
    if (Row < 0 || Row >= 12) return false;
    const uint8_t* P = System.ScanLine((N / 10) % 2 * 16 + 52 + Row) + (N % 10) * 16 + 2;
    return std::find(P, P + 12, Index) != P + 12;
  }
};

// How the screen showed a battler's popup in one frame: its glyph pixels in font colour Colour,
// each with the font's shadow one down and one right unless a glyph pixel lies there.
struct TPopupLook {
  int Glyph = 0, Shadow = 0, Wrong = 0;  // pixels
};

TPopupLook LookOfPopup(const std::vector<uint16_t>& Screen, TLcfgUnitItem& U, const TWindowText& Text,
                       int Colour) {
  const TAuroraSheet& Popup = U.PopupSheet();
  const int Left = LcfgScreen->ShakeX + U.ScreenX - 18,
            Top = LcfgScreen->ShakeY + U.ScreenY - int(std::trunc(LookupCos(U.PopupCounter) * 8));
  const uint8_t Shadow = Text.ShadowIndex();
  const auto At = [&](int X, int Y) {
    return X < 0 || Y < 0 || X >= Popup.Width() || Y >= Popup.Height() ? uint8_t(0) : Popup.ScanLine(Y)[X];
  };
  const auto IsGlyph = [&](int X, int Y) { return At(X, Y) != 0 && At(X, Y) != Shadow; };
  TPopupLook L;
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 48; ++X) {
      const uint8_t Index = Popup.ScanLine(Y)[X];
      const int SX = Left + X, SY = Top + Y;
      if (Index == 0 || SX < 0 || SX >= 320 || SY < 0 || SY >= 240) continue;
      // The text sits two rows below the sheet's top.
      const bool Right = Index == Shadow ? IsGlyph(X - 1, Y - 1) : Text.InColour(Colour, Y - 2, Index);
      (Index == Shadow ? L.Shadow : L.Glyph) += Right;
      L.Wrong += !Right || Screen[size_t(SY * 320 + SX)] != Text.Shown(Index);
      if (Index != Shadow && At(X + 1, Y + 1) == 0) ++L.Wrong;  // a glyph pixel without its shadow
    }
  return L;
}

// The battle test with Alex's sword made to miss and Mira's first command her healing skill on a
// wounded ally: every frame of every popup on screen is a window's text, the damage and the miss
// word in font colour 0 and the heal in colour 9, with the shadow the font draws.
TEST(BattlePlay, DamageHealAndMissPopupsShowInTheWindowTextsColours) {
  gametest::GameRig R{false};
  demo::MakeDemoGame(R.Dir.Path());
  const TWindowText Text(R.Dir.Path());
  R.MaxFrames = 3000;
  R.OnShown = [](TFormLcfGameMain&) { LcfItem->Find(demo::SwordItem)->HitRate = 0; };
  enum TKind { Damage, Heal, Miss, Unknown };
  constexpr int FontColour[] = {0, 9, 0};
  struct TSeen {
    int Frames = 0, Blank = 0, Wrong = 0;  // frames; frames without glyph or shadow; pixels
  };
  std::array<TSeen, 4> Seen{};
  std::map<TLcfgUnitItem*, std::pair<int32_t, int32_t>> Last;  // popup counter, HP
  std::map<TLcfgUnitItem*, TKind> Kind;
  bool Wounded = false;
  TToMirasSkill Keys;
  R.OnFrame = [&] {
    const bool Fighting = Keys.Frame(R);
    if (!Fighting) return;
    if (!Wounded) {
      for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K)
        LcfgPartyInfo->GetMember(K)->Hp = LcfgPartyInfo->GetMember(K)->GetMaxHp() / 2;
      Wounded = true;
    }
    std::vector<TLcfgUnitItem*> Battlers;
    for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K)
      Battlers.push_back(LcfgPartyInfo->GetMember(K));
    for (int32_t K = 0; K < LcfgMonster->MemberCount(); ++K) Battlers.push_back(LcfgMonster->GetMember(K));
    for (TLcfgUnitItem* U : Battlers) {
      const auto [Counter, Hp] = Last.count(U) ? Last[U] : std::pair{0, U->Hp};
      // A new popup: the word starts far above the numbers, a number tells by the HP it changed.
      if (U->PopupCounter > Counter)
        Kind[U] = U->PopupCounter > 131 ? Miss : U->Hp > Hp ? Heal : U->Hp < Hp ? Damage : Unknown;
      Last[U] = {U->PopupCounter, U->Hp};
      if (U->PopupCounter < 1 || U->PopupCounter > 127 || !Kind.count(U)) continue;
      TSeen& K = Seen[size_t(Kind[U])];
      const TPopupLook L =
          LookOfPopup(R.B.Video().Picture, *U, Text, Kind[U] == Unknown ? 0 : FontColour[Kind[U]]);
      ++K.Frames;
      K.Blank += L.Glyph == 0 || L.Shadow == 0;
      K.Wrong += L.Wrong;
    }
  };
  R.Run({"BattleTest", "", "Window", "1", "0", "0", "1"});
  ASSERT_TRUE(Keys.Chosen);
  const char* Names[] = {"damage", "heal", "miss"};
  for (const TKind K : {Damage, Heal, Miss}) {
    SCOPED_TRACE(Names[K]);
    EXPECT_GE(Seen[K].Frames, 28) << "at least one whole popup";
    EXPECT_EQ(Seen[K].Blank, 0);
    EXPECT_EQ(Seen[K].Wrong, 0);
  }
  EXPECT_EQ(Seen[Unknown].Frames, 0) << "every popup is a heal, a damage or the word";
}

// The battle test with the hero's sword made an arcing missile of its battler animation set (an
// 8 x 8 magenta arrow head in each 64 x 64 cell): every throw leaves the hero, stands half way
// through its flight on the half ellipse over the line to its blob, as high as half their
// distance, and the blob takes its hit only once the arrow has landed.
TEST(BattlePlay, AHerosArrowFliesItsArcOnScreenAndTheBlobIsHitWhenItLands) {
  gametest::GameRig R{false};
  demo::MakeDemoGame(R.Dir.Path());
  constexpr uint16_t Magenta = 0xF81F;
  TAuroraBitmap Arrow;
  Arrow.Reset(8, 192, 64);
  Arrow.Palette()[1] = {255, 0, 255, 0};
  for (int Y = 28; Y < 36; ++Y)
    for (int X = 0; X < 192; ++X) Arrow.ScanLine(Y)[X] = X % 64 >= 28 && X % 64 < 36 ? 1 : 0;
  R.Dir.Write("BattleWeapon/Arrow.png", WritePng(Arrow));
  R.MaxFrames = 4000;
  R.OnShown = [&](TFormLcfGameMain&) {
    LcfBattle->Layout = 1;
    for (int32_t K = 0; K < LcfAnimation2->Count(); ++K)
      LcfAnimation2->Items(K)->Weapons.Items(1)->SheetName = "Arrow";
    TLcfItemItem& Sword = *LcfItem->Find(demo::SwordItem);
    for (int32_t Actor = 1; Actor <= LcfPlayer->Count(); ++Actor) {
      TLcfCBADataItem& Data = *Sword.BattleData.FindOrCreate(Actor);
      Data.WeaponEntry = 2;   // the arrow
      Data.IsMissile = true;  // thrown
      Data.MissileArcs = 1;   // arcing
    }
  };
  int Halfway = 0, Misplaced = 0, HitElsewhere = 0, HitOnLanding = 0;
  int32_t TroopHp = -1;
  bool WasFlying = false;
  R.OnFrame = [&] {
    const uint32_t F = R.Frame % 16;
    if (F == 0 || F == 3) R.B.App().KeyEvent(platform::vk::Return, F == 0);
    if (!LcfBattleScene || !LcfBattleScene->Started || !LcfgPartyInfo.IsPublished() ||
        !LcfgMonster.IsPublished())
      return;
    TLcfgPlayerItem& Hero = *LcfgPartyInfo->GetMember(0);
    const TLcfgPlayerItem::TBattleDisplay::TMissile& M = Hero.Display.Missile;
    // Only actors hit the blobs, one actor at a time: a change while the hero attacks is its hit.
    int32_t Hp = 0;
    for (int32_t K = 0; K < LcfgMonster->MemberCount(); ++K) Hp += LcfgMonster->GetMember(K)->Hp;
    if (TroopHp >= 0 && Hp != TroopHp && (Hero.BattlePose == 1 || Hero.BattlePose == 2))
      ++(WasFlying && !M.Flying ? HitOnLanding : HitElsewhere);
    TroopHp = Hp;
    WasFlying = M.Flying;
    TLcfgMonsterItem* Blob = Hero.Action.TargetIndex < LcfgMonster->MemberCount()
                                 ? LcfgMonster->GetMember(Hero.Action.TargetIndex)
                                 : nullptr;
    if (!Blob || !M.Flying) return;
    if (Hero.PoseTimer * 2 != M.Duration) return;
    // Half way: above the middle of the line by half the distance.
    const double Dx = Blob->ScreenX - M.FromX, Dy = Blob->ScreenY - M.FromY;
    const int X = M.FromX + int(std::trunc(Dx / 2)),
              Y = M.FromY + int(std::trunc(Dy / 2 - std::hypot(Dx, Dy) / 2));
    const std::vector<uint16_t>& Screen = R.B.Video().Picture;
    int Shown = 0;
    for (int SY = Y - 4; SY < Y + 4; ++SY)
      for (int SX = X - 4; SX < X + 4; ++SX) Shown += SY >= 0 && Screen[size_t(SY * 320 + SX)] == Magenta;
    ++Halfway;
    Misplaced += Shown != 64 || std::count(Screen.begin(), Screen.end(), Magenta) != 64;
  };
  EXPECT_EQ(R.Run({"BattleTest", "", "Window", "1", "1", "0", "0"}), 0);
  EXPECT_GE(Halfway, 2) << "the hero threw more than once";
  EXPECT_EQ(Misplaced, 0);
  EXPECT_GE(HitOnLanding, 1);
  EXPECT_EQ(HitElsewhere, 0);
}

// An encounter on the field where no map entry names a backdrop: the terrain under the hero
// (the demo's meadow) gives it, and it fills the screen around the battlers.
TEST(BattlePlay, AnEncounterOnATerrainWithABackdropShowsIt) {
  gametest::GameRig R{false};
  demo::MakeDemoGame(R.Dir.Path());
  int Width = 0, Height = 0;
  const std::vector<uint16_t> Backdrop = DemoBackdrop(R.Dir.Path(), Width, Height);
  R.MaxFrames = 1000;
  R.OnShown = [](TFormLcfGameMain&) {
    for (int32_t I = 0; I < LcfMapTree->Count(); ++I) LcfMapTree->Items(I)->BackdropKind = 0;
  };
  const std::vector<std::array<uint32_t, 3>> Keys = {{260, 263, platform::vk::Return},
                                                     {400, 436, platform::vk::Up},
                                                     {460, 528, platform::vk::Right},
                                                     {620, 668, platform::vk::Down},
                                                     {680, 780, platform::vk::Right}};
  uint32_t Started = 0;
  int32_t Terrain = 0;
  std::string Name;
  int LeftStrip = -1, RightStrip = -1;
  R.OnFrame = [&] {
    for (const auto& [Down, Up, Vk] : Keys) {
      if (R.Frame == Down) R.B.App().KeyEvent(int(Vk), true);
      if (R.Frame == Up) R.B.App().KeyEvent(int(Vk), false);
    }
    if (!LcfBattleScene || !LcfBattleScene->Started || !LcfgSystem->InScene(TSceneId::Battle)) return;
    if (Started == 0) Started = R.Frame;
    // Shown in, past the start message.
    if (R.Frame != Started + 100) return;
    Terrain = LcfBattleScene->TerrainId;
    Name = LcfBattleScene->Backdrop;
    const std::vector<uint16_t>& Screen = R.B.Video().Picture;
    LeftStrip = BackdropShown(Screen, Backdrop, Width, 0, 40, 60, 160);
    RightStrip = BackdropShown(Screen, Backdrop, Width, 292, 40, 320, 160);
  };
  R.Run();
  ASSERT_GT(Started, 0u) << "the blobs appeared";
  EXPECT_GT(Terrain, 0) << "the terrain under the hero";
  EXPECT_EQ(Name, demo::BackdropName);
  EXPECT_EQ(LeftStrip, 60 * 120);
  EXPECT_EQ(RightStrip, 28 * 120);
}

// The battle test of troop 1 in layout 1, untouched until the party command opens; there the
// enemies fall, the party falls or the party flees. Every wait of the flow is counted in frames:
// the start message and the first-strike message, the countdown of a decided battle, the music's
// wait before the victory lines, the defeat's wait before its line, the escape's wait, and the
// battle test's closing wait.
TEST(BattlePlay, EveryWaitOfTheBattlesFlowLastsItsFrames) {
  enum TEnd { Won, Lost, Fled };
  struct TFlowCase {
    const char* Name;
    int32_t Condition;
    TEnd End;
    int StrikeFrames;  // the first-strike message on show
    int PartyAfter;    // frames from the last message to the party command
    int DecidedAfter;  // frames from the battle decided (or the escape begun) to its next step
    int LineAfter;     // frames from that step to the global message window's line
  };
  // clang-format off
  const TFlowCase Cases[] = {
      {"won",                    0, Won,  0,  1,  60, 30},
      {"initiative, fled",       1, Fled, 70, 1,  31, 0},
      {"back attack, lost",      2, Lost, 0,  71, 60, 60},
  };
  // clang-format on
  for (const TFlowCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    gametest::GameRig R{false};
    demo::MakeDemoGame(R.Dir.Path());
    R.MaxFrames = 3000;
    R.OnShown = [&](TFormLcfGameMain&) {
      LcfBattle->Layout = 1;
      // The end of the battle erases the screen at once: no transition frames in the count.
      LcfSystem->Transitions[size_t(TSystemTransition::BattleEndErase)] = 19;
    };
    int StartFrames = 0, StrikeFrames = 0, ClosingFrames = 0;
    uint32_t LastMessage = 0, Party = 0, Decided = 0, Next = 0, Line = 0;
    std::vector<std::pair<uint32_t, int>> Keys;  // frame, key (negative: released)
    R.OnFrame = [&] {
      for (const auto& [F, Key] : Keys)
        if (F == R.Frame) R.B.App().KeyEvent(Key < 0 ? -Key : Key, Key > 0);
      TLcfBattleScene* S = LcfBattleScene;
      if (!S || !LcfgSystem->InScene(TSceneId::Battle)) return;
      // The end of a battle resets the scene, which is then no longer started.
      if (S->EndState == TLcfBattleScene::TEndState::Ended) {
        ++ClosingFrames;
        if (C.End == Fled && !Next) Next = R.Frame;
        return;
      }
      if (!S->Started) return;
      TLcfBattleMessageWindow& M = S->MessageWindow();
      if (M.IsVisible() && M.Line(0) == LcfVocabulary->Term(38)) ++StartFrames, LastMessage = R.Frame;
      if (M.IsVisible() && M.Line(0) == LcfVocabulary->Term(2)) ++StrikeFrames, LastMessage = R.Frame;
      if (!Party && S->Phase() == TBattlePhase::PartyCommand && S->PartyCommand().Active) {
        Party = R.Frame;
        if (C.End == Won)
          for (int32_t I = 0; I < LcfgMonster->MemberCount(); ++I) LcfgMonster->Items(I)->Hp = 0;
        if (C.End == Lost)
          for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I) LcfgPartyInfo->GetMember(I)->AddState(1);
        if (C.End == Fled)  // down twice to Escape, then the decision
          for (const int Key : {platform::vk::Down, platform::vk::Down, platform::vk::Return})
            for (const int Sign : {1, -1}) Keys.emplace_back(R.Frame + 1 + 2 * Keys.size(), Sign * Key);
      }
      const bool DecidedNow = C.End == Won    ? S->VictoryPending
                              : C.End == Lost ? S->DefeatPending
                                              : S->Phase() == TBattlePhase::Escaping;
      if (!Decided && DecidedNow) Decided = R.Frame;
      using E = TLcfBattleScene::TEndState;
      const E Step = C.End == Won ? E::VictoryShown : E::DefeatShown;
      if (!Next && C.End != Fled && S->EndState == Step) Next = R.Frame;
      if (!Line && Next && LcfMessageWindow->IsVisible()) {
        Line = R.Frame;
        // The lines wait for the decision.
        for (uint32_t F = R.Frame + 20; F < R.Frame + 400; F += 16)
          Keys.insert(Keys.end(), {{F, platform::vk::Return}, {F + 3, -platform::vk::Return}});
      }
    };
    EXPECT_EQ(R.Run({"BattleTest", "", "Window", "1", "1", std::to_string(C.Condition), "0"}), 0);
    EXPECT_LT(R.Frame, R.MaxFrames) << "the program closed by itself";
    EXPECT_EQ(StartFrames, 80) << "the start message, no key held";
    EXPECT_EQ(StrikeFrames, C.StrikeFrames);
    EXPECT_EQ(int64_t(Party) - LastMessage, C.PartyAfter);
    EXPECT_GT(Decided, 0u);
    EXPECT_EQ(int64_t(Next) - Decided, C.DecidedAfter);
    if (C.End != Fled) {
      EXPECT_EQ(int64_t(Line) - Next, C.LineAfter);
    }
    EXPECT_EQ(ClosingFrames, 30) << "the battle test closes 30 frames after the battle ended";
  }
}

// Both heroes wait for their commands and the first one to choose takes "Flucht", which fails.
// The Enter that chose it acts once: while "Die Flucht misslingt!" shows, the other hero's
// command window opens on its first row and waits, and no target is being chosen for him.
TEST(BattlePlay, AFailedEscapeShowsItsLineAndTheOtherHerosCommandsWaitForTheirOwnKey) {
  gametest::GameRig R{false};
  demo::MakeDemoGame(R.Dir.Path());
  R.MaxFrames = 3000;
  constexpr int EscapeRow = 4;  // Angriff, Technik, Abwehr, Items, Flucht
  int32_t Fleeing = 0, Other = 0;
  uint32_t ChosenAt = 0, KeyUp = 0;
  int LineFrames = 0, ChoiceFrames = 0;
  bool LineGone = false, OtherWaits = false;
  R.OnFrame = [&] {
    if (KeyUp == R.Frame) R.B.App().KeyEvent(ChosenAt ? platform::vk::Return : platform::vk::Down, false);
    TLcfBattleScene* S = LcfBattleScene;
    if (!S || !S->Started || !LcfgSystem->InScene(TSceneId::Battle) || LineGone) return;
    const TLcfCommandWindow2& C = S->ActorCommandWindow();
    if (!ChosenAt) {
      // Nothing is pressed until both heroes are ready; then the one whose window is open flees.
      if (!C.Active || S->GetInputQueueEntry(1) < 0 || R.Frame < KeyUp + 2) return;
      Fleeing = C.ActorId, Other = Fleeing == 1 ? 2 : 1;
      const bool OnEscape = C.CursorIndex == EscapeRow;
      if (OnEscape) {
        S->EscapeChance = 0;
        S->FirstStrike = false;
        ChosenAt = R.Frame;
      }
      R.B.App().KeyEvent(OnEscape ? platform::vk::Return : platform::vk::Down, true);
      KeyUp = R.Frame + 2;
      return;
    }
    ChoiceFrames += S->TargetChoice;
    const TLcfBattleMessageWindow& M = S->MessageWindow();
    if (M.IsVisible() && M.Line(0) == LcfVocabulary->Term(EscapeFailedWord)) {
      ++LineFrames;
      return;
    }
    if (LineFrames == 0) return;
    LineGone = true;
    OtherWaits = C.ActorId == Other && C.Active && C.CursorIndex == 0;
  };
  R.Run({"BattleTest", "", "Window", "1", "0", "0", "0"});
  ASSERT_GT(ChosenAt, 0u) << "both heroes were ready";
  EXPECT_EQ(LineFrames, 30) << "the failure's line, no key held";
  EXPECT_TRUE(LineGone);
  EXPECT_TRUE(OtherWaits) << "hero " << Other << "'s commands, on their first row";
  EXPECT_EQ(ChoiceFrames, 0) << "no target chosen for hero " << Other;
}

// Layout 0's enemy list, through a battle test where every command is confirmed as it comes and
// the party falls a second after the first target was chosen. The list is laid out with its
// cursor standing (not taking keys) until a command is decided; from then on the cursor shows
// only while a target is chosen: not while the next commands are chosen, not during the
// actions, not under the defeat's line.
TEST(BattlePlay, TheEnemyListShowsItsCursorOnlyForATargetOnceACommandWasDecided) {
  gametest::GameRig R{false};
  demo::MakeDemoGame(R.Dir.Path());
  R.MaxFrames = 3000;
  bool Chose = false, Downed = false;
  uint32_t ChoiceEnded = 0;
  int Standing = 0, Choosing = 0, ChoosingShown = 0, After = 0, AfterShown = 0, Commands = 0, DefeatLine = 0;
  R.OnFrame = [&] {
    const uint32_t F = R.Frame % 16;
    if (F == 0 || F == 3) R.B.App().KeyEvent(platform::vk::Return, F == 0);
    TLcfBattleScene* S = LcfBattleScene;
    if (!S || !S->Started || !LcfgSystem->InScene(TSceneId::Battle)) return;
    ASSERT_FALSE(S->VictoryPending) << "the party falls first";
    const TLcfBattleMonsterWindow& W = S->MonsterWindow();
    if (S->TargetChoice) {
      Chose = true;
      ++Choosing;
      ChoosingShown += W.CursorShown && W.Active;
      return;
    }
    if (!Chose) {
      Standing += W.IsVisible() && W.CursorShown && !W.Active;
      return;
    }
    if (!ChoiceEnded) ChoiceEnded = R.Frame;
    if (!Downed && R.Frame > ChoiceEnded + 60) {
      for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I) LcfgPartyInfo->GetMember(I)->AddState(1);
      Downed = true;
    }
    ++After;
    AfterShown += W.IsVisible() && W.CursorShown;
    Commands += S->ActorCommandWindow().Active;
    DefeatLine += S->EndState == TLcfBattleScene::TEndState::DefeatShown && LcfMessageWindow->IsVisible();
  };
  R.Run({"BattleTest", "", "Window", "1", "0", "0", "0"});
  ASSERT_TRUE(Downed);
  EXPECT_GT(Standing, 0) << "from the start to the first decision";
  EXPECT_EQ(ChoosingShown, Choosing);
  EXPECT_GT(Commands, 0) << "the next hero's commands were chosen";
  EXPECT_GT(DefeatLine, 0);
  EXPECT_GT(After, 0);
  EXPECT_EQ(AfterShown, 0);
}

// A new game, up out of the village onto the field, down and right until the blobs appear, every
// command confirmed as it comes; back on the map the party keeps what the battle gave and nothing
// the battle alone lends.
TEST(BattlePlay, AnEncounterWonLeavesItsRewardsAndCountersAndNoBattleState) {
  gametest::GameRig R{false};
  demo::MakeDemoGame(R.Dir.Path());
  R.MaxFrames = 3400;
  struct TKey {
    uint32_t Down, Up;
    int Vk;
  };
  std::vector<TKey> Keys = {{260, 263, platform::vk::Return},
                            {400, 436, platform::vk::Up},
                            {460, 528, platform::vk::Right},
                            {620, 668, platform::vk::Down},
                            {680, 780, platform::vk::Right}};
  for (uint32_t F = 900; F < 3000; F += 16) Keys.push_back({F, F + 3, platform::vk::Return});
  bool Fought = false;
  int32_t GoldBefore = -1;
  R.OnFrame = [&] {
    for (const TKey& K : Keys) {
      if (R.Frame == K.Down) R.B.App().KeyEvent(K.Vk, true);
      if (R.Frame == K.Up) R.B.App().KeyEvent(K.Vk, false);
    }
    if (!LcfgSystem.IsPublished() || !LcfgPartyInfo.IsPublished()) return;
    if (GoldBefore < 0 && LcfgSystem->InScene(TSceneId::Map)) GoldBefore = LcfgPartyInfo->Gold;
    if (!LcfgSystem->InScene(TSceneId::Battle) || !LcfBattleScene || !LcfBattleScene->Started ||
        LcfBattleScene->EndState != TLcfBattleScene::TEndState::Running)
      return;
    Fought = true;
    // A buff and a battle-only condition that the end of the battle must take away.
    if (TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(0); A && A->Buffs[0] == 0) A->ChangeBuff(2, 5);
  };
  int32_t Battles = 0, Victories = 0, Gold = 0, Exp = 0, Buff = -1;
  bool OnMap = false;
  const auto Finish = R.OnFrame;
  R.OnFrame = [&] {
    Finish();
    if (R.Frame != R.MaxFrames || !LcfgPartyInfo.IsPublished()) return;
    OnMap = LcfgSystem->InScene(TSceneId::Map);
    Battles = LcfgPartyInfo->Battles;
    Victories = LcfgPartyInfo->Victories;
    Gold = LcfgPartyInfo->Gold - GoldBefore;
    Exp = LcfgPartyInfo->GetMember(0)->Exp;
    Buff = LcfgPartyInfo->GetMember(0)->Buffs[0];
  };
  R.Run();
  ASSERT_TRUE(Fought);
  EXPECT_TRUE(OnMap);
  EXPECT_EQ(Battles, 1);
  EXPECT_EQ(Victories, 1);
  EXPECT_EQ(Gold, 30) << "two blobs of 15 gold";
  EXPECT_EQ(Exp, 20) << "two blobs of 10 experience";
  EXPECT_EQ(Buff, 0) << "the battle's buffs end with it";
}

// Encounters on the field, one after another, each won at once (the blobs fall as it begins)
// and every line confirmed: the heroes rise a level after the third win, with the line that
// tells so among the victory's lines, and not before.
TEST(BattlePlay, TheThirdWonEncounterLiftsThePartyALevelAndSaysSo) {
  gametest::GameRig R{false};
  demo::MakeDemoGame(R.Dir.Path());
  R.MaxFrames = 2600;
  constexpr int Fights = 3;
  // By fight: each member's level once the map is back, and the lines the battle showed.
  std::vector<std::vector<int32_t>> Levels;
  std::vector<std::vector<std::string>> Lines(Fights + 1);
  bool Placed = false, Felled = false, WasFighting = false;
  size_t Fight = 0;  // the fights begun
  R.OnFrame = [&] {
    const uint32_t F = R.Frame;
    if (F == 260 || F == 263) R.B.App().KeyEvent(platform::vk::Return, F == 260);
    if (!LcfgSystem.IsPublished() || !LcfFieldScene || !LcfgPartyInfo.IsPublished()) return;
    const bool OnMap = LcfgSystem->InScene(TSceneId::Map) && LcfFieldScene->Started;
    if (!Placed && OnMap && F > 300) {
      LcfFieldScene->RequestTeleport(demo::FieldMapId, 1, 15, TTeleportFacing::Right);
      Placed = true;
    }
    const bool Fighting = LcfgSystem->InScene(TSceneId::Battle) && LcfBattleScene && LcfBattleScene->Started;
    Fight += Fighting && !WasFighting;
    WasFighting = Fighting;
    if (Fighting && !Felled) {
      for (int32_t I = 0; I < LcfgMonster->MemberCount(); ++I) LcfgMonster->GetMember(I)->Hp = 0;
      Felled = true;
    }
    if (Fight <= size_t(Fights) && LcfMessageWindow && LcfMessageWindow->IsVisible())
      for (int L = 0; L < LcfMessageWindow->LineCount(); ++L)
        if (std::find(Lines[Fight].begin(), Lines[Fight].end(), LcfMessageWindow->Line(L)) ==
            Lines[Fight].end())
          Lines[Fight].push_back(LcfMessageWindow->Line(L));
    if (F % 16 == 0 && Fighting) R.B.App().KeyEvent(platform::vk::Return, true);
    if (F % 16 == 3) R.B.App().KeyEvent(platform::vk::Return, false);
    // Back on the field after a fight: the levels it left, then the next encounter.
    const bool Idle = OnMap && LcfgParty->MapId == demo::FieldMapId && !LcfgScripter->IsRunning() &&
                      !LcfMessageWindow->IsVisible();
    if (Idle && Levels.size() < size_t(LcfgPartyInfo->Battles)) {
      Levels.emplace_back();
      for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
        Levels.back().push_back(LcfgPartyInfo->GetMember(I)->Level);
    }
    if (Idle && Levels.size() == size_t(LcfgPartyInfo->Battles) && LcfgPartyInfo->Battles < Fights &&
        !LcfgParty->EncounterPending) {
      LcfgParty->EncounterPending = true;
      Felled = false;
    }
  };
  R.Run();
  ASSERT_EQ(Levels.size(), size_t(Fights)) << "every fight won and the field back";
  EXPECT_EQ(Levels[0], std::vector<int32_t>(2, 1));
  EXPECT_EQ(Levels[1], std::vector<int32_t>(2, 1)) << "40 experience: not yet";
  EXPECT_EQ(Levels[2], std::vector<int32_t>(2, 2)) << "60 experience: level 2 needs 50";
  const std::string Rise = ": Stufe\0012\001erreicht!";
  for (size_t K = 1; K <= size_t(Fights); ++K)
    for (const char* Name : {"Alex", "Mira"}) {
      const bool Said = std::find(Lines[K].begin(), Lines[K].end(), Name + Rise) != Lines[K].end();
      EXPECT_EQ(Said, K == size_t(Fights)) << Name << " after fight " << K;
    }
}

// The crystal's battle, begun by its event, won and lost: the event takes the case of the result
// the battle wrote, and a lost battle that allows defeat goes on on the map.
TEST(BattlePlay, TheCrystalsBattleTakesTheEventsCaseOfItsResult) {
  for (const bool Lose : {false, true}) {
    SCOPED_TRACE(Lose ? "lost" : "won");
    gametest::GameRig R{false};
    demo::MakeDemoGame(R.Dir.Path());
    R.MaxFrames = 3000;
    bool Placed = false, Fought = false, Weakened = false;
    int32_t Victories = -1, Defeats = -1, Hp = -1;
    bool Gone = false, OnMap = false;
    bool Recorded = false;
    R.OnFrame = [&] {
      if (R.Frame == 260 || R.Frame == 263) R.B.App().KeyEvent(platform::vk::Return, R.Frame == 260);
      if (!LcfgSystem.IsPublished() || !LcfFieldScene || Recorded) return;
      if (!Placed && LcfgSystem->InScene(TSceneId::Map) && LcfFieldScene->Started && R.Frame > 300) {
        // Beside the crystal, facing it.
        LcfFieldScene->RequestTeleport(demo::FieldMapId, 33, 18, TTeleportFacing::Right);
        Placed = true;
      }
      if (Placed && (R.Frame % 16 == 0 || R.Frame % 16 == 3))
        R.B.App().KeyEvent(R.Frame < 500 ? platform::vk::Right : platform::vk::Return, R.Frame % 16 == 0);
      Fought |= LcfgSystem->InScene(TSceneId::Battle);
      if (Lose && !Weakened && LcfBattleScene && LcfBattleScene->Started) {
        for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I) LcfgPartyInfo->GetMember(I)->Hp = 1;
        Weakened = true;
      }
      // Once the crystal's event has run its case to the end, before a key starts it again.
      if (Fought && LcfgSystem->InScene(TSceneId::Map) && LcfgScripter.IsPublished() &&
          !LcfgScripter->IsRunning()) {
        Recorded = true;
        R.B.App().KeyEvent(platform::vk::Return, false);
        Victories = LcfgSystem->GetVariable(demo::VictoriesVariable);
        Gone = LcfgSystem->GetSwitch(demo::CrystalSwitch) != 0;
        OnMap = true;
        Defeats = LcfgPartyInfo->Defeats;
        Hp = LcfgPartyInfo->GetMember(0)->Hp;
      }
    };
    R.Run();
    ASSERT_TRUE(Fought);
    EXPECT_TRUE(OnMap);
    EXPECT_EQ(Victories, Lose ? 0 : 1);
    EXPECT_EQ(Gone, !Lose);
    EXPECT_EQ(Defeats, Lose ? 1 : 0);
    if (Lose) {
      EXPECT_GT(Hp, 1) << "the defeat case recovers the party";
    }
  }
}

// "Ja" to the village's trial takes the party, at 1 HP, beside the crystal and straight into the
// crystal's own fight, without a step on the field where the blobs wait. Won here (its blobs fall
// at once), the crystal's victory case frees the crystal, and the trial gives the party its
// strength back.
TEST(BattlePlay, YesToTheTrialFightsTheCrystalAndGivesThePartyItsStrengthBack) {
  gametest::GameRig R{false};
  demo::MakeDemoGame(R.Dir.Path());
  R.MaxFrames = 2000;
  std::vector<int32_t> HpInBattle, HpAfter, MaxHp;
  int32_t StartX = -1, StartY = -1, StartMap = -1, Battles = -1, Victories = -1;
  bool Fought = false, Freed = false, GameOver = false, Recorded = false;
  R.OnFrame = [&] {
    // New game; two steps south into the trial; "Ja"; then every message and command confirmed,
    // and nothing else: a key on the map would start the crystal the party faces.
    const uint32_t F = R.Frame;
    if (F == 260 || F == 263 || F == 470 || F == 473) R.B.App().KeyEvent(platform::vk::Return, F % 2 == 0);
    if (F == 400 || F == 424) R.B.App().KeyEvent(platform::vk::Down, F == 400);
    if (!LcfgSystem.IsPublished() || Recorded) return;
    const bool Asked = LcfMessageWindow && LcfMessageWindow->IsVisible();
    if (F > 500 && F % 16 == 0 && (Asked || LcfgSystem->InScene(TSceneId::Battle)))
      R.B.App().KeyEvent(platform::vk::Return, true);
    if (F > 500 && F % 16 == 3) R.B.App().KeyEvent(platform::vk::Return, false);
    GameOver |= LcfgSystem->InScene(TSceneId::GameOver);
    if (!Fought && LcfBattleScene && LcfBattleScene->Started && LcfgSystem->InScene(TSceneId::Battle)) {
      Fought = true;
      StartMap = LcfgParty->MapId, StartX = LcfgParty->X, StartY = LcfgParty->Y;
      for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
        HpInBattle.push_back(LcfgPartyInfo->GetMember(I)->Hp);
      for (int32_t I = 0; I < LcfgMonster->MemberCount(); ++I) LcfgMonster->GetMember(I)->Hp = 0;
    }
    // Once the trial's event has run to its end on the map.
    if (Fought && LcfgSystem->InScene(TSceneId::Map) && LcfgScripter.IsPublished() &&
        !LcfgScripter->IsRunning()) {
      Recorded = true;
      R.B.App().KeyEvent(platform::vk::Return, false);
      for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I) {
        HpAfter.push_back(LcfgPartyInfo->GetMember(I)->Hp);
        MaxHp.push_back(LcfgPartyInfo->GetMember(I)->GetMaxHp());
      }
      Freed = LcfgSystem->GetSwitch(demo::CrystalSwitch) != 0;
      Battles = LcfgPartyInfo->Battles, Victories = LcfgPartyInfo->Victories;
    }
  };
  R.Run();
  ASSERT_TRUE(Fought) << "the crystal's fight began";
  EXPECT_EQ(StartMap, demo::FieldMapId);
  EXPECT_EQ(std::pair(StartX, StartY), std::pair(33, 18)) << "beside the crystal, not a step away";
  EXPECT_EQ(HpInBattle, std::vector<int32_t>(2, 1)) << "the trial's 1 HP each";
  ASSERT_TRUE(Recorded);
  EXPECT_FALSE(GameOver);
  EXPECT_TRUE(Freed) << "the crystal's own victory case ran";
  EXPECT_EQ(Battles, 1);
  EXPECT_EQ(Victories, 1);
  EXPECT_EQ(HpAfter, MaxHp) << "the trial gives the strength back";
}

// Once the crystal is free, walking into the trial neither asks nor fights: she only says that
// the guards are beaten, and the party stays in the village, unhurt.
TEST(BattlePlay, TheTrialIsOverOnceTheCrystalIsFree) {
  gametest::GameRig R{false};
  demo::MakeDemoGame(R.Dir.Path());
  R.MaxFrames = 700;
  std::vector<std::string> Lines;
  bool Fought = false, Hurt = false;
  int32_t MapId = -1;
  R.OnFrame = [&] {
    const uint32_t F = R.Frame;
    if (F == 260 || F == 263) R.B.App().KeyEvent(platform::vk::Return, F == 260);
    if (F == 400 || F == 424) R.B.App().KeyEvent(platform::vk::Down, F == 400);
    if (!LcfgSystem.IsPublished() || !LcfgMap.IsPublished()) return;
    if (F == 350) {
      LcfgSystem->SetSwitch(demo::CrystalSwitch, true);
      LcfgMap->RefreshPages();
    }
    if (F > 430 && F % 16 == 0) R.B.App().KeyEvent(platform::vk::Return, true);
    if (F > 430 && F % 16 == 3) R.B.App().KeyEvent(platform::vk::Return, false);
    Fought |= LcfgSystem->InScene(TSceneId::Battle);
    MapId = LcfgParty->MapId;
    for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
      Hurt |= LcfgPartyInfo->GetMember(I)->Hp < LcfgPartyInfo->GetMember(I)->GetMaxHp();
    if (LcfMessageWindow && LcfMessageWindow->IsVisible())
      for (int L = 0; L < LcfMessageWindow->LineCount(); ++L)
        if (std::find(Lines.begin(), Lines.end(), LcfMessageWindow->Line(L)) == Lines.end())
          Lines.push_back(LcfMessageWindow->Line(L));
  };
  R.Run();
  EXPECT_EQ(Lines, (std::vector<std::string>{"Die Waechter des Kristalls sind besiegt.",
                                             "Die Pruefung ist vorbei."}));
  EXPECT_FALSE(Fought);
  EXPECT_FALSE(Hurt);
  EXPECT_EQ(MapId, demo::StartMapId);
}

// The battle test with Mira's first command her healing skill: while its animation plays she
// shows the skill pose of her battler set, the casting cells of the demo's sheet (her row of the
// casting look, the light in her hands on screen), not her standing ones.
TEST(BattlePlay, MirasHealingShowsHerCastingCellsWhileItsAnimationPlays) {
  gametest::GameRig R{false};
  demo::MakeDemoGame(R.Dir.Path());
  R.MaxFrames = 3000;
  TAuroraBitmap Sheet;
  LoadImageFile(Sheet,
                (R.Dir.Path() / "BattleCharSet" / (std::string(demo::BattlerSheetName) + ".png")).string());
  const uint16_t LightShown = Shown565(Sheet.Palette()[demo::Cyan]);
  constexpr int Cell = TLcfgPlayerItem::CellSize;
  constexpr int CastingRow = 3 * 3 + 1;  // the casting look's row of the second hero
  TToMirasSkill Keys;
  int SkillFrames = 0, WrongPose = 0, WrongCell = 0, LightFrames = 0;
  R.OnFrame = [&] {
    const bool Fighting = Keys.Frame(R);
    if (!Fighting || !LcfgPlayer->AnimationRunning) return;
    TLcfgPlayerItem& Mira = *LcfgPartyInfo->GetMember(1);
    if (Mira.BattlePose != TBattlePose::Skill) return;
    ++SkillFrames;
    WrongPose += Mira.SetPose() != 3;
    // Her battler alone, as the screen draws it, against her casting cell of the sheet.
    TAuroraBoard Board;
    Board.SetSize(320, 240);
    Board.Clear();
    Mira.DrawBattler(Board);
    const int Left = Mira.ScreenX - Cell / 2, Top = Mira.ScreenY - Cell / 2;
    for (int Y = 0; Y < Cell; ++Y)
      for (int X = 0; X < Cell; ++X) {
        const uint8_t Index = Sheet.ScanLine(CastingRow * Cell + Y)[Mira.Display.Cell * Cell + X];
        if (Index == 0) continue;
        WrongCell += Board.ScanLine(Top + Y)[Left + X] != Shown565(Sheet.Palette()[Index]);
      }
    // The screen shows the light in her hands, which no standing hero holds, where the heal's
    // burst does not cover it.
    const std::vector<uint16_t>& Screen = R.B.Video().Picture;
    bool Lit = false;
    for (int Y = Top; Y < Top + Cell; ++Y)
      for (int X = Left; X < Left + Cell; ++X) Lit |= Screen[size_t(Y * 320 + X)] == LightShown;
    LightFrames += Lit;
  };
  R.Run({"BattleTest", "", "Window", "1", "0", "0", "1"});
  ASSERT_TRUE(Keys.Chosen);
  EXPECT_GE(SkillFrames, 15) << "the heal's animation: ten pictures of two frames";
  EXPECT_EQ(WrongPose, 0) << "the set's skill pose";
  EXPECT_EQ(WrongCell, 0);
  EXPECT_GT(LightFrames, 0) << "the sparkles over her target hide it for the most part";
}

// The same battle: Mira's healing plays an animation of its own, green sparkles with none of the
// orange fire of the blows' burst, which the heroes' attacks on the blobs show.
TEST(BattlePlay, MirasHealingSparklesGreenWithoutTheBlowsFire) {
  gametest::GameRig R{false};
  demo::MakeDemoGame(R.Dir.Path());
  R.MaxFrames = 3000;
  TAuroraBitmap Sheet;
  LoadImageFile(Sheet, (R.Dir.Path() / "Battle" / (std::string(demo::AnimationName) + ".png")).string());
  const uint16_t Fire = Shown565(Sheet.Palette()[demo::Orange]),
                 Sparkle = Shown565(Sheet.Palette()[demo::LightGreen]);
  // Pixels of a colour in the battle's field, above the windows.
  const auto Count = [&R](uint16_t Colour) {
    const std::vector<uint16_t>& Screen = R.B.Video().Picture;
    return int(std::count(Screen.begin(), Screen.begin() + 320 * 160, Colour));
  };
  TToMirasSkill Keys;
  int HealFrames = 0, FireInHeal = 0, BlowFrames = 0, FireInBlows = 0;
  int GreenAtRest = 0, GreenInHeal = 0;
  R.OnFrame = [&] {
    if (!Keys.Frame(R)) return;
    if (LcfgMonster->AnimationRunning) {
      ++BlowFrames;
      FireInBlows = std::max(FireInBlows, Count(Fire));
    } else if (!LcfgPlayer->AnimationRunning) {
      GreenAtRest = std::max(GreenAtRest, Count(Sparkle));
    } else if (LcfgPartyInfo->GetMember(1)->BattlePose == TBattlePose::Skill) {
      ++HealFrames;
      FireInHeal += Count(Fire);
      GreenInHeal = std::max(GreenInHeal, Count(Sparkle));
    }
  };
  R.Run({"BattleTest", "", "Window", "1", "0", "0", "1"});
  ASSERT_TRUE(Keys.Chosen);
  ASSERT_GE(HealFrames, 15);
  ASSERT_GT(BlowFrames, 0) << "a hero struck a blob";
  EXPECT_GT(FireInBlows, 100) << "the blows burst in fire";
  EXPECT_EQ(FireInHeal, 0) << "the healing is no blow";
  EXPECT_GT(GreenInHeal, GreenAtRest + 50) << "its sparkles";
}

}  // namespace
