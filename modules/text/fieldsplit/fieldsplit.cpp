// fieldsplit: keeps the comma list "Array" and 32 "Text" pins in step both ways. A change of
// "Array" writes its fields to the Text pins; a change of Text k replaces field k of "Array".
// Fields stay texts.
#include <string>

#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "comma_list.h"
#include "list_fields.h"
#include "pin_rows.h"
#include "qx_about.h"
#include "qx_text.h"

namespace {

constexpr int kTexts = 32;
constexpr auto kPins = qx_head_and_repeats<kTexts>(
    {"Array", DR_OUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Text", DR_INPUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION});

constexpr size_t kTextLimit = 1023;  // every text read or built
constexpr size_t kFieldLimit = 255;  // a field written to a Text pin

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  // The module's own writes come back while m_busy is raised and are ignored; only the 32 commas
  // of an emptied "Array" are written openly, so that their echo empties the Text pins.
  void OnGuiPinValueChange(QxGuiPin* pin) override {
    if (m_busy != 0) return;
    const int k = pin->getIndex();
    if (k == 0) {
      ListUpdate();
    } else if (k >= 1 && k <= kTexts) {
      FieldUpdate(k);
    }
  }

 protected:
  // A new module with an empty "Array" gets 32 empty fields.
  void SetDefaults() override {
    if (getPin(0)->getValueText().empty()) OnGuiPinValueChange(getPin(0));
  }

 private:
  void ListUpdate() {
    const std::string list = qx_cut(getPin(0)->getValueText(), kTextLimit);
    if (list.empty()) {
      getPin(0)->setValueText(qx_empty_list(kTexts));
      return;
    }
    const int fields = qx_for_each_field(list, kTexts, true, [&](int m, std::string_view field) {
      WriteGuarded(m, qx_cut(std::string(field), kFieldLimit));
    });
    // A list ending with "," has written its empty last field and leaves the later pins alone.
    if (fields < kTexts && list.back() != ',') {
      for (int m = fields + 1; m <= kTexts; ++m) WriteGuarded(m, std::string());
    }
  }

  void FieldUpdate(int k) {
    std::string list = qx_cut(getPin(0)->getValueText(), kTextLimit);
    if (list.empty()) {
      list = qx_empty_list(kTexts - 1);
      WriteGuarded(0, list);
    }
    const std::string text = qx_cut(getPin(k)->getValueText(), kTextLimit);
    WriteGuarded(k, text);

    // Fields 1 to k - 1 with their commas; a list with fewer commas gets empty fields up to k.
    size_t start = 0;
    for (int comma = 1; comma < k; ++comma) {
      size_t at = list.find(',', start);
      if (at == std::string::npos) {
        list += ',';
        at = list.size() - 1;
      }
      start = at + 1;
    }
    std::string updated = qx_substr(list, 0, start) + text;
    // Field 32 ends the list: later fields are dropped.
    if (k < kTexts) {
      updated += ',';
      const size_t end = list.find(',', start);
      if (end != std::string::npos) updated += qx_substr(list, end + 1);
    }
    WriteGuarded(0, qx_cut(updated, kTextLimit));
  }

  void WriteGuarded(int pin, const std::string& text) {
    QxEchoGuard guard(m_busy);
    getPin(pin)->setValueText(text);
  }

  int m_busy = 0;  // raised while the module writes its pins under the guard
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "fieldsplit", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))
