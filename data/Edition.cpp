/*
 * Holds the two editions' fixed names and messages as constant tables and picks one by a
 * process-wide current edition. SetEdition changes that edition, and every later call to
 * EditionInfo() follows it, including the default text of EReadError. EditionInfo(E) looks up a
 * given edition without changing the current one. The current edition starts as Nova, so code that
 * never calls SetEdition gets the Nova table.
 */
#include "data/Edition.h"

namespace {

// The attribute, battle animation and battler animation set texts are worded after the others.
const TTableMessages NovaTables = {
    .Player = "Held ungültig.",
    .Skill = "Süez. Technik ungültig.",
    .Item = "Item ungültig.",
    .Monster = "Gegner ungültig.",
    .MonGroup = "Gegnerteam ungültig.",
    .Ground = "Topographie ungültig.",
    .Attrib = "Attribut ungültig.",
    .Status = "Status ungültig.",
    .Animation = "Animation ungültig.",
    .Switch = "Switch ungültig.",
    .Variable = "Variable ungültig.",
    .CommonEvent = "Common Event ungültig.",
    .Job = "Klassifikation ungültig.",
    .BattleCMD = "Kampfkommando ungültig.",
    .CBAData = "Kampfdaten ungültig.",
    .CBAWeapon = "Waffe ungültig",
    .BattleMyCharacter = "Kampfanimation ungültig.",
    .Animation2 = "Grafik ungültig.",
    .Event = "Event ungültig.",
    .EventPage = "Event Seite ungültig",
    .EventCall = "Konnte Evnt nicht rufen.",
};

// These initializers are positional, so each value lands in the TEditionInfo member at the same
// place, and reordering that struct would silently move texts to other members.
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
    NovaTables,
    "kavren-nova",
};

// The older edition has no classes, battle commands nor battler animation sets, so those
// messages are never shown; the attribute table has no wording of its own and keeps the newer one.
const TTableMessages PrimeTables = {
    .Player = "Invalid Hero",
    .Skill = "Invalid Skill",
    .Item = "Invalid Item",
    .Monster = "Invalid Monster Chara",
    .MonGroup = "Invalid Monsters Group",
    .Ground = "Invalid Terrain",
    .Attrib = "Attribut ungültig.",
    .Status = "Invalid Condition",
    .Animation = "Invalid Name Of Battle Animations",
    .Switch = "Invalid Switch",
    .Variable = "Invalid Variable",
    .CommonEvent = "Invalid Common Event",
    .Job = "Klassifikation ungültig.",
    .BattleCMD = "Kampfkommando ungültig.",
    .CBAData = "Kampfdaten ungültig.",
    .CBAWeapon = "Waffe ungültig",
    .BattleMyCharacter = "Kampfanimation ungültig.",
    .Animation2 = "Grafik ungültig.",
    .Event = "Invalid Event Name",
    .EventPage = "Invalid Event Page",
    .EventCall = "Events Call Limit Exceeded",
};

// Uses the same field order as NovaInfo. Its read-error text becomes the default EReadError
// message while Prime is current.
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
    "Invalid Monsters Group",
    "Invalid ChipSet Name",
    "Invalid Map",
    PrimeTables,
    "kavren-prime",
};

}  // namespace

namespace edition_internal {
// Sits outside the anonymous namespace so it has external linkage and other translation units can
// name it.
TEdition Current = TEdition::Nova;
}  // namespace edition_internal

using edition_internal::Current;

void SetEdition(TEdition E) { Current = E; }
// Any value other than Nova maps to the Prime table.
const TEditionInfo& EditionInfo(TEdition E) { return E == TEdition::Nova ? NovaInfo : PrimeInfo; }
const TEditionInfo& EditionInfo() { return EditionInfo(Current); }
