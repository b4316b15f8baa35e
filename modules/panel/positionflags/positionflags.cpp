// positionflags: links an animation position (a panel float, nominally 0 to 1) with a row of N
// repeated "Bool" flags. A new position sets exactly one flag, picked by stepping a 32-bit float
// accumulator through the range in steps of 1/(N - 1); a flag set to 1 moves the position to a
// point derived from its index. With fewer than three flags nothing happens. How the sums round
// to 32-bit floats decides which flag a position picks, and which flags a position can reach.
#include "QXGUI_base.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "gui_pin_count.h"
#include "qx_about.h"

namespace {

constexpr int32_t kPanel = IO_UI_COMMUNICATION;
enum { kPosition = 0, kFirstBool = 1 };

const QXPinRow kPins[] = {
    {"Animation Position", DR_INPUT, DT_FLOAT32, nullptr, nullptr, kPanel},
    {"Bool", DR_OUT, DT_BOOLEAN, nullptr, nullptr, kPanel | IO_AUTO_REPEAT | IO_HOST_BIT2},
};

using Module = QXPanelStubFor<kPins>;

// The flag (1 to n) that position `ap` picks out of n flags: 1 plus the number of accumulator
// values at least 1 - ap. The accumulator is a 32-bit float; its values are float(s), then
// float(previous + s), taken while the previous sum did not exceed 1.
int Selection(float ap, int n) {
  const double x = 1.0 - static_cast<double>(ap);
  const double s = 1.0 / (n - 1);
  float t = static_cast<float>(s);
  int i = 1;
  int sel = 1;
  for (;;) {
    if (static_cast<double>(t) >= x) {
      if (i <= n) sel = i + 1;
      ++i;
    }
    const double u = static_cast<double>(t) + s;
    const float next = static_cast<float>(u);
    // A step too small to move the float (millions of flags) would never reach the end.
    if (u > 1.0 || next == t) break;
    t = next;
  }
  return sel;
}

class GuiModule : public QXGUI_base {
 public:
  using QXGUI_base::QXGUI_base;

  // Either flag: idle calls off and the next notice swallowed; no pin is written.
  void Initialise(bool flag) override {
    CallHost(GUIHOST_SET_IDLE, 0, 0, nullptr, 0.0f);
    QXGUI_base::Initialise(flag);
    m_ready = 0;
  }
  bool OnIdle() override { return true; }
  void OnModuleMsg(int, int, void*) override {}

  void OnGuiPinValueChange(QxGuiPin* pin) override {
    if (m_ready != 1) {
      m_ready = 1;
      return;
    }
    if (qx_gui_pins_from(*this, 0) <= 2) return;
    const int n = qx_gui_pins_from(*this, kFirstBool);  // the "Bool" pins, 1 to n
    if (m_busy == 1) return;                            // the echo of this handler's writes
    if (n <= 2) return;                                 // fewer than three flags
    m_busy = 1;
    const int k = pin->getIndex();
    if (k == kPosition) {
      const int sel = Selection(getPin(kPosition)->getValueFloat(), n);
      for (int j = kFirstBool; j <= n; ++j) getPin(j)->setValueInt(j == sel ? 1 : 0);
    } else if (k >= kFirstBool && k <= n && getPin(k)->getValueInt() == 1) {
      const float c = static_cast<float>(0.5 / (n - 2));
      const double ap = static_cast<double>(k) / (n - 1) - static_cast<double>(c);
      getPin(kPosition)->setValueFloat(static_cast<float>(ap));
    }
    m_busy = 0;
  }

 private:
  unsigned char m_busy = 0;  // 1 while a notice is handled past the checks
  int m_ready = 0;           // 0 until the first notice after Initialise has been swallowed
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "positionflags", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))
