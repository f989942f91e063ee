/*
 * Keeps an 8-bit indexed picture with a 256-entry palette and turns that palette, through the two
 * colour controls and the sheet's brightness, into a table of 5-6-5 colours. Setters only mark the
 * table stale; RebuildColorTable recomputes it from scratch and steps a version counter, while
 * RotateHue and CopyFromBitmap rebuild at once. Loaders clear the sheet, decode into a temporary
 * bitmap and copy its indices and palette in. Drawing, filling and the rectangle queries work on
 * indices only and clip to the sheet first.
 */
#include "media/AuroraSheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>

#include "media/AuroraBmp.h"
#include "media/AuroraImage.h"
#include "media/AuroraResource.h"
#include "media/AuroraXyz.h"

namespace {

// Sides beyond this are refused by the image readers anyway; the cap keeps width x height
// within memory.
constexpr int MaxSide = 1 << 15;

struct TSineTables {
  double Sin[256];
  double Cos[256];
  TSineTables() {
    for (int I = 0; I < 256; ++I) {
      Sin[I] = std::sin(I * std::numbers::pi / 128);
      Cos[I] = std::cos(I * std::numbers::pi / 128);
      // The library leaves a residue of about 1e-16 where the exact value is 0, which would
      // shift a quarter-turn rotation by a pixel when positions are truncated.
      if (I % 64 == 0) {
        Sin[I] = std::round(Sin[I]);
        Cos[I] = std::round(Cos[I]);
      }
    }
  }
};

// A function-local static is built on the first call, and C++ runs that construction once even
// with concurrent callers.
const TSineTables& Tables() {
  static const TSineTables T;
  return T;
}

// Round to nearest, halves to even.
double RoundEven(double V) {
  // Only an exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, 2.6 gives 3, and -0.5
  // gives 0 because floor is -1, which is odd.
  const double Down = std::floor(V), Diff = V - Down;
  if (Diff > 0.5) return Down + 1;
  if (Diff < 0.5) return Down;
  return std::fmod(Down, 2) == 0 ? Down : Down + 1;
}

int ClampByte(double V) { return int(std::clamp(RoundEven(V), 0.0, 255.0)); }

}  // namespace

// Masking with 255 wraps any index, so -1 reads entry 255 and 256 reads entry 0.
double LookupSin(int Index) { return Tables().Sin[Index & 255]; }
double LookupCos(int Index) { return Tables().Cos[Index & 255]; }

// Example: Pos -3, Len 10, Limit 5, Other 20 becomes Pos 0, Len 7, Other 23, and then the end at 7
// is cut to Len 5; a span wholly outside ends with Len at or below 0, which callers test.
void ClipSpan(int64_t& Pos, int64_t& Len, int64_t Limit, int64_t& Other) {
  if (Pos < 0) {
    Len += Pos;
    Other -= Pos;
    Pos = 0;
  }
  if (Pos + Len > Limit) Len = Limit - Pos;
}

// ---- colour controls

void TAuroraColorControl::Store(const int (&V)[8], bool Rebuild) {
  int* Fields[8] = {&FToneRed,  &FToneGreen,  &FToneBlue,  &FSaturation,
                    &FFlashRed, &FFlashGreen, &FFlashBlue, &FFlashStrength};
  // Only a real change marks the owner's table stale, so repeating the current settings costs no
  // rebuild.
  bool Changed = false;
  for (int I = 0; I < 8; ++I) Changed |= *Fields[I] != V[I];
  if (Changed) {
    for (int I = 0; I < 8; ++I) *Fields[I] = V[I];
    FOwner.MarkColorTableStale();
  }
  // A setter that stored without rebuilding must not leave the table stale for the next one
  // that asks to rebuild with the same values.
  if (Rebuild) FOwner.RebuildColorTableIfStale();
}

void TAuroraColorControl::Reset(bool Rebuild) { Store({100, 100, 100, 100, 0, 0, 0, 0}, Rebuild); }

// Keeps the current flash values, so a tone change does not cancel a running flash; SetFlash
// likewise keeps the tones.
void TAuroraColorControl::SetTone(int Red, int Green, int Blue, int Saturation, bool Rebuild) {
  Store({Red, Green, Blue, Saturation, FFlashRed, FFlashGreen, FFlashBlue, FFlashStrength}, Rebuild);
}

void TAuroraColorControl::SetFlash(int Red, int Green, int Blue, int Strength, bool Rebuild) {
  Store({FToneRed, FToneGreen, FToneBlue, FSaturation, Red, Green, Blue, Strength}, Rebuild);
}

void TAuroraColorControl::SetAll(int ToneRed, int ToneGreen, int ToneBlue, int Saturation, int FlashRed,
                                 int FlashGreen, int FlashBlue, int Strength, bool Rebuild) {
  Store({ToneRed, ToneGreen, ToneBlue, Saturation, FlashRed, FlashGreen, FlashBlue, Strength}, Rebuild);
}

// ---- sheet

TAuroraSheet::TAuroraSheet()
    : FColorControl1(std::make_unique<TAuroraColorControl>(*this)),
      FColorControl2(std::make_unique<TAuroraColorControl>(*this)) {}

void TAuroraSheet::SetSize(int Width, int Height) {
  if (Width == FWidth && Height == FHeight) return;
  FWidth = std::clamp(Width, 0, MaxSide);
  FHeight = std::clamp(Height, 0, MaxSide);
  // Reallocating zeroes every pixel, padding included, so the three bytes after the last pixel are
  // always readable zeros.
  FPixels.assign(size_t(FWidth) * size_t(FHeight) + ReadPadding, 0);
}

void TAuroraSheet::Clear() {
  // Zero bytes are the zero entries: each array goes in one block set.
  static_assert(std::is_trivially_copyable_v<TPaletteEntry> && sizeof(TPaletteEntry) == 4);
  // A sheet without pixels has an empty vector, so the memset is skipped there.
  if (!FPixels.empty()) std::memset(FPixels.data(), 0, FPixels.size());
  std::memset(static_cast<void*>(FPalette.data()), 0, sizeof FPalette);
  std::memset(FColorTable.data(), 0, sizeof FColorTable);
  ++FColorTableVersion;
  // The zeroed table is not what a rebuild of the zeroed palette gives when tones or
  // brightness are set, so the next rebuild request has work to do.
  FColorTableStale = true;
}

void TAuroraSheet::FreePixels() {
  // clear alone keeps the capacity; shrink_to_fit asks the vector to release the memory.
  FPixels.clear();
  FPixels.shrink_to_fit();
  FWidth = FHeight = 0;
}

void TAuroraSheet::SetPaletteEntry(int Index, uint8_t Red, uint8_t Green, uint8_t Blue) {
  // Out-of-range indices are ignored; the entry's fourth byte is left as it was.
  if (Index < 0 || Index > 255) return;
  auto& E = FPalette[size_t(Index)];
  E.Red = Red;
  E.Green = Green;
  E.Blue = Blue;
  FColorTableStale = true;
}

void TAuroraSheet::SetBrightness(int B) {
  // An unchanged value leaves the stale flag alone, so repeated calls with the same brightness
  // cost no rebuild.
  if (B == FBrightness) return;
  FBrightness = B;
  FColorTableStale = true;
}

void TAuroraSheet::RebuildColorTableIfStale() {
  if (FColorTableStale) RebuildColorTable();
}

void TAuroraSheet::RebuildColorTable() {
  const TAuroraColorControl& A = *FColorControl1;
  const TAuroraColorControl& B = *FColorControl2;
  // The two controls stack around 100: A at 120 and B at 90 give 110, and the sum is clamped to
  // 0..200.
  const int S = std::clamp(A.Saturation() + B.Saturation() - 100, 0, 200);
  const int Tone[3] = {std::clamp(A.ToneRed() + B.ToneRed() - 100, 0, 200),
                       std::clamp(A.ToneGreen() + B.ToneGreen() - 100, 0, 200),
                       std::clamp(A.ToneBlue() + B.ToneBlue() - 100, 0, 200)};
  // Top values of the 5-6-5 channels; raising a tone or brightness moves a channel part of the way
  // towards its top.
  const int Max[3] = {31, 63, 31};
  // Out-of-range flashes and brightness are clamped, so no channel can leave its bits.
  struct TFlash {
    int K, C[3];
  };
  const TAuroraColorControl* Controls[2] = {&A, &B};
  TFlash Flash[2];
  for (int I = 0; I < 2; ++I) {
    const TAuroraColorControl& F = *Controls[I];
    Flash[I].K = std::clamp(F.FlashStrength(), 0, 32);
    Flash[I].C[0] = std::clamp(F.FlashRed(), 0, 31);
    // Green is doubled to the 6-bit scale, so flash green 31 becomes 62.
    Flash[I].C[1] = 2 * std::clamp(F.FlashGreen(), 0, 31);
    Flash[I].C[2] = std::clamp(F.FlashBlue(), 0, 31);
  }
  const int Bright = std::clamp(FBrightness, 0, 200);
  // Neutral settings change no channel: each entry is its palette colour cut to 5-6-5 bits.
  const bool Neutral = S == 100 && Tone[0] == 100 && Tone[1] == 100 && Tone[2] == 100 && Flash[0].K <= 0 &&
                       Flash[1].K <= 0 && Bright == 100;
  // The plain path truncates each channel: palette (200, 100, 50) gives 25, 25 and 6.
  if (Neutral) {
    for (size_t Index = 0; Index < 256; ++Index) {
      const TPaletteEntry& P = FPalette[Index];
      FColorTable[Index] = uint16_t((P.Red >> 3) << 11 | (P.Green >> 2) << 5 | (P.Blue >> 3));
    }
    FColorTableStale = false;
    ++FColorTableVersion;
    return;
  }

  for (size_t Index = 0; Index < 256; ++Index) {
    const TPaletteEntry& P = FPalette[Index];
    int C[3] = {P.Red >> 3, P.Green >> 2, P.Blue >> 3};
    // A weighted grey level in mixed 5- and 6-bit units; green uses twice L wherever L stands for
    // it, because its channel has twice the range.
    const int L = (3 * C[0] + 3 * C[1] + C[2]) / 10;
    // Below 100 each channel slides towards grey: S 0 gives L for red and blue and 2L for green, S
    // 50 gives the midpoint.
    if (S < 100) {
      C[0] = (L * (100 - S) + S * C[0]) / 100;
      C[1] = ((100 - S) * 2 * L + S * C[1]) / 100;
      C[2] = (L * (100 - S) + S * C[2]) / 100;
    } else if (S > 100) {
      const int W = 200 - S, K = S - 100;
      C[0] = std::clamp((W * C[0] + K * (3 * C[0] - 2 * L)) / 100, 0, 31);
      C[1] = std::clamp((W * C[1] + K * (3 * C[1] - 4 * L)) / 100, 0, 63);
      C[2] = std::clamp((W * C[2] + K * (3 * C[2] - 2 * L)) / 100, 0, 31);
    }
    // Tone 150 on red 10 gives 10 + 50 x 21 / 100 = 20; tone 50 gives 5.
    for (int Ch = 0; Ch < 3; ++Ch) {
      const int T = Tone[Ch];
      if (T > 100)
        C[Ch] = C[Ch] + (T - 100) * (Max[Ch] - C[Ch]) / 100;
      else if (T < 100)
        C[Ch] = T * C[Ch] / 100;
    }
    // Each active flash mixes in its colour by K/32, control 1 first: K 16 with colour 31 over a
    // channel of 0 gives 496 / 32 = 15.
    for (const TFlash& F : Flash) {
      if (F.K <= 0) continue;
      for (int Ch = 0; Ch < 3; ++Ch) C[Ch] = (F.K * F.C[Ch] + (32 - F.K) * C[Ch]) / 32;
    }
    // Brightness comes last, so it scales the toned and flashed result: 50 on 31 gives 15.
    for (int Ch = 0; Ch < 3; ++Ch) {
      if (Bright < 100)
        C[Ch] = Bright * C[Ch] / 100;
      else if (Bright > 100)
        C[Ch] = C[Ch] + (Bright - 100) * (Max[Ch] - C[Ch]) / 100;
    }
    FColorTable[Index] = uint16_t(C[0] << 11 | C[1] << 5 | C[2]);
  }
  FColorTableStale = false;
  ++FColorTableVersion;
}

void TAuroraSheet::RotateHue(int Degrees) {
  // Hues are taken into 0..359 whatever the sign of the turn.
  const int Turn = ((Degrees % 360) + 360) % 360;
  // A turn of 0 skips the conversion, but the table is rebuilt either way.
  if (Degrees != 0) {
    // Entry 0 is skipped, so the index a transparent sheet leaves undrawn keeps its colour.
    for (size_t Index = 1; Index < 256; ++Index) {
      TPaletteEntry& E = FPalette[Index];
      const int R = E.Red, G = E.Green, B = E.Blue;
      const int V = std::max({R, G, B});
      const int D = V - std::min({R, G, B});
      // Saturation is the spread over the maximum on a 0..255 scale; grey entries (D 0) get S 0
      // and keep hue 0.
      const int S = V == 0 ? 0 : D * 255 / V;
      double H = 0;
      if (S != 0) {
        if (R == V)
          H = 60.0 * (G - B) / D;
        else if (G == V)
          H = 60.0 * (double(B - R) / D + 2);
        else
          H = 60.0 * (double(R - G) / D + 4);
        if (H < 0) H += 360;
      }
      // Example: pure red (255, 0, 0) turned by 120 has H 0 and Hue 120, so sector 2 with F 0, M 0
      // and N 0, giving (0, 255, 0).
      const int Hue = ((int(RoundEven(H + Turn)) % 360) + 360) % 360;
      double Out[3] = {double(V), double(V), double(V)};
      if (S > 0) {
        const double Sector = Hue / 60.0;
        const int I = int(std::trunc(Sector));
        const double F = Sector - std::trunc(Sector);
        // N is the smallest channel and M the part of the spread that the fraction F of the sector
        // adds to the rising or falling channel.
        const double Span = double(S) * V / 255;
        const double M = RoundEven(F * Span);
        const double N = V - Span;
        switch (I) {
          case 0:
            Out[0] = V, Out[1] = N + M, Out[2] = N;
            break;
          case 1:
            Out[0] = V - M, Out[1] = V, Out[2] = N;
            break;
          case 2:
            Out[0] = N, Out[1] = V, Out[2] = N + M;
            break;
          case 3:
            Out[0] = N, Out[1] = V - M, Out[2] = V;
            break;
          case 4:
            Out[0] = N + M, Out[1] = N, Out[2] = V;
            break;
          case 5:
            Out[0] = V, Out[1] = N, Out[2] = V - M;
            break;
          default:
            break;
        }
      }
      // Each rewritten entry gets 0 in its fourth byte.
      E = {uint8_t(ClampByte(Out[0])), uint8_t(ClampByte(Out[1])), uint8_t(ClampByte(Out[2])), 0};
    }
  }
  RebuildColorTable();
}

void TAuroraSheet::CopyFromBitmap(const TAuroraBitmap& Bitmap, int OriginX, int OriginY) {
  // The check comes before any change to the sheet.
  if (Bitmap.BitsPerPixel() != 8) throw EInvalidGraphic(MsgInvalidGraphic);
  // Without AutoSize the copy is cut to the sheet's own size and the rest of the sheet keeps its
  // pixels.
  if (FAutoSize) SetSize(Bitmap.Width(), Bitmap.Height());
  // Example: a 100-wide bitmap from OriginX 30 into a 50-wide sheet copies min(70, 50) = 50
  // columns; a Rows value at or below 0 copies nothing.
  const int Columns = std::min(Bitmap.Width() - OriginX, FWidth);
  const int Rows = std::min(Bitmap.Height() - OriginY, FHeight);
  // An origin left of or above the picture has nothing to copy from.
  if (OriginX >= 0 && OriginY >= 0 && Columns > 0)
    for (int I = 0; I < Rows; ++I)
      std::memcpy(ScanLine(I), Bitmap.ScanLine(OriginY + I) + OriginX, size_t(Columns));
  // The palette is taken even when no pixels were copied.
  FPalette = Bitmap.Palette();
  RebuildColorTable();
}

template <typename Loader>
void TAuroraSheet::LoadWith(bool RaiseErrors, Loader&& Load) {
  Clear();
  try {
    TAuroraBitmap Bitmap;
    // The bitmap lives only inside this call; the sheet keeps just the indices and palette copied
    // out of it.
    Load(Bitmap);
  } catch (const std::exception&) {
    // A failure part way leaves the sheet as cleared as it was before the attempt.
    Clear();
    // Only std::exception and its derived types are caught; with RaiseErrors the same exception
    // object is rethrown.
    if (RaiseErrors) throw;
  }
}

void TAuroraSheet::LoadFromFileAt(const std::string& FileName, int OriginX, int OriginY, bool RaiseErrors) {
  // An empty name clears the sheet and returns without error, even when RaiseErrors is set.
  if (FileName.empty()) {
    Clear();
    return;
  }
  LoadWith(RaiseErrors, [&](TAuroraBitmap& Bitmap) {
    LoadMediaImage(Bitmap, FileName);
    CopyFromBitmap(Bitmap, OriginX, OriginY);
  });
}

namespace {
std::span<const uint8_t> NeedResource(const std::string& Type, const std::string& Name) {
  auto Bytes = FindProgramResource(Type, Name);
  // A missing resource becomes an exception, so LoadWith handles it like any other load failure.
  if (Bytes.empty()) throw EAuroraException("Resource " + Name + " not found");
  return Bytes;
}
}  // namespace

void TAuroraSheet::LoadFromBitmapResource(const std::string& ResourceName, bool RaiseErrors) {
  LoadWith(RaiseErrors, [&](TAuroraBitmap& Bitmap) {
    ReadBmp(Bitmap, NeedResource("BITMAP", ResourceName));
    CopyFromBitmap(Bitmap);
  });
}

void TAuroraSheet::LoadFromXyzResource(const std::string& ResourceName, bool RaiseErrors) {
  LoadWith(RaiseErrors, [&](TAuroraBitmap& Bitmap) {
    ReadXyz(Bitmap, NeedResource("XYZ", ResourceName));
    CopyFromBitmap(Bitmap);
  });
}

// Only indices move; the palette and colour table stay as they are.
void TAuroraSheet::FlipHorizontal() {
  for (int Y = 0; Y < FHeight; ++Y) std::reverse(ScanLine(Y), ScanLine(Y) + FWidth);
}

void TAuroraSheet::FillRect(const platform::Rect& R, uint8_t Index) {
  // Right and Bottom are exclusive, so a rectangle wholly outside, or with Left at or past Right,
  // fills nothing.
  const int Left = std::max(R.Left, 0), Right = std::min(R.Right, FWidth);
  const int Top = std::max(R.Top, 0), Bottom = std::min(R.Bottom, FHeight);
  if (Left >= Right || Top >= Bottom) return;
  for (int Y = Top; Y < Bottom; ++Y) std::memset(ScanLine(Y) + Left, Index, size_t(Right - Left));
}

void TAuroraSheet::DrawSheet(int X, int Y, const platform::Rect& SourceRect, const TAuroraSheet& Source) {
  int64_t SX = SourceRect.Left, SY = SourceRect.Top, DX = X, DY = Y;
  // Sizes are computed in 64 bits, so Right - Left cannot overflow int for extreme rectangles.
  int64_t W = int64_t(SourceRect.Right) - SourceRect.Left, H = int64_t(SourceRect.Bottom) - SourceRect.Top;
  // Each axis is clipped against the source, then the destination, each clip moving the other
  // side's start: X -5 with a 20-wide rectangle at 0 gives DX 0, SX 5, W 15.
  ClipSpan(SX, W, Source.FWidth, DX);
  ClipSpan(DX, W, FWidth, SX);
  ClipSpan(SY, H, Source.FHeight, DY);
  ClipSpan(DY, H, FHeight, SY);
  if (W <= 0 || H <= 0) return;
  for (int64_t I = 0; I < H; ++I) {
    const uint8_t* In = Source.ScanLine(int(SY + I)) + SX;
    uint8_t* Out = ScanLine(int(DY + I)) + DX;
    if (!Source.FTransparent) {
      // memmove, because Source may be this very sheet with overlapping rectangles.
      std::memmove(Out, In, size_t(W));
      continue;
    }
    for (int64_t J = 0; J < W; ++J)
      if (In[J] != 0) Out[J] = In[J];
  }
}

namespace {
// Right and Bottom are exclusive, so a rectangle ending exactly at the sheet's edge counts as
// inside.
bool Inside(const platform::Rect& R, int W, int H) {
  return R.Left >= 0 && R.Top >= 0 && R.Right <= W && R.Bottom <= H;
}
platform::Rect ClipRect(const platform::Rect& R, int W, int H) {
  return {std::max(R.Left, 0), std::max(R.Top, 0), std::min(R.Right, W), std::min(R.Bottom, H)};
}
}  // namespace

// The queries below are meant for rectangles inside the sheet; parts outside it are never read
// (they count as unequal, or are left out of the test).
bool TAuroraSheet::RectsEqual(const platform::Rect& A, const platform::Rect& B) const {
  if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
  // Empty rectangles of equal size count as equal without reading anything, even outside the
  // sheet.
  if (A.Width() <= 0 || A.Height() <= 0) return true;
  if (!Inside(A, FWidth, FHeight) || !Inside(B, FWidth, FHeight)) return false;
  for (int I = 0; I < A.Height(); ++I)
    if (std::memcmp(ScanLine(A.Top + I) + A.Left, ScanLine(B.Top + I) + B.Left, size_t(A.Width())) != 0)
      return false;
  return true;
}

bool TAuroraSheet::IsRectClear(const platform::Rect& Rect) const {
  // A rectangle that is empty or wholly outside clips to nothing and reports true.
  const platform::Rect R = ClipRect(Rect, FWidth, FHeight);
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X)
      if (ScanLine(Y)[X] != 0) return false;
  return true;
}

bool TAuroraSheet::IsRectSolid(const platform::Rect& Rect) const {
  // Only index 0 counts as a hole; a rectangle with nothing inside the sheet reports true.
  const platform::Rect R = ClipRect(Rect, FWidth, FHeight);
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X)
      if (ScanLine(Y)[X] == 0) return false;
  return true;
}
