#include "data/Edition.h"

namespace {

const TEditionInfo NovaInfo = {
    "Fablewright Nova",
    "YCYXHQQW",
    "XOFEKJJRVLL",
    "XOFEKJJRVL",
    "XOFEKJJRVL",
    "Software\\Halvorsund\\FBWNOVA",
    true,
    "Daten ungültig.",
    "Runtimepackage (RTP) nicht gefunden.",
    "Gegnerteam ungültig.",
    "Chipset ungültig.",
    "Map ungültig.",
};

// The older edition's messages and magics; its own issue fills in what is still the newer one's.
const TEditionInfo PrimeInfo = {
    "Fablewright Prime",
    "TestPlay",
    "LcfDataBase",
    "LcfMapTree",
    "LcfMapUnit",
    "Software\\Orvalis\\FBWPRIM",
    false,
    "Stream read error",
    "RunTime Package not found. Install Zabrin.exe",
    "Gegnerteam ungültig.",
    "Invalid ChipSet Name",
    "Invalid Map",
};

TEdition Current = TEdition::Nova;

}  // namespace

void SetEdition(TEdition E) { Current = E; }
TEdition Edition() { return Current; }
const TEditionInfo& EditionInfo(TEdition E) { return E == TEdition::Nova ? NovaInfo : PrimeInfo; }
const TEditionInfo& EditionInfo() { return EditionInfo(Current); }
