// separatorswap: converts a list between two separator characters, both ways. A list on "[a]SV"
// goes to "[b]SV" with every A separator replaced by B (or dropped when B is empty); a list on
// "[b]SV" goes back to "[a]SV" with every B separator replaced by A (an empty A ends the text at
// the first B separator). The separators are the first characters of "[a]" and "[b]".
#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "qx_about.h"
#include "qx_text.h"

namespace {

constexpr int32_t kPanel = IO_UI_COMMUNICATION;

const QXPinRow kPins[] = {
    {"[a]SV", DR_INPUT, DT_STRING, nullptr, nullptr, kPanel},
    {"[b]SV", DR_OUT, DT_STRING, nullptr, nullptr, kPanel},
    {"[a]", DR_INPUT, DT_STRING, nullptr, nullptr, kPanel},
    {"[b]", DR_INPUT, DT_STRING, nullptr, nullptr, kPanel},
};
enum { kListA = 0, kListB = 1, kSeparatorA = 2, kSeparatorB = 3 };

constexpr size_t kTextLimit = 1023;  // a list is converted from its first 1023 characters

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  void OnGuiPinValueChange(QxGuiPin* pin) override {
    const char a = Separator(kSeparatorA);
    const char b = Separator(kSeparatorB);
    const int p = pin->getIndex();
    if (m_busy != 0 || (p != kListA && p != kListB)) return;

    const std::string text = qx_cut(getPin(p)->getValueText(), kTextLimit);
    std::string result;
    if (p == kListA) {
      for (char c : text) {
        if (c != a) {
          result += c;
        } else if (b != '\0') {
          result += b;
        }
      }
    } else {
      for (char c : text) {
        if (c != b) {
          result += c;
        } else if (a != '\0') {
          result += a;
        } else {
          break;  // the empty separator ends the text here
        }
      }
    }
    QxEchoGuard guard(m_busy);
    getPin(p == kListA ? kListB : kListA)->setValueText(result);
  }

 private:
  // The first character of a separator pin, NUL for an empty text.
  char Separator(int index) {
    const std::string text = getPin(index)->getValueText();
    return text.empty() ? '\0' : text[0];
  }

  int m_busy = 0;  // echo guard: raised while the module writes "[a]SV" or "[b]SV"
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "separatorswap", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))
