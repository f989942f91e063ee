/*
 * Builds the enemy troop of a battle and runs each enemy's part in it. SetupTroop makes one enemy
 * per database troop member, each indexed by troop position, and settles presence, position,
 * facing and gauge from the battle context; the older rules take the simpler SetupPrimeTroop path.
 * Each battle turn, ChooseActions has every enemy draw an action from its rated action list
 * through ActionWeights and TakeAction. UpdateBattle advances the enemies' timers and the troop's
 * running animation. Draw then paints the shown enemies in DrawOrderKey order, and DrawAnimation
 * paints the animation over them.
 */
#include "game/LGD_Monster.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/Edition.h"
#include "data/LD_Animation.h"
#include "data/LD_Battle.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Resource.h"
#include "data/LD_Skill.h"
#include "data/LD_Switch.h"
#include "data/Random.h"
#include "game/LGD_BattleContext.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_System.h"
#include "media/AuroraBoard.h"

TObjectView<TLcfgMonster> LcfgMonster;

namespace {

constexpr int32_t ScreenBottom = 230;  // enemies stand above the battle windows' edge

// Built once on first use and returned for any enemy id the table lacks, so the getters below
// never follow a null record.
const TLcfMonsterItem& EmptyEnemy() {
  static const std::unique_ptr<TLcfMonsterItem> Empty = MakeRecord<TLcfMonsterItem>(0);
  return *Empty;
}

const TLcfSkillItem* SkillRecord(int32_t Id) { return Id > 0 ? LcfSkill->Find(Id) : nullptr; }

bool IsNormalSkill(const TLcfSkillItem& S) { return S.ActsAs() == TSkillType::Normal; }

// Checked before DrawLivingActor's loop, which could not end with no living member to find.
bool AnyActorAlive() {
  for (int32_t K = 0; K < LcfgPartyInfo->MemberCount(); ++K)
    if (const TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(K); A && A->IsAlive()) return true;
  return false;
}

// A living party member drawn at random; -1 when none lives (drawing again and again would
// never end then).
int32_t DrawLivingActor() {
  if (!AnyActorAlive()) return -1;
  for (;;) {
    const int32_t K = Random(LcfgPartyInfo->MemberCount());
    if (const TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(K); A && A->IsAlive()) return K;
  }
}

// The formation tables' row r holds r + 1 entries; troops may list more than eight.
int32_t FormationRow(int32_t Count) { return std::clamp(Count - 1, 0, 7); }
// Clamps a position within the formation row to the table's eight slots, so a ninth present enemy
// shares slot 7.
int32_t FormationIndex(int32_t Index) { return std::clamp(Index, 0, 7); }

// Percent of a value of its maximum; 0 for a maximum of 0.
int64_t PercentOf(int32_t Value, int32_t Maximum) {
  // Widened to 64 bits so Value * 100 cannot overflow; for example, 30 HP of 120 gives 25.
  return Maximum == 0 ? 0 : int64_t{Value} * 100 / Maximum;
}

TBattleCondition Condition() { return LcfgBattleContext->Condition; }

// The enemy's action list numbers basic, skill and transform as the action record does.
TActionKind KindOf(const TLcfMonsterActItem& Act) { return static_cast<TActionKind>(Act.Kind); }

}  // namespace

// ---- the enemy

TLcfgMonsterItem::TLcfgMonsterItem(int32_t Id) : TLcfgUnitItem(Id) {
  FSheet.SetTransparent(true);
  FMirroredSheet.SetTransparent(true);
}

// Leaves BobPhase at 0; Reset and Setup build on this.
void TLcfgMonsterItem::Clear() {
  TLcfgUnitItem::Clear();
  EnemyId = 0;
  Hp = Sp = 0;
  FSheet.SetSize(0, 0);
  FMirroredSheet.SetSize(0, 0);
  SetFlash(100, 100, 100, 0, 0);
  HitBlinkTimer = CollapseTimer = EscapeTimer = 0;
  ClassId = 0;
  Gauge = 0;
  BobPhase = 0;
}

void TLcfgMonsterItem::Reset() {
  Clear();
  // The older enemy does not bob: it draws no phase.
  if (!PrimeRules()) BobPhase = Random(64);
}

const TLcfMonsterItem& TLcfgMonsterItem::DbEnemy() const {
  const TLcfMonsterItem* E = EnemyId > 0 ? LcfMonster->Find(EnemyId) : nullptr;
  return E ? *E : EmptyEnemy();
}

void TLcfgMonsterItem::Setup(int32_t Enemy) {
  Reset();
  EnemyId = Enemy;
  Hp = GetMaxHp();
  Sp = GetMaxSp();
  LoadGraphic();
}

// Unlike Setup, HP and SP carry over from the old enemy. HP is capped by the new maximum, and the
// std::max leaves SP at least the new maximum.
void TLcfgMonsterItem::Transform(int32_t Enemy) {
  EnemyId = Enemy;
  Hp = std::min(Hp, GetMaxHp());
  Sp = std::max(Sp, GetMaxSp());
  LoadGraphic();
  SetFlash(31, 31, 31, 31, 20);
}

// Both sheets are emptied first, so an enemy without a graphic name (or the empty record) draws
// nothing.
void TLcfgMonsterItem::LoadGraphic() {
  const TLcfMonsterItem& Db = DbEnemy();
  FSheet.SetSize(0, 0);
  FMirroredSheet.SetSize(0, 0);
  if (Db.GraphicName.empty()) return;
  std::string Path;
  FindResourceFile(Db.GraphicName, "Monster", ImageExtensions, Path);
  // The older edition keeps one sheet and never mirrors an enemy.
  const bool Prime = PrimeRules();
  for (TAuroraSheet* S : {&FSheet, &FMirroredSheet}) {
    if (Prime && S == &FMirroredSheet) break;
    S->SetAutoSize(true);
    S->LoadFromFile(Path, true);
    S->SetTransparent(true);
    // The hue is rotated before the flip below, so the mirrored sheet gets the same tint as the
    // plain one.
    if (Db.Hue != 0) S->RotateHue(Db.Hue);
  }
  if (!Prime) FMirroredSheet.FlipHorizontal();
}

std::string TLcfgMonsterItem::GetName() const { return DbEnemy().Name; }
// A maximum below zero in the database counts as zero: HP and SP are held in 0 .. maximum, and a
// negative top would put them below their floor.
int32_t TLcfgMonsterItem::GetMaxHp() const { return std::max(DbEnemy().Params[0], 0); }
int32_t TLcfgMonsterItem::GetMaxSp() const { return std::max(DbEnemy().Params[1], 0); }
int32_t TLcfgMonsterItem::GetBaseAttack() const { return DbEnemy().Params[2]; }
int32_t TLcfgMonsterItem::GetBaseDefence() const { return DbEnemy().Params[3]; }
int32_t TLcfgMonsterItem::GetBaseSpirit() const { return DbEnemy().Params[4]; }
int32_t TLcfgMonsterItem::GetBaseAgility() const { return DbEnemy().Params[5]; }
int32_t TLcfgMonsterItem::GetAttributeRank(int32_t Attribute) const {
  return DbEnemy().AttributeRank(Attribute);
}
int32_t TLcfgMonsterItem::GetStateRank(int32_t Condition) const { return DbEnemy().ConditionRank(Condition); }

double TLcfgMonsterItem::GetCriticalRate() const {
  const TLcfMonsterItem& Db = DbEnemy();
  // A rate of 1 in 0 (or fewer) chances never strikes.
  return Db.CriticalHits && Db.CriticalChance >= 1 ? 100.0 / Db.CriticalChance : 0.0;
}

int32_t TLcfgMonsterItem::GetHitRate() const { return DbEnemy().LowerHitRate ? 70 : 90; }

int32_t TLcfgMonsterItem::GetExp() const { return DbEnemy().Exp; }
int32_t TLcfgMonsterItem::GetGold() const { return DbEnemy().Gold; }
int32_t TLcfgMonsterItem::GetDropItem() const { return DbEnemy().DropItem; }
int32_t TLcfgMonsterItem::GetDropChance() const { return DbEnemy().DropChance; }

// ---- action choice

bool TLcfgMonsterItem::ConditionHolds(const TLcfMonsterActItem& Act) const {
  // The bounds are compared as 64-bit values, since PercentOf returns int64_t.
  const int32_t A = Act.ConditionLow, B = Act.ConditionHigh;
  const auto Within = [A, B](int64_t V) { return A <= V && V <= B; };
  // Condition codes: 0 always, 1 a switch, 2 the turn, 3 living enemies, 4 HP percent, 5 SP
  // percent, 6 party average level, 7 party exhaustion. Any other code counts as holding.
  switch (Act.Condition) {
    case 0:
      return true;
    case 1:
      return LcfgSystem->GetSwitch(Act.SwitchId);
    case 2:
      return LcfgPartyInfo->IsTurn(A, B);
    case 3:
      return Within(LcfgMonster->LivingCount());
    case 4:
      return Within(PercentOf(Hp, GetMaxHp()));
    case 5:
      return Within(PercentOf(Sp, GetMaxSp()));
    case 6:
      return Within(LcfgPartyInfo->AverageLevel());
    case 7:
      return Within(LcfgPartyInfo->Exhaustion());
    default:
      return true;
  }
}

// Only normal skills are checked. Attacks, transforms and other skill types always count as having
// a target.
bool TLcfgMonsterItem::HasTarget(const TLcfMonsterActItem& Act) const {
  if (KindOf(Act) != TActionKind::Skill) return true;
  const TLcfSkillItem* S = SkillRecord(Act.SkillId);
  if (!S || !IsNormalSkill(*S)) return true;
  switch (S->ScopeKind()) {
    case TSkillScope::Enemy:
    case TSkillScope::Enemies:
      return true;
    case TSkillScope::Self:
      return CanBeTargetOf(Act.SkillId);
    case TSkillScope::Ally:
    case TSkillScope::Allies:
      for (int32_t K = 0; K < LcfgMonster->MemberCount(); ++K)
        if (LcfgMonster->FindMember(K)->CanBeTargetOf(Act.SkillId)) return true;
      return false;
    // Any other scope leaves the skill with no target, so ActionWeights zeroes it.
    default:
      return false;
  }
}

// Three passes: a condition and usability filter, a cut relative to the best rating, then a target
// check. The target check runs last, so a highly rated action that has no target still lowers
// every other weight.
std::vector<int32_t> TLcfgMonsterItem::ActionWeights() const {
  const TLcfMonsterAct& List = DbEnemy().Actions;
  std::vector<int32_t> W(static_cast<size_t>(List.Count()), 0);
  for (int32_t K = 0; K < List.Count(); ++K) {
    const TLcfMonsterActItem& Act = *List.Items(K);
    int32_t Weight = ConditionHolds(Act) ? Act.Rating : 0;
    // A skill the enemy cannot use (or the database lacks) is never chosen.
    if (KindOf(Act) == TActionKind::Skill && (!SkillRecord(Act.SkillId) || !CanUseSkill(Act.SkillId)))
      Weight = 0;
    W[size_t(K)] = Weight;
  }
  // M is the best remaining rating. If every action was filtered out, all weights are 0 and
  // ChooseAutoAction picks nothing.
  const int32_t M = W.empty() ? 0 : *std::max_element(W.begin(), W.end());
  if (M <= 0) return std::vector<int32_t>(W.size(), 0);
  for (int32_t K = 0; K < List.Count(); ++K) {
    int32_t& Weight = W[size_t(K)];
    // Each rating becomes rating + 10 - M, floored at 0. Ratings 3, 8 and 5 with M = 8 become 5,
    // 10 and 7. A rating of 2 against M = 15 gives -3 and drops out, so only actions within 10 of
    // the best survive.
    if (Weight > 0) Weight = std::max<int32_t>(0, LcfgClamp(int64_t{Weight} + 10 - M, 0, INT32_MAX));
    if (Weight > 0 && !HasTarget(*List.Items(K))) Weight = 0;
  }
  return W;
}

void TLcfgMonsterItem::ChooseAutoAction() {
  // Reset first, so an enemy that cannot act, or has nothing to draw from, ends the turn with an
  // empty action.
  Action.Reset();
  if (!CanAct()) return;
  // A random or charged attacker skips its action list and strikes one living party member. With
  // none alive it does nothing.
  if (AttacksOpponentsRandomly() || Charged) {
    const int32_t K = DrawLivingActor();
    if (K < 0) return;
    Action.Kind = TActionKind::Basic;
    Action.SubKind = TBasicAction::Attack;
    Action.TargetKind = TTargetKind::Actor;
    Action.TargetIndex = K;
    return;
  }
  if (AttacksAlliesRandomly()) {
    Action.Kind = TActionKind::Basic;
    Action.SubKind = TBasicAction::Attack;
    Action.TargetKind = TTargetKind::Enemy;
    // Any troop index may be drawn, the attacker's own included, living or not.
    Action.TargetIndex = Random(LcfgMonster->MemberCount());
    return;
  }
  const std::vector<int32_t> W = ActionWeights();
  int64_t Sum = 0;
  for (int32_t V : W) Sum += V;
  if (Sum <= 0) return;
  // The range passed to Random is capped at INT32_MAX. With weights 5, 10 and 7 (sum 22), R = 12
  // falls outside [0, 5) and inside [5, 15), so the second action is taken.
  const int64_t R = Random(static_cast<int>(std::min<int64_t>(Sum, INT32_MAX)));
  int64_t T = 0;
  for (size_t K = 0; K < W.size(); ++K) {
    if (R >= T && R < T + W[K]) {
      TakeAction(*DbEnemy().Actions.Items(static_cast<int32_t>(K)));
      return;
    }
    T += W[K];
  }
  // Reached only if R lies outside 0 .. Sum - 1, since the ranges [T, T + W[K]) cover that span
  // with no gaps.
  throw ELcfgAssertion("LGD_Monster", 644);
}

void TLcfgMonsterItem::TakeAction(const TLcfMonsterActItem& Act) {
  Action.Kind = TActionKindByte(Act.Kind);
  const auto OneActor = [this] {
    const int32_t K = DrawLivingActor();
    if (K < 0) return false;
    Action.TargetKind = TTargetKind::Actor;
    Action.TargetIndex = K;
    return true;
  };
  if (Action.Kind == TActionKind::Basic) {
    Action.SubKind = TBasicActionByte(Act.Basic);
    const bool OnOneActor =
        Action.SubKind == TBasicAction::Attack || Action.SubKind == TBasicAction::DoubleAttack;
    // A single-target attack with no living actor to hit cancels the whole action rather than
    // leaving it without a target.
    if (OnOneActor && !OneActor()) {
      Action.Reset();
      return;
    }
    // Self-destruct hits the whole party. Other basic actions keep the target fields Reset gave
    // them.
    if (Action.SubKind == TBasicAction::SelfDestruct) Action.TargetKind = TTargetKind::Actors;
  } else if (Action.Kind == TActionKind::Skill) {
    Action.SkillId = Act.SkillId;
    const TLcfSkillItem* S = SkillRecord(Act.SkillId);
    if (S && IsNormalSkill(*S)) {
      switch (S->ScopeKind()) {
        case TSkillScope::Enemy:
          if (!OneActor()) {
            Action.Reset();
            return;
          }
          break;
        case TSkillScope::Enemies:
          Action.TargetKind = TTargetKind::Actors;
          break;
        case TSkillScope::Self:
          Action.TargetKind = TTargetKind::Enemy;
          Action.TargetIndex = TroopIndex();
          break;
        // Up to 100 random draws for a troop member the skill can target. If none succeeds, the
        // target stays index 0.
        case TSkillScope::Ally: {
          Action.TargetKind = TTargetKind::Enemy;
          Action.TargetIndex = 0;
          const int32_t N = LcfgMonster->MemberCount();
          for (int32_t Try = 0; Try < 100 && N > 0; ++Try) {
            const int32_t K = Random(N);
            if (LcfgMonster->FindMember(K)->CanBeTargetOf(Act.SkillId)) {
              Action.TargetIndex = K;
              break;
            }
          }
          break;
        }
        case TSkillScope::Allies:
          Action.TargetKind = TTargetKind::Enemies;
          break;
        default:
          break;
      }
    }
  } else if (Action.Kind == TActionKind::Transform) {
    Action.SecondId = Act.TransformId;
  }
  // The switch effects are recorded for every action kind that got this far, whatever its target.
  if (Act.SwitchesOn) Action.SwitchOnId = Act.SwitchOnId;
  if (Act.SwitchesOff) Action.SwitchOffId = Act.SwitchOffId;
}

// ---- display

int32_t TLcfgMonsterItem::DrawOrderKey() const {
  // Enemies standing lower on screen get larger keys and are drawn later, on top. The +1000 puts
  // escaping enemies after all others.
  return ScreenY + FSheet.Height() / 2 + (EscapeTimer > 0 ? 1000 : 0);
}

void TLcfgMonsterItem::UpdateBattler() {
  if (PrimeRules()) {
    // No shake, popup or bob in the older battle: the flash and the three timers.
    UpdateFlash();
    // Each timer counts down to 0 and stops there. The hit blink, collapse and escape effects end
    // when their timer reaches 0.
    for (int32_t* Timer : {&HitBlinkTimer, &CollapseTimer, &EscapeTimer})
      if (*Timer > 0) --*Timer;
    return;
  }
  UpdateEffects();
  for (int32_t* Timer : {&HitBlinkTimer, &CollapseTimer, &EscapeTimer})
    if (*Timer > 0) --*Timer;
  // The popup counter falls by 4 per frame.
  if (PopupCounter > 0) PopupCounter -= 4;
  // The phase wraps at 256, matching the modulo in Bob.
  BobPhase = (BobPhase + 1) % 256;
}

int32_t TLcfgMonsterItem::Opacity() const {
  // For example, a fresh collapse (36 frames) gives 252 and a fresh escape (20) gives 240, both
  // fading to 0. The collapse timer takes precedence if both run.
  int32_t O = CollapseTimer > 0 ? CollapseTimer * 7 : EscapeTimer > 0 ? EscapeTimer * 12 : 255;
  // A transparent enemy is scaled by 160/255; full opacity becomes 160.
  if (DbEnemy().Transparent) O = O * 160 / 255;
  return O;
}

double TLcfgMonsterItem::Zoom() const {
  // Grows from 1.0 as the escape starts towards nearly 2.0 at its end; with 10 frames left it is
  // 1.5.
  return EscapeTimer > 0 ? (EscapeFrames - EscapeTimer) / double(EscapeFrames) + 1 : 1.0;
}

int32_t TLcfgMonsterItem::Bob() const {
  return DbEnemy().Floats ? static_cast<int32_t>(std::trunc(LookupCos(BobPhase % 256) * 4)) : 0;
}

void TLcfgMonsterItem::Draw(TAuroraBoard& Board) {
  // A dead enemy stays visible only while its collapse runs.
  if (Hp == 0 && CollapseTimer == 0) return;
  // Blinks in runs of five frames: with the timer counting down, remainders 9 to 5 hide the enemy
  // and 4 to 0 show it.
  if (HitBlinkTimer % 10 > 4) return;
  if (PrimeRules()) {
    DrawPrime(Board);
    return;
  }
  const int32_t O = Opacity();
  const int Strength = static_cast<int>(std::lround(FlashStrength));
  // Opacity and flash go to both sheets, so switching between them mid-effect shows no jump.
  for (TAuroraSheet* S : {&FSheet, &FMirroredSheet}) {
    S->SetOpacity(O);
    S->ColorControl1().SetFlash(FlashRed, FlashGreen, FlashBlue, Strength, true);
  }
  TAuroraSheet& S = Mirrored == 1 ? FMirroredSheet : FSheet;
  const int32_t ShakeX = LcfgScreen->ShakeX;
  const int32_t ShakeY = LcfgScreen->ShakeY;
  // ScreenX and ScreenY are the sheet's centre: the half-size origin centres it there, matching
  // the H/2 bounds in SetupTroop.
  Board.DrawSheetZoomed(ShakeX + ScreenX + ShakeOffset, ShakeY + ScreenY + ShakeOffset2 + Bob(), Zoom(),
                        S.Height() / 2.0, S.Width() / 2.0, {0, 0, S.Width(), S.Height()}, S);
}

// The one sheet, never mirrored, bobbing or shaking, in the screen's tone.
void TLcfgMonsterItem::DrawPrime(TAuroraBoard& Board) {
  const int Strength = static_cast<int>(std::lround(FlashStrength));
  FSheet.SetOpacity(Opacity());
  FSheet.ColorControl1().SetAll(LcfgScreen->ToneRed(), LcfgScreen->ToneGreen(), LcfgScreen->ToneBlue(),
                                LcfgScreen->ToneSaturation(), FlashRed, FlashGreen, FlashBlue, Strength,
                                true);
  const int32_t ShakeX = LcfgScreen->ShakeX;
  const int32_t ShakeY = LcfgScreen->ShakeY;
  Board.DrawSheetZoomed(ShakeX + ScreenX, ShakeY + ScreenY, Zoom(), FSheet.Height() / 2.0,
                        FSheet.Width() / 2.0, {0, 0, FSheet.Width(), FSheet.Height()}, FSheet);
}

void TLcfgMonsterItem::DrawAnimationAt(TAuroraBoard& Board, TLcfAnimationGraphic& Graphic, int32_t Position,
                                       int32_t Frame) {
  const int32_t H = FSheet.Height();
  const auto At = TAnimationPosition(Position);
  // Top and bottom are the sheet's edges, half its height from the centre.
  const int32_t Y = At == TAnimationPosition::Top      ? ScreenY - H / 2
                    : At == TAnimationPosition::Bottom ? ScreenY + H / 2
                                                       : ScreenY;
  const bool Large = Graphic.Animation() && Graphic.Animation()->LargeCells();
  Graphic.DrawFrame(Board, ScreenX, Large, Frame, Y);
}

// ---- the troop

TLcfgMonster::TLcfgMonster() = default;
TLcfgMonster::~TLcfgMonster() = default;

void TLcfgMonster::Clear() {
  TCatalog::Clear();
  TroopId = 0;
  AnimationId = AnimationTarget = AnimationFrame = 0;
  AnimationRunning = false;
  // The graphic lets go of the source before FSource frees it, so it never holds a pointer to a
  // freed source.
  FGraphic.SetAnimation(nullptr, false, true);
  FSource.reset();
  FAnimationFrames = 0;
}

TLcfgMonsterItem* TLcfgMonster::GetMember(int32_t Index) const {
  if (TLcfgMonsterItem* E = FindMember(Index)) return E;
  // A missing member is raised as the enemy table's error rather than returned as null.
  throw ELcfTableError(EditionInfo().Tables.Monster);
}

// The older troop: members where the troop puts them, hidden ones absent; nothing random, no
// formation, no facing and no gauge.
void TLcfgMonster::SetupPrimeTroop(int32_t Troop) {
  Clear();
  TroopId = Troop;
  const TLcfMonGroupItem& Group = *LcfMonGroup->ItemById(Troop);
  for (int32_t I = 0; I < Group.Members.Count(); ++I) {
    const TLcfMonGroupMonsterItem& Member = *Group.Members.Items(I);
    // Ids start at 1, so TroopIndex gives I.
    TLcfgMonsterItem& E = *FindOrCreate(I + 1);
    E.Setup(Member.MonsterId);
    E.Present = Member.Hidden ? 0 : 1;
    E.ScreenX = E.HomeX = Member.X;
    E.ScreenY = E.HomeY = Member.Y;
  }
}

void TLcfgMonster::ChooseActions() {
  for (int32_t I = 0; I < Count(); ++I) Items(I)->ChooseAutoAction();
}

void TLcfgMonster::SetupTroop(int32_t Troop) {
  if (PrimeRules()) {
    SetupPrimeTroop(Troop);
    return;
  }
  Clear();
  TroopId = Troop;
  const TLcfMonGroupItem& Group = *LcfMonGroup->ItemById(Troop);
  const int32_t N = Group.Members.Count();
  // Kept apart from E.Present so the layout loop below reads each member's original shown state.
  std::vector<bool> Present(size_t(N), false);
  int32_t PresentCount = 0;
  for (int32_t I = 0; I < N; ++I) {
    const TLcfMonGroupMonsterItem& Member = *Group.Members.Items(I);
    TLcfgMonsterItem& E = *FindOrCreate(I + 1);
    E.Setup(Member.MonsterId);
    bool Shown = !Member.Hidden;
    // With random appearance, the first shown member always stays, and each later one stays only
    // when Random(15) returns below 9. A hidden member is never shown.
    if (Group.RandomAppearance && Shown && PresentCount > 0) Shown = Random(15) < 9;
    Present[size_t(I)] = Shown;
    E.Present = Shown ? 1 : 0;
    PresentCount += Shown ? 1 : 0;
  }

  const bool AutoPlacement = LcfBattle->ExtraConditions != 0;
  using enum TBattleCondition;
  TBattleCondition C = Condition();
  // A surround needs automatic placement and at least two party members, otherwise it becomes an
  // initiative battle. A pincer likewise needs at least two present enemies, otherwise it becomes
  // a back attack.
  if (C == Surround && !(AutoPlacement && LcfgPartyInfo->MemberCount() >= 2)) C = Initiative;
  if (C == Pincer && !(AutoPlacement && PresentCount >= 2)) C = BackAttack;
  // The corrected condition is written back only while a battle runs, so later facing and gauge
  // code sees the same one.
  if (LcfgBattleRunning()) LcfgBattleContext->Condition = C;
  const int32_t Layout = LcfgBattleContext->Layout;
  const int32_t Terrain = LcfgBattleContext->Terrain;
  const bool FirstStrike = LcfgBattleContext->FirstStrike;

  int32_t K = 0;
  for (int32_t I = 0; I < N; ++I) {
    const TLcfMonGroupMonsterItem& Member = *Group.Members.Items(I);
    TLcfgMonsterItem& E = *Items(I);
    const int32_t W = E.Sheet().Width(), H = E.Sheet().Height();
    const bool Shown = Present[size_t(I)];
    int32_t X = 0, Y = 0;
    // Formation placement uses K, the count of shown members before this one. A hidden member
    // therefore shares the slot of the next shown one and is laid out against the full troop size
    // instead of the present count.
    if (Group.AutoLayout != 0 || C > BackAttack) {
      const int32_t Count = FormationRow(Shown ? PresentCount : N);
      X = LcfBattle->EnemyX(C, Layout, W / 2, FormationIndex(K), Count, Terrain);
      Y = LcfBattle->EnemyY(C, Layout, FormationIndex(K), Count, Terrain) - H / 2;
    } else {
      // A back attack reflects the troop's own x about the 320-pixel width.
      X = C == BackAttack ? 320 - Member.X : Member.X;
      Y = Member.Y;
    }
    // Keeps the sheet between the top and the windows' edge. The floor is applied last, so a sheet
    // taller than 230 ends at H/2. For example, H = 100 allows Y from 50 to 180.
    if (Y > ScreenBottom - H / 2) Y = ScreenBottom - H / 2;
    if (Y < H / 2) Y = H / 2;
    E.ScreenX = E.HomeX = X;
    E.ScreenY = E.HomeY = Y;
    // Conditions from Initiative to Surround, in the enum's order, all face the other way. A
    // pincer alternates by shown order: K = 0 is mirrored, K = 1 is not.
    E.Mirrored = C >= Initiative && C <= Surround ? 1 : C == Pincer ? (K + 1) % 2 : 0;
    if (Shown) {
      // The condition decides the starting gauge: empty for an initiative or surround, full for a
      // back attack or pincer, half otherwise. A first strike in a normal battle empties it.
      E.Gauge = C == Initiative || C == Surround ? 0
                : C == BackAttack || C == Pincer ? TLcfgUnitItem::GaugeFull
                                                 : TLcfgUnitItem::GaugeFull / 2;
      if (FirstStrike && C == Normal) E.Gauge = 0;
    } else {
      E.Gauge = 0;
    }
    K += Shown ? 1 : 0;
  }
}

void TLcfgMonster::RefreshFacing() {
  const TBattleCondition C = Condition();
  int32_t K = 0;
  for (int32_t I = 0; I < Count(); ++I) {
    TLcfgMonsterItem& E = *Items(I);
    // Only present actors count; without any, both flags stay false.
    bool AtOrLeft = false, AtOrRight = false;  // some present actor at x <= or >= the enemy's
    for (int32_t M = 0; M < LcfgPartyInfo->MemberCount(); ++M) {
      const TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(M);
      if (!A || !A->Present) continue;
      AtOrLeft |= A->ScreenX <= E.ScreenX;
      AtOrRight |= A->ScreenX >= E.ScreenX;
    }
    // In a back attack, an actor at or left of the enemy turns it round. Surround and pincer
    // alternate by present order. Otherwise the enemy is mirrored only when no actor stands at or
    // right of it.
    if (C == TBattleCondition::BackAttack)
      E.Mirrored = AtOrLeft ? 1 : 0;
    else if (C == TBattleCondition::Surround || C == TBattleCondition::Pincer)
      E.Mirrored = (K + 1) % 2;
    else
      E.Mirrored = AtOrRight ? 0 : 1;
    K += E.Present ? 1 : 0;
  }
}

int32_t TLcfgMonster::AverageAgility() const {
  // Never 0: an empty troop or an average that truncates to 0 both give 1.
  if (Count() == 0) return 1;
  int64_t Sum = 0;
  for (int32_t I = 0; I < Count(); ++I) Sum += Items(I)->GetAgility();
  const int64_t Average = Sum / Count();
  return Average == 0 ? 1 : LcfgClamp(Average, INT32_MIN, INT32_MAX);
}

int32_t TLcfgMonster::LivingCount() const {
  int32_t N = 0;
  for (int32_t I = 0; I < Count(); ++I) N += Items(I)->IsAlive() ? 1 : 0;
  return N;
}

void TLcfgMonster::ResetTurnCounters() {
  for (int32_t I = 0; I < Count(); ++I) Items(I)->TurnCount = 0;
}

// ---- the troop's animation

void TLcfgMonster::PlayAnimation(int32_t Animation, bool Mirrored, int32_t Target) {
  AnimationId = Animation;
  AnimationTarget = Target;
  AnimationFrame = 0;
  AnimationRunning = true;
  // Reset before the id check, so animation 0 runs with no record, no frames and the middle
  // position.
  FAnimationFrames = 0;
  FAnimationPosition = int32_t(TAnimationPosition::Middle);
  FAnimationScope = 0;
  if (Animation == 0) return;
  const TLcfAnimationItem& Record = *LcfAnimation->ItemById(Animation);
  auto Source = std::make_unique<TLcfAnimationRecordSource>(Record);
  // The graphic is switched to the new source before FSource takes it over and frees the previous
  // one.
  FGraphic.SetAnimation(Source.get(), Mirrored, false);
  FSource = std::move(Source);
  FAnimationFrames = Record.FrameCount();
  FAnimationPosition = Record.Position;
  FAnimationScope = Record.Scope;
}

void TLcfgMonster::UpdateBattle() {
  for (int32_t I = 0; I < Count(); ++I) Items(I)->UpdateBattler();
  if (AnimationRunning) UpdateAnimation();
}

void TLcfgMonster::UpdateAnimation() {
  ++AnimationFrame;
  if (AnimationId == 0) {
    // Animation 0 has no record: a system sound on its first frame, then it ends after
    // PlainAttackFrames.
    if (AnimationFrame == 1) LcfgSystem->PlaySound(LcfgSystem->GetSystemSound6());
    if (AnimationFrame >= PlainAttackFrames) AnimationRunning = false;
    return;
  }
  AnimationRunning = LcfgStepBattleAnimation(
      FGraphic, FAnimationFrames, AnimationFrame, AnimationTarget, Count(),
      [this](int32_t K) { return Items(K); }, !PrimeRules());
}

void TLcfgMonster::Draw(TAuroraBoard& Board) {
  std::vector<TLcfgMonsterItem*> Shown;
  for (int32_t I = 0; I < Count(); ++I)
    if (Items(I)->IsShown()) Shown.push_back(Items(I));
  // The stable sort keeps troop order between enemies with equal keys.
  std::stable_sort(Shown.begin(), Shown.end(), [](const TLcfgMonsterItem* A, const TLcfgMonsterItem* B) {
    return A->DrawOrderKey() < B->DrawOrderKey();
  });
  for (TLcfgMonsterItem* E : Shown) E->Draw(Board);
}

void TLcfgMonster::DrawAnimation(TAuroraBoard& Board) {
  if (!AnimationRunning || AnimationId == 0) return;
  // Only an animation on one enemy or on all is drawn; one meant for the screen is drawn once,
  // centred on the battle field above the windows.
  if (AnimationTarget < AnimationTargetCode(TAnimationTarget::All)) return;
  // Each animation frame is shown for two battle frames.
  const int32_t F = AnimationFrame / 2;
  if (FAnimationScope == 1) {
    const bool Large = FSource && FSource->LargeCells();
    // A screen-scope animation is drawn once at the fixed point (160, 80) instead of on each
    // enemy.
    FGraphic.DrawFrame(Board, 160, Large, F, 80);
    return;
  }
  for (int32_t I = 0; I < Count(); ++I)
    if (AnimationTarget == AnimationTargetCode(TAnimationTarget::All) || AnimationTarget == I)
      Items(I)->DrawAnimationAt(Board, FGraphic, FAnimationPosition, F);
}
