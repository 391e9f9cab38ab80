/*
 * Holds the GLSL bodies for lit world meshes and for textured interface quads, without version
 * lines. Attribute locations are fixed in the source, so vertex data must feed position at 0,
 * normal or texture coordinate at 1, and colour at 2. The mesh vertex stage can be paired with
 * either mesh fragment stage, since vColor is the one varying both read.
 */
#include "platform/window/shaders.h"

namespace platform::shaders {

const char* const kMeshVertex = R"(
uniform mat4 uViewProj;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
out vec4 vColor;
// Towards the light: up, a little to the right and back towards a camera looking along +Z.
const vec3 kToLight = vec3(0.3487, 0.8137, -0.4650);
void main() {
  // Lit per vertex: the software renderer pays per fragment, and the shapes are simple.
  float len = length(aNormal);
  float light = 1.0;
  if (len > 0.5) {
    vec3 n = aNormal / len;
    float diffuse = max(dot(n, kToLight), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    light = 0.34 + 0.10 * sky + 0.58 * diffuse;
  }
  vColor = vec4(min(aColor.rgb * light, vec3(1.0)), aColor.a);
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kMeshFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

// Blended shapes over the scenery layer without its depth in the window: a fragment behind the
// layer's depth at its pixel is dropped, as the depth test would drop it.
const char* const kMeshOverLayerFragment = R"(
uniform highp sampler2D uDepth;
uniform highp ivec2 uOrigin;
in vec4 vColor;
out vec4 fragColor;
void main() {
  if (gl_FragCoord.z >= texelFetch(uDepth, ivec2(gl_FragCoord.xy) - uOrigin, 0).r) discard;
  fragColor = vColor;
}
)";

const char* const kUiVertex = R"(
uniform mat4 uProj;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

// With white texels the product is the vertex colour itself, so plain rectangles and tinted glyphs
// can share this program.
const char* const kUiFragment = R"(
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = texture(uAtlas, vUv) * vColor;
}
)";

}  // namespace platform::shaders
