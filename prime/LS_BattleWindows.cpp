// The turn-based battle's own windows: the party's status rows, the enemy target list, the four
// message lines and the command lists.
#include <cstdio>

#include "data/LD_Vocabulary.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "prime/LS_Battle.h"

namespace prime {

namespace {

std::string Term(int32_t Id) { return LcfVocabulary->Term(Id); }

// Formats one integer into a 16-byte buffer, which snprintf truncates rather than overruns; "%3d"
// pads to three places, so 7 becomes "  7" and a four-digit value takes one more column.
std::string Formatted(const char* Format, int32_t Value) {
  char Buffer[16];
  std::snprintf(Buffer, sizeof Buffer, Format, Value);
  return Buffer;
}

}  // namespace

// ---- status

void TLcfBattleStatusWindow::SetUp(int X) {
  TLcfWindow::SetUp(X, 160, 244, 80, false);
  // Rows are counted once here: a party that changes size needs SetUp again before its rows match.
  ItemCount = LcfgPartyInfo->MemberCount();
  ShowCursor(false);
  Refresh();
}

// X is the row's left edge (8 from the window's); the columns stand at 8, 90, 146, 158, 176,
// 206 and 218 of the window.
void TLcfBattleStatusWindow::DrawItem(int X, int Y, int Index) {
  const TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(Index);
  if (!M) return;
  const int L = X - 8;
  DrawText(L + 8, Y, false, 0, M->GetName());
  DrawText(L + 90, Y, false, M->TopStateColour(), M->TopStateName());
  DrawText(L + 146, Y, false, 1, Term(HpShortWord));
  DrawText(L + 158, Y, false, M->HpColour(), Formatted("%3d", M->Hp));
  DrawText(L + 176, Y, false, 0, Formatted("/%3d", M->GetMaxHp()));
  DrawText(L + 206, Y, false, 1, Term(SpShortWord));
  DrawText(L + 218, Y, false, M->SpColour(), Formatted("%3d", M->Sp));
}

// ---- enemy targets

void TLcfBattleMonsterWindow::SetUp() {
  // Only living enemies get a row, in troop order, up to MaxEnemies; FIndexes maps row to troop
  // index, so a troop whose enemy 1 is dead lists troop 0 and 2 as rows 0 and 1.
  FCount = 0;
  for (int32_t I = 0; I < LcfgMonster->MemberCount() && FCount < MaxEnemies; ++I)
    if (LcfgMonster->GetMember(I)->IsAlive()) FIndexes[size_t(FCount++)] = I;
  TLcfWindow::SetUp(0, 160, 136, 80, false);
  ItemCount = FCount;
  Refresh();
  ShowCursor(true);
  SetActive(true);
}

void TLcfBattleMonsterWindow::DrawItem(int X, int Y, int Index) {
  // A negative troop index from TroopIndexAt draws nothing for that row.
  const int32_t T = TroopIndexAt(Index);
  if (T >= 0) DrawText(X, Y, false, 0, LcfgMonster->GetMember(T)->GetName());
}

// ---- messages

void TLcfBattleMessageWindow::SetUp() {
  // Old lines are cleared first so the Refresh below draws empty rows.
  for (std::string& L : FLines) L.clear();
  TLcfWindow::SetUp(0, 160, 320, 80, false);
  ItemCount = LineCount;
  Refresh();
}

void TLcfBattleMessageWindow::SetLine(int Line, const std::string& Text) {
  // Out-of-range lines are ignored; each accepted line redraws the whole window.
  if (Line < 0 || Line >= LineCount) return;
  FLines[size_t(Line)] = Text;
  Refresh();
}

void TLcfBattleMessageWindow::DrawItem(int X, int Y, int Index) {
  if (Index >= 0 && Index < LineCount) DrawText(X, Y, false, 0, FLines[size_t(Index)]);
}

// ---- commands

void TLcfBattleCommandWindow::SetUp(int X, int Width, std::vector<TEntry> Entries) {
  FEntries = std::move(Entries);
  TLcfWindow::SetUp(X, 160, Width, 80, false);
  ItemCount = int(FEntries.size());
  Refresh();
  ShowCursor(true);
  SetActive(true);
}

// Rows come from the entries, each with its own colour; indexes outside them draw nothing.
void TLcfBattleCommandWindow::DrawItem(int X, int Y, int Index) {
  if (Index >= 0 && size_t(Index) < FEntries.size())
    DrawText(X, Y, false, FEntries[size_t(Index)].Colour, FEntries[size_t(Index)].Text);
}

}  // namespace prime
