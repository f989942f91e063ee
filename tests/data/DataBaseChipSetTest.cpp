/*
 * Saves a database whose tile-set list holds two items, then parses those bytes into a second
 * database and checks that the second item's name comes back through LcfChipSet.
 */
#include <gtest/gtest.h>

#include "data/LD_ChipSet.h"
#include "data/LD_DataBase.h"

// The tile sets travel in the database file as its chunk 20.
TEST(DataBaseTables, TileSetsLoadFromTheDatabase) {
  TByteWriter Out;
  {
    TLcfDataBase Db;
    // LcfChipSet is published only while a TLcfDataBase exists, and a new database starts it with
    // one item.
    ASSERT_TRUE(LcfChipSet.IsPublished());
    LcfChipSet->SetCount(2);
    LcfChipSet->ItemById(2)->Name = "World";
    Db.SaveToStream(Out);
  }
  EXPECT_FALSE(LcfChipSet.IsPublished());
  TLcfDataBase Db;
  EXPECT_EQ(LcfChipSet->Count(), 1);
  TByteReader In(Out.Bytes());
  In.SetEndClosesRecord(true);
  Db.ParseStream(In);
  ASSERT_EQ(LcfChipSet->Count(), 2);
  EXPECT_EQ(LcfChipSet->ItemById(2)->Name, "World");
}
