// The classes that the map tree and the map unit hold but the event and system units define.
// Until those units are linked in, both keep their chunks as bytes (they read and write back
// unchanged); wiring them in is a matter of these two lines: the event unit's list of map events
// (items with their pages) and the system unit's music reference.
#pragma once
#include "data/LD_RawRecord.h"

using TLcfMapEventList = TCatalogOf<TRawCatalogItem>;  // the map's events
using TLcfMapMusic = TRawRecord;                       // a music reference, "(OFF)" when cleared
