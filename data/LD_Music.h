// Music and sound references: what every music or sound call is given.
#pragma once
#include <cstdint>
#include <string>

#include "data/Catalog.h"

// A music file of the folder "Music"; the name "(OFF)" means no music.
class TLcfMusic : public TCatalogRecord<TLcfMusic, TCatalogBaseItem> {
 public:
  std::string FileName;
  int32_t FadeIn;   // milliseconds
  int32_t Volume;   // 0..100
  int32_t Tempo;    // percent
  int32_t Balance;  // 0 left, 50 centre, 100 right

  TLcfMusic() { Clear(); }
  // Copies from another music reference; any other record leaves this one as it is.
  void Assign(const TCatalogBaseItem& Source) override;
  bool Equals(const TLcfMusic& Other) const;
  static const TFieldTable<TLcfMusic>& Fields();
};

// A sound file of the folder "Sound"; "(OFF)" means no sound.
class TLcfSound : public TCatalogRecord<TLcfSound, TCatalogBaseItem> {
 public:
  std::string FileName;
  int32_t Volume;
  int32_t Tempo;
  int32_t Balance;

  TLcfSound() { Clear(); }
  void Assign(const TCatalogBaseItem& Source) override;
  bool Equals(const TLcfSound& Other) const;
  static const TFieldTable<TLcfSound>& Fields();
};
