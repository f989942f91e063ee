// The demo game's data files: the database, the map tree and the two map units, each written by
// its record classes' own writers. What the files hold is described where each is written.
#pragma once
#include <filesystem>

namespace demo {

inline constexpr const char* DataBaseFile = "KAVREN.ldb";
inline constexpr const char* MapTreeFile = "KAVREN.lmt";

inline constexpr int StartMapId = 1;  // the village, StartMapWidth x StartMapHeight
inline constexpr int FieldMapId = 2;  // the field, FieldMapWidth x FieldMapHeight, with encounters

// Ids the database and the events share.
inline constexpr int ChestSwitch = 1;          // on once the village chest is opened
inline constexpr int CrystalSwitch = 2;        // on once the crystal's guards are beaten
inline constexpr int GoldFoundVariable = 1;    // gold taken from chests
inline constexpr int VictoriesVariable = 2;    // battles won at the crystal
inline constexpr int BlessingCommonEvent = 1;  // heals the party; called by the village elder
inline constexpr int BlobTroop = 1;            // met at random on the field and at the crystal
inline constexpr int CrystalEvent = 3;         // the crystal's event on the field; its page 1 fights
// Where a party beaten by the crystal's guards wakes: on the lake's southern shore, facing the
// water.
inline constexpr int WakeX = 30, WakeY = 13;
inline constexpr int PotionItem = 1, SwordItem = 2, ArmourItem = 3;
inline constexpr int BurstAnimation = 1;  // blows: the sword's, and the bare hand's by default
inline constexpr int HealAnimation = 2;   // the healing skill's

// Each writes its file into Folder (which must exist) and raises the data files' open error,
// naming the file, when it cannot. The database writer creates a database object of its own,
// so no other may exist while it runs.
void WriteDataBase(const std::filesystem::path& Folder);
void WriteMapTree(const std::filesystem::path& Folder);
void WriteStartMap(const std::filesystem::path& Folder);
void WriteFieldMap(const std::filesystem::path& Folder);

}  // namespace demo
