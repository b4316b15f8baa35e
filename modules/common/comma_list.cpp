/*
 * Walks a list comma by comma from the left and copies out one element.
 */
#include "comma_list.h"

#include "qx_text.h"

std::string qx_list_element(const std::string& list, int k, size_t limit) {
  if (k < 1) return std::string();
  size_t start = 0;
  for (int comma = 1; comma < k; ++comma) {
    const size_t at = list.find(',', start);
    if (at == std::string::npos) return std::string();
    start = at + 1;
  }
  size_t end = list.find(',', start);
  // With "a," and k = 2, `start` and `end` are both 2, giving an empty element.
  if (end == std::string::npos) end = list.size();
  const size_t length = end - start;
  return qx_substr(list, start, length < limit ? length : limit);
}
