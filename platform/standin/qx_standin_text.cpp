// The stand-in's conversions between wide texts and the ANSI code page, Windows-1252.
#include "qx_platform.h"

namespace {

// The characters Windows-1252 places at bytes 0x80..0x9F (0 where the byte is unassigned).
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98
};

unsigned char to_cp1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (unsigned i = 0; i < 32; ++i)
    if (kHighControls[i] != 0 && kHighControls[i] == c) return static_cast<unsigned char>(0x80 + i);
  return '?';
}

char16_t from_cp1252(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F && kHighControls[b - 0x80] != 0) return kHighControls[b - 0x80];
  return b;
}

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// What both conversions share: the arguments they take, the failure (dst left empty where it can
// be), and the end (dst terminated, the result).
bool usable(const void* src, int32_t src_len, const void* dst, int32_t dst_cap) {
  return src != nullptr && src_len != 0 && src_len >= -1 && dst_cap >= 0 &&
         (dst != nullptr || dst_cap == 0);
}

template <typename Dst>
int32_t failed(Dst* dst, int32_t dst_cap) {
  if (dst != nullptr && dst_cap > 0) dst[0] = 0;
  return 0;
}

template <typename Dst>
int32_t finish(Dst* dst, int32_t dst_cap, int32_t needed, int32_t written) {
  if (dst_cap == 0) return needed;
  dst[written < dst_cap - 1 ? written : dst_cap - 1] = 0;
  return needed <= dst_cap ? needed : 0;
}

}  // namespace

extern "C" int32_t qxp_WideToAnsi(const qx_wchar* src, int32_t src_len, char* dst,
                                  int32_t dst_cap) {
  if (!usable(src, src_len, dst, dst_cap)) return failed(dst, dst_cap);
  const bool to_nul = src_len == -1;
  int32_t needed = 0;   // bytes the whole conversion takes
  int32_t written = 0;  // bytes placed in dst
  for (int32_t i = 0; to_nul || i < src_len; ++i) {
    const char16_t c = src[i];
    unsigned char byte = 0;
    if (is_high_surrogate(c) && (to_nul || i + 1 < src_len) && is_low_surrogate(src[i + 1])) {
      byte = '?';  // one character outside the code page
      ++i;
    } else {
      byte = to_cp1252(c);
    }
    if (needed == INT32_MAX) return failed(dst, dst_cap);  // beyond a 32-bit count
    ++needed;
    if (dst_cap > 0 && written < dst_cap) dst[written++] = static_cast<char>(byte);
    if (to_nul && c == 0) break;
  }
  return finish(dst, dst_cap, needed, written);
}

extern "C" int32_t qxp_AnsiToWide(const char* src, int32_t src_len, qx_wchar* dst,
                                  int32_t dst_cap) {
  if (!usable(src, src_len, dst, dst_cap)) return failed(dst, dst_cap);
  const bool to_nul = src_len == -1;
  int32_t needed = 0;  // one unit a byte, all of them placed while dst has room
  for (int32_t i = 0; to_nul || i < src_len; ++i) {
    if (needed == INT32_MAX) return failed(dst, dst_cap);  // beyond a 32-bit count
    ++needed;
    if (i < dst_cap) dst[i] = from_cp1252(static_cast<unsigned char>(src[i]));
    if (to_nul && src[i] == 0) break;
  }
  return finish(dst, dst_cap, needed, needed);
}
