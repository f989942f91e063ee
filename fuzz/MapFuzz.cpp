// Arbitrary bytes as a map unit and as a map tree, each with and without either edition's
// header string in front: the read error (or the map tree's missing-entry error) is the only way
// out, and what loads writes back to bytes that load to the same. A small generated map is also
// generated.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "data/Edition.h"
#include "data/LD_Dungeon.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "fuzz/FuzzEntry.h"

namespace {

std::vector<uint8_t> WithHeader(const char* Header, std::span<const uint8_t> Bytes) {
  TByteWriter W;
  WriteVarString(W, Header);
  W.WriteBytes(Bytes);
  return W.Take();
}

void Unit(std::span<const uint8_t> Bytes) {
  TLcfMap Map;
  TByteReader R(Bytes);
  try {
    Map.ReadUnit(R);
  } catch (const EReadError&) {
    return;
  }
  TByteWriter Once;
  Map.WriteUnit(Once);
  TLcfMap Again;
  TByteReader R2(Once.Bytes());
  Again.ReadUnit(R2);
  TByteWriter Twice;
  Again.WriteUnit(Twice);
  if (Once.Bytes() != Twice.Bytes()) __builtin_trap();

  if (Map.Width * Map.Height > 64 * 64) return;
  uint32_t State = static_cast<uint32_t>(Bytes.size());
  TLcfDungeonGenerator G(Map, [&State](int32_t N) {
    State = State * 1103515245u + 12345u;
    return static_cast<int32_t>((State >> 8) % static_cast<uint32_t>(N));
  });
  TDungeonSite Site;
  Site.Events = {{-3, 2}, {Map.Width + 4, Map.Height}};
  Site.Hero = {Map.Width / 2, Map.Height - 1};
  G.GenerateUpperLayer(Site);
  G.GenerateLowerLayer(Site, NoMatchingBlocks);
}

void Tree(std::span<const uint8_t> Bytes) {
  TLcfMapTree Tree;
  TByteReader R(Bytes);
  try {
    Tree.ReadTree(R);
  } catch (const EReadError&) {
    return;
  } catch (const std::runtime_error&) {
    return;  // the tree order names a missing entry
  }
  TByteWriter Once;
  Tree.WriteTree(Once);
  TLcfMapTree Again;
  TByteReader R2(Once.Bytes());
  Again.ReadTree(R2);
  TByteWriter Twice;
  Again.WriteTree(Twice);
  if (Once.Bytes() != Twice.Bytes()) __builtin_trap();
  for (int32_t I = 0; I < Tree.Count(); ++I)
    Tree.Deciding(Tree.Items(I)->Id(), [](const TLcfMapTreeItem& E) { return E.MusicKind; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::span<const uint8_t> Bytes(Data, Size);
  // Each edition reads its own headers.
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    SetEdition(E);
    Unit(Bytes);
    Unit(WithHeader(EditionInfo().MapUnitHeader, Bytes));
    Tree(Bytes);
    Tree(WithHeader(EditionInfo().MapTreeHeader, Bytes));
  }
  return 0;
}
