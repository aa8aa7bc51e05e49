// Latin-1 bytes as safe UTF-8 text and as JSON string literals.
#include "text_forms.h"

#include <cstdio>

namespace {

bool IsControl(unsigned char byte) { return byte < 0x20 || (byte >= 0x7F && byte < 0xA0); }

// A Latin-1 byte is its own code point, so two bytes are enough: 0xE9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& text, unsigned char byte) {
  if (byte < 0x80) {
    text.push_back(char(byte));
  } else {
    text.push_back(char(0xC0 | (byte >> 6)));
    text.push_back(char(0x80 | (byte & 0x3F)));
  }
}

}  // namespace

std::string ReadableText(const std::string& bytes) {
  std::string text;
  for (unsigned char byte : bytes) AppendUtf8(text, IsControl(byte) ? '?' : byte);
  return text;
}

std::string JsonString(const std::string& bytes) {
  std::string text = "\"";
  // The unsigned loop variable keeps bytes from 0x80 up positive for the range tests and the hex
  // escape.
  for (unsigned char byte : bytes) {
    if (byte == '"' || byte == '\\') {
      text.push_back('\\');
      text.push_back(char(byte));
    } else if (IsControl(byte)) {
      char escape[8];
      snprintf(escape, sizeof escape, "\\u%04x", byte);
      text += escape;
    } else {
      AppendUtf8(text, byte);
    }
  }
  return text + "\"";
}

// The bytes must end in a zero; a name of spaces alone comes back empty.
std::string NameOf(const char* bytes) {
  std::string name = bytes;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}
