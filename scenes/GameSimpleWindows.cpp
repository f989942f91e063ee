// The gold and help windows.
#include <cstdio>

#include "data/LD_Vocabulary.h"
#include "game/LGD_PartyInfo.h"
#include "platform/Font.h"
#include "scenes/GameWindows.h"

// The base refresh always runs, but the figures are drawn only while the window stands open, which
// Update catches when that state changes.
void TLcfGoldWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsOpenIdle()) return;
  const std::string& Currency = LcfVocabulary->Term(CurrencyWord);
  char Gold[16];
  // "%6d" pads the gold to six characters, so the figure's width does not depend on its value.
  std::snprintf(Gold, sizeof Gold, "%6d", int(LcfgPartyInfo->Gold));

  const int Length = int(Currency.size());
  // Both strings are right-aligned at 6 pixels a byte: for a width of 88 and a two-byte currency
  // word, the figure starts at 32 and the word at 68, 8 pixels from the edge.
  DrawText(FWidth - 6 * Length - 44, 8, true, 0, Gold);
  DrawText(FWidth - 6 * Length - 8, 8, true, 1, Currency);
}

void TLcfGoldWindow::Update() {
  const bool WasOpenIdle = IsOpenIdle();
  TLcfWindow::Update();
  // The figures appear once the window stands open.
  if (IsOpenIdle() != WasOpenIdle) Refresh();
}

void TLcfHelpWindow::SetText(const std::string& Text) {
  std::string Narrow = Text;
  // Spaces become '\001', and the byte after a lead byte is skipped so it is never rewritten.
  for (size_t I = 0; I < Narrow.size(); ++I) {
    if (platform::IsLeadByte(uint8_t(Narrow[I])))
      ++I;
    else if (Narrow[I] == ' ')
      Narrow[I] = '\001';
  }
  if (Narrow == FText) return;
  FText = std::move(Narrow);
  Refresh();
}

void TLcfHelpWindow::Refresh() {
  TLcfWindow::Refresh();
  if (IsVisible()) DrawText(8, 8, true, 0, FText);
}

void TLcfHelpWindow::Hide() {
  FText.clear();
  TLcfWindow::Hide();
}
