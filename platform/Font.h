// The text font: one character of Shift-JIS text as a 12 x 12 one-bit glyph, drawn from the
// 12-dot bitmap fonts of Debian's xfonts-shinonome through FreeType. Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform {

// The two faces of double-byte text; single-byte text looks the same in both. Latin draws
// printable single-byte characters from a proportional sans-serif face (the older edition's
// "Arial"), everything else as Gothic.
enum class FontFace { Gothic, Mincho, Latin };

// Pixel (X, Y) of the 12 x 12 cell is lit when bit X of row Y is set. A single-byte character
// fills the left 6 columns.
struct Glyph {
  std::array<uint16_t, 12> Rows{};
  bool Lit(int X, int Y) const { return (Rows[size_t(Y)] >> X & 1) != 0; }
  bool Blank() const {
    for (uint16_t R : Rows)
      if (R) return false;
    return true;
  }
};

// A font file that is not there: the message names the file and the package that brings it.
class EFontMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Font {
 public:
  static constexpr const char* SystemFolder = "/usr/share/fonts/X11/misc";
  // The Latin face's file (Debian fonts-dejavu-core), opened on first use; without it the
  // Latin face draws as Gothic.
  static constexpr const char* LatinFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // Opens the four font files in Folder; EFontMissing when one cannot be opened.
  explicit Font(const std::string& Folder = SystemFolder, const std::string& Latin = LatinFile);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The glyph of one character: Length 1 (a single byte) or 2 (lead and trail byte). A
  // character the fonts do not have is blank. Glyphs are rendered once and kept; the reference
  // stays valid as long as the font.
  const Glyph& Render(FontFace Face, const uint8_t* Bytes, int Length);

  // The process's one font from the system folder, opened on first use (EFontMissing then).
  static Font& Shared();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// Whether B starts a two-byte character in the Shift-JIS code page.
constexpr bool IsLeadByte(uint8_t B) { return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC); }

// The JIS X 0208 code (row and cell from 0x21) of a Shift-JIS pair; 0 when Trail is no trail
// byte.
constexpr uint16_t ShiftJisToJis(uint8_t Lead, uint8_t Trail) {
  if (!IsLeadByte(Lead) || Trail < 0x40 || Trail == 0x7F || Trail > 0xFC) return 0;
  int Row = (Lead <= 0x9F ? Lead - 0x81 : Lead - 0xC1) * 2 + 0x21;
  int Cell = 0;
  if (Trail >= 0x9F) {
    ++Row;
    Cell = Trail - 0x9F + 0x21;
  } else {
    Cell = Trail - 0x40 + 0x21 - (Trail > 0x7F ? 1 : 0);
  }
  return uint16_t(Row << 8 | Cell);
}

}  // namespace platform
