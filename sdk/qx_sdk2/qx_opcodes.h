// Quaxel module interface: opcodes of the two dispatchers and the two host callbacks.
// Argument order after the record is always (opcode, index, value, ptr, opt); arguments an opcode
// does not name are 0 and not read.
#pragma once

// Module (DSP) dispatcher, called by the host through QXMod_struct_base2::dispatcher_entry.
enum : int32_t {
  MOD_OPEN = 0,                // create and bind the pins; result 0
  MOD_CLOSE = 1,               // close(), then the object deletes itself; result 1
  MOD_SET_SAMPLE_RATE = 2,     // opt = rate in Hz
  MOD_SET_BLOCK_SIZE = 3,      // value = block size in samples
  MOD_GET_PIN_PROPERTIES = 6,  // index = pin, ptr = a zeroed QXPinProperties; 1 if it exists
  MOD_RETIRED_7 = 7,           // nothing
  MOD_RESUME = 8,              // Resume(); then VoiceReset(index) if index > 0
  MOD_RETIRED_10 = 10,         // nothing
  MOD_GUI_NOTIFY = 12,         // OnGuiNotify(value, index, ptr)
  MOD_GET_PROCESS_INFO = 13,   // result = address of the deliverable's QXProcessInfo
};

// DSP host callback, sent through QXModule_base::CallHost.
enum : int32_t {
  HOST_PIN_STATUS = 0,             // index = pin id, value = state_type, ptr = sample clock
  HOST_IS_PIN_CONNECTED = 1,       // index = pin id; nonzero = connected
  HOST_SAMPLE_CLOCK = 3,           // the current sample clock
  HOST_SEND_MIDI = 4,              // index = pin id, value = message, ptr = sample clock
  HOST_GET_PIN_BUFFER = 7,         // index = pin id of a DT_FSAMPLE pin; the float buffer
  HOST_GET_BLOCK_START_CLOCK = 8,  // index = pin id; clock of element 0 of its buffer
  HOST_SLEEP = 10,                 // the module asks to be let sleep
  HOST_FIRST_CLONE = 12,           // ptr = QXMod_struct_base2** set to the first clone (or null)
  HOST_NEXT_CLONE = 13,            // sent through the clone last found; ptr as for 12
  HOST_GET_PIN_COUNT = 14,         // DSP pins of this instance (may exceed the declared ones)
  HOST_ADD_EVENT = 19,             // ptr = QxEvent on the caller's stack, copied by the host
  HOST_SET_OUTPUT_TEXT = 21,       // index = pin id, ptr = NUL-terminated text, copied
  HOST_PROCESS_CHANGED = 22,       // the host reads process_entry again
};

// GUI dispatcher, called by the host through QXGUI_struct_base::dispatcher_entry.
enum : int32_t {
  GUI_INITIALISE = 0,        // Initialise(index == 1)
  GUI_CLOSE = 1,             // close(), then the object deletes itself; result 1
  GUI_PAINT = 2,             // index = HDC, ptr = QXWndInfo*
  GUI_LBUTTON_DOWN = 3,      // ptr = QXWndInfo*, x = index, y = value, opt's bits = flags
  GUI_LBUTTON_UP = 4,        // as GUI_LBUTTON_DOWN
  GUI_MOUSE_MOVE = 5,        // as GUI_LBUTTON_DOWN
  GUI_MODULE_MSG = 6,        // OnModuleMsg(value, index, ptr)
  GUI_PIN_VALUE_CHANGE = 7,  // index = GUI pin
  GUI_WINDOW_OPEN = 8,       // ptr = QXWndInfo*
  GUI_WINDOW_CLOSE = 9,      // ptr = QXWndInfo*
  GUI_IDLE = 10,             // result 1 if OnIdle returned true
  GUI_NEW_CONNECTION = 11,   // index = GUI pin
  GUI_DISCONNECT = 12,       // index = GUI pin
};

// GUI host callback, sent through QXGUI_base::CallHost.
enum : int32_t {
  GUIHOST_GET_PIN_COUNT = 5,     // GUI pins of this instance, repeated pins included
  GUIHOST_SET_PIN_TEXT = 6,      // index = pin, ptr = 8-bit text, copied during the call
  GUIHOST_GET_PIN_TEXT = 7,      // index = pin; address of the pin's 8-bit text, read at once
  GUIHOST_ADD_PIN = 8,           // index = EPlugDataType, value = EDirection, ptr = name
  GUIHOST_GET_PIN_VALUE = 14,    // index = pin, ptr = 4-byte buffer (integer or float bits)
  GUIHOST_SET_PIN_VALUE = 15,    // index = pin, value = integer, opt = float; by pin type
  GUIHOST_SET_EXTRA_DATA = 16,   // index = pin, value = 0 or 1000, ptr = 8-bit text
  GUIHOST_GET_EXTRA_DATA = 17,   // index = pin, value = capacity, ptr = wide buffer; with
                                 // capacity 0 and no buffer: length incl. the NUL
  GUIHOST_SET_CAPTURE = 18,      // ptr = QXWndInfo*
  GUIHOST_RELEASE_CAPTURE = 19,  // ptr = QXWndInfo*
  GUIHOST_GET_CAPTURE = 20,      // ptr = QXWndInfo*; nonzero = captured
  GUIHOST_SET_IDLE = 22,         // index 1 = start calling GUI_IDLE, 0 = stop
  GUIHOST_FIND_FILE = 24,        // index = address of a wide file name, value = 300,
                                 // ptr = 300 wide characters for the full path
  GUIHOST_QUERY_25 = 25,         // an integer (the key-layout writer compares it with 2)
};
