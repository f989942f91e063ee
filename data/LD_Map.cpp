#include "data/LD_Map.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "data/Edition.h"
#include "data/LD_ChipSet.h"
#include "data/LD_DataFile.h"
#include "data/LD_Folder.h"

TObjectView<TLcfMap> LcfMap;

namespace {

bool ValidMapSize(int32_t Width, int32_t Height) {
  return Width >= 1 && Height >= 1 && Width <= MaxMapSide && Height <= MaxMapSide;
}

// Brings V into 0 .. Size-1; Size must be positive.
int32_t Wrap(int32_t V, int32_t Size) {
  const int32_t R = V % Size;
  return R < 0 ? R + Size : R;
}

}  // namespace

// ---- TLcfMapLayer

void TLcfMapLayer::Clear() {
  // The cells go whatever they held, so none is moved: the tiles keep their memory.
  Tiles.assign(size_t{20} * size_t{15}, FillValue);
  Width = 20;
  Height = 15;
}

int32_t TLcfMapLayer::GetTile(int32_t X, int32_t Y) const {
  if (HorizontalLoop && Width > 0 && (X < 0 || X >= Width)) X = Wrap(X, Width);
  if (VerticalLoop && Height > 0 && (Y < 0 || Y >= Height)) Y = Wrap(Y, Height);
  if (!Contains(X, Y)) return -1;
  return Tiles[static_cast<size_t>(X) + static_cast<size_t>(Y) * static_cast<size_t>(Width)];
}

void TLcfMapLayer::SetTile(int32_t X, int32_t Y, int32_t Id) {
  if (!Contains(X, Y)) return;
  Tiles[static_cast<size_t>(X) + static_cast<size_t>(Y) * static_cast<size_t>(Width)] =
      static_cast<int16_t>(Id);
}

void TLcfMapLayer::Resize(int32_t NewWidth, int32_t NewHeight) {
  NewWidth = std::max(NewWidth, 0);
  NewHeight = std::max(NewHeight, 0);
  const auto NewW = static_cast<size_t>(NewWidth);
  const auto OldW = static_cast<size_t>(std::max(Width, 0));
  const size_t NewSize = NewW * static_cast<size_t>(NewHeight);
  if (NewWidth == Width && NewHeight == Height && Tiles.size() == NewSize) return;
  // The rows kept move in place, towards the front when rows get shorter and from the back when
  // they get longer, so that no row is overwritten before it has moved.
  if (NewSize > Tiles.size()) Tiles.resize(NewSize);
  const auto Rows = static_cast<size_t>(std::clamp(Height, 0, NewHeight));
  const auto Cols = static_cast<size_t>(std::clamp(Width, 0, NewWidth));
  int16_t* T = Tiles.data();
  const auto MoveRow = [&](size_t Y) {
    if (Cols > 0) std::memmove(T + Y * NewW, T + Y * OldW, Cols * sizeof(int16_t));
  };
  if (NewW <= OldW) {
    for (size_t Y = 0; Y < Rows; ++Y) MoveRow(Y);
  } else {
    for (size_t Y = Rows; Y-- > 0;) MoveRow(Y);
  }
  for (size_t Y = 0; Y < Rows; ++Y) std::fill(T + Y * NewW + Cols, T + (Y + 1) * NewW, FillValue);
  std::fill(T + Rows * NewW, T + NewSize, FillValue);
  Tiles.resize(NewSize);
  Width = NewWidth;
  Height = NewHeight;
}

// ---- TLcfBaseMapUnit

std::string MapUnitFileName(int32_t Id) {
  // "Map%.4d.lmu" written out by hand: every map entered makes one.
  char Digits[12];
  size_t Count = 0;
  for (uint32_t V = Id < 0 ? 0U - uint32_t(Id) : uint32_t(Id); V != 0 || Count < 4; V /= 10)
    Digits[Count++] = char('0' + V % 10);
  std::string Name;
  Name.reserve(Count + 8);
  Name += "Map";
  if (Id < 0) Name += '-';
  while (Count > 0) Name += Digits[--Count];
  Name += ".lmu";
  return Name;
}

void TLcfBaseMapUnit::ReadUnit(TByteReader& Stream) {
  ReadDataHeader(Stream, EditionInfo().MapUnitHeader);
  LoadFromStream(Stream);
}

void TLcfBaseMapUnit::WriteUnit(TByteWriter& Stream) {
  WriteVarString(Stream, EditionInfo().MapUnitHeader);
  SaveToStream(Stream);
}

void TLcfBaseMapUnit::LoadFromFile(const std::string& Path) {
  // The record clears itself as it starts to read; a file that cannot be read, or whose header
  // is not a map unit's, leaves the unit cleared all the same.
  bool Reading = false;
  try {
    const std::vector<uint8_t> Bytes = ReadWholeFile(Path);
    ParseDataFile(Path, Bytes, EditionInfo().MapUnitHeader, &TEditionInfo::MapUnitHeader, [&] {
      TByteReader Stream(Bytes);
      ReadDataHeader(Stream, EditionInfo().MapUnitHeader);
      Reading = true;
      LoadFromStream(Stream);
    });
  } catch (...) {
    if (!Reading) Clear();
    throw;
  }
}

void TLcfBaseMapUnit::SaveToFile(const std::string& Path) {
  TByteWriter Stream;
  WriteUnit(Stream);
  WriteDataFile(Path, Stream.Bytes());
  Modified = false;
}

void TLcfBaseMapUnit::LoadById(int32_t Id) {
  LoadFromFile(GameFolder + MapUnitFileName(Id));
  SetId(Id);
}

void TLcfBaseMapUnit::DeleteTempCopy(int32_t Id) {
  std::error_code Error;
  const auto Folder = std::filesystem::temp_directory_path(Error);
  if (!Error) std::filesystem::remove(Folder / "FBW_TEMP" / MapUnitFileName(Id), Error);
  SetId(Id);
}

// ---- TLcfMap

TLcfMap::TLcfMap(int32_t Id) : TCatalogRecord(Id) { Clear(); }

const TFieldTable<TLcfMap>& TLcfMap::Fields() {
  using T = TLcfMap;
  using TTiles = std::array<int16_t, 18>;
  static const TFieldTable<T> Table = {
      IntField(1, &T::ChipSetId, 1),
      IntField(2, &T::Width, 20),
      IntField(3, &T::Height, 15),
      FixedField(11, &T::Looping, uint8_t{0}),
      BoolField(31, &T::PanoramaShown, false),
      StrField(32, &T::PanoramaFile, TEmpty::Skip),
      BoolField(33, &T::PanoramaLoopH, false),
      BoolField(34, &T::PanoramaLoopV, false),
      BoolField(35, &T::PanoramaScrollH, false),
      IntField(36, &T::PanoramaSpeedH, 0),
      BoolField(37, &T::PanoramaScrollV, false),
      IntField(38, &T::PanoramaSpeedV, 0),
      BoolField(40, &T::Generated, false),
      IntField(41, &T::GeneratorMode, int32_t(TGeneratorMode::Passages)),
      BoolField(42, &T::Stored42, false),
      IntField(43, &T::Stored43, 0),
      IntField(44, &T::Stored44, 0),
      IntField(45, &T::Stored45, 0),
      IntField(46, &T::Stored46, 0),
      IntField(47, &T::Stored47, 0),
      IntField(48, &T::Widening, 0),
      IntField(49, &T::RoomWidth, 4),
      // Left out of the file when 2, the value an absent chunk reads as, so that every height
      // (1 among them) reads back as written.
      IntField(50, &T::RoomHeight, 2),
      BoolField(51, &T::WallBorder, true),
      BoolField(52, &T::TallWalls, true),
      BoolField(53, &T::FloorVariant1, true),
      BoolField(54, &T::FloorVariant2, true),
      BoolField(55, &T::Decoration2, true),
      BoolField(56, &T::Decoration3, true),
      FixedField(60, &T::Stored60, TTiles{}),
      FixedField(61, &T::Stored61, TTiles{}),
      FixedField(62, &T::GeneratorTiles, TTiles{}),
      ListField(81, &T::Events),
      IntField(91, &T::SaveCount, 0),
  };
  return Table;
}

std::span<const int32_t> TLcfMap::OwnFieldIds() {
  static constexpr int32_t Ids[] = {71, 72};
  return Ids;
}

void TLcfMap::DefineField(int32_t Id, TCatalogVarData& Field, bool Reading) {
  if (Id != 71 && Id != 72) {
    TCatalogRecord::DefineField(Id, Field, Reading);
    return;
  }
  TLcfMapLayer& Layer = Id == 71 ? LowerLayer : UpperLayer;
  if (Reading) {
    // A size that is not a map's leaves the chunk unread; the check after loading reports it.
    if (!ValidMapSize(Width, Height)) return;
    if (Layer.Width != Width || Layer.Height != Height) Layer.Resize(Width, Height);
  }
  Field.Kind = TFieldKind::FixedBlock;
  Field.Data = Layer.Tiles.data();
  Field.Size = static_cast<int32_t>(Layer.Tiles.size() * sizeof(int16_t));
}

void TLcfMap::Clear() {
  TCatalogRecord::Clear();
  LowerLayer.Clear();
  UpperLayer.Clear();
  SetLooping(0);
}

void TLcfMap::LoadFromStream(TByteReader& Stream) {
  TCatalogRecord::LoadFromStream(Stream);
  if (!ValidMapSize(Width, Height)) throw EReadError();
  LowerLayer.Resize(Width, Height);
  UpperLayer.Resize(Width, Height);
  SetLooping(Looping);
}

void TLcfMap::SetLooping(uint8_t Value) {
  Looping = Value;
  for (TLcfMapLayer* L : {&LowerLayer, &UpperLayer}) {
    L->HorizontalLoop = HorizontalLoop() ? 1 : 0;
    L->VerticalLoop = VerticalLoop() ? 1 : 0;
  }
}

void TLcfMap::LoadFromFile(const std::string& Path) {
  TLcfBaseMapUnit::LoadFromFile(Path);
  SetLooping(Looping);
  // A tile set the database lacks stops the load with the table's message, naming the map's file.
  const TLcfChipSetItem* ChipSet = nullptr;
  try {
    ChipSet = LcfChipSet->ItemById(ChipSetId);
  } catch (std::exception& E) {
    NameDataFile(E, Path, "its tile set " + std::to_string(ChipSetId) + " is not in the database");
    throw;
  }
  if (Hooks.SetChipSet) Hooks.SetChipSet(*this, *ChipSet);
  if (Hooks.PreloadCharSets) Hooks.PreloadCharSets(*this);
}

void TLcfMap::SaveToFile(const std::string& Path) {
  ++SaveCount;
  TLcfBaseMapUnit::SaveToFile(Path);
}

std::span<const TChunkIdRun> TLcfMap::PrimeLacks() {
  static constexpr TChunkIdRun Runs[] = {{40, 56}, {60, 62}};
  return Runs;
}
