// The one audio object behind the audio procedure set: it owns the MIDI, wave and MP3
// players, plays music with whichever player recognises the file, and spreads sound effects
// over 16 wave slots. Main thread only; errors of the players pass out as exceptions, which
// the procedure set turns into failure results.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "media/MP3Player.h"
#include "media/MidiPlay.h"
#include "media/WavePlayer.h"

class TAudioChorale {
 public:
  static constexpr int SoundSlotCount = 16;

  TAudioChorale();  // with its MP3 player, or without one when it cannot be made
  ~TAudioChorale();
  TAudioChorale(const TAudioChorale&) = delete;
  TAudioChorale& operator=(const TAudioChorale&) = delete;

  void InitMidi();
  void InitWave();
  void TermWave();
  // False when no player takes the file. A file found that is empty, cut short or damaged, or
  // whose header no player knows, is said once on stderr with why (as is a sound's, below).
  bool PlayMusic(const std::string& FileName);
  void FadeInMusic(int32_t Ms);
  void FadeOutMusic(int32_t Ms);
  void SetMusicVolume(int32_t Volume);
  void SetMusicSpeed(int32_t Speed);
  void SetMusicPanpot(int32_t Balance);
  void StopMusic();
  bool GetMusicPlaying();
  bool GetMusicLooping();
  // False when there is no wave player.
  bool PlaySoundEx(const std::string& FileName, int32_t Volume, int32_t Speed, int32_t Balance);
  void StopSound();
  bool ReserveSound(const std::string& FileName);
  bool CancelSound(const std::string& FileName);
  int32_t GetMidiTick();

  // The first slot neither reserved nor playing, else the one after the last chosen (round
  // robin, reserved or not); remembered as the last chosen. -1 without a wave player.
  int ChooseSlot();

  std::unique_ptr<TMidiPlayer> MidiPlayer;
  std::unique_ptr<TWavePlayer> WavePlayer;
  std::unique_ptr<TMP3Player> MP3Player;
  bool Reserved[SoundSlotCount] = {};
  int LastSlot = 0;
};
