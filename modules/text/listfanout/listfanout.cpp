// listfanout: three module types that fan one comma list out to 32 values.
// - listfanout (panel): joins 32 float pins into one comma text on "OUTPUT" and splits such a text
//   back into the 32 floats.
// - zu_VIVUvorUrar (audio path): a DSP text split into 32 audio outputs, each field / 10 volts.
// - vo_DIDAvaduDaza (audio path): a DSP text split into 32 float outputs.
#include <algorithm>
#include <string>

#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "dsp_fanout.h"
#include "list_fields.h"
#include "number_text.h"
#include "pin_rows.h"
#include "qx_about.h"
#include "qx_text.h"

namespace {

// listfanout: "OUTPUT" (pin 0) and 32 pins "FLOAT" (pins 1 to 32), all panel pins.
constexpr int kFloats = 32;
constexpr auto kPins = qx_head_and_repeats<kFloats>(
    {"OUTPUT", DR_OUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"FLOAT", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION});

constexpr size_t kItemLimit = 30;    // characters of one joined item, its comma included
constexpr size_t kListLimit = 1023;  // characters of the list a split reads
constexpr size_t kFieldLimit = 31;   // characters of a field a split reads

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  // Idle calls stay on from here for the life of the part.
  void Initialise(bool flag) override {
    SetIdle(true);
    QXGUI_base::Initialise(flag);
  }

  void OnGuiPinValueChange(QxGuiPin* pin) override {
    if (pin->getIndex() == 0) {
      Split();
    } else {
      Join();
    }
  }

 private:
  // Every float as its "%f" text followed by ",", an item cut to 30 characters (a text that long
  // loses its comma and runs into the next item), written to "OUTPUT" unless a split is writing.
  void Join() {
    std::string list;
    for (int k = 1; k <= kFloats; ++k) {
      const std::string item = qx_percent_f(getPin(k)->getValueFloat());
      list += qx_cut(item, kItemLimit);
      if (item.size() < kItemLimit) list += ',';
    }
    if (m_busy != 0) return;
    getPin(0)->setValueText(list);
  }

  // Fields 1 to 32 of "OUTPUT" to pins 1 to 32, all 32 written in order; a pin the text does not
  // reach gets the value of the last split that reached it. The echoes of the writes run joins
  // that write nothing.
  void Split() {
    QxEchoGuard guard(m_busy);
    const std::string list = qx_cut(getPin(0)->getValueText(), kListLimit);
    if (list.empty()) return;
    qx_for_each_field(list, kFloats, true, [&](int k, std::string_view field) {
      m_values[k - 1] = qx_to_float(qx_atof_cut<kFieldLimit>(field));
    });
    for (int k = 1; k <= kFloats; ++k) getPin(k)->setValueFloat(m_values[k - 1]);
  }

  float m_values[kFloats] = {};  // the last split's values of pins 1 to 32
  int m_busy = 0;                // raised while a split writes pins 1 to 32
};

// zu_VIVUvorUrar: 32 audio outputs "VOLTS k" holding field k / 10 on every sample.
class Module2 : public QXModule_base {
 public:
  static constexpr QxNumberedNames<kFanoutOutputs> kNames{"VOLTS "};

  Module2(QXHostCallback callback, void* host_ptr) : QXModule_base(callback, host_ptr) {}

  bool getPinProperties(int32_t index, QXPinProperties* p) override {
    return qx_fanout_pin(index, p, &m_input, kNames, DT_FSAMPLE, 0, m_volts);
  }

  void open() override {
    setSubProcess<&Module2::sub_process>();
    QXModule_base::open();
    // Only the outputs the host created carry samples.
    m_outputs = std::min(std::max(getPinCount() - 1, 0), kFanoutOutputs);
    for (int k = 1; k <= kFanoutOutputs; ++k) qx_send_state(*this, k, ST_STREAMING);
  }

  // The new values reach the outputs from the next block on.
  void OnPlugStateChange(QXPin*) override {
    qx_send_state(*this, 1, ST_ONE_CHANGE);
    qx_fanout_split(m_input, m_values, 10.0);
  }

  // Streams for its whole life: never asks to sleep.
  void sub_process(int32_t buffer_offset, int32_t sample_count) {
    for (int k = 0; k < m_outputs; ++k) {
      float* out = m_volts[k] + buffer_offset;
      std::fill(out, out + sample_count, m_values[k]);
    }
  }

 private:
  float* m_volts[kFanoutOutputs] = {};  // block buffers of VOLTS 1 to 32, set by the host
  float m_values[kFanoutOutputs] = {};  // the last split, each field / 10
  char* m_input = nullptr;              // the INPUT text, stored by the host
  int m_outputs = 0;                    // VOLTS pins the host created
};

// vo_DIDAvaduDaza: 32 float outputs "FLOAT k"; its process function does nothing.
class Module3 : public QxFloatFanout<0> {
 public:
  using QxFloatFanout::QxFloatFanout;

  void open() override {
    setSubProcess<&Module3::sub_process>();
    OpenFanout();
  }
  void sub_process(int32_t, int32_t) {}
};

class GuiModule2 : public QxFanoutGui {
 public:
  using QxFanoutGui::QxFanoutGui;
};

class GuiModule3 : public QxFanoutGui {
 public:
  using QxFanoutGui::QxFanoutGui;
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "listfanout", nullptr,
                              "32 GUI Floats to 1 GUI Text\n\n" QX_FIRST_MAKER_ABOUT, nullptr),
               QX_MODULE_TYPE(Module2, GuiModule2, "zu_VIVUvorUrar", nullptr,
                              "1 DSP Text to 32 DSP Volts\n\n" QX_FIRST_MAKER_ABOUT, nullptr),
               QX_MODULE_TYPE(Module3, GuiModule3, "vo_DIDAvaduDaza", nullptr,
                              "1 DSP Text to 32 DSP Floats\n\n" QX_FIRST_MAKER_ABOUT, nullptr))
