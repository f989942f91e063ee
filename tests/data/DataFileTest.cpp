/*
 * Tests ReadWholeFile and WriteDataFile. Reading resolves a game path, with backslashes and any
 * letter case, to the file as it is named on disk, and it can cap the file size. Writing replaces
 * the target in full and leaves no temporary file, even when the write fails. Every failure is an
 * EFileOpenError: what() names the path as it was asked, and Detail() names the path as it was
 * found together with the reason.
 */
#include "data/LD_DataFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/FileSystem.h"
#include "tests/testkit/TestKit.h"

TEST(DataFile, ReadsByGamePathWhateverTheCase) {
  testkit::TempDir Dir;
  Dir.Write("Game/Map0001.LMU", std::vector<uint8_t>{1, 2, 3});
  // The lower-case directory, the backslash and the lower-case name still find Game/Map0001.LMU.
  const std::string GamePath = Dir.Path().string() + "/game\\map0001.lmu";
  EXPECT_EQ(ReadWholeFile(GamePath), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_THROW(ReadWholeFile(Dir.Path().string() + "/game\\Map0002.lmu"), EFileOpenError);
}

TEST(DataFile, WritingReplacesTheFileWholeAndLeavesNoTemporary) {
  testkit::TempDir Dir;
  const auto Target = Dir.Write("Save01.lsd", std::vector<uint8_t>{9, 9, 9, 9});
  WriteDataFile(Target.string(), {1, 2});
  EXPECT_EQ(testkit::ReadFile(Target), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(testkit::TemporaryFilesOf(Target), std::vector<std::string>{});
}

TEST(DataFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  testkit::TempDir Dir;
  const auto Target = Dir.Write("Save01.lsd", std::vector<uint8_t>{9, 9});
  // A disk that fails the flush makes the write fail before the rename.
  platform::FileSystem::SetWriteCallsForTests({.FlushFile = [](int) {
    errno = EIO;
    return -1;
  }});
  EXPECT_THROW(WriteDataFile(Target.string(), {1, 2, 3}), EFileOpenError);
  platform::FileSystem::SetWriteCallsForTests({});
  EXPECT_EQ(testkit::ReadFile(Target), (std::vector<uint8_t>{9, 9}));
  EXPECT_EQ(testkit::TemporaryFilesOf(Target), std::vector<std::string>{});
  // A target inside a folder that does not exist also throws.
  EXPECT_THROW(WriteDataFile((Dir.Path() / "missing" / "x.lsd").string(), {1}), EFileOpenError);
}

TEST(DataFile, AFileThatCannotBeReadIsOneErrorNamingItAsAskedAndAsFoundHere) {
  testkit::TempDir Dir;
  Dir.Write("Game/Big.lmu", std::vector<uint8_t>{1, 2, 3});
  std::filesystem::create_directories(Dir.Path() / "Game" / "Folder");
  const std::string Game = Dir.Path().string() + "/game\\";
  const std::string Native = (Dir.Path() / "Game").string() + "/";
  struct TCase {
    std::string Asked;
    size_t Cap;
    std::string Detail;
  };
  // Cap is the largest byte count allowed: the 3-byte file fails with a cap of 2 but reads with a
  // cap of 3 below, so a size equal to the cap passes.
  const TCase Cases[] = {
      {Game + "Missing.lmu", 100, Native + "Missing.lmu: no such file"},
      {Game + "big.LMU", 2, Native + "Big.lmu: larger than 2 bytes"},
      {Game + "folder", 100, Native + "Folder: a folder, not a file"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Asked);
    try {
      ReadWholeFile(C.Asked, C.Cap);
      ADD_FAILURE() << "no error";
    } catch (const EFileOpenError& E) {
      // The message repeats the asked spelling, while the detail uses the on-disk Game directory
      // and file names.
      EXPECT_EQ(std::string(E.what()), "Cannot open file \"" + C.Asked + "\"");
      EXPECT_EQ(E.Detail(), C.Detail);
    }
  }
  EXPECT_EQ(ReadWholeFile(Game + "big.LMU", 3), (std::vector<uint8_t>{1, 2, 3}));
}
