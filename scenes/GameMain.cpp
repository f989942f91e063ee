#include "scenes/GameMain.h"

#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <utility>

#include "data/Edition.h"
#include "data/LD_Battle.h"
#include "data/LD_ChipSet.h"
#include "data/LD_DataBase.h"
#include "data/LD_Folder.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_System.h"
#include "data/Random.h"
#include "game/LGD_Host.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "media/ChoraleProcs.h"
#include "platform/Backend.h"
#include "platform/FileSystem.h"
#include "platform/Font.h"
#include "platform/IniFile.h"
#include "platform/KeyState.h"
#include "scenes/GameBattle.h"
#include "scenes/GameBattleHandOver.h"
#include "scenes/GameDebugScene.h"
#include "scenes/GameHost.h"
#include "scenes/GameMenuScene.h"
#include "scenes/GameNameScene.h"
#include "scenes/GameSaveFile.h"
#include "scenes/GameShopScene.h"
#include "scenes/GameTitle.h"

bool BattleTestMode = false;
bool TestPlayMode = false;
std::function<std::unique_ptr<TLcfScene>()> EditionBattleScene;
TLcfBattleHandOver* LcfBattleHandOver = nullptr;
bool LogoPending = false;
bool TitleShown = false;

namespace {

std::string FolderOf(const std::string& ProgramPath) {
  const std::filesystem::path P(ProgramPath);
  std::string Folder = P.has_parent_path() ? P.parent_path().string() : std::string(".");
  Folder.push_back('/');
  return Folder;
}

// The program's own name with ".ini" in place of its extension.
// Found whatever the case of its name, as the game folder's settings file is.
std::string SettingsFileOf(const std::string& ProgramPath) {
  std::filesystem::path P(ProgramPath);
  P.replace_extension(".ini");
  const std::string Found = platform::FileSystem::ResolveFile(P.string());
  return Found.empty() ? P.string() : Found;
}

bool IsReadOnly(const std::string& Path) {
  struct stat St {};
  return stat(Path.c_str(), &St) == 0 && (St.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Whole-string decimal integer, as the battle test's arguments must be.
bool ParseInt(const std::string& S, int& Value) {
  const char* End = S.data() + S.size();
  auto [Ptr, Ec] = std::from_chars(S.data(), End, Value);
  return Ec == std::errc() && Ptr == End && !S.empty();
}

}  // namespace

TFormLcfGameMain::TFormLcfGameMain(std::string ProgramPath, std::vector<std::string> Args,
                                   const TProgramHooks* Hooks)
    : FProgramPath(std::move(ProgramPath)), FArgs(std::move(Args)), FHooks(Hooks) {}

TFormLcfGameMain::~TFormLcfGameMain() { FormDestroy(); }

std::string TFormLcfGameMain::Argument(size_t N) const {
  return N >= 1 && N <= FArgs.size() ? FArgs[N - 1] : "";
}

void TFormLcfGameMain::FormCreate() {
  FAuroraDraw = std::make_unique<TAuroraDraw>();
  ::AuroraDraw = FAuroraDraw.get();
  FAuroraDraw->OnMain = [this](bool& Done) { AuroraDrawMain(Done); };
  FAuroraDraw->SetFrameRate(60);
  FAuroraDraw->SetMaxLag(20);
  FAuroraDraw->SetScreenZoom(true);
  FAuroraDraw->SetUseMovie(true);
  if (FHooks && FHooks->OnDrawCreated) FHooks->OnDrawCreated(*FAuroraDraw);

  BattleTestMode = Argument(1) == "BattleTest";
  TestPlayMode = BattleTestMode || Argument(1) == EditionInfo().TestPlayWord;
  LogoPending = !TestPlayMode;
  TitleShown = Argument(2) != "HideTitle";
  FAuroraDraw->SetScreenMode(Argument(3) == "Window" ? TScreenMode::smWindow : TScreenMode::smFullScreen);

  ProgramFileReadOnly = IsReadOnly(FProgramPath);
  FAuroraDraw->Initialize();

  // GameFolderName was worked out with the game folder, as the program started.

  FCaption = platform::IniFile(SettingsFileOf(FProgramPath)).ReadString("KAVREN", "GameTitle", "Untitled");
  // The settings file is Shift-JIS, as the game maker's tools write it; the window wants UTF-8.
  // A title that is not Shift-JIS goes to the window as it is.
  const std::string Title = platform::FileSystem::SjisToUtf8(FCaption);
  platform::Current().GetVideo().SetTitle(Title.empty() ? FCaption : Title);
}

void TFormLcfGameMain::FormShow() {
  FAuroraDraw->Present();
  Chorale().Create();
  Chorale().InitMidi();
  Chorale().InitWave();
  if (FHooks && FHooks->Seed)
    Randomize(*FHooks->Seed);
  else
    Randomize(platform::Current().GetClock().Millis() ^ uint32_t(std::random_device()()));
  FInput = std::make_unique<TMultiInput>();
  MultiInput = FInput.get();
  InputUpdate = [Input = FInput.get()] { Input->Update(); };
  // Opened here so that missing font files stop the start with their message.
  platform::Font::Shared();
  FMapTree = std::make_unique<TLcfMapTree>();
  LcfMapTree = FMapTree.get();
  FMap = std::make_unique<TLcfMap>(0);
  LcfMap = FMap.get();
  FMapTree->Load();
  FDataBase = std::make_unique<TLcfDataBase>();
  FDataBase->Load();
  // Makes every game-state object and clears it for a new game.
  FSaveData = std::make_unique<TLcfgSaveData>(FAuroraDraw.get());
  FMessagePool = std::make_unique<TLcfMessagePool>();
  LcfMessagePool = FMessagePool.get();
  FMessageWindow = std::make_unique<TLcfMessageWindow>();
  LcfMessageWindow = FMessageWindow.get();
  HeroScreenPosition = [](int& X, int& Y) {
    X = LcfgParty->ScreenX();
    Y = LcfgParty->ScreenY();
  };
  std::unique_ptr<TLcfScene> Battle = EditionBattleScene
                                          ? EditionBattleScene()
                                          : std::unique_ptr<TLcfScene>(std::make_unique<TLcfBattleScene>());
  FScenes = {std::make_unique<TLcfFieldScene>(),
             std::make_unique<TLcfMenuScene>(),
             std::move(Battle),
             std::make_unique<TLcfShopScene>(),
             std::make_unique<TLcfNameScene>(),
             std::make_unique<TLcfSaveFileScene>(),
             std::make_unique<TLcfTitleScene>(),
             std::make_unique<TLcfGameOverScene>(),
             std::make_unique<TLcfDebugScene>()};
  PublishScenes();
  // The game state reaches the message window, the pool, the scenes and the test play through it.
  FScenesHost = std::make_unique<TScenesHost>(TProgramScenes{*FAuroraDraw, *FMessageWindow, *FMessagePool,
                                                             *LcfFieldScene, *LcfSaveFileScene, *LcfNameScene,
                                                             *LcfShopScene});
  SetLcfgHost(FScenesHost.get());
  if (FHooks && FHooks->OnShown) FHooks->OnShown(*this);
}

bool TFormLcfGameMain::FormCloseQuery() {
  if (FAuroraDraw && FAuroraDraw->Board()) {
    for (int I = 0; I < 2; ++I) {
      FAuroraDraw->Board()->Clear();
      FAuroraDraw->Present();
    }
  }
  Chorale().Release();
  return true;
}

void TFormLcfGameMain::FormDestroy() {
  Chorale().Release();
  if (&LcfgHost() == FScenesHost.get()) SetLcfgHost(nullptr);
  FScenesHost.reset();
  LcfFieldScene = nullptr;
  LcfBattleScene = nullptr;
  LcfBattleHandOver = nullptr;
  LcfSaveFileScene = nullptr;
  LcfNameScene = nullptr;
  LcfShopScene = nullptr;
  LcfDebugScene = nullptr;
  for (auto& S : FScenes) S.reset();
  FReplaced.clear();
  FSaveData.reset();
  HeroScreenPosition = nullptr;
  SetLcfgHost(nullptr);
  if (LcfMessagePool == FMessagePool.get()) LcfMessagePool = nullptr;
  FMessagePool.reset();
  if (LcfMessageWindow == FMessageWindow.get()) LcfMessageWindow = nullptr;
  FMessageWindow.reset();
  InputUpdate = nullptr;
  if (MultiInput == FInput.get()) MultiInput = nullptr;
  FInput.reset();
  if (LcfMap.Publishes(FMap.get())) LcfMap = nullptr;
  FMap.reset();
  if (LcfMapTree.Publishes(FMapTree.get())) LcfMapTree = nullptr;
  FMapTree.reset();
  FDataBase.reset();
  if (FAuroraDraw) FAuroraDraw->Close();
  if (::AuroraDraw == FAuroraDraw.get()) ::AuroraDraw = nullptr;
  FAuroraDraw.reset();
}

void TFormLcfGameMain::ReplaceScene(TSceneId Id, std::unique_ptr<TLcfScene> Scene) {
  if (size_t(Id) >= FScenes.size()) return;
  // The scene taken out stays made: the host and the other scenes keep reaching it.
  FReplaced.push_back(std::exchange(FScenes[size_t(Id)], std::move(Scene)));
  PublishScenes();
}

namespace {

// Publishes Scene through Global when it is of Global's kind; a scene of another kind leaves the
// one published before in place.
template <class T>
void PublishAs(T*& Global, const std::unique_ptr<TLcfScene>& Scene) {
  if (T* OfKind = dynamic_cast<T*>(Scene.get())) Global = OfKind;
}

}  // namespace

void TFormLcfGameMain::PublishScenes() {
  // A slot a test filled with a scene of another kind keeps the form's own scene published, as it
  // stays made (see ReplaceScene). Slot 2 holds one edition's battle scene or the other's.
  PublishAs(LcfFieldScene, FScenes[size_t(TSceneId::Map)]);
  LcfBattleScene = dynamic_cast<TLcfBattleScene*>(FScenes[size_t(TSceneId::Battle)].get());
  LcfBattleHandOver = dynamic_cast<TLcfBattleHandOver*>(FScenes[size_t(TSceneId::Battle)].get());
  PublishAs(LcfSaveFileScene, FScenes[size_t(TSceneId::SaveFile)]);
  PublishAs(LcfNameScene, FScenes[size_t(TSceneId::Name)]);
  PublishAs(LcfShopScene, FScenes[size_t(TSceneId::Shop)]);
  PublishAs(LcfDebugScene, FScenes[size_t(TSceneId::Debug)]);
  // The menu shows the map again after a teleport.
  if (auto* Menu = dynamic_cast<TLcfMenuScene*>(FScenes[size_t(TSceneId::Menu)].get()))
    Menu->FieldScene = LcfFieldScene;
}

void TFormLcfGameMain::ResetGame() {
  Chorale().StopMusic();
  Chorale().StopSound();
  TAuroraBoard& Board = *FAuroraDraw->Board();
  Board.Clear();
  Board.SetBrightness(0);
  FAuroraDraw->Present();

  FSaveData->ResetAll();
  FMessagePool->Clear();
  FMessageWindow->Hide();
  // The debug scene keeps its place in the tables across resets, not its windows.
  for (auto& Scene : FScenes)
    if (Scene) Scene->Reset();

  const auto& Keys = platform::Current().Keys();
  while (Keys.IsDown(platform::vk::F(12))) FAuroraDraw->WaitFrame();
  for (int I = 0; I < 20; ++I) FAuroraDraw->WaitFrame();

  if (BattleTestMode)
    SetUpBattleTest();
  else
    LcfgSystem->SetScene(TSceneId::Title);
}

void TFormLcfGameMain::SetUpBattleTest() {
  LcfgSystem->SetScene(TSceneId::Battle);
  if (PrimeRules()) {
    // The older battle test has no layout, condition or terrain: the database's test backdrop,
    // and argument 4 alone.
    BattleBackdrop = LcfSystem->BattleTestBackdrop;
    BattleEscapeAllowed = true;
    if (!ParseInt(Argument(4), BattleTroopId)) throw std::runtime_error(EditionInfo().BadTroop);
    if (LcfBattleHandOver) {
      TLcfgEncounterBattle Battle;
      Battle.TroopId = BattleTroopId;
      Battle.Backdrop = BattleBackdrop;
      Battle.EscapeAllowed = true;
      LcfBattleHandOver->PrepareBattle(Battle);
    }
  } else {
    SetUpNovaBattleTest();
  }
  SetUpTestParty();
  LcfgSystem->PlayMusic(LcfgSystem->Music(TSystemMusic::Battle), true);
  LcfgSystem->PlaySystemSound(TSystemSound::BattleStart);
}

void TFormLcfGameMain::SetUpNovaBattleTest() {
  BattleEscapeAllowed = true;
  if (!ParseInt(Argument(4), BattleTroopId) || !ParseInt(Argument(5), BattleLayout) ||
      !ParseInt(Argument(6), BattleCondition) || !ParseInt(Argument(7), BattleTerrainId))
    throw std::runtime_error(EditionInfo().BadTroop);
  const TLcfGroundItem* Ground = BattleTerrainId >= 1 ? LcfGround->Find(BattleTerrainId) : nullptr;
  const bool TerrainBackdrop = BattleLayout == 0 && LcfBattle->ExtraConditions == 1 && Ground;
  BattleBackdrop = TerrainBackdrop ? Ground->Backdrop : LcfSystem->BattleTestBackdrop;
  if (TLcfBattleScene* Battle = LcfBattleScene) {
    Battle->TroopId = BattleTroopId;
    Battle->Layout = BattleLayout;
    Battle->Condition = TBattleCondition(BattleCondition);
    Battle->TerrainId = BattleTerrainId;
    Battle->Backdrop = BattleBackdrop;
    Battle->EscapeAllowed = true;
    Battle->DefeatAllowed = false;
    Battle->FirstStrike = false;
    Battle->EventBattle = false;
    Battle->ScreenKept = false;
    Battle->Result = TLcfgBranchResult();
  }
}

void TFormLcfGameMain::SetUpTestParty() {
  TLcfgPartyInfo& Party = *LcfgPartyInfo;
  while (Party.MemberCount() > 0) Party.RemoveMember(Party.MemberId(0));
  for (int32_t I = 0; I < LcfSystem->TestPlayers.Count(); ++I) {
    const TLcfTestPlayerItem& Test = *LcfSystem->TestPlayers.Items(I);
    TLcfgPlayerItem* Actor = LcfgPlayer->Find(Test.ActorId);
    if (!Actor) continue;
    Party.AddMember(Test.ActorId);
    Actor->LevelDown(100);
    Actor->LevelUp(Test.Level - 1, false);
    // Cleared without giving the items to the inventory, then each listed item put on as it is.
    for (int32_t Slot = 0; Slot < TLcfgPlayerItem::SlotCount; ++Slot) Actor->SetEquipmentRaw(Slot, 0);
    for (int32_t Slot = 0; Slot < TLcfgPlayerItem::SlotCount; ++Slot)
      if (const int32_t Item = Test.Equipment(Slot); Actor->CanEquip(Slot, Item))
        Actor->SetEquipmentRaw(Slot, Item);
    Actor->FullRecovery();
  }
  for (int32_t Id = 1; Id <= LcfItem->Count(); ++Id)

    if (Party.CanUseItem(Id)) Party.AddItem(Id, 99);
}

void TFormLcfGameMain::AuroraDrawMain(bool&) {
  ResetGame();
  TLcfgSystem& System = *LcfgSystem;
  while (!BattleTestMode || System.InScene(TSceneId::Battle)) {
    const uint8_t Id = System.SceneRequest;
    ++System.FrameCounter;
    if (InputUpdate) InputUpdate();
    TLcfScene* Current = Scene(TSceneId(Id));
    if (Current) Current->Update();
    // A scene change starts the next pass at once: the new scene builds itself without a wait.
    if (System.SceneRequest != Id) continue;
    const bool ForceDraw = TSceneId(Id) == TSceneId::Map && FieldScene() && FieldScene()->ForceDraw;
    if (FAuroraDraw->FramesBehind() < FAuroraDraw->MaxLag() / 2 || ForceDraw) {
      if (Current) Current->Draw();
      FAuroraDraw->Present();
    }
    FAuroraDraw->WaitFrame();
  }
  platform::Current().GetApp().Terminate();
}

bool CheckRuntimePackage(const std::string& ProgramPath) {
  SetGameFolder(FolderOf(ProgramPath));
  if (ReadFullPackageFlag() || !GetRuntimePackageFolder().empty()) return true;
  platform::Current().GetApp().ShowMessage(EditionInfo().ProductName, EditionInfo().RtpMissing, false);
  return false;
}

int RunProgram(const std::string& ProgramPath, const std::vector<std::string>& Args,
               const TProgramHooks* Hooks) {
  if (!CheckRuntimePackage(ProgramPath)) return 1;
  return RunMainForm(ProgramPath, Args, Hooks);
}

int RunMainForm(const std::string& ProgramPath, const std::vector<std::string>& Args,
                const TProgramHooks* Hooks) {
  auto& App = platform::Current().GetApp();
  TFormLcfGameMain Form(ProgramPath, Args, Hooks);
  int Status = 0;
  try {
    Form.FormCreate();
    Form.FormShow();
  } catch (...) {
    // Once the display exists its handler leaves full screen before the message shows.
    if (Form.HasAuroraDraw()) {
      Form.AuroraDraw().HandleException(std::current_exception(), Form.Caption());
    } else {
      try {
        throw;
      } catch (const std::exception& E) {
        App.ShowMessage(Form.Caption(), E.what(), true, FailedFileOf(E));
      }
    }
    return 1;
  }
  TAuroraDraw& Draw = Form.AuroraDraw();
  while (!App.Terminating()) {
    try {
      App.ProcessMessages();
      Draw.Idle();
    } catch (const EAuroraDrawAbort&) {
    } catch (const EAuroraDrawReset&) {
      // Only the idle handler's frame loop resets; one that escapes it changes nothing here.
    } catch (...) {
      Draw.HandleException(std::current_exception(), Form.Caption());
      Status = 1;
    }
  }
  Form.FormCloseQuery();
  Form.FormDestroy();
  return Status;
}
