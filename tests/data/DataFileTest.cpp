#include "data/LD_DataFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/testkit/TestKit.h"

TEST(DataFile, ReadsByGamePathWhateverTheCase) {
  testkit::TempDir Dir;
  Dir.Write("Game/Map0001.LMU", std::vector<uint8_t>{1, 2, 3});
  const std::string GamePath = Dir.Path().string() + "/game\\map0001.lmu";
  EXPECT_EQ(ReadDataFile(GamePath), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_THROW(ReadDataFile(Dir.Path().string() + "/game\\Map0002.lmu"), EFileOpenError);
}

TEST(DataFile, WritingReplacesTheFileWholeAndLeavesNoTemporary) {
  testkit::TempDir Dir;
  const auto Target = Dir.Write("Save01.lsd", std::vector<uint8_t>{9, 9, 9, 9});
  WriteDataFile(Target.string(), {1, 2});
  EXPECT_EQ(testkit::ReadFile(Target), (std::vector<uint8_t>{1, 2}));
  EXPECT_FALSE(std::filesystem::exists(Target.string() + ".tmp"));
}

TEST(DataFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  testkit::TempDir Dir;
  const auto Target = Dir.Write("Save01.lsd", std::vector<uint8_t>{9, 9});
  // A folder where the temporary file would go makes the write fail before the rename.
  std::filesystem::create_directory(Target.string() + ".tmp");
  EXPECT_THROW(WriteDataFile(Target.string(), {1, 2, 3}), EFileOpenError);
  EXPECT_EQ(testkit::ReadFile(Target), (std::vector<uint8_t>{9, 9}));
  EXPECT_THROW(WriteDataFile((Dir.Path() / "missing" / "x.lsd").string(), {1}), EFileOpenError);
}
