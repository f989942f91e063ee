/*
 * Tests a registry-like string store kept as one file in a folder: key paths and value names match
 * in any case, writes replace, and the folder defaults to the user's config directory.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/testkit/TestKit.h"

using platform::Registry;

TEST(Registry, StoresValuesPerKeyPathAndReadsThemInAnyCase) {
  testkit::TempDir T;
  // The store folder is shared static state; it is pointed at a temporary folder here and cleared
  // at the end.
  Registry::SetStoreFolder((T.Path() / "store").string());
  EXPECT_EQ(Registry::ReadString("Software\\Halvorsund\\FBWNOVA", "RuntimePackagePath"), "");

  // '=' and ';' in a value survive verbatim.
  ASSERT_TRUE(Registry::WriteString("Software\\Halvorsund\\FBWNOVA", "RuntimePackagePath", "/opt/rtp = a;b"));
  ASSERT_TRUE(Registry::WriteString("Software\\Other", "RuntimePackagePath", "/other"));
  // A differently cased path reaches the same key, and the spaces around the value are kept.
  ASSERT_TRUE(Registry::WriteString("software\\halvorsund\\fbwnova", "Second", " spaced "));
  EXPECT_EQ(Registry::ReadString("SOFTWARE\\Halvorsund\\FBWNOVA", "runtimepackagepath"), "/opt/rtp = a;b");
  EXPECT_EQ(Registry::ReadString("Software\\Halvorsund\\FBWNOVA", "Second"), " spaced ");
  EXPECT_EQ(Registry::ReadString("Software\\Other", "RuntimePackagePath"), "/other");

  ASSERT_TRUE(Registry::WriteString("Software\\Halvorsund\\FBWNOVA", "RUNTIMEPACKAGEPATH", "/new"));
  EXPECT_EQ(Registry::ReadString("Software\\Halvorsund\\FBWNOVA", "RuntimePackagePath"), "/new");
  // A value with a line break is refused and returns false.
  EXPECT_FALSE(Registry::WriteString("Software\\Halvorsund\\FBWNOVA", "Bad", "two\nlines"));

  // Only the store itself is left behind, no temporary files.
  size_t Files = 0;
  for (const auto& E : std::filesystem::directory_iterator(T.Path() / "store")) {
    (void)E;
    ++Files;
  }
  EXPECT_EQ(Files, 1u);
  Registry::SetStoreFolder("");
}

TEST(Registry, DefaultsToTheUsersConfigFolder) {
  // Clearing the folder makes the store compute its default from the environment.
  Registry::SetStoreFolder("");
  setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  EXPECT_EQ(Registry::StoreFolder(), "/somewhere/config/kavren");
  // Without XDG_CONFIG_HOME, the fallback is HOME/.config.
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(Registry::StoreFolder(), "/home/player/.config/kavren");
}
