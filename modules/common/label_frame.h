// The label frame: a panel label that shows, for whichever value pin changed last, a text built
// from comma lists picked by the pin's position, writes it to a pair of output pins, and after a
// number of idle calls falls back to its default text. The deliverables differ in their pin
// numbers and in the value step (QxLabelGui::ValueLabel).
#pragma once

#include <string>

#include "QXGuiTemplate.h"
#include "label_pins.h"

class QxLabelGui : public QXGuiTemplate {
 public:
  // Text limits of the frame.
  static constexpr size_t kListLimit = 1023;          // each list
  static constexpr size_t kElementLimit = 111;        // an element of a list
  static constexpr size_t kPartLimit = 100;           // an element's share of the label
  static constexpr size_t kDefaultLimit = 100;        // "Default Text" on "Clear" and its change
  static constexpr size_t kTimeOutDefaultLimit = 99;  // "Default Text" at the time-out

  QxLabelGui(QXGuiHostCallback callback, void* host_ptr, const QxLabelPins& pins)
      : QXGuiTemplate(callback, host_ptr), m_pins(pins) {}

  void OnGuiPinValueChange(QxGuiPin* pin) override;

 protected:
  // The label for value pin `pin` at position k, from the copies of the lists; false writes
  // nothing and leaves the time-out alone.
  virtual bool ValueLabel(QxGuiPin* pin, int k, const std::string* lists, std::string* label) = 0;

  void SetDefaults() override;
  void Idle() override;

  // Element k of list `list`, at most kPartLimit characters of it: a part of a label.
  static std::string Part(const std::string* lists, int list, int k);

 private:
  void WriteOutputs(const std::string& text);

  const QxLabelPins m_pins;
  int m_ticks = 0;  // idle calls since the last value label; set before idle calls start
};
