// clockstamp: writes the local date and time, formatted by the strftime codes of the "FORMAT"
// input, to "Time Out" on every idle call. The two "FORMAT" pins mirror each other.
#include <string.h>
#include <time.h>

#include <string>

#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "qx_about.h"

namespace {

enum Pin { kTimeOut = 0, kFormatOut = 1, kFormatIn = 2 };
enum { kStampSize = 80 };  // the formatted text holds at most 79 characters

const QXPinRow kPins[] = {
    {"Time Out", DR_INPUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"FORMAT", DR_OUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"FORMAT", DR_INPUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION},
};

const char kAbout[] = "clockstamp by " QX_FIRST_MAKER_ABOUT
                      "\n"
                      "version 1.1\n"
                      "\n"
                      "A date and time source built on the standard strftime() function.\n"
                      "\n"
                      "%a  \tabbreviated weekday name (e.g. Fri)\n"
                      "%A \tfull weekday name (e.g. Friday)\n"
                      "%b \tabbreviated month name (e.g. Oct)\n"
                      "%B \tfull month name (e.g. October)\n"
                      "%c \tthe standard date and time string\n"
                      "%d \tday of the month, as a number (1-31)\n"
                      "%H \thour, 24 hour format (0-23)\n"
                      "%I \thour, 12 hour format (1-12)\n"
                      "%j \tday of the year, as a number (1-366)\n"
                      "%m \tmonth as a number (1-12).\n"
                      "%M \tminute as a number (0-59)\n"
                      "%p \tlocale's equivalent of AM or PM\n"
                      "%S \tsecond as a number (0-59)\n"
                      "%U \tweek of the year, (0-53), where week 1 has the first Sunday\n"
                      "%w \tweekday as a decimal (0-6), where Sunday is 0\n"
                      "%W \tweek of the year, (0-53), where week 1 has the first Monday\n"
                      "%x \tstandard date string\n"
                      "%X \tstandard time string\n"
                      "%y \tyear in decimal, without the century (0-99)\n"
                      "%Y \tyear in decimal, with the century\n"
                      "%Z \ttime zone name\n"
                      "%% \ta percent sign";

// True when every '%' of `format` begins a conversion the Windows runtime's strftime knows: those
// of the about text and %z (the zone name, as %Z), with the optional '#' flag. Other conversions
// are undefined behaviour of strftime (that runtime ends the process on them), so such a format
// gives the empty text instead.
bool KnownConversions(const char* format) {
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '#') ++p;
    if (*p == '\0' || strchr("aAbBcdHIjmMpSUwWxXyYzZ%", *p) == nullptr) return false;
  }
  return true;
}

using Module = QXPanelStubFor<kPins>;

// Unlike the template, idle calls run from the first Initialise until the part is destroyed.
class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  void Initialise(bool flag) override {
    SetIdle(true);
    QXGUI_base::Initialise(flag);
  }

  // No guard and no comparison: the exchange ends where the host does not report an unchanged
  // text back.
  void OnGuiPinValueChange(QxGuiPin* pin) override {
    const int k = pin->getIndex();
    if (k != kFormatOut && k != kFormatIn) return;
    // Read first: the shared pin handle is re-aimed by every getPin.
    const std::string format = getPin(k)->getValueText();
    getPin(k == kFormatOut ? kFormatIn : kFormatOut)->setValueText(format);
  }

 protected:
  // The time stamp, written on every idle call, also when unchanged. A format that is empty,
  // whose result does not fit, or that holds an unknown conversion, and a time that has no local
  // form, give the empty text.
  void Idle() override {
    struct tm local;
    const bool have_time = qxp_localtime(qxp_time(), &local) != 0;
    const std::string format = getPin(kFormatIn)->getValueText();
    char stamp[kStampSize];
    stamp[0] = '\0';
    if (have_time && KnownConversions(format.c_str())) {
      const size_t n = qxp_strftime(stamp, sizeof(stamp), format.c_str(), &local);
      stamp[n < sizeof(stamp) ? n : 0] = '\0';
    }
    getPin(kTimeOut)->setValueText(stamp);
  }
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "clockstamp", nullptr, kAbout, nullptr))
