// QXGUI_base: base class of every GUI (panel) part, and QxGuiPin, the handle through which a GUI
// part reads and writes its GUI pins. All pin values live in the host: every access is a host
// call. The order of the virtual operations is part of the interface.
#pragma once

#include <string>

#include "qx_opcodes.h"
#include "qx_platform.h"
#include "qx_records.h"

struct QXWndInfo;  // the host's window information; only passed on
class QXGUI_base;

// A mouse position.
struct qxpoint : qx_point_base {
  qxpoint() : qx_point_base{0, 0} {}
  qxpoint(int32_t px, int32_t py) : qx_point_base{px, py} {}
};

// Handle of GUI pin m_index of part m_owner.
class QxGuiPin {
 public:
  void Init(int index, QXGUI_base* owner) {
    m_index = index;
    m_owner = owner;
  }
  int getIndex() const { return m_index; }
  QXGUI_base* getModule() const { return m_owner; }

  int getValueInt();
  float getValueFloat();
  void setValueInt(int value);
  void setValueFloat(float value);
  std::string getValueText();
  void setValueText(const std::string& text);
  std::u16string getExtraData();

  int m_index;
  QXGUI_base* m_owner;
};

class QXGUI_base {
 public:
  QXGUI_base(QXGuiHostCallback callback, void* host_ptr);

  // Virtual operations, in slot order.
  virtual ~QXGUI_base();
  virtual intptr_t dispatcher(int32_t opcode, intptr_t index, intptr_t value, void* ptr, float opt);
  virtual void Initialise(bool flag);
  virtual void close();
  virtual void paint(qx_hdc dc, QXWndInfo* wnd);
  virtual void OnLButtonDown(QXWndInfo* wnd, unsigned flags, qxpoint where);
  virtual void OnLButtonUp(QXWndInfo* wnd, unsigned flags, qxpoint where);
  virtual void OnMouseMove(QXWndInfo* wnd, unsigned flags, qxpoint where);
  virtual void OnWindowOpen(QXWndInfo* wnd);
  virtual void OnWindowClose(QXWndInfo* wnd);
  virtual bool OnIdle();
  virtual void OnNewConnection(int pin);
  virtual void OnDisconnect(int pin);
  virtual void OnModuleMsg(int value, int index, void* ptr);
  virtual void OnGuiPinValueChange(QxGuiPin* pin);

  intptr_t CallHost(int32_t opcode, intptr_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                    float opt = 0.0f);
  // The deliverable's one shared handle, re-aimed at pin `index` of this part. Use it at once:
  // the next getPin, from any GUI part of the deliverable, re-aims it.
  QxGuiPin* getPin(int index);
  void AddGuiPlug(EPlugDataType type, EDirection direction, const char* name);
  void SetupPins();
  void SetCapture(QXWndInfo* wnd);
  void ReleaseCapture(QXWndInfo* wnd);
  bool GetCapture(QXWndInfo* wnd);

  QXGUI_struct_base* getGuiStruct() { return &m_gui_struct; }

 protected:
  QXGuiHostCallback qxaudioMaster;
  QXGUI_struct_base m_gui_struct;
};

// The dispatcher entry of the GUI record: calls the object's virtual dispatcher, and answers 0
// for a call that throws.
intptr_t QX_CALL dispatchEffectClass(QXGUI_struct_base* record, int32_t opcode, intptr_t index,
                                     intptr_t value, void* ptr, float opt);
