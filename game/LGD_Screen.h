// The effects that act on the whole map picture: the screen tone changing over time, the screen
// flash (once or repeating), the horizontal shake, the weather with its particles and fog, and a
// battle animation played on the map. Everything drawn on the map reads tone, flash and shake
// from here. One object, updated once per map frame and saved as one record of the save file.
//
// Shake modes have one meaning everywhere, the one the event command stores: 0 a shake of the
// given frames, 1 endless until stopped, 2 stop. A save that holds mode 2 therefore loads as a
// stopped shake.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "data/Catalog.h"
#include "data/ObjectView.h"
#include "media/AuroraBoard.h"
#include "media/AuroraSheet.h"
#include "media/GR_Animation.h"

// A real to the nearest integer, halves to even, clamped to the 32-bit range first so that a
// hostile value from a save cannot overflow.
int LcfgRound(double Value);

// What a map animation needs of the character it plays on (the hero, a vehicle or a map event).
class TLcfgScreenTarget {
 public:
  virtual ~TLcfgScreenTarget() = default;
  // The character's tile centre and feet on the screen, in pixels.
  virtual int ScreenX() const = 0;
  virtual int ScreenY() const = 0;
  virtual void StartFlash(int Red, int Green, int Blue, double Level, int Frames) = 0;
};

// A flash of the screen or of a character: colour channels and strength 0..31, over Frames.
struct TLcfgFlash {
  int32_t Red, Green, Blue, Strength, Frames;
};

// Finds the character a reference names (a TCharacterReference or a map event id); null when
// there is none.
using TLcfgTargetFinder = std::function<TLcfgScreenTarget*(int32_t Reference)>;

class TLcfgScreen : public TCatalogRecord<TLcfgScreen, TCatalogBaseItem> {
 public:
  static constexpr int ParticleCount = 255;
  // The older edition's particles: life, x and y only.
  static constexpr int PrimeParticleCount = 100;
  static constexpr int MaxWeatherStrength = 2;
  static constexpr int32_t EndlessShakeFrames = 65535;
  enum TFlashMode : int32_t { FlashOnce = 0, FlashRepeating = 1, FlashStopped = 2 };
  enum TShakeMode : int32_t { ShakeTimed = 0, ShakeEndless = 1, ShakeStop = 2 };
  enum TWeather : int32_t {
    WeatherNone = 0,
    WeatherRain = 1,
    WeatherSnow = 2,
    WeatherFog = 3,
    WeatherSand = 4
  };
  // The red flash of the party hurt on the map, by the terrain or by a condition.
  static constexpr TLcfgFlash HurtFlash{31, 10, 10, 20, 6};

  // Percent, 100 neutral.
  int32_t ToneTargetRed, ToneTargetGreen, ToneTargetBlue, ToneTargetSaturation;
  double ToneCurrentRed, ToneCurrentGreen, ToneCurrentBlue, ToneCurrentSaturation;
  int32_t ToneFrames;

  int32_t FlashMode;
  int32_t FlashRed, FlashGreen, FlashBlue;  // 0..31
  double FlashLevelNow;                     // 0..31
  int32_t FlashFrames;

  int32_t ShakeMode;
  int32_t ShakeStrength, ShakeSpeed;
  int32_t ShakeX, ShakeY;  // pixels; y is always 0
  int32_t ShakeFrames;

  int32_t WeatherOffsetX;  // 0..5119, 1/16 pixel
  int32_t WeatherOffsetY;  // 0..2559, 1/16 pixel
  int32_t AnimationId;
  int32_t AnimationTarget;   // a character reference
  int32_t AnimationCounter;  // game frames since the start
  bool AnimationPlaying;
  bool AnimationWholeScreen;
  int32_t Weather;
  int32_t WeatherStrength;  // 0..MaxWeatherStrength

  struct TParticle {
    int32_t Life = 0;  // frames
    int32_t X = 0, Y = 0;
    int32_t Opacity = 0;
    double AccumulatedX = 0, AccumulatedY = 0;
    double StepX = 0, StepY = 0;
  };

  TLcfgScreen();
  // A second screen beside First, for a load to fill: the same fixed sheets and target finder,
  // and no draws from the random generator.
  TLcfgScreen(TSpareOf, const TLcfgScreen& First);
  // The fog colours and strengths a clear leaves alone, from the screen From that stood before.
  void KeepAcrossLoad(const TLcfgScreen& From);
  ~TLcfgScreen() override;
  TLcfgScreen(const TLcfgScreen&) = delete;
  TLcfgScreen& operator=(const TLcfgScreen&) = delete;

  // Every saved field to its default, fresh particles, no map animation.
  void Clear() override;
  // Clears, reads the chunks, and brings the shake mode and weather strength into their ranges.
  void LoadFromStream(TByteReader& Stream) override;

  // The current tone and flash level, rounded.
  int ToneRed() const { return LcfgRound(ToneCurrentRed); }
  int ToneGreen() const { return LcfgRound(ToneCurrentGreen); }
  int ToneBlue() const { return LcfgRound(ToneCurrentBlue); }
  int ToneSaturation() const { return LcfgRound(ToneCurrentSaturation); }
  int FlashLevel() const { return LcfgRound(FlashLevelNow); }

  void StartTint(int Red, int Green, int Blue, int Saturation, int Frames);
  // Mode 2 stops the flash, as StopFlash does.
  void StartFlash(int Red, int Green, int Blue, int Level, int Frames, int Mode);
  void StopFlash();
  // Mode 1 shakes until stopped; mode 2 stops, as StopShake does.
  void StartShake(int Strength, int Speed, int Frames, int Mode);
  // The offset returns to 0 at the next update.
  void StopShake();
  // The strength is clamped to 0..MaxWeatherStrength.
  void SetWeather(int Type, int Strength);
  // Fog and sandstorm: the fog sheet's palette and the two layer opacities for the strength.
  void ApplyWeatherPalette();

  // The weather field follows the map's scrolling; n in 1/16 pixel.
  void ScrollDown(int N);
  void ScrollUp(int N);
  void ScrollLeft(int N);
  void ScrollRight(int N);

  // The map command passes Mirrored off. Raises the animation table's message for a missing id.
  void ShowAnimation(int32_t Id, bool Mirrored, int32_t TargetReference, bool WholeScreen);
  // After a load: a map animation that was playing is loaded again and its target found anew;
  // one whose id the database no longer has stops.
  void RebindAnimation();
  // Looks up animation targets; without one no animation has a target.
  void SetTargetFinder(TLcfgTargetFinder Finder) { FFindTarget = std::move(Finder); }
  TLcfgScreenTarget* AnimationTargetObject() const { return FTarget; }
  TLcfAnimationGraphic& AnimationGraphic() { return FAnimationGraphic; }

  void Update();
  void UpdateWeather();
  void DrawWeather(TAuroraBoard& Board);
  void DrawAnimation(TAuroraBoard& Board);

  // Numbered 1..ParticleCount.
  TParticle& Particle(int Number) { return FParticles[size_t(Number - 1)]; }
  int FogOpacity1() const { return FFogOpacity1; }
  int FogOpacity2() const { return FFogOpacity2; }
  TAuroraSheet& ParticleSheet() { return FParticleSheet; }
  TAuroraSheet& FogSheet() { return FFogSheet; }

  static const TFieldTable<TLcfgScreen>& Fields();
  // Chunks the older edition does not know.
  static std::span<const TChunkIdRun> PrimeLacks();

 private:
  void ClearParticles();
  void UpdateShake();
  void UpdateAnimation();
  void UpdateRain();
  void UpdateSnow();
  void UpdateSand();
  void DrawFalling(TAuroraBoard& Board, int Count, int MaxLife, int OpacityFactor,
                   const platform::Rect& Cell);
  void DrawFog(TAuroraBoard& Board);
  void DrawSand(TAuroraBoard& Board);
  void GiveScreenColours(TAuroraSheet& Sheet);
  // Loads the animation record into the graphic; false when the database has no such id.
  bool LoadAnimation(bool Mirrored, bool Required);
  void ResolveTarget();
  void SettleLoaded();

  std::array<TParticle, ParticleCount> FParticles;
  // What a repeating flash restarts with; not saved, so a loaded one repeats what was loaded.
  double FFlashRepeatLevel = 0;
  int32_t FFlashRepeatFrames = 0;
  int FFogOpacity1 = 0;
  int FFogOpacity2 = 0;
  TAuroraSheet FParticleSheet;
  TAuroraSheet FFogSheet;
  TLcfAnimationGraphic FAnimationGraphic;
  std::unique_ptr<TLcfAnimationSource> FAnimationSource;
  TLcfgTargetFinder FFindTarget;
  TLcfgScreenTarget* FTarget = nullptr;
};

// The one screen object; a cleared screen before it is made.
extern TObjectView<TLcfgScreen> LcfgScreen;
