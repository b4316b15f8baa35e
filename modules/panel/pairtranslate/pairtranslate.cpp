// pairtranslate: passes a panel float between L (pin 1) and R (pin 2) through a user table of
// value pairs "a=b,c=d,...". "Interpret Direction" says where a value is looked up (among the
// left values, the right values, or both), "Passing Mode" which way values travel and whether the
// changed side itself takes the translated value (the w/FB modes). A value without a pair passes
// unchanged. The GUI part adds its six pins itself; the DSP part declares none and sleeps.
#include <stdint.h>

#include <string>
#include <vector>

#include "QXModuleMain.h"
#include "number_text.h"
#include "pinless_stub.h"
#include "qx_about.h"
#include "qx_text.h"
#include "third_maker_gui.h"

namespace {

enum : int {
  kPassingMode = 0,
  kLeft = 1,
  kRight = 2,
  kInterpretDirection = 3,
  kConversions1 = 4,
  kConversions2 = 5,
};

enum : int16_t { kSideLeft = 0, kSideRight = 1, kSideNone = 2 };

const char kPassingModes[] = "L->R,L<-R,L<->R,L->R w/FB,L<-R w/FB,L<->R w/FB";
const char kDirections[] = "A->B,A<-B,A<->B";

using Module = QXPinlessStub;

class GuiModule : public QXThirdMakerGui {
 public:
  using QXThirdMakerGui::QXThirdMakerGui;

  void Initialise(bool flag) override {
    QXGUI_base::Initialise(flag);
    if (!flag) {
      AddGuiPlug(DT_CHOICE, DR_SETTING, "Passing Mode");
      AddGuiPlug(DT_FLOAT32, DR_INPUT, "Float");
      AddGuiPlug(DT_FLOAT32, DR_OUT, "Float");
      AddGuiPlug(DT_CHOICE, DR_INPUT, "Interpret Direction");
      AddGuiPlug(DT_STRING, DR_INPUT, "Conversions 1");
      AddGuiPlug(DT_STRING, DR_INPUT, "Conversions 2");
      m_busy = true;
      setPinInt(kPassingMode, 0);
      setPinFloat(kLeft, 0.0f);
      setPinFloat(kRight, 0.0f);
      setPinInt(kInterpretDirection, 0);
      setPinText(kConversions1, std::string());
      setPinText(kConversions2, std::string());
    }
    setPinExtraText(kPassingMode, kPassingModes);
    setPinExtraText(kInterpretDirection, kDirections);
    m_busy = false;
    m_side = kSideNone;
    m_mode = static_cast<int16_t>(getPinInt(kPassingMode));
    m_direction = static_cast<int16_t>(getPinInt(kInterpretDirection));
    readConversions();
  }

  void OnGuiPinValueChange(QxGuiPin* pin) override {
    if (m_busy) return;
    m_busy = true;
    switch (pin->getIndex()) {
      case kPassingMode:
        m_mode = static_cast<int16_t>(getPinInt(kPassingMode));
        break;
      case kLeft:
        m_side = kSideLeft;
        break;
      case kRight:
        m_side = kSideRight;
        break;
      case kInterpretDirection:
        m_direction = static_cast<int16_t>(getPinInt(kInterpretDirection));
        break;
      case kConversions1:
      case kConversions2:
        readConversions();
        break;
      default:
        break;
    }
    // Every notice re-runs the pass of the side that changed last.
    if (m_side == kSideLeft) {
      passFromLeft(translate(getPinFloat(kLeft), m_direction));
    } else if (m_side == kSideRight) {
      passFromRight(translate(getPinFloat(kRight), m_direction));
    }
    m_busy = false;
  }

  void OnNewConnection(int) override {}
  void OnDisconnect(int) override {}

 private:
  // The writes of the translated `value` after an L change, by passing mode.
  void passFromLeft(float value) {
    switch (m_mode) {
      case 0:
      case 2:
        setPinFloat(kRight, value);
        break;
      case 3:
      case 5:
        setPinFloat(kLeft, value);
        setPinFloat(kRight, value);
        break;
      case 4:
        setPinFloat(kLeft, value);
        break;
      default:
        break;
    }
  }

  // The writes of the translated `value` after an R change, by passing mode.
  void passFromRight(float value) {
    switch (m_mode) {
      case 1:
      case 2:
        setPinFloat(kLeft, value);
        break;
      case 3:
        setPinFloat(kRight, value);
        break;
      case 4:
      case 5:
        setPinFloat(kRight, value);
        setPinFloat(kLeft, value);
        break;
      default:
        break;
    }
  }

  // Both lists are joined into one; "Conversions 2" is read first.
  void readConversions() {
    const std::string second = getPinText(kConversions2);
    const std::string first = getPinText(kConversions1);
    parsePairs(first + "," + second);
  }

  // Items "a=b" separated by ",". An empty item before a comma is the pair (0, 0); an empty item
  // at the end (a trailing comma) adds nothing.
  void parsePairs(const std::string& text) {
    m_from.clear();
    m_to.clear();
    size_t start = 0;
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
      addItem(qx_substr(text, start, comma - start));
      start = comma + 1;
    }
    if (start < text.size()) addItem(qx_substr(text, start));
  }

  void addItem(const std::string& item) {
    if (item.empty()) {
      m_from.push_back(0.0f);
      m_to.push_back(0.0f);
      return;
    }
    const size_t equals = item.find('=');
    if (equals != std::string::npos && equals >= 1) {
      m_from.push_back(readNumber(qx_substr(item, 0, equals)));
      m_to.push_back(readNumber(qx_substr(item, equals + 1)));
    } else {
      m_from.push_back(readNumber(item));
      m_to.push_back(0.0f);
    }
  }

  // strtod's longest number prefix after leading blanks; +0 without one. Stored as a 32-bit
  // float, rounded to nearest (a value past the float range becomes an infinity).
  static float readNumber(const std::string& text) {
    return qx_to_float(qx_read_number(text.c_str()));
  }

  // The first pair in list order that matches x exactly; x itself when none does.
  float translate(float x, int direction) const {
    for (size_t i = 0; i < m_from.size(); ++i) {
      if ((direction == 0 || direction == 2) && m_from[i] == x) return m_to[i];
      if ((direction == 1 || direction == 2) && m_to[i] == x) return m_from[i];
    }
    return x;
  }

  bool m_busy = false;  // echo guard: the handler ignores notices while set
  int16_t m_side = kSideNone;
  int16_t m_mode = 0;
  int16_t m_direction = 0;
  std::vector<float> m_from;  // left value of each pair
  std::vector<float> m_to;    // right value of each pair, same order
};

const char kAbout[] =
    "MWR GuiFloat To GuiFloat - v1.1.0\n"
    "by M. W. Rask, 14 March 2006\n"
    "\n" QX_THIRD_MAKER_WEB
    "\n"
    "\n" QX_THIRD_MAKER_EMAIL
    "\n"
    "\n"
    "Converts floats to floats, dependant on choices made in the parameters.\n\nYou can enter "
    "your own 'translation' pairs in the 'Conversions 1' and 'Conversions 2' fields. The format "
    "is 'integer=integer,integer=integer', etc. For example, you could put "
    "'3.4=7.2,4.3=2.0,6.9=1.1,9.5=8.9' to give people headaches. If no value is noted, then the "
    "integer will be translated to '0.0'.\n\nThere is no functional difference between "
    "'Conversions 1' and 'Conversions 2'; both hold approximately 1000 characters. Both lists "
    "are joined together internally to make one list.\n\n'Interpret Direction' selects how the "
    "integers will be translated.\n\nParameter changes reflect in the output immediately.";

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "MWR GuiFloat2GuiFloat", nullptr, kAbout, nullptr))
