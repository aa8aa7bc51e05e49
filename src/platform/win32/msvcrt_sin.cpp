// sin from msvcrt.dll, which exports one; mingw-w64 would otherwise link its own, with error
// reporting the show never reads and unwind tables, about 1 KB of quillmere.exe.

// Reached through its import slot, the one name for it that mingw-w64's msvcrt import library
// keeps. sinf is sin in single precision, as mingw-w64 makes it too (msvcrt.dll has no sinf on
// x86).
extern "C" double(__cdecl* _imp__sin)(double);
extern "C" double __cdecl sin(double x) { return _imp__sin(x); }
extern "C" float __cdecl sinf(float x) { return float(sin(double(x))); }
