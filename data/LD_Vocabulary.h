// The vocabulary: the game's terms and messages, each known by its chunk id.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/Catalog.h"
#include "data/ObjectView.h"

// The chunk ids of the terms the game shows, named by what each word is. The full and the short
// form of a word are two terms (HpWord, HpShortWord). A name beginning with Prime is the older
// edition's own: a chunk only its vocabulary holds (1, 3), or its number for a word the newer
// edition keeps under another (its miss is 27, the newer edition's MissWord 39). The older
// vocabulary holds none of 38, 39 and 118 to 122.

// Battle start and end, both editions.
constexpr int32_t FirstStrikeWord = 2;
constexpr int32_t EscapeFailedWord = 4;
constexpr int32_t VictoryWord = 5;
constexpr int32_t DefeatWord = 6;
// After the experience total; before and after the gold total and its currency; after the name
// of a dropped item.
constexpr int32_t ExpGainedWord = 7;
constexpr int32_t GoldFoundWord = 8, GoldFoundEndWord = 9;
constexpr int32_t ItemFoundWord = 10;
// The newer edition's battle start message and its popup for a miss.
constexpr int32_t BattleStartWord = 38;
constexpr int32_t MissWord = 39;
// The older edition's battle start: this word after each enemy's name instead of one message.
constexpr int32_t PrimeEnemyAppearsWord = 1;
// The older edition's escape succeeded; the newer edition says nothing.
constexpr int32_t PrimeEscapedWord = 3;

// The turn-based battle's messages, which only the older edition shows; most follow a battler's
// name.
constexpr int32_t AttacksWord = 11;
constexpr int32_t EnemyCriticalWord = 12, ActorCriticalWord = 13;
constexpr int32_t DefendsWord = 14, ObservesWord = 15, ChargesWord = 16;
constexpr int32_t SelfDestructsWord = 17, EnemyFleesWord = 18, TransformsWord = 19;
constexpr int32_t EnemyDamagedWord = 20, EnemyUnhurtWord = 21;
constexpr int32_t ActorDamagedWord = 22, ActorUnhurtWord = 23;
// Four in a row, one for each failure kind of a skill, 0 to 3.
constexpr int32_t SkillFailureWords = 24;
// The older edition's miss: the failure word of an evaded skill, where the newer edition has
// MissWord.
constexpr int32_t PrimeMissWord = 27;
constexpr int32_t ItemUsedWord = 28;
constexpr int32_t RecoveredWord = 29, ParameterRaisedWord = 30, ParameterLoweredWord = 31;
constexpr int32_t AbsorbedFromEnemyWord = 32, AbsorbedFromActorWord = 33;
constexpr int32_t ResistanceRaisedWord = 34, ResistanceLoweredWord = 35;

// After the level line and a learned skill's name.
constexpr int32_t LevelUpWord = 36;
constexpr int32_t SkillLearnedWord = 37;

// The item count held (menu and shop) and equipped (shop), and the currency.
constexpr int32_t PossessionWord = 92, EquippedWord = 93;
constexpr int32_t CurrencyWord = 95;

// Commands: the battle's party commands (in a row), the older battle's actor commands, the
// menu's commands; SkillCommandWord also names an actor's skill command in battle.
constexpr int32_t FightCommandWord = 101, AutoCommandWord = 102, EscapeCommandWord = 103;
constexpr int32_t AttackCommandWord = 104, DefendCommandWord = 105;
constexpr int32_t ItemCommandWord = 106, SkillCommandWord = 107, EquipCommandWord = 108;
constexpr int32_t SaveCommandWord = 110, EndGameCommandWord = 112;
constexpr int32_t StatusCommandWord = 118, RowCommandWord = 119, OrderCommandWord = 120;
constexpr int32_t WaitOnCommandWord = 121, WaitOffCommandWord = 122;
// The title's commands.
constexpr int32_t NewGameWord = 114, ContinueWord = 115, ShutdownWord = 117;

// Status labels: level, HP, SP and experience in full, the condition-free state, then the short
// level, HP and SP of the compact status lines.
constexpr int32_t LevelWord = 123, HpWord = 124, SpWord = 125;
constexpr int32_t NormalStateWord = 126;
constexpr int32_t ExpWord = 127;
constexpr int32_t LevelShortWord = 128, HpShortWord = 129, SpShortWord = 130;
constexpr int32_t SpCostWord = 131;
// The four parameters and the five equipment slots.
constexpr int32_t AttackWord = 132, DefenceWord = 133, SpiritWord = 134, AgilityWord = 135;
constexpr int32_t WeaponWord = 136, ShieldWord = 137, ArmourWord = 138, HelmetWord = 139, AccessoryWord = 140;

// The save and load scene, and the menu's end-game question with its two answers.
constexpr int32_t SaveQuestionWord = 146, LoadQuestionWord = 147, FileWord = 148;
constexpr int32_t EndGameQuestionWord = 151, EndGameYesWord = 152, EndGameNoWord = 153;

// The eleven texts of one shop type, in chunk order.
class TLcfVocabularyShop {
 public:
  std::array<std::string, 11> Texts;
};

// The texts of an inn's question, in chunk order: the words before the price and after the
// currency, an extra line, the answers to stay and to decline.
enum class TInnText : size_t { BeforePrice, AfterPrice, ExtraLine, Stay, Decline };

// The five texts of one inn type, in chunk order.
class TLcfVocabularyInn {
 public:
  std::array<std::string, 5> Texts;
  const std::string& Text(TInnText T) const { return Texts[size_t(T)]; }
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
