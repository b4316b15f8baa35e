// The DSP list fan-outs: a comma text on a DSP text input split into 32 DSP outputs. The split
// happens in the state-change call; the outputs only carry its values.
#pragma once

#include <string.h>

#include "QXGuiTemplate.h"
#include "QXModule_base.h"
#include "list_fields.h"
#include "number_text.h"
#include "pin_rows.h"
#include "pin_state.h"

constexpr int kFanoutOutputs = 32;   // outputs 1 to 32 are DSP pins 1 to 32
constexpr size_t kFanoutField = 15;  // a field is read from its first 15 characters

// The list split. A text of 0 or 1 characters sets values[0] (output 1) to 0 and nothing else.
// A longer one sets values[0] to 1, then field k (k = 1 to 32) to values[k - 1]: atof of the
// field divided by `divisor`. Only fields closed by a comma count; entries past the last field
// keep their values. A null text counts as empty.
inline void qx_fanout_split(const char* text, float (&values)[kFanoutOutputs], double divisor) {
  const size_t length = text != nullptr ? strlen(text) : 0;
  if (length <= 1) {
    values[0] = 0.0f;
    return;
  }
  values[0] = 1.0f;
  qx_for_each_field(std::string_view(text, length), kFanoutOutputs, false,
                    [&](int k, std::string_view field) {
                      values[k - 1] = qx_to_float(qx_atof_cut<kFanoutField>(field) / divisor);
                    });
}

// The pin table of a fan-out: "INPUT" (DSP text input 0, bound to `input`), then 32 outputs
// `names[k]` of type `type` with `flags`, output k bound to element k - 1 of `outputs`, an array
// of floats (DT_FLOAT32) or of buffer pointers (DT_FSAMPLE). False past pin 32.
template <class Output>
bool qx_fanout_pin(int32_t index, QXPinProperties* p, char** input,
                   const QxNumberedNames<kFanoutOutputs>& names, int32_t type, int32_t flags,
                   Output (&outputs)[kFanoutOutputs]) {
  static const QXPinRow kInput{"INPUT", DR_INPUT, DT_STRING, nullptr, nullptr, 0};
  if (index == 0) return qx_fill_pin(&kInput, 1, 0, p, input);
  if (index < 1 || index > kFanoutOutputs) return false;
  const QXPinRow output{names[index], DR_OUT, type, nullptr, nullptr, flags};
  return qx_fill_pin(&output, 1, 0, p, &outputs[index - 1]);
}

// The fan-out to 32 float outputs "FLOAT 1" to "FLOAT 32", reported as one change each time
// INPUT changes; it asks to sleep once at open. The derived class installs its process function
// and then calls OpenFanout.
template <int32_t OutputFlags>
class QxFloatFanout : public QXModule_base {
 public:
  static constexpr QxNumberedNames<kFanoutOutputs> kNames{"FLOAT "};

  QxFloatFanout(QXHostCallback callback, void* host_ptr) : QXModule_base(callback, host_ptr) {}

  bool getPinProperties(int32_t index, QXPinProperties* p) override {
    return qx_fanout_pin(index, p, &m_input, kNames, DT_FLOAT32, OutputFlags, m_floats);
  }

  // The same steps for any pin and state: INPUT is the only input.
  void OnPlugStateChange(QXPin*) override {
    qx_send_state(*this, 1, ST_ONE_CHANGE);
    qx_fanout_split(m_input, m_values, 1.0);
    for (int k = 0; k < kFanoutOutputs; ++k) m_floats[k] = m_values[k];
    ReportOutputs();
  }

 protected:
  // The base open, every output announced, one sleep request.
  void OpenFanout() {
    QXModule_base::open();
    ReportOutputs();
    CallHost(HOST_SLEEP, 0, 0, nullptr, 0.0f);
  }

 private:
  void ReportOutputs() {
    for (int k = 1; k <= kFanoutOutputs; ++k) qx_send_state(*this, k, ST_ONE_CHANGE);
  }

  float m_floats[kFanoutOutputs] = {};  // what the host reads from FLOAT k
  float m_values[kFanoutOutputs] = {};  // the last split
  char* m_input = nullptr;              // the INPUT text, stored by the host
};

// The GUI part of a fan-out: the first maker's template with nothing to do on the panel.
class QxFanoutGui : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;
  void OnGuiPinValueChange(QxGuiPin*) override {}
};
