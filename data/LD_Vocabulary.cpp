/*
 * Maps every vocabulary chunk id to a string slot. Ids in the three 11-text shop sets and the two
 * 5-text inn sets go to those texts. Any other id goes to FTerms at its own index, but only if the
 * running edition has that term. FieldIds lists the ids of both editions, and DefineField binds
 * only those Slot accepts. The getters answer unknown ids with shared empty objects instead of
 * raising.
 */
#include "data/LD_Vocabulary.h"

#include <vector>

#include "data/Edition.h"

TObjectView<TLcfVocabulary> LcfVocabulary;

namespace {

// First chunk of each shop set and inn set.
constexpr int32_t ShopFirst[3] = {41, 54, 67};
// The shop sets cover 41..51, 54..64 and 67..77; the inn sets cover 80..84 and 85..89.
constexpr int32_t InnFirst[2] = {80, 85};

// Runs of term ids outside the shop and inn sets, first and last.
constexpr int32_t TermRuns[][2] = {
    {2, 2},     {4, 39},    {92, 93},   {95, 95},   {101, 108}, {110, 110},
    {112, 112}, {114, 115}, {117, 140}, {146, 148}, {151, 153},
};

// The older edition's runs: two texts of its own (1, 3) and none of 38, 39 or 118..122.
constexpr int32_t PrimeTermRuns[][2] = {
    {1, 37},    {92, 93},   {95, 95},   {101, 108}, {110, 110}, {112, 112},
    {114, 115}, {117, 117}, {123, 140}, {146, 148}, {151, 153},
};

// Returned by const reference for ids with no slot, so callers never need a null check.
const std::string EmptyTerm;
const TLcfVocabularyShop EmptyShop;
const TLcfVocabularyInn EmptyInn;

}  // namespace

bool TLcfVocabulary::IsTermId(int32_t Id) {
  const auto Within = [Id](const auto& Runs) {
    for (const auto& Run : Runs)
      if (Id >= Run[0] && Id <= Run[1]) return true;
    return false;
  };
  // The edition is checked at every call, so the same id can be a term under one edition and not
  // under the other: 38 is one only in the newer edition.
  return PrimeRules() ? Within(PrimeTermRuns) : Within(TermRuns);
}

std::string* TLcfVocabulary::Slot(int32_t Id) {
  // The shop and inn ranges are checked first: id 56 is shop set 1, text 2. Ids in neither range,
  // and not terms of the running edition, give null.
  for (size_t S = 0; S < FShops.size(); ++S)
    if (Id >= ShopFirst[S] && Id < ShopFirst[S] + 11)
      return &FShops[S].Texts[static_cast<size_t>(Id - ShopFirst[S])];
  for (size_t S = 0; S < FInns.size(); ++S)
    if (Id >= InnFirst[S] && Id < InnFirst[S] + 5)
      return &FInns[S].Texts[static_cast<size_t>(Id - InnFirst[S])];
  return IsTermId(Id) ? &FTerms[static_cast<size_t>(Id)] : nullptr;
}

std::span<const int32_t> TLcfVocabulary::FieldIds() const {
  // Built once on first call from both editions' runs, so one list serves either edition.
  static const std::vector<int32_t> Ids = [] {
    std::vector<int32_t> All;
    const auto AddRuns = [&All](const auto& Runs) {
      for (const auto& Run : Runs)
        for (int32_t Id = Run[0]; Id <= Run[1]; ++Id) All.push_back(Id);
    };
    AddRuns(TermRuns);
    AddRuns(PrimeTermRuns);
    for (const int32_t First : ShopFirst)
      for (int32_t Id = First; Id < First + 11; ++Id) All.push_back(Id);
    for (const int32_t First : InnFirst)
      for (int32_t Id = First; Id < First + 5; ++Id) All.push_back(Id);
    return MergeFieldIds({All});
  }();
  return Ids;
}

void TLcfVocabulary::DefineField(int32_t Id, TCatalogVarData& D, bool) {
  // Ids with no slot are passed over without binding anything; the reading flag makes no
  // difference.
  if (std::string* S = Slot(Id)) D.SetString(S, false);
}

void TLcfVocabulary::Clear() {
  for (auto& T : FTerms) T.clear();
  for (auto& Shop : FShops)
    for (auto& T : Shop.Texts) T.clear();
  for (auto& Inn : FInns)
    for (auto& T : Inn.Texts) T.clear();
}

const std::string& TLcfVocabulary::Term(int32_t Id) const {
  return IsTermId(Id) ? FTerms[static_cast<size_t>(Id)] : EmptyTerm;
}

void TLcfVocabulary::SetTerm(int32_t Id, const std::string& Text) {
  // Ids outside the running edition's terms are ignored without notice.
  if (IsTermId(Id)) FTerms[static_cast<size_t>(Id)] = Text;
}

const TLcfVocabularyShop& TLcfVocabulary::ShopTexts(int32_t Type) const {
  // Any type outside 0..2, such as 3 or -1, gets the shared empty shop.
  return Type >= 0 && Type < 3 ? FShops[static_cast<size_t>(Type)] : EmptyShop;
}

const TLcfVocabularyInn& TLcfVocabulary::InnTexts(int32_t Type) const {
  return Type >= 0 && Type < 2 ? FInns[static_cast<size_t>(Type)] : EmptyInn;
}
