/*
 * Scans the built-in table for an exact type and name; first match wins, none gives an empty span.
 */
#include "media/AuroraResource.h"

#include "media/AuroraResourceTable.h"

std::span<const uint8_t> FindProgramResource(const std::string& Type, const std::string& Name) {
  for (size_t I = 0; I < EmbeddedResourceCount; ++I) {
    const TEmbeddedResource& R = EmbeddedResources[I];
    if (Type == R.Type && Name == R.Name) return {R.Bytes, R.Size};
  }
  return {};
}
