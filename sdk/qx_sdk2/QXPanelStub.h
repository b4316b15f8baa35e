// The DSP part of a module type whose work lies on the panel side: it declares the panel pins of
// its table, binds no DSP pin, and asks to sleep on every block.
#pragma once

#include <iterator>

#include "QXModule_base.h"
#include "qx_pin_table.h"

class QXPanelStub : public QXModule_base {
 public:
  // `rows` is the deliverable's static pin table; count 0 declares no pins (the GUI part adds
  // them at run time).
  QXPanelStub(QXHostCallback callback, void* host_ptr, const QXPinRow* rows, int32_t count)
      : QXModule_base(callback, host_ptr), m_rows(rows), m_row_count(count) {}
  template <int32_t N>
  QXPanelStub(QXHostCallback callback, void* host_ptr, const QXPinRow (&rows)[N])
      : QXPanelStub(callback, host_ptr, rows, N) {}

  bool getPinProperties(int32_t index, QXPinProperties* p) override;
  // Installs sleep_process and opens the pins, in the order of the deliverable's maker.
  void open() override;

  // Sends HOST_SLEEP and nothing else; writes no buffer.
  void sleep_process(int32_t buffer_offset, int32_t sample_count);

 private:
  const QXPinRow* m_rows;
  int32_t m_row_count;
};

// The stub of a deliverable whose static pin table (an array of rows) is `Rows`:
//   using Module = QXPanelStubFor<kPins>;
template <const auto& Rows>
class QXPanelStubFor : public QXPanelStub {
 public:
  QXPanelStubFor(QXHostCallback callback, void* host_ptr)
      : QXPanelStub(callback, host_ptr, std::data(Rows), static_cast<int32_t>(std::size(Rows))) {}
};
