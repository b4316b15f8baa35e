// routepacker: packs six switched panel channels onto the first outputs. The channels whose
// "ON" pin is exactly 1.0 get the output positions 0, 1, 2, ... in channel order when a switch
// changes; a change of a channel's "IN" value is copied to the output of its position (switched
// on or not), and "ACTIVE PINS" tells how many channels are on.
#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"

namespace {

constexpr int kChannels = 6;
constexpr int kFirstIn = 6;   // "IN k" is pin kFirstIn + k - 1
constexpr int kFirstOn = 12;  // "ON k" is pin kFirstOn + k - 1
constexpr int kActive = 18;

#define QX_PIN(name, direction) \
  { name, direction, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION }
// The declared directions run against the data flow.
const QXPinRow kPins[] = {
    QX_PIN("1", DR_INPUT),           QX_PIN("2", DR_INPUT),  QX_PIN("3", DR_INPUT),
    QX_PIN("4", DR_INPUT),           QX_PIN("5", DR_INPUT),  QX_PIN("6", DR_INPUT),
    QX_PIN("IN 1", DR_OUT),          QX_PIN("IN 2", DR_OUT), QX_PIN("IN 3", DR_OUT),
    QX_PIN("IN 4", DR_OUT),          QX_PIN("IN 5", DR_OUT), QX_PIN("IN 6", DR_OUT),
    QX_PIN("ON 1", DR_OUT),          QX_PIN("ON 2", DR_OUT), QX_PIN("ON 3", DR_OUT),
    QX_PIN("ON 4", DR_OUT),          QX_PIN("ON 5", DR_OUT), QX_PIN("ON 6", DR_OUT),
    QX_PIN("ACTIVE PINS", DR_INPUT),
};
#undef QX_PIN

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGuiTemplate {
 public:
  GuiModule(QXGuiHostCallback callback, void* host_ptr) : QXGuiTemplate(callback, host_ptr) {
    ResetPositions();
  }

  // Every channel copies to its own output again, whatever the flag; no pin is touched.
  void Initialise(bool flag) override {
    QXGuiTemplate::Initialise(flag);
    ResetPositions();
  }

  // The echoes of the module's writes land on the outputs and "ACTIVE PINS" and do nothing.
  void OnGuiPinValueChange(QxGuiPin* pin) override {
    const int index = pin->getIndex();
    if (index >= kFirstIn && index < kFirstIn + kChannels) {
      const float value = getPin(index)->getValueFloat();
      getPin(m_position[index - kFirstIn])->setValueFloat(value);
    } else if (index >= kFirstOn && index < kFirstOn + kChannels) {
      Recount();
    }
  }

 private:
  void ResetPositions() {
    for (int c = 0; c < kChannels; ++c) m_position[c] = c;
  }

  // A channel that is off keeps the position it had; the outputs follow only later "IN"
  // notices.
  void Recount() {
    int active = 0;
    for (int c = 0; c < kChannels; ++c) {
      if (getPin(kFirstOn + c)->getValueFloat() == 1.0f) m_position[c] = active++;
    }
    getPin(kActive)->setValueFloat(static_cast<float>(active));
  }

  int m_position[kChannels];  // output pin (0..5) of each channel
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "routepacker", nullptr, "routepacker", nullptr))
