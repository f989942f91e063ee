// The turn-based battle's actions with scripted draws.
#include <gtest/gtest.h>

#include "data/Random.h"
#include "tests/prime/BattleRig.h"

namespace battletest {
namespace {}  // namespace
}  // namespace battletest
