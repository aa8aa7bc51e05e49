// The fixed-function OpenGL the show draws with, over WebGL 1: the shell makes a WebGL
// context current and starts the layer; from then on the show's GL 1.1 calls (matrices,
// client-side arrays, immediate-mode quads, one directional light with colour material,
// linear fog, blending, depth test) draw on it. Main thread.
#pragma once

// Compiles the layer's shader and makes its buffers in the current context, and puts every
// piece of fixed-function state at OpenGL's initial value. Null on success, else the reason.
const char* StartGlLayer();
// Releases what StartGlLayer made; the context and its picture stay.
void StopGlLayer();
// While skip is set, draws and clears do nothing and every other call still takes effect, so
// a frame can be stepped over cheaply and the next one starts from the same state.
void SkipGlDraws(bool skip);
