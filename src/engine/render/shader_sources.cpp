/*
 * Holds the GLSL text for lit geometry, particles and the 2-D interface, each as a vertex and
 * fragment body to be joined to a dialect header. The lit vertex stage works out ambient and sun
 * light per corner, and its fragment stage adds point lights, a surface pattern, emission and fog
 * in that order. Particles are turned and spread along the camera's axes, then fogged by their own
 * rules. Interface vertices pass straight through to a fragment stage that picks between picture,
 * glyph and plain fill.
 */
#include "engine/render/shader_sources.h"

namespace engine::shader_sources {

// Desktop GL 3.3 and GLES 3.0 read the same bodies; ES needs its float and int precision
// stated for the fragment stage, and high precision keeps the world-space patterns and fog
// alike on both.
const char* const kDesktopHeader = "#version 330 core\n";
const char* const kEsHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n";

// The header has to open the assembled source, because GLSL allows only white space and comments
// before #version. The PATTERN and POINT_LIGHTS defines therefore go between it and a lit body.
const char* Header(GlslDialect dialect) {
  return dialect == GlslDialect::Es300 ? kEsHeader : kDesktopHeader;
}

// Both lit stages must be built with the same POINT_LIGHTS value, or vNormal and vColor would
// exist on one side only. The normal matrix arrives as three separate columns, and the result is
// normalised again because it may carry scale. uSunDirection points the way the light travels,
// hence the minus sign in the dot product. The ambient factor runs from 1.0 for a face looking up
// to 0.7 for one looking down. With iTexture.x at 2, vWorld sits 0.02 units under the surface.
const char* const kLitVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iEmissive;
layout(location = 11) in vec2 iTexture;
uniform mat4 uViewProjection;
uniform vec3 uAmbient;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
out vec3 vWorld;
#if POINT_LIGHTS > 0
out vec3 vNormal;
flat out vec3 vColor;
#endif
// The sky and the sun depend on the normal alone, so they are lit here, once a corner, and
// come out exact on flat faces; only point lights need each pixel's own distance.
out vec3 vShade;
flat out vec4 vEmissive;
flat out vec2 vTexture;
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
  // Patterns are read a hair inside the surface, so faces exactly on a cell boundary do not
  // flicker; the pattern scales with the material.
  vWorld = world.xyz - n * (0.01 * max(iTexture.x, 0.001));
#if POINT_LIGHTS > 0
  vNormal = n;
  vColor = iColor.rgb;
#endif
  // Sky above, ground bounce below: greybox faces stay readable in shade.
  vec3 light = uAmbient * (0.85 + 0.15 * n.y);
  light += uSunColor * max(dot(n, -uSunDirection), 0.0);
  vShade = iColor.rgb * light;
  vEmissive = iEmissive;
  vTexture = iTexture;
  gl_Position = uViewProjection * world;
}
)";

const char* const kLitFragment = R"(in vec3 vWorld;
#if POINT_LIGHTS > 0
in vec3 vNormal;
flat in vec3 vColor;
#endif
in vec3 vShade;
flat in vec4 vEmissive;
flat in vec2 vTexture;
uniform vec3 uCamera;
#if POINT_LIGHTS > 0
uniform vec4 uPointPositionRange[POINT_LIGHTS];
uniform vec3 uPointColor[POINT_LIGHTS];
#endif
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 oColor;

float Hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float Noise(vec3 p) {
  vec3 i = floor(p);
  vec3 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x),
                 mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
             mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x),
                 mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}
// One program per pattern (PATTERN and POINT_LIGHTS are defined in front of this body): a
// software rasteriser runs both sides of every branch, so a shader holding every pattern would
// pay for all of them on every pixel.
#if PATTERN != 0
// `p` is already inside the surface, in metres.
float Pattern(vec3 p) {
  p = p / max(vTexture.x, 0.001);
#if PATTERN == 1
  vec3 c = floor(p);
  return mod(c.x + c.y + c.z, 2.0) < 0.5 ? 1.0 : 0.55;
#elif PATTERN == 2
  return fract((p.x + p.y + p.z) * 0.5) < 0.5 ? 1.0 : 0.2;
#elif PATTERN == 3
  return 0.55 + 0.3 * Noise(p * 4.0) + 0.15 * Noise(p * 16.0);
#else
  float board = fract(p.y);
  float seam = smoothstep(0.0, 0.06, board) * smoothstep(1.0, 0.94, board);
  return (0.6 + 0.4 * seam) * (0.85 + 0.15 * Noise(vec3(p.x * 6.0, floor(p.y), p.z * 6.0)));
#endif
}
#endif
void main() {
  vec3 shade = vShade;
#if POINT_LIGHTS > 0
  vec3 n = normalize(vNormal);
  vec3 light = vec3(0.0);
  for (int i = 0; i < POINT_LIGHTS; ++i) {
    vec3 toLight = uPointPositionRange[i].xyz - vWorld;
    float d = length(toLight);
    float fall = clamp(1.0 - d / uPointPositionRange[i].w, 0.0, 1.0);
    light += uPointColor[i] * fall * fall * max(dot(n, toLight / max(d, 1e-4)), 0.0);
  }
  shade += vColor * light;
#endif
#if PATTERN != 0
  shade *= mix(1.0, Pattern(vWorld), vTexture.y);
#endif
  vec3 color = shade + vEmissive.rgb;
  float fog = uFog.z > 0.5 ? clamp((distance(uCamera, vWorld) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) : 0.0;
  oColor = vec4(mix(color, uFogColor, fog), 1.0);
}
)";

// The corner is rotated in the plane of uRight and uUp before scaling, so a quarter turn takes (1,
// 0) to (0, 1), along uUp. The 0.5 makes iPositionSize.w a full width for corners at -1 and 1.
// vCorner stays unrotated, which is harmless because the fragment stage uses only its length.
const char* const kParticleVertex = R"(layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in float iRotation;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
  float c = cos(iRotation), s = sin(iRotation);
  vec2 corner = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y);
  vec3 world = iPositionSize.xyz + (uRight * corner.x + uUp * corner.y) * iPositionSize.w * 0.5;
  vCorner = aCorner;
  vColor = iColor;
  vWorld = world;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Additive particles have their colour scaled by opacity here and write alpha 1, and fog dims them
// to nothing. The other kind leaves its opacity in alpha for blending and takes at most 60 percent
// of the fog colour.
const char* const kParticleFragment = R"(in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform int uAdditive;
uniform vec3 uCamera;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
  float r = length(vCorner);
  float a = vColor.a * smoothstep(1.0, 0.25, r);
  if (a <= 0.002) discard;
  float fog = uFog.z > 0.5 ? clamp((distance(uCamera, vWorld) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) : 0.0;
  if (uAdditive == 1) {
    oColor = vec4(vColor.rgb * a * (1.0 - fog), 1.0);
  } else {
    // Smoke is matter: far away it takes the fog colour rather than vanishing.
    oColor = vec4(mix(vColor.rgb, uFogColor, fog * 0.6), a);
  }
}
)";

// Positions enter at z 0, so uTransform must carry all placement and scaling.
const char* const kUiVertex = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uTransform * vec4(aPosition, 0.0, 1.0);
}
)";

// For glyphs the texture changes alpha alone: a vertex alpha of 0.8 over coverage 0.5 gives 0.4,
// with the text colour untouched. Pictures are multiplied by the vertex colour, so white shows
// them unchanged.
const char* const kUiFragment = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uCoverage;
out vec4 oColor;
void main() {
  // 0: a picture; 1: glyph coverage in the red channel; 2: a plain fill, with no texture read,
  // which is most of the interface and the dearest part of it on a software rasteriser.
  if (uCoverage == 2) {
    oColor = vColor;
    return;
  }
  vec4 t = texture(uTexture, vUv);
  oColor = uCoverage == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

}  // namespace engine::shader_sources
