/*
 * Carries calls between the host and a GUI part in both directions, each as an opcode with a few
 * plain arguments. The constructor fills a record with an entry function and the object's address;
 * calls through that entry reach dispatcher, which unpacks the arguments and runs the matching
 * virtual handler. Calls to the host go out through CallHost with the same record. Pin handles
 * hold just an index and an owner, so their reads and writes become host calls too.
 */
#include "QXGUI_base.h"

#include <stdint.h>
#include <string.h>

#include <vector>

#include "qx_check.h"
#include "qx_maker.h"

namespace {
// One handle per deliverable, shared by all its GUI parts.
QxGuiPin pin;
}  // namespace

// No C++ exception crosses into the host: a call whose handler throws answers 0, and the part
// stays as the handler left it.
intptr_t QX_CALL dispatchEffectClass(QXGUI_struct_base* record, int32_t opcode, intptr_t index,
                                     intptr_t value, void* ptr, float opt) {
  try {
    return static_cast<QXGUI_base*>(record->object_ptr)->dispatcher(opcode, index, value, ptr, opt);
  } catch (...) {
    return 0;
  }
}

QXGUI_base::QXGUI_base(QXGuiHostCallback callback, void* host_ptr) : qxaudioMaster(callback) {
  // Zeroed first, so that fields not set below start out as 0.
  memset(&m_gui_struct, 0, sizeof(m_gui_struct));
  m_gui_struct.block_magic = QX_GUI_MAGIC;
  m_gui_struct.dispatcher_entry = &dispatchEffectClass;
  // dispatchEffectClass casts this back to QXGUI_base*, so it must be stored as that type and not
  // as a pointer to a derived class, whose address may differ.
  m_gui_struct.object_ptr = this;
  m_gui_struct.host_ptr = host_ptr;
  m_gui_struct.block_version = QX_RECORD_VERSION;
}

QXGUI_base::~QXGUI_base() = default;

intptr_t QXGUI_base::dispatcher(int32_t opcode, intptr_t index, intptr_t value, void* ptr,
                                float opt) {
  auto where = [&] { return qxpoint(static_cast<int32_t>(index), static_cast<int32_t>(value)); };
  auto flags = [&] {
    unsigned bits;
    static_assert(sizeof(bits) == sizeof(opt), "mouse flags travel in opt's 32 bits");
    // The bits are copied, not converted: flags of 1 arrive as a float near 1.4e-45, which a cast
    // would turn into 0.
    memcpy(&bits, &opt, sizeof(bits));
    return bits;
  };
  QXWndInfo* wnd = static_cast<QXWndInfo*>(ptr);
  switch (opcode) {
    case GUI_INITIALISE:
      Initialise(index == 1);
      return 0;
    case GUI_CLOSE:
      // The host forgets the part whatever close() does, so the part goes in any case.
      try {
        close();
      } catch (...) {
      }
      // The part must have been made with new. The record is a member and goes with it, so neither
      // may be used after this call.
      delete this;
      return 1;
    case GUI_PAINT:
      paint(reinterpret_cast<qx_hdc>(index), wnd);
      return 0;
    case GUI_LBUTTON_DOWN:
      OnLButtonDown(wnd, flags(), where());
      return 0;
    case GUI_LBUTTON_UP:
      OnLButtonUp(wnd, flags(), where());
      return 0;
    case GUI_MOUSE_MOVE:
      OnMouseMove(wnd, flags(), where());
      return 0;
    case GUI_MODULE_MSG:
      // The handler takes value before index, the reverse of the dispatcher's order.
      OnModuleMsg(static_cast<int>(value), static_cast<int>(index), ptr);
      return 0;
    case GUI_PIN_VALUE_CHANGE:
      // With the shared handle, a getPin call inside the handler also changes the pin the handler
      // was given: told of pin 2, it would see 5 after getPin(5). The local handle is not touched
      // by getPin but is gone once the handler returns.
      if (qx_sdk_variant.static_pin_on_change) {
        pin.Init(static_cast<int>(index), this);
        OnGuiPinValueChange(&pin);
      } else {
        QxGuiPin handle;
        handle.Init(static_cast<int>(index), this);
        OnGuiPinValueChange(&handle);
      }
      return 0;
    case GUI_WINDOW_OPEN:
      OnWindowOpen(wnd);
      return 0;
    case GUI_WINDOW_CLOSE:
      OnWindowClose(wnd);
      return 0;
    case GUI_IDLE:
      return OnIdle() ? 1 : 0;
    case GUI_NEW_CONNECTION:
      OnNewConnection(static_cast<int>(index));
      return 0;
    case GUI_DISCONNECT:
      OnDisconnect(static_cast<int>(index));
      return 0;
    default:
      return 0;
  }
}

void QXGUI_base::Initialise(bool) { SetupPins(); }
void QXGUI_base::close() {}
void QXGUI_base::paint(qx_hdc, QXWndInfo*) {}
void QXGUI_base::OnLButtonDown(QXWndInfo*, unsigned, qxpoint) {}
void QXGUI_base::OnLButtonUp(QXWndInfo*, unsigned, qxpoint) {}
void QXGUI_base::OnMouseMove(QXWndInfo*, unsigned, qxpoint) {}
void QXGUI_base::OnWindowOpen(QXWndInfo*) {}
void QXGUI_base::OnWindowClose(QXWndInfo*) {}
bool QXGUI_base::OnIdle() { return false; }
void QXGUI_base::OnNewConnection(int) {}
void QXGUI_base::OnDisconnect(int) {}
void QXGUI_base::OnModuleMsg(int, int, void*) {}
void QXGUI_base::OnGuiPinValueChange(QxGuiPin*) {}

intptr_t QXGUI_base::CallHost(int32_t opcode, intptr_t index, intptr_t value, void* ptr,
                              float opt) {
  QX_CHECK(qxaudioMaster);
  // Without a callback the answer is 0, so number reads keep their starting 0 and text reads come
  // out empty.
  if (qxaudioMaster == nullptr) return 0;
  return qxaudioMaster(&m_gui_struct, opcode, index, value, ptr, opt);
}

QxGuiPin* QXGUI_base::getPin(int index) {
  pin.Init(index, this);
  return &pin;
}

void QXGUI_base::AddGuiPlug(EPlugDataType type, EDirection direction, const char* name) {
  CallHost(GUIHOST_ADD_PIN, type, direction, const_cast<char*>(name), 0.0f);
  SetupPins();
}

// Not virtual: Initialise and AddGuiPlug call this empty body even if a derived class declares its
// own SetupPins.
void QXGUI_base::SetupPins() {}

void QXGUI_base::SetCapture(QXWndInfo* wnd) { CallHost(GUIHOST_SET_CAPTURE, 0, 0, wnd, 0.0f); }
void QXGUI_base::ReleaseCapture(QXWndInfo* wnd) {
  CallHost(GUIHOST_RELEASE_CAPTURE, 0, 0, wnd, 0.0f);
}
bool QXGUI_base::GetCapture(QXWndInfo* wnd) {
  return CallHost(GUIHOST_GET_CAPTURE, 0, 0, wnd, 0.0f) != 0;
}

int QxGuiPin::getValueInt() {
  int32_t value = 0;
  // The opcode does not tell whether an int or a float is wanted, and nothing is converted here:
  // the four bytes of 1.0f would read as 1065353216.
  m_owner->CallHost(GUIHOST_GET_PIN_VALUE, m_index, 0, &value, 0.0f);
  return value;
}

float QxGuiPin::getValueFloat() {
  float value = 0.0f;
  m_owner->CallHost(GUIHOST_GET_PIN_VALUE, m_index, 0, &value, 0.0f);
  return value;
}

void QxGuiPin::setValueInt(int value) {
  m_owner->CallHost(GUIHOST_SET_PIN_VALUE, m_index, value, nullptr, 0.0f);
}

void QxGuiPin::setValueFloat(float value) {
  m_owner->CallHost(GUIHOST_SET_PIN_VALUE, m_index, 0, nullptr, value);
}

std::string QxGuiPin::getValueText() {
  const char* text =
      reinterpret_cast<const char*>(m_owner->CallHost(GUIHOST_GET_PIN_TEXT, m_index));
  // Copied at once, so the result does not depend on how long the host keeps its text.
  return text != nullptr ? std::string(text) : std::string();
}

void QxGuiPin::setValueText(const std::string& text) {
  m_owner->CallHost(GUIHOST_SET_PIN_TEXT, m_index, 0, const_cast<char*>(text.c_str()), 0.0f);
}

std::u16string QxGuiPin::getExtraData() {
  // The length the host gives (16-bit units, the end included) is believed up to a bound no
  // choice list comes near, so that the buffer can always be had; a longer text is read cut.
  constexpr intptr_t kLengthLimit = intptr_t{1} << 20;
  intptr_t length = m_owner->CallHost(GUIHOST_GET_EXTRA_DATA, m_index, 0, nullptr, 0.0f);
  if (length <= 0) return std::u16string();
  if (length > kLengthLimit) length = kLengthLimit;
  // Zero filling gives the text an end when the host writes less than it announced.
  std::vector<qx_wchar> buffer(static_cast<size_t>(length), 0);
  // The length passed here is the buffer's capacity in 16-bit units, after the limit, and not a
  // byte count.
  m_owner->CallHost(GUIHOST_GET_EXTRA_DATA, m_index, length, buffer.data(), 0.0f);
  // The text ends at its first NUL, and never past the buffer.
  size_t n = 0;
  while (n < buffer.size() && buffer[n] != 0) ++n;
  return std::u16string(buffer.data(), n);
}
