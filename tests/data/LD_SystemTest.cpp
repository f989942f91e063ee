// Music and sound references, the system record, the vocabulary, switches and variables.
#include <gtest/gtest.h>

#include "data/LD_Music.h"
#include "data/LD_Switch.h"
#include "data/LD_System.h"
#include "data/LD_Variable.h"
#include "data/LD_Vocabulary.h"
#include "tests/data/RecordChecks.h"

using namespace hand;

namespace {
// The bytes a cleared sound writes: only its name chunk with "(OFF)", then End.
const Bytes OffRecord = Str(1, "(OFF)") + End;
}  // namespace

TEST(LcfMusic, ClearedReferencesWriteOnlyTheirName) {
  // The cleared music is spelled out byte by byte: chunk id 1, length 5, the five characters of
  // the name, then a zero byte.
  EXPECT_EQ(ClearedBytes<TLcfMusic>(), (Bytes{0x01, 0x05, '(', 'O', 'F', 'F', ')', 0x00}));
  EXPECT_EQ(ClearedBytes<TLcfSound>(), OffRecord);
  // Music has a fade-in chunk 2 defaulting to 0; both default to volume 100, tempo 100 and balance
  // 50.
  CheckDefaults<TLcfMusic>({{{2, 0}, {3, 100}, {4, 100}, {5, 50}}, {}});
  CheckDefaults<TLcfSound>({{{3, 100}, {4, 100}, {5, 50}}, {}});
}

TEST(LcfMusic, LoadsHandWrittenReferences) {
  // Balance 0 differs from its default of 50, so reading it shows chunk 5 is loaded.
  auto M = Loaded<TLcfMusic>(Str(1, "Battle1") + Int(2, 1500) + Int(3, 80) + Int(4, 150) + Int(5, 0) + End);
  EXPECT_EQ(M->FileName, "Battle1");
  EXPECT_EQ(M->FadeIn, 1500);
  EXPECT_EQ(M->Volume, 80);
  EXPECT_EQ(M->Tempo, 150);
  EXPECT_EQ(M->Balance, 0);

  // A sound has no chunk 2: it is skipped.
  auto S = Loaded<TLcfSound>(Str(1, "Cursor") + Int(2, 9) + Int(3, 70) + Int(4, 90) + Int(5, 100) + End);
  EXPECT_EQ(S->FileName, "Cursor");
  EXPECT_EQ(S->Volume, 70);
  EXPECT_EQ(S->Tempo, 90);
  EXPECT_EQ(S->Balance, 100);

  // No chunk 1: no music.
  EXPECT_EQ(Loaded<TLcfMusic>(Int(3, 5) + End)->FileName, "(OFF)");
}

TEST(LcfMusic, EqualsAndAssign) {
  auto A = Loaded<TLcfMusic>(Str(1, "Town") + End);
  auto B = Loaded<TLcfMusic>(Str(1, "Town") + End);
  // Equals compares every field, so a change of tempo alone breaks equality and Assign restores
  // it.
  EXPECT_TRUE(A->Equals(*B));
  B->Tempo = 101;
  EXPECT_FALSE(A->Equals(*B));
  A->Assign(*B);
  EXPECT_TRUE(A->Equals(*B));
  // A record of another class is not copied.
  TLcfSound S;
  S.FileName = "Other";
  A->Assign(S);
  EXPECT_EQ(A->FileName, "Town");
}

TEST(LcfSystem, ClearedRecordWritesItsBlocksReferencesAndTransitions) {
  // A cleared system writes a party block of one 16-bit 1, a list block of one 0, cleared music
  // blocks 31 to 38, cleared sound blocks 41 to 52, transitions 61 to 66 as byte 1, chunk 82 as
  // byte 1 and the test-player block 85.
  Bytes Expected = Blk(22, U16({1})) + Blk(27, U16({0}));
  for (uint32_t Id = 31; Id <= 38; ++Id) Expected = Expected + Blk(Id, OffRecord);
  for (uint32_t Id = 41; Id <= 52; ++Id) Expected = Expected + Blk(Id, OffRecord);
  for (uint32_t Id = 61; Id <= 66; ++Id) Expected = Expected + Byte(Id, 1);
  Expected = Expected + Byte(82, 1) + Blk(85, V(0)) + End;
  EXPECT_EQ(ClearedBytes<TLcfSystem>(), Expected);
  CheckDefaults<TLcfSystem>({{{10, 1},
                              {14, 0},
                              {15, 0},
                              {16, 0},
                              {71, 0},
                              {72, 0},
                              {81, 1},
                              {91, 0},
                              {94, 1},
                              {95, 0},
                              {96, 0},
                              {97, 0},
                              {98, 0},
                              {99, 0}},
                             {{101, false}}});
}

TEST(LcfSystem, LoadsHandWrittenRecord) {
  // Chunk 11 holds 0x10005; Equipment(0) takes only its low 16 bits, 5, and Equipment(4) reads
  // chunk 15.
  const Bytes TestPlayer = Int(1, 3) + Int(2, 12) + Int(11, 0x10005) + Int(15, 9) + End;
  const Bytes B = Str(11, "Boat") + Str(12, "Ship") + Str(13, "Air") + Int(14, 1) + Int(15, 2) + Int(16, 3) +
                  Str(17, "Title") + Str(18, "Over") + Str(19, "System") + Str(20, "System2") + Int(21, 9) +
                  Blk(22, U16({4, 2, 7})) +  // a count the block does not back
                  Int(26, 1) + Blk(27, U16({5, 6})) + Blk(33, Str(1, "Inn") + Int(3, 60) + End) +
                  Blk(52, Str(1, "Use") + Int(5, 20) + End) + Byte(64, 7) + Int(71, 1) + Int(72, 1) +
                  Int(81, 4) + Byte(82, 0) + Str(84, "Field") + Blk(85, List({{1, TestPlayer}})) +
                  Int(91, 17) + Int(94, 2) + Int(95, 3) + Int(96, 4) + Int(97, 1) + Int(98, 5) + Int(99, 1) +
                  Str(100, "Frame") + Bool(101, true) + End;
  auto S = Loaded<TLcfSystem>(B);
  EXPECT_EQ(S->BoatGraphic, "Boat");
  EXPECT_EQ(S->ShipGraphic, "Ship");
  EXPECT_EQ(S->AirshipGraphic, "Air");
  EXPECT_EQ(S->BoatIndex, 1);
  EXPECT_EQ(S->ShipIndex, 2);
  EXPECT_EQ(S->AirshipIndex, 3);
  EXPECT_EQ(S->TitlePicture, "Title");
  EXPECT_EQ(S->GameOverPicture, "Over");
  EXPECT_EQ(S->SystemGraphic, "System");
  EXPECT_EQ(S->SystemGraphic2, "System2");
  // PartyCount follows the three stored members, not the 9 in chunk 21.
  EXPECT_EQ(S->PartyCount(), 3);
  EXPECT_EQ(S->PartyMember(0), 4);
  EXPECT_EQ(S->PartyMember(2), 7);
  // Indices past the end or below zero give 0.
  EXPECT_EQ(S->PartyMember(3), 0);
  EXPECT_EQ(S->PartyMember(-1), 0);
  // List count 2 comes from block 27, not the 1 in chunk 26; ListEntry is 0-based, so entry 1 is 6
  // and entry 2 is outside.
  EXPECT_EQ(S->ListCount(), 2);
  EXPECT_EQ(S->ListEntry(1), 6);
  EXPECT_EQ(S->ListEntry(2), 0);
  // Music[2] is block 33; Music[3] was not given and keeps "(OFF)".
  EXPECT_EQ(S->Music[2].FileName, "Inn");
  EXPECT_EQ(S->Music[2].Volume, 60);
  EXPECT_EQ(S->Music[3].FileName, "(OFF)");
  EXPECT_EQ(S->Sounds[11].FileName, "Use");
  EXPECT_EQ(S->Sounds[11].Balance, 20);
  // Transitions[3] is chunk 64; the others keep the cleared value 1.
  EXPECT_EQ(S->Transitions[3], 7);
  EXPECT_EQ(S->Transitions[2], 1);
  EXPECT_EQ(S->WindowMode, 1);
  EXPECT_EQ(S->FontChoice, 1);
  EXPECT_EQ(S->Setting81, 4);
  EXPECT_EQ(S->Setting82, 0);
  EXPECT_EQ(S->BattleTestBackdrop, "Field");
  ASSERT_EQ(S->TestPlayers.Count(), 1);
  const TLcfTestPlayerItem* P = S->TestPlayers.ItemAt(0);
  EXPECT_EQ(P->ActorId, 3);
  EXPECT_EQ(P->Level, 12);
  EXPECT_EQ(P->Equipment(0), 5);  // only the low 16 bits
  EXPECT_EQ(P->Equipment(4), 9);
  EXPECT_EQ(P->Equipment(5), 0);
  EXPECT_EQ(P->Equipment(-1), 0);
  // ItemAt past the count returns nullptr.
  EXPECT_EQ(S->TestPlayers.ItemAt(1), nullptr);
  EXPECT_EQ(S->SaveCount, 17);
  EXPECT_EQ(S->Setting94, 2);
  EXPECT_EQ(S->Setting95, 3);
  EXPECT_EQ(S->Setting96, 4);
  EXPECT_EQ(S->EquipByClass, 1);
  EXPECT_EQ(S->Setting98, 5);
  EXPECT_EQ(S->ShowFrame, 1);
  EXPECT_EQ(S->FramePicture, "Frame");
  EXPECT_TRUE(S->MirrorBattlers);

  // The counts written are the blocks'.
  const Bytes Out = Save(*S);
  // Chunk 21 is written as 3 and chunk 26 as 2, the lengths of their blocks.
  EXPECT_TRUE(Contains(Out, Int(21, 3) + Blk(22, U16({4, 2, 7}))));
  EXPECT_TRUE(Contains(Out, Int(26, 2) + Blk(27, U16({5, 6}))));
}

TEST(LcfSystem, SavingAndAssigningLeaveTheSaveCountAlone) {
  auto S = Loaded<TLcfSystem>(Int(91, 5) + End);
  // Saving twice gives the same bytes and leaves SaveCount at 5, and Assign copies 5 without
  // changing the source.
  const Bytes Once = Save(*S);
  EXPECT_EQ(Save(*S), Once);
  EXPECT_EQ(S->SaveCount, 5);
  TLcfSystem Copy;
  Copy.Assign(*S);
  EXPECT_EQ(Copy.SaveCount, 5);
  EXPECT_EQ(S->SaveCount, 5);
}

TEST(LcfTestPlayer, DefaultsAndEquipmentChunks) {
  EXPECT_EQ(ClearedBytes<TLcfTestPlayerItem>(), End);
  // Actor and level default to 1; the five equipment chunks 11 to 15 default to 0, so a cleared
  // test player writes only End.
  CheckDefaults<TLcfTestPlayerItem>({{{1, 1}, {2, 1}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}}, {}});
  auto P = Loaded<TLcfTestPlayerItem>(Int(12, 21) + Int(13, 22) + Int(14, 23) + End);
  EXPECT_EQ(P->Equipment(1), 21);
  EXPECT_EQ(P->Equipment(2), 22);
  EXPECT_EQ(P->Equipment(3), 23);
}

TEST(LcfVocabulary, ClearedRecordWritesEveryTermEmpty) {
  // Every term id is written as an empty string in ascending order; ids outside these ranges, such
  // as 1, 3 and 40, are not terms.
  std::vector<uint32_t> Ids = {2};
  for (uint32_t Id = 4; Id <= 39; ++Id) Ids.push_back(Id);
  for (uint32_t Id = 41; Id <= 51; ++Id) Ids.push_back(Id);
  for (uint32_t Id = 54; Id <= 64; ++Id) Ids.push_back(Id);
  for (uint32_t Id = 67; Id <= 77; ++Id) Ids.push_back(Id);
  for (uint32_t Id = 80; Id <= 89; ++Id) Ids.push_back(Id);
  for (uint32_t Id : {92, 93, 95, 101, 102, 103, 104, 105, 106, 107, 108, 110, 112, 114, 115})
    Ids.push_back(Id);
  for (uint32_t Id = 117; Id <= 140; ++Id) Ids.push_back(Id);
  for (uint32_t Id : {146, 147, 148, 151, 152, 153}) Ids.push_back(Id);
  Bytes Expected;
  for (uint32_t Id : Ids) Expected = Expected + Str(Id, "");
  EXPECT_EQ(ClearedBytes<TLcfVocabulary>(), Expected + End);
}

TEST(LcfVocabulary, LoadsTermsAndShopAndInnSets) {
  // Shop sets 0 to 2 take eleven texts each from chunks 41, 54 and 67 on; inn sets 0 and 1 take
  // five each from chunks 80 and 85; chunks 1 and 40 are not terms.
  auto V = Loaded<TLcfVocabulary>(Str(2, "Start") + Str(39, "Skill") + Str(41, "Shop0a") + Str(51, "Shop0k") +
                                  Str(54, "Shop1a") + Str(77, "Shop2k") + Str(80, "Inn0a") +
                                  Str(89, "Inn1e") + Str(95, "Gold") + Str(126, "Normal") + Str(153, "Last") +
                                  Str(1, "None") + Str(40, "None") + End);
  EXPECT_EQ(V->Term(2), "Start");
  EXPECT_EQ(V->Term(39), "Skill");
  EXPECT_EQ(V->Term(95), "Gold");
  EXPECT_EQ(V->Term(126), "Normal");
  EXPECT_EQ(V->Term(153), "Last");
  // Chunks 1 and 40 were given "None", but Term returns empty for them.
  EXPECT_EQ(V->Term(1), "");
  EXPECT_EQ(V->Term(40), "");
  EXPECT_EQ(V->ShopTexts(0).Texts[0], "Shop0a");
  EXPECT_EQ(V->ShopTexts(0).Texts[10], "Shop0k");
  EXPECT_EQ(V->ShopTexts(1).Texts[0], "Shop1a");
  EXPECT_EQ(V->ShopTexts(2).Texts[10], "Shop2k");
  EXPECT_EQ(V->InnTexts(0).Texts[0], "Inn0a");
  EXPECT_EQ(V->InnTexts(1).Texts[4], "Inn1e");
  // Another set number gives an empty set.
  for (int32_t Type : {-1, 3, 100}) EXPECT_EQ(V->ShopTexts(Type).Texts[0], "");
  for (int32_t Type : {-1, 2}) EXPECT_EQ(V->InnTexts(Type).Texts[4], "");
}

TEST(LcfSwitchAndVariable, NamesLoadAndEmptyNamesAreLeftOut) {
  // An empty name writes nothing but End, for switches and variables alike.
  EXPECT_EQ(ClearedBytes<TLcfSwitchItem>(), End);
  EXPECT_EQ(ClearedBytes<TLcfVariableItem>(), End);
  EXPECT_EQ(Loaded<TLcfSwitchItem>(Str(1, "Door open") + End)->Name, "Door open");
  EXPECT_EQ(Loaded<TLcfVariableItem>(Str(1, "Steps") + End)->Name, "Steps");
}
