// The active-time battles' trials in the demo village: a healer's twin who leaves the party at
// 1 HP beside the field's crystal, so that its guards and the field's blobs can beat it.
#pragma once
#include "data/LD_Map.h"

namespace demo {

// The trial two tiles south of the start, met by walking into it.
void AddBattleTrialEvents(TLcfMap& Village);

}  // namespace demo
