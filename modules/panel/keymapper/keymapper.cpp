// keymapper: five panel buttons, one per keyboard layout, each write that layout's key list into
// keydial's key file, report the list, the path and its two last backslash positions, and raise
// "Trigger", which a patch wires to keydial's reload input.
#include <stdio.h>

#include <string>

#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "key_file.h"
#include "qx_platform.h"
#include "qx_text.h"

namespace {

enum Pin {
  kFirstLayout = 0,  // pins 0-4: the layout buttons, in the order of qx_key_list
  kBackslash = 5,
  kFilename = 6,
  kBackslash2 = 7,
  kLocale = 8,
  kTrigger = 9,
  kFullPath = 10,
};

const QXPinRow kPins[] = {
    {"QWERTY", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"AZERTY", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"QWERTZ", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"DVORAK", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"COLEMAK", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"\\ index", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"filename", DR_INPUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"\\ index 2", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Locale", DR_INPUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Trigger", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Full Path", DR_OUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION},
};

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  // A layout button: pressed (1) writes the file and raises "Trigger" once the whole list is
  // written, so that a reader rereads only a new file; released (0) re-sends "\ index" and lowers
  // "Trigger". The echoes of the module's own writes land on pins 5-10 and are ignored.
  void OnGuiPinValueChange(QxGuiPin* pin) override {
    const int k = pin->getIndex();
    if (k < kFirstLayout || k >= kFirstLayout + QX_KEY_LAYOUTS) return;
    const int v = getPin(k)->getValueInt();
    if (v == 1) {
      if (WriteKeyFile(k - kFirstLayout)) getPin(kTrigger)->setValueInt(1);
    } else if (v == 0) {
      getPin(kBackslash)->setValueFloat(static_cast<float>(m_second_last_backslash));
      getPin(kTrigger)->setValueInt(0);
    }
  }

  // Writes the key list of `layout` (0-4) to the file at "Full Path" when that holds a text, else
  // at the path relative to the second-last backslash when GUIHOST_QUERY_25 answers 2, else at
  // the computed path. True when the 36 characters were written; a target that cannot be opened
  // or written is left without a report.
  bool WriteKeyFile(int layout) {
    const char* const keys = qx_key_list(layout);
    getPin(kLocale)->setValueText(keys);

    const QxKeyFilePath found = qx_key_file_path(*this);
    m_second_last_backslash = found.second_last_backslash;
    getPin(kBackslash)->setValueFloat(static_cast<float>(m_second_last_backslash));
    getPin(kBackslash2)->setValueFloat(static_cast<float>(found.last_backslash));

    // The folders up to the second-last backslash are stripped only where that backslash lies
    // before the cut, in the part of the answer the computed path keeps. Otherwise (fewer than
    // two backslashes, or an answer without '.' or '?', cut at 0) there is no folder of the
    // computed path to strip: the relative path is the whole computed path.
    const bool folder_kept = found.backslashes >= 2 && m_second_last_backslash < found.cut;
    const std::string relative =
        folder_kept ? qx_substr(found.path, static_cast<size_t>(m_second_last_backslash) + 1)
                    : found.path;
    const intptr_t q = CallHost(GUIHOST_QUERY_25, 0, 0, nullptr);

    const std::string full = qx_cut(getPin(kFullPath)->getValueText(), QX_KEY_PATH_LIMIT);
    FILE* file = nullptr;
    if (!full.empty()) {
      file = qxp_fopen(full.c_str(), "wb");
      getPin(kFilename)->setValueText(full);
    } else if (q == 2) {
      file = qxp_fopen(relative.c_str(), "wb");
      getPin(kFilename)->setValueText(relative);
    } else {
      file = qxp_fopen(found.path.c_str(), "wb");
    }
    if (file == nullptr) return false;
    bool written = true;
    for (int i = 0; i < QX_KEY_LIST_LENGTH; ++i) written = fputc(keys[i], file) != EOF && written;
    // A buffered write that fails shows only when the file is closed.
    return fclose(file) == 0 && written;
  }

 private:
  // The second-last backslash the last path scan found, re-sent on "\ index" at every release.
  int m_second_last_backslash = 0;
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "keymapper", nullptr, "helper for keydial",
                              nullptr))
