// The owner of every game-state object, and the save file that holds them.
//
// TLcfgSaveData makes the objects in one order, publishes each through its global view, clears
// them all for a new game and before a load, and reads and writes them as the chunks 100 to 114
// of a save file.
//
// A load fills a second set of the saved objects, published in place of the first, and keeps it
// when it succeeds, copying nothing; the set the game stood on waits untouched for the next load.
// When the save proves bad, that set goes back into place, is written to bytes (its hero storing
// the save counter of the map unit it stood on) and, after a reset, read back from them: a load of
// the game as it was, which redoes what the failed load changed outside the saved objects (the
// map unit set up, the panorama's image). Without the memory for those bytes the set stays as it
// stands, not reloaded; a failure while reading them back is passed over. Whatever a class keeps
// across a clear (fixed sheets, state a clear leaves alone) is handed over by the class itself:
// a constructor taking TSpareOf, KeepAcrossLoad(From), and SetAside() for what a set put aside
// must let go of.
//
// Adding an object: one Own<TClass>(ChunkId, GlobalView, constructor arguments...) line in the
// constructor (chunk 0: not saved); a step that must follow the load of its chunk goes into AfterChunk.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/ObjectView.h"
#include "game/LGD_GameHost.h"
#include "platform/FileSystem.h"

class TAuroraDraw;
class TLcfgBaseScripter;
class TLcfgScriptData;

// One party member as the save and load screens show it.
struct TSaveHeaderMember {
  std::string Name;
  int32_t Level = 0;
  int32_t HitPoints = 0;
  std::string FaceName;
  int32_t FaceIndex = 0;
};

// The small record at the head of a save, read alone by the save and load screens.
class TLcfgSaveHeader : public TCatalogRecord<TLcfgSaveHeader, TCatalogBaseItem> {
 public:
  static constexpr int MemberCount = 4;

  // Days since 30 December 1899, the time of day as the fraction.
  double SaveTime;
  std::string LeaderName;
  int32_t LeaderLevel;
  int32_t LeaderHitPoints;
  std::array<std::string, MemberCount> FaceNames;
  std::array<int32_t, MemberCount> FaceIndices;

  // The stored face of member 0-3; empty and 0 for any other index.
  std::string FaceName(int Member) const;
  int32_t FaceIndex(int Member) const;
  // Cleared, then the save time; with at least one member the leader's name, level and hit
  // points; the faces of the first four members.
  void Fill(double Time, const std::vector<TSaveHeaderMember>& Members);
  // The fields of Stream read over what the header holds, without clearing it first.
  void LoadMore(TByteReader& Stream) { LoadFields(Stream); }

  static const TFieldTable<TLcfgSaveHeader>& Fields();
};

// One game-state object as the save data holds it.
class TSavedObject {
 public:
  explicit TSavedObject(int32_t ChunkId) : FChunkId(ChunkId) {}
  virtual ~TSavedObject() = default;
  TSavedObject(const TSavedObject&) = delete;
  TSavedObject& operator=(const TSavedObject&) = delete;

  // The save file's chunk; 0 for an object that is not saved.
  int32_t ChunkId() const { return FChunkId; }
  virtual void Reset() = 0;
  virtual void Load(TByteReader& Payload) = 0;
  virtual void Save(TByteWriter& Payload) = 0;
  // The global view answers with its resting object.
  virtual void Unpublish() = 0;
  // Makes the second object and publishes it; DropSpare undoes that, PublishFirst publishes the
  // first object again.
  virtual void MakeSpare() = 0;
  virtual void DropSpare() = 0;
  virtual void PublishFirst() = 0;
  // Publishes the second object in place of the first, which is kept untouched; a second call
  // goes back.
  virtual void SwapWithSpare() = 0;

 private:
  int32_t FChunkId;
};

class TLcfgSaveData {
 public:
  static constexpr int SlotCount = 15;
  static constexpr int32_t HeaderChunk = 100;
  static constexpr int32_t ActorsChunk = 108;
  static constexpr const char* Magic = "LcfSaveData";

  // Makes every game-state object, publishes it and clears it. Display: the component the
  // system graphic draws on; may be null.
  explicit TLcfgSaveData(TAuroraDraw* Display = nullptr);
  ~TLcfgSaveData();
  TLcfgSaveData(const TLcfgSaveData&) = delete;
  TLcfgSaveData& operator=(const TLcfgSaveData&) = delete;

  // Clears every object in creation order; the resting object of each view it publishes is
  // cleared before it next answers.
  void ResetAll();
  // A fresh game at the map tree's party start position; none is "Event ungültig.".
  void NewGame();
  // A save file as read from its slot, for loading as often as needed without reading it again.
  struct TSlotFile {
    std::string Path;
    std::vector<uint8_t> Bytes;
  };
  // False when the slot has no save, with nothing changed. A slot is read only as a file of the
  // save folder once its links are followed: anything else there (a link out of the folder, a
  // FIFO, a link to nothing) is no save, and a line on stderr says so. A bad save raises its
  // error and leaves the game as it was before the call.
  bool LoadSlot(int Slot);
  // LoadSlot's two steps: the slot's file read into File (false when the slot has no save), and
  // the game loaded from it.
  bool ReadSlot(int Slot, TSlotFile& File);
  void Load(const TSlotFile& File);
  // Reads only the header of the slot into the header object; false when the slot has no save
  // (as LoadSlot finds it), is too large to load or is damaged where the header is looked for.
  // Touches no other object.
  bool ReadHeader(int Slot);
  // ReadHeader's reading of a save of Size bytes, which Read gives where they are needed: the
  // header, wherever it stands among the chunks a save holds, read without the bytes of the
  // chunks before it: the heads of those chunks and the header's own fields, however long the
  // names in it. An empty header when the save ends before one.
  bool ReadHeaderFrom(uint64_t Size, const platform::FileSystem::ReadAt& Read);
  // Writes the whole game to the slot. The old save stays whole until the new one is complete
  // on the disk; a failure raises and leaves it in place.
  void SaveSlot(int Slot);
  // The save folder: the game folder; for a read-only program file a folder named after the
  // game in the documents folder.
  static std::string SlotFolder();
  // The save folder and "SaveNN.lsd". Touches nothing on the disk.
  static std::string SlotPath(int Slot);
  // SlotPath, with the save folder made when missing: for a save about to be written.
  static std::string SlotPathForWriting(int Slot);

  // The save file's content: the magic, then each saved object's chunk in id order. Reading
  // hands chunks 100 to 114 to their objects and skips the others. Neither clears nor fills
  // anything first.
  void ReadStream(TByteReader& Stream);
  void WriteStream(TByteWriter& Stream);
  // After a save's load (not a read of the game's own bytes): what its running events name that
  // the game no longer has (a map event, a common event, a call of one) is dropped, each noted
  // for the load (LoadNotes.h).
  void DropWhatTheGameLacks();

  // What the header is filled from. Now: the local date and time, in days since 30 December
  // 1899. HeaderMembers: the party as the header shows it.
  std::function<double()> Now;
  std::function<std::vector<TSaveHeaderMember>()> HeaderMembers;

 private:
  // Makes T with Args, publishes it through Global (which goes back to its resting object when
  // the object goes) and keeps it in creation order.
  template <class T, class... A>
  T& Own(int32_t ChunkId, TObjectView<T>& Global, A&&... Args);
  TSavedObject* ChunkObject(int32_t Id) const;
  // Whether a chunk read from a save is handed to its object: the map's events and interpreter
  // only while the map unit is the one saved, the common events only while the database is.
  bool ReadsChunk(int32_t Id) const;
  // The hero's stored save counters equal the map unit's, the database's.
  bool MapUnitUnchanged() const;
  bool DataBaseUnchanged() const;
  // What follows the load of one chunk, and of the whole save.
  void AfterChunk(int32_t Id);
  void AfterLoad();
  // The header filled, the hero's stored save counters set.
  void PrepareSave();

  // The saved objects in chunk id order, the order a save file holds them.
  const std::vector<TSavedObject*>& SavedInChunkOrder();
  // Publishes the other set of saved objects: the game as it stands goes aside, untouched, while
  // a load fills the other set. The other set is made the first time as the constructor made the
  // first, in creation order.
  void SwapSets();
  void MakeSpareSet();
  // The objects the game stood on before a failed load are published again and read back through
  // a load of their own, which redoes what the failed load changed outside them.
  void RestoreAfterFailedLoad(int32_t MapSaveCount);
  // The map set-up of a load drops the event links of every interpreter there is, those of the
  // game set aside among them: they are noted before, and put back with that game.
  void NoteEventLinks();
  void NoteEventLinks(const TLcfgBaseScripter& Scripter);
  void PutEventLinksBack();

  std::vector<std::unique_ptr<TSavedObject>> FObjects;
  // The objects' own answers to the host's questions, installed while no other host is.
  TLcfgGameHost FGameHost;
  std::vector<TSavedObject*> FSaved;
  bool FSpareSetMade = false;
  // From a load's reset until a chunk that may touch an actor: the actors are as the reset left
  // them, and their chunk reads over them without clearing each again. The chunks before theirs
  // (header, system, screen, pictures, hero with its map, vehicles) only read actors.
  bool FActorsAsReset = false;
  struct TEventLink {
    TLcfgScriptData* Frame;
    int32_t EventId;
    bool StartsEvent;
  };
  std::vector<TEventLink> FEventLinks;
  // Kept between calls: the game put back after a failed load, the file being loaded, and one
  // chunk's bytes while writing.
  TByteWriter FBefore;
  TSlotFile FSlotFile;
  TByteWriter FChunkScratch;
};

double LocalDateTime();
// The party's members as the header shows them: name, level, hit points and face.
std::vector<TSaveHeaderMember> PartyHeaderMembers();

// The save header, owned by the save data; an empty header before the save data is made.
extern TObjectView<TLcfgSaveHeader> LcfgSaveHeader;
// The owner of the game-state objects, made by the main form (or a test building a whole game);
// null before. It has no resting object: one would make and publish a second set of objects.
extern TLcfgSaveData* LcfgSaveData;
