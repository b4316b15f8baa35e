// Every module type with a GUI part of every deliverable, driven on the GUI side with values and
// answers at the edges of what the host may give:
// - every pin edited, notified and stored (as a patch load stores it, then the reload) with the
//   edge values of its type: floats NaN, infinite, the largest, denormal, -0, +-1e9; integers at
//   both ends, -1, 0, huge counts; bools; choices out of range; texts empty, very long, with
//   format codes, bytes above 0x7F, bare separators, thousands of list items, odd numbers; every
//   pin also gets every text, and extra texts that are empty, huge or oddly separated;
// - the host's answers: GUIHOST_FIND_FILE empty, a folder, filling the buffer without a
//   terminator, '.' and '?' at odd places; GUIHOST_QUERY_25 zero, negative, huge; where the
//   platform stand-in is steerable, a millisecond clock crossing INT32_MAX and wrapping, rand at
//   its ends, every key held and a calendar time at its edges; key files of odd content, and a
//   folder where the key file should be;
// - sequences: initialise with false and with true first, idle runs of thousands of calls,
//   connections and disconnections of every pin and of pins the part does not have, module
//   messages with odd values and null or odd texts, mouse and window events.
// No part may fault: no crash, no sanitizer report, no escaped exception, no host call that names
// a pin the host did not create, no fault the host records. Files a module writes land in the
// test's own folder: every file-lookup answer is relative to it or inside it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "every_deliverable.h"
#include "qx_host.h"
#include "qx_platform_control.h"
#include "qx_test_support.h"
#include "temp_folder.h"

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kFloats[] = {std::nanf(""),
                         -std::nanf(""),
                         kInf,
                         -kInf,
                         FLT_MAX,
                         -FLT_MAX,
                         std::numeric_limits<float>::denorm_min(),
                         -std::numeric_limits<float>::denorm_min(),
                         FLT_MIN / 4.0f,
                         -0.0f,
                         1e9f,
                         -1e9f,
                         2147483648.0f,
                         -2147483904.0f,
                         0.5f};
const int32_t kInts[] = {INT32_MIN, INT32_MAX, -1, 0, 1, 1 << 30, 1000000, INT32_MIN + 1, 65536};
const int32_t kChoices[] = {-1, INT32_MAX, INT32_MIN, 1 << 20, 0};

std::string Repeat(const std::string& item, size_t times) {
  std::string s;
  s.reserve(item.size() * times);
  for (size_t i = 0; i < times; ++i) s += item;
  return s;
}

std::string NumberList(size_t items) {
  std::string s;
  for (size_t i = 0; i < items; ++i) s += std::to_string(static_cast<int>(i) - 1000) + ".25,";
  return s;
}

const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = {
      "",
      std::string(100000, 'x'),
      "%s%n%x%z%Q",
      "\x80\x9F\xA0\xE9\xFF\xFE",
      ",,,,",
      NumberList(5000),
      "1e999",
      "-1e999",
      "-nan",
      "nan,inf,-inf,1e999,-1e999",
      "0x1p3",
      "4294967296",
      "-2147483649",
      "99999999999999999999999",
      " ",
      "\\",
      "..??..",
      Repeat("9,", 3000),
      Repeat("%n", 2000),
      std::string(100000, ','),
  };
  return texts;
}

const std::vector<std::string>& Extras() {
  static const std::vector<std::string> extras = {
      "",  Repeat("choice,", 20000), std::string(100000, 'c'), ",,,,", ";;|\t\n", "a,,b,",
      ",", "%s%n,\xE9\xFF,",
  };
  return extras;
}

// Reports the host calls logged so far that named a pin the host does not have or passed a
// null or bad argument, then empties the log (long texts would otherwise pile up in it).
void Drain(qx::Host& host) {
  static const char* const kFaultNotes[] = {"unknown pin", "null text",      "null buffer",
                                            "null name",   "no buffer",      "unexpected value",
                                            "length only", "unknown opcode", "null out pointer"};
  for (const qx::Call& c : host.log().since(0, qx::Filter().only(qx::Dir::ToHost)))
    for (const char* note : kFaultNotes)
      if (c.note == note) ADD_FAILURE() << note << ": " << c.str();
  host.log().clear();
}

void ExpectClean(qx::Host& host) {
  Drain(host);
  for (const std::string& f : host.take_faults()) ADD_FAILURE() << "host fault: " << f;
}

int32_t PinCount(const qx::Gui& g) { return static_cast<int32_t>(g.pins().size()); }

// Slot `k` of the edge values of the pin's type, edited as a user edits it (notified).
void EditEdge(qx::Gui& g, int32_t pin, size_t k) {
  const qx::GuiPin& p = g.pins()[static_cast<size_t>(pin)];
  if (p.type == DT_FLOAT32) {
    g.set_float(pin, kFloats[k % (sizeof kFloats / sizeof kFloats[0])]);
  } else if (p.type == DT_BOOLEAN) {
    g.set_bool(pin, k % 2 == 0);
  } else if (p.type == DT_CHOICE) {
    g.set_int(pin, kChoices[k % (sizeof kChoices / sizeof kChoices[0])]);
  } else if (p.type == DT_INT32) {
    g.set_int(pin, kInts[k % (sizeof kInts / sizeof kInts[0])]);
  } else {
    g.set_text(pin, Texts()[k % Texts().size()]);
  }
}

// The same slot stored as a patch load stores it: no notice.
void LoadEdge(qx::Gui& g, int32_t pin, size_t k) {
  const qx::GuiPin& p = g.pins()[static_cast<size_t>(pin)];
  if (p.type == DT_FLOAT32) {
    g.load_float(pin, kFloats[k % (sizeof kFloats / sizeof kFloats[0])]);
  } else if (p.type == DT_BOOLEAN) {
    g.load_int(pin, static_cast<int32_t>(k % 2));
  } else if (p.type == DT_CHOICE) {
    g.load_int(pin, kChoices[k % (sizeof kChoices / sizeof kChoices[0])]);
  } else if (p.type == DT_INT32) {
    g.load_int(pin, kInts[k % (sizeof kInts / sizeof kInts[0])]);
  } else {
    g.load_text(pin, Texts()[k % Texts().size()]);
  }
}

bool Writable(const qx::Gui& g, int32_t pin) {
  return g.pins()[static_cast<size_t>(pin)].direction != DR_OUT;
}

size_t Slots() {
  size_t n = Texts().size();
  n = std::max(n, sizeof kFloats / sizeof kFloats[0]);
  n = std::max(n, sizeof kInts / sizeof kInts[0]);
  return n;
}

// One sweep runs on a fresh instance of its own; `run`(g) drives its GUI part, initialised
// first where `init_first`.
template <class Run>
void OnFreshGui(qx::Host& host, const std::string& path, int32_t type, bool init_first, Run run) {
  qx::Instance& m = host.add(path, type, qx::Parts::GuiOnly);
  qx::Gui& g = m.gui();
  if (init_first) g.init(false);
  run(host, g);
  if (!g.closed()) g.close();
  ExpectClean(host);
}

// Every writable pin edited with every slot of edge values, all pins holding the slot at once;
// after each slot, a reload and idle calls. Each slot under another way of echoing the part's own
// writes.
void EditSweep(qx::Host& host, qx::Gui& g) {
  const qx::Echo echoes[] = {qx::Echo::Normal, qx::Echo::OnChange, qx::Echo::Off};
  for (size_t k = 0; k < Slots(); ++k) {
    g.set_echo(echoes[k % 3]);
    for (int32_t pin = 0; pin < PinCount(g); ++pin) {
      if (!Writable(g, pin)) continue;
      EditEdge(g, pin, k);
      g.notify(pin);
      g.idle(2);
    }
    g.init(true);
    g.idle(3);
    Drain(host);
  }
}

// Every pin, of any type, edited with every text (numeric pins parse it).
void TextSweep(qx::Host& host, qx::Gui& g) {
  for (const std::string& t : Texts()) {
    for (int32_t pin = 0; pin < PinCount(g); ++pin) {
      if (!Writable(g, pin)) continue;
      g.set_text(pin, t);
      g.idle(1);
    }
    g.init(true);
    g.idle(2);
    Drain(host);
  }
}

// Every pin given every extra text, then notified and the part reloaded; then every extra text
// again with the host misreporting its length.
void ExtraSweep(qx::Host& host, qx::Gui& g) {
  const intptr_t lengths[] = {0, -1, 1, 2, INTPTR_MAX, INTPTR_MIN, intptr_t{1} << 30};
  for (size_t i = 0; i < Extras().size() + sizeof lengths / sizeof lengths[0]; ++i) {
    const std::string& x = Extras()[i % Extras().size()];
    if (i >= Extras().size()) g.set_extra_length(lengths[i - Extras().size()]);
    for (int32_t pin = 0; pin < PinCount(g); ++pin) g.set_extra(pin, x);
    for (int32_t pin = 0; pin < PinCount(g); ++pin) {
      g.notify(pin);
      g.idle(1);
    }
    g.init(true);
    g.idle(2);
    g.init(false);
    g.idle(2);
    Drain(host);
  }
}

// Connections of every pin and of pins the part does not have, module messages with odd values
// and texts, mouse and window events at odd places, each between idle calls.
void WireSweep(qx::Host& host, qx::Gui& g) {
  std::vector<int32_t> pins = {-1, INT32_MIN, INT32_MAX, PinCount(g), PinCount(g) + 1};
  for (int32_t pin = 0; pin < PinCount(g); ++pin) pins.push_back(pin);
  for (int32_t pin : pins) {
    g.connect(pin);
    g.idle(2);
    g.disconnect(pin);
    g.idle(1);
    g.disconnect(pin);
    g.connect(pin);
  }
  Drain(host);
  // Notices of pins the part does not have: the part may ask the host about the pin it was
  // told of, but must not index anything of its own with it.
  for (int32_t pin : {-1, INT32_MIN, INT32_MAX, PinCount(g), PinCount(g) + 1}) {
    g.notify(pin);
    g.idle(1);
  }
  host.log().clear();
  static std::string long_text(100000, 'm');
  static char format[] = "%s%n%x";
  static char empty[] = "";
  void* const ptrs[] = {nullptr, empty, format, &long_text[0]};
  const int32_t values[] = {INT32_MIN, -1, 0, 1, 2, 32, INT32_MAX};
  for (int32_t v : values)
    for (int32_t i : values)
      for (void* p : ptrs) {
        g.message(v, i, p);
        g.idle(1);
      }
  Drain(host);
  const int32_t coords[] = {INT32_MIN, -1, 0, 5, INT32_MAX};
  for (int32_t x : coords)
    for (int32_t y : coords) {
      g.mouse_down(x, y, 0xFFFFFFFFu);
      g.mouse_move(y, x, 0x7FC00000u);  // the flags' bits read as a float are a NaN
      g.mouse_up(x, y, 0);
    }
  g.window_open();
  g.paint();
  g.window_close();
  g.idle(2);
}

bool Steerable() { return qxp_ctl_available() != 0; }

// Long idle runs: the millisecond clock crossing INT32_MAX and 2^32, rand at both ends, every
// key held, then let go; edits between them restart what times out.
void ClockSweep(qx::Host& host, qx::Gui& g) {
  const bool steer = Steerable();
  if (steer) {
    qxp_ctl_set_module_loaded("Quaxel.exe", 1);  // inside the host's editor: idle calls wanted
    std::vector<int32_t> rands;
    for (int i = 0; i < 4000; ++i) rands.push_back(i % 2 == 0 ? 0 : 32767);
    qxp_ctl_set_rand_sequence(rands.data(), static_cast<int32_t>(rands.size()));
  }
  // Readings near INT32_MAX, then near 2^32 (as a signed reading, near -1); with each, a
  // calendar time at an edge: before 1970, past 2038 and 9999, with a local zone far off.
  const int32_t starts[] = {INT32_MAX - 5000, -5000, 0};
  const int64_t times[] = {-1, INT64_C(253402300800), INT64_MAX};
  const int32_t offsets[] = {INT32_MIN, 14 * 3600, INT32_MAX};
  for (size_t i = 0; i < sizeof starts / sizeof starts[0]; ++i) {
    if (steer) {
      qxp_ctl_set_clock(starts[i]);
      qxp_ctl_set_time(times[i], offsets[i]);
    }
    for (int32_t pin = 0; pin < PinCount(g); ++pin)
      if (Writable(g, pin)) EditEdge(g, pin, 14);  // ordinary values: 0.5, 65536, "..."
    for (int i = 0; i < 2500; ++i) {
      if (steer) qxp_ctl_advance_clock(i % 7 == 0 ? 97 : 3);
      if (g.idle(1) == 0) break;
    }
    if (steer) qxp_ctl_advance_clock(INT32_MAX);
    g.idle(3);
    if (steer) qxp_ctl_advance_clock(INT32_MAX);
    g.idle(3);
    Drain(host);
  }
  if (steer)
    for (int32_t key = 0; key < 256; ++key) qxp_ctl_set_key(key, 1);
  for (int32_t pin = 0; pin < PinCount(g); ++pin) {
    if (!Writable(g, pin)) continue;
    EditEdge(g, pin, 0);
    g.idle(3);
    EditEdge(g, pin, 3);
    g.idle(3);
  }
  for (int i = 0; i < 600; ++i) {
    if (steer) qxp_ctl_advance_clock(i % 3 == 0 ? 400 : 1);
    if (g.idle(1) == 0) break;
  }
  if (steer)
    for (int32_t key = 0; key < 256; ++key) qxp_ctl_set_key(key, 0);
  g.idle(50);
  if (steer) {
    for (int32_t key = 0; key < 256; ++key) qxp_ctl_press_key(key);
    g.idle(5);
  }
}

// The file lookup answers, all relative to the test's folder (the current one) or inside it.
std::vector<std::u16string> FindFileAnswers(const qx_test::TempFolder& folder) {
  std::vector<std::u16string> answers = {
      u"",
      u".",
      u"?",
      u"..",
      u"?.",
      u"sub\\dir\\",
      u"sub.dir\\name",
      u"a?b.c.d",
      u"keydial.txt",
      u"x\\y\\z?",
      u"\\\\?\\",
      std::u16string(299, u'a'),
      std::u16string(300, u'b'),
      std::u16string(400, u'c') + u".txt",
      std::u16string(298, u'd') + u".",
      std::u16string(299, u'e') + u"?",
      u"\x00E9\x20AC\xFFFD.txt",
  };
  // The folder itself, where its absolute path holds neither cut character.
  const std::string f = folder.str();
  if (folder.made() && f.find_first_of(".?") == std::string::npos) {
    const std::u16string wide(f.begin(), f.end());
    answers.push_back(wide);
    answers.push_back(wide + u"\\");
    answers.push_back(wide + u"/");
  }
  return answers;
}

// Every lookup answer, whole and as a buffer filled without a terminator, with every
// GUIHOST_QUERY_25 answer, through reloads and small edits of every pin. Each answer gets a host
// of its own.
// A part that never asks either question gets the first answer only.
void HostAnswerSweep(const std::string& path, int32_t type, const qx_test::TempFolder& folder) {
  const intptr_t queries[] = {0, -1, 2, INTPTR_MIN, INTPTR_MAX, 3, 1};
  const int32_t small[] = {0, 1, 2, 4, -1};
  bool asks = true;
  for (const std::u16string& answer : FindFileAnswers(folder)) {
    if (!asks) break;
    for (bool unterminated : {false, true}) {
      if (unterminated && answer.size() < 300) continue;
      qx::Host host;
      OnFreshGui(host, path, type, true, [&](qx::Host& h, qx::Gui& g) {
        asks = false;
        g.set_find_file(answer);
        g.set_find_file_unterminated(unterminated);
        for (intptr_t q : queries) {
          g.set_query25(q);
          g.init(q % 2 == 0);
          for (int32_t v : small)
            for (int32_t pin = 0; pin < PinCount(g); ++pin) {
              if (!Writable(g, pin)) continue;
              const qx::GuiPin& p = g.pins()[static_cast<size_t>(pin)];
              if (p.is_float())
                g.set_float(pin, static_cast<float>(v));
              else if (p.is_int())
                g.set_int(pin, v);
              g.idle(1);
            }
          g.idle(3);
          asks = asks ||
                 h.log().count(0, "GUIHOST_FIND_FILE") + h.log().count(0, "GUIHOST_QUERY_25") > 0;
          Drain(h);
        }
      });
    }
  }
}

// Key files of odd content where a file lookup answered with nothing or with the name asked for
// leads: empty, long, every byte value, bare line ends; and a folder in the place of the file.
void KeyFileSweep(const std::string& path, int32_t type) {
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  const std::string contents[] = {"",           std::string(10000, 'Q'),  every_byte,
                                  "\r\r\r\n\n", std::string(300, '\xFF'), Repeat("A\r\n", 500)};
  const char* const files[] = {"keydial.txt", "keydialkeydial.txt"};
  auto drive = [&](bool answer_empty) {
    qx::Host host;
    OnFreshGui(host, path, type, false, [&](qx::Host& h, qx::Gui& g) {
      if (answer_empty) g.set_find_file(u"");
      g.init(false);
      g.init(true);
      if (Steerable())
        for (int32_t key = 0; key < 256; ++key) qxp_ctl_set_key(key, 1);
      for (int32_t pin = 0; pin < PinCount(g); ++pin) {
        if (!Writable(g, pin)) continue;
        EditEdge(g, pin, 14);
        g.idle(2);
      }
      for (int i = 0; i < 100; ++i) {
        if (Steerable()) qxp_ctl_advance_clock(50);
        g.idle(1);
      }
      if (Steerable())
        for (int32_t key = 0; key < 256; ++key) qxp_ctl_set_key(key, 0);
      Drain(h);
    });
  };
  for (const std::string& c : contents) {
    for (const char* f : files) qx_test::TempFolder::write(f, c);
    drive(true);
    drive(false);
  }
  for (const char* f : files) {
    std::error_code ec;
    std::filesystem::remove(f, ec);
    std::filesystem::create_directory(f, ec);
  }
  drive(true);
  drive(false);
  for (const char* f : files) {
    std::error_code ec;
    std::filesystem::remove_all(f, ec);
  }
}

// Whether the part adds GUI pins of its own when first initialised. Such a part meets a reload
// only after that first initialise, with its pins in place.
bool AddsPins(const std::string& path, int32_t type) {
  qx::Host probe;
  qx::Gui& g = probe.add(path, type, qx::Parts::GuiOnly).gui();
  g.init(false);
  return g.added_pins() > 0;
}

class GuiEdgeSweep : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.made());
    if (Steerable()) qxp_ctl_reset();
  }
  void TearDown() override {
    if (Steerable()) qxp_ctl_reset();
  }
  std::string path() const { return qx_test::module_path(GetParam()); }

  // `sweep`(type, adds_pins) for every module type of the file that has a GUI part.
  template <class Sweep>
  void ForEveryGuiType(Sweep sweep) {
    qx_sweep::ForEveryType(
        path(), false, [&](int32_t type, qx::Instance&) { sweep(type, AddsPins(path(), type)); });
  }

  // Files a module writes at relative paths land in a folder of the test's own.
  qx_test::TempFolder folder;
};

// With both parts: every edit of a pin the DSP part shares reaches its member, and a block is
// processed after each slot.
TEST_P(GuiEdgeSweep, EdgeValueEditsCarriedToDsp) {
  ForEveryGuiType([&](int32_t type, bool) {
    qx::Host host;
    host.set_process_sleepers(true);
    qx::Instance& m = host.add(path(), type, qx::Parts::Both);
    m.start();
    qx::Gui& g = m.gui();
    for (size_t k = 0; k < Slots(); ++k) {
      for (int32_t pin = 0; pin < PinCount(g); ++pin) {
        if (!Writable(g, pin)) continue;
        EditEdge(g, pin, k);
        g.idle(1);
      }
      host.run(64);
      g.idle(2);
      Drain(host);
    }
    g.close();
    m.dsp().close();
    ExpectClean(host);
  });
}

// Also with many repeats of a last pin that repeats.
TEST_P(GuiEdgeSweep, EdgeValueEdits) {
  ForEveryGuiType([&](int32_t type, bool) {
    qx::Host host;
    OnFreshGui(host, path(), type, true, EditSweep);
    qx::Instance& m = host.add(path(), type, qx::Parts::GuiOnly);
    const std::vector<qx::PinInfo>& pins = m.pins();
    if (pins.empty() || (pins.back().flags & IO_AUTO_REPEAT) == 0) return;
    m.gui().set_pin_count(static_cast<int32_t>(pins.size()) + 40);
    m.gui().init(false);
    EditSweep(host, m.gui());
    m.gui().close();
    ExpectClean(host);
  });
}

TEST_P(GuiEdgeSweep, TextsOnEveryPin) {
  ForEveryGuiType([&](int32_t type, bool) {
    qx::Host host;
    OnFreshGui(host, path(), type, true, TextSweep);
  });
}

TEST_P(GuiEdgeSweep, ExtraTexts) {
  ForEveryGuiType([&](int32_t type, bool) {
    qx::Host host;
    OnFreshGui(host, path(), type, true, ExtraSweep);
  });
}

// A patch restored with edge values in every pin, outputs too, then reloaded: on a fresh part
// (where the part's pins are all declared), and after a first initialise; then idle calls and
// an initialise with false.
TEST_P(GuiEdgeSweep, ReloadOfStoredEdgeValues) {
  ForEveryGuiType([&](int32_t type, bool adds_pins) {
    qx::Host host;
    for (bool init_first : {false, true}) {
      if (!init_first && adds_pins) continue;
      for (size_t k = 0; k < Slots(); ++k) {
        OnFreshGui(host, path(), type, init_first, [&](qx::Host&, qx::Gui& g) {
          for (int32_t pin = 0; pin < PinCount(g); ++pin) LoadEdge(g, pin, k);
          g.init(true);
          g.idle(20);
          g.init(false);
          g.idle(5);
        });
      }
    }
  });
}

TEST_P(GuiEdgeSweep, WiresMessagesAndEvents) {
  ForEveryGuiType([&](int32_t type, bool adds_pins) {
    qx::Host host;
    OnFreshGui(host, path(), type, true, WireSweep);
    if (!adds_pins) OnFreshGui(host, path(), type, false, WireSweep);  // before any initialise
  });
}

TEST_P(GuiEdgeSweep, ClockRandAndKeys) {
  ForEveryGuiType([&](int32_t type, bool) {
    qx::Host host;
    OnFreshGui(host, path(), type, true, ClockSweep);
  });
}

TEST_P(GuiEdgeSweep, HostAnswers) {
  ForEveryGuiType([&](int32_t type, bool) { HostAnswerSweep(path(), type, folder); });
}

TEST_P(GuiEdgeSweep, KeyFileContents) {
  ForEveryGuiType([&](int32_t type, bool) { KeyFileSweep(path(), type); });
}

QX_SWEEP_EVERY_DELIVERABLE(GuiEdgeSweep);

}  // namespace
