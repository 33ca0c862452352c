#pragma once

// A scene header that reaches up into the frame loop: the layer check must refuse it.
#include "engine/loop/engine.h"
