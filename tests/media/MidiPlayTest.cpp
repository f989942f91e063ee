#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "AudioTestKit.h"
#include "media/MidiPlay.h"
#include "tests/testkit/TestKit.h"

using audiotest::Smf;
using Record = platform::RecordingMidiOut::TRecord;

namespace {

// Track helpers: each event is its delta time (one byte, below 128) then its bytes.
std::vector<uint8_t> Tempo(uint8_t Delta, uint32_t T) {
  return {Delta, 0xFF, 0x51, 0x03, uint8_t(T >> 16), uint8_t(T >> 8), uint8_t(T)};
}
const std::vector<uint8_t> EndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> Parts) {
  std::vector<uint8_t> B;
  for (const auto& P : Parts) B.insert(B.end(), P.begin(), P.end());
  return B;
}

class MidiTest : public audiotest::AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    Player = std::make_unique<TMidiPlayer>();
    Out = Audio->LastRecorder;
    ASSERT_NE(Out, nullptr);
  }
  void TearDown() override {
    Player.reset();
    AudioTest::TearDown();
  }
  void Load(const std::vector<uint8_t>& File) { Player->LoadFromMemory(File, "test.mid"); }
  // Messages with this status byte (and first data byte, when given), sent after Since.
  std::vector<Record> Sent(uint8_t Status, int D1 = -1, uint32_t Since = 0) {
    std::vector<Record> R;
    for (const Record& M : Out->Records())
      if (M.TimeMs >= Since && M.Bytes[0] == Status && (D1 < 0 || (M.Bytes.size() > 1 && M.Bytes[1] == D1)))
        R.push_back(M);
    return R;
  }
  std::unique_ptr<TMidiPlayer> Player;
  platform::RecordingMidiOut* Out = nullptr;
};

// Division 96; a note on channel 0 at tick 0 and a last event at tick 192.
std::vector<uint8_t> TwoBeats(std::vector<uint8_t> Extra = {}) {
  return Smf(0, 96,
             {Cat({{0x00, 0x90, 60, 100}, Extra, {0x60, 0x80, 60, 0}, {0x60, 0x90, 62, 100}, EndOfTrack})});
}

}  // namespace

TEST_F(MidiTest, RefusesBrokenFilesWithInvalidMidiFileAndKeepsNothing) {
  const std::vector<uint8_t> Note = {0x00, 0x90, 60, 100};
  struct TCase {
    const char* Name;
    std::vector<uint8_t> File;
  };
  std::vector<uint8_t> LongHeader = Smf(0, 96, {Cat({Note, EndOfTrack})});
  LongHeader[7] = 7;
  std::vector<uint8_t> NoTrack = Smf(0, 96, {Cat({Note, EndOfTrack})});
  NoTrack[14] = 'X';
  std::vector<uint8_t> TrackTooLong = Smf(0, 96, {Cat({Note, EndOfTrack})});
  TrackTooLong[21] += 1;
  const TCase Cases[] = {
      {"empty", {}},
      {"not a MIDI file", {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}},
      {"header length 7", LongHeader},
      {"missing MTrk", NoTrack},
      {"track longer than the file", TrackTooLong},
      {"header promises two tracks",
       [] {
         auto F = Smf(0, 96, {{0x00, 0x90, 60, 100}});
         F[11] = 2;
         return F;
       }()},
      {"running status before any status", Smf(0, 96, {{0x00, 60, 100}})},
      {"event cut short", Smf(0, 96, {{0x00, 0x90, 60}})},
      {"meta length past the track", Smf(0, 96, {{0x00, 0xFF, 0x01, 0x05, 'a'}})},
      {"tempo of two bytes", Smf(0, 96, {{0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}})},
      {"system-exclusive past the track", Smf(0, 96, {{0x00, 0xF0, 0x04, 0x7E, 0xF7}})},
      {"delta time cut short", Smf(0, 96, {{0x00, 0x90, 60, 100, 0x81}})},
      {"no events at all", Smf(0, 96, {{}})},
  };
  // A good file first, so a refusal must also drop what was loaded before.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Load(TwoBeats());
    ASSERT_GT(Player->Events().Count(), 0);
    try {
      Load(C.File);
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidMidiFile& E) {
      EXPECT_STREQ(E.what(), "Invalid MIDI File");
    }
    EXPECT_EQ(Player->Events().Count(), 0);
    EXPECT_EQ(Player->SysExCount(), 0);
    Player->Play();
    EXPECT_FALSE(Player->Playing());
  }
}

TEST_F(MidiTest, EveryPrefixOfAGoodFileIsRefusedCleanly) {
  const auto File = TwoBeats({0x00, 0xF0, 0x03, 0x7E, 0x01, 0xF7});
  // The track's stated length reaches the end of the file, so every shorter copy runs out.
  for (size_t N = 0; N < File.size(); ++N) {
    SCOPED_TRACE(N);
    EXPECT_THROW(Load(std::vector<uint8_t>(File.begin(), File.begin() + long(N))), EInvalidMidiFile);
  }
  EXPECT_NO_THROW(Load(File));
}

TEST_F(MidiTest, HoldsAtMost100000Events) {
  auto Notes = [](int Count) {
    std::vector<uint8_t> T = {0x00, 0x90, 60, 100};  // then running status, three bytes an event
    for (int I = 1; I < Count; ++I) T.insert(T.end(), {0x00, 60, 100});
    return Smf(0, 96, {T});
  };
  Load(Notes(100000));
  EXPECT_EQ(Player->Events().Count(), 100000);
  EXPECT_THROW(Load(Notes(100001)), EInvalidMidiFile);
  EXPECT_EQ(Player->Events().Count(), 0);
}

TEST_F(MidiTest, LoadingMergesTracksByTickThenTrackNumberWithRunningStatus) {
  // Track 1: note 60 at 0, running-status note 64 at 100. Track 2: note 62 at 0 and 50.
  Load(Smf(1, 96,
           {Cat({{0x00, 0x90, 60, 100}, {0x64, 64, 100}, EndOfTrack}),
            Cat({{0x00, 0x91, 62, 100}, {0x32, 0x91, 62, 0}, EndOfTrack})}));
  const auto& E = Player->Events();
  ASSERT_EQ(E.Count(), 6);
  const std::pair<int32_t, uint32_t> Want[] = {
      {0, 0x643C90}, {0, 0x643E91}, {50, 0x003E91}, {50, 0}, {100, 0x644090}, {100, 0},
  };
  for (int I = 0; I < 6; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(E.Items(I)->Tick, Want[I].first);
    EXPECT_EQ(E.Items(I)->ShortMessage, Want[I].second);
  }
  EXPECT_EQ(E.Items(3)->Data, (std::vector<uint8_t>{0xFF, 0x2F}));  // track 2 ends first
  EXPECT_EQ(E.Items(6), nullptr);
  EXPECT_EQ(Player->EndTick(), 100);
  // Loading resets every controller on every channel at once.
  EXPECT_EQ(Sent(0xB0, 121).size(), 1u);
  EXPECT_EQ(Sent(0xBF, 121).size(), 1u);
}

TEST_F(MidiTest, LoopPointIsTheFirstEventAtTheLastController111Tick) {
  // Track 2's controller 111 at tick 120 points back to track 1's note at the same tick.
  Load(Smf(1, 96,
           {Cat({{0x00, 0x90, 60, 100}, {0x78, 0x90, 62, 100}, {0x60, 0x80, 62, 0}, EndOfTrack}),
            Cat({{0x3C, 0xB0, 111, 0}, {0x3C, 0xB0, 111, 0}, EndOfTrack})}));
  EXPECT_EQ(Player->LoopTick(), 120);
  EXPECT_EQ(Player->LoopIndex(), 2);
  EXPECT_EQ(Player->Events().Items(2)->ShortMessage, 0x643E90u);
}

TEST_F(MidiTest, StartUpStagesComeInOrderAtTheirTimes) {
  Load(TwoBeats());
  Player->Play();
  Run(200);
  const auto Reset = Sent(0xF0);
  ASSERT_EQ(Reset.size(), 1u);
  EXPECT_EQ(Reset[0].Bytes, (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  EXPECT_EQ(Reset[0].TimeMs, 50u);
  const auto BendRange = Sent(0xB5, 6);
  ASSERT_EQ(BendRange.size(), 1u);
  EXPECT_EQ(BendRange[0].TimeMs, 100u);
  EXPECT_EQ(BendRange[0].Bytes[2], 2);
  EXPECT_EQ(Sent(0xB3, 7).at(0).TimeMs, 120u);
  EXPECT_EQ(Sent(0xB3, 7).at(0).Bytes[2], 100);
  EXPECT_EQ(Sent(0xB3, 10).at(0).TimeMs, 130u);
  EXPECT_EQ(Sent(0xB3, 10).at(0).Bytes[2], 64);
  EXPECT_EQ(Sent(0x90).at(0).TimeMs, 141u);
}

TEST_F(MidiTest, QuarterDurationUnderTempoAndSpeed) {
  struct TCase {
    uint32_t Tempo;
    int32_t Speed;
    uint32_t Quarter;
  };
  const TCase Cases[] = {
      {500000, 100, 500000},                  // divisor 8, nothing lost
      {500000, 200, 250000},                  // double speed halves it
      {1000003, 100, 1000001},                // divisor 101 leaves the smallest remainder
      {10000000, 100, 9999360},               // too long for any divisor up to 128: 1024
      {500000, 1, 49999872},    {0, 100, 1},  // a zero tempo would stop the clock: at least 1
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Tempo);
    SCOPED_TRACE(C.Speed);
    Load(Smf(0, 96, {Cat({Tempo(0, C.Tempo), {0x00, 0x90, 60, 100}, EndOfTrack})}));
    Player->Play();
    Player->SetSpeed(C.Speed);
    EXPECT_EQ(Player->QuarterDuration(), C.Quarter);
    Run(300);  // a zero-tempo file must not divide by zero
  }
}

TEST_F(MidiTest, SpeedTwoHundredAdvancesTwiceAsFast) {
  // Division 96, 500 ms a quarter: 192 ticks a second at speed 100.
  auto Long = Smf(0, 96, {Cat({{0x00, 0x90, 60, 100}, {0x8F, 0x00, 0x80, 60, 0}, EndOfTrack})});
  Load(Long);
  Player->Play();
  Run(141);
  const int32_t Start = Player->Position();
  Run(1000);
  EXPECT_EQ(Player->Position() - Start, 192);
  Player->SetSpeed(200);
  Run(1000);
  EXPECT_EQ(Player->Position() - Start, 192 + 384);
}

TEST_F(MidiTest, PlayStartsHalfAQuarterBeforeTheFirstSoundInSixteenBits) {
  struct TCase {
    uint32_t FirstNote;  // tick, written as a two-byte delta
    int32_t Start;
  };
  const TCase Cases[] = {{1000, 952}, {30, 0}, {40000, 0}, {70000, 4416}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.FirstNote);
    const uint32_t T = C.FirstNote;
    std::vector<uint8_t> Delta = {uint8_t(0x80 | (T >> 14)), uint8_t(0x80 | ((T >> 7) & 0x7F)),
                                  uint8_t(T & 0x7F)};
    Load(Smf(0, 96, {Cat({{0x00, 0xC0, 5}, Delta, {0x90, 60, 100}, EndOfTrack})}));
    Player->Play();
    EXPECT_EQ(Player->Position(), C.Start);
  }
}

TEST_F(MidiTest, Controllers7And10AreScaledByMasterVolumeAndBalance) {
  struct TCase {
    int32_t Volume, Balance;
    uint8_t Cc7, Cc10;
  };
  const TCase Cases[] = {
      {100, 50, 100, 64}, {50, 50, 50, 64}, {100, 0, 100, 0}, {100, 100, 100, 127}, {0, 75, 0, 114}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Volume);
    SCOPED_TRACE(C.Balance);
    Load(TwoBeats({0x00, 0xB2, 7, 100, 0x00, 0xB2, 10, 64}));
    Player->Play();
    Player->SetVolume(C.Volume);
    Player->SetBalance(C.Balance);
    const uint32_t Since = Backend->Clock().Millis();
    Run(300);
    const auto Cc7 = Sent(0xB2, 7, Since), Cc10 = Sent(0xB2, 10, Since);
    ASSERT_EQ(Cc7.size(), 2u);  // start-up stage, then the file's
    ASSERT_EQ(Cc10.size(), 2u);
    EXPECT_EQ(Cc7[0].Bytes[2], C.Cc7);
    EXPECT_EQ(Cc7[1].Bytes[2], C.Cc7);
    EXPECT_EQ(Cc10[1].Bytes[2], C.Cc10);
    Player->Stop();
  }
}

TEST_F(MidiTest, LoopsFromTheFirstEventWithoutALoopPoint) {
  Load(TwoBeats());
  Player->Play();
  Run(2000);  // 192 ticks take one second
  EXPECT_TRUE(Player->Looped());
  EXPECT_TRUE(Player->Playing());
  EXPECT_GE(Sent(0x90, 60).size(), 2u);
}

TEST_F(MidiTest, LoopsBackToController111) {
  // Note 60 at 0, loop point and note 62 at 96, note 64 at 192, end at 288.
  Load(Smf(0, 96,
           {Cat({{0x00, 0x90, 60, 100},
                 {0x60, 0xB0, 111, 0},
                 {0x00, 0x90, 62, 100},
                 {0x60, 0x90, 64, 100},
                 {0x60, 0x80, 64, 0},
                 EndOfTrack})}));
  Player->Play();
  Run(141 + 1500 + 600);  // the first pass takes 1.5 s, the looped part 1 s
  EXPECT_TRUE(Player->Looped());
  EXPECT_EQ(Sent(0x90, 60).size(), 1u);
  EXPECT_EQ(Sent(0x90, 62).size(), 2u);
  const auto Again = Sent(0x90, 62).at(1);
  // The tick that ends the list moves back to the loop point; the next one sends from there.
  EXPECT_EQ(Again.TimeMs, Sent(0x80, 64).at(0).TimeMs + 1);
}

TEST_F(MidiTest, LoopPointOnTheLastTickPlaysOnceAndFallsSilent) {
  Load(Smf(0, 96, {Cat({{0x00, 0x90, 60, 100}, {0x60, 0x80, 60, 0}, {0x00, 0xB0, 111, 0}})}));
  EXPECT_EQ(Player->LoopTick(), Player->EndTick());
  Player->Play();
  Run(3000);
  EXPECT_TRUE(Player->Looped());
  EXPECT_TRUE(Player->Playing());
  EXPECT_EQ(Sent(0x90, 60).size(), 1u);
  EXPECT_EQ(Sent(0x80, 60).size(), 1u);
}

TEST_F(MidiTest, SystemExclusiveAndTempoAreHandledInTheirTicks) {
  // A system-exclusive message at tick 0 waits its own tick; the tempo change at tick 0
  // doubles the pace from then on.
  Load(Smf(0, 96,
           {Cat({{0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
                 {0x00, 0x90, 60, 100},
                 Tempo(0, 250000),
                 {0x81, 0x40, 0x80, 60, 0},
                 EndOfTrack})}));
  EXPECT_EQ(Player->SysExCount(), 2);
  Player->Play();
  Run(141);
  const auto SysEx = Sent(0xF0);
  ASSERT_EQ(SysEx.size(), 2u);
  EXPECT_EQ(SysEx[1].TimeMs, 141u);
  EXPECT_EQ(SysEx[1].Bytes, (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  EXPECT_TRUE(Sent(0x90).empty());
  Run(1);
  EXPECT_EQ(Sent(0x90).at(0).TimeMs, 142u);
  EXPECT_EQ(Player->QuarterDuration(), 250000u);
  // Ticks 141 and 142 advance at the old tempo (0.192 ticks a millisecond), then 0.384 a
  // millisecond: tick 192 is reached 498 ms after tick 142.
  Run(600);
  EXPECT_EQ(Sent(0x80).at(0).TimeMs, 142u + 498u);
}

TEST_F(MidiTest, FadeOutStepsTheVolumeDownEvery100MsToZero) {
  Load(Smf(0, 96, {Cat({{0x00, 0x90, 60, 100}, {0x83, 0x60, 0x80, 60, 0}, EndOfTrack})}));
  Player->Play();
  Run(200);
  Player->FadeOut(1000);
  const uint32_t Start = Backend->Clock().Millis();
  Run(1200);
  const auto Steps = Sent(0xB0, 7, Start);
  ASSERT_GE(Steps.size(), 10u);
  EXPECT_EQ(Steps.front().Bytes[2], 100);  // applied at once, level still 100
  for (size_t I = 1; I < Steps.size(); ++I) EXPECT_LE(Steps[I].Bytes[2], Steps[I - 1].Bytes[2]);
  EXPECT_EQ(Steps.back().Bytes[2], 0);
  EXPECT_EQ(Steps[5].TimeMs - Steps[4].TimeMs, 100u);
}

TEST_F(MidiTest, TheFilesOwnVolumeEventsFollowARunningFade) {
  // The fade starts 220 ms after Play and steps every 100 ms; the file's controller 7 on
  // channel 2 comes at tick 120, 765 ms after Play (0.192 ticks a millisecond from 141 ms), so
  // it meets the level of the step 500 or 501 ms into the fade.
  struct TCase {
    bool In;
    int32_t Ms;
    uint8_t Volume;  // the file's
    uint8_t Sent;
  };
  const TCase Cases[] = {
      {false, 1000, 100, 50},  // level 100 - 50: 100 x 50 / 100
      {true, 1000, 100, 50},   // level 50
      {false, 2000, 120, 90},  // level 100 - 25: 120 x 75 / 100
      {true, 2000, 120, 30},   // level 25: 120 x 25 / 100
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(::testing::Message() << (C.In ? "in " : "out ") << C.Ms);
    Load(Smf(0, 96,
             {Cat({{0x00, 0x90, 60, 100},
                   {0x78, 0xB2, 7, C.Volume},
                   {0x83, 0x60, 0x80, 60, 0},  // tick 600: the piece goes on past the check
                   EndOfTrack})}));
    Player->Play();
    const uint32_t Start = Backend->Clock().Millis();
    Run(220);
    if (C.In)
      Player->FadeIn(C.Ms);
    else
      Player->FadeOut(C.Ms);
    Run(580);
    // Between the steps at 720 or 721 ms and 820 or 821 ms only the file's event goes out on
    // channel 2.
    const auto Cc7 = Sent(0xB2, 7, Start + 722);
    ASSERT_EQ(Cc7.size(), 1u);
    EXPECT_EQ(Cc7[0].TimeMs, Start + 765);
    EXPECT_EQ(Cc7[0].Bytes[2], C.Sent);
    Player->Stop();
  }
}

TEST_F(MidiTest, StopSilencesEveryChannel) {
  Load(TwoBeats());
  Player->Play();
  Run(300);
  Player->Stop();
  EXPECT_FALSE(Player->Playing());
  for (uint8_t Channel = 0; Channel < 16; ++Channel) {
    EXPECT_EQ(Sent(uint8_t(0xB0 | Channel), 64).size(), 1u);
    EXPECT_EQ(Sent(uint8_t(0xB0 | Channel), 123).size(), 1u);
  }
}

TEST_F(MidiTest, AFileFromAnotherToolSoundsThroughTheSynthesiser) {
  Player.reset();
  Audio->Synthesise = true;
  Player = std::make_unique<TMidiPlayer>();
  Player->LoadFromFile(testkit::Fixture("audio/tune.mid").string());
  Player->Play();
  std::vector<int16_t> All;
  for (int Step = 0; Step < 200; ++Step) {  // two seconds rendered in 10 ms steps
    Run(10);
    const auto Block = Render(441);
    All.insert(All.end(), Block.begin(), Block.end());
  }
  EXPECT_GT(audiotest::Rms(std::vector<int16_t>(All.begin() + 44100, All.end())), 300.0);
  EXPECT_GT(Player->Position(), 0);
}

namespace {

std::vector<uint8_t> VarLen(uint32_t V) {
  std::vector<uint8_t> B = {uint8_t(V & 0x7F)};
  while (V >>= 7) B.insert(B.begin(), uint8_t(0x80 | (V & 0x7F)));
  return B;
}

// Tempo 0 (a quarter duration of 1), a note of 10 ticks, the loop point on the last tick.
std::vector<uint8_t> ZeroTempoFallingSilent(uint16_t Division) {
  return Smf(
      0, Division,
      {Cat({Tempo(0, 0), {0x00, 0x90, 60, 100}, {0x0A, 0x80, 60, 64}, {0x00, 0xB0, 111, 0}, EndOfTrack})});
}

}  // namespace

TEST_F(MidiTest, ThePositionStaysInRangeAndThePieceKeepsItsLoopForAnyLengthOfPlay) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> File;
    uint32_t Ms;  // well past the point where the position would have left its 32-bit range
    bool Sounds;  // still sending notes at the end, or fallen silent
  };
  // Near the top of the tick range: the loop point 1000 ticks below it, the end on it.
  const int32_t High = INT32_MAX - 1000;
  std::vector<uint8_t> NearTop;
  for (int32_t Left = High; Left > 0; Left -= 0x0FFFFFFF) {
    const auto D = VarLen(uint32_t(std::min(Left, 0x0FFFFFFF)));
    NearTop.insert(NearTop.end(), D.begin(), D.end());
    NearTop.insert(NearTop.end(), {0xFF, 0x01, 0x00});  // an empty text event
  }
  NearTop = Cat({Tempo(0, 0),
                 NearTop,
                 {0x00, 0xB0, 111, 0},
                 {0x00, 0x90, 60, 100},
                 VarLen(500),
                 {0x80, 60, 64},
                 VarLen(500),
                 {0xFF, 0x2F, 0x00}});
  const TCase Cases[] = {
      {"tempo 0, division 96, loop point on the last tick", ZeroTempoFallingSilent(96), 60000, false},
      {"tempo 0, division 0x7FFF", ZeroTempoFallingSilent(0x7FFF), 5000, false},
      {"looping at the top of the range", Smf(0, 0x7FFF, {NearTop}), 5000, true},
      {"ordinary tempo, division 0x7FFF, near the top", Smf(0, 0x7FFF, {Cat({Tempo(0, 500000), NearTop})}),
       5000, true},
  };
  ASSERT_EQ(Cases[0].File.size(), 45u);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Load(C.File);
    Player->Play();
    int32_t Last = Player->Position();
    for (uint32_t Ms = 0; Ms < C.Ms; Ms += 100) {
      Run(100);
      const int32_t Now = Player->Position();
      ASSERT_GE(Now, C.Sounds ? 0 : Last) << "at " << Ms << " ms";
      Last = Now;
    }
    EXPECT_TRUE(Player->Playing());
    EXPECT_TRUE(Player->Looped());
    EXPECT_GE(Player->Position(), C.Sounds ? Player->LoopTick() : Player->EndTick());
    const uint32_t Since = Backend->Clock().Millis();
    Run(1000);
    EXPECT_EQ(!Sent(0x90, 60, Since).empty(), C.Sounds);
    Player->Stop();
  }
}

TEST_F(MidiTest, LoopingMusicOnTheVirtualClockKeepsABoundedRecordAndAllocatesNothing) {
  Audio->FollowClock(platform::PcmOut::OutputRate);
  // Two beats at 10 ms a quarter: a pass takes 20 ms and sends three messages.
  Load(Smf(0, 96,
           {Cat({Tempo(0, 10000),
                 {0x00, 0x90, 60, 100},
                 {0x60, 0x80, 60, 0},
                 {0x60, 0x90, 62, 100},
                 EndOfTrack})}));
  Player->Play();
  Run(60000);  // the ring of messages fills and the mixer's capture reaches its length
  const uint64_t NotesBefore = Out->NoteOns(), TotalBefore = Out->Total();
  const uint64_t Before = audiotest::AllocationCount();
  Run(60000);
  EXPECT_EQ(audiotest::AllocationCount(), Before);
  EXPECT_EQ(Out->NoteOns() - NotesBefore, 6000u);
  EXPECT_EQ(Out->Total() - TotalBefore, 9000u);
  const auto Kept = Out->Records();
  ASSERT_EQ(Kept.size(), platform::RecordingMidiOut::DefaultCapacity);
  EXPECT_EQ(Kept.back().Bytes, (std::vector<uint8_t>{0x90, 62, 100}));
  EXPECT_LE(Kept.front().TimeMs, Kept.back().TimeMs);
  EXPECT_GT(Kept.front().TimeMs, 60000u);
}

namespace {

struct TSequencerRun {
  std::vector<Record> Sent;
  uint64_t Total = 0;
  std::vector<int32_t> Positions;
  std::vector<bool> Loops;
  uint64_t SparseRuns = 0;
};

// Plays File for Ms milliseconds on the virtual clock, reading the position every 7 ms and
// changing speed and fades on the way, with a sequencer timer that sleeps while nothing is due
// or one that runs every period.
TSequencerRun PlaySequencer(const std::vector<uint8_t>& File, bool EveryPeriod) {
  auto& B = platform::headless::InstallHeadless();
  auto& A = platform::headless::InstallHeadlessAudio();
  auto& Timers = static_cast<platform::headless::VirtualTimers&>(B.GetTimers());
  Timers.EveryPeriod = EveryPeriod;
  TSequencerRun R;
  {
    TMidiPlayer Player;
    Player.LoadFromMemory(File, "test.mid");
    B.Clock().Sleep(3);
    Player.Play();
    const std::pair<uint32_t, std::function<void()>> Changes[] = {
        {700, [&] { Player.SetSpeed(150); }},  {1500, [&] { Player.FadeOut(400); }},
        {2100, [&] { Player.FadeIn(300); }},   {2650, [&] { Player.SetSpeed(37); }},
        {4000, [&] { Player.SetSpeed(100); }}, {5200, [&] { Player.Play(); }},
    };
    for (uint32_t T = 0; T < 7000; T += 7) {
      for (const auto& [At, Change] : Changes)
        if (At >= T && At < T + 7) Change();
      B.Clock().Sleep(7);
      R.Positions.push_back(Player.Position());
      R.Loops.push_back(Player.Looped());
    }
    R.Sent = A.LastRecorder->Records();
    R.Total = A.LastRecorder->Total();
  }
  R.SparseRuns = Timers.SparseRuns;
  platform::Install(nullptr);
  return R;
}

}  // namespace

// The sequencer's timer sleeps until the next event is due, and the music is the same to the
// millisecond as with a timer that runs every period: messages, positions read between
// events, tempo and speed changes, fades, system-exclusive messages and the loop.
TEST(MidiSequencerSleep, SleepingThroughIdlePeriodsChangesNothingHeard) {
  const auto File = Smf(0, 96,
                        {Cat({{0x00, 0x90, 60, 100},
                              {0x30, 0x80, 60, 0},
                              {0x30, 0xB0, 111, 0},  // the loop point, tick 96
                              {0x00, 0xB0, 7, 90},
                              {0x45, 0x90, 64, 100},
                              {0x10, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
                              {0x00, 0x90, 67, 80},
                              Tempo(0x50, 300000),
                              {0x7F, 0x80, 64, 0},
                              {0x81, 0x00, 0xB0, 10, 30},
                              {0x22, 0x80, 67, 0},
                              EndOfTrack})});
  const TSequencerRun Sparse = PlaySequencer(File, false), Every = PlaySequencer(File, true);
  EXPECT_EQ(Sparse.Sent, Every.Sent);
  EXPECT_EQ(Sparse.Total, Every.Total);
  EXPECT_EQ(Sparse.Positions, Every.Positions);
  EXPECT_EQ(Sparse.Loops, Every.Loops);
  EXPECT_GT(Every.Total, 200u);
  // Start-up and fades run every period; the rest of the 7 seconds mostly sleeps.
  EXPECT_GT(Sparse.SparseRuns, 0u);
  EXPECT_LT(Sparse.SparseRuns, 2500u);
}
