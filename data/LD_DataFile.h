// Whole data files (map tree, map units) read into memory and checked for their header string.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/CatalogStream.h"

// A data file that cannot be opened or created.
class EFileOpenError : public std::runtime_error {
 public:
  explicit EFileOpenError(const std::string& Path);
};

std::vector<uint8_t> ReadDataFile(const std::string& Path);
void WriteDataFile(const std::string& Path, const std::vector<uint8_t>& Bytes);

// Reads the length-prefixed header string; a different one is the read error.
void ReadDataHeader(TByteReader& Stream, const std::string& Expected);
