// widthfitter: fits a panel text to "Length" characters, filling with spaces or cutting, with the
// text at the left, the right or the centre ("Align"), and writes the result to both "Text Out"
// pins. Text and result are held to 1023 characters.
#include <stdint.h>

#include <string>

#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "qx_about.h"
#include "qx_text.h"

namespace {

enum { kTextIn = 0, kLength = 1, kAlign = 2, kTextOutIn = 3, kTextOut = 4 };
enum { kLeft = 0, kRight = 1, kCentre = 2 };
constexpr int32_t kCapacity = 1023;  // characters of the text and of the result

const QXPinRow kPins[] = {
    {"Text In", DR_INPUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Length", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Align", DR_INPUT, DT_CHOICE, nullptr, "Left=0,Right=1,Centre=2", IO_UI_COMMUNICATION},
    {"Text Out", DR_INPUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Text Out", DR_OUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION},
};

// "Length" truncated toward zero; NaN and values outside the int range give the most negative
// int, which fits every text to nothing.
int32_t length_of(float v) {
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// `text` (at most kCapacity characters) fitted to `length` (at most kCapacity) characters.
std::string fit(const std::string& text, int32_t length, int align) {
  const int32_t n = static_cast<int32_t>(text.size());
  if (n > length) {
    if (length <= 0) return std::string();
    const size_t l = static_cast<size_t>(length);
    switch (align) {
      case kLeft:
        return qx_substr(text, 0, l);
      case kRight:
        return qx_substr(text, static_cast<size_t>(n - length));
      case kCentre:
        return qx_substr(text, static_cast<size_t>((n - length) / 2), l);
      default:
        return std::string();
    }
  }
  const size_t spaces = static_cast<size_t>(length - n);
  switch (align) {
    case kLeft:
      return text + std::string(spaces, ' ');
    case kRight:
      return std::string(spaces, ' ') + text;
    case kCentre:
      return std::string(spaces / 2, ' ') + text + std::string(spaces - spaces / 2, ' ');
    default:
      return std::string();
  }
}

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  // Any change but of the outputs refits; the echoes of the writes land on the outputs.
  void OnGuiPinValueChange(QxGuiPin* pin) override {
    const int index = pin->getIndex();
    if (index == kTextOutIn || index == kTextOut) return;
    const std::string text = qx_cut(getPin(kTextIn)->getValueText(), kCapacity);
    int32_t length = length_of(getPin(kLength)->getValueFloat());
    if (length > kCapacity) length = kCapacity;
    const std::string result = fit(text, length, getPin(kAlign)->getValueInt());
    getPin(kTextOutIn)->setValueText(result);
    getPin(kTextOut)->setValueText(result);
  }
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "widthfitter", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))
