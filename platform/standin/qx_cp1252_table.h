// Code page 1252, the ANSI code page of the stand-in, as the system converts it one code unit or
// one byte at a time. The data (qx_cp1252_table.cpp) is generated from the system's own
// conversions; the stand-in converts by it, and a test holds it to the system.
#pragma once

#include <stdint.h>

struct QxCp1252Unit {
  char16_t unit;
  uint8_t byte;
};

// Every code unit that converts to a byte other than '?', in ascending order: the characters of
// the code page and those the system maps to a near one (best fit). Every unit not listed converts
// to '?', each surrogate among them, paired or not: a pair gives two.
extern const QxCp1252Unit qx_cp1252_units[];
extern const int32_t qx_cp1252_unit_count;

// The code unit of each byte; the five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) give the unit of their own value.
extern const char16_t qx_cp1252_bytes[256];
