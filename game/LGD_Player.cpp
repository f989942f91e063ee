#include "game/LGD_Player.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "data/LD_Battle.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Host.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Screen.h"
#include "game/LoadNotes.h"

using namespace lcffield;

TObjectView<TLcfgPlayer> LcfgPlayer;

namespace {

// Keeps the entries that both the count chunk and its block cover.
template <class T>
void Settle(std::vector<T>& Entries, int32_t Count) {
  Entries.resize(std::min(Entries.size(), static_cast<size_t>(std::max(Count, 0))));
}

std::string Term(int32_t Id) { return LcfVocabulary->Term(Id); }

void FlashHurt() {
  const TLcfgFlash& F = TLcfgScreen::HurtFlash;
  LcfgHost().Flash(F.Red, F.Green, F.Blue, F.Strength, F.Frames);
}

// Every ResetAll of any actor list takes the next mark; a load over a reset reads with that list's.
uint32_t LastResetMark = 0;
uint32_t ReadingOverMark = 0;

}  // namespace

// ---- fields

const TFieldTable<TLcfgPlayerItem>& TLcfgPlayerItem::Fields() {
  using R = TLcfgPlayerItem;
  // Level, experience, the HP and SP modifiers, HP and SP are written whatever their value;
  // chunks 51, 81, 82 and 92 to 95 are described in DefineField.
  static const TFieldTable<R> Table = {
      StrDefault<R>(1, &R::Name, TEmpty::Write, SameAsDatabase),
      StrDefault<R>(2, &R::Title, TEmpty::Write, SameAsDatabase),
      StrField(11, &R::CharsetFile, TEmpty::Skip),
      IntField(12, &R::CharsetIndex, 0),
      IntField(13, &R::CharsetTransparency, 0),
      StrField(21, &R::FaceFile, TEmpty::Skip),
      IntField(22, &R::FaceIndex, 0),
      IntWrittenAlways<R>(31, &R::Level, 1),
      IntWrittenAlways<R>(32, &R::Exp, 0),
      IntAtWrittenAlways<R>(33, &R::Modifiers, 0, 0),
      IntAtWrittenAlways<R>(34, &R::Modifiers, 1, 0),
      IntAt<R>(41, &R::Modifiers, 2, 0),
      IntAt<R>(42, &R::Modifiers, 3, 0),
      IntAt<R>(43, &R::Modifiers, 4, 0),
      IntAt<R>(44, &R::Modifiers, 5, 0),
      BlockField(52, &R::Skills),
      FixedField(61, &R::Equipment),
      IntWrittenAlways<R>(71, &R::Hp, 0),
      IntWrittenAlways<R>(72, &R::Sp, 0),
      FixedField(80, &R::BattleCommands, std::array<int32_t, 7>{-1, -1, -1, -1, -1, -1, -1}),
      BoolField(83, &R::CustomCommands, false),
      IntField(90, &R::ClassId, -1),
      IntField(91, &R::Row, 0),
      IntField(96, &R::BattlerAnimationSet, 0),
  };
  return Table;
}

TLcfgPlayerItem::TLcfgPlayerItem(int32_t Id) : TCatalogRecord(Id) {}

std::span<const int32_t> TLcfgPlayerItem::OwnFieldIds() {
  static constexpr int32_t Ids[] = {51, 81, 82, 92, 93, 94, 95};
  return Ids;
}

void TLcfgPlayerItem::DefineField(int32_t Id, TCatalogVarData& D, bool Reading) {
  switch (Id) {
    case 51:
      if (!Reading) FSkillCount = SkillCount();
      D.SetIntegerWrittenAlways(&FSkillCount);
      return;
    case 81:
      if (!Reading) FStateCount = static_cast<int32_t>(FStates.size());
      D.SetInteger(&FStateCount, 0);
      return;
    case 82:
      D.SetSizedBlock(&FStates);
      return;
    case 92:
    case 93:
    case 94:
    case 95: {
      // A flag equal to the database actor's is left out, and a load starts from it (Clear
      // sets it): a read needs no default.
      const size_t K = static_cast<size_t>(Id - 92);
      D.SetBoolean(&Flags[K], !Reading && (FWritingDb ? *FWritingDb : DbActor()).Traits[K]);
      return;
    }
    default:
      TCatalogRecord::DefineField(Id, D, Reading);
  }
}

void TLcfgPlayerItem::LoadFromStream(TByteReader& Stream) {
  if (FResetMark != 0 && FResetMark == ReadingOverMark && FResetId == Id())
    LoadFields(Stream);
  else
    TCatalogRecord::LoadFromStream(Stream);
  FResetMark = 0;
  Settle(Skills, FSkillCount);
  Settle(FStates, FStateCount);
  FSkillCount = SkillCount();
  FStateCount = static_cast<int32_t>(FStates.size());
  Level = std::clamp(Level, 1, LevelCap);
  // A walking graphic an older version of the game gave the actor and no longer ships: the
  // actor walks as the database draws it.
  if (GameLacksImage(CharsetFile, "CharSet")) {
    NoteLoadFallback("actor " + std::to_string(Id()) + "'s walking graphic \"" + NameForLine(CharsetFile) +
                     "\" is not in the game, the database's is used");
    CharsetFile.clear();
    CharsetIndex = 0;
    CharsetTransparency = 0;
  }
}

void TLcfgPlayerItem::FallBackForWhatTheDatabaseLacks() {
  std::erase_if(Skills, [](uint16_t Skill) {
    if (LcfSkill->Find(Skill)) return false;
    NoteLoadFallback("skill " + std::to_string(Skill) +
                     " is not in the database, left out of the skills learned");
    return true;
  });
  FSkillCount = SkillCount();
  for (uint16_t& Item : Equipment) {
    if (Item == 0 || LcfItem->Find(Item)) continue;
    NoteLoadFallback("item " + std::to_string(Item) + " is not in the database, left out of the equipment");
    Item = 0;
  }
  // The older edition reads no class and no battle commands from a save.
  if (PrimeRules()) return;
  if (ClassId != -1 && ClassId != 0 && !LcfJob->Find(ClassId)) {
    NoteLoadFallback("class " + std::to_string(ClassId) +
                     " is not in the database, the database actor's class is used");
    ClassId = -1;
  }
  // An actor drawn from a set the database no longer has would fight with no battle sheets.
  if (BattlerAnimationSet != 0 && !LcfAnimation2->Find(BattlerAnimationSet)) {
    NoteLoadFallback("battler animation set " + std::to_string(BattlerAnimationSet) +
                     " is not in the database, the database actor's is used");
    BattlerAnimationSet = 0;
  }
  if (!CustomCommands) return;
  const auto Lacked = std::find_if(BattleCommands.begin(), BattleCommands.begin() + 6,
                                   [](int32_t C) { return C > 0 && !LcfBattle->Commands.Find(C); });
  if (Lacked == BattleCommands.begin() + 6) return;
  NoteLoadFallback("battle command " + std::to_string(*Lacked) +
                   " is not in the database, the database's commands are used");
  // As a class change leaves them: the class's commands, else the database actor's.
  if (const TLcfJobItem* Class = ClassRecord()) {
    BattleCommands = Class->BattleCommands;
    return;
  }
  BattleCommands.fill(-1);
  CustomCommands = false;
}

void TLcfgPlayerItem::SaveToStream(TByteWriter& Stream) {
  FWritingDb = &DbActor();
  try {
    TCatalogRecord::SaveToStream(Stream);
  } catch (...) {
    FWritingDb = nullptr;
    throw;
  }
  FWritingDb = nullptr;
}

void TLcfgPlayerItem::Clear() {
  // The table clears the skills, equipment, battle commands and the rest of the chunks (the HP
  // and SP modifiers to the value always written); the display clears the pose and its timer.
  TCatalogRecord::Clear();
  ResetBattleDisplay();
  const TLcfPlayerItem& Db = DbActor();
  Level = Db.InitialLevel;
  Exp = CurveExp(Db, nullptr, Level);
  // No class yet (ClassId was cleared): the curves are the database actor's.
  Hp = Db.ParamAtLevel(0, Level);
  Sp = Db.ParamAtLevel(1, Level);
  Flags = Db.Traits;
  Modifiers = {};
  FOwnItems.clear();
  FOwnCounts.clear();
  Gauge = 0;
  ReturnPose = TBattlePose::Idle;
  Hand = 0;
  ClassChanged = false;
  // Every skill up to the level is learned: the actor's own list, there being no class.
  for (int32_t K = 0; K < Db.Learning.Count(); ++K) {
    const TLcfPlayerLearningItem& L = *Db.Learning.ItemAt(K);
    if (L.Level > INT32_MIN && L.Level <= Level) LearnSkill(L.SkillId);
  }
  EquipInitial(Db);
}

const TLcfPlayerItem& TLcfgPlayerItem::DbActor() const {
  if (const TLcfPlayerItem* A = LcfPlayer->Find(Id())) return *A;
  static const TLcfPlayerItem Defaults = [] {
    TLcfPlayerItem A(0);
    A.Clear();
    return A;
  }();
  return Defaults;
}

const TLcfJobItem* TLcfgPlayerItem::ClassRecord() const {
  return ClassId > 0 ? LcfJob->Find(ClassId) : nullptr;
}

// ---- identity and looks

std::string TLcfgPlayerItem::GetName() const { return Name == SameAsDatabase ? DbActor().Name : Name; }

void TLcfgPlayerItem::SetName(const std::string& S) { Name = S == DbActor().Name ? SameAsDatabase : S; }

std::string TLcfgPlayerItem::GetTitle() const { return Title == SameAsDatabase ? DbActor().Title : Title; }

void TLcfgPlayerItem::SetTitle(const std::string& S) { Title = S == DbActor().Title ? SameAsDatabase : S; }

std::string TLcfgPlayerItem::GetCharsetFile() const {
  return CharsetFile.empty() ? DbActor().CharSetName : CharsetFile;
}

int32_t TLcfgPlayerItem::GetCharsetIndex() const {
  return CharsetFile.empty() ? DbActor().CharSetIndex : CharsetIndex;
}

int32_t TLcfgPlayerItem::GetCharsetTransparency() const {
  if (!CharsetFile.empty()) return CharsetTransparency;
  return DbActor().CharSetTransparent ? 3 : 0;
}

void TLcfgPlayerItem::SetCharset(const std::string& File, int32_t Index, bool Transparent) {
  const TLcfPlayerItem& Db = DbActor();
  if (File == Db.CharSetName && Index == Db.CharSetIndex && Transparent == Db.CharSetTransparent) {
    CharsetFile.clear();
    CharsetIndex = 0;
    CharsetTransparency = 0;
    return;
  }
  CharsetFile = File;
  CharsetIndex = Index;
  CharsetTransparency = Transparent ? 3 : 0;
}

std::string TLcfgPlayerItem::GetFaceFile() const { return FaceFile.empty() ? DbActor().FaceName : FaceFile; }

int32_t TLcfgPlayerItem::GetFaceIndex() const { return FaceFile.empty() ? DbActor().FaceIndex : FaceIndex; }

void TLcfgPlayerItem::SetFace(const std::string& File, int32_t Index) {
  const TLcfPlayerItem& Db = DbActor();
  if (File == Db.FaceName && Index == Db.FaceIndex) {
    FaceFile.clear();
    FaceIndex = 0;
    return;
  }
  FaceFile = File;
  FaceIndex = Index;
}

int32_t TLcfgPlayerItem::GetBattlerAnimationSet() const {
  return BattlerAnimationSet != 0 ? BattlerAnimationSet : DbActor().BattlerAnimation;
}

// ---- level and experience

int32_t TLcfgPlayerItem::ExpLimit() { return PrimeRules() ? PrimeMaxExp : MaxExp; }

// The older curve: each level adds the correction and a growing step whose growth itself
// shrinks. The sum stops once past the limit and levels beyond the curve's reach count as its
// last, so a hostile record or a huge level-up cannot loop for long or overflow.
int32_t TLcfgPlayerItem::PrimeCurveExp(const TLcfPlayerItem& Db, int64_t L) {
  if (L < 2) return 0;
  const int64_t Level = std::min<int64_t>(L, PrimeCurveLevels);
  constexpr double Bound = 1e15;  // far beyond the limit, well inside what int64 holds
  int64_t S = 0;
  double D = Db.ExpBase;
  double E = 1.5 + Db.ExpInflation * 0.01;
  for (int64_t K = 1; K < Level; ++K) {
    S += int64_t{Db.ExpCorrection} + static_cast<int64_t>(std::clamp(std::trunc(D), -Bound, Bound));
    if (S > PrimeMaxExp) return PrimeMaxExp + 1;
    S = std::max<int64_t>(S, -static_cast<int64_t>(Bound));
    D = std::clamp(D * E, -Bound, Bound);
    // Kept finite: a growth that ran to infinity would make 0 x infinity of a zero base.
    E = std::clamp((static_cast<double>(Level) * 0.002 + 0.8) * (E - 1) + 1, -Bound, Bound);
  }
  return static_cast<int32_t>(std::max<int64_t>(S, INT32_MIN));
}

int32_t TLcfgPlayerItem::ExpForLevel(int64_t L) const {
  if (L < 2) return 0;
  return CurveExp(DbActor(), PrimeRules() ? nullptr : ClassRecord(), L);
}

// The older edition's curve is the actor's own; the newer one's is the class's when there is one.
int32_t TLcfgPlayerItem::CurveExp(const TLcfPlayerItem& Db, const TLcfJobItem* Class, int64_t L) {
  if (PrimeRules()) return PrimeCurveExp(Db, L);
  if (L < 2) return 0;
  const double B = Class ? Class->ExpBase : Db.ExpBase;
  const double I = Class ? Class->ExpInflation : Db.ExpInflation;
  const double C = Class ? Class->ExpCorrection : Db.ExpCorrection;
  // The running sum over k = 2 .. L grows by I x (k - 1) at each step, so the partial values
  // move one way: the largest is the first or the last. The curve passes the cap exactly when
  // one of those two does, and the last is the result; no loop over levels is needed, however
  // far a level-up reaches.
  const double Steps = static_cast<double>(L - 1);
  const auto Value = [&](double Sum) { return std::trunc(Steps * C + (Steps * B + Sum)); };
  const double First = Value(I);
  const double Last = Value(I * Steps * (Steps + 1) / 2);
  if (First > MaxExp || Last > MaxExp) return MaxExp + 1;
  return static_cast<int32_t>(std::max(Last, static_cast<double>(INT32_MIN)));
}

int32_t TLcfgPlayerItem::GetMaxLevel() const {
  int32_t From = std::min(DbActor().FinalLevel, LevelCap);
  if (PrimeRules() && From > PrimeCurveLevels) {
    // Every level past the curve's reach needs what its last level needs.
    if (ExpForLevel(PrimeCurveLevels) <= PrimeMaxExp) return From;
    From = PrimeCurveLevels;
  }
  for (int32_t L = From; L >= 1; --L)
    if (ExpForLevel(L) <= ExpLimit()) return L;
  return 1;
}

void TLcfgPlayerItem::GainExp(int32_t N, bool Messages) {
  Exp = LcfgClamp(int64_t{Exp} + N, 0, ExpLimit());
  const int32_t Old = Level;
  const int32_t Max = GetMaxLevel();
  while (Level < Max && Exp >= ExpForLevel(int64_t{Level} + 1)) ++Level;
  if (Level != Old || ClassChanged) {
    if (Messages) {
      // Built whole, so a long name or term is never cut inside a character.
      const char* Separator = PrimeRules() ? "  " : ": ";
      LcfgHost().PoolLine(GetName() + Separator + Term(LevelWord) + '\001' + std::to_string(Level) + '\001' +
                          Term(LevelUpWord));
    }
    LearnUpTo(Old, Level, Messages);
    if (Messages) LcfgHost().PoolLine("");
  }
  LowerToMaxima();
}

// Learns every skill of the learning list whose level is above From and at most To; while the
// class is being changed, also those of level 1.
void TLcfgPlayerItem::LearnUpTo(int32_t From, int32_t To, bool Messages) {
  const auto Learn = [&](int32_t LearnLevel, int32_t Skill) {
    const bool Passed = LearnLevel > From && LearnLevel <= To;
    if (!Passed && !(ClassChanged && ClassId > 0 && LearnLevel == 1)) return;
    LearnSkill(Skill);
    if (Messages) LcfgHost().PoolLine(LcfSkill->ItemById(Skill)->Name + Term(SkillLearnedWord));
  };
  if (const TLcfJobItem* Class = ClassRecord()) {
    for (int32_t K = 0; K < Class->Learning.Count(); ++K)
      Learn(Class->Learning.ItemAt(K)->Level, Class->Learning.ItemAt(K)->SkillId);
  } else {
    const TLcfPlayerItem& Db = DbActor();
    for (int32_t K = 0; K < Db.Learning.Count(); ++K)
      Learn(Db.Learning.ItemAt(K)->Level, Db.Learning.ItemAt(K)->SkillId);
  }
}

void TLcfgPlayerItem::LoseExp(int32_t N) {
  Exp = LcfgClamp(int64_t{Exp} - N, 0, ExpLimit());
  while (Level > 1 && Exp < ExpForLevel(Level)) --Level;
  LowerToMaxima();
}

void TLcfgPlayerItem::LevelUp(int32_t N, bool Messages) {
  GainExp(ExpForLevel(int64_t{Level} + N) - Exp, Messages);
}

void TLcfgPlayerItem::LevelDown(int32_t N) { LoseExp(Exp - ExpForLevel(int64_t{Level} - N)); }

void TLcfgPlayerItem::LowerToMaxima() {
  Hp = std::min(Hp, GetMaxHp());
  Sp = std::min(Sp, GetMaxSp());
}

// ---- parameters

int32_t TLcfgPlayerItem::CurveAt(int32_t Parameter, int32_t AtLevel) const {
  if (const TLcfJobItem* Class = ClassRecord()) return Class->ParamAtLevel(Parameter, AtLevel);
  return DbActor().ParamAtLevel(Parameter, AtLevel);
}

int32_t TLcfgPlayerItem::GetMaxHp() const {
  return LcfgClamp(int64_t{CurveAt(0, Level)} + Modifiers[0], 1, PrimeRules() ? 999 : 9999);
}

int32_t TLcfgPlayerItem::GetMaxSp() const {
  return LcfgClamp(int64_t{CurveAt(1, Level)} + Modifiers[1], 0, 999);
}

int32_t TLcfgPlayerItem::BaseParameter(int32_t Parameter) const {
  int64_t V = int64_t{CurveAt(Parameter, Level)} + Modifiers[static_cast<size_t>(Parameter)];
  for (uint16_t Id : Equipment)
    if (const TLcfItemItem* Item = Id != 0 ? LcfItem->Find(Id) : nullptr)
      V += Item->Bonuses[static_cast<size_t>(Parameter - 2)];
  return LcfgClamp(V, 1, 999);
}

int32_t TLcfgPlayerItem::ParameterSum() const {
  return GetAttack() + GetDefence() + GetSpirit() + GetAgility();
}

void TLcfgPlayerItem::ChangeParameter(int32_t Type, int32_t Delta) {
  if (Type < 0 || Type > 5) return;
  const int32_t Limit = Type == 0 && !PrimeRules() ? 9999 : 999;
  int32_t& M = Modifiers[static_cast<size_t>(Type)];
  M = LcfgClamp(int64_t{M} + Delta, -Limit, Limit);
  LowerToMaxima();
}

void TLcfgPlayerItem::ReduceParameter(int32_t Type, int32_t Delta) {
  ChangeParameter(Type, Delta == INT32_MIN ? INT32_MAX : -Delta);
}

// ---- ranks

int32_t TLcfgPlayerItem::GetStateRank(int32_t Condition) const {
  const TLcfJobItem* Class = ClassRecord();
  return Class ? Class->ConditionRank(Condition) : DbActor().ConditionRank(Condition);
}

// ---- skills

int32_t TLcfgPlayerItem::GetSkill(int32_t Index) const {
  return Index >= 0 && Index < SkillCount() ? Skills[static_cast<size_t>(Index)] : 0;
}

void TLcfgPlayerItem::LearnSkill(int32_t Id) {
  if (Id < 1 || Id > UINT16_MAX || HasSkill(Id)) return;
  Skills.insert(std::upper_bound(Skills.begin(), Skills.end(), static_cast<uint16_t>(Id)),
                static_cast<uint16_t>(Id));
}

void TLcfgPlayerItem::ForgetSkill(int32_t Id) {
  const auto It = std::find(Skills.begin(), Skills.end(), Id);
  if (It != Skills.end()) Skills.erase(It);
}

bool TLcfgPlayerItem::HasSkill(int32_t Id) const {
  return std::find(Skills.begin(), Skills.end(), Id) != Skills.end();
}

// ---- the rest of the battler

bool TLcfgPlayerItem::CanUseItem(int32_t ItemId) const {
  // As for the party: an item the database lacks is never usable.
  const TLcfItemItem* Found = ItemId != 0 ? LcfItem->Find(ItemId) : nullptr;
  if (!Found) return false;
  const TLcfItemItem& Item = *Found;
  if (Item.Type() != TItemType::Medicine && !MayUse(Item)) return false;
  return LcfgPartyInfo->CanUseItem(ItemId);
}

void TLcfgPlayerItem::ApplyPrimeStepStateEffects(int32_t Steps) {
  for (int32_t Id = 1; Id <= static_cast<int32_t>(States().size()); ++Id) {
    const TLcfStatusItem* S = HasState(Id) ? LcfgStatus(Id) : nullptr;
    if (!S) continue;
    const int32_t HpSteps = S->TurnAndStepChanges[TLcfStatusItem::HpStepInterval];
    const int32_t HpAmount = S->TurnAndStepChanges[TLcfStatusItem::HpStepAmount];
    const int32_t SpSteps = S->TurnAndStepChanges[TLcfStatusItem::SpStepInterval];
    const int32_t SpAmount = S->TurnAndStepChanges[TLcfStatusItem::SpStepAmount];
    if (HpSteps > 0 && Steps % HpSteps == 0) {
      Damage(HpAmount, false);
      FlashHurt();
    }
    if (SpSteps > 0 && Steps % SpSteps == 0) {
      LoseSp(SpAmount);
      FlashHurt();
    }
  }
}

void TLcfgPlayerItem::ApplyStepStateEffects() {
  const int32_t Steps = LcfgPartyInfo->Steps;
  if (PrimeRules()) {
    ApplyPrimeStepStateEffects(Steps);
    return;
  }
  for (int32_t Id = 1; Id <= static_cast<int32_t>(States().size()); ++Id) {
    const TLcfStatusItem* S = HasState(Id) ? LcfgStatus(Id) : nullptr;
    if (!S) continue;
    const int32_t HpSteps = S->TurnAndStepChanges[TLcfStatusItem::HpStepInterval];
    const int32_t HpAmount = S->TurnAndStepChanges[TLcfStatusItem::HpStepAmount];
    const int32_t SpSteps = S->TurnAndStepChanges[TLcfStatusItem::SpStepInterval];
    const int32_t SpAmount = S->TurnAndStepChanges[TLcfStatusItem::SpStepAmount];
    if (HpSteps > 0 && Steps % HpSteps == 0) {
      if (S->GainsHp()) {
        Heal(HpAmount);
      } else if (S->LosesHp()) {
        Damage(HpAmount, false);
        FlashHurt();
      }
    }
    // Gated by its own every-N-steps setting, as the HP effect is: a condition without one
    // does nothing, instead of draining or flashing on every step.
    if (SpSteps > 0 && Steps % SpSteps == 0) {
      if (S->GainsSp()) {
        GainSp(SpAmount);
      } else if (S->LosesSp()) {
        LoseSp(SpAmount);
        FlashHurt();
      }
    }
  }
}

bool TLcfgPlayerItem::ActorFlag(size_t K) const { return PrimeRules() ? DbActor().Traits[K] : Flags[K]; }

bool TLcfgPlayerItem::CanTakeCommands() const {
  return CanAct() && !IsAutoBattle() && !AttacksOpponentsRandomly() && !AttacksAlliesRandomly();
}

std::string TLcfgPlayerItem::GetSkillCommandName() const {
  const TLcfPlayerItem& Db = DbActor();
  return Db.HasSkillCommandName ? Db.SkillCommandName : Term(SkillCommandWord);
}

void TLcfgPlayerItem::RefreshBattlePose() {
  if (LcfgInBattle()) UpdateBattlePose();
}

void TLcfgPlayerItem::AfterFullRecovery() {
  for (uint16_t Item : Equipment) ArmourConditions(Item, true);
  RefreshBattlePose();
}

// ---- actor list

TLcfgPlayer::TLcfgPlayer() { ResetAll(); }

void TLcfgPlayer::ResetAll() {
  if (++LastResetMark == 0) ++LastResetMark;
  const uint32_t Mark = FLastResetMark = LastResetMark;
  FindOrCreateEach(*LcfPlayer, [Mark](TLcfgPlayerItem& Actor) {
    Actor.Clear();
    Actor.FResetMark = Mark;
    Actor.FResetId = Actor.Id();
  });
}

void TLcfgPlayer::LoadFromStream(TByteReader& Stream) {
  // An actor's Clear resets it whole (a new game does no more), so a load keeps the objects.
  LoadKeepingItems(Stream);
  // An actor the database lacks is no member of the party and is never shown: passed over.
  for (int32_t K = 0; K < Count(); ++K)
    if (TLcfgPlayerItem* A = Items(K); A && LcfPlayer->Find(A->Id())) A->FallBackForWhatTheDatabaseLacks();
  FindOrCreateEach(*LcfPlayer, [](TLcfgPlayerItem&) {});
}

void TLcfgPlayer::LoadOverReset(TByteReader& Stream) {
  ReadingOverMark = FLastResetMark;
  try {
    LoadFromStream(Stream);
  } catch (...) {
    ReadingOverMark = 0;
    throw;
  }
  ReadingOverMark = 0;
}

std::span<const TChunkIdRun> TLcfgPlayerItem::PrimeLacks() {
  static constexpr TChunkIdRun Runs[] = {{80, 80}, {83, 83}, {90, 96}};
  return Runs;
}
