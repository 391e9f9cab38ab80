// The renderer's GLSL sources, without their version line (see ShaderProgram).
#pragma once

namespace platform::shaders {

// World geometry: one directional light from above, behind the usual camera, plus a soft
// ambient that is a little brighter from the sky; a zero normal draws the colour unlit.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Interface quads and glyphs: the atlas texel times the vertex colour.
extern const char* const kUiVertex;
extern const char* const kUiFragment;
// The same with a depth for each vertex: later pieces nearer, so that an opaque piece hides what
// was drawn before it by the depth test, whichever order the two are drawn in.
extern const char* const kUiDepthVertex;

}  // namespace platform::shaders
