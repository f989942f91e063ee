#include "media/AudioChorale.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "data/FailedFile.h"
#include "data/LD_DataFile.h"
#include "data/LD_Resource.h"
#include "data/SaidOnce.h"

namespace {

// A music or sound file that was found but does not play is said once, with why, as a missing one
// is: its maker would otherwise hear nothing and read nothing. Only the file's own faults are
// said; a missing output (no sound device, no MIDI output) is not the file's.
void SayNotPlayed(const char* Kind, const std::string& Path, const std::string& Reason) {
  // A bare name, or one the look-up just missed, is a file no folder held: said by the look-up.
  if (!std::filesystem::path(Path).is_absolute() || !LookupOf(Path).empty()) return;
  SayOnce(std::string(Kind) + " " + Path + " not played: " + Reason);
}

// Why a player refused a file, or empty for an error that is not the file's (an output's).
std::string FileFault(const std::exception& E) {
  const std::string Own = std::string(" (") + E.what() + ")";
  if (dynamic_cast<const EInvalidMidiFile*>(&E)) return "a damaged MIDI file" + Own;
  if (dynamic_cast<const EInvalidWaveFile*>(&E))
    return "a damaged WAV file, or one of a kind not played" + Own;
  if (dynamic_cast<const EAcmError*>(&E)) return "compressed WAV data that does not decode" + Own;
  if (dynamic_cast<const EMP3Error*>(&E)) return "a damaged MP3 file" + Own;
  if (const std::string Detail = FailedFileOf(E); !Detail.empty()) return Detail;
  return "";
}

// Runs Load, which loads and plays Path; a fault of the file is said before it goes on.
template <class F>
void SayingFaults(const char* Kind, const std::string& Path, F&& Load) {
  try {
    Load();
  } catch (const std::exception& E) {
    if (const std::string Fault = FileFault(E); !Fault.empty()) SayNotPlayed(Kind, Path, Fault);
    throw;
  }
}

// The first four bytes of the file, which decide the player; false when there are fewer, said as
// the file's fault.
bool ReadMagic(const std::string& Path, char (&Magic)[4]) {
  std::vector<uint8_t> Head;
  if (!ReadMediaStart(Path, 4, Head)) {
    std::string Detail;
    CheckMediaFile(Path, Detail);
    SayNotPlayed("Music", Path, Detail.empty() ? "cannot be read" : Detail);
    return false;
  }
  if (Head.size() < 4) {
    SayNotPlayed("Music", Path, Head.empty() ? "an empty file" : "too short for a music file");
    return false;
  }
  std::memcpy(Magic, Head.data(), 4);
  return true;
}

std::string LowerExtension(const std::string& Path) {
  std::string E = std::filesystem::path(Path).extension().string();
  for (char& C : E)
    if (C >= 'A' && C <= 'Z') C = char(C - 'A' + 'a');
  return E;
}

}  // namespace

TAudioChorale::TAudioChorale() {
  try {
    MP3Player = std::make_unique<TMP3Player>();
  } catch (...) {
    MP3Player.reset();
  }
}

TAudioChorale::~TAudioChorale() {
  MP3Player.reset();
  MidiPlayer.reset();
  WavePlayer.reset();
}

void TAudioChorale::InitMidi() {
  if (!MidiPlayer) MidiPlayer = std::make_unique<TMidiPlayer>();
}

void TAudioChorale::InitWave() {
  if (WavePlayer) return;
  WavePlayer = std::make_unique<TWavePlayer>();
  WavePlayer->SetSlotCount(SoundSlotCount);
}

void TAudioChorale::TermWave() {
  WavePlayer.reset();
  // The slots are gone, so their reservations must go too (a movie terminates and restarts
  // the wave output around itself; stale marks would keep slots from the free search).
  std::fill(std::begin(Reserved), std::end(Reserved), false);
}

bool TAudioChorale::PlayMusic(const std::string& FileName) {
  StopMusic();
  // A bare name that no folder held stays as it is: the readers refuse it rather than look in
  // the current folder.
  const std::string& Path = FileName;
  char Magic[4];
  if (!ReadMagic(Path, Magic)) return false;
  const bool Midi = std::memcmp(Magic, "MThd", 4) == 0, Wave = std::memcmp(Magic, "RIFF", 4) == 0;
  const bool Mp3 = LowerExtension(Path) == ".mp3";
  if (Midi && MidiPlayer) {
    SayingFaults("Music", Path, [&] {
      MidiPlayer->LoadFromFile(Path);
      MidiPlayer->Play();
    });
    return true;
  }
  if (Wave && WavePlayer) {
    SayingFaults("Music", Path, [&] {
      WavePlayer->Music().LoadFromFile(Path);
      WavePlayer->Music().Play(100, 100, true, 50);
    });
    return true;
  }
  if (Mp3 && MP3Player) {
    SayingFaults("Music", Path, [&] { MP3Player->Play(Path); });
    return true;
  }
  if (!Midi && !Wave && !Mp3) SayNotPlayed("Music", Path, "not a MIDI or WAV file, nor named .mp3");
  return false;
}

void TAudioChorale::FadeInMusic(int32_t Ms) {
  if (MP3Player) MP3Player->FadeIn(Ms);
  if (WavePlayer) WavePlayer->Music().FadeIn(Ms);
  if (MidiPlayer) MidiPlayer->FadeIn(Ms);
}

void TAudioChorale::FadeOutMusic(int32_t Ms) {
  if (MP3Player) MP3Player->FadeOut(Ms);
  if (WavePlayer) WavePlayer->Music().FadeOut(Ms);
  if (MidiPlayer) MidiPlayer->FadeOut(Ms);
}

void TAudioChorale::SetMusicVolume(int32_t Volume) {
  if (MP3Player) MP3Player->SetVolume(Volume);
  if (WavePlayer) WavePlayer->Music().SetVolume(-1, Volume);
  if (MidiPlayer) MidiPlayer->SetVolume(Volume);
}

void TAudioChorale::SetMusicSpeed(int32_t Speed) {
  if (MP3Player) MP3Player->SetSpeed(Speed);
  if (WavePlayer) WavePlayer->Music().SetSpeed(-1, Speed);
  if (MidiPlayer) MidiPlayer->SetSpeed(Speed);
}

void TAudioChorale::SetMusicPanpot(int32_t Balance) {
  if (MP3Player) MP3Player->SetBalance(Balance);
  if (WavePlayer) WavePlayer->Music().SetBalance(-1, Balance);
  if (MidiPlayer) MidiPlayer->SetBalance(Balance);
}

void TAudioChorale::StopMusic() {
  if (MP3Player) MP3Player->Stop();
  if (WavePlayer) WavePlayer->Music().Stop();
  if (MidiPlayer) MidiPlayer->Stop();
}

bool TAudioChorale::GetMusicPlaying() {
  return (MP3Player && MP3Player->Playing()) || (WavePlayer && WavePlayer->Music().IsPlaying()) ||
         (MidiPlayer && MidiPlayer->Playing());
}

bool TAudioChorale::GetMusicLooping() {
  return (MP3Player && MP3Player->Looped()) || (MidiPlayer && MidiPlayer->Looped());
}

int TAudioChorale::ChooseSlot() {
  if (!WavePlayer) return -1;
  for (int I = 0; I < SoundSlotCount; ++I) {
    TWaveBuffer* Slot = WavePlayer->GetSlot(I);
    if (Slot && !Reserved[I] && !Slot->IsPlaying()) return LastSlot = I;
  }
  return LastSlot = (LastSlot + 1) % SoundSlotCount;
}

bool TAudioChorale::PlaySoundEx(const std::string& FileName, int32_t Volume, int32_t Speed, int32_t Balance) {
  if (!WavePlayer) return false;
  const std::string& Path = FileName;
  for (int I = 0; I < SoundSlotCount; ++I) {
    TWaveBuffer* Slot = WavePlayer->GetSlot(I);
    if (Slot && Slot->FileName() == Path) {
      Slot->Play(Volume, Speed, false, Balance);
      return true;
    }
  }
  TWaveBuffer* Slot = WavePlayer->GetSlot(ChooseSlot());
  if (!Slot) return false;
  SayingFaults("Sound", Path, [&] { Slot->LoadFromFile(Path); });
  Slot->Play(Volume, Speed, false, Balance);
  return true;
}

void TAudioChorale::StopSound() {
  if (!WavePlayer) return;
  for (int I = 0; I < SoundSlotCount; ++I)
    if (TWaveBuffer* Slot = WavePlayer->GetSlot(I)) Slot->Stop();
}

bool TAudioChorale::ReserveSound(const std::string& FileName) {
  if (!WavePlayer) return false;
  const std::string& Path = FileName;
  const int Index = ChooseSlot();
  if (TWaveBuffer* Slot = WavePlayer->GetSlot(Index)) {
    SayingFaults("Sound", Path, [&] { Slot->LoadFromFile(Path); });
    Reserved[Index] = true;
  }
  return true;
}

bool TAudioChorale::CancelSound(const std::string& FileName) {
  if (!WavePlayer) return false;
  const std::string& Path = FileName;
  for (int I = 0; I < SoundSlotCount; ++I) {
    TWaveBuffer* Slot = WavePlayer->GetSlot(I);
    if (Reserved[I] && Slot && Slot->FileName() == Path) {
      Reserved[I] = false;
      break;
    }
  }
  return true;
}

int32_t TAudioChorale::GetMidiTick() {
  if (MidiPlayer && MidiPlayer->Playing()) return MidiPlayer->Position();
  // Whole seconds, truncated.
  if (MP3Player && MP3Player->Playing()) return int32_t(MP3Player->Position());
  if (WavePlayer && WavePlayer->Music().IsPlaying()) return int32_t(WavePlayer->Music().Position());
  return 0;
}
