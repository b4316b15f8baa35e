// historystrip: a scrolling history of 64 points on pins 1 to 64, for a row of image strips that
// draw an envelope. Each new value on "Float Input" or "Slave Input" moves the history on by four
// points, filled by linear steps from the previous value; the display runs one update behind the
// input. "Slave Output" passes the point leaving the strip on to the next strip's "Slave Input".
#include <array>

#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"

namespace {

enum Pin { kFloatInput = 0, kFirstPoint = 1, kLastPoint = 64, kSlaveOutput = 65, kSlaveInput = 66 };

constexpr int kHistory = 280;  // entries; only 0 to 67 ever reach a pin
constexpr int kStep = 4;       // points added per update
constexpr int kMoved = 255;    // entries the move on rewrites, from the entry four above
constexpr int kCleared = 128;  // entries a reload clears

// Pins 1 to 64 all bear the same name.
constexpr std::array<QXPinRow, kSlaveInput + 1> PinTable() {
  std::array<QXPinRow, kSlaveInput + 1> rows{};
  rows[kFloatInput] = {"Float Input", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION};
  for (int k = kFirstPoint; k <= kLastPoint; ++k)
    rows[k] = {"Float", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION};
  rows[kSlaveOutput] = {"Slave Output", DR_INPUT, DT_FLOAT32,
                        nullptr,        nullptr,  IO_UI_COMMUNICATION};
  rows[kSlaveInput] = {"Slave Input", DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION};
  return rows;
}
constexpr std::array<QXPinRow, kSlaveInput + 1> kPins = PinTable();

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  void Initialise(bool flag) override {
    QXGuiTemplate::Initialise(flag);
    m_last = 0.0f;
    if (!flag) return;
    // A reload clears the display. The write of pin 0 is notified like any other and runs one
    // update before the history is cleared.
    for (int k = kFloatInput; k <= kLastPoint; ++k) getPin(k)->setValueFloat(0.0f);
    for (int k = 0; k < kCleared; ++k) m_history[k] = 0.0f;
  }

  // Only the two inputs update; the echoes of the writes to pins 1 to 65 are ignored.
  void OnGuiPinValueChange(QxGuiPin* pin) override {
    const int p = pin->getIndex();
    if (p != kFloatInput && p != kSlaveInput) return;
    for (int k = 0; k < kMoved; ++k) m_history[k] = m_history[k + kStep];
    const float x = getPin(p)->getValueFloat();
    const float d = (x - m_last) * 0.25f;
    float point = m_last;
    for (int k = 0; k < kStep; ++k) {
      m_history[kLastPoint + k] = point;
      point += d;
    }
    for (int k = kFirstPoint; k <= kLastPoint; ++k) getPin(k)->setValueFloat(m_history[k]);
    getPin(kSlaveOutput)->setValueFloat(m_history[kStep]);
    m_last = getPin(p)->getValueFloat();
  }

 private:
  float m_history[kHistory] = {};
  float m_last = 0.0f;  // the input of the previous update
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "historystrip", nullptr,
                              "like a VU meter, but makes lots of png into envelope display",
                              nullptr))
