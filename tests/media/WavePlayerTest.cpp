/*
 * Checks wave-file decoding, the decibel arithmetic, the mixer, and the player that drives mixer
 * voices from loaded files. WaveTest builds on the AudioTest fixture, whose Render and Run advance
 * the mixer and its timers. It gives each test a player with two slots and a temporary directory
 * for files built in memory with the PcmWave, FmtChunk, PutChunk and Riff helpers. A slot rotates
 * over four voices, and the voice just started is (NextBuffer() + 3) % 4. The PcmOut cases use a
 * bare mixer with no player and render interleaved stereo frames into a buffer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestKit.h"
#include "media/AudioMath.h"
#include "media/MP3Player.h"
#include "media/MidiPlay.h"
#include "media/WavePlayer.h"
#include "tests/testkit/TestKit.h"

using audio::BalanceToPan;
using audio::MulDiv;
using audio::VolumeToHundredths;

using namespace audiotest;

namespace {

// Packs each sample as two little-endian bytes, the layout of a 16-bit PCM data chunk; -1 becomes
// FF FF.
std::vector<uint8_t> Bytes16(std::initializer_list<int16_t> Samples) {
  std::vector<uint8_t> B;
  for (int16_t S : Samples) Put16LE(B, uint16_t(S));
  return B;
}

class WaveTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    Player = std::make_unique<TWavePlayer>();
    // Two slots are enough here, since only slots 0 and 1 are used outside the slot-count and
    // mixing tests.
    Player->SetSlotCount(2);
  }
  void TearDown() override {
    // The player is released before the base fixture's teardown, the reverse of the order in
    // SetUp.
    Player.reset();
    AudioTest::TearDown();
  }
  std::string Write(const std::string& Name, const std::vector<uint8_t>& Bytes) {
    return Dir.Write(Name, Bytes).string();
  }
  platform::PcmOut& Mixer() { return Audio->Mixer(); }
  testkit::TempDir Dir;
  std::unique_ptr<TWavePlayer> Player;
};

}  // namespace

TEST(WaveFile, CompressedFilesDecodeSampleForSampleLikeTheToolThatMadeThem) {
  for (const char* Name : {"ms_adpcm", "ima_adpcm"}) {
    SCOPED_TRACE(Name);
    platform::PcmData Out;
    TWaveFormat Format;
    DecodeWaveFile(testkit::ReadFile(testkit::Fixture(std::string("audio/") + Name + ".wav")), Out, Format);
    const auto Raw = testkit::ReadFile(testkit::Fixture(std::string("audio/") + Name + ".raw"));
    // The size is checked first so that the loop below cannot read past the raw bytes. Those bytes
    // are read as little-endian 16-bit words.
    ASSERT_EQ(Out.Samples.size() * 2, Raw.size());
    for (size_t I = 0; I < Out.Samples.size(); ++I)
      ASSERT_EQ(Out.Samples[I], int16_t(Raw[2 * I] | Raw[2 * I + 1] << 8)) << "sample " << I;
    EXPECT_EQ(Out.Rate, 8000u);
    EXPECT_EQ(Out.Channels, 1);
    // The buffers play the decoded form: 16-bit PCM.
    EXPECT_EQ(Format.FormatTag, 1);
    EXPECT_EQ(Format.BitsPerSample, 16);
    EXPECT_EQ(Format.BlockAlign, 2);
    // Rate times 2 bytes for one 16-bit channel: 8000 × 2 = 16000.
    EXPECT_EQ(Format.AvgBytesPerSec, 16000u);
  }
}

// The 7-byte LIST body is written without its pad byte, so data begins one byte earlier than a
// padded layout would put it. The data holds 32 samples of value 7, stored as {7, 0}.
static std::vector<uint8_t> UnpaddedBeforeData() {
  std::vector<uint8_t> C;
  PutChunk(C, "fmt ", FmtChunk(1, 1, 11025, 16));
  PutChunk(C, "LIST", {'I', 'N', 'F', 'O', 'I', 'N', 'A'}, false);
  std::vector<uint8_t> Data;
  for (int I = 0; I < 32; ++I) Data.insert(Data.end(), {7, 0});
  PutChunk(C, "data", Data);
  return Riff(C);
}

TEST(WaveFile, ReadsPcmAfterOtherChunksWithOrWithoutPadding) {
  // 8-bit PCM is unsigned around 128, and the expected values are (byte − 128) × 256. So 0x80
  // gives 0, 0xFF gives 127 × 256 = 32512, 0x00 gives −32768 and 0x40 gives −64 × 256 = −16384.
  std::vector<uint8_t> Eight = {0x80, 0xFF, 0x00, 0x40};
  struct TCase {
    const char* Name;
    std::vector<uint8_t> File;
    std::vector<int16_t> Samples;
  };
  // Unknown chunks sit both before fmt and between fmt and data. With Pad false, the odd-sized
  // LIST and junk bodies lack their pad byte, so both layouts must be read.
  auto With = [](bool Pad, const std::vector<uint8_t>& Fmt, const std::vector<uint8_t>& Data) {
    std::vector<uint8_t> C;
    PutChunk(C, "LIST", {'I', 'N', 'F', 'O', 'I', 'N', 'A'}, Pad);  // odd size
    PutChunk(C, "fmt ", Fmt);
    PutChunk(C, "junk", {1, 2, 3}, Pad);
    PutChunk(C, "data", Data);
    return Riff(C);
  };
  const TCase Cases[] = {
      {"16-bit, padded",
       With(true, FmtChunk(1, 1, 11025, 16), Bytes16({0, 32767, -32768, -1})),
       {0, 32767, -32768, -1}},
      {"16-bit, unpadded", With(false, FmtChunk(1, 1, 11025, 16), Bytes16({5, -5})), {5, -5}},
      {"8-bit", With(true, FmtChunk(1, 2, 22050, 8), Eight), {0, 32512, -32768, -16384}},
      // One byte past the unpadded end reads "ata@": printable, but no chunk.
      {"unpadded right before data of 64 bytes", UnpaddedBeforeData(), std::vector<int16_t>(32, 7)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    platform::PcmData Out;
    TWaveFormat Format;
    DecodeWaveFile(C.File, Out, Format);
    EXPECT_EQ(Out.Samples, C.Samples);
  }
}

TEST(WaveFile, RefusesBrokenFilesAndFormatsItCannotPlay) {
  // Builds a file from the given fmt body and, unless WithData is false, a two-sample data chunk.
  auto Make = [](const std::vector<uint8_t>& Fmt, bool WithData = true) {
    std::vector<uint8_t> C;
    PutChunk(C, "fmt ", Fmt);
    if (WithData) PutChunk(C, "data", Bytes16({1, 2}));
    return Riff(C);
  };
  // Writes V little-endian into Size bytes of the fmt body at offset At. The offsets follow the
  // standard fmt layout: 0 format tag, 2 channels, 4 sample rate, 8 bytes per second, 12 block
  // alignment, 14 bits per sample.
  auto Patch = [](std::vector<uint8_t> Fmt, size_t At, uint32_t V, int Size) {
    for (int I = 0; I < Size; ++I) Fmt[At + size_t(I)] = uint8_t(V >> (8 * I));
    return Fmt;
  };
  const auto Good = FmtChunk(1, 1, 8000, 16);
  auto Truncated = Make(Good);
  // With the last byte gone, the data chunk's declared size runs one byte past the end of the
  // file.
  Truncated.pop_back();
  auto NotWave = Make(Good);
  // Offset 8 is the form type that follows the RIFF tag and its size field.
  NotWave[8] = 'X';
  struct TCase {
    const char* Name;
    std::vector<uint8_t> File;
  };
  const TCase Cases[] = {
      {"empty", {}},
      {"not WAVE", NotWave},
      {"no fmt", Riff({})},
      {"fmt too short", Make(std::vector<uint8_t>(Good.begin(), Good.begin() + 14))},
      {"IEEE float", Make(Patch(Good, 0, 3, 2))},
      {"MP3 in WAV", Make(Patch(Good, 0, 0x55, 2))},
      {"extensible", Make(Patch(Good, 0, 0xFFFE, 2))},
      {"0 channels", Make(Patch(Good, 2, 0, 2))},
      {"3 channels", Make(Patch(Good, 2, 3, 2))},
      {"0 rate", Make(Patch(Good, 4, 0, 4))},
      {"0 bytes per second", Make(Patch(Good, 8, 0, 4))},
      {"0 block alignment", Make(Patch(Good, 12, 0, 2))},
      {"24 bits", Make(Patch(Good, 14, 24, 2))},
      {"no data", Make(Good, false)},
      {"data past the end", Truncated},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    platform::PcmData Out;
    TWaveFormat Format;
    try {
      DecodeWaveFile(C.File, Out, Format);
      ADD_FAILURE() << "decoded";
    } catch (const EInvalidWaveFile& E) {
      EXPECT_STREQ(E.what(), "Invalid WAVE File");
    }
  }
}

// The cases fit V × L / 100 in integer division, times 35, minus 3500, with −10000 when either
// factor is 0. For 50, 50 that is 25 × 35 − 3500 = −2625. For 1, 1 it is 0 − 3500 = −3500, which
// is quiet but not silence.
TEST(WaveFile, VolumeAndBalanceInHundredthsOfADecibel) {
  struct TCase {
    int32_t Volume, Level, Out;
  };
  const TCase Cases[] = {{100, 100, 0},    {1, 1, -3500},   {0, 100, -10000}, {100, 0, -10000},
                         {50, 100, -1750}, {50, 50, -2625}, {99, 1, -3500},   {10, 10, -3465}};
  for (const TCase& C : Cases)
    EXPECT_EQ(VolumeToHundredths(C.Volume, C.Level), C.Out) << C.Volume << " " << C.Level;
  // Balance 0 to 100 maps linearly onto pan −3000 to 3000, 60 per step away from the centre at 50.
  EXPECT_EQ(BalanceToPan(50), 0);
  EXPECT_EQ(BalanceToPan(0), -3000);
  EXPECT_EQ(BalanceToPan(100), 3000);
  EXPECT_EQ(MulDiv(150, 100, 1000), 15);
  EXPECT_EQ(MulDiv(5, 100, 1000), 1);  // 0.5 rounds away from zero
  EXPECT_EQ(MulDiv(-5, 100, 1000), -1);
  // A zero divisor gives −1 instead of trapping.
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

// Each Play starts the slot's next voice, and each Render(100) advances every playing voice by 100
// frames, so voice 0 has played 400 frames after four plays.
TEST_F(WaveTest, TheFifthPlayOfASlotRestartsItsFirstVoice) {
  TWaveBuffer& Slot = *Player->GetSlot(0);
  Slot.LoadFromFile(Write("a.wav", PcmWave(1, 44100, std::vector<int16_t>(44100, 1000))));
  for (int I = 0; I < 4; ++I) {
    EXPECT_EQ(Slot.NextBuffer(), I);
    Slot.Play(100, 100, false, 50);
    Render(100);
  }
  EXPECT_EQ(Mixer().PlayCursor(Slot.Voice(0)), 400u);
  // The fifth play wraps round to voice 0 and restarts it at 0. Voice 1 keeps its 300 frames and
  // voice 3 is still playing.
  Slot.Play(100, 100, false, 50);
  EXPECT_EQ(Slot.NextBuffer(), 1);
  EXPECT_EQ(Mixer().PlayCursor(Slot.Voice(0)), 0u);
  EXPECT_EQ(Mixer().PlayCursor(Slot.Voice(1)), 300u);
  EXPECT_TRUE(Mixer().IsPlaying(Slot.Voice(3)));
}

// The cases fit Rate × Speed / 100, held within 100 to 100000. 44100 × 50 / 100 = 22050, 8000 × 1
// / 100 = 80 is raised to 100, and 22050 × 20000 / 100 is cut down to 100000.
TEST_F(WaveTest, SpeedSetsTheFrequencyWithinLimits) {
  struct TCase {
    uint32_t Rate;
    int32_t Speed;
    uint32_t Hz;
  };
  const TCase Cases[] = {{44100, 100, 44100}, {44100, 500, 100000}, {44100, 50, 22050},
                         {8000, 1, 100},      {8000, 0, 100},       {22050, 20000, 100000}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Rate);
    SCOPED_TRACE(C.Speed);
    // The same slot is reloaded for every case, so each new file replaces the previous one.
    TWaveBuffer& Slot = *Player->GetSlot(1);
    Slot.LoadFromFile(Write("s.wav", PcmWave(1, C.Rate, {1, 2, 3})));
    Slot.Play(100, C.Speed, false, 50);
    EXPECT_EQ(Mixer().Frequency(Slot.Voice((Slot.NextBuffer() + 3) % 4)), C.Hz);
  }
}

TEST_F(WaveTest, PlaySetsVolumeAndPanOfItsVoice) {
  TWaveBuffer& Slot = *Player->GetSlot(0);
  Slot.LoadFromFile(Write("a.wav", PcmWave(2, 22050, std::vector<int16_t>(200, 0))));
  // The three plays land on voices 0, 1 and 2. Volumes match VolumeToHundredths at level 100 (50
  // gives −1750), and pans match BalanceToPan (0 gives −3000).
  Slot.Play(100, 100, false, 50);
  Slot.Play(50, 100, false, 0);
  Slot.Play(0, 100, false, 100);
  EXPECT_EQ(Mixer().Volume(Slot.Voice(0)), 0);
  EXPECT_EQ(Mixer().Pan(Slot.Voice(0)), 0);
  EXPECT_EQ(Mixer().Volume(Slot.Voice(1)), -1750);
  EXPECT_EQ(Mixer().Pan(Slot.Voice(1)), -3000);
  EXPECT_EQ(Mixer().Volume(Slot.Voice(2)), -10000);
  EXPECT_EQ(Mixer().Pan(Slot.Voice(2)), 3000);
}

TEST_F(WaveTest, VolumesOutsideZeroToHundredPlayAsTheNearestLimit) {
  // Half-way through a fade-in, where the mixer's own limit at 0 dB cannot hide a volume
  // above 100: 100 x 50 / 100 x 35 - 3500 = -1750; 150 unclamped would give -875.
  struct TCase {
    int32_t Asked, Kept, Hundredths;
  };
  const TCase Cases[] = {{150, 100, -1750}, {100, 100, -1750}, {-5, 0, -10000}, {0, 0, -10000}};
  TWaveBuffer& Music = Player->Music();
  Music.LoadFromFile(Write("m.wav", PcmWave(1, 44100, std::vector<int16_t>(44100, 10000))));
  // Plays the music looping, fades it in over a second and stops half-way. It returns the mixer
  // volume and 64 rendered frames.
  auto HalfFaded = [&](int32_t Volume) {
    Music.Play(Volume, 100, true, 50);
    const int Buffer = (Music.NextBuffer() + 3) % 4;
    Music.FadeIn(1000);
    Run(500);
    EXPECT_EQ(Music.FadeLevel(Buffer), 50);
    const int32_t Hundredths = Mixer().Volume(Music.Voice(Buffer));
    const auto Samples = Render(64);
    Music.Stop();
    Music.FadeOut(0);  // ends the fade-in, so that the next one starts afresh
    return std::make_pair(Hundredths, Samples);
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Asked);
    // A volume outside 0 to 100 must sound exactly like its nearest limit, checked sample for
    // sample.
    const auto Asked = HalfFaded(C.Asked), Kept = HalfFaded(C.Kept);
    EXPECT_EQ(Asked.first, C.Hundredths);
    EXPECT_EQ(Asked.second, Kept.second);
  }
}

// Fades step on the timer. 500 ms into a 1000 ms fade-in the level is 50, and the volume is −1750,
// VolumeToHundredths(100, 50).
TEST_F(WaveTest, FadesStepOnTheFiftyMillisecondTimer) {
  TWaveBuffer& Music = Player->Music();
  Music.LoadFromFile(Write("m.wav", PcmWave(1, 8000, std::vector<int16_t>(8000, 100))));
  Music.Play(100, 100, true, 50);
  Music.FadeIn(1000);
  EXPECT_EQ(Mixer().Volume(Music.Voice(0)), -10000);
  Run(500);
  EXPECT_EQ(Music.FadeLevel(0), 50);
  EXPECT_EQ(Mixer().Volume(Music.Voice(0)), -1750);
  Music.FadeIn(100);  // ignored: a fade-in runs
  Run(500);
  // The first fade-in has run its full second and reached 0 dB.
  EXPECT_EQ(Mixer().Volume(Music.Voice(0)), 0);

  // 250 ms into a 1000 ms fade-out the level is 75.
  Music.FadeOut(1000);
  Run(250);
  EXPECT_EQ(Music.FadeLevel(0), 75);
  Music.FadeOut(0);  // ignored: a fade-out runs
  EXPECT_EQ(Music.FadeLevel(0), 75);
  // At the end of the fade-out the voice is silent at −10000 but still counts as playing.
  Run(750);
  EXPECT_EQ(Mixer().Volume(Music.Voice(0)), -10000);
  EXPECT_TRUE(Music.IsPlaying());

  // When no fade is running, a zero-length fade goes straight to its end volume.
  Music.FadeIn(0);
  EXPECT_EQ(Mixer().Volume(Music.Voice(0)), 0);
  Music.FadeOut(0);
  EXPECT_EQ(Mixer().Volume(Music.Voice(0)), -10000);
}

TEST_F(WaveTest, PositionCountsSecondsOfTheFirstPlayingVoice) {
  TWaveBuffer& Music = Player->Music();
  // 2 × 22050 samples over two channels is 22050 frames, one second of sound.
  Music.LoadFromFile(Write("m.wav", PcmWave(2, 22050, std::vector<int16_t>(2 * 22050, 100))));
  EXPECT_EQ(Music.Position(), 0.0);
  Music.Play(100, 100, false, 50);
  // The output runs at 44100 frames a second, so 22050 output frames play half of the file.
  Render(44100 / 2);  // half a second of output plays half the file
  EXPECT_DOUBLE_EQ(Music.Position(), 0.5);
  Render(44100);
  EXPECT_FALSE(Music.IsPlaying());
  // Once no voice plays, Position falls back to 0.
  EXPECT_EQ(Music.Position(), 0.0);
}

TEST_F(WaveTest, MissingAndBrokenFilesLeaveTheBufferEmpty) {
  TWaveBuffer& Slot = *Player->GetSlot(0);
  Slot.LoadFromFile(Write("a.wav", PcmWave(1, 8000, {1, 2})));
  // A failed load throws and also empties the slot, dropping the file that was loaded before it.
  EXPECT_THROW(Slot.LoadFromFile(Write("b.wav", {'R', 'I', 'F', 'F'})), EInvalidWaveFile);
  EXPECT_EQ(Slot.Voice(0), 0);
  EXPECT_EQ(Slot.FileName(), "");
  // A file that does not exist throws std::runtime_error.
  EXPECT_THROW(Slot.LoadFromFile((Dir.Path() / "none.wav").string()), std::runtime_error);
  Slot.Play(100, 100, false, 50);  // nothing loaded: nothing happens
  EXPECT_FALSE(Slot.IsPlaying());
}

TEST_F(WaveTest, Mp3MusicThatCannotBeDecodedIsRefusedWithItsError) {
  // Empty, tag-only and noise inputs each give the same EMP3Error text and leave the player
  // stopped.
  const std::pair<const char*, std::vector<uint8_t>> Cases[] = {
      {"empty.mp3", {}},
      {"tag only.mp3", {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0}},
      {"noise.mp3", std::vector<uint8_t>(64, 0x5A)},
  };
  TMP3Player Mp3;
  for (const auto& [Name, Bytes] : Cases) {
    SCOPED_TRACE(Name);
    try {
      Mp3.Play(Write(Name, Bytes));
      ADD_FAILURE() << "played";
    } catch (const EMP3Error& E) {
      EXPECT_STREQ(E.what(), "Error DirectShow (VFW_E_UNSUPPORTED_STREAM)");
    }
    EXPECT_FALSE(Mp3.Playing());
  }
}

TEST_F(WaveTest, SlotCountGrowsAndShrinks) {
  Player->SetSlotCount(16);
  EXPECT_EQ(Player->SlotCount(), 16);
  EXPECT_NE(Player->GetSlot(15), nullptr);
  EXPECT_EQ(Player->GetSlot(16), nullptr);
  // A negative count is taken as zero.
  Player->SetSlotCount(-3);
  EXPECT_EQ(Player->SlotCount(), 0);
}

TEST(PcmOut, GainPanRateAndLooping) {
  platform::PcmOut Mixer;
  auto Data = std::make_shared<platform::PcmData>();
  Data->Channels = 1;
  Data->Rate = 44100;
  Data->Samples.assign(441, 10000);
  const int V = Mixer.CreateVoice(Data);
  // −2000 hundredths of a decibel is −20 dB, a tenth of the amplitude, so 10000 becomes 1000 on
  // the right channel.
  Mixer.SetVolume(V, -2000);  // a tenth
  // This pan cuts the left channel by a further tenth, down to 100.
  Mixer.SetPan(V, 2000);      // left a tenth of that
  Mixer.Play(V, false);
  std::vector<int16_t> Out(2 * 100);
  Mixer.Render(Out.data(), 100);
  EXPECT_EQ(Out[0], 100);
  EXPECT_EQ(Out[1], 1000);

  // Half the rate: 441 frames last 882 output frames.
  Mixer.SetVolume(V, 0);
  Mixer.SetPan(V, 0);
  Mixer.SetFrequency(V, 22050);
  Mixer.Play(V, false);
  std::vector<int16_t> Long(2 * 1000);
  Mixer.Render(Long.data(), 1000);
  // Frame 880 still sounds; frame 883 lies past the 882 that the data lasts.
  EXPECT_EQ(Long[2 * 880], 10000);
  EXPECT_EQ(Long[2 * 883], 0);
  EXPECT_FALSE(Mixer.IsPlaying(V));

  Mixer.SetFrequency(V, 44100);
  // Looping the 441-frame data over 1000 output frames wraps at 441 and 882. LoopCount is then 2
  // and the cursor ends at 1000 − 882 = 118.
  Mixer.Play(V, true);
  Mixer.Render(Long.data(), 1000);
  EXPECT_EQ(Mixer.LoopCount(V), 2u);
  EXPECT_EQ(Mixer.PlayCursor(V), 1000u - 882u);
  EXPECT_EQ(Long[2 * 999], 10000);

  // −10000 is silence, so the rendered output is zero.
  Mixer.SetVolume(V, -10000);
  Mixer.Render(Long.data(), 10);
  EXPECT_EQ(Long[0], 0);
  Mixer.DestroyVoice(V);
  EXPECT_FALSE(Mixer.IsPlaying(V));
}

// Asked values above 0 are held at 0, and values below −10000 are held at −10000. With pan 0, both
// channels carry the same sample.
TEST(PcmOut, VolumesOutsideSilenceToZeroDecibelsAreHeldThere) {
  struct TCase {
    int32_t Asked, Kept;
    int16_t Sample;  // of a 10000 sample
  };
  const TCase Cases[] = {
      {2000, 0, 10000}, {1, 0, 10000}, {-2000, -2000, 1000}, {-10000, -10000, 0}, {-20000, -10000, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Asked);
    platform::PcmOut Mixer;
    auto Data = std::make_shared<platform::PcmData>();
    Data->Rate = 44100;
    Data->Samples.assign(100, 10000);
    const int V = Mixer.CreateVoice(Data);
    Mixer.SetVolume(V, C.Asked);
    EXPECT_EQ(Mixer.Volume(V), C.Kept);
    Mixer.Play(V, false);
    std::vector<int16_t> Out(2 * 10);
    Mixer.Render(Out.data(), 10);
    EXPECT_EQ(Out[0], C.Sample);
    EXPECT_EQ(Out[1], C.Sample);
  }
}

TEST(PcmOut, TheSumOfVoicesIsHeldToSixteenBits) {
  // Two full-scale voices add up to twice what 16 bits hold: the output stays at the limits
  // instead of wrapping round to the other sign.
  platform::PcmOut Mixer;
  auto Data = std::make_shared<platform::PcmData>();
  Data->Channels = 2;
  Data->Rate = 44100;
  for (int I = 0; I < 100; ++I) Data->Samples.insert(Data->Samples.end(), {32767, -32768});
  const int A = Mixer.CreateVoice(Data), B = Mixer.CreateVoice(Data);
  Mixer.Play(A, false);
  Mixer.Play(B, false);
  std::vector<int16_t> Out(2 * 50);
  Mixer.Render(Out.data(), 50);
  // Every frame must sit at the limits on both channels, not only the first few.
  for (size_t I = 0; I < 50; ++I) {
    ASSERT_EQ(Out[2 * I], 32767) << I;
    ASSERT_EQ(Out[2 * I + 1], -32768) << I;
  }
}

// The first Render is left uncounted. The second must make no allocation while synthesis, sixteen
// looping slots and a stream voice all mix.
TEST_F(WaveTest, MixingSoundsMusicAndSynthesisDoesNotAllocate) {
  Audio->Synthesise = true;
  TMidiPlayer Midi;  // FluidSynth as a source of the mixer
  Midi.LoadFromMemory(Smf(0, 96, {{0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}}), "a.mid");
  Midi.Play();
  Run(200);
  Player->SetSlotCount(16);
  for (int I = 0; I < 16; ++I) {
    TWaveBuffer& Slot = *Player->GetSlot(I);
    Slot.LoadFromFile(
        Write("s" + std::to_string(I) + ".wav", PcmWave(1, 22050, std::vector<int16_t>(2205, 900))));
    // Speeds 100 to 115 give each slot a different frequency.
    Slot.Play(100, 100 + I, true, 50);
  }
  TMP3Player Mp3;  // a stream voice, decoded while mixing
  Mp3.Play(testkit::Fixture("audio/tone.mp3").string());
  std::vector<int16_t> Out(2 * 4096);
  Audio->Mixer().Render(Out.data(), 4096);
  const uint64_t Before = AllocationCount();
  Audio->Mixer().Render(Out.data(), 4096);
  EXPECT_EQ(AllocationCount(), Before);
}

namespace {
// Frames 0, 1, 2 ... as sample values, Count frames long.
class RampStream final : public platform::PcmStream {
 public:
  // Each sample is its own frame index, so the output shows which frame played. Read returns at
  // most Count − Pos frames, and Rewind always succeeds.
  explicit RampStream(size_t Count) : FCount(Count) {}
  int Channels() const override { return 1; }
  uint32_t Rate() const override { return 44100; }
  size_t Read(int16_t* Out, size_t Frames) noexcept override {
    const size_t N = std::min(Frames, FCount - FPos);
    for (size_t I = 0; I < N; ++I) Out[I] = int16_t(FPos + I);
    FPos += N;
    return N;
  }
  bool Rewind() noexcept override {
    FPos = 0;
    return true;
  }

 private:
  size_t FCount, FPos = 0;
};
}  // namespace

TEST(PcmOut, StreamVoicesPlayInOrderLoopAndSkipAtHighSpeed) {
  platform::PcmOut Mixer;
  const int V = Mixer.CreateStreamVoice(std::make_unique<RampStream>(20000));
  Mixer.Play(V, false);
  std::vector<int16_t> Out(2 * 25000);
  Mixer.Render(Out.data(), 25000);
  // A step of 997 samples frames spread over all 20000.
  for (size_t I = 0; I < 20000; I += 997) ASSERT_EQ(Out[2 * I], int16_t(I)) << I;  // across window refills
  EXPECT_EQ(Out[2 * 19999], 19999);
  // The stream ends after 20000 frames, the rest of the output is silence, and the voice stops.
  EXPECT_EQ(Out[2 * 20000], 0);
  EXPECT_FALSE(Mixer.IsPlaying(V));

  Mixer.Play(V, true);  // rewinds
  Mixer.Render(Out.data(), 25000);
  // With looping, output frame 20000 is ramp frame 0 again. 25000 frames make one wrap and leave
  // the cursor at 5000.
  EXPECT_EQ(Out[2 * 20000], 0);
  EXPECT_EQ(Out[2 * 20001], 1);
  EXPECT_EQ(Mixer.LoopCount(V), 1u);
  EXPECT_EQ(Mixer.PlayCursor(V), 5000u);

  // A hundred times the rate: 20000 frames pass in 200 output frames, decoded and dropped.
  Mixer.SetFrequency(V, 4410000);
  Mixer.Play(V, true);
  Mixer.Render(Out.data(), 1000);
  EXPECT_EQ(Mixer.LoopCount(V), 4u);  // the fifth wrap comes with the next frame
  // At a hundred times the rate, output frame 50 is ramp frame 5000.
  EXPECT_EQ(Out[2 * 50], 5000);
  EXPECT_TRUE(Mixer.IsPlaying(V));
  Mixer.DestroyVoice(V);
}

TEST(WaveFile, BrokenCompressedFilesGiveTheirErrorsAndNeverCrash) {
  for (const char* Name : {"ms_adpcm", "ima_adpcm"}) {
    SCOPED_TRACE(Name);
    const auto File = testkit::ReadFile(testkit::Fixture(std::string("audio/") + Name + ".wav"));
    platform::PcmData Out;
    TWaveFormat Format;
    // Every prefix shorter than the whole file must be refused with one of the two error types
    // caught below; any other exception fails the test.
    for (size_t N = 0; N < File.size(); ++N) {
      try {
        DecodeWaveFile(std::vector<uint8_t>(File.begin(), File.begin() + long(N)), Out, Format);
        ADD_FAILURE() << "a prefix of " << N << " bytes decoded";
      } catch (const EInvalidWaveFile&) {
      } catch (const EAcmError&) {
      }
    }
    // Garbage where the coefficients and block sizes belong.
    auto Bad = File;
    // 12 + 8 + 16 skips the RIFF header, the fmt chunk header and the 16 common format bytes, and
    // the eight bytes after them are set to 0xFF.
    for (size_t I = 12 + 8 + 16; I < 12 + 8 + 16 + 8; ++I) Bad[I] = 0xFF;
    try {
      DecodeWaveFile(Bad, Out, Format);
      ADD_FAILURE() << "decoded";
    } catch (const EAcmError& E) {
      EXPECT_STREQ(E.what(), "ACM Error (ACMERR_NOTPOSSIBLE)");
    }
  }
}
