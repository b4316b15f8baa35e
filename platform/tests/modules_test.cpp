/*
 * Checks module lookup by name and, outside Windows, that a module file loaded at run time works
 * with the same platform state as the program. The lookup tests only mark names as loaded through
 * qxp_ctl_set_module_loaded. The LoadedModule tests open a real probe module with dlopen and call
 * its exported functions, which pass on the platform layer's answers as seen from inside the
 * module.
 */
#include <string.h>

#include "standin_fixture.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace {

class ModuleHandles : public StandIn {};

TEST_F(ModuleHandles, NamesMarkedLoadedAreFoundWithoutCase) {
  EXPECT_EQ(qxp_GetModuleHandleA("Editor.exe"), nullptr);
  qxp_ctl_set_module_loaded("Editor.exe", 1);
  qxp_ctl_set_module_loaded("other.dll", 1);

  const struct {
    const char* name;
    bool found;
  } cases[] = {
      {"Editor.exe", true},   {"EDITOR.EXE", true}, {"editor.exe", true}, {"Editor", false},
      {"Editor.exe ", false}, {"Editor.ex", false}, {"", false},          {"other.dll", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qxp_GetModuleHandleA(c.name) != nullptr, c.found) << '"' << c.name << '"';
  EXPECT_NE(qxp_GetModuleHandleA("editor.exe"), qxp_GetModuleHandleA("other.dll"));
}

TEST_F(ModuleHandles, UnloadingAndResetForgetNames) {
  qxp_ctl_set_module_loaded("a.exe", 1);
  void* const first = qxp_GetModuleHandleA("a.exe");
  // Unloading ignores case as lookup does, so A.EXE takes a.exe away.
  qxp_ctl_set_module_loaded("A.EXE", 0);
  EXPECT_EQ(qxp_GetModuleHandleA("a.exe"), nullptr);
  qxp_ctl_set_module_loaded("a.exe", 1);
  // A name marked loaded again gets its earlier handle back.
  EXPECT_EQ(qxp_GetModuleHandleA("a.exe"), first);
  qxp_ctl_reset();
  EXPECT_EQ(qxp_GetModuleHandleA("a.exe"), nullptr);
}

TEST_F(ModuleHandles, NullNameIsTheProgram) {
  void* const program = qxp_GetModuleHandleA(nullptr);
  EXPECT_NE(program, nullptr);
  EXPECT_EQ(qxp_GetModuleHandleA(nullptr), program);
}

#if !defined(_WIN32)

// A module file loaded at run time must see the state the host steers, not a copy of its own.
class LoadedModule : public StandIn {
 protected:
  void SetUp() override {
    StandIn::SetUp();
    handle_ = dlopen(QXP_PROBE_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override {
    // TearDown also runs after a failed dlopen, which leaves the handle null.
    if (handle_ != nullptr) dlclose(handle_);
    StandIn::TearDown();
  }
  template <typename Fn>
  Fn entry(const char* name) {
    void* sym = dlsym(handle_, name);
    EXPECT_NE(sym, nullptr) << name;
    Fn fn = nullptr;
    // Copying the bytes avoids a cast from object pointer to function pointer, which C++ supports
    // only conditionally.
    memcpy(&fn, &sym, sizeof fn);
    return fn;
  }
  void* handle_ = nullptr;
};

TEST_F(LoadedModule, SharesTheHostsState) {
  const int32_t steered[] = {1234};
  qxp_ctl_set_rand_sequence(steered, 1);
  qxp_ctl_set_key(0x41, 1);
  qxp_ctl_set_clock(777);

  EXPECT_EQ(entry<int32_t (*)()>("probe_rand")(), 1234);
  EXPECT_EQ(qxp_rand(), 41);  // the module used up the steered value
  EXPECT_EQ(static_cast<uint16_t>(entry<int16_t (*)(int32_t)>("probe_key")(0x41)), 0x8001);
  // The query made inside the module used up the press bit, so only the down bit is left.
  EXPECT_EQ(static_cast<uint16_t>(qxp_GetAsyncKeyState(0x41)), 0x8000);
  EXPECT_EQ(entry<int32_t (*)()>("probe_clock")(), 777);
}

TEST_F(LoadedModule, HasAnInstanceHandleOfItsOwn) {
  void* const module = entry<void* (*)()>("probe_instance")();
  EXPECT_NE(module, nullptr);
  EXPECT_NE(module, qxp_module_instance());  // this program's
  Dl_info info{};
  // dladdr finds the loaded file that holds the function, and the base address of that file is the
  // handle expected.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(dlsym(handle_, "probe_instance")), &info), 0);
  EXPECT_EQ(module, info.dli_fbase);
}

#endif

}  // namespace
