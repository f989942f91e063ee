#include "media/AudioChorale.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "data/LD_DataFile.h"

namespace {

// The first four bytes of the file, which decide the player; false when there are fewer.
bool ReadMagic(const std::string& Path, char (&Magic)[4]) {
  std::vector<uint8_t> Head;
  if (!ReadMediaStart(Path, 4, Head) || Head.size() < 4) return false;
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
  if (std::memcmp(Magic, "MThd", 4) == 0 && MidiPlayer) {
    MidiPlayer->LoadFromFile(Path);
    MidiPlayer->Play();
    return true;
  }
  if (std::memcmp(Magic, "RIFF", 4) == 0 && WavePlayer) {
    WavePlayer->Music().LoadFromFile(Path);
    WavePlayer->Music().Play(100, 100, true, 50);
    return true;
  }
  if (LowerExtension(Path) == ".mp3" && MP3Player) {
    MP3Player->Play(Path);
    return true;
  }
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
  Slot->LoadFromFile(Path);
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
    Slot->LoadFromFile(Path);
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
