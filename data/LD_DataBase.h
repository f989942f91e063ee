// The game database: creates the global tables, resets them and fills them from "KAVREN.ldb".
//
// The file is a length-prefixed header string, then top-level chunks (varint id, varint length,
// payload) to the end of the file, one table per chunk, with no closing 0.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/CatalogStream.h"
#include "data/LD_DataFile.h"

class TCatalog;
class TCatalogBaseItem;
class TCatalogSpares;

// A data file that cannot be opened: the one error of every file read or written whole.
using EFOpenError = EFileOpenError;

// One object at a time: creating it publishes the table globals (LcfPlayer, LcfSkill, ...),
// destroying it frees the tables and leaves the globals to their empty resting tables.
class TLcfDataBase {
 public:
  TLcfDataBase();
  ~TLcfDataBase();
  TLcfDataBase(const TLcfDataBase&) = delete;
  TLcfDataBase& operator=(const TLcfDataBase&) = delete;

  // Every list table to one default entry; the vocabulary, the system record and the battle
  // settings cleared; the remembered size and date 0.
  void Reset();
  static void ResetTable(TCatalog& Table, int32_t Count);
  // "KAVREN.ldb" of the game folder.
  void Load();
  // Resets, then parses the whole file. Raises EFOpenError for a file that cannot be read and
  // the read error for bad contents.
  void LoadFromFile(const std::string& Path);
  // A wrong header raises the read error. Unknown chunks are skipped. A table whose chunk runs
  // past the end of the stream is left empty and the read error raised.
  void ParseStream(TByteReader& Stream);

  // Writes the whole database; the save counter of the system record goes up by one first.
  void SaveToStream(TByteWriter& Stream);
  void SaveToFile(const std::string& Path);

  // Of the last file read; 0 after a reset.
  uint64_t FileSize() const { return FFileSize; }
  int64_t FileDate() const { return FFileDate; }

 private:
  struct TTables;
  // The table that a top-level chunk id loads in this edition; both null for others.
  void TableOf(uint32_t Id, TCatalog*& List, TCatalogBaseItem*& Record) const;
  // ParseStream; with Spares (by top-level chunk id, 0 to 32), a list table takes its items
  // back from its spares instead of making them afresh.
  void ParseChunks(TByteReader& Stream, TCatalogSpares* Spares);

  std::unique_ptr<TTables> FTables;
  uint64_t FFileSize = 0;
  int64_t FFileDate = 0;
};

// Whether a database object lives. A part of the program that runs without one (a tool, a test
// of one piece) reads empty tables, requires no record, and limits no per-condition or
// per-attribute array to a table's size.
bool DataBasePresent();
