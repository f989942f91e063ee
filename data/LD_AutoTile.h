// Autotile fitting: the variant of a water or autotile id shows which of its eight neighbours
// are of another kind of ground. The fitting operations themselves are TLcfMapLayer's.
#pragma once
#include <array>
#include <cstdint>

// Bits of the neighbour mask: set for a neighbour of a different kind.
enum : uint8_t {
  MaskTopLeft = 1,
  MaskTopRight = 2,
  MaskBottomRight = 4,
  MaskBottomLeft = 8,
  MaskLeft = 16,
  MaskTop = 32,
  MaskRight = 64,
  MaskBottom = 128,
};

// The canonical mask of each of the 50 variants (47 to 49 have none).
extern const std::array<uint8_t, 50> AutoTileVariantMask;
// The variant of each of the 256 masks: a corner counts as different whenever one of its two
// edges does, and the variant is the one with that canonical mask.
extern const std::array<uint8_t, 256> AutoTileMaskVariant;
