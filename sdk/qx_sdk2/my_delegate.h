// my_delegate: a process function of a DSP part, as a stored member-function reference (what
// MOD_GET_PROCESS_INFO shows the host) together with the entry the host calls.
#pragma once

#include <string.h>

#include <type_traits>

#include "qx_records.h"

class QXModule_base;

typedef void (QXModule_base::*QXProcessFn)(int32_t buffer_offset, int32_t sample_count);
typedef void(QX_CALL* QXDelayedEntry)(QXModule_base* object);

namespace qx_detail {
template <class T>
struct member_class;
template <class C, class R, class... A>
struct member_class<R (C::*)(A...)> {
  using type = C;
};
}  // namespace qx_detail

class my_delegate {
 public:
  my_delegate() = default;  // the null process function

  // The delegate of process function F, a member void C::F(int32_t, int32_t) of a class C that
  // derives QXModule_base.
  template <auto F>
  static my_delegate of() {
    using C = typename qx_detail::member_class<decltype(F)>::type;
    static_assert(std::is_base_of<QXModule_base, C>::value, "process functions are members");
    my_delegate d;
    const QXProcessFn method = static_cast<QXProcessFn>(F);
    static_assert(sizeof(method) <= sizeof(d.m_words), "member reference fits the record");
    memcpy(d.m_words, &method, sizeof(method));
    d.m_entry = &forward<C, F>;
    return d;
  }

  // The same member function (or both null).
  bool operator==(const my_delegate& other) const {
    return memcmp(m_words, other.m_words, sizeof(m_words)) == 0;
  }
  bool operator!=(const my_delegate& other) const { return !(*this == other); }

  // The code word of the stored reference.
  void* RawPointer() const { return reinterpret_cast<void*>(m_words[0]); }
  // The entry the host calls as fn(object, buffer offset, sample count); null for null.
  QXProcessEntry entry() const { return m_entry; }

 private:
  template <class C, auto F>
  static void QX_CALL forward(void* object, int32_t buffer_offset, int32_t sample_count) {
    (static_cast<C*>(static_cast<QXModule_base*>(object))->*F)(buffer_offset, sample_count);
  }

  // The reference as the host sees it: the code word, the this-adjustment, then zero words. It
  // must stay the first member: the process-information record points here.
  intptr_t m_words[4] = {0, 0, 0, 0};
  QXProcessEntry m_entry = nullptr;
};

// The token of delayed call F (a member void C::F() of a class deriving QXModule_base), as
// QXModule_base::RunDelayed queues it and HandleEvent calls it back.
template <auto F>
QXDelayedEntry qx_delayed_entry() {
  using C = typename qx_detail::member_class<decltype(F)>::type;
  struct call {
    static void QX_CALL run(QXModule_base* object) { (static_cast<C*>(object)->*F)(); }
  };
  return &call::run;
}
