#include "data/LD_DataFile.h"

#include <fstream>
#include <iterator>

EFileOpenError::EFileOpenError(const std::string& Path)
    : std::runtime_error("Cannot open file \"" + Path + "\"") {}

std::vector<uint8_t> ReadDataFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) throw EFileOpenError(Path);
  std::vector<uint8_t> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (In.bad()) throw EReadError();
  return Bytes;
}

void WriteDataFile(const std::string& Path, const std::vector<uint8_t>& Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  if (!Out) throw EFileOpenError(Path);
  Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  if (!Out.flush()) throw EFileOpenError(Path);
}

void ReadDataHeader(TByteReader& Stream, const std::string& Expected) {
  std::string Header;
  ReadVarString(Stream, Header);
  if (Header != Expected) throw EReadError();
}
