// Commands of the SDK probe module (sdkprobe.cpp), shared with its tests.
#pragma once

namespace probe {
// DSP side: MOD_GUI_NOTIFY value (index = the argument). Reports are output texts.
enum Dsp {
  kUseProcessA = 1,   // copy A to C, repeated pins get their id
  kUseProcessB = 2,   // C := -1
  kReportStates = 3,  // "states <state of each pin>"
  kGetPinBeforeOpen = 4,
  kAddPastEvent = 5,  // an event one sample in the past
  kSendPastMidi = 6,  // MIDI on pin `index`, one sample in the past
  kGetValue = 7,      // getValue of pin `index`
  kRunDelayed = 8,    // RunDelayed `index` samples ahead; reports "delayed <clock> value <A>"
  kUseNullProcess = 9,
  kReportValue = 10,  // "value <getValue of pin index>"
  kReportPins = 11,   // "pins <count> <id>:<type>:<storage>..."
  kReportConnected = 12,
  kDspThrow = 13,         // throws a C++ exception
  kThrowOnState = 14,     // the next stream-state change throws
  kDspThrowOnClose = 15,  // close() will throw
};
// GUI side: GUI_MODULE_MSG value. Reports are the text of GUI pin 1.
enum Gui {
  kSharedHandle = 1,    // "same|different <index of the first handle>" after getPin(3), getPin(5)
  kWriteFloatHalf = 2,  // pin `index` := 0.5 by setValueFloat
  kWriteIntSeven = 3,   // pin `index` := 7 by setValueInt
  kReportExtra = 4,     // "extra[<length>]<text>" of pin `index`
  kAddPin = 5,          // AddGuiPlug(DT_FLOAT32, DR_INPUT, "Added")
  kIdleResult = 6,      // OnIdle returns index != 0
  kThrow = 7,           // throws a C++ exception
  kThrowOnClose = 8,    // close() will throw a C++ exception
};
}  // namespace probe
