/*
 * Keeps one run-time item per database common event and runs them. Each item looks up its database
 * entry by its own id on every call, so a database change is seen at once. A parallel item steps
 * its own interpreter each frame, and the list reports the first auto-start item to the caller.
 * After a load, the list is topped up to the database count, and items without a database entry
 * are dropped.
 */
#include "game/LGD_CommonEvent.h"

#include "data/Edition.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Table.h"
#include "game/LGD_System.h"
#include "game/LoadNotes.h"

TObjectView<TLcfgCommonEvent> LcfgCommonEvent;

namespace {
int32_t DataBaseCount() { return LcfCommonEvent->Count(); }

// The condition switch allows the common event to run.
bool SwitchAllows(const TLcfCommonEventItem& Source) {
  // A common event without a condition switch always passes this check.
  return !Source.UseSwitch || LcfgSystem->GetSwitch(Source.SwitchId) != 0;
}
}  // namespace

const TFieldTable<TLcfgCommonEventItem>& TLcfgCommonEventItem::Fields() {
  static const TFieldTable<TLcfgCommonEventItem> Table = {
      RecordField(1, &TLcfgCommonEventItem::Scripter),
  };
  return Table;
}

const TLcfCommonEventItem* TLcfgCommonEventItem::Source() const { return LcfCommonEvent->Find(Id()); }

void TLcfgCommonEventItem::Update() {
  const TLcfCommonEventItem* S = Source();
  if (!S || S->Trigger != Parallel || !SwitchAllows(*S)) return;
  // Only an idle interpreter is refilled, so a list that is still running goes on where it stopped
  // instead of restarting from its first command.
  if (!Scripter.IsRunning()) Scripter.PushScript(0, S->Script);
  Scripter.Update();
}

bool TLcfgCommonEventItem::WantsAutoStart() const {
  const TLcfCommonEventItem* S = Source();
  return S && S->Trigger == AutoStart && SwitchAllows(*S) && S->Script.Count() > 1;
}

void TLcfgCommonEvent::Reset() { ResetList(*this, DataBaseCount()); }

void TLcfgCommonEvent::EnsureAll() {
  for (int32_t Id = 1; Id <= DataBaseCount(); ++Id) FindOrCreate(Id);
}

void TLcfgCommonEvent::DropUnknown() {
  // Walks backward so that a removal does not shift the indices still to visit.
  for (int32_t I = Count() - 1; I >= 0; --I) {
    const int32_t Id = Items(I)->Id();
    if (Items(I)->Source()) continue;
    NoteLoadFallback("common event " + std::to_string(Id) + " is not in the database, left out");
    Remove(Id);
  }
}

TLcfgCommonEventItem* TLcfgCommonEvent::GetItem(int32_t Index) const {
  if (TLcfgCommonEventItem* Item = Items(Index)) return Item;
  throw ELcfTableError(EditionInfo().Tables.CommonEvent);
}

const TLcfCommonEventItem* TLcfgCommonEvent::FirstAutoStart() const {
  for (int32_t I = 0; I < Count(); ++I)
    if (Items(I)->WantsAutoStart()) return Items(I)->Source();
  return nullptr;
}

void TLcfgCommonEvent::Update() {
  for (int32_t I = 0; I < Count(); ++I) Items(I)->Update();
}
