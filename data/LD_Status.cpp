/*
 * Condition records: Fields() gives every condition the same defaults, and condition 1 departs
 * from them. Clear gives it its own kind, colour, priority and restriction, and DefineField always
 * writes its colour and priority and never writes messages 53 and 54. LoadFromStream empties those
 * two messages after each load. StatusCount gives the bound that actor ranks and skill flags are
 * sized against.
 */
#include "data/LD_Status.h"

#include "data/LD_ByteArray.h"
#include "data/LD_DataBase.h"

using namespace lcffield;

TObjectView<TLcfStatus> LcfStatus;

// With no database present, the bound is Unlimited, so callers that take a minimum keep the count
// as read.
int32_t StatusCount() { return DataBasePresent() ? LcfStatus->Count() : TLcfByteArray::Unlimited; }

const TFieldTable<TLcfStatusItem>& TLcfStatusItem::Fields() {
  using R = TLcfStatusItem;
  // Chances 11..15 default to 100, 80, 60, 30 and 0 by index; the HP and SP change kinds are
  // stored as the integer of TStatusChange.
  static const TFieldTable<R> Table = {
      StrField(1, &R::Name, TEmpty::Skip),
      FixedField(2, &R::Kind, uint8_t{0}),
      IntField(3, &R::Color, 6),
      IntField(4, &R::Priority, 50),
      FixedField(5, &R::Restriction, uint8_t{0}),
      IntAt(11, &R::Chances, 0, 100),
      IntAt(12, &R::Chances, 1, 80),
      IntAt(13, &R::Chances, 2, 60),
      IntAt(14, &R::Chances, 3, 30),
      IntAt(15, &R::Chances, 4, 0),
      IntField(21, &R::HoldTurns, 0),
      IntField(22, &R::ReleaseChance, 0),
      IntField(23, &R::DamageReleaseChance, 0),
      IntField(30, &R::ParamEffect, 0),
      BoolAt(31, &R::AffectedParams, 0, false),
      BoolAt(32, &R::AffectedParams, 1, false),
      BoolAt(33, &R::AffectedParams, 2, false),
      BoolAt(34, &R::AffectedParams, 3, false),
      IntField(35, &R::HitRate, 100),
      BoolAt(36, &R::SpecialEffects, 0, false),
      BoolAt(37, &R::SpecialEffects, 1, false),
      BoolAt(38, &R::SpecialEffects, 2, false),
      IntField(39, &R::BattlePose, 6),
      BoolField(41, &R::SealsAttackSkills, false),
      IntField(42, &R::AttackSealLevel, 0),
      BoolField(43, &R::SealsSpiritSkills, false),
      IntField(44, &R::SpiritSealLevel, 0),
      IntField(45, &R::HpChangeKind, int32_t(TStatusChange::Lose)),
      IntField(46, &R::SpChangeKind, int32_t(TStatusChange::Lose)),
      StrAt(51, &R::Messages, 0, TEmpty::Skip),
      StrAt(52, &R::Messages, 1, TEmpty::Skip),
      StrAt(53, &R::Messages, 2, TEmpty::Skip),
      StrAt(54, &R::Messages, 3, TEmpty::Skip),
      StrAt(55, &R::Messages, 4, TEmpty::Skip),
      IntAt(61, &R::TurnAndStepChanges, R::HpTurnPercent, 0),
      IntAt(62, &R::TurnAndStepChanges, R::HpTurnFixed, 0),
      IntAt(63, &R::TurnAndStepChanges, R::HpStepInterval, 0),
      IntAt(64, &R::TurnAndStepChanges, R::HpStepAmount, 0),
      IntAt(65, &R::TurnAndStepChanges, R::SpTurnPercent, 0),
      IntAt(66, &R::TurnAndStepChanges, R::SpTurnFixed, 0),
      IntAt(67, &R::TurnAndStepChanges, R::SpStepInterval, 0),
      IntAt(68, &R::TurnAndStepChanges, R::SpStepAmount, 0),
  };
  return Table;
}

void TLcfStatusItem::Clear() {
  TCatalogRecord::Clear();
  // Only record id 1 departs from the table; every other condition keeps what the base reset set.
  if (Id() != 1) return;
  Kind = uint8_t(TStatusKind::Lasting);
  Color = 5;
  Priority = 100;
  Restriction = uint8_t(TStatusRestriction::CannotAct);
}

std::span<const int32_t> TLcfStatusItem::OwnFieldIds() {
  static constexpr int32_t Ids[] = {3, 4, 53, 54};
  return Ids;
}

void TLcfStatusItem::DefineField(int32_t FieldId, TCatalogVarData& D, bool Reading) {
  if (Id() == 1) {
    // An absent chunk reads as condition 1's own colour 5 and priority 100, while the other
    // conditions leave out 6 and 50: written always, condition 1 reads back as written, and one
    // that held other values keeps its bytes.
    if (FieldId == 3) return D.SetIntegerWrittenAlways(&Color);
    if (FieldId == 4) return D.SetIntegerWrittenAlways(&Priority);
    // Emptied after every load: written, they would not come back.
    if ((FieldId == 53 || FieldId == 54) && !Reading) return;
  }
  // Every other chunk of condition 1, and every chunk of the other conditions, goes through the
  // table.
  TCatalogRecord::DefineField(FieldId, D, Reading);
}

void TLcfStatusItem::LoadFromStream(TByteReader& Stream) {
  TCatalogRecord::LoadFromStream(Stream);
  if (Id() != 1) return;
  // Messages 2 and 3 are chunks 53 and 54; they are emptied after the base load, which is why
  // DefineField does not write them for this record.
  Messages[2].clear();
  Messages[3].clear();
}

std::span<const TChunkIdRun> TLcfStatusItem::PrimeLacks() {
  // Inclusive runs: 30 is ParamEffect, 36..39 are the three special effects and BattlePose, and
  // 45..46 are the HP and SP change kinds.
  static constexpr TChunkIdRun Runs[] = {{30, 30}, {36, 39}, {45, 46}};
  return Runs;
}
