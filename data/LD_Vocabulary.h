// The vocabulary: the game's terms and messages, each known by its chunk id.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/Catalog.h"
#include "data/ObjectView.h"

// The eleven texts of one shop type, in chunk order.
class TLcfVocabularyShop {
 public:
  std::array<std::string, 11> Texts;
};

// The five texts of one inn type, in chunk order.
class TLcfVocabularyInn {
 public:
  std::array<std::string, 5> Texts;
};

class TLcfVocabulary : public TCatalogBaseItem {
 public:
  static constexpr int32_t MaxTermId = 153;

  TLcfVocabulary() { Clear(); }
  void DefineField(int32_t Id, TCatalogVarData& D, bool Reading) override;
  // Every id that names a text in either edition.
  std::span<const int32_t> FieldIds() const override;
  void Clear() override;

  // The term of a chunk id outside the shop and inn sets; empty for an id the record does not
  // hold.
  const std::string& Term(int32_t Id) const;
  void SetTerm(int32_t Id, const std::string& Text);
  // Shop set 0..2 and inn set 0..1; another number gives an empty set.
  const TLcfVocabularyShop& ShopTexts(int32_t Type) const;
  const TLcfVocabularyInn& InnTexts(int32_t Type) const;

  // True for the chunk ids of plain terms (not shop or inn texts) of the running edition.
  static bool IsTermId(int32_t Id);

 private:
  std::string* Slot(int32_t Id);

  std::array<std::string, MaxTermId + 1> FTerms;
  std::array<TLcfVocabularyShop, 3> FShops;
  std::array<TLcfVocabularyInn, 2> FInns;
};

// The database's vocabulary; empty before the database is created.
extern TObjectView<TLcfVocabulary> LcfVocabulary;
