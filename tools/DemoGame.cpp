/*
 * Builds a complete game folder under one root directory. MakeDemoGame first writes the settings
 * file, then the database and maps with the requested edition switched in only for that step. It
 * then writes the pictures, sounds, music and movie through a TWriter. The TWriter creates any
 * folder it needs, throws when a file cannot be written, and records every media file it writes as
 * a TAsset. The returned list follows that write order, so images come first and the movie last.
 */
#include "tools/DemoGame.h"

#include <fstream>
#include <stdexcept>

#include "data/Edition.h"
#include "media/AuroraPng.h"
#include "media/AuroraXyz.h"
#include "tools/DemoBattle.h"
#include "tools/DemoData.h"
#include "tools/DemoImages.h"
#include "tools/DemoMedia.h"
#include "tools/DemoPrimeWorld.h"
#include "tools/DemoSounds.h"

namespace demo {

namespace {

// Writes files beneath one game folder and appends a TAsset for each media file, in call order;
// File by itself records nothing, so the settings file never appears in Assets.
class TWriter {
 public:
  explicit TWriter(const std::filesystem::path& Folder) : FFolder(Folder) {}

  void File(const std::string& Relative, const std::vector<uint8_t>& Bytes) {
    const std::filesystem::path Path = FFolder / Relative;
    std::error_code Error;
    // A directory error is not reported here: if the folder is still missing, the stream below
    // fails and the check after close throws with the file's path.
    std::filesystem::create_directories(Path.parent_path(), Error);
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    // Closing before the check makes a failed final flush count as a write failure too.
    Out.close();
    if (!Out) throw std::runtime_error("cannot write " + Path.string());
  }

  // Xyz selects the XYZ encoder and extension instead of PNG; in WriteImages only the backdrop
  // passes it.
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

  // WriteMovie writes straight to the path, so only the directory is prepared here; the size
  // recorded comes from Spec, not from the written file.
  void Movie(const char* Name, const TMovieSpec& Spec) {
    const std::string Relative = std::string("Movie/") + Name + (Spec.Avi ? ".avi" : ".mpg");
    const std::filesystem::path Path = FFolder / Relative;
    std::error_code Error;
    std::filesystem::create_directories(Path.parent_path(), Error);
    WriteMovie(Path.string(), Spec);
    Assets.push_back({TAssetKind::Movie, "Movie", Name, Relative, Spec.Width, Spec.Height});
  }

  std::vector<TAsset> Assets;

 private:
  std::filesystem::path FFolder;
};

// The ini uses CRLF line ends, and its game title is the edition's own, from GameTitle.
void WriteSettings(TWriter& W, TEdition For) {
  const std::string Ini =
      std::string("[KAVREN]\r\nFullPackageFlag=1\r\nGameTitle=") + GameTitle(For) + "\r\n";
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
  W.Image("BattleCharSet", BattlerSheetName, PaintBattlers());
  W.Image("Backdrop", BackdropName, PaintBackdrop(), true);
  W.Image("Battle", AnimationName, PaintBattleAnimation());
  W.Image("Battle", HealAnimationName, PaintHealAnimation());
  W.Image("Picture", ShowPictureName, PaintShowPicture());
}

// Slot order of SystemSoundNames.
const TEffect Effects[12] = {
    {"Cursor", 100, 1320, 1320, 0}, {"Decision", 150, 880, 1320, 0, 2},   {"Cancel", 150, 660, 440, 0, 2},
    {"Buzzer", 250, 140, 130, 0.1}, {"BattleStart", 300, 220, 1200, 0.3}, {"Escape", 300, 1000, 200, 0.2},
    {"EnemyAttack", 200, 0, 0, 1},  {"EnemyDamage", 150, 180, 90, 0.7},   {"ActorDamage", 200, 120, 60, 0.6},
    {"Evasion", 120, 800, 1600, 0}, {"EnemyDefeat", 300, 400, 60, 0.5},   {"ItemUse", 300, 660, 1100, 0, 3},
};

// A bright chime stepping up, unlike any blow.
const TEffect HealEffect = {HealSoundName, 300, 990, 1980, 0, 4};

// Effects[I] is paired with SystemSoundNames[I], so both tables must keep the same slot order; the
// heal chime follows the twelve system sounds.
void WriteSounds(TWriter& W) {
  for (size_t I = 0; I < SystemSoundNames.size(); ++I)
    W.Sound(SystemSoundNames[I], WriteWave(SynthesizeEffect(Effects[I]), 1, EffectRate));
  W.Sound(HealSoundName, WriteWave(SynthesizeEffect(HealEffect), 1, EffectRate));
}

// Notes written as "c5/2": a letter, an optional "#", the octave (c4 is key 60) and the length in
// eighths; "r/2" is a rest.
std::vector<TNote> Notes(const std::string& Text) {
  // Indexed by letter minus 'a', giving the semitone above C: a is 9, c is 0, g is 7.
  static constexpr int Semitone[7] = {9, 11, 0, 2, 4, 5, 7};  // a to g
  std::vector<TNote> Out;
  size_t I = 0;
  while (I < Text.size()) {
    if (Text[I] == ' ') {
      ++I;
      continue;
    }
    int Key = 0;
    if (Text[I] == 'r') {
      ++I;
    } else {
      Key = Semitone[Text[I++] - 'a'];
      if (Text[I] == '#') ++Key, ++I;
      // Octave digit plus one, times 12: "c5" gives 0 + 72 = 72, "f#2" gives 5 + 1 + 36 = 42. The
      // octave and the length are each read as a single digit.
      Key += 12 * (Text[I++] - '0' + 1);
    }
    // Steps over the "/" without checking it; a rest keeps key 0 and only its length matters.
    ++I;  // "/"
    Out.push_back({uint8_t(Key), uint8_t(Text[I++] - '0')});
  }
  return Out;
}

// Four bars each: a melody over a bass line. C major for the title and the map, A minor with
// drums for battle. The title loops from its second bar.
std::vector<TTune> Tunes() {
  // One bar of eight eighths on keys 36, 42, 38, 42; three copies plus a closing bar ending on 38,
  // 38 fill the four bars.
  const std::string DrumBar = "c2/2 f#2/2 d2/2 f#2/2 ";
  // Every part adds up to 32 eighths, four bars of eight; the title melody, for instance, is
  // 2+2+4+2+2+4 then 2+2+2+2+4+4. The drum part is the one on channel 9.
  return {
      {TitleMusicName,
       1,
       84,
       8,
       {{0, 48, 96, Notes("c5/2 e5/2 g5/4 f5/2 e5/2 d5/4 c5/2 d5/2 e5/2 g5/2 f5/4 c5/4")},
        {1, 32, 80, Notes("c3/8 f3/8 g3/8 c3/8")}}},
      {FieldMusicName,
       0,
       112,
       -1,
       {{0, 73, 90, Notes("g4/1 a4/1 b4/2 c5/2 b4/2 a4/2 g4/2 e4/4 f4/2 g4/2 a4/2 g4/2 f4/2 e4/2 d4/2 c4/2")},
        {1, 33, 80, Notes("c3/4 g3/4 f3/4 c3/4 f3/4 g3/4 g2/4 c3/4")}}},
      {BattleMusicName,
       0,
       150,
       -1,
       {{0, 81, 100,
         Notes("a4/1 a4/1 c5/2 a4/1 e5/1 d5/2 c5/1 b4/1 a4/2 g4/2 a4/1 a4/1 c5/2 e5/2 f5/2 e5/4 r/2 a4/4")},
        {1, 38, 90, Notes("a2/2 a2/2 a2/2 a2/2 f2/2 f2/2 g2/2 g2/2 a2/2 a2/2 a2/2 a2/2 f2/2 g2/2 a2/4")},
        {9, 0, 100, Notes(DrumBar + DrumBar + DrumBar + "c2/2 f#2/2 d2/2 d2/2")}}},
  };
}

void WriteMusic(TWriter& W) {
  for (const TTune& T : Tunes()) W.Music(T.Name, WriteMidi(T));
}

// The files are the given edition's whichever edition the process has chosen.
void WriteDataFiles(const std::filesystem::path& Folder, TEdition For) {
  // The edition is switched only for the data writers and put back on both the normal and the
  // throwing path, so the caller's edition survives a failed write.
  const TEdition Previous = Edition();
  SetEdition(For);
  try {
    WriteDataBase(Folder);
    WriteMapTree(Folder);
    WriteStartMap(Folder);
    WriteFieldMap(Folder);
  } catch (...) {
    SetEdition(Previous);
    throw;
  }
  SetEdition(Previous);
}

}  // namespace

// Settings, then data files, then media; the Prime edition adds one picture right after the
// standard images.
std::vector<TAsset> MakeDemoGame(const std::filesystem::path& Folder, TEdition For) {
  TWriter W(Folder);
  WriteSettings(W, For);
  WriteDataFiles(Folder, For);
  WriteImages(W);
  if (For == TEdition::Prime) W.Image("Picture", PrimeSealName, PaintPrimeSeal());
  WriteSounds(W);
  WriteMusic(W);
  W.Movie(ShowMovieName, ShowMovie());
  return W.Assets;
}

}  // namespace demo
