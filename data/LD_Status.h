// Conditions: their look, chances by rank, battle effects and messages.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/LD_Table.h"
#include "data/ObjectView.h"

class TLcfStatusItem : public TCatalogRecord<TLcfStatusItem> {
 public:
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  uint8_t Setting2;
  int32_t Color;     // colour of the name
  int32_t Priority;  // the shown condition has the highest; ties to the higher id
  uint8_t Setting5;
  std::array<int32_t, 5> Chances;  // percent for ranks 0..4
  int32_t Setting21, Setting22, Setting23, Setting30;
  std::array<bool, 4> Flags31;  // chunks 31..34
  int32_t HitRate;              // physical hit rate in percent while the condition lasts
  std::array<bool, 3> Flags36;  // chunks 36..38
  int32_t Setting39;
  bool Flag41;
  int32_t Setting42;
  bool Flag43;
  int32_t Setting44, Setting45, Setting46;
  std::array<std::string, 5> Messages;  // chunks 51..55
  std::array<int32_t, 8> Settings61;    // chunks 61..68

  // Condition 1 has other defaults for chunks 2 to 5.
  void Clear() override;
  // Condition 1 keeps no messages 53 and 54.
  void LoadFromStream(TByteReader& Stream) override;
  int32_t ChanceByRank(int32_t Rank) const {
    return Rank >= 0 && Rank < 5 ? Chances[static_cast<size_t>(Rank)] : 0;
  }
  static const TFieldTable<TLcfStatusItem>& Fields();
  // Chunks the older edition does not know.
  static std::span<const TChunkIdRun> PrimeLacks();
};

using TLcfStatus = TLcfTable<TLcfStatusItem, &TTableMessages::Status>;

extern TObjectView<TLcfStatus> LcfStatus;
// Number of conditions of the database; unlimited while there is none.
int32_t StatusCount();
