/*
 * Drives the Chorale procedures, which return -1 on success and 0 on failure, against the headless
 * audio output and checks which players and mixer voices they reach. The fixture creates the
 * shared object and then starts its MIDI and wave outputs before each test. A() reaches into that
 * object so the tests can look at its MIDI, wave and MP3 players, its sixteen sound slots and its
 * reservation flags. Music is checked for which player its first bytes pick, sounds for which slot
 * they land in, and both for the volume, pan and frequency the mixer ends up with.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "AudioTestKit.h"
#include "media/AudioChorale.h"
#include "media/Chorale.h"
#include "tests/testkit/TestKit.h"

using namespace audiotest;

namespace {

// The values the Chorale procedures return for success and failure; every check compares against
// these rather than against bool.
constexpr int32_t True = -1, False = 0;

// Division 96, notes over four beats.
std::vector<uint8_t> Tune() {
  // A single track at division 96; the tick and looping tests below wait out its length.
  return Smf(0, 96, {{0x00, 0x90, 60, 100, 0x83, 0x00, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}});
}

class ChoraleTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    // The object must exist before either output can be started, and a fatal assertion here ends
    // the test before its body runs.
    ASSERT_EQ(ChoraleCreate(), True);
    ASSERT_EQ(ChoraleInitMidi(), True);
    ASSERT_EQ(ChoraleInitWave(), True);
  }
  // Dereferences the object the procedures share, so it is only valid between a successful
  // ChoraleCreate and ChoraleRelease.
  TAudioChorale& A() { return *ChoraleObject(); }
  std::string Write(const std::string& Name, const std::vector<uint8_t>& Bytes) {
    return Dir.Write(Name, Bytes).string();
  }
  // A sound long enough to keep playing while the test runs (the headless mixer moves only when rendered).
  std::string Sound(const std::string& Name) {
    // 800 mono samples at 8000 Hz make 0.1 s at a constant level of 500.
    return Write(Name, PcmWave(1, 8000, std::vector<int16_t>(800, 500)));
  }
  // The slot holding Path, or -1.
  int SlotOf(const std::string& Path) {
    // Looks through all 16 slots of the wave player by file name, so a path counts only while a
    // slot still holds it.
    for (int I = 0; I < 16; ++I)
      if (A().WavePlayer->GetSlot(I)->FileName() == Path) return I;
    return -1;
  }
  testkit::TempDir Dir;
};

}  // namespace

// With no object every procedure reports failure; creation then succeeds once, a second creation
// fails while the first object lives, and release succeeds.
TEST(ChoraleWithoutObject, EveryProcedureFails) {
  platform::headless::InstallHeadless();
  platform::headless::InstallHeadlessAudio();
  // Clears any object left over; its own result is not checked since there may be nothing to
  // release.
  ChoraleRelease();
  // Procedures taking arguments are wrapped in lambdas with placeholder arguments so the whole
  // list fits one std::function type.
  const std::function<int32_t()> Calls[] = {
      ChoraleRelease,
      ChoraleInitMidi,
      ChoraleInitWave,
      ChoraleTermWave,
      [] { return ChoralePlayMusic("x.mid"); },
      [] { return ChoraleFadeInMusic(100); },
      [] { return ChoraleFadeOutMusic(100); },
      [] { return ChoraleSetMusicVolume(100); },
      [] { return ChoraleSetMusicSpeed(100); },
      [] { return ChoraleSetMusicPanpot(50); },
      ChoraleStopMusic,
      ChoraleGetMusicPlaying,
      ChoraleGetMusicLooping,
      [] { return ChoralePlaySoundEx("x.wav", 100, 100, 50); },
      ChoraleStopSound,
      [] { return ChoraleReserveSound("x.wav"); },
      [] { return ChoraleCancelSound("x.wav"); },
      ChoraleGetMidiTick,
  };
  for (const auto& Call : Calls) EXPECT_EQ(Call(), False);
  EXPECT_EQ(ChoraleCreate(), True);
  EXPECT_EQ(ChoraleCreate(), False);
  EXPECT_EQ(ChoraleRelease(), True);
}

// The player is chosen by the file's bytes, not its extension: a RIFF wave named .mp3 goes to the
// wave player, MIDI named .wav goes to the MIDI player, and MP3 bytes named .mid are refused.
TEST_F(ChoraleTest, MusicGoesToThePlayerTheFirstBytesName) {
  const auto Mp3 = testkit::ReadFile(testkit::Fixture("audio/tone.mp3"));
  auto BadMidi = Tune();
  // Alters one byte of the tune past its first four, so it still starts like the tune but the MIDI
  // loader refuses it.
  BadMidi[7] = 7;
  enum TWho { None, Midi, Wave, MP3 };
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    TWho Who;
  };
  const TCase Cases[] = {
      {"riff.mp3", PcmWave(1, 8000, std::vector<int16_t>(800, 1)), Wave},
      {"tune.mid", Tune(), Midi},
      {"midi.wav", Tune(), Midi},
      {"tone.mp3", Mp3, MP3},
      {"TONE.MP3", Mp3, MP3},
      {"tone.mid", Mp3, None},               // MP3 bytes under another extension
      {"short.mid", {'M', 'T', 'h'}, None},  // fewer than four bytes
      {"broken.mid", BadMidi, None},         // refused by the loader
      {"broken.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, None},
      {"empty.mp3", {'I', 'D', '3', 3}, None},  // not decodable
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Wave music is started before every case, so each case also shows that a new play, even a
    // refused one, stops what was playing: afterwards only the player the case names is playing,
    // and none when the case is None.
    ASSERT_EQ(ChoralePlayMusic(Write("x.wav", PcmWave(1, 8000, std::vector<int16_t>(800, 1))).c_str()), True);
    const std::string Path = Write(C.Name, C.Bytes);
    EXPECT_EQ(ChoralePlayMusic(Path.c_str()), C.Who == None ? False : True);
    EXPECT_EQ(A().MidiPlayer->Playing(), C.Who == Midi);
    EXPECT_EQ(A().WavePlayer->Music().IsPlaying(), C.Who == Wave);  // the earlier music stopped
    EXPECT_EQ(A().MP3Player->Playing(), C.Who == MP3);
    EXPECT_EQ(ChoraleGetMusicPlaying(), C.Who == None ? False : True);
  }
  // A path with no file behind it fails too.
  EXPECT_EQ(ChoralePlayMusic((Dir.Path() / "missing.mid").string().c_str()), False);
}

// Slot choice traced: a takes 0 and plays there again; b takes 1 and r is reserved into 2;
// stopping all sounds frees 0 and 1 but keeps 2 reserved, so c takes 0, d takes 1 and e skips 2
// for 3. Cancelling leaves r loaded in 2 but unreserved, so f takes 2, and r, no longer in any
// slot, goes to the next free one, 4.
TEST_F(ChoraleTest, SoundSlotsAreChosenBySamePathThenFreeUnreservedThenRoundRobin) {
  struct TStep {
    char Op;  // 'p' play, 'r' reserve, 'c' cancel, 's' stop all sounds
    const char* File;
    int Slot;  // the slot holding the file afterwards
  };
  const TStep Steps[] = {
      {'p', "a", 0},  {'p', "a", 0},                                // the same file plays in its slot again
      {'p', "b", 1},  {'r', "r", 2}, {'s', "", -1}, {'p', "c", 0},  // slot 0 is free again: a is replaced
      {'p', "d", 1},  {'p', "e", 3},                                // the reserved slot 2 is passed over
      {'c', "r", 2},  {'p', "f", 2},                                // cancelled: free again
      {'p', "r", -1},  // r is gone from slot 2, so it is loaded anew in the next free slot
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(std::string(1, S.Op) + S.File);
    // The stop step has no file; every other step writes its sound afresh, so a repeated letter
    // gives the same path.
    const std::string Path = S.Op == 's' ? "" : Sound(std::string(S.File) + ".wav");
    switch (S.Op) {
      case 'p':
        EXPECT_EQ(ChoralePlaySoundEx(Path.c_str(), 100, 100, 50), True);
        break;
      case 'r':
        EXPECT_EQ(ChoraleReserveSound(Path.c_str()), True);
        break;
      case 'c':
        EXPECT_EQ(ChoraleCancelSound(Path.c_str()), True);
        break;
      default:
        EXPECT_EQ(ChoraleStopSound(), True);
    }
    // A slot of -1 marks a step whose result is checked after the loop instead.
    if (S.Slot >= 0) {
      EXPECT_EQ(SlotOf(Path), S.Slot);
    }
  }
  EXPECT_EQ(SlotOf(Sound("r.wav")), 4);
  // Cancelling cleared slot 2's reservation, and replacing its file did not bring it back.
  EXPECT_FALSE(A().Reserved[2]);
}

// Slot 0 holds a reserved, silent sound and the other fifteen hold playing ones, so no slot is
// free: s16 takes slot 0, the one after the last chosen 15, despite its reservation, and s17 takes
// 1.
TEST_F(ChoraleTest, SeventeenSoundsAtOnceReuseSlotsRoundRobin) {
  ASSERT_EQ(ChoraleReserveSound(Sound("kept.wav").c_str()), True);  // slot 0, reserved and not playing
  for (int I = 1; I < 16; ++I) {
    const std::string P = Sound("s" + std::to_string(I) + ".wav");
    ASSERT_EQ(ChoralePlaySoundEx(P.c_str(), 100, 100, 50), True);
    EXPECT_EQ(SlotOf(P), I);
  }
  // Every slot is reserved or playing: the one after the last chosen, reserved or not.
  const std::string P16 = Sound("s16.wav"), P17 = Sound("s17.wav");
  ASSERT_EQ(ChoralePlaySoundEx(P16.c_str(), 100, 100, 50), True);
  EXPECT_EQ(SlotOf(P16), 0);
  ASSERT_EQ(ChoralePlaySoundEx(P17.c_str(), 100, 100, 50), True);
  EXPECT_EQ(SlotOf(P17), 1);
  // Playing over the reserved slot dropped kept from it entirely.
  EXPECT_EQ(SlotOf(Sound("kept.wav")), -1);
}

// Terminating the wave output makes sounds fail, and starting it again clears every reservation,
// so the once reserved slot 0 is the first free slot again.
TEST_F(ChoraleTest, ReleasingTheWaveOutputClearsReservations) {
  const std::string Kept = Sound("kept.wav");
  ASSERT_EQ(ChoraleReserveSound(Kept.c_str()), True);
  EXPECT_TRUE(A().Reserved[0]);
  ASSERT_EQ(ChoraleTermWave(), True);
  EXPECT_EQ(ChoralePlaySoundEx(Kept.c_str(), 100, 100, 50), False);  // no wave output
  ASSERT_EQ(ChoraleInitWave(), True);
  for (bool R : A().Reserved) EXPECT_FALSE(R);
  const std::string Other = Sound("other.wav");
  ASSERT_EQ(ChoralePlaySoundEx(Other.c_str(), 100, 100, 50), True);
  EXPECT_EQ(SlotOf(Other), 0);
}

// Each case pairs the three arguments with what the mixer shows: volume 100 gives 0 and volume 0
// gives -10000, balance 0, 50 and 100 give pans -3000, 0 and 3000, and speed 150 turns the file's
// 8000 Hz into 12000.
TEST_F(ChoraleTest, SoundVolumeSpeedAndBalanceReachTheMixer) {
  struct TCase {
    int32_t Volume, Speed, Balance;
    int32_t Db, Pan;
    uint32_t Hz;
  };
  const TCase Cases[] = {
      {100, 100, 50, 0, 0, 8000}, {0, 100, 0, -10000, -3000, 8000}, {1, 150, 100, -3465, 3000, 12000}};
  const std::string P = Sound("a.wav");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Volume);
    ASSERT_EQ(ChoralePlaySoundEx(P.c_str(), C.Volume, C.Speed, C.Balance), True);
    const TWaveBuffer& Slot = *A().WavePlayer->GetSlot(0);
    // The slot cycles through four buffers; (NextBuffer + 3) % 4 is the one just before the next,
    // e.g. 3 when the next is 0, and its voice is the one read.
    const int Voice = Slot.Voice((Slot.NextBuffer() + 3) % 4);
    EXPECT_EQ(Audio->Mixer().Volume(Voice), C.Db);
    EXPECT_EQ(Audio->Mixer().Pan(Voice), C.Pan);
    EXPECT_EQ(Audio->Mixer().Frequency(Voice), C.Hz);
  }
  // A missing file, a four-byte RIFF stub and a single byte all fail, for playing and reserving
  // alike.
  EXPECT_EQ(ChoralePlaySoundEx((Dir.Path() / "missing.wav").string().c_str(), 100, 100, 50), False);
  EXPECT_EQ(ChoralePlaySoundEx(Write("bad.wav", {'R', 'I', 'F', 'F'}).c_str(), 100, 100, 50), False);
  EXPECT_EQ(ChoraleReserveSound(Write("bad2.wav", {'R'}).c_str()), False);
}

// 8000 samples at 8000 Hz give one second of music for the fade to run against.
TEST_F(ChoraleTest, MusicFadeAtLevelOneOfVolumeOneIsMinus3500) {
  ASSERT_EQ(ChoralePlayMusic(Write("m.wav", PcmWave(1, 8000, std::vector<int16_t>(8000, 1))).c_str()), True);
  ASSERT_EQ(ChoraleFadeInMusic(1000), True);
  ASSERT_EQ(ChoraleSetMusicVolume(1), True);
  Run(10);
  ASSERT_EQ(ChoraleSetMusicVolume(1), True);  // re-applied with the level now at 1
  EXPECT_EQ(Audio->Mixer().Volume(A().WavePlayer->Music().Voice(0)), -3500);
  // Volume 0 gives -10000 here just as it does for sounds.
  ASSERT_EQ(ChoraleSetMusicVolume(0), True);
  EXPECT_EQ(Audio->Mixer().Volume(A().WavePlayer->Music().Voice(0)), -10000);
}

// MP3 music reports no looping until played past its end, then reports looping while still playing
// and audible; panpot 0 gives -3000, and stopping clears both reports.
TEST_F(ChoraleTest, Mp3PlaysLoopsAndReportsLooped) {
  const std::string P = testkit::Fixture("audio/tone.mp3").string();
  ASSERT_EQ(ChoralePlayMusic(P.c_str()), True);
  ASSERT_EQ(ChoraleSetMusicVolume(100), True);
  EXPECT_EQ(ChoraleGetMusicLooping(), False);
  // Renders 11025 frames, a quarter of the 44100 used below for one second.
  const auto First = Render(44100 / 4);
  EXPECT_GT(Rms(First), 3000.0);  // a sine at half scale
  // Less than a whole second of MP3 has passed, so the tick still reads 0.
  EXPECT_EQ(ChoraleGetMidiTick(), 0);
  Run(50);
  EXPECT_EQ(ChoraleGetMusicLooping(), False);
  Render(44100);  // past the end of the half-second file
  Run(50);
  EXPECT_EQ(ChoraleGetMusicLooping(), True);
  EXPECT_EQ(ChoraleGetMusicPlaying(), True);
  EXPECT_GT(Rms(Render(4410)), 3000.0);
  ASSERT_EQ(ChoraleSetMusicSpeed(200), True);
  ASSERT_EQ(ChoraleSetMusicPanpot(0), True);
  EXPECT_EQ(Audio->Mixer().Frequency(A().MP3Player->Voice()), 44100u);
  EXPECT_EQ(Audio->Mixer().Pan(A().MP3Player->Voice()), -3000);
  ASSERT_EQ(ChoraleStopMusic(), True);
  EXPECT_EQ(ChoraleGetMusicLooping(), False);
  EXPECT_EQ(ChoraleGetMusicPlaying(), False);
}

// 0.1 s of wave music rendered for a full second keeps reporting playing, and never looping.
TEST_F(ChoraleTest, WaveMusicNeverReportsLooping) {
  ASSERT_EQ(ChoralePlayMusic(Write("m.wav", PcmWave(1, 8000, std::vector<int16_t>(800, 1))).c_str()), True);
  Render(44100);
  Run(100);
  EXPECT_EQ(ChoraleGetMusicPlaying(), True);
  EXPECT_EQ(ChoraleGetMusicLooping(), False);
}

TEST_F(ChoraleTest, MidiTickIsThePositionOrWholeSecondsOfOtherMusic) {
  EXPECT_EQ(ChoraleGetMidiTick(), 0);
  ASSERT_EQ(ChoralePlayMusic(Write("m.mid", Tune()).c_str()), True);
  Run(141 + 1000);
  EXPECT_EQ(ChoraleGetMidiTick(), 192);  // 96 ticks a quarter, 500 ms a quarter
  ASSERT_EQ(ChoralePlayMusic(Write("m.wav", PcmWave(1, 8000, std::vector<int16_t>(3 * 8000, 1))).c_str()),
            True);
  // 1.7 s of three-second wave music counts as 1 whole second, and stopping the music brings the
  // tick back to 0.
  Render(44100 * 17 / 10);
  EXPECT_EQ(ChoraleGetMidiTick(), 1);  // 1.7 seconds
  ASSERT_EQ(ChoraleStopMusic(), True);
  EXPECT_EQ(ChoraleGetMidiTick(), 0);
}

// Four quarters at 500 ms each take 2000 ms, so the wait has outlasted the tune; a zero-length
// fade-out leaves the expected message as the last one the MIDI recorder saw.
TEST_F(ChoraleTest, MidiMusicReportsLoopingAndFadesThroughTheProcedures) {
  ASSERT_EQ(ChoralePlayMusic(Write("m.mid", Tune()).c_str()), True);
  ASSERT_EQ(ChoraleFadeInMusic(500), True);
  Run(141 + 2100);
  EXPECT_EQ(ChoraleGetMusicLooping(), True);
  ASSERT_EQ(ChoraleFadeOutMusic(0), True);
  const auto Records = Audio->LastRecorder->Records();
  ASSERT_FALSE(Records.empty());
  EXPECT_EQ(Records.back().Bytes, (std::vector<uint8_t>{0xBF, 7, 0}));
}

// With the output following the clock, time alone drives the mixer: the 0.1 s sound is over within
// 1050 ms, the half-second MP3 has wrapped, and one second of output is kept.
TEST_F(ChoraleTest, FollowingTheClockLetsSoundsEndAndMusicWrapAsTimePasses) {
  Audio->FollowClock(platform::PcmOut::OutputRate);
  const std::string Short = Sound("short.wav");  // 0.1 s
  ASSERT_EQ(ChoralePlaySoundEx(Short.c_str(), 100, 100, 50), True);
  ASSERT_EQ(ChoralePlayMusic(testkit::Fixture("audio/tone.mp3").string().c_str()), True);
  Run(50);
  EXPECT_TRUE(A().WavePlayer->GetSlot(0)->IsPlaying());
  Run(1000);
  EXPECT_FALSE(A().WavePlayer->GetSlot(0)->IsPlaying());
  EXPECT_EQ(ChoraleGetMusicLooping(), True);
  EXPECT_EQ(Audio->Captured().size(), 2u * 44100u);  // one second kept
  EXPECT_GT(Rms(Audio->Captured()), 1000.0);
}
