/*
 * Holds the map screen's lasting effect state: tone tint, flash, shake, weather scroll offsets,
 * weather particles and one map animation. That state is read and written through a field table.
 * Event commands set targets and frame counts through the Start, Stop and Set methods. Update then
 * counts the frames down, eases tone and flash, swings the shake and steps the animation and
 * particles, and the Draw methods read the result with the shake added. Under PrimeRules the older
 * edition skips fog, sand, repeating flash and endless shake, and takes fewer draws from the
 * shared random generator, so the number and order of Random calls matter.
 */
#include "game/LGD_Screen.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

#include "data/Edition.h"
#include "data/LD_Animation.h"
#include "data/Random.h"

TObjectView<TLcfgScreen> LcfgScreen;

// A NaN gives 0, and the value is clamped to the int range first so the conversion cannot
// overflow; under the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and
// 3.5 gives 4.
int LcfgRound(double Value) {
  if (std::isnan(Value)) return 0;
  return int(std::nearbyint(std::clamp(Value, -2147483648.0, 2147483647.0)));
}

namespace {

constexpr int FieldWidth = 320;  // the weather field repeats every 320 x 160 pixels
constexpr int FieldHeight = 160;
constexpr int OffsetXRange = 5120;  // the field's width in 1/16 pixel
// The field's height in 1/16 pixel, 160 times 16.
constexpr int OffsetYRange = 2560;

// Rects run left, top, right, bottom: rain is the 6 x 24 streak at the top of the particle sheet,
// snow the 2 x 2 block in rows 24 and 25, and fog the top 16 x 16 of the fog sheet.
constexpr platform::Rect RainCell{0, 0, 6, 24};
constexpr platform::Rect SnowCell{0, 24, 2, 26};
constexpr platform::Rect FogCell{0, 0, 16, 16};

// Fog layer opacities by strength.
constexpr std::array<int, 3> FogLayer1 = {32, 64, 96};
// Both tables are indexed by the clamped weather strength, so they need an entry for every
// strength up to MaxWeatherStrength.
constexpr std::array<int, 3> FogLayer2 = {64, 80, 160};

struct TRgb {
  uint8_t R, G, B;
};
// These go to palette slots 1 to 3, the values the mottled fog pixels hold; the sand palette fills
// slots 1 to 7, so a sandstorm's fog takes its first three colours and the grains take slots 4 to
// 7.
constexpr std::array<TRgb, 3> FogPalette = {{{255, 255, 255}, {240, 240, 240}, {230, 230, 230}}};
constexpr std::array<TRgb, 7> SandPalette = {{{240, 240, 180},
                                              {230, 230, 170},
                                              {220, 220, 160},
                                              {255, 255, 240},
                                              {255, 255, 32},
                                              {255, 180, 32},
                                              {255, 32, 32}}};

// C++ % keeps the sign of the dividend, so the second add and % map negatives into 0..Range-1:
// Wrap(-3, 16) gives (-3 + 16) % 16 = 13. The int64 argument lets callers add a step without int
// overflow.
int Wrap(int64_t Value, int Range) { return int(((Value % Range) + Range) % Range); }

}  // namespace

// Each entry pairs a chunk id with a member and its default; the static table is built once. Ids
// 20 and 30 are the ones PrimeLacks reports.
const TFieldTable<TLcfgScreen>& TLcfgScreen::Fields() {
  using R = TLcfgScreen;
  static const TFieldTable<R> Table = {
      IntField(1, &R::ToneTargetRed, 100),
      IntField(2, &R::ToneTargetGreen, 100),
      IntField(3, &R::ToneTargetBlue, 100),
      IntField(4, &R::ToneTargetSaturation, 100),
      RealField(11, &R::ToneCurrentRed, 100.0),
      RealField(12, &R::ToneCurrentGreen, 100.0),
      RealField(13, &R::ToneCurrentBlue, 100.0),
      RealField(14, &R::ToneCurrentSaturation, 100.0),
      IntField(15, &R::ToneFrames, 0),
      IntField(20, &R::FlashMode, 0),
      IntField(21, &R::FlashRed, 0),
      IntField(22, &R::FlashGreen, 0),
      IntField(23, &R::FlashBlue, 0),
      RealField(24, &R::FlashLevelNow, 0.0),
      IntField(25, &R::FlashFrames, 0),
      IntField(30, &R::ShakeMode, 0),
      IntField(31, &R::ShakeStrength, 0),
      IntField(32, &R::ShakeSpeed, 0),
      IntField(33, &R::ShakeX, 0),
      IntField(34, &R::ShakeY, 0),
      IntField(35, &R::ShakeFrames, 0),
      IntField(41, &R::WeatherOffsetX, 0),
      IntField(42, &R::WeatherOffsetY, 0),
      IntField(43, &R::AnimationId, 0),
      IntField(44, &R::AnimationTarget, 0),
      IntField(45, &R::AnimationCounter, 0),
      BoolField(46, &R::AnimationPlaying, false),
      BoolField(47, &R::AnimationWholeScreen, false),
      IntField(48, &R::Weather, 0),
      IntField(49, &R::WeatherStrength, 0),
  };
  return Table;
}

TLcfgScreen::TLcfgScreen() {
  // A rain streak running from top right to bottom left, and a 2 x 2 snow flake under it.
  FParticleSheet.SetSize(6, 26);
  FParticleSheet.SetTransparent(true);
  FParticleSheet.SetPaletteEntry(1, 255, 255, 255);
  // Row / 4 moves the pixel one column left every four rows: rows 0 to 3 use column 5 and rows 20
  // to 23 use column 0.
  for (int Row = 0; Row < 24; ++Row) FParticleSheet.ScanLine(Row)[5 - Row / 4] = 1;
  FParticleSheet.FillRect(SnowCell, 1);
  // Runs after the pixels and palette entry are set, so that the colour table matches them.
  FParticleSheet.RebuildColorTable();

  // The older edition has no fog sheet, and so takes none of these draws from the generator
  // that every later random event depends on.
  if (PrimeRules()) return;
  // A 16 x 16 cell of mottled fog, and four sand grain colours under it.
  FFogSheet.SetSize(16, 18);
  // Takes 256 draws, one per pixel, each giving palette index 1, 2 or 3.
  for (int Row = 0; Row < 16; ++Row)
    for (int Col = 0; Col < 16; ++Col) FFogSheet.ScanLine(Row)[Col] = uint8_t(Random(3) + 1);
  // Columns 0 to 3 of rows 16 and 17 hold indices 4 to 7, so each column is one 1 x 2 grain of its
  // own colour, picked in DrawSand by I % 4.
  for (int Row = 16; Row < 18; ++Row)
    for (int Col = 0; Col < 4; ++Col) FFogSheet.ScanLine(Row)[Col] = uint8_t(4 + Col);
  FFogSheet.RebuildColorTable();
}

// Copies the target lookup and both sheets' pixels, transparency and palette from First, and draws
// no random numbers, so making a spare leaves the generator where it was.
TLcfgScreen::TLcfgScreen(TSpareOf, const TLcfgScreen& First) : FFindTarget(First.FFindTarget) {
  for (auto [Sheet, From] :
       {std::pair{&FParticleSheet, &First.FParticleSheet}, {&FFogSheet, &First.FFogSheet}}) {
    Sheet->SetSize(From->Width(), From->Height());
    Sheet->SetTransparent(From->Transparent());
    Sheet->DrawSheet(0, 0, From->GetBoundsRect(), *From);
    Sheet->Palette() = From->Palette();
    Sheet->RebuildColorTable();
  }
}

TLcfgScreen::~TLcfgScreen() = default;

// Fog opacities and the fog palette are not in the field table, so they are carried over from the
// screen that was live before the load. The colour table is rebuilt only when the palettes differ.
void TLcfgScreen::KeepAcrossLoad(const TLcfgScreen& From) {
  FFogOpacity1 = From.FFogOpacity1;
  FFogOpacity2 = From.FFogOpacity2;
  if (FFogSheet.Palette() == From.FFogSheet.Palette()) return;
  FFogSheet.Palette() = From.FFogSheet.Palette();
  FFogSheet.RebuildColorTable();
}

void TLcfgScreen::Clear() {
  TCatalogRecord::Clear();
  ClearParticles();
  FFlashRepeatLevel = 0;
  FFlashRepeatFrames = 0;
  // The graphic is detached before the source it points at is freed.
  FAnimationGraphic.SetAnimation(nullptr, false, true);
  FAnimationSource.reset();
  FTarget = nullptr;
}

// Refills the particles from a single batch of draws: life below 40, x below 320 and y below 160.
// For 100 used particles that is 300 draws, taken in particle order.
void TLcfgScreen::ClearParticles() {
  // The older edition has 100 particles; the rest stay empty and draw nothing.
  const size_t Used = PrimeRules() ? PrimeParticleCount : FParticles.size();
  // Each particle's life, x and y, drawn in that order.
  static constexpr int Ranges[] = {40, FieldWidth, FieldHeight};
  constexpr size_t PerParticle = std::size(Ranges);
  std::array<int, PerParticle * ParticleCount> Draws;
  // Only the used particles' share of the buffer is filled, so the older edition takes exactly 3 x
  // PrimeParticleCount draws.
  const std::span<int> Taken = std::span(Draws).first(PerParticle * Used);
  RandomDraws(Ranges, Taken);
  // Each particle is written once, whole.
  for (size_t I = 0; I < Used; ++I) {
    TParticle& P = FParticles[I];
    P = TParticle();
    P.Life = Taken[PerParticle * I];
    P.X = Taken[PerParticle * I + 1];
    P.Y = Taken[PerParticle * I + 2];
  }
  std::fill(FParticles.begin() + std::ptrdiff_t(Used), FParticles.end(), TParticle());
}

void TLcfgScreen::LoadFromStream(TByteReader& Stream) {
  TCatalogRecord::LoadFromStream(Stream);
  SettleLoaded();
}

// Makes loaded values consistent. A stopped shake becomes timed with no frames, the strength goes
// back into the tables' range and the offsets wrap into the field. A repeating flash will restart
// from the level and frames it had when it was saved.
void TLcfgScreen::SettleLoaded() {
  if (ShakeMode == ShakeStop) StopShake();
  WeatherStrength = std::clamp(WeatherStrength, 0, MaxWeatherStrength);
  WeatherOffsetX = Wrap(WeatherOffsetX, OffsetXRange);
  WeatherOffsetY = Wrap(WeatherOffsetY, OffsetYRange);
  FFlashRepeatLevel = FlashLevelNow;
  FFlashRepeatFrames = FlashFrames;
}

// ---- operations of the event commands

void TLcfgScreen::StartTint(int Red, int Green, int Blue, int Saturation, int Frames) {
  ToneTargetRed = Red;
  ToneTargetGreen = Green;
  ToneTargetBlue = Blue;
  ToneTargetSaturation = Saturation;
  ToneFrames = std::max(Frames, 0);
  // With no frames the tone jumps to the target now; otherwise Update eases toward it.
  if (ToneFrames > 0) return;
  ToneCurrentRed = Red;
  ToneCurrentGreen = Green;
  ToneCurrentBlue = Blue;
  ToneCurrentSaturation = Saturation;
}

void TLcfgScreen::StartFlash(int Red, int Green, int Blue, int Level, int Frames, int Mode) {
  // The older edition's flash has no mode: it always fades out once.
  if (PrimeRules()) Mode = FlashOnce;
  if (Mode == FlashStopped) {
    StopFlash();
    return;
  }
  FlashRed = Red;
  FlashGreen = Green;
  FlashBlue = Blue;
  FlashLevelNow = Level;
  FlashFrames = std::max(Frames, 0);
  FlashMode = Mode;
  // Saved so that Update can restart a repeating flash with the same level and length.
  FFlashRepeatLevel = FlashLevelNow;
  FFlashRepeatFrames = FlashFrames;
}

// The level is left as it is; with no frames left, the next Update subtracts the whole level and
// brings it to 0.
void TLcfgScreen::StopFlash() {
  FlashMode = FlashStopped;
  FlashFrames = 0;
}

void TLcfgScreen::StartShake(int Strength, int Speed, int Frames, int Mode) {
  // The older edition's shake has no mode: it ends when its frames run out.
  if (PrimeRules()) Mode = ShakeTimed;
  if (Mode == ShakeStop) {
    StopShake();
    return;
  }
  ShakeStrength = Strength;
  ShakeSpeed = Speed;
  ShakeFrames = std::max(Frames, 0);
  ShakeMode = Mode;
}

void TLcfgScreen::StopShake() {
  // The mode goes too: an endless shake would otherwise start its 65535 frames again.
  ShakeFrames = 0;
  ShakeMode = ShakeTimed;
}

void TLcfgScreen::SetWeather(int Type, int Strength) {
  Weather = Type;
  // The particle counts and the fog tables are made for these strengths; a larger one would
  // draw particles past the last.
  WeatherStrength = std::clamp(Strength, 0, MaxWeatherStrength);
  ApplyWeatherPalette();
}

// Only fog and sandstorm recolour the fog sheet; any other weather keeps its palette and
// opacities.
void TLcfgScreen::ApplyWeatherPalette() {
  if (PrimeRules()) return;
  const int S = std::clamp(WeatherStrength, 0, MaxWeatherStrength);
  if (Weather == WeatherFog) {
    for (size_t I = 0; I < FogPalette.size(); ++I)
      FFogSheet.SetPaletteEntry(int(I) + 1, FogPalette[I].R, FogPalette[I].G, FogPalette[I].B);
  } else if (Weather == WeatherSand) {
    for (size_t I = 0; I < SandPalette.size(); ++I)
      FFogSheet.SetPaletteEntry(int(I) + 1, SandPalette[I].R, SandPalette[I].G, SandPalette[I].B);
  } else {
    return;
  }
  FFogOpacity1 = FogLayer1[size_t(S)];
  FFogOpacity2 = FogLayer2[size_t(S)];
  FFogSheet.RebuildColorTable();
}

// Offsets are kept in 1/16 pixel and wrapped into the field: ScrollDown(32) from 0 gives -32,
// which wraps to 2528, or 158 pixels.
void TLcfgScreen::ScrollDown(int N) { WeatherOffsetY = Wrap(int64_t(WeatherOffsetY) - N, OffsetYRange); }
void TLcfgScreen::ScrollUp(int N) { WeatherOffsetY = Wrap(int64_t(WeatherOffsetY) + N, OffsetYRange); }
void TLcfgScreen::ScrollLeft(int N) { WeatherOffsetX = Wrap(int64_t(WeatherOffsetX) + N, OffsetXRange); }
void TLcfgScreen::ScrollRight(int N) { WeatherOffsetX = Wrap(int64_t(WeatherOffsetX) - N, OffsetXRange); }

// ---- map animation

void TLcfgScreen::ShowAnimation(int32_t Id, bool Mirrored, int32_t TargetReference, bool WholeScreen) {
  // The id is stored before LoadAnimation can throw, but AnimationPlaying is set only after the
  // load succeeds.
  AnimationId = Id;
  AnimationTarget = TargetReference;
  AnimationCounter = 0;
  LoadAnimation(Mirrored, true);
  ResolveTarget();
  AnimationPlaying = true;
  AnimationWholeScreen = WholeScreen;
}

// Rebuilds the source after a load from the saved id. A missing record stops the animation instead
// of throwing, and the rebuilt animation is not mirrored.
void TLcfgScreen::RebindAnimation() {
  if (!AnimationPlaying || AnimationId <= 0) return;
  if (!LoadAnimation(false, false)) {
    AnimationPlaying = false;
    return;
  }
  ResolveTarget();
}

bool TLcfgScreen::LoadAnimation(bool Mirrored, bool Required) {
  const TLcfAnimationItem* Record = nullptr;
  // A required record goes through ItemById and throws when it is missing; otherwise Find is used
  // and a miss returns false.
  Record = Required ? LcfAnimation->ItemById(AnimationId) : LcfAnimation->Find(AnimationId);
  if (!Record) {
    if (Required) throw ELcfTableError(EditionInfo().Tables.Animation);
    return false;
  }
  // The graphic keeps a pointer to the source: swap it in only after the graphic lets go.
  auto Source = std::make_unique<TLcfAnimationRecordSource>(*Record);
  FAnimationGraphic.SetAnimation(Source.get(), Mirrored, false);
  FAnimationSource = std::move(Source);
  return true;
}

void TLcfgScreen::ResolveTarget() {
  // A reference to an event the map does not have gives no target: the animation then flashes
  // and sounds but draws nowhere.
  FTarget = FFindTarget ? FFindTarget(AnimationTarget) : nullptr;
}

// ---- per frame

void TLcfgScreen::Update() {
  if (ToneFrames > 0) --ToneFrames;
  if (FlashFrames > 0) --FlashFrames;
  if (ShakeFrames > 0) --ShakeFrames;

  // D is the remaining frames plus one, so each step closes 1/D of the gap. From 100 toward 0 over
  // 4 frames the tone goes 75, 50, 25 and then reaches 0 as ToneFrames reaches 0.
  const double D = ToneFrames + 1.0;
  ToneCurrentRed += (ToneTargetRed - ToneCurrentRed) / D;
  ToneCurrentGreen += (ToneTargetGreen - ToneCurrentGreen) / D;
  ToneCurrentBlue += (ToneTargetBlue - ToneCurrentBlue) / D;
  ToneCurrentSaturation += (ToneTargetSaturation - ToneCurrentSaturation) / D;

  // Fades the same way; at zero frames the whole level goes in one step. A repeating flash then
  // reloads its saved level and frames.
  FlashLevelNow -= FlashLevelNow / (FlashFrames + 1.0);
  if (FlashFrames == 0 && FlashMode == FlashRepeating && !PrimeRules()) {
    FlashLevelNow = FFlashRepeatLevel;
    FlashFrames = FFlashRepeatFrames;
  }

  UpdateShake();
  UpdateAnimation();
  UpdateWeather();
}

void TLcfgScreen::UpdateShake() {
  if (ShakeFrames == 0 && ShakeMode == ShakeEndless && !PrimeRules()) {
    // The endless shake's round starts again; the swing holds still for this one frame.
    ShakeFrames = EndlessShakeFrames;
    return;
  }
  if (ShakeFrames == 0) {
    ShakeX = 0;
    ShakeY = 0;
    ShakeMode = ShakeTimed;
    return;
  }
  // Event data may hold any strength and speed: wide arithmetic keeps the swing defined.
  const int64_t Angle = (int64_t(ShakeFrames) * (int64_t(ShakeSpeed) + 2) * 4) % 256;
  const int64_t Target = LcfgRound(LookupCos(int(Angle)) * double(int64_t(ShakeStrength) * 2 + 1));
  const int64_t Step = int64_t(ShakeStrength) * ShakeSpeed / 4 + 1;
  // X moves toward the target by at most Step a frame: strength 4 and speed 3 give a step of 12 /
  // 4 + 1 = 4.
  const int64_t X = std::max(int64_t(ShakeX) - Step, std::min(int64_t(ShakeX) + Step, Target));
  ShakeX = int32_t(std::clamp<int64_t>(X, INT32_MIN, INT32_MAX));
  ShakeY = 0;
}

// Each frame of the animation lasts two ticks. With 5 frames, counters 1 to 9 show frames 0 to 4,
// and a counter of 10 ends it.
void TLcfgScreen::UpdateAnimation() {
  if (!AnimationPlaying) return;
  if (AnimationCounter < INT32_MAX) ++AnimationCounter;
  const int32_t Frames = FAnimationSource ? FAnimationSource->FrameCount() : 0;
  if (AnimationCounter >= 2 * int64_t(Frames)) {
    AnimationPlaying = false;
    return;
  }
  const int Frame = AnimationCounter / 2;
  const TAnimationFlash Screen = FAnimationGraphic.GetScreenFlash(Frame);
  // The flash is set with no frames, so the next Update's fade clears it and only the current
  // frame shows it.
  StartFlash(Screen.Red, Screen.Green, Screen.Blue, Screen.Strength, 0, FlashOnce);
  if (FTarget) {
    const TAnimationFlash Target = FAnimationGraphic.GetTargetFlash(Frame);
    FTarget->StartFlash(Target.Red, Target.Green, Target.Blue, Target.Strength, 0);
  }
  // Odd counters are the first tick of each frame, so each frame's sounds play once.
  if (AnimationCounter % 2 == 1) FAnimationGraphic.PlayFrameSounds(Frame);
}

// Fog has no per-frame step here; its counters advance in DrawFog.
void TLcfgScreen::UpdateWeather() {
  switch (Weather) {
    case WeatherRain:
      UpdateRain();
      break;
    case WeatherSnow:
      UpdateSnow();
      break;
    case WeatherSand:
      if (!PrimeRules()) UpdateSand();
      break;
    default:
      break;
  }
}

// All 100 particles are stepped whatever the strength. A dead one takes one draw and, one time in
// ten, two more. Particles left by ClearParticles with a life above 12 count down but are not
// drawn until they drop to 12.
void TLcfgScreen::UpdateRain() {
  for (int I = 1; I <= 100; ++I) {
    TParticle& P = Particle(I);
    if (P.Life > 0) {
      --P.Life;
      P.X -= 1;
      P.Y += 4;
    } else if (Random(10) == 0) {
      P.Life = 12;
      P.X = Random(FieldWidth);
      P.Y = Random(FieldHeight);
    }
  }
}

// A living flake takes two draws a frame and a dead one takes one, plus two more when it respawns.
void TLcfgScreen::UpdateSnow() {
  for (int I = 1; I <= 100; ++I) {
    TParticle& P = Particle(I);
    if (P.Life > 0) {
      --P.Life;
      P.X -= Random(2);
      P.Y += Random(2) + 2;
    } else if (Random(20) == 0) {
      P.Life = 30;
      P.X = Random(FieldWidth);
      P.Y = Random(FieldHeight);
    }
  }
}

// Grains start from particle 3, since particles 1 and 2 hold the fog counters.
void TLcfgScreen::UpdateSand() {
  for (int I = 3; I <= ParticleCount; ++I) {
    TParticle& P = Particle(I);
    if (P.Life > 0) {
      // The step adds up, so a grain speeds away from the centre.
      --P.Life;
      P.AccumulatedX += P.StepX;
      P.AccumulatedY += P.StepY;
      P.X += LcfgRound(P.AccumulatedX);
      P.Y += LcfgRound(P.AccumulatedY);
      // Opacity rises from 180 by 2 a frame; DrawSand caps it at 255.
      P.Opacity += 2;
    } else if (Random(10) == 0) {
      const double S = LookupSin(Random(127) + 1);
      const double C = LookupCos(Random(127) + 1);
      const int D = Random(80);
      P.Life = 80;
      // The angle runs from 1 to 127 and the distance from 16 to 95. Horizontal spread is doubled
      // and centred on x = 160.
      P.X = LcfgRound((D + 16) * S * 2) + 160;
      P.Y = LcfgRound((D + 16) * C);
      P.Opacity = 180;
      P.AccumulatedX = 0;
      P.AccumulatedY = 0;
      P.StepX = 2 * S;
      P.StepY = 2 * C;
    }
  }
}

// ---- drawing

void TLcfgScreen::GiveScreenColours(TAuroraSheet& Sheet) {
  // Hands the current tone and flash to the sheet's colour control, so weather is tinted like the
  // rest of the screen.
  Sheet.ColorControl1().SetAll(ToneRed(), ToneGreen(), ToneBlue(), ToneSaturation(), FlashRed, FlashGreen,
                               FlashBlue, FlashLevel(), true);
}

// Rain draws S x 40 + 20 particles, which is 100 at S = 2. Opacity is life times S + 5, so a fresh
// drop of life 12 gets 84.
void TLcfgScreen::DrawWeather(TAuroraBoard& Board) {
  const int S = std::clamp(WeatherStrength, 0, MaxWeatherStrength);
  switch (Weather) {
    case WeatherRain:
      DrawFalling(Board, S * 40 + 20, 12, S + 5, RainCell);
      break;
    case WeatherSnow:
      DrawFalling(Board, S * 40 + 20, 30, S + 7, SnowCell);
      break;
    case WeatherFog:
      // The older edition has neither fog nor sandstorm.
      if (!PrimeRules()) DrawFog(Board);
      break;
    case WeatherSand:
      if (PrimeRules()) break;
      DrawFog(Board);
      DrawSand(Board);
      break;
    default:
      break;
  }
}

void TLcfgScreen::DrawFalling(TAuroraBoard& Board, int Count, int MaxLife, int OpacityFactor,
                              const platform::Rect& Cell) {
  GiveScreenColours(FParticleSheet);
  // The offsets are stored in 1/16 pixel and divided down to pixels here.
  const int OffsetX = WeatherOffsetX / 16 + ShakeX;
  const int OffsetY = WeatherOffsetY / 16 + ShakeY;
  for (int I = 1; I <= Count; ++I) {
    const TParticle& P = Particle(I);
    if (P.Life < 1 || P.Life > MaxLife) continue;
    // Fresher particles are more opaque: a snowflake of life 30 at S = 0 gets 30 x 7 = 210.
    FParticleSheet.SetOpacity(P.Life * OpacityFactor);
    // The field repeats, so a particle shows in every copy that reaches the screen.
    for (int K = -1; K <= 1; ++K)
      for (int J = -1; J <= 2; ++J)
        Board.DrawSheet(P.X + OffsetX + K * FieldWidth, P.Y + OffsetY + J * FieldHeight, Cell,
                        FParticleSheet);
  }
}

void TLcfgScreen::DrawFog(TAuroraBoard& Board) {
  GiveScreenColours(FFogSheet);
  // The two draw counters live in the x fields of particles 1 and 2, which sandstorm grains
  // never use.
  const int T1 = Particle(1).X++;
  const int T2 = Particle(2).X++;
  FFogSheet.SetOpacity(FFogOpacity1);
  // The first layer moves right one pixel every 4 draws and repeats every 16 pixels: T1 = 100
  // gives 25 mod 16 = 9.
  const int Shift1 = Wrap(T1 / 4, 16);
  for (int Row = 0; Row <= 14; ++Row)
    for (int Col = -16; Col <= 19; ++Col)
      Board.DrawSheet(Col * 16 + Shift1 + ShakeX, Row * 16 + ShakeY, FogCell, FFogSheet);
  FFogSheet.SetOpacity(FFogOpacity2);
  // The second layer moves left one pixel every 8 draws and bobs vertically with a cosine of the
  // first counter.
  const int Shift2 = Wrap(T2 / 8, 16);
  const int Drift = LcfgRound(LookupCos(T1 / 32) * 8) - 4;
  for (int Row = -16; Row <= 15; ++Row)
    for (int Col = 0; Col <= 20; ++Col)
      Board.DrawSheet(Col * 16 - Shift2 + ShakeX, Row * 16 + Drift + ShakeY, FogCell, FFogSheet);
}

void TLcfgScreen::DrawSand(TAuroraBoard& Board) {
  // Grains run from 3 to 127 + 64 x S, so S = 0 draws particles 3 to 127.
  const int Last = 3 + std::clamp(WeatherStrength, 0, MaxWeatherStrength) * 64 + 124;
  for (int I = 3; I <= Last; ++I) {
    const TParticle& P = Particle(I);
    FFogSheet.SetOpacity(std::min(255, P.Opacity));
    Board.DrawSheet(P.X + ShakeX, P.Y + ShakeY, platform::Rect{I % 4, 16, I % 4 + 1, 18}, FFogSheet);
  }
}

void TLcfgScreen::DrawAnimation(TAuroraBoard& Board) {
  if (!AnimationPlaying || !FAnimationSource) return;
  const int Frame = AnimationCounter / 2;
  const bool Large = FAnimationSource->LargeCells();
  // A whole-screen animation follows the weather offsets and is tiled over the same 3 x 4 field
  // copies as falling weather.
  if (AnimationWholeScreen) {
    for (int K = -1; K <= 1; ++K)
      for (int J = -1; J <= 2; ++J)
        FAnimationGraphic.DrawFrame(Board, WeatherOffsetX / 16 + K * FieldWidth + ShakeX, Large, Frame,
                                    WeatherOffsetY / 16 + J * FieldHeight + ShakeY);
    return;
  }
  const auto* Record = LcfAnimation->Find(AnimationId);
  // A scope of 1 draws the frame centred at 160, 120, without any event.
  if (Record && Record->Scope == 1) {
    FAnimationGraphic.DrawFrame(Board, 160 + ShakeX, Large, Frame, 120 + ShakeY);
    return;
  }
  if (!FTarget) return;
  // Without a record the frame sits at the target's base. Top lifts it 24 pixels and middle lifts
  // it 12.
  const auto Position = Record ? TAnimationPosition(Record->Position) : TAnimationPosition::Bottom;
  const int Lift = Position == TAnimationPosition::Top ? 24 : Position == TAnimationPosition::Middle ? 12 : 0;
  FAnimationGraphic.DrawFrame(Board, FTarget->ScreenX() + ShakeX, Large, Frame,
                              FTarget->ScreenY() + ShakeY - Lift);
}

std::span<const TChunkIdRun> TLcfgScreen::PrimeLacks() {
  // These are the flash mode and shake mode chunks, the fields that StartFlash and StartShake
  // override under PrimeRules.
  static constexpr TChunkIdRun Runs[] = {{20, 20}, {30, 30}};
  return Runs;
}
