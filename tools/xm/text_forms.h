// Names from XM files (outside input, in no known encoding) made fit to print.
#pragma once

#include <string>

// Each byte taken as Latin-1 and written as UTF-8, with control characters shown as
// '?': a name can never steer the terminal.
std::string ReadableText(const std::string& bytes);
// A JSON string literal of the bytes taken as Latin-1, quotes and control characters escaped.
std::string JsonString(const std::string& bytes);
// A name the module holds, up to its first zero byte, without the trailing spaces the
// trackers pad names with.
std::string NameOf(const char* bytes);
