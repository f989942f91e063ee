#include "game/LGD_System.h"

#include <algorithm>
#include <new>
#include <type_traits>

#include "data/LD_Resource.h"
#include "data/LD_System.h"
#include "data/LD_Table.h"
#include "game/LoadNotes.h"
#include "media/AuroraDraw.h"
#include "media/ChoraleProcs.h"

using namespace lcffield;

TObjectView<TLcfgSystem> LcfgSystem;

namespace {

constexpr const char* NoMedia = "(OFF)";

// The database's system record; its defaults while no database is loaded.
const TLcfSystem& Database() {
  static const TLcfSystem Defaults;
  return *LcfSystem;
}

// An override record. Clearing only empties its name, which stands for the database's record:
// the fade-in, volume, tempo and balance stay as the last game left them (a fresh object holds
// the reference defaults there) and are saved with the empty name. Every save holds each override
// whole, so after a load they are as saved; only a new game carries them over.
template <class C, size_t N>
TFieldDef<TLcfgSystem> OverrideAt(int32_t Id, std::array<C, N> TLcfgSystem::*M, size_t I) {
  return {Id, [M, I](TLcfgSystem& R, TCatalogVarData& D) { D.SetRecord(&(R.*M)[I]); },
          [M, I](TLcfgSystem& R) { (R.*M)[I].FileName.clear(); }};
}

// Empties an array. A game may have grown its arrays far: then the memory goes back too. Arrays
// of a usual game's size keep theirs, so that each load does not make them anew.
void ReleaseArray(auto& Vector) {
  constexpr size_t KeptEntries = size_t(1) << 16;
  if (Vector.capacity() > KeptEntries)
    std::remove_reference_t<decltype(Vector)>().swap(Vector);
  else
    Vector.clear();
}

}  // namespace

const TFieldTable<TLcfgSystem>& TLcfgSystem::Fields() {
  using R = TLcfgSystem;
  // Chunks 31 and 33, the counts of the two blocks, are described in DefineField.
  static const TFieldTable<R> Table = {
      FixedField(1, &R::SceneRequest, uint8_t{0}),
      IntField(11, &R::FrameCounter, 0),
      StrField(21, &R::SystemGraphicOverride, TEmpty::Skip),
      IntField(22, &R::BackgroundModeOverride, 0),
      IntField(23, &R::FontOverride, 0),
      BlockField(32, &R::FSwitches),
      BlockField(34, &R::FVariables),
      IntField(41, &R::MessageBackground, 0),
      IntField(42, &R::MessagePosition, R::MessageBottom),
      BoolField(43, &R::MessageAvoidsHero, true),
      BoolField(44, &R::EventsMoveDuringMessages, false),
      StrField(51, &R::FaceFile, TEmpty::Skip),
      IntField(52, &R::FaceIndex, 0),
      IntField(53, &R::FaceOnRight, 0),
      BoolField(54, &R::FaceFlipped, false),
      BoolField(55, &R::MessageFromEvent, false),
      BoolField(61, &R::MusicRestartPending, false),
      OverrideAt(71, &R::MusicOverrides, 0),
      OverrideAt(72, &R::MusicOverrides, 1),
      OverrideAt(73, &R::MusicOverrides, 2),
      OverrideAt(74, &R::MusicOverrides, 3),
      RecordField(75, &R::CurrentMusic),
      RecordField(76, &R::WalkingMusic),
      RecordField(77, &R::MusicBeforeBattle),
      RecordField(78, &R::MemorizedMusic),
      OverrideAt(79, &R::MusicOverrides, 4),
      OverrideAt(80, &R::MusicOverrides, 5),
      OverrideAt(81, &R::MusicOverrides, 6),
      OverrideAt(82, &R::MusicOverrides, 7),
      OverrideAt(91, &R::SoundOverrides, 0),
      OverrideAt(92, &R::SoundOverrides, 1),
      OverrideAt(93, &R::SoundOverrides, 2),
      OverrideAt(94, &R::SoundOverrides, 3),
      OverrideAt(95, &R::SoundOverrides, 4),
      OverrideAt(96, &R::SoundOverrides, 5),
      OverrideAt(97, &R::SoundOverrides, 6),
      OverrideAt(98, &R::SoundOverrides, 7),
      OverrideAt(99, &R::SoundOverrides, 8),
      OverrideAt(100, &R::SoundOverrides, 9),
      OverrideAt(101, &R::SoundOverrides, 10),
      OverrideAt(102, &R::SoundOverrides, 11),
      ByteAt(111, &R::TransitionOverrides, 0, DatabaseTransition),
      ByteAt(112, &R::TransitionOverrides, 1, DatabaseTransition),
      ByteAt(113, &R::TransitionOverrides, 2, DatabaseTransition),
      ByteAt(114, &R::TransitionOverrides, 3, DatabaseTransition),
      ByteAt(115, &R::TransitionOverrides, 4, DatabaseTransition),
      ByteAt(116, &R::TransitionOverrides, 5, DatabaseTransition),
      BoolField(121, &R::TeleportAllowed, true),
      BoolField(122, &R::EscapeAllowed, true),
      BoolField(123, &R::SavingAllowed, true),
      BoolField(124, &R::MenuAllowed, true),
      StrField(125, &R::BattleBackground, TEmpty::Skip),
      IntField(131, &R::SaveCount, 0),
      IntField(132, &R::LastSaveSlot, 1),
      BoolField(140, &R::BattleWaitMode, false),
  };
  return Table;
}

TLcfgSystem::TLcfgSystem(TAuroraDraw* Display)
    : FDisplay(Display),
      FSystemGraphic(std::make_unique<TLcfSystemGraphic>(Display ? Display->Board() : nullptr)) {
  FFaceSheet.SetSize(FaceSize, FaceSize);
  FFaceSheet.SetTransparent(true);
  Clear();
}

TLcfgSystem::~TLcfgSystem() = default;

std::span<const int32_t> TLcfgSystem::OwnFieldIds() {
  static constexpr int32_t Ids[] = {31, 33};
  return Ids;
}

void TLcfgSystem::DefineField(int32_t Id, TCatalogVarData& D, bool Reading) {
  switch (Id) {
    case 31:
      if (!Reading) FSwitchCount = SwitchCount();
      D.SetInteger(&FSwitchCount, 0);
      return;
    case 33:
      if (!Reading) FVariableCount = VariableCount();
      D.SetInteger(&FVariableCount, 0);
      return;
    default:
      TCatalogRecord::DefineField(Id, D, Reading);
  }
}

void TLcfgSystem::Clear() {
  TCatalogRecord::Clear();
  ReleaseArray(FSwitches);
  ReleaseArray(FVariables);
  FSwitchCount = 0;
  FVariableCount = 0;
  BattleTerrainId = 0;
  FDroppedBattleBackground = false;
  ReserveSystemSounds();
  // A load reads the graphic and the face once, after its fields are in.
  if (FLoading) return;
  ReloadSystemGraphic();
  RefreshFace();
}

void TLcfgSystem::LoadFromStream(TByteReader& Stream) {
  FLoading = true;
  try {
    TCatalogRecord::LoadFromStream(Stream);
  } catch (...) {
    FLoading = false;
    throw;
  }
  FLoading = false;
  SettleCounts();
  DropMissingOverride();
  DropMissingBattleBackground();
  ReloadSystemGraphic();
  RefreshFace();
}

void TLcfgSystem::SettleCounts() {
  // A save holds as many entries as its count says, in a block of exactly that size. When the
  // two disagree, only entries that both cover count: the block bounds what was read, and the
  // count hides entries beyond it as it would have in the game that wrote it.
  const auto Settle = [](auto& Entries, int32_t Count) {
    const size_t Kept = std::min(Entries.size(), static_cast<size_t>(std::max(Count, 0)));
    Entries.resize(Kept);
  };
  Settle(FSwitches, FSwitchCount);
  Settle(FVariables, FVariableCount);
  FSwitchCount = SwitchCount();
  FVariableCount = VariableCount();
}

// ---- switches and variables

uint8_t TLcfgSystem::GetSwitch(int32_t Id) const {
  if (Id < 1 || Id > SwitchCount()) return 0;
  return FSwitches[static_cast<size_t>(Id - 1)];
}

void TLcfgSystem::SetSwitch(int32_t Id, uint8_t Value) {
  if (Id < 1) return;
  if (Id > SwitchCount()) SetSwitchCount(Id);
  FSwitches[static_cast<size_t>(Id - 1)] = Value;
}

void TLcfgSystem::SetSwitchCount(int32_t Count) {
  if (Count > MaxSwitchVariableId) throw std::bad_alloc();
  FSwitches.resize(static_cast<size_t>(std::max(Count, 0)), 0);
}

int32_t TLcfgSystem::GetVariable(int32_t Id) const {
  if (Id < 1 || Id > VariableCount()) return 0;
  return FVariables[static_cast<size_t>(Id - 1)];
}

void TLcfgSystem::SetVariable(int32_t Id, int32_t Value) {
  if (Id < 1) return;
  if (Id > VariableCount()) SetVariableCount(Id);
  FVariables[static_cast<size_t>(Id - 1)] = Value;
}

void TLcfgSystem::SetVariableCount(int32_t Count) {
  if (Count > MaxSwitchVariableId) throw std::bad_alloc();
  FVariables.resize(static_cast<size_t>(std::max(Count, 0)), 0);
}

// ---- system graphic

std::string TLcfgSystem::GetSystemGraphicName() const {
  return SystemGraphicOverride.empty() ? Database().SystemGraphic : SystemGraphicOverride;
}

int32_t TLcfgSystem::GetBackgroundMode() const {
  return SystemGraphicOverride.empty() ? Database().WindowMode : BackgroundModeOverride;
}

int32_t TLcfgSystem::GetFontChoice() const {
  return SystemGraphicOverride.empty() ? Database().FontChoice : FontOverride;
}

void TLcfgSystem::SetSystemGraphic(const std::string& Name, int32_t BackgroundMode, int32_t FontChoice) {
  const TLcfSystem& Db = Database();
  if (Name == Db.SystemGraphic && BackgroundMode == Db.WindowMode && FontChoice == Db.FontChoice) {
    SystemGraphicOverride.clear();
    BackgroundModeOverride = 0;
    FontOverride = 0;
  } else {
    SystemGraphicOverride = Name;
    BackgroundModeOverride = BackgroundMode;
    FontOverride = FontChoice;
  }
  ReloadSystemGraphic();
}

void TLcfgSystem::DropMissingOverride() {
  // A save from an older version of the game may name a graphic the game no longer ships: the
  // save stays playable with the database's look, as if the override had been cleared. Only what
  // is missing is dropped; a file that is there but unreadable still fails the load.
  if (!GameLacksImage(SystemGraphicOverride, "System")) return;
  NoteLoadFallback("system graphic \"" + NameForLine(SystemGraphicOverride) +
                   "\" is not in the game, the database's is used");
  SystemGraphicOverride.clear();
  BackgroundModeOverride = 0;
  FontOverride = 0;
}

void TLcfgSystem::DropMissingBattleBackground() {
  // A backdrop the game no longer ships would end the next battle fought on it.
  if (!GameLacksImage(BattleBackground, "Backdrop")) return;
  NoteLoadFallback("battle background \"" + NameForLine(BattleBackground) +
                   "\" is not in the game, the map's is used");
  BattleBackground.clear();
  BattleTerrainId = 0;
  FDroppedBattleBackground = true;
}

void TLcfgSystem::ReloadSystemGraphic() {
  const TLcfSystem& Db = Database();
  // A new game and every load ask again for what is usually the same three pictures; decoding
  // them is the costliest part of a load, and the files do not change while the game runs.
  TLoadedGraphics Wanted{Edition(), GetSystemGraphicName(), Db.SystemGraphic2, Db.FramePicture};
  if (!FLoadedGraphics || *FLoadedGraphics != Wanted) {
    FLoadedGraphics.reset();
    FSystemGraphic->LoadGraphics(Wanted.System, Wanted.System2, Wanted.Frame);
    FLoadedGraphics = std::move(Wanted);
  }
  FSystemGraphic->SetWallpaperStyle(GetBackgroundMode());
  FSystemGraphic->SelectFont(GetFontChoice());
}

// ---- face

void TLcfgSystem::RefreshFace() {
  if (FaceFile.empty()) {
    FFaceSheet.Clear();
    return;
  }
  std::string Path;
  FindFaceFile(FaceFile, Path);
  // Wide arithmetic, so that any stored index gives a position (off the picture when absurd)
  // instead of an overflow.
  const auto Origin = [](int64_t Cell) {
    return static_cast<int>(std::clamp<int64_t>(Cell * FaceSize, -FaceSize, int64_t{1} << 30));
  };
  FFaceSheet.LoadFromFileAt(Path, Origin(FaceIndex % 4), Origin(FaceIndex / 4), false);
  if (FaceFlipped) FFaceSheet.FlipHorizontal();
}

// ---- music and sounds

std::string TLcfgSystem::FindMusicFile(const std::string& Name) const {
  // "(OFF)" is no file: nothing to look for, and no miss to tell the game's maker of.
  if (Name == NoMedia) return Name;
  std::string Path;
  FindAudioFile(Name, "Music", MusicExtensions, Path);
  return Path;
}

std::string TLcfgSystem::FindSoundFile(const std::string& Name) const {
  if (Name == NoMedia) return Name;
  std::string Path;
  FindAudioFile(Name, "Sound", SoundExtensions, Path);
  return Path;
}

void TLcfgSystem::PlayMusic(const TLcfMusic& Music, bool Force) {
  if (Force || MusicRestartPending || Music.FileName != CurrentMusic.FileName) {
    if (Music.FileName == NoMedia) {
      Chorale().StopMusic();
    } else {
      Chorale().PlayMusic(FindMusicFile(Music.FileName).c_str());
      Chorale().FadeInMusic(Music.FadeIn);
    }
  }
  Chorale().SetMusicVolume(Music.Volume);
  Chorale().SetMusicSpeed(Music.Tempo);
  Chorale().SetMusicPanpot(Music.Balance);
  CurrentMusic.Assign(Music);
  MusicRestartPending = false;
  // Loading the file took time that must not count as frames behind.
  if (FDisplay) FDisplay->ResetTiming();
}

void TLcfgSystem::FadeOutMusic(int32_t Ms) {
  if (MusicRestartPending) return;
  Chorale().FadeOutMusic(Ms);
  MusicRestartPending = true;
}

void TLcfgSystem::StopMusic() {
  Chorale().StopMusic();
  MusicRestartPending = true;
}

void TLcfgSystem::PlaySound(const TLcfSound& Sound) {
  if (Sound.FileName == NoMedia) return;
  Chorale().PlaySoundEx(FindSoundFile(Sound.FileName).c_str(), Sound.Volume, Sound.Tempo, Sound.Balance);
}

// ---- overrides

const TLcfMusic& TLcfgSystem::GetMusic(int Slot) const {
  const TLcfMusic& Override = MusicOverrides[size_t(Slot)];
  return Override.FileName.empty() ? Database().Music[size_t(Slot)] : Override;
}

void TLcfgSystem::SetMusic(int Slot, const TLcfMusic& Music) {
  TLcfMusic& Override = MusicOverrides[size_t(Slot)];
  if (Music.Equals(Database().Music[size_t(Slot)]))
    Override.FileName.clear();
  else
    Override.Assign(Music);
}

const TLcfSound& TLcfgSystem::GetSystemSound(int Slot) const {
  const TLcfSound& Override = SoundOverrides[size_t(Slot)];
  return Override.FileName.empty() ? Database().Sounds[size_t(Slot)] : Override;
}

void TLcfgSystem::SetSystemSound(int Slot, const TLcfSound& Sound) {
  const bool Reserved = Slot < ReservedSoundCount;
  if (Reserved) CancelSound(Slot);
  TLcfSound& Override = SoundOverrides[size_t(Slot)];
  if (Sound.Equals(Database().Sounds[size_t(Slot)]))
    Override.FileName.clear();
  else
    Override.Assign(Sound);
  if (Reserved) ReserveSound(Slot);
}

uint8_t TLcfgSystem::GetTransition(int Slot) const {
  const uint8_t Override = TransitionOverrides[size_t(Slot)];
  return Override == DatabaseTransition ? Database().Transitions[size_t(Slot)] : Override;
}

void TLcfgSystem::SetTransition(int Slot, uint8_t Transition) {
  TransitionOverrides[size_t(Slot)] =
      Transition == Database().Transitions[size_t(Slot)] ? DatabaseTransition : Transition;
}

// ---- reserved system sounds

void TLcfgSystem::ReserveSystemSounds() {
  // Every new game and every load comes through here: the earlier reservations are released
  // first, or the audio's slots would fill up with stale ones.
  for (int Slot = 0; Slot < ReservedSoundCount; ++Slot) {
    CancelSound(Slot);
    ReserveSound(Slot);
  }
}

void TLcfgSystem::SetAside() {
  for (int Slot = 0; Slot < ReservedSoundCount; ++Slot) CancelSound(Slot);
}

void TLcfgSystem::ReserveSound(int Slot) {
  std::string& Reserved = FReservedSounds[size_t(Slot)];
  Reserved.clear();
  const std::string& Name = GetSystemSound(Slot).FileName;
  // "(OFF)" is no file: there is nothing to keep loaded.
  if (Name.empty() || Name == NoMedia) return;
  const std::string Path = FindSoundFile(Name);
  if (Chorale().ReserveSound(Path.c_str()) != 0) Reserved = Path;
}

void TLcfgSystem::CancelSound(int Slot) {
  std::string& Reserved = FReservedSounds[size_t(Slot)];
  if (Reserved.empty()) return;
  Chorale().CancelSound(Reserved.c_str());
  Reserved.clear();
}

std::span<const TChunkIdRun> TLcfgSystem::PrimeLacks() {
  static constexpr TChunkIdRun Runs[] = {{140, 140}};
  return Runs;
}
