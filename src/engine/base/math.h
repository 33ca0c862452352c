#pragma once

// World conventions for every engine and game module: left-handed, +X right, +Y up, +Z
// forward, metres, degrees. Types are GLM's; these headers add the operations on top.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/base/mathf.h"
#include "engine/base/quat.h"
#include "engine/base/vector.h"
