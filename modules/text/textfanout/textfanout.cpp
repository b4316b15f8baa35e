// textfanout: a DSP comma text split into 32 float outputs "FLOAT 1" to "FLOAT 32", each reported
// as one change whenever the text changes. The part asks to sleep on every block.
#include "QXModuleMain.h"
#include "dsp_fanout.h"
#include "qx_about.h"

namespace {

class Module : public QxFloatFanout<IO_HOST_BIT2> {
 public:
  using QxFloatFanout::QxFloatFanout;

  void open() override {
    setSubProcess<&Module::sleep_process>();
    OpenFanout();
  }
  void sleep_process(int32_t, int32_t) { CallHost(HOST_SLEEP, 0, 0, nullptr, 0.0f); }
};

class GuiModule : public QxFanoutGui {
 public:
  using QxFanoutGui::QxFanoutGui;
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "textfanout", nullptr,
                              "1 DSP Text to 32 DSP Floats\n\n" QX_FIRST_MAKER_ABOUT, nullptr))
