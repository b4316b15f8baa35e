// qxhost run: the scenario language. One command a line; words split at blanks, "quoted texts"
// with \n \t \r \" \\ \xNN \uXXXX escapes; '#' at the start of a word begins a comment. The
// commands are listed in the README. Every number is checked against its range before use, and
// every refusal of the host library is a script error that names the line.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "qx_host.h"
#include "qx_platform_control.h"
#include "qxhost_commands.h"
#include "qxhost_context.h"
#include "qxhost_text.h"

namespace qxhost {

namespace {

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Limits that keep a script from asking for more than a test session needs.
constexpr int64_t kMaxSamples = 10'000'000;  // per process command
constexpr int32_t kMaxBlock = 65536;
constexpr int32_t kMaxIdle = 1'000'000;
constexpr size_t kMaxList = 65536;  // values in one list or rand sequence

struct Token {
  std::string text;     // 8-bit form (units above 0xFF make `wide_only` true)
  std::u16string wide;  // 16-bit form
  bool wide_only = false;
};

unsigned hex_digits(const std::string& line, size_t& i, int count) {
  unsigned v = 0;
  for (int k = 0; k < count; ++k, ++i) {
    char c = i < line.size() ? line[i] : '\0';
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) throw ScriptError("bad escape: expected " + std::to_string(count) + " hex digits");
    v = v * 16 + static_cast<unsigned>(d);
  }
  return v;
}

std::vector<Token> tokenize(const std::string& line) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    if (c == '#') break;
    Token t;
    auto add = [&t](unsigned unit) {
      t.wide += static_cast<char16_t>(unit);
      if (unit > 0xFF) t.wide_only = true;
      t.text += static_cast<char>(unit > 0xFF ? '?' : unit);
    };
    if (c != '"') {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t')
        add(static_cast<unsigned char>(line[i++]));
      out.push_back(std::move(t));
      continue;
    }
    ++i;
    for (;;) {
      if (i >= line.size()) throw ScriptError("unterminated quoted text");
      c = line[i++];
      if (c == '"') break;
      if (c != '\\') {
        add(static_cast<unsigned char>(c));
        continue;
      }
      char e = i < line.size() ? line[i++] : '\0';
      switch (e) {
        case 'n':
          add('\n');
          break;
        case 't':
          add('\t');
          break;
        case 'r':
          add('\r');
          break;
        case '"':
          add('"');
          break;
        case '\\':
          add('\\');
          break;
        case 'x':
          add(hex_digits(line, i, 2));
          break;
        case 'u':
          add(hex_digits(line, i, 4));
          break;
        default:
          throw ScriptError(std::string("unknown escape \\") + e);
      }
    }
    if (i < line.size() && line[i] != ' ' && line[i] != '\t')
      throw ScriptError("a quoted text must be followed by a blank");
    out.push_back(std::move(t));
  }
  return out;
}

// The words of one command, read left to right with checks.
class Args {
 public:
  explicit Args(const std::vector<Token>& t) : t_(t) {}
  bool more() const { return i_ < t_.size(); }
  const std::string& peek() const { return t_[i_].text; }
  // Consumes the next word when it is `keyword`.
  bool take(const char* keyword) {
    if (more() && t_[i_].text == keyword) {
      ++i_;
      return true;
    }
    return false;
  }
  const Token& token(const char* what) {
    if (!more()) throw ScriptError(std::string("missing ") + what);
    return t_[i_++];
  }
  // An 8-bit text.
  const std::string& text(const char* what) {
    const Token& t = token(what);
    if (t.wide_only) throw ScriptError(std::string(what) + ": \\u above 00FF in an 8-bit text");
    return t.text;
  }
  int64_t integer(const char* what, int64_t lo, int64_t hi) {
    const std::string& s = text(what);
    errno = 0;
    char* end = nullptr;
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    long long v = std::strtoll(s.c_str(), &end, hex ? 16 : 10);
    if (s.empty() || *end != '\0' || s[0] == ' ')
      throw ScriptError(what + std::string(": not an integer: ") + quoted(s));
    if (errno == ERANGE || v < lo || v > hi)
      throw ScriptError(what + std::string(": ") + s + " is out of range " + std::to_string(lo) +
                        ".." + std::to_string(hi));
    return v;
  }
  int32_t int32(const char* what, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) {
    return static_cast<int32_t>(integer(what, lo, hi));
  }
  // A float; "nan", "inf" and "-inf" are allowed, finite values beyond the float range are not.
  float number(const char* what) {
    const std::string& s = text(what);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0' || s[0] == ' ')
      throw ScriptError(what + std::string(": not a number: ") + quoted(s));
    if (std::isfinite(v) && std::fabs(v) > 3.4028234663852886e38)
      throw ScriptError(what + std::string(": ") + s + " is beyond the float range");
    return static_cast<float>(v);
  }
  bool flag(const char* what) {
    const std::string& s = text(what);
    if (s == "true" || s == "1" || s == "on") return true;
    if (s == "false" || s == "0" || s == "off") return false;
    throw ScriptError(what + std::string(": expected true or false, got ") + quoted(s));
  }
  // One of `words`; returns its position.
  size_t choice(const char* what, std::initializer_list<const char*> words) {
    const std::string& s = text(what);
    size_t k = 0;
    std::string all;
    for (const char* w : words) {
      if (s == w) return k;
      all += (k++ ? "|" : "") + std::string(w);
    }
    throw ScriptError(what + std::string(": expected ") + all + ", got " + quoted(s));
  }
  void done() const {
    if (more()) throw ScriptError("unexpected " + quoted(t_[i_].text));
  }

 private:
  const std::vector<Token>& t_;
  size_t i_ = 0;
};

bool is_name(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
      return false;
  return true;
}

int32_t state_word(Args& a) {
  const std::string& s = a.peek();
  for (int32_t st = ST_STATIC; st <= ST_STREAMING; ++st)
    if (s == qx::state_name(st)) return a.text("state"), st;
  if (s == "static") return a.text("state"), ST_STATIC;
  if (s == "one-change") return a.text("state"), ST_ONE_CHANGE;
  if (s == "streaming") return a.text("state"), ST_STREAMING;
  return a.int32("state", ST_STATIC, ST_STREAMING);
}

class Session {
 public:
  explicit Session(std::string module_dir)
      : host_(new qx::Host), module_dir_(std::move(module_dir)) {
    doing().host = host_.get();
  }
  // The host closes the parts still open: calls into modules that a crash report must still see.
  ~Session() {
    host_.reset();
    doing().host = nullptr;
  }

  void execute(const std::vector<Token>& words);
  // Faults the host found since the last call, as output lines.
  void show_faults() {
    const auto& f = host_->faults();
    for (; faults_shown_ < f.size(); ++faults_shown_)
      std::printf("fault: %s\n", f[faults_shown_].c_str());
  }
  bool faulted() const { return !host_->ok(); }

 private:
  struct Seen {  // records already forgotten, per kind
    size_t states = 0, texts = 0, sleeps = 0, midi = 0;
  };
  std::string resolve(const std::string& file) const;
  qx::Instance& inst(Args& a);
  qx::Gui& gui(Args& a, qx::Instance*& m);
  qx::Dsp& dsp(Args& a, qx::Instance*& m);
  void cmd_load(Args& a);
  void cmd_new(Args& a);
  void cmd_edit(Args& a);
  void cmd_value(Args& a);
  void cmd_input(Args& a);
  void cmd_process(Args& a);
  void cmd_platform(const std::string& verb, Args& a);
  void cmd_print(Args& a);
  void print_gui_pin(const std::string& name, const qx::Gui& g, int32_t pin, int what);
  void print_log(Args& a);

  std::unique_ptr<qx::Host> host_;
  std::string module_dir_;
  std::string current_;                       // the name of the instance the command names
  std::map<std::string, std::string> files_;  // load alias -> path
  std::map<std::string, qx::Instance*> insts_;
  std::map<std::string, Seen> seen_;
  std::map<std::string, size_t> marks_;
  size_t last_mark_ = 0;
  size_t faults_shown_ = 0;
};

std::string Session::resolve(const std::string& file) const {
  auto it = files_.find(file);
  if (it != files_.end()) return it->second;
  if (file.find('/') != std::string::npos || file.find('\\') != std::string::npos ||
      (file.size() > 4 && file.compare(file.size() - 4, 4, ".qxm") == 0))
    return file;
  if (module_dir_.empty())
    throw ScriptError("no module folder to find " + quoted(file) + " in (use --modules)");
  return module_dir_ + "/" + file + ".qxm";
}

qx::Instance& Session::inst(Args& a) {
  const std::string& name = a.text("instance");
  auto it = insts_.find(name);
  if (it == insts_.end()) throw ScriptError("no instance named " + quoted(name));
  current_ = name;
  return *it->second;
}

qx::Gui& Session::gui(Args& a, qx::Instance*& m) {
  m = &inst(a);
  if (!m->gui().exists()) throw ScriptError(current_ + " has no GUI part");
  return m->gui();
}

qx::Dsp& Session::dsp(Args& a, qx::Instance*& m) {
  m = &inst(a);
  if (!m->dsp().exists()) throw ScriptError(current_ + " has no DSP part");
  return m->dsp();
}

void Session::cmd_load(Args& a) {
  const std::string& file = a.text("file");
  std::string alias = file;
  if (a.take("as")) alias = a.text("name");
  a.done();
  if (!is_name(alias)) {
    // A path loads under its file name without folder and extension.
    size_t slash = alias.find_last_of("/\\");
    alias = alias.substr(slash == std::string::npos ? 0 : slash + 1);
    if (alias.size() > 4 && alias.compare(alias.size() - 4, 4, ".qxm") == 0)
      alias.resize(alias.size() - 4);
  }
  const std::string path = resolve(file);
  doing().file = path;
  host_->load(path);
  files_[alias] = path;
}

void Session::cmd_new(Args& a) {
  const std::string name = a.text("instance name");
  if (!is_name(name) || name == "log" || name == "clock")
    throw ScriptError(quoted(name) +
                      " cannot name an instance (letters, digits, _ - . ; not log or clock)");
  if (insts_.count(name)) throw ScriptError("instance " + quoted(name) + " exists already");
  const std::string path = resolve(a.text("file"));
  int32_t type = 0, pins = -1;
  qx::Parts parts = qx::Parts::Both;
  while (a.more()) {
    if (a.take("type"))
      type = a.int32("type", 0, qx::Library::kMaxTypes);
    else if (a.take("pins"))
      pins = a.int32("pin count", 0, qx::Host::kMaxPins);
    else
      parts = static_cast<qx::Parts>(a.choice("parts", {"both", "dsp", "gui"}));
  }
  doing().file = path;
  qx::Instance& m = host_->add(path, type, parts);
  insts_[name] = &m;
  if (pins >= 0) {
    if (m.dsp().exists() && !m.dsp().closed()) m.dsp().set_pin_count(pins);
    if (m.gui().exists()) m.gui().set_pin_count(pins);
  }
}

void Session::print_gui_pin(const std::string& name, const qx::Gui& g, int32_t pin, int what) {
  const qx::GuiPin& p = g.pins()[static_cast<size_t>(pin)];
  const std::string head = name + " gui " + std::to_string(pin);
  if ((what == 0 || what == 1) && (p.is_float() || p.is_int()))
    std::printf("%s value %s\n", head.c_str(),
                p.is_float() ? float_text(p.fvalue).c_str() : std::to_string(p.ivalue).c_str());
  if (what == 0 || what == 2) std::printf("%s text %s\n", head.c_str(), quoted(p.text).c_str());
  if ((what == 0 && !p.extra.empty()) || what == 3)
    std::printf("%s extra %s\n", head.c_str(), quoted(p.extra).c_str());
}

int32_t gui_pin(Args& a, const qx::Gui& g) {
  const int32_t pin = a.int32("GUI pin", 0, qx::Host::kMaxPins * 2);
  if (static_cast<size_t>(pin) >= g.pins().size())
    throw ScriptError("no GUI pin " + std::to_string(pin) + " (the part has " +
                      std::to_string(g.pins().size()) + ")");
  return pin;
}

int32_t dsp_pin(Args& a, const qx::Dsp& d) {
  const int32_t id = a.int32("DSP pin id", 0, qx::Host::kMaxPins);
  if (!d.pin(id))
    throw ScriptError("no DSP pin " + std::to_string(id) + " (the part has " +
                      std::to_string(d.pin_count()) + ")");
  return id;
}

void Session::cmd_edit(Args& a) {
  qx::Instance* m;
  qx::Gui& g = gui(a, m);
  const int32_t pin = gui_pin(a, g);
  const qx::GuiPin& p = g.pins()[static_cast<size_t>(pin)];
  if (a.take("extra")) {
    std::u16string v = a.token("extra text").wide;
    a.done();
    g.set_extra(pin, v);
  } else if (a.more() && a.peek() == "text" && (a.take("text"), a.more())) {
    std::string v = a.text("text");
    a.done();
    g.set_text(pin, v);
  } else if (p.is_float()) {
    float v = a.number("value");
    a.done();
    g.set_float(pin, v);
  } else if (p.type == DT_BOOLEAN) {
    bool v = a.flag("value");
    a.done();
    g.set_bool(pin, v);
  } else if (p.is_int()) {
    int32_t v = a.int32("value");
    a.done();
    g.set_int(pin, v);
  } else {
    // A text pin: the word is the text ("edit x 0 text" sets the text "text").
    std::string v = a.more() ? a.text("text") : std::string("text");
    a.done();
    g.set_text(pin, v);
  }
}

void Session::cmd_value(Args& a) {
  qx::Instance* m;
  qx::Dsp& d = dsp(a, m);
  const int32_t id = dsp_pin(a, d);
  const int32_t type = d.pin(id)->type;
  if (type == DT_FSAMPLE)
    throw ScriptError("DSP pin " + std::to_string(id) + " is an audio pin: use input");
  const bool as_text =
      (a.more() && a.peek() == "text" && (a.take("text"), a.more())) ||
      (type != DT_FLOAT32 && type != DT_INT32 && type != DT_BOOLEAN && type != DT_CHOICE);
  std::string text;
  float f = 0.0f;
  int32_t i = 0;
  if (as_text)
    text = a.text("text");
  else if (type == DT_FLOAT32)
    f = a.number("value");
  else if (type == DT_BOOLEAN)
    i = a.flag("value");
  else
    i = a.int32("value");
  const int32_t state = a.more() ? state_word(a) : ST_ONE_CHANGE;
  a.done();
  if (as_text)
    d.set_text(id, text, state);
  else if (type == DT_FLOAT32)
    d.set_float(id, f, state);
  else if (type == DT_BOOLEAN)
    d.set_bool(id, i != 0, state);
  else if (type == DT_CHOICE)
    d.set_choice(id, i, state);
  else
    d.set_int(id, i, state);
}

void Session::cmd_input(Args& a) {
  qx::Instance* m;
  qx::Dsp& d = dsp(a, m);
  const int32_t id = dsp_pin(a, d);
  switch (a.choice("signal", {"const", "list", "ramp"})) {
    case 0: {
      float v = a.number("value");
      a.done();
      d.set_input(id, qx::constant(v));
      break;
    }
    case 1: {
      std::vector<float> s;
      while (a.more()) {
        if (s.size() >= kMaxList)
          throw ScriptError("more than " + std::to_string(kMaxList) + " samples");
        s.push_back(a.number("sample"));
      }
      d.set_input(id, qx::samples(std::move(s)));
      break;
    }
    default: {
      float start = a.number("start");
      float step = a.number("step");
      a.done();
      d.set_input(id, qx::ramp(start, step));
    }
  }
}

void Session::cmd_process(Args& a) {
  qx::Instance* m = nullptr;
  qx::Dsp* d = nullptr;
  if (a.more() && !std::isdigit(static_cast<unsigned char>(a.peek()[0]))) d = &dsp(a, m);
  const uint32_t n = static_cast<uint32_t>(a.integer("samples", 0, kMaxSamples));
  uint32_t block = 0;
  if (a.take("block")) block = static_cast<uint32_t>(a.integer("block", 1, kMaxBlock));
  a.done();
  if (d)
    d->run(n, block);
  else
    host_->run(n, block);
}

void Session::cmd_platform(const std::string& verb, Args& a) {
  if (verb == "key") {
    int32_t vk = a.int32("key code", 0, 255);
    size_t how = a.choice("key action", {"down", "up", "press"});
    a.done();
    if (how == 2)
      qxp_ctl_press_key(vk);
    else
      qxp_ctl_set_key(vk, how == 0);
  } else if (verb == "clock") {
    size_t how = a.choice("clock action", {"set", "advance", "real"});
    int32_t ms = how == 2 ? 0 : a.int32("milliseconds");
    a.done();
    if (how == 0)
      qxp_ctl_set_clock(ms);
    else if (how == 1)
      qxp_ctl_advance_clock(ms);
    else
      qxp_ctl_real_clock();
  } else if (verb == "rand") {
    std::vector<int32_t> v;
    while (a.more()) {
      if (v.size() >= kMaxList)
        throw ScriptError("more than " + std::to_string(kMaxList) + " values");
      v.push_back(a.int32("rand value"));
    }
    qxp_ctl_set_rand_sequence(v.data(), static_cast<int32_t>(v.size()));
  } else if (verb == "time") {
    int64_t seconds = a.integer("seconds", INT64_MIN, INT64_MAX);
    int32_t zone = a.more() ? a.int32("UTC offset", -86400, 86400) : 0;
    a.done();
    qxp_ctl_set_time(seconds, zone);
  } else {  // module
    const std::string name = a.text("module name");
    size_t how = a.choice("module state", {"loaded", "unloaded"});
    a.done();
    qxp_ctl_set_module_loaded(name.c_str(), how == 0);
  }
  if (!qxp_ctl_available()) throw ScriptError(verb + ": the platform cannot be steered here");
}

void Session::print_log(Args& a) {
  size_t from = last_mark_;
  qx::Filter f;
  while (a.more()) {
    if (a.take("name")) {
      f.name = a.text("call name");
    } else if (a.take("inst")) {
      f.of(inst(a).number());
    } else {
      const std::string& mark = a.text("mark");
      auto it = marks_.find(mark);
      if (it == marks_.end()) throw ScriptError("no mark named " + quoted(mark));
      from = it->second;
    }
  }
  std::vector<std::string> lines = host_->log().lines(from, f);
  if (lines.empty()) std::printf("log: no calls\n");
  for (const std::string& l : lines) std::printf("%s\n", l.c_str());
}

void Session::cmd_print(Args& a) {
  if (a.take("log")) return print_log(a);
  if (a.take("clock")) {
    a.done();
    std::printf("clock %u\n", host_->clock());
    return;
  }
  const std::string name = a.more() ? a.peek() : std::string();
  qx::Instance& m = inst(a);
  const size_t what = a.choice("what", {"gui", "pins", "dsp", "states", "texts", "sleeps", "midi",
                                        "output", "idle", "asleep"});
  const char* n = name.c_str();
  Seen& seen = seen_[name];
  qx::Dsp& d = m.dsp();
  if (what >= 2 && what != 8 && !d.exists()) throw ScriptError(name + " has no DSP part");
  if ((what <= 1 || what == 8) && !m.gui().exists()) throw ScriptError(name + " has no GUI part");
  switch (what) {
    case 0: {
      const int32_t pin = gui_pin(a, m.gui());
      int part =
          a.more() ? static_cast<int>(a.choice("pin fact", {"value", "text", "extra"})) + 1 : 0;
      a.done();
      print_gui_pin(name, m.gui(), pin, part);
      break;
    }
    case 1:
      a.done();
      for (size_t p = 0; p < m.gui().pins().size(); ++p)
        print_gui_pin(name, m.gui(), static_cast<int32_t>(p), 0);
      break;
    case 2: {
      const int32_t id = dsp_pin(a, d);
      a.done();
      const int32_t type = d.pin(id)->type;
      if (type == DT_FSAMPLE)
        throw ScriptError("DSP pin " + std::to_string(id) + " is an audio pin: use print output");
      if (type == DT_FLOAT32)
        std::printf("%s dsp %d value %s\n", n, id, float_text(d.read_float(id)).c_str());
      else if (type == DT_INT32 || type == DT_BOOLEAN || type == DT_CHOICE)
        std::printf("%s dsp %d value %d\n", n, id,
                    type == DT_CHOICE ? d.read_choice(id) : d.read_int(id));
      else
        std::printf("%s dsp %d text %s\n", n, id, quoted(d.read_text(id)).c_str());
      break;
    }
    case 3:
      a.done();
      if (seen.states == d.statuses().size()) std::printf("%s states none\n", n);
      for (size_t i = seen.states; i < d.statuses().size(); ++i) {
        const qx::PinStatus& s = d.statuses()[i];
        std::printf("%s state %d %s @%u\n", n, s.pin, qx::state_name(s.state).c_str(), s.clock);
      }
      break;
    case 4:
      a.done();
      if (seen.texts == d.texts().size()) std::printf("%s texts none\n", n);
      for (size_t i = seen.texts; i < d.texts().size(); ++i) {
        const qx::OutputText& t = d.texts()[i];
        std::printf("%s text %d %s @%u\n", n, t.pin, quoted(t.text).c_str(), t.clock);
      }
      break;
    case 5:
      a.done();
      if (seen.sleeps == d.sleeps().size()) std::printf("%s sleeps none\n", n);
      for (size_t i = seen.sleeps; i < d.sleeps().size(); ++i)
        std::printf("%s sleep @%u\n", n, d.sleeps()[i]);
      break;
    case 6:
      a.done();
      if (seen.midi == d.midi().size()) std::printf("%s midi none\n", n);
      for (size_t i = seen.midi; i < d.midi().size(); ++i) {
        const qx::Midi& x = d.midi()[i];
        std::printf("%s midi %d 0x%08X @%u\n", n, x.pin, static_cast<uint32_t>(x.message), x.clock);
      }
      break;
    case 7: {
      const int32_t id = dsp_pin(a, d);
      const std::vector<float>& s = d.output(id);
      const size_t from =
          a.more() ? static_cast<size_t>(a.integer("first sample", 0, kMaxSamples)) : 0;
      const bool counted = a.more();
      size_t count = counted ? static_cast<size_t>(a.integer("sample count", 0, kMaxSamples)) : 0;
      a.done();
      if (from > s.size() || (counted && count > s.size() - from))
        throw ScriptError("output " + std::to_string(id) + " has " + std::to_string(s.size()) +
                          " samples");
      if (!counted) count = s.size() - from;
      std::string line =
          name + " output " + std::to_string(id) + " from " + std::to_string(from) + ":";
      for (size_t i = from; i < from + count; ++i) line += " " + float_text(s[i]);
      std::printf("%s\n", line.c_str());
      break;
    }
    case 8:
      a.done();
      std::printf("%s idle %s\n", n, m.gui().idle_on() ? "on" : "off");
      break;
    default:
      a.done();
      std::printf("%s asleep %s\n", n, d.asleep() ? "yes" : "no");
  }
}

void Session::execute(const std::vector<Token>& words) {
  if (words.empty()) return;
  Args a(words);
  const std::string verb = a.text("command");
  qx::Instance* m = nullptr;
  if (verb == "load") return cmd_load(a);
  if (verb == "new") return cmd_new(a);
  if (verb == "edit") return cmd_edit(a);
  if (verb == "value") return cmd_value(a);
  if (verb == "input") return cmd_input(a);
  if (verb == "process") return cmd_process(a);
  if (verb == "print") return cmd_print(a);
  if (verb == "key" || verb == "clock" || verb == "rand" || verb == "time" || verb == "module")
    return cmd_platform(verb, a);
  if (verb == "rate") {
    qx::Dsp& d = dsp(a, m);
    float hz = a.number("sample rate");
    a.done();
    if (!(hz > 0.0f) || std::isinf(hz)) throw ScriptError("sample rate must be above 0");
    d.set_sample_rate(hz);
  } else if (verb == "block") {
    qx::Dsp& d = dsp(a, m);
    int32_t n = a.int32("block size", 1, kMaxBlock);
    a.done();
    d.set_block_size(n);
  } else if (verb == "pins") {
    m = &inst(a);
    size_t part = a.choice("part", {"dsp", "gui"});
    int32_t n = a.int32("pin count", 0, qx::Host::kMaxPins);
    a.done();
    if (part == 0)
      m->dsp().set_pin_count(n);
    else
      m->gui().set_pin_count(n);
  } else if (verb == "open") {
    qx::Dsp& d = dsp(a, m);
    a.done();
    d.open();
  } else if (verb == "init") {
    qx::Gui& g = gui(a, m);
    bool flag = a.more() ? a.flag("flag") : false;
    a.done();
    g.init(flag);
  } else if (verb == "start") {
    m = &inst(a);
    a.done();
    m->start();
  } else if (verb == "close") {
    m = &inst(a);
    size_t part = a.more() ? a.choice("part", {"dsp", "gui"}) + 1 : 0;
    a.done();
    if (part != 1 && m->gui().exists() && !m->gui().closed()) m->gui().close();
    if (part != 2 && m->dsp().exists() && !m->dsp().closed()) m->dsp().close();
  } else if (verb == "echo") {
    qx::Gui& g = gui(a, m);
    size_t e = a.choice("echo rule", {"normal", "always", "onchange", "off"});
    a.done();
    g.set_echo(static_cast<qx::Echo>(e));
  } else if (verb == "idle") {
    qx::Gui& g = gui(a, m);
    int32_t n = a.more() ? a.int32("idle calls", 0, kMaxIdle) : 1;
    a.done();
    g.idle(n);
  } else if (verb == "notify" || verb == "connect" || verb == "disconnect") {
    qx::Gui& g = gui(a, m);
    int32_t pin = a.int32("GUI pin");  // unknown pins are passed on, as a host may
    a.done();
    if (verb == "notify")
      g.notify(pin);
    else if (verb == "connect")
      g.connect(pin);
    else
      g.disconnect(pin);
  } else if (verb == "message" || verb == "dspnotify") {
    // GUI_MODULE_MSG or MOD_GUI_NOTIFY; ptr is the text when one is given, else null.
    if (verb == "message")
      gui(a, m);
    else
      dsp(a, m);
    int32_t value = a.int32("value"), index = a.int32("index");
    const bool has_text = a.more();
    std::string text = has_text ? a.text("text") : std::string();
    a.done();
    void* ptr = has_text ? &text[0] : nullptr;
    if (verb == "message")
      m->gui().message(value, index, ptr);
    else
      m->dsp().notify(value, index, ptr);
  } else if (verb == "mouse") {
    qx::Gui& g = gui(a, m);
    size_t how = a.choice("mouse action", {"down", "up", "move"});
    int32_t x = a.int32("x"), y = a.int32("y");
    uint32_t flags = a.more() ? static_cast<uint32_t>(a.integer("flags", 0, UINT32_MAX)) : 0;
    a.done();
    if (how == 0)
      g.mouse_down(x, y, flags);
    else if (how == 1)
      g.mouse_up(x, y, flags);
    else
      g.mouse_move(x, y, flags);
  } else if (verb == "paint") {
    qx::Gui& g = gui(a, m);
    a.done();
    g.paint();
  } else if (verb == "window") {
    qx::Gui& g = gui(a, m);
    size_t how = a.choice("window action", {"open", "close"});
    a.done();
    if (how == 0)
      g.window_open();
    else
      g.window_close();
  } else if (verb == "findfile") {
    qx::Gui& g = gui(a, m);
    const Token& t = a.token("answer");
    a.done();
    if (t.text == "default" && !t.wide_only)
      g.clear_find_file();
    else
      g.set_find_file(t.wide);
  } else if (verb == "query25") {
    qx::Gui& g = gui(a, m);
    int32_t v = a.int32("answer");
    a.done();
    g.set_query25(v);
  } else if (verb == "connected") {
    qx::Dsp& d = dsp(a, m);
    int32_t id = dsp_pin(a, d);
    int32_t answer = a.int32("answer");
    a.done();
    d.set_connected(id, answer);
  } else if (verb == "state") {
    qx::Dsp& d = dsp(a, m);
    int32_t id = dsp_pin(a, d);
    int32_t st = state_word(a);
    if (a.take("at")) {
      uint32_t clock = static_cast<uint32_t>(a.integer("clock", 0, UINT32_MAX));
      a.done();
      d.set_state(id, st, clock);
    } else {
      a.done();
      d.set_state(id, st);
    }
  } else if (verb == "event") {
    qx::Dsp& d = dsp(a, m);
    QxEvent e{};
    e.time_stamp = host_->clock();
    const std::string& k = a.peek();
    e.event_kind = k == "pin-status" ? (a.text("kind"), EVT_PIN_STATUS)
                   : k == "midi"     ? (a.text("kind"), EVT_MIDI)
                                     : a.int32("event kind");
    e.int_value1 = a.int32("int_value1");
    e.int_value2 = a.int32("int_value2");
    e.ptr_value = static_cast<intptr_t>(a.integer("ptr_value", 0, INT32_MAX));
    if (a.take("at")) e.time_stamp = static_cast<uint32_t>(a.integer("clock", 0, UINT32_MAX));
    a.done();
    d.queue_event(e);
  } else if (verb == "route") {
    qx::Dsp& d = dsp(a, m);
    int32_t id = dsp_pin(a, d);
    int32_t to = a.take("none") ? -1 : a.int32("GUI pin", 0, qx::Host::kMaxPins * 2);
    a.done();
    d.route_text(id, to);
  } else if (verb == "call") {
    qx::Dsp& d = dsp(a, m);
    int32_t offset = a.int32("offset", 0, kMaxBlock), count = a.int32("count", 0, kMaxBlock);
    a.done();
    d.process_call(offset, count);
  } else if (verb == "resume") {
    qx::Dsp& d = dsp(a, m);
    int32_t index = a.more() ? a.int32("index") : 0;
    a.done();
    d.resume(index);
  } else if (verb == "sleepers") {
    bool on = a.flag("on or off");
    a.done();
    host_->set_process_sleepers(on);
  } else if (verb == "pump") {
    a.done();
    host_->pump();
  } else if (verb == "clones") {
    std::vector<qx::Instance*> group;
    while (a.more()) group.push_back(&inst(a));
    if (group.empty()) throw ScriptError("missing instance");
    host_->clone_group(group);
  } else if (verb == "forget") {
    const std::string name = a.more() ? a.peek() : std::string();
    qx::Dsp& d = dsp(a, m);
    a.done();
    seen_[name] = Seen{d.statuses().size(), d.texts().size(), d.sleeps().size(), d.midi().size()};
    d.clear_outputs();
  } else if (verb == "mark") {
    std::string name = a.more() ? a.text("mark name") : std::string();
    a.done();
    last_mark_ = host_->log().mark();
    if (!name.empty()) marks_[name] = last_mark_;
  } else if (verb == "dispatch") {
    const std::string name = a.more() ? a.peek() : std::string();
    m = &inst(a);
    size_t part = a.choice("part", {"dsp", "gui"});
    int32_t op = a.int32("opcode");
    intptr_t index = a.more() ? a.int32("index") : 0;
    intptr_t value = a.more() ? a.int32("value") : 0;
    float opt = a.more() ? a.number("opt") : 0.0f;
    a.done();
    const intptr_t r = part == 0 ? m->dsp().dispatch(op, index, value, nullptr, opt)
                                 : m->gui().dispatch(op, index, value, nullptr, opt);
    std::printf("%s %s %s = %lld\n", name.c_str(), part == 0 ? "dsp" : "gui",
                (part == 0 ? qx::dsp_dispatch_name(op) : qx::gui_dispatch_name(op)).c_str(),
                static_cast<long long>(r));
  } else {
    throw ScriptError("unknown command " + quoted(verb));
  }
}

}  // namespace

int run_script(const std::string& script, const std::string& module_dir) {
  std::ifstream file;
  const bool from_stdin = script == "-";
  if (!from_stdin) {
    file.open(script, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "qxhost: %s: cannot open the script\n", script.c_str());
      return 1;
    }
  }
  std::istream& in = from_stdin ? std::cin : file;
  const std::string label = from_stdin ? "<stdin>" : script;
  Session s(module_dir);
  std::string line;
  int number = 0;
  int status = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = label + ":" + std::to_string(number);
    doing().where = where;
    try {
      s.execute(tokenize(line));
    } catch (const std::exception& e) {
      s.show_faults();
      std::fflush(stdout);
      std::fprintf(stderr, "qxhost: %s: %s\n", where.c_str(), e.what());
      status = 1;
      break;
    }
    s.show_faults();
    std::fflush(stdout);
  }
  doing().where = label + ": at the end";
  if (status == 0 && s.faulted()) {
    std::fprintf(stderr, "qxhost: %s: the host found faults (shown as \"fault:\" lines)\n",
                 label.c_str());
    status = 1;
  }
  return status;
}

}  // namespace qxhost
