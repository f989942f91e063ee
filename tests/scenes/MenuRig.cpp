/*
 * Builds the menu tests' fixture on top of the window rig. SetUp writes a system graphic whose
 * font colours all differ, sets vocabulary terms and menu commands, and defines equipment,
 * consumables, skills, three conditions and the names of actors 3 and 4. It then calls Remake,
 * which rebuilds the save data from that database and empties the party. Party must come after
 * Remake, and tests that change database actors call Remake again first. HasText draws the
 * expected text with the system graphic that Remake selected and compares pixels against it.
 */
#include "tests/scenes/MenuRig.h"

#include "game/SaveData.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraPng.h"

namespace menutest {

void MenuTest::SetUp() {
  WindowTest::SetUp();
  // A system graphic whose font colours differ from each other (the rig's repeats every 16
  // pixels, so that every colour would look alike).
  TAuroraBitmap B;
  // An 8-bit 160 x 80 image with a 256-entry palette, matching the loops below.
  B.Reset(8, 160, 80);
  // Each index gets its own red and green pair, so two different indices never share an RGB value.
  for (int I = 0; I < 256; ++I) B.Palette()[size_t(I)] = {uint8_t(I), uint8_t(255 - I), 77, 0};
  for (int Y = 0; Y < 80; ++Y)
    for (int X = 0; X < 160; ++X) B.ScanLine(Y)[X] = uint8_t((X * 7 + Y * 13) % 255 + 1);
  Dir.Write("Game/System/Sys.png", WritePng(B));
  const std::pair<int32_t, const char*> Terms[] = {
      {92, "Own"},       {106, "Item"},  {107, "Skill"},  {108, "Equip"}, {110, "Save"},      {112, "Quit"},
      {118, "Status"},   {119, "Row"},   {120, "Order"},  {121, "Wait"},  {122, "Active"},    {123, "Level"},
      {124, "HP"},       {125, "SP"},    {127, "Exp"},    {128, "L"},     {129, "H"},         {130, "S"},
      {131, "Cost"},     {132, "Atk"},   {133, "Def"},    {134, "Spi"},   {135, "Agi"},       {136, "Weapon"},
      {137, "Shield"},   {138, "Armor"}, {139, "Helmet"}, {140, "Other"}, {151, "Quit now?"}, {152, "Yes"},
      {153, "No, go on"}};
  // Terms are set by their vocabulary number; the tests look for these exact texts, such as term
  // 92 in the count header.
  for (const auto& [Id, Text] : Terms) LcfVocabulary->SetTerm(Id, Text);
  // Eight commands fill command rows 0 to 7, and Quit follows as the ninth row.
  LcfSystem->MenuCommands = {1, 2, 3, 4, 5, 6, 7, 8};

  // Gears only the first bonus, the attack, and gives each item the help text "<Name> help". The
  // lines after it override Bonuses where another value is needed.
  auto Gear = [this](int32_t Id, const char* Name, uint8_t Type, int32_t Attack) {
    TLcfItemItem& I = Item(Id);
    I.Name = Name, I.Description = std::string(Name) + " help", I.ItemType = Type;
    I.Bonuses = {Attack, 0, 0, 0};
  };
  Gear(Sword, "Sword", 1, 10);
  Gear(Axe, "Axe", 1, 30);
  Item(Axe).WeaponSetting = 1;
  Gear(Shield, "Shield", 2, 0);
  Item(Shield).Bonuses = {0, 5, 0, 0};
  Gear(Mail, "Mail", 3, 0);
  Item(Mail).Bonuses = {0, 8, 0, -2};
  Gear(Cap, "Cap", 4, 0);
  Gear(Ring, "Ring", 5, 0);
  Gear(Cursed, "Mask", 4, 0);
  Item(Cursed).Traits[8] = true;
  Gear(CursedAxe, "Doom", 1, 40);
  Item(CursedAxe).WeaponSetting = 1;
  Item(CursedAxe).Traits[8] = true;
  Gear(Plate, "Plate", 3, 0);
  // With condition mode 1 and only the third flag set, the plate keeps condition 3 on its wearer.
  // The scene tests rely on this for member 2.
  Item(Plate).ConditionMode = 1;
  Item(Plate).ConditionFlags.Values = {0, 0, 1};

  Gear(Potion, "Potion", 6, 0);
  Item(Potion).Recovery = {0, 30, 0, 0};
  Gear(Elixir, "Elixir", 6, 0);
  // The first two values give 20% of max HP plus 10, so 0 HP on a 100-HP member becomes 30. The
  // last value adds SP, so 10 SP becomes 15.
  Item(Elixir).Recovery = {20, 10, 0, 5};
  Item(Elixir).ConditionFlags.Values = {1, 1, 1};
  Gear(Book, "Book", 7, 0);
  Item(Book).SkillId = Guard;
  Gear(Seed, "Seed", 8, 0);
  // The first gain of 5 raises max HP from 100 to 105, which ItemsAndSkillsOnOneMember checks.
  Item(Seed).ParamGains = {5, 0, 2, 0, 0, 1};
  Gear(HealScroll, "Scroll", 9, 0);
  Item(HealScroll).SkillId = Heal;

  // Influences and variance are zeroed, so Power is applied exactly. Heal's 30 takes 50 HP to 80.
  auto MakeSkill = [this](int32_t Id, const char* Name, uint8_t Scope, int32_t Cost, int32_t Effect) {
    TLcfSkillItem& S = Skill(Id);
    S.Name = Name, S.Description = std::string(Name) + " help", S.Scope = Scope, S.Cost = Cost;
    S.AttackInfluence = S.SpiritInfluence = S.Variance = 0;
    S.Power = Effect;
    S.EffectFlags[0] = true;
  };
  MakeSkill(Heal, "Heal", 3, 5, 30);
  MakeSkill(HealAll, "Mend", 4, 9, 20);
  MakeSkill(Revive, "Raise", 3, 7, 40);
  // Revive clears the first effect flag and acts through its three condition flags.
  Skill(Revive).EffectFlags[0] = false;
  Skill(Revive).ConditionFlags.Values = {1, 1, 1};
  MakeSkill(Blind, "Blind", 3, 3, 0);
  Skill(Blind).EffectFlags[0] = false;
  // Inverting makes the skill add condition 2 instead of removing it, so "blind added" ends
  // holding {2}.
  Skill(Blind).InvertsConditions = 1;
  Skill(Blind).ConditionFlags.Values = {0, 1};
  MakeSkill(Guard, "Guard", 2, 4, 10);

  // Condition 1 is the one the tests treat as death; the order of ids matters.
  for (int32_t C = 1; C <= 3; ++C) {
    TLcfStatusItem& S = *LcfStatus->FindOrCreate(C);
    S.Name = C == 1 ? "Dead" : C == 2 ? "Blind" : "Curse";
    S.Kind = 1;
  }
  // Actors 3 and 4 get names because the tests put actor 3 into three-member parties.
  for (int32_t Id = 3; Id <= 4; ++Id) LcfPlayer->FindOrCreate(Id)->Name = Id == 3 ? "Cid" : "Dee";
  // Comes last, so the save data is made from every database change above.
  Remake();
}

void MenuTest::Remake() {
  // Input is detached while the save data is replaced and attached again at the end.
  MultiInput = nullptr;
  Save.reset();
  Save = std::make_unique<TLcfgSaveData>(Display.get());
  System = LcfgSystem.Get();
  // Scene request 1 keeps the menu open; the tests read 0 after a return to the map and 5 after a
  // switch to saving.
  LcfgSystem->SceneRequest = 1;
  // Each test makes its own party.
  while (LcfgPartyInfo->MemberCount() > 0) LcfgPartyInfo->RemoveMember(LcfgPartyInfo->MemberId(0));
  MultiInput = Keyboard.get();
}

void MenuTest::Party(std::initializer_list<int32_t> Ids) {
  for (int32_t Id : Ids) {
    LcfgPartyInfo->AddMember(Id);
    TLcfgPlayerItem& M = A(Id);
    // Sets the modifier to 100 minus the base, so max HP becomes exactly 100. For example, a max
    // of 80 with modifier 0 gets modifier 20. SP is set to 40 the same way.
    M.Modifiers[0] = 100 - (M.GetMaxHp() - M.Modifiers[0]);
    M.Modifiers[1] = 40 - (M.GetMaxSp() - M.Modifiers[1]);
    // Full HP and SP come after the modifiers, so they take the new maxima.
    M.Hp = M.GetMaxHp(), M.Sp = M.GetMaxSp();
  }
}

::testing::AssertionResult MenuTest::HasText(const TAuroraSheet& Sheet, int X, int Y, int Colour,
                                             const std::string& Text) {
  TAuroraSheet Expected;
  // The reference sheet has the same size as the compared sheet, so coordinates match one to one.
  Expected.SetSize(Sheet.Width(), Sheet.Height());
  System->SystemGraphic().DrawText(Expected, X, Colour, Text, Y);
  // The check covers 6 pixels per character and 16 rows, clipped to the sheet. "Own" at X 8 covers
  // columns 8 to 25. Only the first differing pixel is reported.
  const int Right = std::min(Sheet.Width(), X + 6 * int(Text.size()));
  for (int Row = Y; Row < std::min(Sheet.Height(), Y + 16); ++Row)
    for (int Col = X; Col < Right; ++Col)
      if (Sheet.ScanLine(Row)[Col] != Expected.ScanLine(Row)[Col])
        return ::testing::AssertionFailure()
               << "\"" << Text << "\" in colour " << Colour << " differs at " << Col << "," << Row;
  return ::testing::AssertionSuccess();
}

void MenuSceneTest::SetUp() {
  MenuTest::SetUp();
  // Every frame the display waits for is counted, so Step can return the frames one update spent
  // fading.
  Display->OnFrameWaited = [this] { ++Waits; };
}

void MenuSceneTest::TearDown() {
  // The hook captures this, so it is removed before the base teardown runs.
  Display->OnFrameWaited = nullptr;
  MenuTest::TearDown();
}

int MenuSceneTest::Step(TMenuScene& S, int Vk) {
  // The map hands over a faded-out screen.
  if (!S.Started()) Display->Board()->SetBrightness(0);
  Input(Vk);
  const int Before = Waits;
  S.Update();
  // Only the waits inside this update are returned; a menu opening gives 5.
  return Waits - Before;
}

void MenuSceneTest::Command(TMenuScene& S, int Row, int Member) {
  namespace vk = platform::vk;
  // Moves one row per frame, up or down, until the cursor reaches Row.
  while (S.CommandWindow().CursorIndex != Row)
    Step(S, S.CommandWindow().CursorIndex < Row ? vk::Down : vk::Up);
  Step(S, vk::Return);
  if (Member < 0) return;
  while (S.StatusWindow().CursorIndex != Member) Step(S, vk::Down);
  Step(S, vk::Return);
}

}  // namespace menutest
