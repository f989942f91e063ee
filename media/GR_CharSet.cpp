/*
 * Keeps character sheets in three parallel vectors (names, sheets, use marks) that share one
 * index, and draws one frame of a cached sheet. On each map load, the hook set by
 * AttachCharSetGraphic runs PreloadCharSets, which clears the marks, acquires every named sheet
 * and then trims the entries that stayed unmarked. Draw writes the object's transparency, grey and
 * opacity into the sheet on every call, so the sheet keeps whatever the last Draw set.
 */
#include "media/GR_CharSet.h"

#include "data/LD_Event.h"

#include <algorithm>

#include "data/LD_Map.h"
#include "data/LD_Resource.h"

namespace {

constexpr int CellWidth = 24, CellHeight = 32;
constexpr int CharacterWidth = 72, CharacterHeight = 128;

bool IsLeadByte(unsigned char B) { return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC); }
char FoldLetter(char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; }

// Latin letters match whatever their case; the second byte of a double-byte character is
// compared as it is, since it may look like a letter without being one.
bool SameName(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    // A lead byte in the last position has no second byte, so it falls through to the letter test.
    // Only A's bytes are tested for lead bytes, and B must then match both bytes exactly.
    if (IsLeadByte((unsigned char)A[I]) && I + 1 < A.size()) {
      if (A[I] != B[I] || A[I + 1] != B[I + 1]) return false;
      ++I;
      continue;
    }
    if (FoldLetter(A[I]) != FoldLetter(B[I])) return false;
  }
  return true;
}

platform::Rect Area(int Left, int Top, int Width, int Height) {
  return {Left, Top, Left + Width, Top + Height};
}

}  // namespace

void TLcfCharSetGraphic::ClearAll() {
  FNames.clear();
  FSheets.clear();
  FInUse.clear();
  FTransparent = false;
  FTransparencyLevel = 0;
  FGrey = false;
}

void TLcfCharSetGraphic::ClearUseMarks() { std::fill(FInUse.begin(), FInUse.end(), false); }

void TLcfCharSetGraphic::TrimCache() {
  size_t I = 0;
  while (I + 1 < FNames.size()) {
    if (FInUse[I]) {
      ++I;
      continue;
    }
    if (FNames.size() < size_t(TrimLimit)) break;
    // All three vectors are erased at the same index so they stay parallel.
    FNames.erase(FNames.begin() + std::ptrdiff_t(I));
    FSheets.erase(FSheets.begin() + std::ptrdiff_t(I));
    FInUse.erase(FInUse.begin() + std::ptrdiff_t(I));
  }
}

int TLcfCharSetGraphic::IndexOf(const std::string& FileName) const {
  for (size_t I = 0; I < FNames.size(); ++I)
    if (SameName(FNames[I], FileName)) return int(I);
  return -1;
}

int TLcfCharSetGraphic::Acquire(const std::string& FileName) {
  const int Found = IndexOf(FileName);
  if (Found >= 0) {
    FInUse[size_t(Found)] = true;
    return Found;
  }
  // The entry is appended before loading, so if LoadFromFile throws, the name stays cached and
  // later calls find it.
  FNames.push_back(FileName);
  FInUse.push_back(true);
  FSheets.push_back(std::make_unique<TAuroraSheet>());
  TAuroraSheet& Sheet = *FSheets.back();
  Sheet.SetSize(SheetWidth, SheetHeight);
  std::string Path;
  FindResourceFile(FileName, "CharSet", ImageExtensions, Path);
  Sheet.LoadFromFile(Path, true);
  return int(FNames.size()) - 1;
}

void TLcfCharSetGraphic::Draw(TAuroraBoard& Board, int X, int BushMode, int Pattern, int Direction,
                              int Character, int Index, int Y) {
  if (Index < 0 || size_t(Index) >= FSheets.size()) return;
  if (BushMode < 0 || BushMode > 3) return;
  TAuroraSheet& Sheet = *FSheets[size_t(Index)];
  // The walk cycle is 0 1 2 1: its fourth step shows the middle pattern again.
  const int Column = Pattern == 3 ? 1 : Pattern;
  // Character 5, pattern 2, direction 3 give Left 1*72 + 2*24 = 120 and Top 1*128 + 3*32 = 224.
  const int Left = Character % 4 * CharacterWidth + Column * CellWidth;
  const int Top = Character / 4 * CharacterHeight + Direction * CellHeight;
  Sheet.SetTransparent(FTransparent);
  Sheet.ColorControl1().SetTone(100, 100, 100, FGrey ? 0 : 100, true);
  // Level 2 gives opacity 195, with the bush part at 97.
  const int Opacity = 255 - 30 * FTransparencyLevel, Half = Opacity / 2;
  // Rows from the top drawn at full opacity; the rest of the cell, standing in the bush, at half.
  const int FullRows[4] = {CellHeight, 21, 16, 0};
  // Mode 1 gives 21 full rows, then 11 at half opacity. Mode 0 does only the first blit and mode 3
  // only the second.
  const int Full = FullRows[BushMode];
  if (Full > 0) {
    Sheet.SetOpacity(Opacity);
    Board.DrawSheet(X - 12, Y - 32, Area(Left, Top, CellWidth, Full), Sheet);
  }
  if (Full < CellHeight) {
    Sheet.SetOpacity(Half);
    Board.DrawSheet(X - 12, Y - 32 + Full, Area(Left, Top + Full, CellWidth, CellHeight - Full), Sheet);
  }
}

void PreloadCharSets(TLcfCharSetGraphic& Graphic, const std::vector<std::string>& Names) {
  // Because the marks are cleared first, TrimCache can drop only sheets that this list does not
  // name.
  Graphic.ClearUseMarks();
  for (const std::string& Name : Names)
    if (!Name.empty()) Graphic.Acquire(Name);
  Graphic.TrimCache();
}

void ListMapPageGraphics(const TLcfMap& Map, std::vector<std::string>& Names) {
  for (int32_t E = 0; E < Map.Events.Count(); ++E) {
    const TLcfEventItem& Event = *Map.Events.Items(E);
    // Appends to Names without clearing it.
    for (int32_t P = 0; P < Event.Pages.Count(); ++P) Names.push_back(Event.Pages.Items(P)->CharSetName);
  }
}

void AttachCharSetGraphic(TLcfMap& Map, TLcfCharSetGraphic& Graphic, TPageGraphics ListPages) {
  // Graphic is captured by reference and ListPages is moved into the hook.
  Map.Hooks.PreloadCharSets = [&Graphic, ListPages = std::move(ListPages)](TLcfMap& M) {
    std::vector<std::string> Names;
    ListPages(M, Names);
    PreloadCharSets(Graphic, Names);
  };
}
