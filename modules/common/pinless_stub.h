// The panel-only DSP stub of a module type whose GUI part adds all its pins at run time: it
// declares none, binds nothing and asks to sleep on every block.
#pragma once

#include "QXPanelStub.h"

class QXPinlessStub : public QXPanelStub {
 public:
  QXPinlessStub(QXHostCallback callback, void* host_ptr)
      : QXPanelStub(callback, host_ptr, nullptr, 0) {}
};
