#include "platform/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

#include "platform/FileSystem.h"

namespace platform {

namespace {

// Half-width katakana come from the JIS X 0201 font, everything else of one byte from the
// Latin one; double-byte characters from the gothic or mincho JIS X 0208 font.
enum FileIndex { Latin, Kana, GothicKanji, MinchoKanji, FileCount };
constexpr const char* FileNames[FileCount] = {"shnm6x12a.pcf.gz", "shnm6x12r.pcf.gz", "shnmk12.pcf.gz",
                                              "shnmk12min.pcf.gz"};

constexpr int Cell = 12;
// Far above any of the fonts used; a larger file is not taken for one.
constexpr size_t MaxFontFileBytes = size_t(64) << 20;
// The Latin face at 11 pixels to the em fills the 12-pixel cell with its accents and descenders.
constexpr int LatinPixels = 11;
// Lead bytes 0x81..0x9F and 0xE0..0xFC, 60 of them, each with 256 possible trail bytes.
constexpr size_t DoubleByteSlots = 60 * 256;

size_t DoubleByteSlot(uint8_t Lead, uint8_t Trail) {
  const size_t L = Lead <= 0x9F ? Lead - 0x81u : Lead - 0xE0u + 31u;
  return L * 256 + Trail;
}

}  // namespace

struct Font::TImpl {
  FT_Library Library = nullptr;
  FT_Face Faces[FileCount + 1] = {};  // the last one: the Latin face, when opened
  int Ascent[FileCount + 1] = {};
  std::string LatinPath;
  // The font files' bytes, which their faces read from for as long as they are open.
  std::vector<uint8_t> Files[FileCount + 1];
  bool LatinTried = false;
  std::vector<Glyph> LatinGlyphs = std::vector<Glyph>(256);
  std::vector<uint8_t> LatinDone = std::vector<uint8_t>(256);

  // Rendered glyphs, filled on first use of each character.
  std::vector<Glyph> SingleByte = std::vector<Glyph>(256);
  std::vector<uint8_t> SingleDone = std::vector<uint8_t>(256);
  std::vector<Glyph> DoubleByte[2];
  std::vector<uint8_t> DoubleDone[2];

  // Opens the face of the font file Path (read as every file is read, never by the renderer
  // itself, so that nothing but a regular file is opened); false when it cannot be.
  bool OpenFace(const std::string& Path, int I, FT_Face& Face) {
    FileSystem::Failure Why;
    if (!FileSystem::ReadWholeFile(Path, MaxFontFileBytes, Files[I], Why)) return false;
    return FT_New_Memory_Face(Library, Files[I].data(), FT_Long(Files[I].size()), 0, &Face) == 0;
  }

  ~TImpl() {
    for (FT_Face F : Faces)
      if (F) FT_Done_Face(F);
    if (Library) FT_Done_FreeType(Library);
  }

  void Open(const std::string& Folder) {
    if (FT_Init_FreeType(&Library) != 0) throw EFontMissing("cannot start the font renderer");
    for (int I = 0; I < FileCount; ++I) {
      const std::string Path = Folder + "/" + FileNames[I];
      if (!OpenFace(Path, I, Faces[I])) {
        Faces[I] = nullptr;
        throw EFontMissing("The font file " + Path +
                           " cannot be opened. Install the Debian package xfonts-shinonome.");
      }
      FT_Face F = Faces[I];
      if (F->num_fixed_sizes > 0) FT_Select_Size(F, 0);
      // The JIS fonts carry one charmap of no standard encoding; it maps their own codes.
      if (F->num_charmaps > 0) FT_Set_Charmap(F, F->charmaps[0]);
      Ascent[I] = int(F->size->metrics.ascender >> 6);
    }
  }

  // The Latin face, opened on first use; false when its file cannot be opened.
  bool OpenLatin() {
    if (!LatinTried) {
      LatinTried = true;
      FT_Face F = nullptr;
      if (OpenFace(LatinPath, FileCount, F) && FT_Set_Pixel_Sizes(F, 0, LatinPixels) == 0) {
        Faces[FileCount] = F;
        Ascent[FileCount] = int(F->size->metrics.ascender >> 6);
      } else if (F != nullptr) {
        FT_Done_Face(F);
      }
    }
    return Faces[FileCount] != nullptr;
  }

  // Draws glyph Code of file I into G with the font's baseline at its ascent below the top.
  void Draw(int I, uint32_t Code, Glyph& G) {
    FT_Face F = Faces[I];
    const FT_UInt Index = FT_Get_Char_Index(F, Code);
    if (Index == 0 || FT_Load_Glyph(F, Index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return;
    const FT_Bitmap& B = F->glyph->bitmap;
    if (B.pixel_mode != FT_PIXEL_MODE_MONO) return;
    const int Left = F->glyph->bitmap_left;
    const int Top = Ascent[I] - F->glyph->bitmap_top;
    for (int Y = 0; Y < int(B.rows); ++Y) {
      const int Row = Top + Y;
      if (Row < 0 || Row >= Cell) continue;
      const uint8_t* Bits = B.buffer + Y * B.pitch;
      for (int X = 0; X < int(B.width); ++X) {
        const int Col = Left + X;
        if (Col < 0 || Col >= Cell) continue;
        if (Bits[X / 8] & (0x80 >> (X % 8))) G.Rows[size_t(Row)] |= uint16_t(1u << Col);
      }
    }
  }
};

Font::Font(const std::string& Folder, const std::string& Latin) : FImpl(std::make_unique<TImpl>()) {
  FImpl->LatinPath = Latin;
  FImpl->Open(Folder);
}

Font::~Font() = default;

const Glyph& Font::Render(FontFace Face, const uint8_t* Bytes, int Length) {
  static const Glyph Empty;
  TImpl& M = *FImpl;
  if (Length == 1 && Face == FontFace::Latin && Bytes[0] >= 0x20 && Bytes[0] < 0x7F && M.OpenLatin()) {
    const uint8_t C = Bytes[0];
    if (!M.LatinDone[C]) {
      M.LatinDone[C] = 1;
      M.Draw(FileCount, C, M.LatinGlyphs[C]);
    }
    return M.LatinGlyphs[C];
  }
  if (Length == 1) {
    const uint8_t C = Bytes[0];
    if (!M.SingleDone[C]) {
      M.SingleDone[C] = 1;
      if (C >= 0xA1 && C <= 0xDF)
        M.Draw(Kana, C, M.SingleByte[C]);
      else if (C >= 0x20 && C < 0x7F)
        M.Draw(Latin, C, M.SingleByte[C]);
    }
    return M.SingleByte[C];
  }
  if (Length != 2) return Empty;
  const uint16_t Jis = ShiftJisToJis(Bytes[0], Bytes[1]);
  if (Jis == 0) return Empty;
  const int F = Face == FontFace::Mincho ? 1 : 0;
  if (M.DoubleByte[F].empty()) {
    M.DoubleByte[F].resize(DoubleByteSlots);
    M.DoubleDone[F].resize(DoubleByteSlots);
  }
  const size_t Slot = DoubleByteSlot(Bytes[0], Bytes[1]);
  Glyph& G = M.DoubleByte[F][Slot];
  if (!M.DoubleDone[F][Slot]) {
    M.DoubleDone[F][Slot] = 1;
    M.Draw(F == 1 ? MinchoKanji : GothicKanji, Jis, G);
  }
  return G;
}

Font& Font::Shared() {
  static Font TheFont;
  return TheFont;
}

}  // namespace platform
