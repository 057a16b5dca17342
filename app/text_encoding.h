// Typed text is hashed as the bytes of one encoding that the user picks: the
// ANSI code page (the default), UTF-8 or UTF-16LE. A published hash of a text
// was mostly computed over its UTF-8 bytes. Files are hashed as they are.
#pragma once
#include <windows.h>
#include <stdint.h>

enum TextEncoding { TextEncodingAnsi, TextEncodingUtf8, TextEncodingUtf16le, TextEncodingCount };

// The Input box delivers at most this many UTF-16 units, as in the ANSI code
// page it delivers at most this many characters.
enum { TypedTextLength = 511 };
// Room for the longest typed text in any encoding: three UTF-8 bytes per unit.
enum { TypedBytesCapacity = 3 * TypedTextLength + 1 };

extern TextEncoding TypedTextEncoding;

// The first TypedTextLength units of the Input box in TypedTextEncoding, into
// `bytes` (TypedBytesCapacity bytes, a NUL after them); returns their count.
// `changed`, unless NULL, tells whether the bytes say something other than the
// box shows: the ANSI code page had no room for some characters and put "?" or
// a look-alike in their place.
uint32_t ReadTypedBytes(HWND window, uint8_t* bytes, bool* changed);
