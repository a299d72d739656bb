#pragma once

#include <cstddef>
#include <string>

// Conversions between the store's UTF-8 and the 8-bit text of the migration
// file and the console, which is GBK whatever the locale, so that files stay
// byte-compatible with existing installations.

// GBK -> UTF-8 in place. The text stays as it is when its UTF-8 form with a
// terminator would need more than 200 bytes, or when it is no valid GBK.
void AnsiToUtf8(std::string &text);

// UTF-8 -> GBK in place. The text stays as it is when its GBK form with a
// terminator would need more than 100 bytes, or when it cannot be converted.
void Utf8ToAnsi(std::string &text);

// `text` itself when it has at most `limit` bytes; otherwise its longest prefix
// of at most `limit` bytes that does not end inside a GBK double-byte
// character (the code page's cut, ansiCutLength).
std::string CutText(const std::string &text, std::size_t limit);
