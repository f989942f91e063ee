/*
 * Actor records: Fields() maps each chunk id to a member and its default, and DefineField steps in
 * for the ids in OwnFieldIds. When PrimeRules() holds, ids 8, 31, 41 and 42 take the older
 * edition's defaults and block, and the count chunks 71 and 73 are caught while reading. Clear
 * puts the older defaults back after the base reset, and LoadFromStream then sizes the rank arrays
 * from the caught counts, so it relies on DefineField having run during the base load. The
 * parameter setter writes PrimeParams or Params according to the edition.
 */
#include "data/LD_Player.h"

#include <algorithm>

#include "data/LD_Attrib.h"
#include "data/LD_Status.h"

using namespace lcffield;

TObjectView<TLcfPlayer> LcfPlayer;

const TFieldTable<TLcfPlayerLearningItem>& TLcfPlayerLearningItem::Fields() {
  using R = TLcfPlayerLearningItem;
  static const TFieldTable<R> Table = {IntField(1, &R::Level, 1), IntField(2, &R::SkillId, 1)};
  return Table;
}

const TFieldTable<TLcfPlayerItem>& TLcfPlayerItem::Fields() {
  using R = TLcfPlayerItem;
  // Chunks 21..24 fill the four Traits in order; chunk 31 defaults to the newer edition's curve
  // block, and chunk 80 to every command slot empty (-1).
  static const TFieldTable<R> Table = {
      StrField(1, &R::Name, TEmpty::Skip),
      StrField(2, &R::Title, TEmpty::Skip),
      StrField(3, &R::CharSetName, TEmpty::Skip),
      IntField(4, &R::CharSetIndex, 0),
      BoolField(5, &R::CharSetTransparent, false),
      IntField(7, &R::InitialLevel, 1),
      IntField(8, &R::FinalLevel, 99),
      BoolField(9, &R::CriticalHits, true),
      IntField(10, &R::CriticalChance, 30),
      StrField(15, &R::FaceName, TEmpty::Skip),
      IntField(16, &R::FaceIndex, 0),
      BoolAt(21, &R::Traits, 0, false),
      BoolAt(22, &R::Traits, 1, false),
      BoolAt(23, &R::Traits, 2, false),
      BoolAt(24, &R::Traits, 3, false),
      FixedField(31, &R::Params, DefaultParamCurves()),
      IntField(41, &R::ExpBase, 300),
      IntField(42, &R::ExpInflation, 300),
      IntField(43, &R::ExpCorrection, 0),
      FixedField(51, &R::InitialEquip),
      IntField(56, &R::UnarmedAnimation, 1),
      IntField(57, &R::ClassId, 0),
      IntField(58, &R::Setting58, 0),
      IntField(59, &R::BattleX, 220),
      IntField(60, &R::BattleY, 120),
      IntField(62, &R::BattlerAnimation, 1),
      ListField(63, &R::Learning),
      IntField(64, &R::Setting64, 0),
      BoolField(66, &R::HasSkillCommandName, false),
      StrField(67, &R::SkillCommandName, TEmpty::Skip),
      FixedField(80, &R::BattleCommands, TLcfBattleCommands{-1, -1, -1, -1, -1, -1, -1}),
  };
  return Table;
}

namespace {

// The older edition's actor: 50 levels, and a slower experience curve.
constexpr int32_t PrimeFinalLevel = 50, PrimeExpBase = 30, PrimeExpInflation = 30;

}  // namespace

// 8, 31, 41 and 42 are in Fields() too but are redefined for the older edition; 71..74 are not in
// Fields() and reach DefineRankChunks.
std::span<const int32_t> TLcfPlayerItem::OwnFieldIds() {
  static constexpr int32_t Ids[] = {8, 31, 41, 42, 71, 72, 73, 74};
  return Ids;
}

void TLcfPlayerItem::DefineField(int32_t Id, TCatalogVarData& D, bool Reading) {
  // In the older edition, ids 8, 41 and 42 keep their members but take the defaults 50, 30 and 30,
  // and id 31 reads and writes PrimeParams instead of Params.
  if (PrimeRules()) {
    switch (Id) {
      case 8:
        return D.SetInteger(&FinalLevel, PrimeFinalLevel);
      case 31:
        return D.SetFixedBlock(&PrimeParams);
      case 41:
        return D.SetInteger(&ExpBase, PrimeExpBase);
      case 42:
        return D.SetInteger(&ExpInflation, PrimeExpInflation);
      // While reading, the count chunks go to private counters that LoadFromStream applies once
      // the whole record is in; when writing, they fall through to DefineRankChunks as in the
      // newer edition.
      case 71:
        if (Reading) return D.SetInteger(&FConditionRankCount, 0);
        break;
      case 73:
        if (Reading) return D.SetInteger(&FAttributeRankCount, 0);
        break;
      default:
        break;
    }
  }
  // DefineRankChunks is given 71 as the first rank chunk id and returns true when it took the id;
  // any other id goes to the base table built from Fields().
  if (!DefineRankChunks(Id, 71, D, Reading, ConditionRanks, AttributeRanks))
    TCatalogRecord::DefineField(Id, D, Reading);
}

void TLcfPlayerItem::Clear() {
  // The base reset comes first, so the older edition's three values below overwrite whatever it
  // left. The counters are zeroed so that a count from an earlier load cannot size the next
  // record.
  TCatalogRecord::Clear();
  ConditionRanks.Clear();
  AttributeRanks.Clear();
  PrimeParams = PrimeDefaultParamCurves();
  FConditionRankCount = FAttributeRankCount = 0;
  if (PrimeRules()) {
    FinalLevel = PrimeFinalLevel;
    ExpBase = PrimeExpBase;
    ExpInflation = PrimeExpInflation;
  }
}

void TLcfPlayerItem::LoadFromStream(TByteReader& Stream) {
  TCatalogRecord::LoadFromStream(Stream);
  // In the newer edition the rank arrays stay as their blocks set them.
  if (!PrimeRules()) return;
  // The count chunk, not the block, sizes the older edition's arrays: entries past the block
  // read rank 2, and no array grows past the table its ids index.
  ConditionRanks.SetCount(std::min(FConditionRankCount, StatusCount()));
  // For example, a count chunk of 12 with 10 conditions gives 10 entries. With no database,
  // StatusCount is Unlimited, so the count read is kept as it is.
  AttributeRanks.SetCount(std::min(FAttributeRankCount, AttribCount()));
}

void TLcfPlayerItem::SetParamAtLevel(int32_t Param, int32_t Level, int32_t Value) {
  // In the older edition, out-of-range parameters and levels are ignored inside
  // SetPrimeParamCurveAt. In the newer one, attack (2) at level 10 goes to entry 2 * 99 + 9 = 207,
  // and the value is cut to 16 bits, so 70000 stores 4464.
  if (PrimeRules()) return SetPrimeParamCurveAt(PrimeParams, Param, Level, Value);
  if (Param < 0 || Param > 5 || Level < 1 || Level > 99) return;
  Params[static_cast<size_t>(Param * 99 + Level - 1)] = static_cast<uint16_t>(Value);
}

int32_t TLcfPlayerItem::InitialEquipment(int32_t Slot) const {
  return Slot >= 0 && Slot < 5 ? InitialEquip[static_cast<size_t>(Slot)] : 0;
}

void TLcfPlayerItem::SetInitialEquipment(int32_t Slot, int32_t Id) {
  // Slots outside 0..4 are ignored, and the id is cut to 16 bits like the stored entries.
  if (Slot >= 0 && Slot < 5) InitialEquip[static_cast<size_t>(Slot)] = static_cast<uint16_t>(Id);
}

std::span<const TChunkIdRun> TLcfPlayerItem::PrimeLacks() {
  // Each run is inclusive: 57..60 covers ClassId, Setting58, BattleX and BattleY; 62 is
  // BattlerAnimation, 64 is Setting64 and 80 is BattleCommands.
  static constexpr TChunkIdRun Runs[] = {{57, 60}, {62, 62}, {64, 64}, {80, 80}};
  return Runs;
}
