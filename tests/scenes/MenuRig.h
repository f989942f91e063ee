// The menu's windows and scene on the window rig: a small database (terms, menu commands,
// equipment, medicine, skills, conditions), two or more members with known HP and SP, and a
// check of a text's pixels in a window.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "media/GR_System.h"
#include "scenes/GameMenuScene.h"
#include "tests/scenes/WindowRig.h"

namespace menutest {

// Item ids of the fixture.
enum : int32_t {
  Sword = 1,
  Axe = 2,  // two-handed
  Shield = 3,
  Mail = 4,
  Cap = 5,
  Ring = 6,
  Potion = 7,
  Elixir = 8,  // heals 20% + 10 and cures condition 2
  Book = 9,
  Seed = 10,
  HealScroll = 11,  // invokes skill 2
  Cursed = 12,      // a cursed helmet
  CursedAxe = 13,   // a cursed two-handed weapon
  Plate = 14,       // armour that keeps condition 3 on its wearer
};
// Skill ids.
enum : int32_t { Heal = 1, HealAll = 2, Revive = 3, Blind = 4, Guard = 5 };

// A number as the parameter windows write it.
inline std::string Format4(int32_t N) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "%4d", int(N));
  return Text;
}

class MenuTest : public windowtest::WindowTest {
 protected:
  void SetUp() override;
  // The save data made again from the database (after changes to database actors).
  void Remake();
  TLcfgPlayerItem& A(int32_t Id) { return *LcfgPlayer->Find(Id); }
  TLcfItemItem& Item(int32_t Id) { return *LcfItem->FindOrCreate(Id); }
  TLcfSkillItem& Skill(int32_t Id) { return *LcfSkill->FindOrCreate(Id); }
  // Members with ids in order; each gets max HP 100 and max SP 40, full.
  void Party(std::initializer_list<int32_t> Ids);
  // Text drawn at (X, Y) of Sheet in Colour is what a blank sheet with only that text shows there.
  ::testing::AssertionResult HasText(const TAuroraSheet& Sheet, int X, int Y, int Colour,
                                     const std::string& Text);
};

using TMenuScene = windowtest::TRecording<TLcfMenuScene>;

// The map the menu hands back to: counts its drawings.
struct TFieldStub : TLcfScene {
  int Draws = 0;
  void Draw() override { ++Draws; }
};

// The menu scene stepped a frame at a time, its fades counted.
class MenuSceneTest : public MenuTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // One frame of the scene; gives the frames it waited (its fades).
  int Step(TMenuScene& S, int Vk = 0);
  // From the command list: the command on Row, then the member on Member when it asks for one.
  void Command(TMenuScene& S, int Row, int Member = -1);
  int Waits = 0;
};

}  // namespace menutest
