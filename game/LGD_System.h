// The game-wide run-time state that is not tied to a map, a character or the party: the scene
// request, the frame counter, switches and variables, the message options and the face, the
// music and sound state with the event-made overrides of the database's system music, sounds
// and transitions, the permissions and the save counter. Saved as one record of the save file.
//
// Music and sound effects are played only through PlayMusic, FadeOutMusic, StopMusic and
// PlaySound, so that the current music is always known.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Music.h"
#include "data/ObjectView.h"
#include "media/AuroraSheet.h"
#include "media/GR_System.h"

class TAuroraDraw;

// What the scene request selects.
enum class TSceneId : uint8_t { Map, Menu, Battle, Shop, Name, SaveFile, Title, GameOver, Debug };
constexpr int SceneCount = 9;
// The system's music, sound and transition slots.
enum class TSystemMusic { Title, Battle, Victory, Inn, Boat, Ship, Airship, GameOver };
enum class TSystemSound {
  Cursor,
  Decision,
  Cancel,
  Buzzer,
  BattleStart,
  Escape,
  EnemyAttack,
  EnemyDamaged,
  ActorDamaged,
  Evasion,
  EnemyDefeated,
  ItemUse
};
enum class TSystemTransition {
  TeleportErase,
  TeleportShow,
  BattleStartErase,
  BattleStartShow,
  BattleEndErase,
  BattleEndShow
};
// Screen transitions, numbered as the database's and the system's transition slots store them;
// a number beyond None copies nothing, as None does.
enum class TTransitionType : uint8_t {
  Fade = 0,
  RandomBlocks = 1,
  BlocksDownward = 2,
  BlocksUpward = 3,
  Blinds = 4,
  HorizontalBars = 5,
  VerticalBars = 6,
  BorderToCentre = 7,
  CentreRectangle = 8,
  ScrollUp = 9,
  ScrollDown = 10,
  ScrollLeft = 11,
  ScrollRight = 12,
  VerticalSplit = 13,
  HorizontalSplit = 14,
  FourQuarters = 15,
  Zoom = 16,
  Mosaic = 17,
  Wave = 18,
  Instant = 19,
  None = 20
};

// A transition number of an event command; a number below 0 or beyond None copies nothing, as
// None does.
constexpr TTransitionType TransitionOfNumber(int32_t Number) {
  const bool Known = Number >= 0 && Number <= 255 && TTransitionType(Number) <= TTransitionType::None;
  return Known ? TTransitionType(Number) : TTransitionType::None;
}

class TLcfgSystem : public TCatalogRecord<TLcfgSystem, TCatalogBaseItem> {
 public:
  static constexpr int MusicSlotCount = 8;
  static constexpr int SoundSlotCount = 12;
  static constexpr int TransitionSlotCount = 6;
  // A transition override of this value means the database's transition.
  static constexpr uint8_t DatabaseTransition = 255;
  static constexpr int FaceSize = 48;
  // Switch and variable numbers above this are refused with std::bad_alloc (the out-of-memory
  // error), as an allocation of that size would fail; a stray huge id in an event must not
  // take the machine's memory.
  static constexpr int32_t MaxSwitchVariableId = 1 << 24;

  // Scene id the frame loop runs: 0 map, 1 menu, 2 battle, 3 shop, 4 name entry,
  // 5 save and load, 6 title, 7 game over, 8 debug.
  uint8_t SceneRequest;
  // Passes of the frame loop since the game started.
  int32_t FrameCounter;
  TSceneId Scene() const { return TSceneId(SceneRequest); }
  bool InScene(TSceneId Id) const { return Scene() == Id; }
  void SetScene(TSceneId Id) { SceneRequest = uint8_t(Id); }

  // The system graphic set by an event; empty: the database's. The two style values belong to it.
  std::string SystemGraphicOverride;
  int32_t BackgroundModeOverride;  // 0 stretched, other tiled
  int32_t FontOverride;

  int32_t MessageBackground;  // 0 the window background is drawn, 1 left out
  // The message box's row of the screen.
  enum TMessagePosition : int32_t { MessageTop, MessageMiddle, MessageBottom };
  int32_t MessagePosition;  // a TMessagePosition
  bool MessageAvoidsHero;
  bool EventsMoveDuringMessages;

  std::string FaceFile;  // folder "FaceSet"; empty: no face
  int32_t FaceIndex;     // column index mod 4, row index div 4
  int32_t FaceOnRight;   // 0 left, 1 right
  bool FaceFlipped;
  // Set while the message window shows what an event said; a face shows only then.
  bool MessageFromEvent;

  // Set by a fade-out or stop: the next PlayMusic starts its music afresh.
  bool MusicRestartPending;
  // Slots 0 title, 1 battle, 2 victory, 3 inn, 4 boat, 5 ship, 6 airship, 7 game over; an empty
  // name stands for the database's music.
  std::array<TLcfMusic, MusicSlotCount> MusicOverrides;
  TLcfMusic CurrentMusic;
  TLcfMusic WalkingMusic;       // map music kept while a vehicle's music plays
  TLcfMusic MusicBeforeBattle;  // played again after the battle
  TLcfMusic MemorizedMusic;
  // Slots 0 cursor, 1 decision, 2 cancel, 3 buzzer, 4 battle start, 5 escape, 6 enemy attack,
  // 7 enemy damaged, 8 actor damaged, 9 evasion, 10 enemy defeated, 11 item use.
  std::array<TLcfSound, SoundSlotCount> SoundOverrides;
  // Slots 0 map leave, 1 map enter, 2 battle start erase, 3 battle start show, 4 battle end
  // erase, 5 battle end show; DatabaseTransition: the database's.
  std::array<uint8_t, TransitionSlotCount> TransitionOverrides;

  bool TeleportAllowed;
  bool EscapeAllowed;
  bool SavingAllowed;
  bool MenuAllowed;
  std::string BattleBackground;  // folder "Backdrop"; set with every map change
  int32_t BattleTerrainId;       // goes with the battle background; not saved
  int32_t SaveCount;
  int32_t LastSaveSlot;
  // On: the battle gauges fill only while no command is being chosen.
  bool BattleWaitMode;

  // Display: the component whose board the system graphic draws on and whose frame timing
  // PlayMusic resets; may be null. Loads the system graphic (its errors pass on).
  explicit TLcfgSystem(TAuroraDraw* Display = nullptr);
  ~TLcfgSystem() override;
  TLcfgSystem(const TLcfgSystem&) = delete;
  TLcfgSystem& operator=(const TLcfgSystem&) = delete;

  void DefineField(int32_t Id, TCatalogVarData& D, bool Reading) override;
  // The ids DefineField adds to the table's: the switch and variable counts.
  static std::span<const int32_t> OwnFieldIds();
  // A new game: every field to its default; then the system graphic is reloaded, the system
  // sounds reserved and the face refreshed.
  void Clear() override;
  // Clears, reads the chunks, then reloads the system graphic and refreshes the face.
  void LoadFromStream(TByteReader& Stream) override;

  // Numbered from 1; 0 outside the stored range.
  uint8_t GetSwitch(int32_t Id) const;
  // Id < 1 is ignored; beyond the count the switches grow to Id entries, new ones 0.
  void SetSwitch(int32_t Id, uint8_t Value);
  void SetSwitchCount(int32_t Count);
  int32_t SwitchCount() const { return static_cast<int32_t>(FSwitches.size()); }
  int32_t GetVariable(int32_t Id) const;
  void SetVariable(int32_t Id, int32_t Value);
  void SetVariableCount(int32_t Count);
  int32_t VariableCount() const { return static_cast<int32_t>(FVariables.size()); }

  // The override's values when an override name is set, else the database's.
  std::string GetSystemGraphicName() const;
  int32_t GetBackgroundMode() const;
  int32_t GetFontChoice() const;
  // Stores the override (or clears it when all three equal the database's) and reloads the
  // system graphic.
  void SetSystemGraphic(const std::string& Name, int32_t BackgroundMode, int32_t FontChoice);
  TLcfSystemGraphic& SystemGraphic() { return *FSystemGraphic; }
  // Whether the last load found no file for the saved battle background and so emptied it, for
  // the hero's map position to give it once the hero is read.
  bool BattleBackgroundDroppedByLoad() const { return FDroppedBattleBackground; }

  // Loads the face cell into the face sheet, or empties the sheet when no face is set. A face
  // file that cannot be read leaves the sheet empty.
  void RefreshFace();
  bool IsFaceVisible() const { return !FaceFile.empty() && MessageFromEvent; }
  // 48 x 48, index 0 transparent.
  TAuroraSheet& FaceSheet() { return FFaceSheet; }

  // Starts the music afresh when Force is set, a fade-out or stop came before, or the name
  // differs from the current music's; otherwise only volume, tempo and balance change.
  void PlayMusic(const TLcfMusic& Music, bool Force);
  void FadeOutMusic(int32_t Ms);
  void StopMusic();
  // A name "(OFF)" plays nothing.
  void PlaySound(const TLcfSound& Sound);
  // The file of a music or sound name (the bare name when none is found, or for "(OFF)").
  std::string FindMusicFile(const std::string& Name) const;
  std::string FindSoundFile(const std::string& Name) const;

  // The slot's music, sound or transition: the override, else the database's.
  const TLcfMusic& Music(TSystemMusic Slot) const { return GetMusic(int(Slot)); }
  const TLcfSound& Sound(TSystemSound Slot) const { return GetSystemSound(int(Slot)); }
  // The stored byte as it is: a byte beyond None stays what it is (a scene runs it as None).
  TTransitionType Transition(TSystemTransition Slot) const {
    return TTransitionType(GetTransition(int(Slot)));
  }
  void PlaySystemSound(TSystemSound Slot) { PlaySound(Sound(Slot)); }

  // Each getter gives the override, or the database's record when the override is empty. Each
  // setter given a record equal to the database's empties the override instead.
  const TLcfMusic& GetMusic0() const { return GetMusic(0); }
  const TLcfMusic& GetMusic1() const { return GetMusic(1); }
  const TLcfMusic& GetMusic2() const { return GetMusic(2); }
  const TLcfMusic& GetMusic3() const { return GetMusic(3); }
  const TLcfMusic& GetMusic4() const { return GetMusic(4); }
  const TLcfMusic& GetMusic5() const { return GetMusic(5); }
  const TLcfMusic& GetMusic6() const { return GetMusic(6); }
  const TLcfMusic& GetGameOverMusic() const { return GetMusic(7); }
  // The title music has no setter.
  void SetMusic1(const TLcfMusic& M) { SetMusic(1, M); }
  void SetMusic2(const TLcfMusic& M) { SetMusic(2, M); }
  void SetMusic3(const TLcfMusic& M) { SetMusic(3, M); }
  void SetMusic4(const TLcfMusic& M) { SetMusic(4, M); }
  void SetMusic5(const TLcfMusic& M) { SetMusic(5, M); }
  void SetMusic6(const TLcfMusic& M) { SetMusic(6, M); }
  void SetGameOverMusic(const TLcfMusic& M) { SetMusic(7, M); }

  const TLcfSound& GetSystemSound0() const { return GetSystemSound(0); }
  const TLcfSound& GetSystemSound1() const { return GetSystemSound(1); }
  const TLcfSound& GetSystemSound2() const { return GetSystemSound(2); }
  const TLcfSound& GetSystemSound3() const { return GetSystemSound(3); }
  const TLcfSound& GetSystemSound4() const { return GetSystemSound(4); }
  const TLcfSound& GetSystemSound5() const { return GetSystemSound(5); }
  const TLcfSound& GetSystemSound6() const { return GetSystemSound(6); }
  const TLcfSound& GetSystemSound7() const { return GetSystemSound(7); }
  const TLcfSound& GetSystemSound8() const { return GetSystemSound(8); }
  const TLcfSound& GetSystemSound9() const { return GetSystemSound(9); }
  const TLcfSound& GetSystemSound10() const { return GetSystemSound(10); }
  const TLcfSound& GetSystemSound11() const { return GetSystemSound(11); }
  // Slots 0-3 release the old sound's reservation and reserve the new one.
  void SetSystemSound0(const TLcfSound& S) { SetSystemSound(0, S); }
  void SetSystemSound1(const TLcfSound& S) { SetSystemSound(1, S); }
  void SetSystemSound2(const TLcfSound& S) { SetSystemSound(2, S); }
  void SetSystemSound3(const TLcfSound& S) { SetSystemSound(3, S); }
  void SetSystemSound4(const TLcfSound& S) { SetSystemSound(4, S); }
  void SetSystemSound5(const TLcfSound& S) { SetSystemSound(5, S); }
  void SetSystemSound6(const TLcfSound& S) { SetSystemSound(6, S); }
  void SetSystemSound7(const TLcfSound& S) { SetSystemSound(7, S); }
  void SetSystemSound8(const TLcfSound& S) { SetSystemSound(8, S); }
  void SetSystemSound9(const TLcfSound& S) { SetSystemSound(9, S); }
  void SetSystemSound10(const TLcfSound& S) { SetSystemSound(10, S); }
  void SetSystemSound11(const TLcfSound& S) { SetSystemSound(11, S); }

  uint8_t GetTransition0() const { return GetTransition(0); }
  uint8_t GetTransition1() const { return GetTransition(1); }
  uint8_t GetTransition2() const { return GetTransition(2); }
  uint8_t GetTransition3() const { return GetTransition(3); }
  uint8_t GetTransition4() const { return GetTransition(4); }
  uint8_t GetTransition5() const { return GetTransition(5); }
  void SetTransition0(uint8_t T) { SetTransition(0, T); }
  void SetTransition1(uint8_t T) { SetTransition(1, T); }
  void SetTransition2(uint8_t T) { SetTransition(2, T); }
  void SetTransition3(uint8_t T) { SetTransition(3, T); }
  void SetTransition4(uint8_t T) { SetTransition(4, T); }
  void SetTransition5(uint8_t T) { SetTransition(5, T); }

  // Keeps the sounds of slots 0-3 (cursor, decision, cancel, buzzer) loaded in the audio.
  void ReserveSystemSounds();
  // A game set aside while a load fills another keeps no sounds loaded: the audio has the slots
  // of one game only. Its next clear reserves them again.
  void SetAside();

  static const TFieldTable<TLcfgSystem>& Fields();
  // Chunks the older edition does not know.
  static std::span<const TChunkIdRun> PrimeLacks();

 private:
  static constexpr int ReservedSoundCount = 4;

  const TLcfMusic& GetMusic(int Slot) const;
  void SetMusic(int Slot, const TLcfMusic& Music);
  const TLcfSound& GetSystemSound(int Slot) const;
  void SetSystemSound(int Slot, const TLcfSound& Sound);
  uint8_t GetTransition(int Slot) const;
  void SetTransition(int Slot, uint8_t Transition);
  void ReloadSystemGraphic();
  void DropMissingOverride();
  void DropMissingBattleBackground();
  void ReserveSound(int Slot);
  void CancelSound(int Slot);
  // Count chunks that disagree with their blocks are settled after a load.
  void SettleCounts();

  std::vector<uint8_t> FSwitches;
  std::vector<int32_t> FVariables;
  // The count chunks as read, or as about to be written.
  int32_t FSwitchCount = 0;
  int32_t FVariableCount = 0;
  TAuroraDraw* FDisplay;
  std::unique_ptr<TLcfSystemGraphic> FSystemGraphic;
  // Set while a load reads the chunks: its Clear leaves the graphic and the face to the load's end.
  bool FLoading = false;
  bool FDroppedBattleBackground = false;
  // The pictures the system graphic holds, once loaded whole.
  struct TLoadedGraphics {
    TEdition Edition;
    std::string System, System2, Frame;
    bool operator==(const TLoadedGraphics&) const = default;
  };
  std::optional<TLoadedGraphics> FLoadedGraphics;
  TAuroraSheet FFaceSheet;
  // Paths this object has reserved for sound slots 0-3, so each reservation is released once.
  std::array<std::string, ReservedSoundCount> FReservedSounds;
};

// The one system state object, owned by the main form; a new game's system state before it is made.
extern TObjectView<TLcfgSystem> LcfgSystem;
