// listaffine: scales every number of a comma list both ways. A change of "Array In", "Multiply
// by" or "Add" writes v * multiply + add to "Array Out"; a change of "Array Out" writes
// (v - add) / multiply back to "Array In". One echo guard per direction keeps the module's own
// write from running the conversion back.
#include <vector>

#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "list_fields.h"
#include "number_text.h"
#include "qx_about.h"
#include "qx_text.h"

namespace {

constexpr int32_t kPanel = IO_UI_COMMUNICATION;

const QXPinRow kPins[] = {
    {"Array In", DR_INPUT, DT_STRING, nullptr, nullptr, kPanel},
    {"Multiply by", DR_INPUT, DT_FLOAT32, nullptr, nullptr, kPanel},
    {"Add", DR_INPUT, DT_FLOAT32, nullptr, nullptr, kPanel},
    {"Array Out", DR_OUT, DT_STRING, nullptr, nullptr, kPanel},
};
enum { kArrayIn = 0, kMultiply = 1, kAdd = 2, kArrayOut = 3 };

constexpr size_t kTextLimit = 1023;  // a list read or written
constexpr size_t kFieldLimit = 31;   // the characters of a field that are read
constexpr int kValueLimit = 128;     // values of a list; later fields are ignored
constexpr size_t kNumberLimit = 15;  // characters of a value's "%f" text in the joined list

using Module = QXPanelStubFor<kPins>;

// The values of a list: every "," and the end close a field, so a final "," closes an empty
// last field; an empty or non-numeric field reads as 0, one beyond the float range as infinite.
std::vector<float> split_values(const std::string& text) {
  std::vector<float> values;
  qx_for_each_field(text, kValueLimit, true, [&](int, std::string_view field) {
    values.push_back(qx_to_float(qx_atof_cut<kFieldLimit>(field)));
  });
  return values;
}

// The values' "%f" texts, each cut to kNumberLimit characters, joined with ",".
std::string join_values(const std::vector<float>& values) {
  std::string joined;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) joined += ',';
    joined += qx_cut(qx_percent_f(values[i]), kNumberLimit);
  }
  return qx_cut(joined, kTextLimit);
}

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  void OnGuiPinValueChange(QxGuiPin* pin) override {
    const int p = pin->getIndex();
    if (p < kArrayIn || p > kArrayOut) return;
    const int source = p == kArrayOut ? kArrayOut : kArrayIn;  // the pin whose list is converted
    const bool forward = source == kArrayIn;

    const std::string text = qx_cut(getPin(source)->getValueText(), kTextLimit);
    if (text.size() <= 1) return;
    std::vector<float> values = split_values(text);
    const float m = getPin(kMultiply)->getValueFloat();
    const float a = getPin(kAdd)->getValueFloat();

    // While the opposite write is in progress this pass is its echo: values stay as read.
    if (forward && m_busy_in == 0) {
      for (float& v : values) v = qx_to_float(static_cast<double>(v) * m + a);
    } else if (!forward && m_busy_out == 0) {
      for (float& v : values) {
        v = m == 0.0f ? 0.0f : qx_to_float((static_cast<double>(v) - a) / m);
      }
    }
    const std::string joined = join_values(values);

    if (forward) {
      QxEchoGuard guard(m_busy_out);
      if (m_busy_in == 0) getPin(kArrayOut)->setValueText(joined);
    } else {
      QxEchoGuard guard(m_busy_in);
      if (m_busy_out == 0) getPin(kArrayIn)->setValueText(joined);
    }
  }

 protected:
  // A new module's factor of 0 (either sign; a NaN is not 0) becomes 1.
  void SetDefaults() override {
    if (getPin(kMultiply)->getValueFloat() == 0.0f) getPin(kMultiply)->setValueFloat(1.0f);
  }

 private:
  int m_busy_out = 0;  // echo guard: raised while the module writes "Array Out"
  int m_busy_in = 0;   // echo guard: raised while the module writes "Array In"
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "listaffine", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))
