// The classes that the map tree and the map unit hold but the event and system units define.
// Until those units are linked in, both keep their chunks as bytes; wiring them in is a matter
// of these two lines (the map event class of the event unit, the music reference of the system
// unit).
#pragma once
#include "data/LD_RawRecord.h"

using TLcfMapEventClass = TRawCatalogItem;  // an event of a map, with its pages
using TLcfMapMusicClass = TRawRecord;       // a music reference, "(OFF)" when cleared
