/*
 * Holds the system record's field table, which ties chunk ids to members and their defaults.
 * DefineField adds the four chunks the table cannot express: the starting party and menu command
 * list, each a count chunk followed by a sized block. When writing, each count is taken from its
 * vector's size. When reading, the count goes into the scratch FCount and is thrown away, so the
 * block alone sets the size. Clear restores both lists to one entry, and PrimeLacks names the
 * chunk runs the older edition lacks.
 */
#include "data/LD_System.h"

using namespace lcffield;

TObjectView<TLcfSystem> LcfSystem;

const TFieldTable<TLcfTestPlayerItem>& TLcfTestPlayerItem::Fields() {
  using R = TLcfTestPlayerItem;
  static const TFieldTable<R> Table = {
      IntField(1, &R::ActorId, 1), IntField(2, &R::Level, 1),  IntAt(11, &R::Equip, 0, 0),
      IntAt(12, &R::Equip, 1, 0),  IntAt(13, &R::Equip, 2, 0), IntAt(14, &R::Equip, 3, 0),
      IntAt(15, &R::Equip, 4, 0),
  };
  return Table;
}

// The uint16_t cast keeps only the low 16 bits: a stored 65541 gives 5, and -1 gives 65535.
int32_t TLcfTestPlayerItem::Equipment(int32_t Slot) const {
  if (Slot < 0 || Slot >= static_cast<int32_t>(Equip.size())) return 0;
  return static_cast<uint16_t>(Equip[static_cast<size_t>(Slot)]);
}

// Music chunks 31..38 fill slots 0..7, sounds 41..52 fill slots 0..11, and transitions 61..66 fill
// slots 0..5 with a default of 1.
const TFieldTable<TLcfSystem>& TLcfSystem::Fields() {
  using R = TLcfSystem;
  // Chunk 10 is a fixed number of the format that no reader looks at.
  static const TFieldTable<R> Table = {
      IntField(10, &R::FormatNumber, 1),
      StrField(11, &R::BoatGraphic, TEmpty::Skip),
      StrField(12, &R::ShipGraphic, TEmpty::Skip),
      StrField(13, &R::AirshipGraphic, TEmpty::Skip),
      IntField(14, &R::BoatIndex, 0),
      IntField(15, &R::ShipIndex, 0),
      IntField(16, &R::AirshipIndex, 0),
      StrField(17, &R::TitlePicture, TEmpty::Skip),
      StrField(18, &R::GameOverPicture, TEmpty::Skip),
      StrField(19, &R::SystemGraphic, TEmpty::Skip),
      StrField(20, &R::SystemGraphic2, TEmpty::Skip),
      RecordAt(31, &R::Music, 0),
      RecordAt(32, &R::Music, 1),
      RecordAt(33, &R::Music, 2),
      RecordAt(34, &R::Music, 3),
      RecordAt(35, &R::Music, 4),
      RecordAt(36, &R::Music, 5),
      RecordAt(37, &R::Music, 6),
      RecordAt(38, &R::Music, 7),
      RecordAt(41, &R::Sounds, 0),
      RecordAt(42, &R::Sounds, 1),
      RecordAt(43, &R::Sounds, 2),
      RecordAt(44, &R::Sounds, 3),
      RecordAt(45, &R::Sounds, 4),
      RecordAt(46, &R::Sounds, 5),
      RecordAt(47, &R::Sounds, 6),
      RecordAt(48, &R::Sounds, 7),
      RecordAt(49, &R::Sounds, 8),
      RecordAt(50, &R::Sounds, 9),
      RecordAt(51, &R::Sounds, 10),
      RecordAt(52, &R::Sounds, 11),
      ByteAt(61, &R::Transitions, 0, 1),
      ByteAt(62, &R::Transitions, 1, 1),
      ByteAt(63, &R::Transitions, 2, 1),
      ByteAt(64, &R::Transitions, 3, 1),
      ByteAt(65, &R::Transitions, 4, 1),
      ByteAt(66, &R::Transitions, 5, 1),
      IntField(71, &R::WindowMode, 0),
      IntField(72, &R::FontChoice, 0),
      IntField(81, &R::Setting81, 1),
      FixedField(82, &R::Setting82, uint8_t{1}),
      StrField(84, &R::BattleTestBackdrop, TEmpty::Skip),
      ListField(85, &R::TestPlayers),
      IntField(91, &R::SaveCount, 0),
      IntField(94, &R::Setting94, 1),
      IntField(95, &R::Setting95, 0),
      IntField(96, &R::Setting96, 0),
      IntField(97, &R::EquipByClass, 0),
      IntField(98, &R::Setting98, 0),
      IntField(99, &R::ShowFrame, 0),
      StrField(100, &R::FramePicture, TEmpty::Skip),
      BoolField(101, &R::MirrorBattlers, false),
  };
  return Table;
}

// These must match the cases of DefineField's switch; any other id falls through to the table.
std::span<const int32_t> TLcfSystem::OwnFieldIds() {
  static constexpr int32_t Ids[] = {21, 22, 26, 27};
  return Ids;
}

void TLcfSystem::DefineField(int32_t Id, TCatalogVarData& D, bool Reading) {
  // The counts are the blocks' sizes: a count chunk that disagrees with its block is ignored.
  switch (Id) {
    case 21:
      // Chunks 21 and 26 share FCount. With 1 as the left-out value, a one-entry list (the cleared
      // state) writes no count chunk.
      FCount = Reading ? 0 : PartyCount();
      D.SetInteger(&FCount, 1);
      return;
    case 22:
      // The block's own length decides how many actor ids Party holds.
      D.SetSizedBlock(&Party);
      return;
    case 26:
      FCount = Reading ? 0 : ListCount();
      D.SetInteger(&FCount, 1);
      return;
    case 27:
      D.SetSizedBlock(&MenuCommands);
      return;
    default:
      TCatalogRecord::DefineField(Id, D, Reading);
  }
}

void TLcfSystem::Clear() {
  TCatalogRecord::Clear();
  // The base Clear resets only the table's fields, so the two lists need resetting here: one actor
  // with id 1, and one command entry of 0.
  Party.assign(1, 1);
  MenuCommands.assign(1, 0);
}

int32_t TLcfSystem::PartyMember(int32_t Index) const {
  // A bounds check against the vector's size: with a party of {1}, index 1 gives 0.
  return Index >= 0 && Index < PartyCount() ? Party[static_cast<size_t>(Index)] : 0;
}

int32_t TLcfSystem::ListEntry(int32_t Index) const {
  return Index >= 0 && Index < ListCount() ? MenuCommands[static_cast<size_t>(Index)] : 0;
}

std::span<const TChunkIdRun> TLcfSystem::PrimeLacks() {
  // Each run is a first and last id: 20 is SystemGraphic2, 26..27 the menu command list, and
  // 94..101 Setting94 through MirrorBattlers.
  static constexpr TChunkIdRun Runs[] = {{10, 10}, {20, 20}, {26, 27}, {94, 101}};
  return Runs;
}
