// Commands on the screen, the pictures, music and sound, and the system's overrides of music,
// sounds, graphic and transitions.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/Direction.h"
#include "data/Edition.h"
#include "data/LD_Animation.h"
#include "data/LD_Music.h"
#include "data/LD_Resource.h"
#include "data/SaidOnce.h"
#include "game/LGD_Host.h"
#include "game/LGD_Party.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "media/ChoraleProcs.h"

namespace {

// The picture a command names; the older edition does nothing for a number outside 1..50.
TLcfgPictureItem* PictureOf(int32_t Number) {
  // On the newer edition the address of GetItem's reference is returned, so callers' null checks
  // only ever stop the older edition.
  if (PrimeRules()) return LcfgPicture->FindItem(Number);
  return &LcfgPicture->GetItem(Number);
}

// Tenths of a second as frames, in 64 bits so that no argument overflows.
int32_t TenthsToFrames(int32_t Tenths) {
  // For example, 25 tenths give 150 frames. The product is taken in 64 bits and clamped back into
  // the int32_t range.
  return int32_t(std::clamp<int64_t>(int64_t(Tenths) * 6, INT32_MIN, INT32_MAX));
}

TLcfMusic MusicRecord(const std::string& File, int32_t FadeIn, int32_t Volume, int32_t Tempo,
                      int32_t Balance) {
  TLcfMusic M;
  M.FileName = File;
  M.FadeIn = FadeIn;
  M.Volume = Volume;
  M.Tempo = Tempo;
  M.Balance = Balance;
  return M;
}

TLcfSound SoundRecord(const std::string& File, int32_t Volume, int32_t Tempo, int32_t Balance) {
  TLcfSound S;
  S.FileName = File;
  S.Volume = Volume;
  S.Tempo = Tempo;
  S.Balance = Balance;
  return S;
}

}  // namespace

// Zero or negative durations still wait one frame. For example, WaitFor(0) sets WaitFrames to 1.
void TLcfgBaseScripter::WaitFor(int32_t Frames) { WaitFrames = std::max(1, Frames); }

void TLcfgBaseScripter::OnEraseScreen(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  // Any shown message is hidden before the transition starts.
  LcfgHost().HideMessage();
  const int32_t Type = Line.Args(0);
  // A negative type falls back to the system's teleport-erase transition. A type of 0 or more is
  // mapped by TransitionOfNumber.
  LcfgHost().EraseScreen(Type < 0 ? LcfgSystem->Transition(TSystemTransition::TeleportErase)
                                  : TransitionOfNumber(Type));
}

void TLcfgBaseScripter::OnShowScreen(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  LcfgHost().HideMessage();
  const int32_t Type = Line.Args(0);
  // A negative type falls back to the system's teleport-show transition. A type of 0 or more is
  // mapped by TransitionOfNumber.
  LcfgHost().ShowScreen(Type < 0 ? LcfgSystem->Transition(TSystemTransition::TeleportShow)
                                 : TransitionOfNumber(Type));
}

void TLcfgBaseScripter::OnTintScreen(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  const int32_t Frames = TenthsToFrames(Line.Args(4));
  LcfgScreen->StartTint(Line.Args(0), Line.Args(1), Line.Args(2), Line.Args(3), Frames);
  // The tint waits only when Args(5) is set, and then for its whole duration.
  if (Line.Args(5) != 0) WaitFor(Frames);
}

void TLcfgBaseScripter::OnFlashScreen(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  // The older edition always flashes once: it has no mode argument.
  const bool HasMode = Line.ArgCount() >= 7 && !PrimeRules();
  const int32_t Mode = HasMode ? Line.Args(6) : TLcfgScreen::FlashOnce;
  const int32_t Frames = TenthsToFrames(Line.Args(4));
  LcfgScreen->StartFlash(Line.Args(0), Line.Args(1), Line.Args(2), Line.Args(3), Frames, Mode);
  // Only a single flash can wait. A repeating mode never waits, even with Args(5) set.
  if (Mode == TLcfgScreen::FlashOnce && Line.Args(5) != 0) WaitFor(Frames);
}

void TLcfgBaseScripter::OnShakeScreen(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  const bool HasMode = Line.ArgCount() >= 5 && !PrimeRules();
  const int32_t Mode = HasMode ? Line.Args(4) : TLcfgScreen::ShakeTimed;
  // An endless shake uses the screen's fixed frame count, and Args(2) is ignored.
  const int32_t Frames =
      Mode == TLcfgScreen::ShakeEndless ? TLcfgScreen::EndlessShakeFrames : TenthsToFrames(Line.Args(2));
  LcfgScreen->StartShake(Line.Args(0), Line.Args(1), Frames, Mode);
  // Only a timed shake can wait, and only when Args(3) is set.
  if (Mode == TLcfgScreen::ShakeTimed && Line.Args(3) != 0) WaitFor(Frames);
}

void TLcfgBaseScripter::OnPanScreen(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  // Selectors 0 and 1 set whether the view follows and return without any wait. Selector 2 starts
  // a pan in the direction given by Args(1), and selector 3 resets it using Args(3). Other
  // selectors do nothing.
  switch (Line.Args(0)) {
    case 0:
      LcfgParty->ViewFollows = false;
      return;
    case 1:
      LcfgParty->ViewFollows = true;
      return;
    case 2:
      LcfgParty->StartPan(DirectionOfCode(Line.Args(1)), Line.Args(2), Line.Args(3));
      break;
    case 3:
      LcfgParty->ResetPan(Line.Args(3));
      break;
    default:
      return;
  }
  // A pan already at its target waits no frame at all.
  if (Line.Args(4) != 0) WaitFrames = LcfgParty->PanFramesLeft();
}

void TLcfgBaseScripter::OnWeather(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  LcfgScreen->SetWeather(Line.Args(0), Line.Args(1));
}

void TLcfgBaseScripter::OnShowPicture(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  // Found is null only on the older edition, for a picture number it does not find.
  TLcfgPictureItem* Found = PictureOf(Line.Args(0));
  if (!Found) return;
  TLcfgPictureItem& P = *Found;
  // The older edition has one transparency for the whole picture.
  const int32_t Bottom = Line.ArgCount() >= 16 && !PrimeRules() ? Line.Args(14) : Line.Args(6);
  // Both coordinates go through ValueOf with the same selector, Args(1).
  P.Show(Line.Text, ValueOf(Line.Args(1), Line.Args(2)), ValueOf(Line.Args(1), Line.Args(3)),
         Line.Args(4) != 0, Line.Args(5), Line.Args(6), Bottom, Line.Args(7) != 0, Line.Args(8), Line.Args(9),
         Line.Args(10), Line.Args(11), Line.Args(12), Line.Args(13));
}

void TLcfgBaseScripter::OnMovePicture(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  TLcfgPictureItem* Found = PictureOf(Line.Args(0));
  if (!Found) return;
  TLcfgPictureItem& P = *Found;
  // A move command carries its bottom transparency at Args(16), and only when it has 17 or more
  // arguments on the newer edition.
  const int32_t Bottom = Line.ArgCount() >= 17 && !PrimeRules() ? Line.Args(16) : Line.Args(6);
  const int32_t Frames = TenthsToFrames(Line.Args(14));
  P.Move(ValueOf(Line.Args(1), Line.Args(2)), ValueOf(Line.Args(1), Line.Args(3)), Line.Args(5), Line.Args(6),
         Bottom, Line.Args(8), Line.Args(9), Line.Args(10), Line.Args(11), Line.Args(12), Line.Args(13),
         Frames);
  // The move waits only when Args(15) is set, and then for the move's full duration.
  if (Line.Args(15) != 0) WaitFor(Frames);
}

void TLcfgBaseScripter::OnErasePicture(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  if (TLcfgPictureItem* P = PictureOf(Line.Args(0))) P->Erase();
}

void TLcfgBaseScripter::OnShowAnimationOnMap(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  // Args(1) passes through WithThisEvent together with the frame's EventId to give the animation's
  // target.
  const int32_t Target = WithThisEvent(Line.Args(1), Frame.EventId);
  LcfgScreen->ShowAnimation(Line.Args(0), false, Target, Line.Args(3) != 0);
  // The wait lasts two frames per animation frame. For example, an animation of 10 frames waits
  // 20.
  if (Line.Args(2) != 0) WaitFor(2 * LcfAnimation->ItemById(Line.Args(0))->FrameCount());
}

void TLcfgBaseScripter::OnPlayMusic(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  LcfgSystem->PlayMusic(MusicRecord(Line.Text, Line.Args(0), Line.Args(1), Line.Args(2), Line.Args(3)),
                        false);
}

void TLcfgBaseScripter::OnFadeOutMusic(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  LcfgSystem->FadeOutMusic(Line.Args(0));
}

void TLcfgBaseScripter::OnMemorizeMusic(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& /*Line*/) {
  // The whole current music record is copied, including its fade-in, volume, tempo and balance.
  LcfgSystem->MemorizedMusic = LcfgSystem->CurrentMusic;
}

void TLcfgBaseScripter::OnPlayMemorizedMusic(TLcfgScriptData& /*Frame*/,
                                             const TLcfEventScriptLine& /*Line*/) {
  // The fade-in is cleared on the memorized record itself, so it stays 0 for every later replay
  // too.
  LcfgSystem->MemorizedMusic.FadeIn = 0;
  LcfgSystem->PlayMusic(LcfgSystem->MemorizedMusic, false);
}

void TLcfgBaseScripter::OnPlaySound(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  // "(OFF)" silences every sound that plays, where a system sound of that name only plays none.
  if (Line.Text == "(OFF)")
    Chorale().StopSound();
  else
    LcfgSystem->PlaySound(SoundRecord(Line.Text, Line.Args(0), Line.Args(1), Line.Args(2)));
}

void TLcfgBaseScripter::OnSystemMusic(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  // The command's slots 0 to 6 are battle, victory, inn, boat, ship, airship and game over: the
  // system state's slots 1 to 7, the ones that have setters. The title music is not changed by
  // events.
  using TSetter = void (TLcfgSystem::*)(const TLcfMusic&);
  static constexpr TSetter Setters[] = {&TLcfgSystem::SetMusic1,       &TLcfgSystem::SetMusic2,
                                        &TLcfgSystem::SetMusic3,       &TLcfgSystem::SetMusic4,
                                        &TLcfgSystem::SetMusic5,       &TLcfgSystem::SetMusic6,
                                        &TLcfgSystem::SetGameOverMusic};
  const int32_t Slot = Line.Args(0);
  // A slot outside 0 to 6 is ignored. For example, slot 7 returns without any change.
  if (Slot < 0 || Slot >= int32_t(std::size(Setters))) return;
  TLcfgSystem& System = *LcfgSystem;
  (System.*Setters[Slot])(MusicRecord(Line.Text, Line.Args(1), Line.Args(2), Line.Args(3), Line.Args(4)));
}

void TLcfgBaseScripter::OnSystemSound(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  using TSetter = void (TLcfgSystem::*)(const TLcfSound&);
  // Command slots 0 to 11 map straight to the twelve system sound setters. Any slot outside that
  // range is ignored.
  static constexpr TSetter Setters[] = {
      &TLcfgSystem::SetSystemSound0, &TLcfgSystem::SetSystemSound1,  &TLcfgSystem::SetSystemSound2,
      &TLcfgSystem::SetSystemSound3, &TLcfgSystem::SetSystemSound4,  &TLcfgSystem::SetSystemSound5,
      &TLcfgSystem::SetSystemSound6, &TLcfgSystem::SetSystemSound7,  &TLcfgSystem::SetSystemSound8,
      &TLcfgSystem::SetSystemSound9, &TLcfgSystem::SetSystemSound10, &TLcfgSystem::SetSystemSound11};
  const int32_t Slot = Line.Args(0);
  if (Slot < 0 || Slot >= int32_t(std::size(Setters))) return;
  TLcfgSystem& System = *LcfgSystem;
  (System.*Setters[Slot])(SoundRecord(Line.Text, Line.Args(1), Line.Args(2), Line.Args(3)));
}

void TLcfgBaseScripter::OnSystemGraphic(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  LcfgSystem->SetSystemGraphic(Line.Text, Line.Args(0), Line.Args(1));
}

void TLcfgBaseScripter::OnScreenTransition(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  using TSetter = void (TLcfgSystem::*)(uint8_t);
  // There are six transition slots. The value is cut to uint8_t, so an argument of 258 stores 2.
  static constexpr TSetter Setters[] = {&TLcfgSystem::SetTransition0, &TLcfgSystem::SetTransition1,
                                        &TLcfgSystem::SetTransition2, &TLcfgSystem::SetTransition3,
                                        &TLcfgSystem::SetTransition4, &TLcfgSystem::SetTransition5};
  const int32_t Slot = Line.Args(0);
  if (Slot < 0 || Slot >= int32_t(std::size(Setters))) return;
  TLcfgSystem& System = *LcfgSystem;
  (System.*Setters[Slot])(uint8_t(Line.Args(1)));
}

void TLcfgBaseScripter::OnPlayMovie(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  TLcfgHost& Host = LcfgHost();
  // Wave music shares the wave output with the movie: it stops for it.
  if (IsRiffFile(LcfgSystem->FindMusicFile(LcfgSystem->CurrentMusic.FileName))) LcfgSystem->FadeOutMusic(0);
  // Both coordinates go through ValueOf with the selector Args(0).
  const int32_t X = ValueOf(Line.Args(0), Line.Args(1));
  const int32_t Y = ValueOf(Line.Args(0), Line.Args(2));
  // The wave output is shut down before the guard is built, so the guard's destructor is what
  // brings it back.
  Chorale().TermWave();
  {
    // The wave output and the kept system sounds come back on every way out of the movie,
    // also when a reset or the end of the program leaves it.
    struct TWaveBack {
      // The destructor also runs when an exception unwinds through the block. That way InitWave
      // and ReserveSystemSounds follow TermWave on every exit.
      ~TWaveBack() {
        Chorale().InitWave();
        LcfgSystem->ReserveSystemSounds();
      }
    } WaveBack;
    std::string Path;
    FindResourceFile(Line.Text, "Movie", MovieExtensions, Path);
    std::string Error;
    // A movie that fails to play is only reported once through SayOnce, and the script carries on.
    if (!Host.PlayMovie(Path, X, Y, Line.Args(3), Line.Args(4), Error))
      SayOnce("Movie skipped: " + Path + " (" + Error + ")");
    Host.UpdateInput();
  }
  // This runs after the block has closed, so the wave output is back before the current music
  // restarts with no fade-in.
  LcfgSystem->CurrentMusic.FadeIn = 0;
  const TLcfMusic Music = LcfgSystem->CurrentMusic;
  LcfgSystem->PlayMusic(Music, false);
}
