// The third maker's GUI classes reach their pins through these members: each names a pin by its
// index and makes one typed read or write through the shared pin handle, used at once, or one
// extra-text call. The layer keeps no state. The host answers a value or text write with its echo
// before the write returns; guarding against it is the caller's business.
#pragma once

#include <string>

#include "QXGUI_base.h"

class QXThirdMakerGui : public QXGUI_base {
 public:
  using QXGUI_base::QXGUI_base;

  int getPinInt(int index) { return getPin(index)->getValueInt(); }
  void setPinInt(int index, int value) { getPin(index)->setValueInt(value); }
  float getPinFloat(int index) { return getPin(index)->getValueFloat(); }
  void setPinFloat(int index, float value) { getPin(index)->setValueFloat(value); }
  std::string getPinText(int index) { return getPin(index)->getValueText(); }
  void setPinText(int index, std::string text) { getPin(index)->setValueText(text); }
  // The pin's extra text (a choice pin's list). The maker always passes 1000 as the value, and an
  // empty text as an empty text, never as null.
  intptr_t setPinExtraText(int index, std::string text) {
    return CallHost(GUIHOST_SET_EXTRA_DATA, index, 1000, const_cast<char*>(text.c_str()), 0.0f);
  }
};
