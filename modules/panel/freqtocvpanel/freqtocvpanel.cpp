// freqtocvpanel: converts between a frequency in Hz and a control voltage on panel pins, in both
// directions, at 1 volt per octave (440 Hz at 5 V) or 1 volt per kilohertz. A change on either pin
// of one quantity recomputes both pins of the other and is copied, unchanged, to its twin pin.
// The GUI part adds its five pins itself when a new instance is initialised.
#include <math.h>
#include <string.h>

#include "QXGUI_base.h"
#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "pinless_stub.h"
#include "qx_about.h"

namespace {

enum { kHzIn = 0, kHzOut = 1, kVoltsIn = 2, kVoltsOut = 3, kScale = 4 };
enum { kVoltsPerOctave = 0, kVoltsPerKilohertz = 1 };

// 32-bit constants: their rounding shows in the results (220 Hz gives just under 4 V).
const float kLn440 = static_cast<float>(log(440.0));
const float kInvLn2 = static_cast<float>(1.0 / log(2.0));
constexpr float kMilli = 0.001f;

using Module = QXPinlessStub;

class GuiModule : public QXGUI_base {
 public:
  using QXGUI_base::QXGUI_base;

  void Initialise(bool flag) override {
    if (!flag) {
      AddGuiPlug(DT_FLOAT32, DR_INPUT, "Hz");
      AddGuiPlug(DT_FLOAT32, DR_OUT, "Hz");
      AddGuiPlug(DT_FLOAT32, DR_INPUT, "Volts");
      AddGuiPlug(DT_FLOAT32, DR_OUT, "Volts");
      AddGuiPlug(DT_CHOICE, DR_INPUT, "Freq Scale");
      getPin(kHzIn)->setValueFloat(0.0f);
    }
    m_hz = getPin(kHzIn)->getValueFloat();
    if (m_hz == 0.0f) m_hz = getPin(kHzOut)->getValueFloat();
    CallHost(GUIHOST_SET_EXTRA_DATA, kScale, 0, const_cast<char*>("1 Volt/Oct,1 Volt/kHz"), 0.0f);
    m_scale = getPin(kScale)->getValueInt();
  }

  void OnGuiPinValueChange(QxGuiPin* pin) override {
    const int index = pin->getIndex();
    switch (index) {
      case kHzIn:
      case kHzOut:
        if (!Take(index, m_hz, m_hz_read)) return;
        HzToVolts();
        SetPinGuarded(index == kHzIn ? kHzOut : kHzIn, m_hz_read);
        break;
      case kVoltsIn:
      case kVoltsOut:
        if (!Take(index, m_volts, m_volts_read)) return;
        VoltsToHz();
        SetPinGuarded(index == kVoltsIn ? kVoltsOut : kVoltsIn, m_volts_read);
        break;
      case kScale:
        m_scale = getPin(kScale)->getValueInt();
        VoltsToHz();
        break;
      default:
        break;
    }
  }

 private:
  // Reads pin `index` into `raw`; false when its value is the one held (a NaN never is).
  bool Take(int index, float& held, uint32_t& raw) {
    const float v = getPin(index)->getValueFloat();
    memcpy(&raw, &v, sizeof(raw));
    if (v == held) return false;
    held = v;
    return true;
  }

  void HzToVolts() {
    if (m_guard > 0) return;
    QxEchoGuard guard(m_guard);
    if (m_scale == kVoltsPerOctave) {
      m_volts =
          m_hz > 0.0f
              ? static_cast<float>(
                    (log(static_cast<double>(m_hz)) - kLn440) * static_cast<double>(kInvLn2) + 5.0)
              : -10.0f;
    } else if (m_scale == kVoltsPerKilohertz) {
      m_volts = static_cast<float>(static_cast<double>(m_hz) * static_cast<double>(kMilli));
    }
    getPin(kVoltsIn)->setValueFloat(m_volts);
    getPin(kVoltsOut)->setValueFloat(m_volts);
  }

  void VoltsToHz() {
    if (m_guard > 0) return;
    QxEchoGuard guard(m_guard);
    if (m_scale == kVoltsPerOctave) {
      m_hz = static_cast<float>(pow(2.0, static_cast<double>(m_volts) - 5.0) * 440.0);
    } else if (m_scale == kVoltsPerKilohertz) {
      m_hz = m_volts * 1000.0f;
    }
    getPin(kHzIn)->setValueFloat(m_hz);
    getPin(kHzOut)->setValueFloat(m_hz);
  }

  // Writes the raw value read from a pin to its twin, unchanged.
  void SetPinGuarded(int index, uint32_t raw) {
    if (m_guard > 0) return;
    QxEchoGuard guard(m_guard);
    float v;
    memcpy(&v, &raw, sizeof(v));
    getPin(index)->setValueFloat(v);
  }

  int m_scale = 0;
  float m_hz = 0.0f;
  uint32_t m_hz_read = 0;
  float m_volts = 0.0f;
  uint32_t m_volts_read = 0;
  int m_guard = 0;  // the pin-writing routines are in progress
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "freqtocvpanel", nullptr,
                              "freqtocvpanel module v1.0.1\n" QX_SECOND_MAKER_CREDITS, "1.0"))
