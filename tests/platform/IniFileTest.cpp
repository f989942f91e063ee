/*
 * Tests an INI reader over files written to a temporary folder: section and key names in any case,
 * values taken verbatim, booleans, integers and defaults.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include "tests/testkit/TestKit.h"

using platform::IniFile;

TEST(IniFile, ReadsSectionsAndKeysInAnyCase) {
  testkit::TempDir T;
  // CRLF line ends, a ';' inside a value, a quoted value and a key given twice.
  const auto P = T.Write("KAVREN.ini",
                         "[KAVREN]\r\nFullPackageFlag=1\r\nGameTitle=My Quest ; not a comment\r\n"
                         "Quoted=\"a b\"\r\nTitle=first\r\nTitle=second\r\n[Other]\r\nN=-12\r\n");
  const IniFile Ini(P.string());
  EXPECT_TRUE(Ini.ReadBool("kavren", "FULLPACKAGEFLAG", false));
  EXPECT_EQ(Ini.ReadString("Kavren", "gametitle", "Untitled"), "My Quest ; not a comment");
  EXPECT_EQ(Ini.ReadString("KAVREN", "Quoted", ""), "a b");
  // With a key given twice, the first value wins.
  EXPECT_EQ(Ini.ReadString("KAVREN", "Title", ""), "first");
  EXPECT_EQ(Ini.ReadString("KAVREN", "Missing", "Untitled"), "Untitled");
  EXPECT_EQ(Ini.ReadInteger("other", "n", 0), -12);
  EXPECT_EQ(Ini.ReadInteger("other", "missing", 7), 7);
}

TEST(IniFile, ReadsBooleansAndFallsBackToTheDefault) {
  testkit::TempDir T;
  struct TCase {
    const char* Value;
    bool WithTrueDefault;
    bool WithFalseDefault;
  };
  // The listed words count in any case, other integers count as true, and anything else, the empty
  // value included, gives the default.
  const TCase Cases[] = {
      {"1", true, true},   {"TRUE", true, true},    {"yes", true, true},    {"On", true, true},
      {"0", false, false}, {"false", false, false}, {"No", false, false},   {"off", false, false},
      {"2", true, true},   {"-1", true, true},      {"maybe", true, false}, {"", true, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Value);
    const auto P = T.Write("a.ini", std::string("[S]\nK=") + C.Value + "\n");
    const IniFile Ini(P.string());
    EXPECT_EQ(Ini.ReadBool("S", "K", true), C.WithTrueDefault);
    EXPECT_EQ(Ini.ReadBool("S", "K", false), C.WithFalseDefault);
  }
  // A missing file reads as empty, so every read gives its default.
  const IniFile Missing((T.Path() / "none.ini").string());
  EXPECT_FALSE(Missing.ReadBool("KAVREN", "FullPackageFlag", false));
}
