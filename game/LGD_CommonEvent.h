// The run-time common events: one per database common event, each with its parallel interpreter.
// The main interpreter starts the auto-start ones; the parallel ones run once a map frame.
#pragma once
#include <cstdint>

#include "data/Catalog.h"
#include "data/ObjectView.h"
#include "game/LGD_Scripter.h"

class TLcfCommonEventItem;

class TLcfgCommonEventItem : public TCatalogRecord<TLcfgCommonEventItem> {
 public:
  static constexpr uint8_t AutoStart = 3;
  static constexpr uint8_t Parallel = 4;

  TLcfgRegularScripter Scripter;

  using TCatalogRecord::TCatalogRecord;
  static const TFieldTable<TLcfgCommonEventItem>& Fields();

  // The database common event of this id; null when the database has none.
  const TLcfCommonEventItem* Source() const;
  // A parallel common event whose switch allows it: refilled when idle, then one parallel run.
  void Update();
  // Its switch (when it has one) is on, its trigger is auto start and its list holds more than
  // the end command.
  bool WantsAutoStart() const;
};

class TLcfgCommonEvent : public TCatalogOf<TLcfgCommonEventItem> {
 public:
  // One fresh item per database common event, ids 1..n.
  void Reset();
  // Items for the ids 1..n the list lacks (after a load).
  void EnsureAll();
  // Drops the items of ids the database no longer has (after a load), each noted for the load.
  void DropUnknown();
  // The item at a 0-based index; "Common Event ungültig." when there is none.
  TLcfgCommonEventItem* GetItem(int32_t Index) const;
  // The first (in list order) that wants to start by itself; null when none does.
  const TLcfCommonEventItem* FirstAutoStart() const;
  // Every item's Update, in list order.
  void Update();
};

// The one list of run-time common events, owned by the save data; an empty list before it is made.
extern TObjectView<TLcfgCommonEvent> LcfgCommonEvent;
