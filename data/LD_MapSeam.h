// The classes of the event and system units that the map tree and the map unit hold.
#pragma once
#include "data/LD_Event.h"
#include "data/LD_Music.h"

using TLcfMapEventList = TLcfEvent;  // the map's events, with their pages
using TLcfMapMusic = TLcfMusic;      // a music reference, "(OFF)" when cleared
