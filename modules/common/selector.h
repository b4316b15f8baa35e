// The selector: one panel output (pin 0) connected with one of many repeated panel inputs
// (pins 3, 4, ...), chosen by "Choice" (pin 1). Between choice changes a new value on the chosen
// input goes to the output and a new value on the output to the chosen input; when the choice
// changes, "Right to Left" (pin 2) decides which side wins: off, the newly chosen input goes to
// the output; on, the output goes to the newly chosen input and every other input is cleared.
// The choice list of "Choice" is its extra text, or a numbered list built from the input count
// while that text is empty or itself a numbered list ("0", "0,1", "0,1,2", ...), such as a
// restored instance finds stored. Inside the host's editor the part asks for idle calls to follow
// changes of the input count.
//
// The deliverables differ only in what their pins carry; Slot gives that:
//   using Value = ...;                          the value passed
//   static Value empty();                       what a cleared input gets
//   static Value read(QxGuiPin*);               read a pin
//   static void write(QxGuiPin*, const Value&);  write a pin
//   static bool same(const Value&, const Value&);  no change (ends the host's echo of a write)
#pragma once

#include <stdint.h>

#include <string>

#include "QXGUI_base.h"
#include "gui_pin_count.h"
#include "qx_platform.h"
#include "qx_text.h"

// What does not depend on the kind of value: the input count and the choice list.
class QxSelectorBase : public QXGUI_base {
 public:
  QxSelectorBase(QXGuiHostCallback callback, void* host_ptr) : QXGUI_base(callback, host_ptr) {}

  void close() override { CallHost(GUIHOST_SET_IDLE, 0, 0, nullptr, 0.0f); }

  // Follows the input count: a new count rebuilds the numbered list.
  bool OnIdle() override {
    const int n = InputCount();
    if (n != m_input_count) {
      m_input_count = n;
      RefreshChoiceList();
    }
    return true;
  }

  // "0" and ",1" ... ",n-1": the choice list of n inputs ("0" for n of 1 or less).
  static std::string NumberedList(int n) {
    std::string list = "0";
    for (int i = 1; i < n; ++i) list += "," + std::to_string(i);
    return list;
  }

  // Whether `text` is a numbered list, whoever set it: the list of some count, or, where the read
  // cut it at kExtraCapacity - 1 bytes, the start of one.
  static bool IsNumberedList(const std::string& text) {
    std::string list = "0";
    for (int i = 1; list.size() < text.size(); ++i) list += "," + std::to_string(i);
    if (list == text) return true;
    return text.size() == static_cast<size_t>(kExtraCapacity - 1) &&
           list.compare(0, text.size(), text) == 0;
  }

 protected:
  enum { kOut = 0, kChoice = 1, kRightToLeft = 2, kFirstInput = 3 };
  static constexpr int kExtraCapacity = 1024;  // units of the choice-list read, its NUL included

  // The inputs the host gives: the repeated pins but the spare one at the end.
  int InputCount() { return qx_gui_pins_from(*this, kFirstInput + 1); }

  // Whether the host has a pin for choice c: the inputs and the spare repeat after them (a choice
  // list of the module's own may name it). Other choices read as cleared and write nothing.
  bool ChoicePinExists(int c) const { return c >= 0 && c <= m_input_count; }

  // The extra text of "Choice" in the system code page, at most kExtraCapacity - 1 bytes.
  std::string ReadChoiceText() {
    qx_wchar wide[kExtraCapacity] = {};
    CallHost(GUIHOST_GET_EXTRA_DATA, kChoice, kExtraCapacity, wide, 0.0f);
    return qx_ansi_answer(wide, kExtraCapacity);
  }

  // Sets the choice list again: the extra text of "Choice" where it has one of its own, else the
  // numbered list of the current input count. A numbered list reads back as the extra text, the
  // one this part set and one stored with a patch alike; it is known by its form, so that the
  // list still follows the input count after a reload.
  void RefreshChoiceList() {
    const std::string text = ReadChoiceText();
    const std::string list =
        text.empty() || IsNumberedList(text) ? NumberedList(m_input_count) : text;
    CallHost(GUIHOST_SET_EXTRA_DATA, kChoice, 0, const_cast<char*>(list.c_str()), 0.0f);
  }

  // Idle calls are wanted only inside the host's editor, told by its executable in the process.
  void IdleInEditor() {
    if (qxp_GetModuleHandleA("Quaxel.exe") != nullptr ||
        qxp_GetModuleHandleA("QUAXEL~1.exe") != nullptr) {
      CallHost(GUIHOST_SET_IDLE, 1, 0, nullptr, 0.0f);
    }
  }

  int m_choice = 0;          // the chosen input
  int m_input_count = 0;     // inputs last counted
  bool m_skip_next = false;  // the next notice of pin 0 or an input is a pass's own write
  int m_right_to_left = 0;   // "Right to Left" last read
};

template <class Slot>
class QxSelectorGui : public QxSelectorBase {
 public:
  using Value = typename Slot::Value;

  QxSelectorGui(QXGuiHostCallback callback, void* host_ptr)
      : QxSelectorBase(callback, host_ptr), m_value(Slot::empty()) {}

  // Defaults for a new instance, then the first pass from the state the host holds.
  void Initialise(bool flag) override {
    if (!flag) {
      getPin(kRightToLeft)->setValueInt(0);
      CallHost(GUIHOST_SET_EXTRA_DATA, kChoice, 0, const_cast<char*>(""), 0.0f);
    }
    m_choice = getPin(kChoice)->getValueInt();
    m_input_count = InputCount();
    RefreshChoiceList();
    m_right_to_left = getPin(kRightToLeft)->getValueInt();
    Pass(m_choice);
    IdleInEditor();
  }

  void OnGuiPinValueChange(QxGuiPin* pin) override {
    const int index = pin->getIndex();
    m_input_count = InputCount();
    RefreshChoiceList();
    if (index == kRightToLeft) {
      m_right_to_left = getPin(kRightToLeft)->getValueInt();
      return;
    }
    if (index == kChoice) {
      const int c = getPin(kChoice)->getValueInt();
      if (c == m_choice) return;
      Pass(c);
      m_choice = c;
      return;
    }
    // Pin 0 or an input: the chosen input and the output follow each other.
    if (m_skip_next) {
      m_skip_next = false;
      return;
    }
    if (m_choice < 0) return;
    const Value v = Slot::read(getPin(index));
    if (Slot::same(v, m_value)) return;  // the echo of the module's own write, or no change
    m_value = v;
    if (!ChoicePinExists(m_choice)) return;
    const int chosen = kFirstInput + m_choice;
    if (index == kOut) {
      Slot::write(getPin(chosen), v);
    } else if (index == chosen) {
      Slot::write(getPin(kOut), v);
    }
  }

 private:
  // The pass of a choice change (and of Initialise) to choice c, by "Right to Left".
  void Pass(int c) {
    if (m_right_to_left != 0) {
      m_value = Slot::read(getPin(kOut));
      // The count is read again at every step: each write's notice counts the inputs anew.
      for (int i = 0; i < m_input_count; ++i) {
        m_skip_next = true;
        const Value v = i == c ? m_value : Slot::empty();
        Slot::write(getPin(kFirstInput + i), v);
      }
    } else {
      m_value = ChoicePinExists(c) ? Slot::read(getPin(kFirstInput + c)) : Slot::empty();
      const Value v = m_value;
      Slot::write(getPin(kOut), v);
    }
  }

  Value m_value;  // the value last passed between the output and the chosen input
};
