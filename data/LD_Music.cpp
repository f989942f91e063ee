/*
 * Holds the chunk tables, copy and compare of music and sound references. Both default the file
 * name to "(OFF)" and start at volume 100, tempo 100 and balance 50, and only music has a fade-in.
 */
#include "data/LD_Music.h"

#include "data/LD_Table.h"

using namespace lcffield;

const TFieldTable<TLcfMusic>& TLcfMusic::Fields() {
  static const TFieldTable<TLcfMusic> Table = {
      StrDefault(1, &TLcfMusic::FileName, TEmpty::Write, "(OFF)"),
      IntField(2, &TLcfMusic::FadeIn, 0),
      IntField(3, &TLcfMusic::Volume, 100),
      IntField(4, &TLcfMusic::Tempo, 100),
      IntField(5, &TLcfMusic::Balance, 50),
  };
  return Table;
}

void TLcfMusic::Assign(const TCatalogBaseItem& Source) {
  const auto* S = dynamic_cast<const TLcfMusic*>(&Source);
  // A source that is not a TLcfMusic, or this record itself, changes nothing.
  if (!S || S == this) return;
  FileName = S->FileName;
  FadeIn = S->FadeIn;
  Volume = S->Volume;
  Tempo = S->Tempo;
  Balance = S->Balance;
}

bool TLcfMusic::Equals(const TLcfMusic& O) const {
  // Compares every stored field, so two references that differ only in fade-in are not equal.
  return FileName == O.FileName && FadeIn == O.FadeIn && Volume == O.Volume && Tempo == O.Tempo &&
         Balance == O.Balance;
}

const TFieldTable<TLcfSound>& TLcfSound::Fields() {
  // The sound table skips chunk 2, which the music table uses for FadeIn.
  static const TFieldTable<TLcfSound> Table = {
      StrDefault(1, &TLcfSound::FileName, TEmpty::Write, "(OFF)"),
      IntField(3, &TLcfSound::Volume, 100),
      IntField(4, &TLcfSound::Tempo, 100),
      IntField(5, &TLcfSound::Balance, 50),
  };
  return Table;
}

void TLcfSound::Assign(const TCatalogBaseItem& Source) {
  const auto* S = dynamic_cast<const TLcfSound*>(&Source);
  if (!S || S == this) return;
  FileName = S->FileName;
  Volume = S->Volume;
  Tempo = S->Tempo;
  Balance = S->Balance;
}

bool TLcfSound::Equals(const TLcfSound& O) const {
  return FileName == O.FileName && Volume == O.Volume && Tempo == O.Tempo && Balance == O.Balance;
}
