// The windows of the main menu: the party status and target windows, the teleport destinations,
// the equipment screen, the status view, the party order and the end-game question. Sub-windows
// belong to their main window: made with it, hidden with it and drawn by it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scenes/GameWindows.h"

class TLcfScene;
class TLcfgPlayerItem;

// Members in rows 58 pixels apart, a face beside each; the texts of all members are drawn into
// the contents at their window places, so that a cursor of any height shows what it covers.
class TLcfMemberWindow : public TLcfWindow {
 public:
  static constexpr int MemberPitch = 58;

  void Refresh() override;
  // One cursor over the whole party, or one fixed on a member; either is one item.
  void CursorOnWholeParty();
  void CursorFixedOn(int Member);

 protected:
  void LayOutMembers(int X, int Y, int Width, int Height, int CursorX, int CursorW);
  virtual void DrawMember(int Index, int R, const TLcfgPlayerItem& A) = 0;
  void DrawFaces(int FaceX);
  void Text(int X, int Y, int Colour, const std::string& S) { DrawText(X, Y, false, Colour, S); }
};

// The party on the command screen.
class TLcfMenuStatusWindow1 : public TLcfMemberWindow {
 public:
  void SetUp();
  void Draw() override;

 protected:
  void DrawMember(int Index, int R, const TLcfgPlayerItem& A) override;
  void DrawPrimeMember(int Index, int R, const TLcfgPlayerItem& A);
};

// The targets of an item or skill, under two header windows.
class TLcfMenuStatusWindow2 : public TLcfMemberWindow {
 public:
  void SetUp();
  void Draw() override;
  void Hide() override;
  TLcfWindow& NameHeader() { return FNameHeader; }
  TLcfWindow& CountHeader() { return FCountHeader; }

 protected:
  void DrawMember(int Index, int R, const TLcfgPlayerItem& A) override;

 private:
  TLcfWindow FNameHeader;
  TLcfWindow FCountHeader;
};

// The teleport list's destinations but the escape point.
class TLcfTeleportWindow : public TLcfWindow {
 public:
  TLcfTeleportWindow() { Columns = 2; }
  void SetUp();
  void DrawItem(int X, int Y, int Index) override;
};

class TLcfEquipWindow;

// The actor's attack, defence, spirit and agility, and what the candidate would make of them.
class TLcfEquipSubWindow1 : public TLcfWindow {
 public:
  explicit TLcfEquipSubWindow1(TLcfEquipWindow& Owner) : FOwner(Owner) {}
  void SetUp();
  void Refresh() override;
  void DrawNewValues();
  const std::array<int32_t, 4>& OldValues() const { return FOld; }

 private:
  TLcfEquipWindow& FOwner;
  std::array<int32_t, 4> FOld{};
};

// The five slots and what each holds.
class TLcfEquipSubWindow2 : public TLcfWindow {
 public:
  explicit TLcfEquipSubWindow2(TLcfEquipWindow& Owner) : FOwner(Owner) {}
  void SetUp();
  void Refresh() override;

 private:
  TLcfEquipWindow& FOwner;
};

// The equipment screen: the slot window chooses a slot, this window the item for it, previewed
// on the parameter window as the cursor moves.
class TLcfEquipWindow : public TLcfWindow {
 public:
  TLcfEquipWindow();
  void SetUp(int32_t ActorId);
  void Refresh() override;
  void DrawItem(int X, int Y, int Index) override;
  void Update() override;
  void Draw() override;
  void Hide() override;

  int32_t ActorId() const { return FActorId; }
  TLcfgPlayerItem* Actor() const;
  int Slot() const { return FSlot; }
  int CandidateCount() const { return int(FCandidates.size()); }
  // The item id of row Index; 0 for the empty last row.
  int32_t CandidateAt(int Index) const;
  TLcfHelpWindow& Help() { return FHelp; }
  TLcfEquipSubWindow1& Parameters() { return FParameters; }
  TLcfEquipSubWindow2& Slots() { return FSlots; }
  // Fades around a change of actor; none while null.
  TLcfScene* Scene = nullptr;

 private:
  void UpdateHelp();
  void BuildCandidates();
  void UpdateSlots();
  void UpdateCandidates();
  void ChangeActor(int Step);
  void RestoreSaved();

  int32_t FActorId = 0;
  TLcfHelpWindow FHelp;
  TLcfEquipSubWindow1 FParameters;
  TLcfEquipSubWindow2 FSlots;
  int FSlot = 0;
  std::array<uint16_t, 5> FSaved{};
  int FLastPreview = -1;
  std::vector<int32_t> FCandidates;
};

class TLcfStatusViewWindow;

class TLcfStatusViewHpWindow : public TLcfWindow {
 public:
  explicit TLcfStatusViewHpWindow(TLcfStatusViewWindow& Owner) : FOwner(Owner) {}
  void SetUp();

 private:
  TLcfStatusViewWindow& FOwner;
};

class TLcfStatusViewAbirityWindow : public TLcfWindow {
 public:
  explicit TLcfStatusViewAbirityWindow(TLcfStatusViewWindow& Owner) : FOwner(Owner) {}
  void SetUp();

 private:
  TLcfStatusViewWindow& FOwner;
};

class TLcfStatusViewEquipWindow : public TLcfWindow {
 public:
  explicit TLcfStatusViewEquipWindow(TLcfStatusViewWindow& Owner) : FOwner(Owner) {}
  void SetUp();

 private:
  TLcfStatusViewWindow& FOwner;
};

// One actor's whole status; right and left page through the party.
class TLcfStatusViewWindow : public TLcfWindow {
 public:
  TLcfStatusViewWindow();
  void SetUp(int32_t ActorId);
  void Update() override;
  void Draw() override;
  void Hide() override;
  int32_t ActorId() const { return FActorId; }
  TLcfgPlayerItem* Actor() const;
  TLcfStatusViewHpWindow& HpWindow() { return FHp; }
  TLcfStatusViewAbirityWindow& AbilityWindow() { return FAbility; }
  TLcfStatusViewEquipWindow& EquipWindow() { return FEquip; }
  TLcfScene* Scene = nullptr;

 private:
  void DrawTexts();
  int32_t FActorId = 0;
  TLcfStatusViewHpWindow FHp;
  TLcfStatusViewAbirityWindow FAbility;
  TLcfStatusViewEquipWindow FEquip;
};

// The party in a new order: members are chosen one by one into the chosen list, then confirmed.
class TLcfSortWindow : public TLcfWindow {
 public:
  void SetUp();
  void Reset();
  void Update() override;
  void Draw() override;
  void Hide() override;
  void DrawItem(int X, int Y, int Index) override;

  bool Finished() const { return FFinished; }
  const std::array<int32_t, 4>& Remaining() const { return FRemaining; }
  const std::array<int32_t, 4>& Chosen() const { return FChosen; }
  int ChosenCount() const { return FChosenCount; }
  TLcfWindow& ChosenList() { return FChosenList; }
  TLcfWindow& ConfirmWindow() { return FConfirm; }

 private:
  void RefreshBoth();
  void Choose();
  void Undo();
  void Confirm();

  class TChosenList : public TLcfWindow {
   public:
    explicit TChosenList(TLcfSortWindow& Owner) : FOwner(Owner) {}
    void DrawItem(int X, int Y, int Index) override;

   private:
    TLcfSortWindow& FOwner;
  };
  TChosenList FChosenList{*this};
  TLcfWindow FConfirm;
  std::array<int32_t, 4> FRemaining{};
  std::array<int32_t, 4> FChosen{};
  std::array<int32_t, 4> FStartIndex{};
  int FChosenCount = 0;
  bool FFinished = false;
};

// "End the game?" and its two answers; this window is the answers, row 0 ends the game.
class TLcfEndWindow : public TLcfWindow {
 public:
  void SetUp();
  void Draw() override;
  void Hide() override;
  TLcfWindow& Question() { return FQuestion; }

 private:
  TLcfWindow FQuestion;
};

// The term of a vocabulary chunk id.
const std::string& MenuTerm(int32_t Id);
// "current/next-level total", or dashes at the maximum level.
std::string MenuExperienceText(const TLcfgPlayerItem& A);
