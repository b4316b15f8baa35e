/*
 * Serves pin properties from the row table and answers processing with sleep requests.
 */
#include "QXPanelStub.h"

#include "qx_maker.h"

bool QXPanelStub::getPinProperties(int32_t index, QXPinProperties* p) {
  return qx_fill_pin(m_rows, m_row_count, index, p);
}

void QXPanelStub::open() {
  // The host can see this order: HOST_PROCESS_CHANGED comes after or before the pin queries.
  if (qx_sdk_variant.stub_opens_first) {
    QXModule_base::open();
    setSubProcess<&QXPanelStub::sleep_process>();
  } else {
    setSubProcess<&QXPanelStub::sleep_process>();
    QXModule_base::open();
  }
}

void QXPanelStub::sleep_process(int32_t, int32_t) { CallHost(HOST_SLEEP, 0, 0, nullptr, 0.0f); }
