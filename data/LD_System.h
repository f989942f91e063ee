// The system record: game-wide settings, the starting party, the system music, sounds and
// transitions, and the battle-test party.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Music.h"
#include "data/LD_Table.h"
#include "data/ObjectView.h"

// One actor of the battle-test party.
class TLcfTestPlayerItem : public TCatalogRecord<TLcfTestPlayerItem> {
 public:
  using TCatalogRecord::TCatalogRecord;
  int32_t ActorId;
  int32_t Level;
  // Weapon, shield, armour, helmet, accessory; only the low 16 bits are the item id.
  std::array<int32_t, 5> Equip;

  // Slot 0..4 in the order above; 0 outside.
  int32_t Equipment(int32_t Slot) const;
  static const TFieldTable<TLcfTestPlayerItem>& Fields();
};

using TLcfTestPlayer = TLcfPlainList<TLcfTestPlayerItem>;

class TLcfSystem : public TCatalogRecord<TLcfSystem, TCatalogBaseItem> {
 public:
  static constexpr int MusicCount = 8;
  static constexpr int SoundCount = 12;
  static constexpr int TransitionCount = 6;

  int32_t FormatNumber;                                  // kept with the database, never read by the game
  std::string BoatGraphic, ShipGraphic, AirshipGraphic;  // folder "CharSet"
  int32_t BoatIndex, ShipIndex, AirshipIndex;
  std::string TitlePicture;     // folder "Title"
  std::string GameOverPicture;  // folder "GameOver"
  std::string SystemGraphic;    // folder "System"
  std::string SystemGraphic2;   // folder "System2"
  // Actor ids of the starting party; the count chunk written is its size.
  std::vector<uint16_t> Party;
  // Entries of the menu command list; the count chunk written is its size.
  std::vector<uint16_t> MenuCommands;
  std::array<TLcfMusic, MusicCount> Music;           // system music slots 0..7
  std::array<TLcfSound, SoundCount> Sounds;          // system sound slots 0..11
  std::array<uint8_t, TransitionCount> Transitions;  // screen transition slots 0..5
  int32_t WindowMode;                                // 0 stretched, other tiled
  int32_t FontChoice;
  // Kept to be written back; the runtime does not use their meaning.
  int32_t Setting81;
  uint8_t Setting82;
  std::string BattleTestBackdrop;  // folder "Backdrop"
  TLcfTestPlayer TestPlayers;
  // Raised by each save of the whole database; save files record it.
  int32_t SaveCount;
  // Kept to be written back; the runtime does not use their meaning.
  int32_t Setting94, Setting95, Setting96;
  int32_t EquipByClass;      // non-zero: item and equipment permission by class, not by actor
  int32_t Setting98;         // kept to be written back; the runtime does not use its meaning
  int32_t ShowFrame;         // 1: the frame picture is drawn over the map
  std::string FramePicture;  // folder "Frame"
  bool MirrorBattlers;

  TLcfSystem() { Clear(); }
  void DefineField(int32_t Id, TCatalogVarData& D, bool Reading) override;
  // The ids DefineField adds to the table's: the starting party and the menu command list with their counts.
  static std::span<const int32_t> OwnFieldIds();
  void Clear() override;

  // Actor id at a 0-based index of the starting party; 0 outside.
  int32_t PartyMember(int32_t Index) const;
  int32_t PartyCount() const { return static_cast<int32_t>(Party.size()); }
  // Entry at a 0-based index of the menu command list; 0 outside.
  int32_t ListEntry(int32_t Index) const;
  int32_t ListCount() const { return static_cast<int32_t>(MenuCommands.size()); }

  static const TFieldTable<TLcfSystem>& Fields();
  // Chunks the older edition does not know.
  static std::span<const TChunkIdRun> PrimeLacks();

 private:
  int32_t FCount = 0;  // count chunk being read (ignored) or written
};

// The database's system record; a cleared record before the database is created.
extern TObjectView<TLcfSystem> LcfSystem;
