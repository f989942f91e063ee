# Turns the program's built-in pictures into a C++ source with one byte array each.
# cmake -DOUT=file.cpp -DRESOURCES=TYPE:NAME:PATH,TYPE:NAME:PATH -P Embed.cmake
string(REPLACE "," ";" ENTRIES "${RESOURCES}")
set(ARRAYS "")
set(TABLE "")
set(INDEX 0)
foreach(ENTRY IN LISTS ENTRIES)
  string(REPLACE ":" ";" PARTS "${ENTRY}")
  list(GET PARTS 0 TYPE)
  list(GET PARTS 1 NAME)
  list(GET PARTS 2 PATH)
  file(READ "${PATH}" HEX HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," BYTES "${HEX}")
  string(APPEND ARRAYS "const uint8_t Resource${INDEX}[] = {${BYTES}};\n")
  string(APPEND TABLE "    {\"${TYPE}\", \"${NAME}\", Resource${INDEX}, sizeof Resource${INDEX}},\n")
  math(EXPR INDEX "${INDEX} + 1")
endforeach()
file(WRITE "${OUT}.tmp" "// Generated from media/resources by Embed.cmake; do not edit.
#include \"media/AuroraResourceTable.h\"

namespace {
${ARRAYS}}  // namespace

const TEmbeddedResource EmbeddedResources[] = {
${TABLE}};
const size_t EmbeddedResourceCount = ${INDEX};
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
