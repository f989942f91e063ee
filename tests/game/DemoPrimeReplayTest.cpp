// The demo game made for the older edition, played by the headless runner program in that
// edition: a new game, a few steps, the village examiner's event (a choice, the one timer, a
// flash, a shake, the timer, a key, a picture, the save screen, the picture put away), the reset key,
// Continue and the load. The loaded game must go on as the kept one does, and its saves must hold only the
// chunks the older edition knows. The trial's timer ends with the trial: stopped when the key comes
// in time, and when it runs out first the trial is failed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/game/ReplayRun.h"
#include "tools/DemoPrimeWorld.h"

namespace {

using namespace gametest;

uint32_t IntOf(const TChunks& Record, uint32_t Field) {
  if (!Record.count(Field)) return 0;
  size_t P = 0;
  return ReadVarint(Record.at(Field), P);
}

// Talking to the examiner from a frame on: "yes" to the choice, the message before the key
// closed, up as the key, the last message closed, then the save screen's slot Slot chosen.
std::string Examine(uint32_t F, int Slot, const std::string& Tag) {
  std::string S = Press(F, "Enter") + Capture(F + 40, Tag + "-choice") + Press(F + 60, "Enter") +
                  Capture(F + 80, Tag + "-flash") + Capture(F + 140, Tag + "-shake") +
                  Press(F + 220, "Enter") + Capture(F + 245, Tag + "-key") + Press(F + 260, "Up") +
                  Capture(F + 280, Tag + "-picture") + Press(F + 320, "Enter");
  for (int K = 1; K < Slot; ++K) S += Press(F + 400 + 10 * uint32_t(K - 1), "Down");
  return S + Press(F + 420, "Enter");
}

// From a frame on, with the hero at the start facing east and the map idle: a step down, two west,
// the waymark read and saved in slot 1. The save is written 220 frames after it begins.
std::string SaveAtTheWaymark(uint32_t F) {
  return Press(F, "Down") + Press(F + 20, "Left") + Press(F + 40, "Left") + Press(F + 60, "Enter") +
         Press(F + 120, "Enter") + Press(F + 220, "Enter");
}

// The title's command window is open from this frame on (after the logos).
constexpr uint32_t NewGame = 400;
// The save decision's key of the first save goes up at this frame.
constexpr uint32_t FirstSaved = NewGame + 160 + 423;

// New game; the village captured; the hero turns east to the examiner beside him.
std::string ToTheExaminer() {
  return Press(NewGame, "Enter") + Capture(NewGame + 120, "village") + Press(NewGame + 140, "Right");
}

// From the start to the examiner, who is talked to; saved in slot 1.
std::string ToTheFirstSave() { return ToTheExaminer() + Examine(NewGame + 160, 1, "first"); }

// The map after the save screen: then the examiner once more, saved in slot 2.
std::string AgainFrom(uint32_t F) {
  return Capture(F, "back") + Capture(F + 60, "later") + Examine(F + 100, 2, "again") +
         Capture(F + 600, "end");
}

// The screen without the part the elder wanders in: a save does not carry the random source
// his steps come from, so after the load he takes other ones. The band is a few tiles either
// side of his place, where his wandering takes him over these frames.
std::vector<uint8_t> Steady(std::vector<uint8_t> Pixels) {
  const size_t Row = Pixels.size() / 240, Bpp = Row / 320;
  for (size_t Y = 110; Y < 216; ++Y)
    std::fill(Pixels.begin() + long(Y * Row + 64 * Bpp), Pixels.begin() + long(Y * Row + 208 * Bpp), 0);
  return Pixels;
}

// The screen's top left corner, where the map shows the timer while it runs (the message window
// stays away from the top in these shots).
std::vector<uint8_t> TimerCorner(const std::vector<uint8_t>& Shot) { return Area(Shot, 0, 0, 48, 24); }
// The village's upper rows, where nothing moves: the same whenever the map shows, and covered by
// a message at the top.
std::vector<uint8_t> VillageTop(const std::vector<uint8_t>& Shot) { return Area(Shot, 0, 0, 320, 100); }

// A field of a save's party record (chunk 109).
uint32_t PartyField(const std::vector<uint8_t>& Save, uint32_t Field) {
  return IntOf(FieldsOf(ChunksOf(Save).at(109)), Field);
}

uint32_t VariableOf(const std::vector<uint8_t>& Save, size_t Id) {
  // Variables are 32-bit values after their count (chunk 0x22).
  // The system record's fields held here: a reference into a temporary would dangle.
  const auto System = FieldsOf(ChunksOf(Save).at(101));
  const std::vector<uint8_t>& Variables = System.at(0x22);
  const size_t At = (Id - 1) * 4;
  if (At + 4 > Variables.size()) return 0u;
  return uint32_t(Variables[At]) | uint32_t(Variables[At + 1]) << 8 | uint32_t(Variables[At + 2]) << 16 |
         uint32_t(Variables[At + 3]) << 24;
}

// Pixels of the seal's red in the middle of the screen, where the examiner's event shows the
// seal: the colour of the seal's centre in Shown, counted in the seal's square of Shot.
size_t SealPixels(const std::vector<uint8_t>& Shot, const std::vector<uint8_t>& Shown) {
  const size_t Row = Shot.size() / 240, Bpp = Row / 320;
  const auto At = [&](const std::vector<uint8_t>& P, size_t X, size_t Y) {
    return std::vector<uint8_t>(P.begin() + long(Y * Row + X * Bpp),
                                P.begin() + long(Y * Row + (X + 1) * Bpp));
  };
  const std::vector<uint8_t> Red = At(Shown, 160, 120);
  size_t N = 0;
  for (size_t Y = 96; Y < 144; ++Y)
    for (size_t X = 136; X < 184; ++X) N += At(Shot, X, Y) == Red;
  return N;
}

}  // namespace

TEST(DemoPrimeReplay, TheExaminersSaveLoadsIntoTheGameThatWentOn) {
  testkit::TempDir Root;
  TReplayRun Kept(Root.Path(), "kept", TEdition::Prime), Reset(Root.Path(), "reset", TEdition::Prime);
  // The reset run: F12 on the map, Continue, load slot 1. The way back to the map from the
  // title's load takes 88 frames more than the way back from the save screen (the two games'
  // frame counts in their second saves tell it).
  constexpr uint32_t Reset12 = FirstSaved + 167, Loaded = Reset12 + 293, Back = FirstSaved + 157;
  constexpr uint32_t Shift = (Loaded - FirstSaved) + 88;
  ASSERT_EQ(Kept.Play(ToTheFirstSave() + AgainFrom(Back), Back + 620), 0) << Kept.Err;
  ASSERT_EQ(
      Reset.Play(ToTheFirstSave() + Press(Reset12, "F12") + Press(Reset12 + 190, "Down") +
                     Press(Reset12 + 200, "Enter") + Press(Reset12 + 290, "Enter") + AgainFrom(Back + Shift),
                 Back + 620 + Shift),
      0)
      << Reset.Err;

  // What the event did shows: the choices, the flash, the shake, the picture.
  const auto Village = Kept.Shot("village");
  EXPECT_NE(Kept.Shot("first-choice"), Village) << "the message with its choices";
  EXPECT_NE(Kept.Shot("first-flash"), Kept.Shot("first-shake"));
  // The trial's timer shows while it waits for the key; passed, the trial takes it away, in the
  // game that went on and in the one loaded from the save made at its end.
  EXPECT_NE(TimerCorner(Kept.Shot("first-key")), TimerCorner(Village)) << "the trial's timer";
  for (const TReplayRun* Run : {&Kept, &Reset})
    for (const char* Shot : {"back", "later", "end"})
      EXPECT_TRUE(TimerCorner(Run->Shot(Shot)) == TimerCorner(Village)) << Run->Dir << " " << Shot;
  // The seal is out for its moment and put away when the event ends, also in the game loaded
  // from the save made while it was out.
  const auto Seal = Kept.Shot("first-picture");
  EXPECT_GT(SealPixels(Seal, Seal), 200u) << "the seal is shown";
  for (const TReplayRun* Run : {&Kept, &Reset})
    for (const char* Shot : {"back", "later", "end"})
      EXPECT_EQ(SealPixels(Run->Shot(Shot), Seal), SealPixels(Village, Seal)) << Run->Dir << " " << Shot;

  const std::vector<uint8_t> First = Kept.Save(1);
  ASSERT_FALSE(First.empty()) << "the examiner's event saved nothing";
  EXPECT_TRUE(WithoutSaveTime(Reset.Save(1)) == WithoutSaveTime(First))
      << "runs on the virtual clock are alike";
  const TChunks Chunks = ChunksOf(First);
  const TChunks System = FieldsOf(Chunks.at(101));
  const TChunks Party = FieldsOf(Chunks.at(109));
  EXPECT_EQ(VariableOf(First, demo::PrimeChoiceVariable), 1u) << "the first choice";
  EXPECT_EQ(VariableOf(First, demo::PrimeKeyVariable), 4u) << "up";
  EXPECT_EQ(VariableOf(First, demo::PrimeTrialVariable), 1u) << "passed";
  // Saved at the trial's end: the timer stopped with time left, neither running nor shown.
  EXPECT_EQ(IntOf(Party, 24), 0u) << "timer 1 runs";
  EXPECT_EQ(IntOf(Party, 25), 0u) << "timer 1 shown";
  EXPECT_GT(IntOf(Party, 23), 0u);
  const auto Pictures = EntriesOf(Chunks.at(103));
  ASSERT_TRUE(Pictures.count(1));
  EXPECT_TRUE(Pictures.at(1).count(1)) << "picture 1's file name";

  // Nothing the older records lack was written.
  for (uint32_t Id : {27u, 28u, 29u, 30u}) EXPECT_FALSE(Party.count(Id)) << "party " << Id;
  EXPECT_FALSE(System.count(140));
  const TChunks Screen = FieldsOf(Chunks.at(102));
  EXPECT_FALSE(Screen.count(20) || Screen.count(30));
  for (const auto& [Number, Fields] : Pictures) EXPECT_FALSE(Fields.count(18) || Fields.count(35)) << Number;
  const TChunks Interpreter = FieldsOf(Chunks.at(113));
  for (uint32_t Id : {26u, 27u, 28u, 32u, 35u, 36u, 37u, 38u, 41u, 42u})
    EXPECT_FALSE(Interpreter.count(Id)) << "interpreter " << Id;
  for (const auto& [Actor, Fields] : EntriesOf(Chunks.at(108)))
    for (uint32_t Id : {80u, 83u, 90u, 91u, 92u, 93u, 94u, 95u, 96u})
      EXPECT_FALSE(Fields.count(Id)) << "actor " << Actor << " field " << Id;

  // The loaded game is the kept one: the same screens, away from the wandering elder, and the
  // same second save but for the map's events (the elder's steps).
  for (const char* Shot : {"back", "later", "again-choice", "again-picture", "end"})
    EXPECT_TRUE(Steady(Kept.Shot(Shot)) == Steady(Reset.Shot(Shot))) << Shot;
  const std::vector<uint8_t> Second = Kept.Save(2), Reloaded = Reset.Save(2);
  ASSERT_FALSE(Second.empty());
  ASSERT_FALSE(Reloaded.empty()) << "the loaded game did not get back to the examiner's save";
  ExpectSameButTheMapsEvents(Second, Reloaded);
}

// The examiner's trial against the clock, left alone once its instructions are closed: the timer
// counts down on the map, and on the frame after it has run out and gone the line that fails
// the trial opens, no key pressed. Closed, it leaves the map (no save screen), and a save made
// afterwards at the waymark holds the failure, no key, a stopped timer and no seal ever shown.
TEST(DemoPrimeReplay, TheTrialIsFailedWhenItsTimeRunsOut) {
  testkit::TempDir Root;
  TReplayRun Run(Root.Path(), "late", TEdition::Prime);
  // The talk, "yes", the instructions closed; the timer's 30 seconds run on the map from about
  // F + 223 on. Every frame around their end is captured; the failure's line is closed well
  // after it, then down, two steps west and the waymark read, saved in slot 1.
  constexpr uint32_t F = NewGame + 160, From = F + 1990, To = F + 2050, Closed = F + 2100;
  std::string Script = ToTheExaminer() + Press(F, "Enter") + Press(F + 60, "Enter") +
                       Press(F + 220, "Enter") + Capture(F + 245, "waiting");
  for (uint32_t K = From; K < To; ++K) Script += Capture(K, "t" + std::to_string(K));
  Script += Press(Closed, "Enter") + Capture(Closed + 40, "after") + SaveAtTheWaymark(Closed + 60);
  ASSERT_EQ(Run.Play(Script, Closed + 380), 0) << Run.Err;

  const auto Village = Run.Shot("village");
  EXPECT_NE(TimerCorner(Run.Shot("waiting")), TimerCorner(Village)) << "the timer runs";
  // The message window opens at the top, over the whole width; the timer shows at its left.
  const auto TopRight = [](const std::vector<uint8_t>& Shot) { return Area(Shot, 64, 0, 256, 100); };
  uint32_t Gone = 0;
  for (uint32_t K = From; K < To && !Gone; ++K)
    if (TimerCorner(Run.Shot("t" + std::to_string(K))) == TimerCorner(Village)) Gone = K;
  ASSERT_NE(Gone, 0u) << "the timer runs out";
  EXPECT_GT(Gone, From) << "the timer shows until it runs out";
  for (uint32_t K = From; K < To; ++K) {
    SCOPED_TRACE(K);
    const bool Told = TopRight(Run.Shot("t" + std::to_string(K))) != TopRight(Village);
    EXPECT_EQ(Told, K > Gone) << "the failure's line opens as the time is up, and stays";
  }
  EXPECT_TRUE(VillageTop(Run.Shot("after")) == VillageTop(Village)) << "the map, no save screen";

  const std::vector<uint8_t> Save = Run.Save(1);
  ASSERT_FALSE(Save.empty()) << "the waymark saved nothing";
  EXPECT_EQ(VariableOf(Save, demo::PrimeTrialVariable), 2u) << "failed";
  EXPECT_EQ(VariableOf(Save, demo::PrimeKeyVariable), 0u) << "no key came";
  EXPECT_EQ(PartyField(Save, 24), 0u) << "timer 1 runs";
  EXPECT_EQ(PartyField(Save, 23) / 60, 0u) << "no whole second left";
  // No seal: the picture was never shown.
  const auto Pictures = EntriesOf(ChunksOf(Save).at(103));
  EXPECT_FALSE(Pictures.count(1) && Pictures.at(1).count(1)) << "picture 1's file name";
}

// A "Nein" to the examiner declines the trial: a line, no timer, nothing of the trial in a save
// made afterwards.
TEST(DemoPrimeReplay, ANoToTheExaminerSetsNoTrial) {
  testkit::TempDir Root;
  TReplayRun Run(Root.Path(), "no", TEdition::Prime);
  constexpr uint32_t F = NewGame + 160;
  const std::string Script = ToTheExaminer() + Press(F, "Enter") + Press(F + 50, "Down") +
                             Press(F + 60, "Enter") + Capture(F + 100, "declined") + Press(F + 140, "Enter") +
                             Capture(F + 245, "after") + SaveAtTheWaymark(F + 260);
  ASSERT_EQ(Run.Play(Script, F + 560), 0) << Run.Err;

  const auto Village = Run.Shot("village");
  EXPECT_NE(VillageTop(Run.Shot("declined")), VillageTop(Village)) << "his answer";
  EXPECT_TRUE(VillageTop(Run.Shot("after")) == VillageTop(Village)) << "the map, and no timer on it";
  const std::vector<uint8_t> Save = Run.Save(1);
  ASSERT_FALSE(Save.empty()) << "the waymark saved nothing";
  EXPECT_EQ(VariableOf(Save, demo::PrimeChoiceVariable), 2u) << "the second choice";
  EXPECT_EQ(VariableOf(Save, demo::PrimeTrialVariable), 0u) << "no trial";
  EXPECT_EQ(PartyField(Save, 24), 0u) << "timer 1 runs";
  EXPECT_EQ(PartyField(Save, 23), 0u) << "timer 1 set";
}
