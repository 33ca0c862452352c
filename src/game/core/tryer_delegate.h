#pragma once

#include "game/core/delegate.h"

namespace game {

/// A predicate that answers whether an operation may proceed.
using TryerDelegate = Delegate<bool()>;

}  // namespace game
