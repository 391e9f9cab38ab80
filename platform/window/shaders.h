// The renderer's GLSL sources, without their version line (see ShaderProgram).
#pragma once

namespace platform::shaders {

// World geometry: one directional light from above, behind the usual camera, plus a soft
// ambient that is a little brighter from the sky; a zero normal draws the colour unlit.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kMeshOverLayerFragment;
// Interface quads and glyphs: the atlas texel times the vertex colour. A depth for each vertex
// lets later pieces be nearer, so that an opaque piece hides what was drawn before it by the
// depth test, whichever order the two are drawn in; without that attribute every depth is 0.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace platform::shaders
