#include "label_frame.h"

#include "comma_list.h"
#include "qx_text.h"

void QxLabelGui::OnGuiPinValueChange(QxGuiPin* notified) {
  // Every notification first needs all lists non-empty; the first empty one ends it.
  std::string lists[3];
  for (int i = 0; i < m_pins.list_count; ++i) {
    lists[i] = qx_cut(getPin(m_pins.lists[i])->getValueText(), kListLimit);
    if (lists[i].empty()) return;
  }
  const std::string fallback = qx_cut(getPin(m_pins.default_text)->getValueText(), kDefaultLimit);

  const int p = notified->getIndex();
  if (p == m_pins.clear) {
    if (getPin(m_pins.clear)->getValueInt() == 0) WriteOutputs(fallback);
  } else if (p == m_pins.default_text) {
    WriteOutputs(fallback);
  } else if (p >= m_pins.first_value && p <= m_pins.last_value) {
    std::string label;
    if (!ValueLabel(notified, p - m_pins.position_offset, lists, &label)) return;
    WriteOutputs(label);
    m_ticks = 0;
    SetIdle(true);
  }
}

void QxLabelGui::Idle() {
  const int limit = getPin(m_pins.time_out)->getValueInt();
  if (limit < 1) {
    SetIdle(false);
    return;
  }
  // The limit is read again for the modulo step, in 64 bits so that the largest limit does not
  // overflow. A second answer of -1 would divide by zero: the first answer stands in for it.
  long long divisor = static_cast<long long>(getPin(m_pins.time_out)->getValueInt()) + 1;
  if (divisor == 0) divisor = static_cast<long long>(limit) + 1;
  m_ticks = static_cast<int>((static_cast<long long>(m_ticks) + 1) % divisor);
  if (m_ticks != 0) return;
  SetIdle(false);
  WriteOutputs(qx_cut(getPin(m_pins.default_text)->getValueText(), kTimeOutDefaultLimit));
}

void QxLabelGui::SetDefaults() {
  for (int i = 0; i < m_pins.list_count; ++i) {
    if (getPin(m_pins.lists[i])->getValueText().empty()) {
      getPin(m_pins.lists[i])->setValueText(qx_empty_list(16));
    }
  }
  if (getPin(m_pins.default_text)->getValueText().empty()) {
    getPin(m_pins.default_text)->setValueText("default text");
  }
}

std::string QxLabelGui::Part(const std::string* lists, int list, int k) {
  return qx_cut(qx_list_element(lists[list], k, kElementLimit), kPartLimit);
}

void QxLabelGui::WriteOutputs(const std::string& text) {
  getPin(m_pins.output_first)->setValueText(text);
  getPin(m_pins.output_second)->setValueText(text);
}
