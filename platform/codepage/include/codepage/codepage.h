#pragma once

// Conversions between the system's 8-bit code page and UTF-8.
//
// The 8-bit code page is GBK whatever the locale, so that names handed to the
// video player, decoders and storage servers and written to migration files
// stay byte-compatible with existing installations. Every size counts bytes
// and includes the terminating zero. The functions keep no state and may run
// on any thread.

// Converts GBK text to UTF-8. A null src gives 0. With a null dst the result is
// the size the UTF-8 text needs. Otherwise, when dstSize is at least that size,
// the text is written to dst and the result is the number of bytes written;
// when it is smaller nothing is written and the result is 0. Text that is not
// valid GBK gives 0.
int ansiToUtf8(const char *src, char *dst, int dstSize);

// Converts UTF-8 text to GBK. When the GBK text needs at most dstSize bytes it
// is written to dst and dst is returned; otherwise nothing is written and the
// result is null. A null src or dst, and text that is not valid UTF-8, give
// null. A character that GBK cannot represent becomes '?', as the platform's
// own conversion does.
char *utf8ToAnsi(const char *src, char *dst, int dstSize);

// The length in bytes of the longest prefix of the first len bytes of src that
// fits in maxBytes and does not end inside a character; for cutting text to a
// fixed field (the caller adds the terminator). A null src or a negative
// maxBytes gives 0. In GBK the bytes 0x81-0xFE lead a two-byte character and
// every other byte stands alone; a lead byte whose trail byte is missing ends
// the text. This is the one cut of GBK text that every peer in GBK uses.
int utf8FitLength(const char *src, int len, int maxBytes);
int ansiFitLength(const char *src, int len, int maxBytes);
// As ansiFitLength, but text of at most maxBytes is kept whole even when its
// last byte leads a character it does not hold: a field of the migration file
// that fits comes back byte for byte.
int ansiCutLength(const char *src, int len, int maxBytes);

// The cut of the account-system texts into the fixed fields of the client
// library's records. Those texts are UTF-8, or GBK in a store that a migration
// kept in GBK, and the cut must suit both: text of at most maxBytes is kept
// whole; longer text is cut as utf8FitLength cuts it when its first len bytes
// read as UTF-8 (the last character may be cut short by len), and as
// ansiFitLength cuts it otherwise.
int textCutLength(const char *src, int len, int maxBytes);
