// Comma lists: panel texts that hold several values, each item separated by ",".
#pragma once

#include <string>

// Element k (counting from 1) of a comma list: element 1 is the text before the first ",", or
// the whole list without one; element k is the text between comma k-1 and comma k, or after
// comma k-1 to the end when there is no comma k; empty when the list has fewer than k-1 commas.
// Nothing is trimmed; the element is cut to its first `limit` characters.
std::string qx_list_element(const std::string& list, int k, size_t limit = std::string::npos);

// A list of `count` commas: `count + 1` empty elements.
inline std::string qx_empty_list(int count) { return std::string(static_cast<size_t>(count), ','); }
