// A module file that exercises the SDK for its tests: its parts report what the SDK hands them
// as output texts (DSP side, HOST_SET_OUTPUT_TEXT on id 0) and as the text of GUI pin 1, and
// they take commands through MOD_GUI_NOTIFY and GUI_MODULE_MSG.
#include <stdio.h>
#include <string.h>

#include <stdexcept>
#include <string>

#include "QXModuleMain.h"
#include "probe_commands.h"
#include "qx_pin_table.h"

namespace {

using namespace probe;

// The order of the rows is the index given to getPinProperties, whose members array must be kept
// in the same order. C is the row that repeats, and it stays last.
const QXPinRow kPins[] = {
    {"A", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"B", DR_INPUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"D", DR_INPUT, DT_FLOAT32, "0.25", nullptr, 0},
    {"C", DR_OUT, DT_FSAMPLE, nullptr, nullptr, IO_AUTO_REPEAT},
};

// A stored pin that is neither private, an output nor a panel pin; and a last declared panel
// pin that asks to repeat.
const QXPinRow kBadPins[] = {
    {"Stored", DR_INPUT, DT_FLOAT32, "1.5", nullptr, IO_PATCH_STORE},
    {"Panel", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION | IO_AUTO_REPEAT},
};

// Gives the short name used in the reports; a state outside these three becomes "?".
const char* state_name(state_type s) {
  switch (s) {
    case ST_STATIC:
      return "static";
    case ST_ONE_CHANGE:
      return "one-change";
    case ST_STREAMING:
      return "streaming";
  }
  return "?";
}

// DSP part that makes the SDK's calls visible. Overridden handlers turn their arguments into a
// text and pass it to Report, while OnGuiNotify takes commands that choose a process method, query
// pins or arm an exception for a later handler.
class Probe : public QXModule_base {
 public:
  Probe(QXHostCallback callback, void* host_ptr) : QXModule_base(callback, host_ptr) {}
  // The base is still alive while this body runs, so CallHost can be used for the last report.
  ~Probe() override { Report("destroyed"); }

  bool getPinProperties(int32_t index, QXPinProperties* p) override {
    // Variables in the order of kPins; B has none. Indices outside 0 to 3 are still passed on to
    // qx_fill_pin, but with nullptr, so the array isn't read out of bounds.
    void* const members[] = {&a, nullptr, &d, &c};
    return qx_fill_pin(kPins, index, p, index >= 0 && index < 4 ? members[index] : nullptr);
  }

  void OnPlugStateChange(QXPin* pin) override {
    if (m_throw_on_state) {
      // Cleared before the throw, so only one state change fails and the next one is reported
      // normally.
      m_throw_on_state = false;
      throw std::runtime_error("probe state");
    }
    Report("state " + std::to_string(pin->getPinID()) + " " + state_name(pin->getStatus()));
  }
  void Resume() override { Report("Resume"); }
  void VoiceReset(int voice) override { Report("VoiceReset " + std::to_string(voice)); }
  void OnMidiData(uint32_t time_stamp, uint32_t message, int16_t extra) override {
    Report("midi " + std::to_string(time_stamp) + " " + std::to_string(message) + " " +
           std::to_string(extra));
  }
  void close() override {
    // Reported before the possible throw, so the host sees "close" in both cases.
    Report("close");
    if (m_throw_on_close) throw std::runtime_error("probe close");
  }

  // value selects the command and index is its argument, in most cases a pin number. Values
  // without a case are ignored without a report, unlike on the GUI side.
  void OnGuiNotify(int value, int index, void*) override {
    switch (value) {
      case kUseProcessA:
        setSubProcess<&Probe::process_a>();
        break;
      case kUseProcessB:
        setSubProcess<&Probe::process_b>();
        break;
      case kUseNullProcess:
        // A default-constructed delegate, bound to no method.
        setSubProcess(my_delegate());
        break;
      case kReportStates: {
        std::string text = "states";
        for (int i = 0; i < getPinCount(); ++i)
          text += std::string(" ") + state_name(getPin(i)->getStatus());
        Report(text);
        break;
      }
      case kReportPins: {
        std::string text = "pins " + std::to_string(getPinCount());
        for (int i = 0; i < getPinCount(); ++i) {
          // Each pin adds id:type:place. The place is the member whose address the pin holds,
          // "own" for any other storage and "none" for a null pointer.
          QXPin* pin = getPin(i);
          const void* where = pin->getVariablePtr();
          text += " " + std::to_string(pin->getPinID()) + ":" + std::to_string(pin->getDataType()) +
                  (where == &a        ? ":a"
                   : where == &c      ? ":c"
                   : where == &d      ? ":d"
                   : where != nullptr ? ":own"
                                      : ":none");
        }
        Report(text);
        break;
      }
      case kDspThrow:
        throw std::runtime_error("probe");
      case kThrowOnState:
        // Throws nothing yet; the next OnPlugStateChange does. kDspThrowOnClose defers to close()
        // in the same way.
        m_throw_on_state = true;
        break;
      case kDspThrowOnClose:
        m_throw_on_close = true;
        break;
      case kReportConnected:
        Report(getPin(index)->IsConnected() ? "connected" : "not connected");
        break;
      case kGetPinBeforeOpen:
        // The result is dropped because the call itself is the point; kGetValue does the same with
        // getValue().
        getPin(0);
        break;
      case kAddPastEvent:
        // One sample before the current clock, so the event is already in the past when it is
        // added.
        AddEvent(SampleClock() - 1, EVT_RESERVED_6, 0, 0, nullptr);
        break;
      case kSendPastMidi:
        getPin(index)->TransmitMIDI(SampleClock() - 1, 0x90);
        break;
      case kGetValue:
        getPin(index)->getValue();
        break;
      case kRunDelayed:
        // index is the delay in samples: 0 asks for the current clock, 5 for five samples later.
        // delayed() then reports the clock it really ran at.
        RunDelayed<&Probe::delayed>(SampleClock() + static_cast<uint32_t>(index));
        break;
      case kReportValue: {
        char text[64];
        snprintf(text, sizeof(text), "value %g", static_cast<double>(getPin(index)->getValue()));
        Report(text);
        break;
      }
      default:
        break;
    }
  }

  // Copies A to C and writes each repeated pin's id into its own buffer.
  void process_a(int32_t offset, int32_t count) {
    for (int32_t k = 0; k < count; ++k) c[offset + k] = a[offset + k];
    for (int id = 3; id < getPinCount(); ++id) {
      // For a sample pin the variable is itself a pointer to the buffer, so getVariablePtr() gives
      // a float** that must be dereferenced once. It is fetched again on every call and not kept.
      float* buffer = *static_cast<float**>(getPin(id)->getVariablePtr());
      for (int32_t k = 0; k < count; ++k) buffer[offset + k] = static_cast<float>(id);
    }
  }
  void process_b(int32_t offset, int32_t count) {
    // A constant that differs from what process_a writes, so the output shows which of the two
    // ran.
    for (int32_t k = 0; k < count; ++k) c[offset + k] = -1.0f;
  }
  // Reports the clock and the sample of A at it.
  void delayed() {
    char text[64];
    snprintf(text, sizeof(text), "delayed %u value %g", static_cast<unsigned>(SampleClock()),
             static_cast<double>(getPin(0)->getValue()));
    Report(text);
  }

 private:
  void Report(const std::string& text) {
    // The cast is there because the host call takes a non-const pointer. It points into the
    // caller's string, so it is good only for the length of this call.
    CallHost(HOST_SET_OUTPUT_TEXT, 0, 0, const_cast<char*>(text.c_str()), 0.0f);
  }

  // The sample buffers of A and C. They start null and are set through the addresses that
  // getPinProperties gives out, so a process method may run only after that.
  float* a = nullptr;
  float* c = nullptr;
  float d = 0.0f;
  bool m_throw_on_state = false;
  bool m_throw_on_close = false;
};

// Has all of Probe's handlers but declares kBadPins and passes no variables. The members a and c
// therefore stay null, and the process methods that read them must not be selected on this type.
class BadProbe : public Probe {
 public:
  using Probe::Probe;
  bool getPinProperties(int32_t index, QXPinProperties* p) override {
    return qx_fill_pin(kBadPins, index, p);
  }
};

// GUI part that writes what it receives to its pin 1 as text. OnModuleMsg takes the commands, and
// the two flags it sets change what later OnIdle and close() calls do.
class ProbeGui : public QXGUI_base {
 public:
  using QXGUI_base::QXGUI_base;

  void Initialise(bool flag) override {
    // The base goes first, because the report already uses a pin.
    QXGUI_base::Initialise(flag);
    Report(flag ? "initialise true" : "initialise false");
  }
  bool OnIdle() override { return m_idle_result; }
  void close() override {
    if (m_throw_on_close) throw std::runtime_error("probe close");
  }
  void OnLButtonDown(QXWndInfo* wnd, unsigned flags, qxpoint where) override {
    Mouse("down", wnd, flags, where);
  }
  void OnLButtonUp(QXWndInfo* wnd, unsigned flags, qxpoint where) override {
    Mouse("up", wnd, flags, where);
  }
  void OnMouseMove(QXWndInfo* wnd, unsigned flags, qxpoint where) override {
    Mouse("move", wnd, flags, where);
  }
  void OnNewConnection(int pin) override { Report("connect " + std::to_string(pin)); }
  void OnDisconnect(int pin) override { Report("disconnect " + std::to_string(pin)); }

  // Reports the notified pin, then (through getPin(2)) whether the handle it was given moved.
  void OnGuiPinValueChange(QxGuiPin* pin) override {
    // Every report writes pin 1, so answering a change of that pin with a report could go round
    // without end.
    if (pin->getIndex() == 1) return;  // the report pin
    // Copied as a number, because pin may be the shared handle that getPin(2) is about to move.
    const int before = pin->getIndex();
    getPin(2);
    // The whole text, with the second getIndex(), is built before Report runs. Report calls
    // getPin(1), which would move a shared handle again.
    Report("change " + std::to_string(before) +
           " after getPin(2): " + std::to_string(pin->getIndex()));
  }

  void OnModuleMsg(int value, int index, void*) override {
    switch (value) {
      case kSharedHandle: {
        QxGuiPin* first = getPin(3);
        QxGuiPin* second = getPin(5);
        // Read through first after both calls: 5 if the handle is shared, 3 if each call gave its
        // own.
        Report(std::string(first == second ? "same" : "different") + " " +
               std::to_string(first->getIndex()));
        break;
      }
      case kWriteFloatHalf:
        getPin(index)->setValueFloat(0.5f);
        break;
      case kWriteIntSeven:
        getPin(index)->setValueInt(7);
        break;
      case kReportExtra: {
        // Held in a string of its own, so the later getPin(1) in Report can't affect it.
        const std::u16string extra = getPin(index)->getExtraData();
        std::string text = "extra[" + std::to_string(extra.size()) + "]";
        for (char16_t ch : extra) text += ch < 0x80 ? static_cast<char>(ch) : '?';
        Report(text);
        break;
      }
      case kAddPin:
        AddGuiPlug(DT_FLOAT32, DR_INPUT, "Added");
        break;
      case kIdleResult:
        m_idle_result = index != 0;
        break;
      case kThrow:
        throw std::runtime_error("probe");
      case kThrowOnClose:
        m_throw_on_close = true;
        break;
      default:
        // Echoes any value that is no command, which lets tests see plain messages arrive.
        Report("msg " + std::to_string(value) + " " + std::to_string(index));
        break;
    }
  }

 private:
  void Mouse(const char* what, QXWndInfo* wnd, unsigned flags, qxpoint where) {
    Report(std::string(what) + " " + (wnd != nullptr ? "wnd" : "null") + " " +
           std::to_string(flags) + " " + std::to_string(where.x) + " " + std::to_string(where.y));
  }
  // Moves the shared handle to pin 1, so a pointer from an earlier getPin must not be relied on
  // after a report.
  void Report(const std::string& text) { getPin(1)->setValueText(text); }

  bool m_idle_result = false;
  bool m_throw_on_close = false;
};

}  // namespace

// The order sets the type indices: 0 is Probe with its GUI, 1 is BadProbe without one. The first
// type gives nullptr where the second gives its identifier, so the id it shows is left to the
// entry code and differs between variants.
QX_MODULE_MAIN(QX_MODULE_TYPE(Probe, ProbeGui, "sdkprobe", nullptr, "probe of the SDK", "1.0"),
               QX_DSP_MODULE_TYPE(BadProbe, "sdkprobe bad pins", "sdkprobe-bad", "bad pins"))
