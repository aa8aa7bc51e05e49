// The version every tool prints for --version; it comes from the project's CMake version.
#pragma once

#ifndef QUILLMERE_VERSION
#define QUILLMERE_VERSION "unknown"
#endif

constexpr const char ToolVersion[] = QUILLMERE_VERSION;
