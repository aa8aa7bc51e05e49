// The table of OpenGL entry points beyond 1.1 that the show requires before it starts,
// and the one start step that resolves it and reserves the scratch arena.
#pragma once

#include <cstdint>

constexpr int32_t GlEntryPointCount = 37;

// The names, one after another, each ended by its NUL; entry i of GlEntryPoints is name i.
extern const char GlEntryPointNames[];
// Filled by ResolveGlEntryPoints; null before. Nothing in the show calls through it.
extern void* GlEntryPoints[GlEntryPointCount];

// Answers the address of entry index (named name) in the current context, or null.
using GlEntryPointLookup = void* (*)(int32_t index, const char* name);

// Stores lookup's answer for each name in table order and stops at the first null,
// leaving the entries after it null. 1 when all 37 were found, else 0.
int32_t FillGlEntryPoints(GlEntryPointLookup lookup);

// Each shell's lookup over its own GL loader; main thread, context current.
int32_t ResolveGlEntryPoints();

// Main thread, right after the GL context is made current: 1 when the table is complete
// and the scratch arena reserved, else 0 (the show must not start).
int32_t InitGlExtensions();
