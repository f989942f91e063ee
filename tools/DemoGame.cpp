#include "tools/DemoGame.h"

#include <fstream>
#include <stdexcept>

#include "media/AuroraPng.h"
#include "media/AuroraXyz.h"
#include "tools/DemoImages.h"
#include "tools/DemoSounds.h"

namespace demo {

namespace {

class TWriter {
 public:
  explicit TWriter(const std::filesystem::path& Folder) : FFolder(Folder) {}

  void File(const std::string& Relative, const std::vector<uint8_t>& Bytes) {
    const std::filesystem::path Path = FFolder / Relative;
    std::error_code Error;
    std::filesystem::create_directories(Path.parent_path(), Error);
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    Out.close();
    if (!Out) throw std::runtime_error("cannot write " + Path.string());
  }

  void Image(const char* Folder, const char* Name, const TCanvas& C, bool Xyz = false) {
    const std::string Relative = std::string(Folder) + "/" + Name + (Xyz ? ".xyz" : ".png");
    File(Relative, Xyz ? WriteXyz(C.Bitmap()) : WritePng(C.Bitmap()));
    Assets.push_back({TAssetKind::Image, Folder, Name, Relative, C.Width(), C.Height()});
  }

  void Sound(const char* Name, const std::vector<uint8_t>& Bytes) {
    const std::string Relative = std::string("Sound/") + Name + ".wav";
    File(Relative, Bytes);
    Assets.push_back({TAssetKind::Sound, "Sound", Name, Relative});
  }

  void Music(const char* Name, const std::vector<uint8_t>& Bytes) {
    const std::string Relative = std::string("Music/") + Name + ".mid";
    File(Relative, Bytes);
    Assets.push_back({TAssetKind::Music, "Music", Name, Relative});
  }

  std::vector<TAsset> Assets;

 private:
  std::filesystem::path FFolder;
};

void WriteSettings(TWriter& W) {
  const std::string Ini = std::string("[KAVREN]\r\nFullPackageFlag=1\r\nGameTitle=") + GameTitle + "\r\n";
  W.File("KAVREN.ini", std::vector<uint8_t>(Ini.begin(), Ini.end()));
}

void WriteImages(TWriter& W) {
  W.Image("System", SystemName, PaintSystem());
  W.Image("System2", System2Name, PaintSystem2());
  W.Image("ChipSet", ChipSetName, PaintChipSet());
  W.Image("CharSet", HeroSheetName, PaintCharSet(TCharSetKind::Heroes));
  W.Image("CharSet", PeopleSheetName, PaintCharSet(TCharSetKind::People));
  W.Image("CharSet", ObjectSheetName, PaintCharSet(TCharSetKind::Objects));
  W.Image("FaceSet", FaceSetName, PaintFaceSet());
  W.Image("Title", TitleName, PaintTitle());
  W.Image("GameOver", GameOverName, PaintGameOver());
  W.Image("Monster", MonsterName, PaintMonster());
  W.Image("Backdrop", BackdropName, PaintBackdrop(), true);
  W.Image("Battle", AnimationName, PaintBattleAnimation());
}

// Slot order of SystemSoundNames.
const TEffect Effects[12] = {
    {"Cursor", 100, 1320, 1320, 0}, {"Decision", 150, 880, 1320, 0, 2},   {"Cancel", 150, 660, 440, 0, 2},
    {"Buzzer", 250, 140, 130, 0.1}, {"BattleStart", 300, 220, 1200, 0.3}, {"Escape", 300, 1000, 200, 0.2},
    {"EnemyAttack", 200, 0, 0, 1},  {"EnemyDamage", 150, 180, 90, 0.7},   {"ActorDamage", 200, 120, 60, 0.6},
    {"Evasion", 120, 800, 1600, 0}, {"EnemyDefeat", 300, 400, 60, 0.5},   {"ItemUse", 300, 660, 1100, 0, 3},
};

void WriteSounds(TWriter& W) {
  for (size_t I = 0; I < SystemSoundNames.size(); ++I)
    W.Sound(SystemSoundNames[I], WriteWave(SynthesizeEffect(Effects[I]), 1, EffectRate));
}

// Four bars each: a melody over a bass line. C major for the title and the map, A minor for battle.
std::vector<TTune> Tunes() {
  return {
      {TitleMusicName,
       1,
       84,
       8,
       {{0,
         48,
         96,
         {{72, 2},
          {76, 2},
          {79, 4},
          {77, 2},
          {76, 2},
          {74, 4},
          {72, 2},
          {74, 2},
          {76, 2},
          {79, 2},
          {77, 4},
          {72, 4}}},
        {1, 32, 80, {{48, 8}, {53, 8}, {55, 8}, {48, 8}}}}},
      {FieldMusicName,
       0,
       112,
       -1,
       {{0,
         73,
         90,
         {{67, 1},
          {69, 1},
          {71, 2},
          {72, 2},
          {71, 2},
          {69, 2},
          {67, 2},
          {64, 4},
          {65, 2},
          {67, 2},
          {69, 2},
          {67, 2},
          {65, 2},
          {64, 2},
          {62, 2},
          {60, 2}}},
        {1, 33, 80, {{48, 4}, {55, 4}, {53, 4}, {48, 4}, {53, 4}, {55, 4}, {43, 4}, {48, 4}}}}},
      {BattleMusicName,
       0,
       150,
       -1,
       {{0,
         81,
         100,
         {{69, 1},
          {69, 1},
          {72, 2},
          {69, 1},
          {76, 1},
          {74, 2},
          {72, 1},
          {71, 1},
          {69, 2},
          {67, 2},
          {69, 1},
          {69, 1},
          {72, 2},
          {76, 2},
          {77, 2},
          {76, 4},
          {0, 2},
          {69, 2}}},
        {1,
         38,
         90,
         {{45, 2},
          {45, 2},
          {45, 2},
          {45, 2},
          {41, 2},
          {41, 2},
          {43, 2},
          {43, 2},
          {45, 2},
          {45, 2},
          {45, 2},
          {45, 2},
          {41, 2},
          {43, 2},
          {45, 4}}},
        {9,
         0,
         100,
         {{36, 2},
          {42, 2},
          {38, 2},
          {42, 2},
          {36, 2},
          {42, 2},
          {38, 2},
          {42, 2},
          {36, 2},
          {42, 2},
          {38, 2},
          {42, 2},
          {36, 2},
          {42, 2},
          {38, 2},
          {38, 2}}}}},
  };
}

void WriteMusic(TWriter& W) {
  for (const TTune& T : Tunes()) W.Music(T.Name, WriteMidi(T));
}

}  // namespace

std::vector<TAsset> MakeDemoGame(const std::filesystem::path& Folder) {
  TWriter W(Folder);
  WriteSettings(W);
  // The data files come here, each written by its record classes' own SaveToStream:
  // "KAVREN.ldb" (the database), "KAVREN.lmt" (the map tree with its start position) and the
  // two map units "Map0001.lmu" (the StartMapWidth x StartMapHeight start map) and
  // "Map0002.lmu" (the FieldMapWidth x FieldMapHeight scrolling one). They name the media below by the names
  // in DemoGame.h.
  WriteImages(W);
  WriteSounds(W);
  WriteMusic(W);
  return W.Assets;
}

}  // namespace demo
