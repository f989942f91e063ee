// Move routes: a block of route commands with its decoded commands, and the route's flags.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

// One route command. Codes 32 and 33 carry a switch id, 34 a graphic, 35 a sound; the other
// codes carry nothing, and unused parts stay zero or empty.
class TLcfMoveRouteItem {
 public:
  int32_t Code = 0;
  int32_t SwitchId = 0;
  std::string GraphicName;
  int32_t GraphicIndex = 0;
  std::string SoundName;
  int32_t Volume = 0;
  int32_t Tempo = 0;
  int32_t Balance = 0;

  // Resets every field, then reads one command.
  void Read(TByteReader& Stream);
  void Write(TByteWriter& Stream) const;
};

class TLcfMoveRoute : public TCatalogRecord<TLcfMoveRoute, TCatalogBaseItem> {
 public:
  // The block as read or last written, and its length; the block alone decides the commands.
  int32_t RouteLength;
  std::vector<uint8_t> RouteBlock;
  bool Repeat;  // starts again when it ends
  bool Skip;    // a command that cannot be carried out is skipped

  TLcfMoveRoute() { Clear(); }
  void Clear() override;
  void LoadFromStream(TByteReader& Stream) override;
  // Encodes the commands into the block first.
  void SaveToStream(TByteWriter& Stream) override;

  int32_t Count() const { return static_cast<int32_t>(FCommands.size()); }
  // Index is 0-based and must be below Count().
  const TLcfMoveRouteItem& Commands(int32_t Index) const { return FCommands[static_cast<size_t>(Index)]; }
  void AddItem(const TLcfMoveRouteItem& Command) { FCommands.push_back(Command); }
  // Decodes the block; a block ending inside a command is the read error and leaves no commands.
  void Decode();
  // Replaces the block with a copy of Bytes and decodes it.
  void SetRaw(const uint8_t* Bytes, int32_t Length);
  // The same number of commands with the same codes; arguments are not compared.
  bool SameCommands(const TLcfMoveRoute& Other) const;

  static const TFieldTable<TLcfMoveRoute>& Fields();

 private:
  std::vector<TLcfMoveRouteItem> FCommands;
};
