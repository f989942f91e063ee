#include <gtest/gtest.h>

#include <string>

#include "platform/Modules.h"

// clang-format off
struct TModuleCase {
  const char* Library;
  const char* Entry;
  bool Found;
  const char* ErrorNames;  // what a failure's one-line reason must name
};
const TModuleCase ModuleCases[] = {
  {platform::MovieModuleName, platform::OpenMovieEntryName, true,  ""},
  {platform::SynthModuleName, platform::OpenSynthEntryName, true,  ""},
  {platform::MovieModuleName, "KavrenNoSuchEntry",          false, "KavrenNoSuchEntry"},
  {"libkavren-missing.so",    platform::OpenMovieEntryName, false, "libkavren-missing.so"},
};
// clang-format on

TEST(Modules, EntriesAreFoundOrAFailureSaysInOneLineWhatIsMissing) {
  for (const TModuleCase& C : ModuleCases) {
    SCOPED_TRACE(std::string(C.Library) + " " + C.Entry);
    for (int Call = 0; Call < 2; ++Call) {  // the second call finds the module already loaded, or fails again
      std::string Error;
      void* Entry = platform::ModuleEntry(C.Library, C.Entry, Error);
      EXPECT_EQ(Entry != nullptr, C.Found);
      if (C.Found) continue;
      EXPECT_NE(Error.find(C.ErrorNames), std::string::npos) << Error;
      EXPECT_EQ(Error.find('\n'), std::string::npos) << Error;
    }
  }
}
