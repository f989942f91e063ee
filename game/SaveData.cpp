#include "game/SaveData.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "data/Direction.h"
#include "data/Edition.h"
#include "data/LD_DataFile.h"
#include "data/LD_Folder.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_System.h"
#include "data/LD_Table.h"
#include "data/SaidOnce.h"
#include "game/LGD_BattleScripter.h"
#include "game/LGD_CharacterReference.h"
#include "game/LGD_CommonEvent.h"
#include "game/LGD_Event.h"
#include "game/LGD_Host.h"
#include "game/LGD_Map.h"
#include "game/LGD_Monster.h"
#include "game/LGD_Panorama.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_ScriptData.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_Ship.h"
#include "game/LGD_System.h"
#include "game/LGD_Teleport.h"
#include "game/LoadNotes.h"
#include "media/AuroraDraw.h"
#include "platform/Backend.h"
#include "platform/FileSystem.h"

TObjectView<TLcfgSaveHeader> LcfgSaveHeader;
TLcfgSaveData* LcfgSaveData = nullptr;

namespace {

// A face name or index of member I, for the header's field table.
TFieldDef<TLcfgSaveHeader> FaceNameAt(int32_t Id, size_t I) {
  return {Id, [I](TLcfgSaveHeader& R, TCatalogVarData& D) { D.SetString(&R.FaceNames[I], true); },
          [I](TLcfgSaveHeader& R) { R.FaceNames[I].clear(); }};
}
TFieldDef<TLcfgSaveHeader> FaceIndexAt(int32_t Id, size_t I) {
  return {Id, [I](TLcfgSaveHeader& R, TCatalogVarData& D) { D.SetInteger(&R.FaceIndices[I], 0); },
          [I](TLcfgSaveHeader& R) { R.FaceIndices[I] = 0; }};
}

// An object the save data owns, published through its global view while it lives. A load reads
// into a second object of the same class, published in its place, and keeps it when the load
// succeeds: the object the game stood on is untouched, to go back to when the save proves bad.
template <class T>
class TOwnedObject final : public TSavedObject {
 public:
  template <class... A>
  TOwnedObject(int32_t ChunkId, TObjectView<T>& Global, A... Args)
      : TSavedObject(ChunkId),
        FObject(std::make_unique<T>(Args...)),
        FGlobal(Global),
        FMakeSpare([Args...](const T& Live) { return MakeSpare(Live, Args...); }) {
    FGlobal = FObject.get();
  }
  ~TOwnedObject() override {
    if (FGlobal.Publishes(FObject.get()) || FGlobal.Publishes(FSpare.get())) FGlobal = nullptr;
  }
  T& Object() { return *FObject; }
  void Reset() override {
    if constexpr (requires(T & O) { O.Reset(); })
      FObject->Reset();
    else
      FObject->Clear();
    // What was written to the view's resting object while nothing was published does not outlast
    // a new game or a load, and a resting object no one uses is not touched.
    FGlobal.ClearResting();
  }
  void Load(TByteReader& Payload) override { FObject->LoadFromStream(Payload); }
  void Save(TByteWriter& Payload) override { FObject->SaveToStream(Payload); }
  void Unpublish() override { FGlobal = nullptr; }
  void MakeSpare() override {
    FSpare = FMakeSpare(*FObject);
    FGlobal = FSpare.get();
  }
  void DropSpare() override {
    if (FSpare) SetAside(*FSpare);
    FSpare.reset();
    FGlobal = FObject.get();
  }
  void PublishFirst() override { FGlobal = FObject.get(); }
  void SwapWithSpare() override {
    SetAside(*FObject);
    std::swap(FObject, FSpare);
    // What the class keeps across a load (a reset leaves it alone) goes with the game.
    if constexpr (requires(T & O, const T& From) { O.KeepAcrossLoad(From); })
      FObject->KeepAcrossLoad(*FSpare);
    FGlobal = FObject.get();
  }

 private:
  static void SetAside(T& Object) {
    if constexpr (requires(T & O) { O.SetAside(); }) Object.SetAside();
  }
  // The second object is made as the first was; a class whose constructor draws from the random
  // generator or builds fixed sheets takes them from the first instead.
  template <class... A>
  static std::unique_ptr<T> MakeSpare(const T& Live, A... Args) {
    if constexpr (std::is_constructible_v<T, TSpareOf, const T&>)
      return std::make_unique<T>(TSpareOf{}, Live);
    else
      return std::make_unique<T>(Args...);
  }

  std::unique_ptr<T> FObject;
  std::unique_ptr<T> FSpare;
  TObjectView<T>& FGlobal;
  std::function<std::unique_ptr<T>(const T&)> FMakeSpare;
};

}  // namespace

// ---- the header

const TFieldTable<TLcfgSaveHeader>& TLcfgSaveHeader::Fields() {
  using R = TLcfgSaveHeader;
  static const TFieldTable<R> Table = {
      RealField(1, &R::SaveTime, 0),
      StrField(11, &R::LeaderName, TEmpty::Skip),
      IntField(12, &R::LeaderLevel, 0),
      IntField(13, &R::LeaderHitPoints, 0),
      FaceNameAt(21, 0),
      FaceIndexAt(22, 0),
      FaceNameAt(23, 1),
      FaceIndexAt(24, 1),
      FaceNameAt(25, 2),
      FaceIndexAt(26, 2),
      FaceNameAt(27, 3),
      FaceIndexAt(28, 3),
  };
  return Table;
}

std::string TLcfgSaveHeader::FaceName(int Member) const {
  return Member >= 0 && Member < MemberCount ? FaceNames[size_t(Member)] : std::string();
}

int32_t TLcfgSaveHeader::FaceIndex(int Member) const {
  return Member >= 0 && Member < MemberCount ? FaceIndices[size_t(Member)] : 0;
}

void TLcfgSaveHeader::Fill(double Time, const std::vector<TSaveHeaderMember>& Members) {
  Clear();
  SaveTime = Time;
  if (!Members.empty()) {
    LeaderName = Members[0].Name;
    LeaderLevel = Members[0].Level;
    LeaderHitPoints = Members[0].HitPoints;
  }
  for (size_t I = 0; I < Members.size() && I < size_t(MemberCount); ++I) {
    FaceNames[I] = Members[I].FaceName;
    FaceIndices[I] = Members[I].FaceIndex;
  }
}

std::vector<TSaveHeaderMember> PartyHeaderMembers() {
  std::vector<TSaveHeaderMember> Members;
  for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K) {
    const TLcfgPlayerItem* Actor = LcfgPartyInfo->GetMember(K);
    if (!Actor) continue;
    Members.push_back(
        {Actor->GetName(), Actor->GetLevel(), Actor->Hp, Actor->GetFaceFile(), Actor->GetFaceIndex()});
  }
  return Members;
}

double LocalDateTime() {
  return platform::HasBackend() ? platform::Current().GetClock().LocalDateTime()
                                : platform::MachineLocalDateTime();
}

// ---- the owner

template <class T, class... A>
T& TLcfgSaveData::Own(int32_t ChunkId, TObjectView<T>& Global, A&&... Args) {
  auto Owned = std::make_unique<TOwnedObject<T>>(ChunkId, Global, std::forward<A>(Args)...);
  T& Object = Owned->Object();
  FObjects.push_back(std::move(Owned));
  return Object;
}

TLcfgSaveData::TLcfgSaveData(TAuroraDraw* Display) : Now(LocalDateTime), HeaderMembers(PartyHeaderMembers) {
  Own<TLcfgSaveHeader>(100, LcfgSaveHeader);
  Own<TLcfgSystem>(101, LcfgSystem, Display);
  Own<TLcfgScreen>(102, LcfgScreen);
  Own<TLcfgPicture>(103, LcfgPicture);
  Own<TLcfgParty>(104, LcfgParty);
  Own<TLcfgShip>(105, LcfgBoat, int32_t(TLcfgShip::Boat));
  Own<TLcfgShip>(106, LcfgShip, int32_t(TLcfgShip::Ship));
  Own<TLcfgShip>(107, LcfgAirship, int32_t(TLcfgShip::Airship));
  Own<TLcfgPlayer>(108, LcfgPlayer);
  Own<TLcfgPartyInfo>(109, LcfgPartyInfo, Display ? Display->Board() : nullptr);
  Own<TLcfgTeleport>(110, LcfgTeleport);
  Own<TLcfgMap>(111, LcfgMap);
  Own<TLcfgPanorama>(112, LcfgPanorama);
  Own<TLcfgScripter>(113, LcfgScripter);
  Own<TLcfgCommonEvent>(114, LcfgCommonEvent);
  // Not saved (chunk 0): the enemies, then the battle interpreter TLcfgBattleScripter.
  Own<TLcfgMonster>(0, LcfgMonster);
  Own<TLcfgBattleScripter>(0, LcfgBattleScripter);
  // A battle animation on the map plays on the hero, a vehicle or a map event.
  LcfgScreen->SetTargetFinder(
      [](int32_t Reference) -> TLcfgScreenTarget* { return ReferencedCharacter(Reference); });
  if (TLcfgHost* Installed = SetLcfgHost(&FGameHost)) SetLcfgHost(Installed);
  LcfgSaveData = this;
  ResetAll();
}

TLcfgSaveData::~TLcfgSaveData() {
  if (&LcfgHost() == &FGameHost) SetLcfgHost(nullptr);
  if (LcfgSaveData == this) LcfgSaveData = nullptr;
  while (!FObjects.empty()) FObjects.pop_back();
}

void TLcfgSaveData::ResetAll() {
  for (auto& O : FObjects) O->Reset();
}

TSavedObject* TLcfgSaveData::ChunkObject(int32_t Id) const {
  if (Id <= 0) return nullptr;
  for (const auto& O : FObjects)
    if (O->ChunkId() == Id) return O.get();
  return nullptr;
}

// ---- the save file

const std::vector<TSavedObject*>& TLcfgSaveData::SavedInChunkOrder() {
  // The objects are all made by the constructor: the order is worked out once.
  if (FSaved.empty()) {
    for (const auto& O : FObjects)
      if (O->ChunkId() > 0) FSaved.push_back(O.get());
    std::stable_sort(FSaved.begin(), FSaved.end(), [](const TSavedObject* A, const TSavedObject* B) {
      return A->ChunkId() < B->ChunkId();
    });
  }
  return FSaved;
}

void TLcfgSaveData::WriteStream(TByteWriter& Stream) {
  WriteVarString(Stream, Magic);
  // One chunk's bytes at a time; the memory stays for the next write.
  TByteWriter& Scratch = FChunkScratch;
  for (TSavedObject* O : SavedInChunkOrder()) {
    Scratch.Clear();
    O->Save(Scratch);
    WriteVarInt(Stream, uint32_t(O->ChunkId()));
    WriteVarInt(Stream, uint32_t(Scratch.Size()));
    Stream.WriteBytes(Scratch.Bytes());
  }
}

void TLcfgSaveData::ReadStream(TByteReader& Stream) {
  std::string Header;
  ReadVarString(Stream, Header);
  if (Header != Magic) throw EReadError();
  while (!Stream.AtEnd()) {
    const auto Id = int32_t(ReadVarInt(Stream));
    const uint32_t Length = ReadVarInt(Stream);
    TByteReader Payload = Stream.Sub(Length);
    Payload.SetEndClosesRecord(true);
    TSavedObject* Object = ChunkObject(Id);
    if (!Object || !ReadsChunk(Id)) continue;
    if (Id == ActorsChunk && FActorsAsReset)
      LcfgPlayer->LoadOverReset(Payload);
    else
      Object->Load(Payload);
    // Only the chunks before the actors' in a written save leave the actors alone.
    if (Id < HeaderChunk || Id >= ActorsChunk) FActorsAsReset = false;
    AfterChunk(Id);
  }
  AfterLoad();
}

bool TLcfgSaveData::ReadsChunk(int32_t Id) const {
  // The map state reads its own chunk whole and keeps the fresh events itself when the map
  // unit changed since the save.
  constexpr int32_t MapInterpreterChunk = 113, CommonEventsChunk = 114;
  if (Id == MapInterpreterChunk) return MapUnitUnchanged();
  if (Id == CommonEventsChunk) return DataBaseUnchanged();
  return true;
}

bool TLcfgSaveData::MapUnitUnchanged() const { return LcfgParty->MapSaveCounter == LcfMap->SaveCount; }
bool TLcfgSaveData::DataBaseUnchanged() const {
  return LcfgParty->DataBaseSaveCounter == LcfSystem->SaveCount;
}

void TLcfgSaveData::AfterChunk(int32_t Id) {
  switch (Id) {
    case 103:
      LcfgScreen->ApplyWeatherPalette();
      break;
    // 104: the hero sets its map up itself; 111: the map state reconfigures the panorama,
    // whose image is loaded after the last chunk.
    case 114:  // one common event entry per database common event
      LcfgCommonEvent->EnsureAll();
      break;
    default:
      break;
  }
}

void TLcfgSaveData::AfterLoad() {
  // The panorama's image, named by the map state, once both are read: the same image however
  // the chunks were ordered, or when the panorama's own chunk is missing.
  LcfgPanorama->LoadImage();
  LcfgScreen->RebindAnimation();
  // The hero shows the leader of the party as loaded, however the hero's, the actors' and the
  // party's chunks were ordered, or when one is missing: each refreshes it from what is read so far.
  if (LcfgParty->MapId != 0) LcfgParty->RefreshGraphic();
  // A battle background the game no longer has gives way to the one the hero's map position gives,
  // as a map change would set it: known once the hero's chunk is read, wherever it stands.
  if (LcfgSystem->BattleBackgroundDroppedByLoad() && LcfgParty->MapId != 0) LcfgParty->ApplyMapTreeBackdrop();
}

void TLcfgSaveData::DropWhatTheGameLacks() {
  LcfgCommonEvent->DropUnknown();
  LcfgScripter->DropWhatTheGameLacks();
  for (int32_t I = 0; I < LcfgMap->Events.Count(); ++I)
    LcfgMap->Events.Items(I)->Scripter.DropWhatTheGameLacks();
  for (int32_t I = 0; I < LcfgCommonEvent->Count(); ++I)
    LcfgCommonEvent->Items(I)->Scripter.DropWhatTheGameLacks();
}

void TLcfgSaveData::PrepareSave() {
  LcfgSaveHeader->Fill(Now ? Now() : 0.0, HeaderMembers ? HeaderMembers() : std::vector<TSaveHeaderMember>());
  // The hero stores the map unit's and the database's save counters as it saves (chunk 104).
}

std::string TLcfgSaveData::SlotFolder() {
  // A path of this machine, the game folder's own name in it byte for byte: followed by "/", since
  // a "\\" after a name that ends in a byte a Shift-JIS character could begin with would be read
  // as part of that character, and the name would swallow the delimiter.
  if (ProgramFileReadOnly) return GetDocumentsFolder() + GameFolderName + "/";
  return GameFolder;
}

std::string TLcfgSaveData::SlotPath(int Slot) {
  char Name[32];
  std::snprintf(Name, sizeof Name, "Save%.2d.lsd", Slot);
  return SlotFolder() + Name;
}

std::string TLcfgSaveData::SlotPathForWriting(int Slot) {
  // A failure to make the folder shows as the write's own failure.
  std::error_code Ec;
  // The documents folder's save folder is made as it is named, not taken for a game path whose
  // names are Shift-JIS: a name in UTF-8 would be read as Shift-JIS and made in other letters.
  const std::string Folder = SlotFolder();
  std::filesystem::create_directories(ProgramFileReadOnly ? Folder : platform::FileSystem::ToNative(Folder),
                                      Ec);
  return SlotPath(Slot);
}

void TLcfgSaveData::SaveSlot(int Slot) {
  PrepareSave();
  TByteWriter Stream;
  WriteStream(Stream);
  WriteDataFile(SlotPathForWriting(Slot), Stream.Bytes());
}

namespace {

// Whether a slot holds a save file, as Found found it. Only the save folder's own file is read:
// anything else in its place (a link out of the folder, a FIFO, a link to nothing) leaves the
// slot empty with nothing of it read, and a line on stderr says why, once for the slot and that
// reason however often the screens look at it again.
bool SlotHolds(int Slot, TFileFound Found, const std::string& Detail) {
  if (Found == TFileFound::Refused)
    SayOnce("Save slot " + std::to_string(Slot) + " treated as empty: " + Detail);
  return Found == TFileFound::Read;
}

// The save file of a slot read whole into Bytes; false when the slot holds none.
bool ReadSlotFile(int Slot, std::vector<uint8_t>& Bytes) {
  std::string Detail;
  const TFileFound Found =
      ReadFileIn(TLcfgSaveData::SlotPath(Slot), TLcfgSaveData::SlotFolder(), Bytes, Detail);
  return SlotHolds(Slot, Found, Detail);
}

// As ReadSlotFile, for a reader of parts of the save file.
bool ReadSlotParts(int Slot, const platform::FileSystem::ReadParts& Parts) {
  std::string Detail;
  const TFileFound Found =
      ReadFilePartsIn(TLcfgSaveData::SlotPath(Slot), TLcfgSaveData::SlotFolder(), Parts, Detail);
  return SlotHolds(Slot, Found, Detail);
}

}  // namespace

bool TLcfgSaveData::LoadSlot(int Slot) {
  if (!ReadSlot(Slot, FSlotFile)) return false;
  Load(FSlotFile);
  return true;
}

bool TLcfgSaveData::ReadSlot(int Slot, TSlotFile& File) {
  File.Path = SlotPath(Slot);
  return ReadSlotFile(Slot, File.Bytes);
}

void TLcfgSaveData::Load(const TSlotFile& File) {
  const std::vector<uint8_t>& Bytes = File.Bytes;
  // The hero stores the map unit's save counter when it is written: the failed load may have
  // put another map unit in place by then.
  const int32_t MapSaveCount = LcfMap->SaveCount;
  NoteEventLinks();
  SwapSets();
  ResetAll();
  ClearLoadNotes();
  FActorsAsReset = true;
  try {
    ParseDataFile(File.Path, Bytes, Magic, nullptr, [&] {
      try {
        TByteReader Stream(Bytes);
        ReadStream(Stream);
        DropWhatTheGameLacks();
      } catch (ELoadRefused& Refused) {
        // The refusal says what the save names that the game lacks, after the save's own path.
        NameDataFile(Refused, File.Path, Refused.Why());
        throw;
      }
      // A hero on no map leaves nothing to play: the save is as damaged as one that cannot be read.
      if (LcfgParty->MapId == 0) throw EReadError();
    });
    FActorsAsReset = false;
  } catch (...) {
    FActorsAsReset = false;
    ClearLoadNotes();
    const std::exception_ptr Error = std::current_exception();
    RestoreAfterFailedLoad(MapSaveCount);
    std::rethrow_exception(Error);
  }
  // The game maker learns what the save names that the game no longer has, and what took its place.
  const std::string Name = File.Path.substr(File.Path.find_last_of("\\/") + 1);
  for (const std::string& Note : LoadNotes()) SayOnce(Name + ": " + Note);
  ClearLoadNotes();
}

void TLcfgSaveData::SwapSets() {
  if (!FSpareSetMade) MakeSpareSet();
  for (TSavedObject* O : SavedInChunkOrder()) O->SwapWithSpare();
}

void TLcfgSaveData::MakeSpareSet() {
  // Each object of the second set is made while the ones before it are published and the ones
  // after it are not, as the constructor made the first set.
  const std::vector<TSavedObject*>& Saved = SavedInChunkOrder();
  for (TSavedObject* O : Saved) O->Unpublish();
  try {
    for (TSavedObject* O : Saved) O->MakeSpare();
  } catch (...) {
    for (TSavedObject* O : Saved) O->DropSpare();
    throw;
  }
  for (TSavedObject* O : Saved) O->PublishFirst();
  FSpareSetMade = true;
}

void TLcfgSaveData::NoteEventLinks() {
  FEventLinks.clear();
  NoteEventLinks(*LcfgScripter);
  for (int32_t I = 0; I < LcfgCommonEvent->Count(); ++I) NoteEventLinks(LcfgCommonEvent->Items(I)->Scripter);
  for (int32_t I = 0; I < LcfgMap->Events.Count(); ++I) NoteEventLinks(LcfgMap->Events.Items(I)->Scripter);
}

void TLcfgSaveData::NoteEventLinks(const TLcfgBaseScripter& Scripter) {
  for (int32_t I = 0; I < Scripter.Frames.Count(); ++I) {
    TLcfgScriptData* Frame = Scripter.Frames.Items(I);
    if (Frame->EventId != 0 || Frame->StartsEvent)
      FEventLinks.push_back({Frame, Frame->EventId, Frame->StartsEvent});
  }
}

void TLcfgSaveData::PutEventLinksBack() {
  for (const TEventLink& L : FEventLinks) {
    L.Frame->EventId = L.EventId;
    L.Frame->StartsEvent = L.StartsEvent;
  }
}

void TLcfgSaveData::RestoreAfterFailedLoad(int32_t MapSaveCount) {
  SwapSets();
  PutEventLinksBack();
  int32_t& Counter = LcfMap->SaveCount;
  const int32_t AfterFailure = std::exchange(Counter, MapSaveCount);
  TByteWriter& Before = FBefore;
  try {
    Before.Clear();
    WriteStream(Before);
  } catch (...) {
    // Out of memory: the game stands on its own objects, untouched, with no load to redo.
    Counter = AfterFailure;
    return;
  }
  Counter = AfterFailure;
  try {
    ResetAll();
    TByteReader Stream(Before.Bytes());
    ReadStream(Stream);
  } catch (...) {
    // The bytes were written a moment ago by these objects; only the media around them can fail.
  }
}

namespace {

// The bytes of a save where its header read needs them: its first bytes, which hold the header of
// every save the game writes, and past them only the heads of the chunks it steps over and the
// header's own bytes.
class TSaveParts {
 public:
  TSaveParts(uint64_t Size, const platform::FileSystem::ReadAt& Read) : FSize(Size), FRead(Read) {}
  // The bytes from Offset on, at least Count of them where the save holds as many.
  std::span<const uint8_t> At(uint64_t Offset, size_t Count) {
    const uint64_t Wanted = std::min<uint64_t>(Count, FSize - std::min(Offset, FSize));
    if (Offset < FStart || Offset + Wanted > FStart + FBytes.size()) {
      FStart = Offset;
      if (!FRead(Offset, size_t(Wanted), FBytes)) throw EReadError();
    }
    return std::span<const uint8_t>(FBytes).subspan(
        size_t(std::min<uint64_t>(Offset - FStart, FBytes.size())));
  }

 private:
  const uint64_t FSize;
  const platform::FileSystem::ReadAt& FRead;
  uint64_t FStart = 0;
  std::vector<uint8_t> FBytes;
};

// How many of a save's first bytes its header read takes at once.
constexpr size_t FirstRead = 4096;
// The most bytes a chunk's head (its id and length) takes as a save writes them.
constexpr size_t ChunkHeadMost = 10;
// A save holds its header and these other chunks (101 to 114), each once, and its reader takes
// them, and chunks it does not know, in any order: before its header stand at most that many.
constexpr int ChunksBesideHeader = 14;

// The header's fields in the chunk from Pos to End, each read by its length as the load reads
// it: a leader's or a face's name is as long as the save says, up to what the file holds. A field
// the header does not hold is stepped over unread, and nothing past the header's end mark is
// read. The end mark is its chunk's last byte in every save written; one before it leaves bytes
// there that no save holds, as zeros read: the slot is damaged, as it is where a field runs past
// the chunk.
void ReadHeaderFields(TSaveParts& Save, uint64_t Pos, uint64_t End) {
  const auto Bytes = [&](uint64_t At, uint64_t Count) {
    return TByteReader(Save.At(At, size_t(Count))).Sub(size_t(Count));
  };
  while (Pos < End) {
    const uint64_t Field = Pos;
    TByteReader Head = Bytes(Pos, std::min<uint64_t>(ChunkHeadMost, End - Pos));
    const uint32_t Id = ReadVarInt(Head);
    if (Id == 0) {
      if (Pos + Head.Pos() != End) throw EReadError();
      return;
    }
    const uint32_t Length = ReadVarInt(Head);
    Pos += Head.Pos();
    if (Length > End - Pos) throw EReadError();
    Pos += Length;
    if (!TLcfgSaveHeader::Fields().Find(int32_t(std::min<uint32_t>(Id, TCatalogBaseItem::MaxFieldId + 1))))
      continue;
    TByteReader Chunk = Bytes(Field, Pos - Field);
    Chunk.SetEndClosesRecord(true);
    LcfgSaveHeader->LoadMore(Chunk);
  }
}

}  // namespace

bool TLcfgSaveData::ReadHeaderFrom(uint64_t Size, const platform::FileSystem::ReadAt& Read) {
  LcfgSaveHeader->Clear();
  try {
    TSaveParts Save(Size, Read);
    TByteReader Start(Save.At(0, FirstRead));
    std::string Header;
    ReadVarString(Start, Header);
    if (Header != Magic) return false;
    // The chunks before the header are stepped over by their lengths, their bytes never read.
    // Where a save cannot hold the chunk that comes (no chunk has id 0, which zeros read as; no
    // chunk comes twice; no more chunks than a save holds), the slot is damaged: the walk stops.
    std::vector<uint32_t> Passed;
    for (uint64_t Pos = Start.Pos(); Pos < Size;) {
      TByteReader Head(Save.At(Pos, ChunkHeadMost));
      const uint32_t Id = ReadVarInt(Head);
      const uint32_t Length = ReadVarInt(Head);
      Pos += Head.Pos();
      // A chunk running past the end of the file is damage the load meets where it stands.
      if (Length > Size - Pos) return false;
      if (Id == uint32_t(HeaderChunk)) {
        ReadHeaderFields(Save, Pos, Pos + Length);
        return true;
      }
      if (Id == 0 || std::find(Passed.begin(), Passed.end(), Id) != Passed.end() ||
          Passed.size() == size_t(ChunksBesideHeader))
        return false;
      Passed.push_back(Id);
      Pos += Length;
    }
    // A save that ends before a header has none to show.
    return true;
  } catch (...) {
    LcfgSaveHeader->Clear();
    return false;
  }
}

bool TLcfgSaveData::ReadHeader(int Slot) {
  LcfgSaveHeader->Clear();
  // Only as much of the file as the header needs: the screens read every slot each time they open.
  bool Read = false;
  try {
    if (!ReadSlotParts(Slot, [&](uint64_t Size, const platform::FileSystem::ReadAt& At) {
          Read = ReadHeaderFrom(Size, At);
          return true;
        }))
      return false;
  } catch (...) {
    // A slot that cannot be read, or too large to load, shows no header.
    LcfgSaveHeader->Clear();
    return false;
  }
  return Read;
}

void TLcfgSaveData::NewGame() {
  ResetAll();
  int32_t MapId = 0, X = 0, Y = 0;
  const TLcfMapStartPosition& Start = LcfMapTree->StartPositions;
  MapId = Start.PartyMap;
  X = Start.PartyX;
  Y = Start.PartyY;
  if (MapId == 0) {
    ELcfTableError E(EditionInfo().Tables.Event);
    NameDataFile(E, TLcfMapTree::FilePath(), "the party's start position is on no map");
    throw E;
  }
  LcfgHost().Teleport(MapId, X, Y, TTeleportFacing::Keep);
}
