// The menu's windows: the party rows and their cursors, the equipment screen (candidates, preview,
// decision, cancel, refusals, paging), the status view, the party order and the end-game question.
#include <gtest/gtest.h>

#include "data/LD_Job.h"
#include "scenes/GameMenuWindows.h"
#include "tests/scenes/MenuRig.h"

using namespace menutest;
using windowtest::TRecording;
namespace vk = platform::vk;

namespace {

using TEquipWindow = TRecording<TLcfEquipWindow>;
using Slots = std::array<uint16_t, 5>;

// Flattens a rect as Left, Top, Right, Bottom, so it compares with an array in one check.
std::array<int, 4> RectOf(const platform::Rect& R) { return {R.Left, R.Top, R.Right, R.Bottom}; }

TEST_F(MenuTest, PartyStatusRowsShowEachMemberAndDashesAtTheMaximumLevel) {
  Party({1, 2});
  A(2).Hp = 20;  // at most max HP div 4: colour 4
  A(2).Row = 1;
  // Actor 2 is at the final level, so the experience line shows dashes.
  LcfPlayer->Find(2)->FinalLevel = 1;
  TLcfMenuStatusWindow1 W;
  W.SetUp();
  EXPECT_EQ(W.X(), 88);
  EXPECT_EQ(W.ItemCount, 2);
  const TAuroraSheet& C = W.Contents();
  EXPECT_TRUE(HasText(C, 64, 8, 0, "Alex"));
  EXPECT_TRUE(HasText(C, 64, 58 + 8, 0, "Bea"));
  // Member 2's HP line is 58 + 24 down: the label at x 158 and the value right-aligned in four
  // places at x 170.
  EXPECT_TRUE(HasText(C, 158, 58 + 24, 1, "H"));
  EXPECT_TRUE(HasText(C, 170, 58 + 24, 4, "  20"));
  EXPECT_TRUE(HasText(C, 194, 58 + 24, 0, "/ 100"));
  char Exp[32];
  // Experience is shown as two 7-wide numbers with a slash.
  std::snprintf(Exp, sizeof Exp, "%7d/%7d", int(A(1).GetExp()), int(A(1).GetNextLevelExp()));
  EXPECT_TRUE(HasText(C, 64, 40, 0, Exp));
  EXPECT_TRUE(HasText(C, 64, 58 + 40, 0, "-------/-------")) << "the last level has no next";

  // Cursor rows 58 apart, 160 x 48 from x 64; the menu's two other cursors are one item.
  EXPECT_EQ(RectOf(W.ItemRect(1)), (std::array<int, 4>{64, 66, 224, 114}));
  TLcfMenuStatusWindow2 T;
  T.SetUp();
  // The second status window's cursor ends at x 176 instead of 224.
  EXPECT_EQ(RectOf(T.ItemRect(1)), (std::array<int, 4>{64, 66, 176, 114}));
  T.CursorOnWholeParty();
  EXPECT_EQ(T.ItemCount, 1);
  // The whole-party cursor is one item covering both rows: 8 + 2 * 58 - 10 = 114.
  EXPECT_EQ(RectOf(T.ItemRect(0)), (std::array<int, 4>{64, 8, 176, 8 + 2 * 58 - 10}));
  T.CursorFixedOn(1);
  // A cursor fixed on member 1 is the single item, placed on that member's row.
  EXPECT_EQ(RectOf(T.ItemRect(0)), (std::array<int, 4>{64, 66, 176, 114}));
  EXPECT_TRUE(HasText(T.Contents(), 64, 58 + 8, 0, "Bea")) << "the fixed cursor shows its member";
}

TEST_F(MenuTest, EquipmentCandidatesFollowSlotActorAndFixedEquipment) {
  LcfPlayer->Find(2)->Traits[0] = true;   // two weapons
  LcfPlayer->Find(3)->Traits[1] = true;   // fixed equipment
  Item(Mail).ActorFlags.Values = {1, 0};  // actor 2 may not wear the mail
  Remake();
  Party({1, 2, 3});
  // Two of each; the potion is no equipment and never appears as a candidate.
  for (int32_t Id : {Sword, Axe, Shield, Mail, Cap, Ring, Potion}) LcfgPartyInfo->AddItem(Id, 2);
  // clang-format off
  const struct { int32_t Actor; int Slot; std::vector<int32_t> Candidates; } Cases[] = {
      {1, 0, {Sword, Axe}}, {1, 1, {Shield}}, {2, 1, {Sword, Axe}} /* a second weapon, no shield */,
      {1, 2, {Mail}}, {2, 2, {}}, {1, 3, {Cap}}, {1, 4, {Ring}}, {3, 0, {}}};
  // clang-format on
  for (const auto& C : Cases) {
    TEquipWindow W;
    W.SetUp(C.Actor);
    // Down moves the slot list one slot per frame.
    for (int S = 0; S < C.Slot; ++S) Frame(W, vk::Down);
    ASSERT_EQ(W.Slot(), C.Slot);
    std::vector<int32_t> Got;
    for (int I = 0; I < W.CandidateCount(); ++I) Got.push_back(W.CandidateAt(I));
    EXPECT_EQ(Got, C.Candidates) << "actor " << C.Actor << " slot " << C.Slot;
    // Each candidate list ends with an empty row for unequipping, so sword and axe give 3 rows.
    // Actor 3's fixed equipment gives 0.
    EXPECT_EQ(W.ItemCount, C.Actor == 3 ? 0 : int(C.Candidates.size()) + 1)
        << "an empty last row for no item, none at all for fixed equipment";
  }
}

TEST_F(MenuTest, EquipmentPreviewShowsTheNewValuesAndCancelChangesNothing) {
  Party({1, 2});
  A(1).Equip(0, 0);
  // An inconsistent set, as initial equipment or a save can hold: a two-handed axe beside a shield.
  A(1).Equipment = {Axe, Shield, 0, 0, 0};
  LcfgPartyInfo->AddItem(Sword, 1);
  LcfgPartyInfo->AddItem(Mail, 1);
  TEquipWindow W;
  W.SetUp(1);
  // The attack with the axe (bonus 30); the sword's 10 makes the preview 20 lower.
  const int Attack = A(1).GetAttack();
  Frame(W, vk::Return);  // weapon slot
  ASSERT_TRUE(W.Active);
  // A frame without a key draws the preview, which puts the sword into the actor's equipment.
  Frame(W);  // the preview of row 0, the sword, in place of the axe
  EXPECT_EQ(A(1).Equipment, (Slots{Sword, Shield, 0, 0, 0}));
  EXPECT_EQ(A(1).GetAttack(), Attack - 20);
  // Row y 24 is attack and y 40 defence; colour 3 marks lower, 0 equal and 2 higher.
  EXPECT_TRUE(HasText(W.Parameters().Contents(), 92, 24, 3, Format4(Attack - 20))) << "lower: colour 3";
  EXPECT_TRUE(HasText(W.Parameters().Contents(), 92, 40, 0, Format4(A(1).GetDefence()))) << "equal: 0";
  EXPECT_EQ(W.Parameters().OldValues()[0], Attack);
  Frame(W, vk::Escape);
  // The preview never touches the inventory, so the counts stay as before.
  EXPECT_EQ(A(1).Equipment, (Slots{Axe, Shield, 0, 0, 0})) << "the saved set comes back whole";
  EXPECT_EQ(LcfgPartyInfo->ItemCount(Sword), 1);
  EXPECT_EQ(LcfgPartyInfo->ItemCount(Axe), 0);
  EXPECT_EQ(LcfgPartyInfo->ItemCount(Shield), 0);
  EXPECT_TRUE(W.Slots().Active);
  EXPECT_EQ(W.Sounds, (std::vector<int>{1, 2}));

  // The armour: previewed with the axe and shield kept, then really equipped.
  Frame(W, vk::Down);
  Frame(W, vk::Down);
  ASSERT_EQ(W.Slot(), 2);
  Frame(W, vk::Return);
  Frame(W);
  EXPECT_TRUE(HasText(W.Parameters().Contents(), 92, 40, 2, Format4(A(1).GetDefence()))) << "higher: 2";
  // Deciding equips the mail and takes it from the inventory, while the axe and shield set stays
  // as it was.
  Frame(W, vk::Return);
  EXPECT_EQ(A(1).Equipment, (Slots{Axe, Shield, Mail, 0, 0}));
  EXPECT_EQ(LcfgPartyInfo->ItemCount(Mail), 0);
  EXPECT_EQ(W.Parameters().OldValues()[1], A(1).GetDefence()) << "the new values become the old";
}

TEST_F(MenuTest, EquipmentDecisionTakesTheOtherHandOffForATwoHandedWeapon) {
  Party({1});
  A(1).Equipment = {Sword, Shield, 0, 0, 0};
  LcfgPartyInfo->AddItem(Axe, 1);
  TEquipWindow W;
  W.SetUp(1);
  Frame(W, vk::Return);
  // Going to the empty row and back to row 0 previews the axe again.
  Frame(W, vk::Right);  // row 1: the empty row
  Frame(W, vk::Left);   // row 0: the axe
  EXPECT_EQ(A(1).Equipment, (Slots{Axe, 0, 0, 0, 0})) << "the preview shows the shield off";
  // Deciding returns both the sword and the removed shield to the inventory.
  Frame(W, vk::Return);
  EXPECT_EQ(A(1).Equipment, (Slots{Axe, 0, 0, 0, 0}));
  EXPECT_EQ(LcfgPartyInfo->ItemCount(Sword), 1);
  EXPECT_EQ(LcfgPartyInfo->ItemCount(Shield), 1);
  EXPECT_EQ(LcfgPartyInfo->ItemCount(Axe), 0);
}

TEST_F(MenuTest, EquipmentSlotDecisionRefusesWhatEquipWouldRefuse) {
  LcfPlayer->Find(2)->Traits[1] = true;  // fixed equipment
  // Condition 2 gets special effect 2, which the third case uses to lock equipment.
  LcfStatus->FindOrCreate(2)->SpecialEffects[2] = true;
  Remake();
  Party({1, 2});
  struct TCase {
    const char* What;
    Slots Set;
    int32_t State;
    int32_t Actor;
    int Slot;
  };
  const TCase Cases[] = {{"fixed equipment", {}, 0, 2, 0},
                         {"a cursed item in the slot", {0, 0, 0, Cursed, 0}, 0, 1, 3},
                         {"a condition that locks equipment", {}, 2, 1, 0},
                         {"the other hand's cursed two-handed weapon", {CursedAxe, 0, 0, 0, 0}, 0, 1, 1}};
  // The fourth case decides the shield slot, and it is refused because the weapon slot holds a
  // cursed two-handed weapon.
  for (const TCase& C : Cases) {
    A(C.Actor).Equipment = C.Set;
    // Condition 2 is set only for its own case and cleared again after each case.
    A(C.Actor).SetStateCount(2, C.State ? 1 : 0);
    TEquipWindow W;
    W.SetUp(C.Actor);
    for (int S = 0; S < C.Slot; ++S) Frame(W, vk::Down);
    Frame(W, vk::Return);
    // A refusal buzzes, keeps the slot list active and leaves the candidate list inactive.
    EXPECT_EQ(W.Sounds.back(), 3) << C.What;
    EXPECT_TRUE(W.Slots().Active) << C.What;
    EXPECT_FALSE(W.Active) << C.What;
    A(C.Actor).SetStateCount(2, 0);
  }
}

TEST_F(MenuTest, RightAndLeftPageThroughThePartyWrapping) {
  Party({1, 2, 3});
  TEquipWindow W;
  W.SetUp(3);
  // Paging wraps both ways: from the last member (3) to the first and back.
  Frame(W, vk::Right);
  EXPECT_EQ(W.ActorId(), 1) << "from the last to the first";
  Frame(W, vk::Left);
  EXPECT_EQ(W.ActorId(), 3);
  TLcfStatusViewWindow V;
  V.SetUp(1);
  Frame(V, vk::Left);
  EXPECT_EQ(V.ActorId(), 3);
  Frame(V, vk::Right);
  EXPECT_EQ(V.ActorId(), 1);
}

TEST_F(MenuTest, StatusViewShowsTheClassTheActorHasAndNoneForClassZero) {
  LcfJob->FindOrCreate(2)->Name = "Knight";
  LcfJob->FindOrCreate(3)->Name = "Mage";
  LcfPlayer->Find(1)->ClassId = 2;
  LcfPlayer->Find(2)->ClassId = 9;  // names no class of the database
  Party({1, 2});
  // clang-format off
  const struct { const char* What; int32_t Actor; int32_t ClassField; const char* Shown; } Cases[] = {
      {"never changed: the database actor's", 1, -1, "Knight"},
      {"changed",                             1,  3, "Mage"},
      {"changed to none",                     1,  0, ""},
      {"the database actor's names none",     2, -1, ""},
  };
  // clang-format on
  for (const auto& C : Cases) {
    // -1 leaves the database actor's class, 0 means none, and any other value names a class.
    A(C.Actor).ClassId = C.ClassField;
    TLcfStatusViewWindow V;
    V.SetUp(C.Actor);
    // Six spaces, so the compared columns must show nothing for no class.
    const std::string Blank(6, ' ');
    EXPECT_TRUE(HasText(V.Contents(), 44, 104, 0, *C.Shown ? C.Shown : Blank)) << C.What;
  }
}

TEST_F(MenuTest, PartyOrderChoosesUndoesConfirmsAndStartsOverOnCancel) {
  Party({1, 2, 3});
  TRecording<TLcfSortWindow> W;
  W.SetUp();
  Frame(W, vk::Down);
  Frame(W, vk::Return);  // Bea
  // The chosen member is cleared from its row (0) and the others keep theirs; the fourth entry is
  // an empty row.
  EXPECT_EQ(W.Remaining(), (std::array<int32_t, 4>{1, 0, 3, 0}));
  Frame(W, vk::Return);  // an empty row
  EXPECT_EQ(W.Sounds.back(), 3);
  Frame(W, vk::Down);
  Frame(W, vk::Return);  // Cid
  // Cancel puts the last chosen member back and leaves the earlier choice.
  Frame(W, vk::Escape);  // Cid back to his row
  EXPECT_EQ(W.Remaining(), (std::array<int32_t, 4>{1, 0, 3, 0}));
  EXPECT_EQ(W.ChosenCount(), 1);
  Frame(W, vk::Return);  // Cid again
  Frame(W, vk::Up), Frame(W, vk::Up);
  // Choosing the last member opens the confirmation.
  Frame(W, vk::Return);  // Alex: all chosen
  ASSERT_TRUE(W.ConfirmWindow().Active);
  Frame(W, vk::Down);
  Frame(W, vk::Return);  // "Abbrechen": start over
  EXPECT_FALSE(W.ConfirmWindow().IsVisible());
  EXPECT_EQ(W.ChosenCount(), 0);
  EXPECT_EQ(W.Remaining(), (std::array<int32_t, 4>{1, 2, 3, 0}));
  EXPECT_EQ(LcfgPartyInfo->MemberId(0), 1) << "nothing changed yet";

  // Choosing rows 2, 0, 1 makes the new order actors 3, 1, 2.
  for (int Row : {2, 0, 1}) {
    while (W.CursorIndex != Row) Frame(W, W.CursorIndex < Row ? vk::Down : vk::Up);
    Frame(W, vk::Return);
  }
  Frame(W, vk::Return);  // "Ok"
  EXPECT_TRUE(W.Finished());
  EXPECT_EQ(LcfgPartyInfo->MemberCount(), 3);
  EXPECT_EQ(LcfgPartyInfo->MemberId(0), 3);
  EXPECT_EQ(LcfgPartyInfo->MemberId(1), 1);
  EXPECT_EQ(LcfgPartyInfo->MemberId(2), 2);

  TLcfSortWindow Cancelled;
  Cancelled.SetUp();
  // Cancel with nothing chosen finishes the window.
  Frame(Cancelled, vk::Escape);
  EXPECT_TRUE(Cancelled.Finished()) << "cancel with nothing chosen leaves the order";
}

TEST_F(MenuTest, EndGameQuestionIsCentredByItsTerms) {
  TLcfEndWindow W;
  W.SetUp();
  // Nine characters at 6 pixels plus 16 gives 70 wide, centred on x 160: 160 - 35 = 125.
  EXPECT_EQ(W.Question().Width(), 6 * 9 + 16);
  EXPECT_EQ(W.Question().X(), 160 - (6 * 9 + 16) / 2);
  // "No, go on" is also nine characters, so the answer window is 70 wide too.
  EXPECT_EQ(W.Width(), 6 * 9 + 16) << "the longer answer";
  EXPECT_EQ(W.Y(), 120);
  EXPECT_TRUE(HasText(W.Question().Contents(), 8, 8, 0, "Quit now?"));
  EXPECT_TRUE(HasText(W.Contents(), 8, 24, 0, "No, go on"));
  EXPECT_TRUE(W.Active);
}

}  // namespace
