#include "data/LD_AutoTile.h"

#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"

const std::array<uint8_t, 50> AutoTileVariantMask = {
    0,  1,  2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15, 25,
    27, 29, 31,  35,  39,  43,  47,  70,  78,  71,  79,  140, 141, 142, 143, 95, 175,
    59, 63, 103, 111, 206, 207, 157, 159, 127, 191, 223, 239, 255, 0,   0,   0,
};

namespace {

constexpr uint8_t WithCorners(uint8_t M) {
  if (M & (MaskLeft | MaskTop)) M |= MaskTopLeft;
  if (M & (MaskTop | MaskRight)) M |= MaskTopRight;
  if (M & (MaskRight | MaskBottom)) M |= MaskBottomRight;
  if (M & (MaskBottom | MaskLeft)) M |= MaskBottomLeft;
  return M;
}

std::array<uint8_t, 256> BuildMaskVariant() {
  std::array<uint8_t, 256> Table{};
  for (int M = 0; M < 256; ++M) {
    const uint8_t Canonical = WithCorners(static_cast<uint8_t>(M));
    for (uint8_t V = 0; V < 47; ++V)
      if (AutoTileVariantMask[V] == Canonical) Table[static_cast<size_t>(M)] = V;
  }
  return Table;
}

struct TNeighbour {
  int8_t Dx, Dy;
  uint8_t Bit;     // this neighbour's bit in the painted tile's mask
  uint8_t Facing;  // the bits of the neighbour's own mask that face the painted tile
};

constexpr TNeighbour Neighbours[8] = {
    {-1, -1, MaskTopLeft, 4}, {0, -1, MaskTop, 140},      {1, -1, MaskTopRight, 8},
    {-1, 0, MaskLeft, 70},    {1, 0, MaskRight, 25},      {-1, 1, MaskBottomLeft, 2},
    {0, 1, MaskBottom, 35},   {1, 1, MaskBottomRight, 1},
};

}  // namespace

const std::array<uint8_t, 256> AutoTileMaskVariant = BuildMaskVariant();

void TLcfMapLayer::FitTile(int32_t X, int32_t Y, bool Fit, uint8_t KeepMask, int32_t Id) {
  if (!Contains(X, Y)) return;
  if (Id >= 0 && Id < 5000 && Id % 50 == 49) Id -= 49;
  // Without fitting (and for ids outside every block) the id is written as it is.
  if (!Fit || Id < 0) {
    SetTile(X, Y, Id);
    return;
  }
  const int32_t Block = LowerChipBlock(Id);
  const uint8_t OldMask = Id < 5000 ? AutoTileVariantMask[static_cast<size_t>(Id % 50)] : 0;

  int32_t Near[8];  // each neighbour's block, -1 outside
  uint8_t Computed = 0;
  for (int I = 0; I < 8; ++I) {
    const TNeighbour& N = Neighbours[I];
    Near[I] = LowerChipBlock(GetTile(X + N.Dx, Y + N.Dy));
    const int32_t B = Near[I];
    if (B == -1 || B == Block) continue;
    if (GetMatchingBlock(B) == Block || (Block < 6 && B < 6)) continue;
    Computed |= N.Bit;
  }
  const uint8_t Mask = static_cast<uint8_t>((Computed & KeepMask) | (OldMask & ~KeepMask));

  int32_t NewId = LowerChipBase(Block);
  if (NewId < 5000) NewId += AutoTileMaskVariant[Mask];

  if (Block < 3) {
    bool Test[8];  // in the order of Neighbours: TL, T, TR, L, R, BL, B, BR
    for (int I = 0; I < 8; ++I) {
      const int32_t B = Near[I];
      if (Block == 2) {
        // Beyond the edge of a map that does not loop lies more of the same water, as for the
        // mask, so deep water shows no shore along the map's edge.
        Test[I] = B != -1 && B < 2;
      } else if (Neighbours[I].Dx != 0 && Neighbours[I].Dy != 0) {
        Test[I] = (Mask & Neighbours[I].Bit) == 0;
      } else {
        Test[I] = B == 2;
      }
    }
    int32_t C = 0;
    if (Test[0] && Test[1] && Test[3]) C += 1;
    if (Test[2] && Test[1] && Test[4]) C += 2;
    if (Test[5] && Test[6] && Test[3]) C += 4;
    if (Test[7] && Test[6] && Test[4]) C += 8;
    NewId += C * 50;
  }
  if (NewId != GetTile(X, Y)) SetTile(X, Y, NewId);
}

void TLcfMapLayer::FitTileWrapped(int32_t X, int32_t Y, bool Fit, uint8_t KeepMask, int32_t Id) {
  if (HorizontalLoop && Width > 0) X = ((X % Width) + Width) % Width;
  if (VerticalLoop && Height > 0) Y = ((Y % Height) + Height) % Height;
  FitTile(X, Y, Fit, KeepMask, Id);
}

void TLcfMapLayer::PaintTile(int32_t X, int32_t Y) {
  FitTile(X, Y, true, 0xFF, CurrentTile);
  for (const TNeighbour& N : Neighbours) {
    const int32_t NX = X + N.Dx;
    const int32_t NY = Y + N.Dy;
    if (Contains(NX, NY)) FitTile(NX, NY, true, N.Facing, GetTile(NX, NY));
  }
}

void TLcfMapLayer::Fill() { std::fill(Tiles.begin(), Tiles.end(), FillValue); }

void TLcfMapLayer::SetTileChecked(std::vector<int16_t>& Copy, int32_t X, int32_t Y, int32_t Id) const {
  if (!Contains(X, Y)) return;
  const size_t I = static_cast<size_t>(X) + static_cast<size_t>(Y) * static_cast<size_t>(Width);
  if (I < Copy.size()) Copy[I] = static_cast<int16_t>(Id);
}
