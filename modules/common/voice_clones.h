// Voice clones: in a polyphonic patch the host clones a module once per voice and keeps the
// clones in a list, the asking instance included. The voice routers (voicemerge, voicesplit)
// number their clones by walking that list and give voice v (1 to 6) the process function that
// copies its signal, copy_voice<v>_process.
#pragma once

#include "QXModule_base.h"

// The voice-clone walk: calls visit(clone, n) for every clone in the host's list, n counting from
// 1 in the list's order. Every request about a clone goes through that clone's own callback, so
// HOST_NEXT_CLONE is sent by the clone last found. The clones are modules of the same type as
// `self` (the host clones one module type).
template <class M, class Visit>
void qx_voice_clone_walk(M& self, Visit&& visit) {
  QXMod_struct_base2* p = nullptr;  // the host fills it
  self.CallHost(HOST_FIRST_CLONE, 0, 0, &p, 0.0f);
  for (int n = 1; p != nullptr; ++n) {
    M& clone = *static_cast<M*>(static_cast<QXModule_base*>(p->object_ptr));
    visit(clone, n);
    clone.CallHost(HOST_NEXT_CLONE, 0, 0, &p, 0.0f);
  }
}

constexpr int kQxVoices = 6;

// Installs the copy process of `voice` (M::copy_voice1_process to M::copy_voice6_process), or
// `other` for any voice outside 1 to 6.
template <class M>
void qx_select_voice_process(M& module, int voice, const my_delegate& other) {
  const my_delegate copy[kQxVoices] = {
      my_delegate::of<&M::copy_voice1_process>(), my_delegate::of<&M::copy_voice2_process>(),
      my_delegate::of<&M::copy_voice3_process>(), my_delegate::of<&M::copy_voice4_process>(),
      my_delegate::of<&M::copy_voice5_process>(), my_delegate::of<&M::copy_voice6_process>()};
  module.setSubProcess(voice >= 1 && voice <= kQxVoices ? copy[voice - 1] : other);
}
