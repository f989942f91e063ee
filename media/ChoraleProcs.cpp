/*
 * Holds the built-in procedure table and a pointer to the bound one, which starts at the built-in
 * table.
 */
#include "media/ChoraleProcs.h"

#include "media/Chorale.h"

namespace {

// The table is filled by position, so its entries must stay in TChoraleProcs field order.
const TChoraleProcs BuiltIn = {
    ChoraleCreate,          ChoraleRelease,         ChoraleInitMidi,     ChoraleInitWave,
    ChoraleTermWave,        ChoraleFadeInMusic,     ChoraleFadeOutMusic, ChoraleSetMusicVolume,
    ChoraleSetMusicSpeed,   ChoraleSetMusicPanpot,  ChoralePlayMusic,    ChoraleStopMusic,
    ChoraleGetMusicPlaying, ChoraleGetMusicLooping, ChoralePlaySoundEx,  ChoraleStopSound,
    ChoraleReserveSound,    ChoraleCancelSound,     ChoraleGetMidiTick,
};

// Read by every Chorale() call, so a new binding takes effect on the next call.
const TChoraleProcs* Bound = &BuiltIn;

}  // namespace

const TChoraleProcs& BuiltInChorale() { return BuiltIn; }
const TChoraleProcs& Chorale() { return *Bound; }
void BindChorale(const TChoraleProcs* Procs) { Bound = Procs ? Procs : &BuiltIn; }
