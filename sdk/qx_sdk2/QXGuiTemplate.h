// The first maker's GUI class template: idle calls are off until the module asks for them (its
// Initialise and its destructor switch them off), defaults are set only by Initialise(false),
// OnIdle always returns true, module messages are ignored.
#pragma once

#include "QXGUI_base.h"

class QXGuiTemplate : public QXGUI_base {
 public:
  QXGuiTemplate(QXGuiHostCallback callback, void* host_ptr) : QXGUI_base(callback, host_ptr) {}
  ~QXGuiTemplate() override { SetIdle(false); }

  void Initialise(bool flag) override {
    SetIdle(false);
    QXGUI_base::Initialise(flag);
    if (!flag) SetDefaults();
  }
  bool OnIdle() override {
    Idle();
    return true;
  }
  void OnModuleMsg(int, int, void*) override {}

 protected:
  // The module's defaults, written by Initialise(false).
  virtual void SetDefaults() {}
  // The module's idle work.
  virtual void Idle() {}
  // GUIHOST_SET_IDLE: start (true) or stop (false) the host's idle calls.
  void SetIdle(bool on) { CallHost(GUIHOST_SET_IDLE, on ? 1 : 0, 0, nullptr, 0.0f); }
};

// The echo guard: raises a guard member for the lifetime of a group of pin writes, so that the
// handler can ignore the host's echoes of them.
class QxEchoGuard {
 public:
  explicit QxEchoGuard(int& guard) : m_guard(guard) { ++m_guard; }
  ~QxEchoGuard() { --m_guard; }
  QxEchoGuard(const QxEchoGuard&) = delete;
  QxEchoGuard& operator=(const QxEchoGuard&) = delete;

 private:
  int& m_guard;
};
