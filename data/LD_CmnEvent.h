// Common events: database events that run by their trigger or when called.
#pragma once
#include <cstdint>
#include <string>

#include "data/LD_EventScript.h"
#include "data/LD_Table.h"
#include "data/ObjectView.h"

class TLcfCommonEventItem : public TCatalogRecord<TLcfCommonEventItem, TLcfBaseEventPageItem> {
 public:
  using TClearedWhole = TLcfCommonEventItem;
  explicit TLcfCommonEventItem(int32_t Id = 0) : TCatalogRecord(Id, 21, 22) {}

  std::string Name;
  uint8_t Trigger;
  bool UseSwitch;  // the condition switch applies
  int32_t SwitchId;

  static const TFieldTable<TLcfCommonEventItem>& Fields();
};

using TLcfCommonEvent = TLcfTable<TLcfCommonEventItem, &TTableMessages::CommonEvent>;

extern TObjectView<TLcfCommonEvent> LcfCommonEvent;
