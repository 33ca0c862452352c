#pragma once

// An engine header that reaches into the game: the layer check must refuse it.
#include "game/core/value.h"
