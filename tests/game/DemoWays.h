// The demo games' own saves, made by the whole program on each edition's way to them, and the
// edits the tests make of them: a chunk's body, a record's fields. Each edition's way from the
// program's start to the save and from it into a battle.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/data/HandBytes.h"
#include "tests/game/ReplayRun.h"

namespace gametest {

// The save as the game wrote it, with the body of its chunk Chunk replaced by Edit(body).
template <typename TEdit>
std::vector<uint8_t> WithChunk(const std::vector<uint8_t>& Save, uint32_t Chunk, TEdit Edit) {
  using namespace hand;
  Bytes Out(Save.begin(), Save.begin() + 1 + long(Save.at(0)));
  for (const auto& [Id, Body] : ChunksOf(Save)) Out = Out + Blk(Id, Id == Chunk ? Edit(Body) : Body);
  return Out;
}

inline hand::Bytes RecordOf(const TChunks& Fields) {
  using namespace hand;
  Bytes Record;
  for (const auto& [Field, Value] : Fields) Record = Record + Blk(Field, Value);
  return Record + End;
}

// The save as the game wrote it, with the fields of its record Chunk changed by Edit.
template <typename TEdit>
std::vector<uint8_t> WithFields(const std::vector<uint8_t>& Save, uint32_t Chunk, TEdit Edit) {
  return WithChunk(Save, Chunk, [&](const hand::Bytes& Body) {
    TChunks Fields = FieldsOf(Body);
    Edit(Fields);
    return RecordOf(Fields);
  });
}

// The save as the game wrote it, with the fields of its first actor (in chunk 108's list)
// changed by Edit.
template <typename TEdit>
std::vector<uint8_t> WithFirstActor(const std::vector<uint8_t>& Save, TEdit Edit) {
  return WithChunk(Save, 108, [&](const hand::Bytes& Body) {
    std::vector<std::pair<uint32_t, hand::Bytes>> Actors;
    for (auto [Id, Fields] : EntriesOf(Body)) {
      if (Actors.empty()) Edit(Fields);
      Actors.emplace_back(Id, RecordOf(Fields));
    }
    return hand::List(Actors);
  });
}

// The save as the game wrote it, with its party's member count and member block (chunk 109's
// fields 1 and 2) naming the actors Ids.
inline std::vector<uint8_t> WithMembers(const std::vector<uint8_t>& Save, const std::vector<uint16_t>& Ids) {
  return WithFields(Save, 109, [&](TChunks& Party) {
    using namespace hand;
    Party[1] = V(uint32_t(Ids.size()));
    Party[2].clear();
    for (const uint16_t A : Ids) Party[2] = Party[2] + U16({A});
  });
}

// The save as the game wrote it, with actor Id's record (a copy of its first actor's) added
// to its actor list: an actor of an older version of the game, deleted from the database since.
inline std::vector<uint8_t> WithActorRecord(const std::vector<uint8_t>& Save, uint16_t Id) {
  return WithChunk(Save, 108, [&](const hand::Bytes& Body) {
    std::vector<std::pair<uint32_t, hand::Bytes>> Actors;
    for (const auto& [Actor, Fields] : EntriesOf(Body)) Actors.emplace_back(Actor, RecordOf(Fields));
    Actors.emplace_back(Id, Actors.front().second);
    return hand::List(Actors);
  });
}

inline void PutSave(const TReplayRun& Run, const std::vector<uint8_t>& Bytes) {
  std::ofstream(Run.Dir / "game" / "Save01.lsd", std::ios::binary)
      .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
}

// Each edition's way to a save and from it into a battle, on the demo game made for it.
struct TWay {
  TEdition Edition;
  // From the program's start: a new game, saved in slot 1 by the game itself.
  std::string ToTheSave;
  uint32_t SaveFrames;
  // From the program's start: Continue, slot 1 loaded, the walk into an encounter, every command
  // confirmed as it comes; "map" is captured before the encounter, "battle" in it.
  std::string IntoABattle;
  uint32_t BattleFrames;
  // From the program's start: Continue, slot 1 loaded, the map shown from frame LoadedAt; and
  // the same walk as IntoABattle, its battle's first command asked from frame FightAt.
  std::string Loaded;
  uint32_t LoadedAt;
  std::string Walk;
  uint32_t FightAt;
};

inline std::string Enters(uint32_t From, uint32_t To) {
  std::string S;
  for (uint32_t F = From; F < To; F += 16) S += Press(F, "Enter");
  return S;
}

inline TWay NovaWay() {
  // Up out of the village onto the field; the menu's fifth command, save, slot 1. Loaded: down and
  // right until the blobs appear (at frame 810).
  std::string Save =
      Press(260, "Enter") + Hold(400, 436, "Up") + Hold(460, 528, "Right") + Press(640, "Escape");
  for (uint32_t K = 0; K < 4; ++K) Save += Press(690 + 10 * K, "Down");
  Save += Press(740, "Enter") + Press(840, "Enter");
  const std::string Loaded = Press(260, "Down") + Press(270, "Enter") + Press(360, "Enter");
  const std::string Walk = Loaded + Hold(520, 568, "Down") + Hold(580, 800, "Right");
  return {TEdition::Nova,
          Save,
          1000,
          Walk + Capture(780, "map") + Capture(900, "battle") + Enters(900, 3000) + Capture(3100, "after"),
          3200,
          Loaded,
          500,
          Walk,
          910};
}

inline TWay PrimeWay() {
  // Turned east to the examiner beside the start, his question answered, saved in slot 1.
  // Loaded: west, north to the road, east, north through the gate onto the meadow, then west and
  // east until a sprite appears (at frame 1150).
  const std::string Save = Press(400, "Enter") + Press(540, "Right") + Press(560, "Enter") +
                           Press(620, "Enter") + Press(780, "Enter") + Press(820, "Up") +
                           Press(880, "Enter") + Press(980, "Enter");
  const std::string Loaded = Press(400, "Down") + Press(410, "Enter") + Press(500, "Enter");
  std::string Play = Loaded + Press(640, "Left");
  uint32_t F = 680;
  for (const auto& [Key, Steps] : {std::pair{"Up", 5}, {"Right", 1}, {"Up", 4}})
    for (int K = 0; K < Steps; ++K, F += 16) Play += Press(F, Key);
  for (int K = 0; K < 8; ++K, F += 60) Play += Press(F, K % 2 == 0 ? "Left" : "Right");
  return {TEdition::Prime,
          Save,
          1200,
          Play + Capture(1000, "map") + Capture(1250, "battle") + Enters(1260, 3400) + Capture(3500, "after"),
          3600,
          Loaded,
          640,
          Play,
          1260};
}

// The save the game makes of itself on the way Way gives, which the tests rewrite; empty, with the
// failure said, when the game saved nothing.
inline std::vector<uint8_t> SaveMadeByTheGame(const testkit::TempDir& Root, const TWay& Way) {
  TReplayRun Made(Root.Path(), "made", Way.Edition);
  const int Status = Made.Play(Way.ToTheSave, Way.SaveFrames);
  EXPECT_EQ(Status, 0) << Made.Err;
  std::vector<uint8_t> Save = Status == 0 ? Made.Save(1) : std::vector<uint8_t>{};
  EXPECT_FALSE(Save.empty()) << "the game saved nothing";
  return Save;
}

}  // namespace gametest
