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
    {
        "Held ungültig.",           "Süez. Technik ungültig.",  "Item ungültig.",
        "Gegner ungültig.",         "Gegnerteam ungültig.",     "Topographie ungültig.",
        "Attribut ungültig.",       "Status ungültig.",         "Animation ungültig.",
        "Switch ungültig.",         "Variable ungültig.",       "Common Event ungültig.",
        "Klassifikation ungültig.", "Kampfkommando ungültig.",  "Kampfdaten ungültig.",
        "Waffe ungültig",           "Kampfanimation ungültig.", "Grafik ungültig.",
        "Event ungültig.",          "Event Seite ungültig",
    },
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
    // The older edition's English table messages come with its own issue.
    {
        "Held ungültig.",           "Süez. Technik ungültig.",  "Item ungültig.",
        "Gegner ungültig.",         "Gegnerteam ungültig.",     "Topographie ungültig.",
        "Attribut ungültig.",       "Status ungültig.",         "Animation ungültig.",
        "Switch ungültig.",         "Variable ungültig.",       "Common Event ungültig.",
        "Klassifikation ungültig.", "Kampfkommando ungültig.",  "Kampfdaten ungültig.",
        "Waffe ungültig",           "Kampfanimation ungültig.", "Grafik ungültig.",
        "Event ungültig.",          "Event Seite ungültig",
    },
};

TEdition Current = TEdition::Nova;

}  // namespace

void SetEdition(TEdition E) { Current = E; }
TEdition Edition() { return Current; }
const TEditionInfo& EditionInfo(TEdition E) { return E == TEdition::Nova ? NovaInfo : PrimeInfo; }
const TEditionInfo& EditionInfo() { return EditionInfo(Current); }
