// The demo game: a small game folder made only of our own drawn pictures and generated sounds,
// with FullPackageFlag set so that it needs no runtime package.
#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Edition.h"

namespace demo {

// The window title: each edition's demo says which edition it is.
inline constexpr const char* GameTitle(TEdition For) {
  return For == TEdition::Prime ? "KAVREN Prime Demo" : "KAVREN Nova Demo";
}

// What the game's data files name; the database and maps use these names.
inline constexpr const char* SystemName = "System";          // folder "System"
inline constexpr const char* System2Name = "System2";        // folder "System2"
inline constexpr const char* ChipSetName = "World";          // folder "ChipSet"
inline constexpr const char* HeroSheetName = "Heroes";       // folder "CharSet"
inline constexpr const char* PeopleSheetName = "People";     // folder "CharSet"
inline constexpr const char* ObjectSheetName = "Objects";    // folder "CharSet"
inline constexpr const char* FaceSetName = "Faces";          // folder "FaceSet"
inline constexpr const char* TitleName = "Title";            // folder "Title"
inline constexpr const char* GameOverName = "GameOver";      // folder "GameOver"
inline constexpr const char* MonsterName = "Blob";           // folder "Monster"
inline constexpr const char* BackdropName = "Meadow";        // folder "Backdrop", an XYZ picture
inline constexpr const char* AnimationName = "Burst";        // folder "Battle"
inline constexpr const char* HealAnimationName = "Sparkle";  // folder "Battle"
inline constexpr const char* TitleMusicName = "Title";       // folder "Music"
inline constexpr const char* FieldMusicName = "Field";       // folder "Music"
inline constexpr const char* BattleMusicName = "Battle";     // folder "Music"
// The system sounds in slot order: cursor, decision, cancel, buzzer, battle start, escape,
// enemy attack, enemy damaged, actor damaged, evasion, enemy defeated, item use (folder "Sound").
inline constexpr std::array<const char*, 12> SystemSoundNames = {
    "Cursor",      "Decision",    "Cancel",      "Buzzer",  "BattleStart", "Escape",
    "EnemyAttack", "EnemyDamage", "ActorDamage", "Evasion", "EnemyDefeat", "ItemUse"};
inline constexpr const char* HealSoundName = "Heal";  // folder "Sound", the heal's chime

// Map sizes the maps are to be written with.
inline constexpr int StartMapWidth = 20, StartMapHeight = 15;
inline constexpr int FieldMapWidth = 40, FieldMapHeight = 30;

enum class TAssetKind { Image, Sound, Music, Movie };

// One media file the builder wrote: its folder and base name as the data names it, and its
// path relative to the game folder.
struct TAsset {
  TAssetKind Kind;
  std::string Folder;
  std::string Name;
  std::string File;
  int Width = 0, Height = 0;  // images and movies
};

// Writes the demo game into Folder (created when missing; files already there are overwritten,
// others left alone): the settings, the data files of DemoData.h for the edition For (whichever
// edition the process runs, which it keeps) and the media, and returns
// every media file written, in the order written. Throws std::runtime_error naming the file that
// cannot be written. The database is written through a database object of its own, so no other
// may exist during the call.
std::vector<TAsset> MakeDemoGame(const std::filesystem::path& Folder, TEdition For = TEdition::Nova);

}  // namespace demo
