// The table of built-in pictures that the build generates from media/resources.
#pragma once
#include <cstddef>
#include <cstdint>

struct TEmbeddedResource {
  const char* Type;
  const char* Name;
  const uint8_t* Bytes;
  size_t Size;
};

extern const TEmbeddedResource EmbeddedResources[];
extern const size_t EmbeddedResourceCount;
