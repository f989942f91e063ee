// Actors in battle: poses, the action sequence (step, jump or move to the target, the attack or
// skill poses, the way back) and drawing with the battler animation set.
#include <algorithm>
#include <cmath>

#include "data/LD_Animation.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_CBAData.h"
#include "data/LD_Item.h"
#include "data/LD_Resource.h"
#include "data/LD_Status.h"
#include "game/LGD_BattleContext.h"
#include "game/LGD_Monster.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "media/AuroraBoard.h"

namespace {

// PoseTimer rises by 2 on each UpdateBattler, so a move out at this length takes about 12 updates
// before the actor is placed on the target.
constexpr int32_t MoveTime = 25;    // pose-timer units of a move out; the way back ends at twice this
constexpr int32_t HitTime = 60;     // pose-timer units a hit or a skill is shown at least
constexpr int32_t CellTime = 20;    // pose-timer units a cell shows
constexpr int32_t JumpHeight = 16;  // pixels at the top of a jump
// Pixels that HomeX and ScreenX shift when the actor's row changes, applied once per change in
// UpdateBattler.
constexpr int32_t RowStep = 24;
// Pose-timer units of a missile's flight at speed 0; each step of speed adds as much.
constexpr int32_t MissileTime = 40;

// Shorthand for the battle context, which supplies the listener, the auto-battle flag, the
// interpreter state and the battle condition.
TLcfgBattleContext& Context() { return *LcfgBattleContext; }

// Item and hurt poses wait on this flag, and so do the blows and skills in StepAction.
bool AnimationRunning() { return LcfgMonster->AnimationRunning || LcfgPlayer->AnimationRunning; }

// A sheet holding one row of three cells of an image, or nothing when there is no image; the
// mirrored copy turns the row, so its cells run from right to left.
void LoadCellRow(TAuroraSheet& S, const std::string& Path, int32_t Cell, int32_t Row, bool Mirror) {
  // A zero size comes first, so with no path the sheet is left empty. DrawBody, DrawWeapon and
  // DrawMissile test Width() == 0 and draw nothing for such a sheet.
  S.SetSize(0, 0);
  if (Path.empty()) return;
  S.SetAutoSize(false);
  // The sheet is three cells wide and one high, taken from y = Row * Cell. For example, a cell of
  // 48 at row 2 reads a 144×48 strip starting at y = 96.
  S.SetSize(3 * Cell, Cell);
  S.LoadFromFileAt(Path, 0, Row * Cell, true);
  S.SetTransparent(true);
  if (Mirror) S.FlipHorizontal();
}

}  // namespace

// The display state goes back to a default-constructed TBattleDisplay, with the pose Idle and the
// timer at 0.
void TLcfgPlayerItem::ResetBattleDisplay() {
  Display = TBattleDisplay();
  BattlePose = TBattlePose::Idle;
  PoseTimer = 0;
}

// Starts an action's display. The actor enters Forward with the timer at 0, so the next StepAction
// moves it from home towards (ToX, ToY), or goes straight to the blow when MovementKind is
// MoveNone. AfterCount 0 restarts the afterimage trail.
void TLcfgPlayerItem::BeginActionDisplay(int32_t MovementKind, bool Afterimages, int32_t ToX, int32_t ToY) {
  Display.MovementKind = MovementKind;
  Display.Afterimages = Afterimages;
  Display.AfterCount = 0;
  TargetX = ToX;
  TargetY = ToY;
  BattlePose = TBattlePose::Forward;
  PoseTimer = 0;
}

void TLcfgPlayerItem::PrepareBattle() {
  // Guarded by Display.Prepared, so repeated calls do nothing until that flag is cleared.
  if (Display.Prepared) return;
  Display.Prepared = true;
  Acted = 0;
  Display.LastPose = TBattlePose::NoneShownYet;
  PopupCounter = 0;
  Display.ActsByItself = Context().AutoBattle || Flags[2];
  // Matching ShownRow to Row keeps the first UpdateBattler from shifting the actor for its row.
  ShownRow = Row;
  SetFlash(0, 0, 0, 0, 0);
  LoadBattleGraphics();
}

TAuroraSheet& TLcfgPlayerItem::PoseSheet(int32_t Pose, bool Mirror) {
  // Sheets are created on first use. The unmirrored sheets fill indices 0..PoseCount-1 and the
  // mirrored copies follow. An out-of-range pose is clamped, so -1 reads pose 0.
  if (!FPoseSheets) FPoseSheets = std::make_unique<std::array<TAuroraSheet, 2 * PoseCount>>();
  const size_t K = size_t(std::clamp(Pose, 0, PoseCount - 1));
  return (*FPoseSheets)[Mirror ? PoseCount + K : K];
}

const TLcfAnimation2Item* TLcfgPlayerItem::AnimationSet() const {
  return LcfAnimation2->Find(GetBattlerAnimationSet());
}

void TLcfgPlayerItem::LoadBattleGraphics() {
  const TLcfAnimation2Item* Set = AnimationSet();
  // Each pose gets a plain sheet and a mirrored sheet. With no set, no entry or no sheet name,
  // Path stays empty, both sheets are left empty, and the row index passed is then ignored.
  for (int32_t Pose = 0; Pose < PoseCount; ++Pose) {
    const TLcfBattleMyCharacterItem* Entry = Set ? Set->Poses.Items(Pose) : nullptr;
    std::string Path;
    if (Entry && !Entry->SheetName.empty())
      FindResourceFile(Entry->SheetName, "BattleCharSet", ImageExtensions, Path);
    for (const bool Mirror : {false, true})
      LoadCellRow(PoseSheet(Pose, Mirror), Path, CellSize, Path.empty() ? 0 : Entry->Index, Mirror);
  }
  // With both rows at -1, the cache test in LoadWeaponSheets misses for any entry that has a real
  // row, so the weapon sheets reload for the new animation set.
  FWeaponRows = {-1, -1};
  for (const int32_t H : {0, 1}) {
    // The hand is switched for the moment so that HandBattleData reads that hand's weapon, and it
    // is restored afterwards.
    const int32_t Kept = Hand;
    SetHand(H);
    LoadWeaponSheets(H, HandBattleData());
    SetHand(Kept);
  }
  LoadPoseAnimations();
}

const TLcfCBADataItem* TLcfgPlayerItem::HandBattleData() const {
  // Returns null when the current hand holds no weapon, or when the weapon has no battle data for
  // this actor's id.
  const TLcfItemItem* Weapon = HandWeapon();
  return Weapon ? Weapon->BattleData.Find(Id()) : nullptr;
}

TAuroraSheet& TLcfgPlayerItem::WeaponSheet(int32_t H, bool Mirror) {
  // Any hand other than 1 maps to 0, and mirrored sheets sit 2 slots further on. FWeaponSheets
  // must already exist when this is called.
  return (*FWeaponSheets)[size_t(H == 1 ? 1 : 0) + (Mirror ? 2U : 0U)];
}

void TLcfgPlayerItem::LoadWeaponSheets(int32_t H, const TLcfCBADataItem* Data) {
  const TLcfAnimation2Item* Set = AnimationSet();
  const TLcfCBAWeaponItem* Entry = Set && Data ? Set->Weapons.Find(Data->WeaponEntry) : nullptr;
  static const std::string NoSheet;
  const std::string& Name = Entry ? Entry->SheetName : NoSheet;
  const int32_t Row = Entry ? Entry->Index : -1;
  // Skips the load when this hand already shows the same sheet name and row. With no entry, the
  // row is -1 and the name is empty.
  if (Row == FWeaponRows[size_t(H)] && Name == FWeaponSheetNames[size_t(H)]) return;
  if (!FWeaponSheets) FWeaponSheets = std::make_unique<std::array<TAuroraSheet, 4>>();
  std::string Path;
  if (Entry && !Entry->SheetName.empty())
    FindResourceFile(Entry->SheetName, "BattleWeapon", ImageExtensions, Path);
  FWeaponSheetNames[size_t(H)] = Name;
  FWeaponRows[size_t(H)] = Row;
  for (const bool Mirror : {false, true})
    LoadCellRow(WeaponSheet(H, Mirror), Path, WeaponCellSize, Row, Mirror);
}

void TLcfgPlayerItem::LoadPoseAnimations() {
  const TLcfAnimation2Item* Set = AnimationSet();
  for (int32_t Pose = 0; Pose < PoseCount; ++Pose) {
    std::unique_ptr<TPoseAnimation>& P = FPoseAnimations[size_t(Pose)];
    // Every slot is cleared first. Only a pose whose entry shows an animation, and whose animation
    // record is found, gets a new one.
    P.reset();
    const TLcfBattleMyCharacterItem* Entry = Set ? Set->Poses.Items(Pose) : nullptr;
    const TLcfAnimationItem* Record =
        Entry && Entry->ShowsAnimation ? LcfAnimation->Find(Entry->BattleAnimationId) : nullptr;
    if (!Record) continue;
    P = std::make_unique<TPoseAnimation>();
    P->Source = std::make_unique<TLcfAnimationRecordSource>(*Record);
    // A look, not an effect: the pose's animation neither flashes nor sounds.
    P->Graphic.SetAnimation(P->Source.get(), Mirrored != 0, true);
    P->Frames = Record->FrameCount();
    P->Position = Record->Position;
  }
}

void TLcfgPlayerItem::UpdateBattlePose() {
  // A top state of 1 shows the dead pose and any other nonzero state shows the condition pose. A
  // healthy actor resumes an attack or return pose, or gets BackToIdle, which the next
  // UpdateBattler resolves to Defend, Idle or Condition.
  const int32_t Top = TopState();
  if (Top == 1)
    BattlePose = TBattlePose::Dead;
  else if (Top != 0)
    BattlePose = TBattlePose::Condition;
  else
    BattlePose = ReturnPose == TBattlePose::FirstHand || ReturnPose == TBattlePose::SecondHand ||
                         ReturnPose == TBattlePose::Return
                     ? ReturnPose
                     : TBattlePose::BackToIdle;
}

int32_t TLcfgPlayerItem::SetPose() const {
  // Maps the battle pose to an index into the animation set's poses. A mirrored actor swaps the
  // sides of its first-hand and second-hand attacks. A condition without a status record falls
  // back to Idle.
  const auto Shown = [](TSetPose P) { return int32_t(P); };
  switch (BattlePose.Get()) {
    case TBattlePose::FirstHand:
      return Shown(Mirrored ? TSetPose::AttackLeft : TSetPose::AttackRight);
    case TBattlePose::SecondHand:
      return Shown(Mirrored ? TSetPose::AttackRight : TSetPose::AttackLeft);
    case TBattlePose::FixedAttack:
      return Shown(TSetPose::AttackRight);
    case TBattlePose::StepBack:
    case TBattlePose::Forward:
      return Shown(TSetPose::WalkLeft);
    case TBattlePose::Skill:
      return Display.SkillPose;
    case TBattlePose::UseItem:
      return Shown(TSetPose::Item);
    case TBattlePose::Dead:
      return Shown(TSetPose::Dead);
    case TBattlePose::Hurt:
      return Shown(TSetPose::Hurt);
    case TBattlePose::Condition: {
      const TLcfStatusItem* C = LcfgStatus(TopState());
      return C ? C->BattlePose : Shown(TSetPose::Idle);
    }
    case TBattlePose::Defend:
      return Shown(TSetPose::Defend);
    case TBattlePose::Return:
    case TBattlePose::Fleeing:
      return Shown(TSetPose::WalkRight);
    case TBattlePose::Victory:
      return Shown(TSetPose::Victory);
    default:
      return Shown(TSetPose::Idle);
  }
}

int32_t TLcfgPlayerItem::AnimationSetSpeed() const {
  // Pose-timer units per attack cell. CellTime is used when there is no set or the set's speed is
  // 0 or less.
  const TLcfAnimation2Item* Set = LcfAnimation2->Find(GetBattlerAnimationSet());
  return Set && Set->Speed > 0 ? Set->Speed : CellTime;
}

void TLcfgPlayerItem::UpdateBattler() {
  if (!Present) return;
  UpdateEffects();
  // Effects keep updating while the interpreter runs, but the timers, the pose and the movement
  // stand still.
  if (Context().InterpreterRunning) return;
  if (PopupCounter > 0) PopupCounter -= 4;
  PoseTimer += 2;

  if (ShownRow != Row) {
    // Towards the enemies for the front row, turned by the facing; a back or pincer attack comes
    // from behind, so there the front row is the far one (as the set-up places it).
    const TBattleCondition Condition = Context().Condition;
    const bool FromBehind =
        Condition == TBattleCondition::BackAttack || Condition == TBattleCondition::Pincer;
    // For example, with no mirroring and no attack from behind, Towards is -24: row 0 moves 24
    // pixels left and row 1 moves 24 pixels right. Mirroring and an attack from behind each flip
    // the sign.
    const int32_t Towards = (Mirrored != 0) != FromBehind ? RowStep : -RowStep;
    const int32_t D = Row == 0 ? Towards : -Towards;
    HomeX += D;
    ScreenX += D;
    ShownRow = Row;
  }

  switch (BattlePose.Get()) {
    case TBattlePose::BackToIdle:
    case TBattlePose::NoAction:
      // BackToIdle and NoAction last a single update before they resolve to a resting pose.
      BattlePose = TopState() != 0 ? TBattlePose::Condition
                   : Action.Kind == TActionKind::Basic && Action.SubKind == TBasicAction::Defend
                       ? TBattlePose::Defend
                       : TBattlePose::Idle;
      break;
    case TBattlePose::UseItem:
    case TBattlePose::Hurt:
      // The pose ends when the animations stop or when HitTime is reached, whichever comes first.
      if (!AnimationRunning() || PoseTimer >= HitTime) BattlePose = TBattlePose::BackToIdle;
      break;
    default:
      break;
  }

  // Afterimages trail the positions of the frames before.
  for (size_t K = Display.AfterX.size() - 1; K > 0; --K) {
    // The trail shifts one slot each update. The current position goes into slot 0, and AfterCount
    // is capped at 3 to match the three opacities in DrawBody.
    Display.AfterX[K] = Display.AfterX[K - 1];
    Display.AfterY[K] = Display.AfterY[K - 1];
  }
  Display.AfterX[0] = ScreenX;
  Display.AfterY[0] = ScreenY;
  Display.AfterCount = std::min<int32_t>(Display.AfterCount + 1, 3);

  StepAction();
  StepPoseAnimation();

  const bool Attacking = BattlePose == TBattlePose::FirstHand || BattlePose == TBattlePose::SecondHand;
  if (Attacking) {
    // Attack and defend cells run 0, 1, 2 and then hold on 2. With a speed of 20, timer 0–19 shows
    // cell 0, 20–39 shows cell 1 and 40 onward shows cell 2. Other poses cycle 0,1,2,1: timer 45
    // gives 45/20 = 2, so cell 2, and timer 70 gives 3, so cell 1.
    Display.Cell = std::min(PoseTimer / AnimationSetSpeed(), 2);
  } else if (BattlePose == TBattlePose::Defend) {
    Display.Cell = std::min(PoseTimer / CellTime, 2);
  } else {
    static constexpr int32_t Cycle[] = {0, 1, 2, 1};
    Display.Cell = Cycle[(PoseTimer / CellTime) % 4];
  }
}

void TLcfgPlayerItem::MoveAlong(int32_t Numerator, int32_t Denominator) {
  // The position is a straight-line fraction from home to target, truncated by integer division.
  // For example, home 200, target 100 and 10/25 give 200 + 10 * (-100) / 25 = 160.
  ScreenX = HomeX + Numerator * (TargetX - HomeX) / Denominator;
  ScreenY = HomeY + Numerator * (TargetY - HomeY) / Denominator;
  if (Display.MovementKind == MoveJump) {
    // An arc: 0 at both ends, JumpHeight at the middle.
    const int32_t Angle = Numerator * 128 / Denominator;
    ScreenY -= static_cast<int32_t>(std::trunc(LookupSin(Angle) * JumpHeight));
  }
}

void TLcfgPlayerItem::StepAction() {
  // A state machine driven by PoseTimer, which UpdateBattler has already advanced for this update.
  const int32_t T = PoseTimer;
  switch (BattlePose.Get()) {
    case TBattlePose::Forward: {
      if (Display.MovementKind != MoveNone) {
        if (T < MoveTime) {
          MoveAlong(T, MoveTime);
          return;
        }
        ScreenX = TargetX;
        ScreenY = TargetY;
      }
      // The timer restarts on arrival, so hit timing and the pose cells count from the first blow.
      PoseTimer = 0;
      Display.AttacksDone = 0;
      // A skill, also one an item carries (the scene marks the action in progress as a skill).
      if (Action.Kind == TActionKind::Skill || ActionState == TActionMarker::Skill) {
        BattlePose = TBattlePose::Skill;
        if (TLcfgBattleListener* L = Context().Listener) L->SkillPoseBegins(*this);
        return;
      }
      // The first hand attacks first when it holds anything or when the second hand is empty. Only
      // an actor whose sole item is in slot 1 opens with SecondHand.
      const bool FirstHand = GetEquipment(0) != 0 || GetEquipment(1) == 0;
      SetHand(FirstHand ? 0 : 1);
      BattlePose = FirstHand ? TBattlePose::FirstHand : TBattlePose::SecondHand;
      Display.LastEnemy = -1;
      // The blow count is RepeatCount when it is set, otherwise 2 for a weapon that hits twice,
      // otherwise 1, then scaled by PlannedHits.
      Display.AttacksPlanned = PlannedHits(Display.RepeatCount > 0 ? Display.RepeatCount
                                           : HitsTwice()           ? 2
                                                                   : 1);
      StartHit();
      return;
    }
    case TBattlePose::FirstHand:
    case TBattlePose::SecondHand: {
      if (Display.Missile.Flying) {
        // ShowHit waits until the flight ends. PoseTimer is not reset, so the HitTime wait below
        // overlaps the flight.
        if (T < Display.Missile.Duration) return;
        Display.Missile.Flying = false;
        ShowHit();
      }
      if (T < HitTime || AnimationRunning() || PoseAnimationPlaying()) return;
      // AttacksDone counts the finished blow. With 2 planned, the first pass gives 1 and starts
      // another blow, and the second gives 2 and moves on.
      if (++Display.AttacksDone < Display.AttacksPlanned) {
        PoseTimer = 0;
        StartHit();
        return;
      }
      // Once the first hand's blows are done, the second hand gets its own round when a second
      // weapon animation exists. LastEnemy is reset so that in-turn throws start again from the
      // first living enemy.
      if (BattlePose == TBattlePose::FirstHand && GetSecondWeaponAnimation() > 0) {
        BattlePose = TBattlePose::SecondHand;
        SetHand(1);
        PoseTimer = 0;
        Display.AttacksDone = 0;
        Display.LastEnemy = -1;
        Display.AttacksPlanned = PlannedHits(HitsTwice() ? 2 : 1);
        StartHit();
        return;
      }
      EndAction();
      return;
    }
    case TBattlePose::Skill:
      if (T < HitTime || AnimationRunning() || PoseAnimationPlaying()) return;
      // The listener can hold the skill pose by returning true, and the question is asked again on
      // every update.
      if (TLcfgBattleListener* L = Context().Listener; L && L->SkillPoseShown(*this)) return;
      EndAction();
      return;
    case TBattlePose::StepBack:
    case TBattlePose::Return:
      // EndAction sets the timer to MoveTime, and the update adds 2 before this runs, so the first
      // step is at T = 27 and moves 23/25 of the way from home. T = 50 reaches home, and at T = 52
      // the position snaps there and the pose becomes BackToIdle.
      if (T <= 2 * MoveTime) {
        MoveAlong(2 * MoveTime - T, MoveTime);
        return;
      }
      ScreenX = HomeX;
      ScreenY = HomeY;
      BattlePose = TBattlePose::BackToIdle;
      return;
    default:
      return;
  }
}

namespace {

bool ThrowsInTurn(const TLcfgUnitActItem& Action, const TLcfCBADataItem* Data) {
  // True only for an action aimed at the enemies whose hand data is a missile that goes to each
  // enemy in turn.
  return Action.TargetKind == TTargetKind::Enemies && Data && Data->IsMissile &&
         Data->MissileTarget == TLcfCBADataItem::MissileInTurn;
}

int32_t LivingEnemies() {
  int32_t N = 0;
  for (int32_t K = 0; K < LcfgMonster->MemberCount(); ++K) N += LcfgMonster->GetMember(K)->IsAlive() ? 1 : 0;
  return N;
}

// The first living enemy after troop index After, wrapping; -1 when none lives.
int32_t NextLivingEnemy(int32_t After) {
  const int32_t N = LcfgMonster->MemberCount();
  for (int32_t Step = 1; Step <= N; ++Step) {
    // The double modulo keeps K in 0..N-1 even for After = -1, where Step 1 gives 0. With N = 0,
    // the loop never runs and the result is -1.
    const int32_t K = ((After + Step) % N + N) % N;
    if (LcfgMonster->GetMember(K)->IsAlive()) return K;
  }
  return -1;
}

// The projectile's place after Units of its flight; at the end it is on the target.
void MissilePlace(const TLcfgPlayerItem::TBattleDisplay::TMissile& M, int32_t Units, int32_t ToX, int32_t ToY,
                  int32_t& X, int32_t& Y) {
  // Clamping keeps a timer that is past Duration on the target.
  const int32_t T = std::clamp(Units, 0, M.Duration);
  if (!M.Arcs || M.Duration <= 0) {
    // The max(..., 1) keeps a Duration of 0 from dividing by zero.
    X = M.FromX + (ToX - M.FromX) * T / std::max(M.Duration, 1);
    Y = M.FromY + (ToY - M.FromY) * T / std::max(M.Duration, 1);
    return;
  }
  // Half an ellipse over the line from the actor to the target, as high as half their distance.
  const int32_t Angle = T * 128 / M.Duration;
  const double Dx = ToX - M.FromX, Dy = ToY - M.FromY;
  const double Along = (1 - LookupCos(Angle)) / 2;
  X = M.FromX + static_cast<int32_t>(std::trunc(Dx * Along));
  // The height term is subtracted, so the arc rises upward on screen.
  Y = M.FromY + static_cast<int32_t>(std::trunc(Dy * Along - LookupSin(Angle) * std::hypot(Dx, Dy) / 2));
}

}  // namespace

int32_t TLcfgPlayerItem::PlannedHits(int32_t Base) const {
  // A missile thrown at each enemy in turn shows every blow once per living enemy.
  return ThrowsInTurn(Action, HandBattleData()) ? Base * std::max(LivingEnemies(), 1) : Base;
}

void TLcfgPlayerItem::StartHit() {
  // Each blow resets the missile state and reloads the current hand's weapon sheets. The cache in
  // LoadWeaponSheets makes a repeated hand cheap.
  Display.AnimatedPose = -1;  // every blow shows the pose's animation from its start
  const TLcfCBADataItem* Data = HandBattleData();
  LoadWeaponSheets(Hand, Data);
  Display.Missile = TBattleDisplay::TMissile();
  if (Data && Data->IsMissile) {
    Launch(*Data);
    return;
  }
  ShowHit();
}

void TLcfgPlayerItem::Launch(const TLcfCBADataItem& Data) {
  TBattleDisplay::TMissile& M = Display.Missile;
  M.Flying = true;
  M.Arcs = Data.MissileArcs != 0;
  M.Mode = Data.MissileTarget;
  // For example, a clamped speed of 2 gives 40 * 3 = 120 units, which is 60 updates at 2 units
  // each. The flight starts from where the actor stands now, which is the target once it has
  // moved.
  M.Duration = MissileTime * (Data.ClampedMissileSpeed() + 1);
  M.FromX = ScreenX;
  M.FromY = ScreenY;
  // The in-turn enemy is stored both for this flight and as the starting point for the next throw.
  if (ThrowsInTurn(Action, &Data)) M.Enemy = Display.LastEnemy = NextLivingEnemy(Display.LastEnemy);
}

void TLcfgPlayerItem::ShowHit() {
  // The second hand's own animation follows the first hand's; a weapon held in the second hand
  // alone attacks with the actor's weapon animation, which then is that weapon's.
  const int32_t Second = Hand == 1 ? GetSecondWeaponAnimation() : 0;
  const int32_t Animation = Second > 0 ? Second : GetWeaponAnimation();
  // The target is the in-turn enemy when there is one, otherwise the all-enemies code for an enemy
  // action, otherwise the action's own target index. The listener receives the 0-based number of
  // this blow.
  const int32_t Target = Display.Missile.Enemy >= 0 ? Display.Missile.Enemy
                         : Action.TargetKind == TTargetKind::Enemies
                             ? AnimationTargetCode(TAnimationTarget::All)
                             : Action.TargetIndex;
  if (Animation > 0) LcfgMonster->PlayAnimation(Animation, Mirrored != 0, Target);
  if (TLcfgBattleListener* L = Context().Listener) L->HitMoment(*this, Display.AttacksDone);
}

void TLcfgPlayerItem::StepPoseAnimation() {
  const int32_t Pose = SetPose();
  // PoseCounter counts updates spent in the same pose. Any change of pose, or the -1 that StartHit
  // sets, restarts it at 0.
  if (Pose == Display.AnimatedPose) {
    ++Display.PoseCounter;
  } else {
    Display.AnimatedPose = Pose;
    Display.PoseCounter = 0;
  }
  // The actor may have turned since the animation was made for its pose.
  TPoseAnimation* P = Pose >= 0 && Pose < PoseCount ? FPoseAnimations[size_t(Pose)].get() : nullptr;
  if (P && P->Graphic.Mirrored() != (Mirrored != 0))
    P->Graphic.SetAnimation(P->Source.get(), Mirrored != 0, true);
}

bool TLcfgPlayerItem::PoseAnimationPlaying() const {
  const int32_t Pose = Display.AnimatedPose;
  const TPoseAnimation* P = Pose >= 0 && Pose < PoseCount ? FPoseAnimations[size_t(Pose)].get() : nullptr;
  // Asked before this frame's count: the count already shown was the last when the next one
  // would be past the animation's end.
  return P && Display.PoseCounter + 1 < 2 * P->Frames;
}

void TLcfgPlayerItem::EndAction() {
  const bool WasSkill = BattlePose == TBattlePose::Skill;
  // Without movement, the actor rests at once. Otherwise it returns from the target starting at
  // timer MoveTime: a skill uses StepBack unless its movement is MoveToTarget, and every other
  // action uses Return. The listener is told after the pose is set.
  if (Display.MovementKind == MoveNone) {
    BattlePose = TBattlePose::BackToIdle;
  } else {
    BattlePose =
        WasSkill && Display.MovementKind != MoveToTarget ? TBattlePose::StepBack : TBattlePose::Return;
    PoseTimer = MoveTime;
  }
  if (TLcfgBattleListener* L = Context().Listener) L->ActionDisplayEnded(*this);
}

void TLcfgPlayerItem::DrawBattler(TAuroraBoard& Board) {
  if (!Present || !FPoseSheets) return;
  const int32_t ShakeX = LcfgScreen->ShakeX;
  const int32_t ShakeY = LcfgScreen->ShakeY;
  // Screen shake and the actor's own shake offsets move the body. The missile gets only the screen
  // shake, since its place comes from its own path.
  const int32_t X = ShakeX + ScreenX + ShakeOffset, Y = ShakeY + ScreenY + ShakeOffset2;
  const int32_t Pose = SetPose();
  // A pose with an animation is drawn instead of both the body cells and the weapon.
  if (Pose >= 0 && Pose < PoseCount && FPoseAnimations[size_t(Pose)]) {
    DrawPoseAnimation(Board, X, Y);
  } else {
    DrawBody(Board, X, Y);
    if (BattlePose == TBattlePose::FirstHand || BattlePose == TBattlePose::SecondHand)
      DrawWeapon(Board, X, Y);
  }
  DrawMissile(Board, ShakeX, ShakeY);
}

void TLcfgPlayerItem::DrawBody(TAuroraBoard& Board, int32_t X, int32_t Y) {
  TAuroraSheet& S = PoseSheet(SetPose(), Mirrored != 0);
  if (S.Width() == 0) return;
  // Tone and flash are applied to the sheet on each draw, before any copy is blitted.
  S.ColorControl1().SetAll(LcfgScreen->ToneRed(), LcfgScreen->ToneGreen(), LcfgScreen->ToneBlue(),
                           LcfgScreen->ToneSaturation(), FlashRed, FlashGreen, FlashBlue,
                           static_cast<int>(std::lround(FlashStrength)), true);
  // The mirrored sheet's row is flipped, so cell c sits in column 2 - c. Cells are drawn centred
  // on the actor.
  const int32_t Column = Mirrored ? 2 - Display.Cell : Display.Cell;
  const platform::Rect Cell{Column * CellSize, 0, (Column + 1) * CellSize, CellSize};
  const int32_t Half = CellSize / 2;
  if (Display.Afterimages) {
    // This recovers the offset without the actor's own shake offsets, since the afterimage
    // positions already hold ScreenX and ScreenY.
    const int32_t ShakeX = X - ScreenX - ShakeOffset, ShakeY = Y - ScreenY - ShakeOffset2;
    static constexpr int32_t Opacity[] = {192, 128, 64};  // newest first
    // The oldest afterimage is drawn first, at opacity 64, and slot 0, this update's position at
    // 192, is drawn last, just under the full-opacity body.
    for (int32_t K = Display.AfterCount - 1; K >= 0; --K) {
      S.SetOpacity(Opacity[K]);
      Board.DrawSheet(ShakeX + Display.AfterX[size_t(K)] - Half, ShakeY + Display.AfterY[size_t(K)] - Half,
                      Cell, S);
    }
  }
  S.SetOpacity(255);
  Board.DrawSheet(X - Half, Y - Half, Cell, S);
}

// The hand's weapon over the body, in the body's cell; a missile's entry is drawn in flight
// instead.
void TLcfgPlayerItem::DrawWeapon(TAuroraBoard& Board, int32_t X, int32_t Y) {
  const TLcfCBADataItem* Data = HandBattleData();
  // A missile entry is not drawn in the hand, and an empty sheet draws nothing.
  if (!FWeaponSheets || (Data && Data->IsMissile)) return;
  TAuroraSheet& S = WeaponSheet(Hand, Mirrored != 0);
  if (S.Width() == 0) return;
  const int32_t Column = Mirrored ? 2 - Display.Cell : Display.Cell;
  const int32_t Half = WeaponCellSize / 2;
  Board.DrawSheet(X - Half, Y - Half,
                  {Column * WeaponCellSize, 0, (Column + 1) * WeaponCellSize, WeaponCellSize}, S);
}

void TLcfgPlayerItem::DrawMissile(TAuroraBoard& Board, int32_t ShakeX, int32_t ShakeY) {
  const TBattleDisplay::TMissile& M = Display.Missile;
  if (!M.Flying || !FWeaponSheets) return;
  TAuroraSheet& S = WeaponSheet(Hand, Mirrored != 0);
  if (S.Width() == 0) return;
  const int32_t Column = Mirrored ? 2 - Display.Cell : Display.Cell;
  const platform::Rect Cell{Column * WeaponCellSize, 0, (Column + 1) * WeaponCellSize, WeaponCellSize};
  const int32_t Half = WeaponCellSize / 2;
  const auto DrawAt = [&](int32_t ToX, int32_t ToY) {
    int32_t X = 0, Y = 0;
    MissilePlace(M, PoseTimer, ToX, ToY, X, Y);
    Board.DrawSheet(ShakeX + X - Half, ShakeY + Y - Half, Cell, S);
  };
  const int32_t N = LcfgMonster->MemberCount();
  const auto EnemyAt = [N](int32_t K) { return K >= 0 && K < N ? LcfgMonster->GetMember(K) : nullptr; };
  // There are three cases. A single enemy is the target of an in-turn throw or a single-target
  // action. Each living enemy is a target in MissileAtEach mode. Otherwise the missile flies to
  // the middle of the enemies that are present, and enemies outside the troop are not drawn.
  if (M.Enemy >= 0 || Action.TargetKind != TTargetKind::Enemies) {
    if (const TLcfgMonsterItem* E = EnemyAt(M.Enemy >= 0 ? M.Enemy : Action.TargetIndex))
      DrawAt(E->ScreenX, E->ScreenY);
    return;
  }
  if (M.Mode == TLcfCBADataItem::MissileAtEach) {
    for (int32_t K = 0; K < N; ++K)
      if (const TLcfgMonsterItem* E = EnemyAt(K); E->IsAlive()) DrawAt(E->ScreenX, E->ScreenY);
    return;
  }
  // At the middle of the enemies still standing.
  int32_t SumX = 0, SumY = 0, Count = 0;
  for (int32_t K = 0; K < N; ++K)
    if (const TLcfgMonsterItem* E = EnemyAt(K); E->Present) {
      SumX += E->ScreenX;
      SumY += E->ScreenY;
      ++Count;
    }
  // The middle uses integer division: enemies at x 100 and 201 give 150.
  if (Count > 0) DrawAt(SumX / Count, SumY / Count);
}

void TLcfgPlayerItem::DrawPoseAnimation(TAuroraBoard& Board, int32_t X, int32_t Y) {
  TPoseAnimation& P = *FPoseAnimations[size_t(SetPose())];
  if (P.Frames <= 0) return;
  // An attack or skill pose, which the action waits on, shows its animation once and keeps the
  // last frame until the pose ends; the poses an actor stays in play theirs round again.
  const bool Once = BattlePose == TBattlePose::FirstHand || BattlePose == TBattlePose::SecondHand ||
                    BattlePose == TBattlePose::Skill;
  // With 5 frames, a one-shot animation shows frame counter/2 and holds frame 4 from count 8 on. A
  // looping animation wraps, so count 10 gives frame 5 % 5 = 0.
  const int32_t Frame =
      Once ? std::min(Display.PoseCounter / 2, P.Frames - 1) : (Display.PoseCounter / 2) % P.Frames;
  const auto At = TAnimationPosition(P.Position);
  // Top and Bottom positions sit 24 pixels above or below the actor's centre.
  const int32_t AtY = At == TAnimationPosition::Top ? Y - 24 : At == TAnimationPosition::Bottom ? Y + 24 : Y;
  const bool Large = P.Source->LargeCells();
  P.Graphic.DrawFrame(Board, X, Large, Frame, AtY);
}

void TLcfgPlayerItem::DrawAnimationAt(TAuroraBoard& Board, TLcfAnimationGraphic& Graphic, int32_t Position,
                                      int32_t Frame) {
  const auto At = TAnimationPosition(Position);
  // Draws the given graphic at the actor's screen position, without shake, using the same 24-pixel
  // offsets as a pose animation.
  const int32_t Y = At == TAnimationPosition::Top      ? ScreenY - 24
                    : At == TAnimationPosition::Bottom ? ScreenY + 24
                                                       : ScreenY;
  const bool Large = Graphic.Animation() && Graphic.Animation()->LargeCells();
  Graphic.DrawFrame(Board, ScreenX, Large, Frame, Y);
}
