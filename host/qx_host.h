// The test host: loads module files, creates their DSP and GUI parts, drives them and answers
// every callback. One Host stands for one patch: one sample clock, one call log, any number of
// module instances.
//
//   qx::Host host;
//   qx::Instance& m = host.add(qx_test::module_path("keepalive"));
//   m.dsp().open();                       // rate, block size, MOD_OPEN
//   m.dsp().set_input(0, qx::ramp(0.0f, 0.25f));
//   m.dsp().run(256, 64);                 // 4 blocks of 64, events at their clocks
//   EXPECT_EQ(m.dsp().output(1)[10], 2.5f);
//
// Nothing here throws through module code: a fault found inside a callback (a runaway echo, a
// null entry) is recorded in Host::faults() and the call answered with 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qx_library.h"
#include "qx_log.h"

namespace qx {

class Host;
class Instance;
class Gui;
struct PartContext;
struct Callbacks;

// What a DSP input pin carries, by absolute sample clock t.
struct Signal {
  enum Form { Constant, Samples, Ramp } form = Constant;
  float value = 0.0f;          // Constant: the value; Ramp: the value at t = 0
  float step = 0.0f;           // Ramp: added per sample
  std::vector<float> samples;  // Samples: samples[t]; past the end the last one holds (0 if none)
  float at(uint32_t t) const;
};
Signal constant(float v);
Signal samples(std::vector<float> s);
Signal ramp(float start, float step);

// Records of what a DSP part sent.
struct PinStatus {
  int32_t pin;
  int32_t state;
  uint32_t clock;  // the clock the module gave (may lie in the future)
};
struct Midi {
  int32_t pin;
  int32_t message;
  uint32_t clock;
};
struct OutputText {
  int32_t pin;
  std::string text;  // bytes as sent, 0x80..0xFF included
  uint32_t clock;    // the host's clock answer at the time of the call
};

// How a module's write to its own GUI pin is answered with GUI_PIN_VALUE_CHANGE.
enum class Echo {
  Normal,    // every write, except an unchanged value while that pin's notice is in progress
  Always,    // every write
  OnChange,  // only writes that change the value
  Off,       // never
};

// A GUI pin as the host keeps it.
struct GuiPin {
  int32_t type = DT_STRING;
  int32_t direction = DR_INPUT;
  int32_t flags = 0;
  std::string name;
  int32_t declared = -1;  // declared pin index, -1 for a pin added at run time or a repeat
  bool added = false;     // made by GUIHOST_ADD_PIN
  int32_t ivalue = 0;     // DT_INT32, DT_CHOICE, DT_BOOLEAN (0 or 1)
  float fvalue = 0.0f;    // DT_FLOAT32
  std::string text;       // the pin's text: the text of a text pin, else the value ("%d", "%f")
  std::u16string extra;   // extra text (choice list of a DT_CHOICE pin)
  bool is_float() const { return type == DT_FLOAT32; }
  bool is_int() const { return type == DT_INT32 || type == DT_CHOICE || type == DT_BOOLEAN; }
};

// The DSP part of an instance. Pins are named by DSP pin id.
class Dsp {
 public:
  bool exists() const;  // makeModule made a DSP part (true also after close)
  bool is_open() const { return open_; }
  bool closed() const { return closed_; }

  // Before open: the answer to HOST_GET_PIN_COUNT (default: the qualifying declared pins; more
  // repeats the last declared pin when it has IO_AUTO_REPEAT), sample rate and block size.
  void set_pin_count(int32_t n);
  void set_sample_rate(float rate);
  void set_block_size(int32_t samples);
  int32_t pin_count() const { return pin_count_; }
  int32_t block_size() const { return block_size_; }
  float sample_rate() const { return sample_rate_; }

  // MOD_SET_SAMPLE_RATE, MOD_SET_BLOCK_SIZE, then MOD_OPEN. Input members get their declared
  // defaults (or what the test set) before MOD_OPEN; EVT_PIN_STATUS for every DSP input pin is
  // queued at the clock of open and delivered when processing starts.
  void open();
  void close();                        // MOD_CLOSE; the part is gone afterwards
  intptr_t resume(int32_t index = 0);  // MOD_RESUME
  intptr_t notify(int32_t value, int32_t index, void* ptr = nullptr);  // MOD_GUI_NOTIFY
  QXProcessInfo process_info();  // MOD_GET_PROCESS_INFO, copied
  intptr_t dispatch(int32_t opcode, intptr_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                    float opt = 0.0f);  // any opcode, logged

  // Declared pin of DSP pin id `id` (repeats give the last declared pin), or -1.
  int32_t declared_of(int32_t id) const;
  // DSP pin id of declared pin `index`, or -1.
  int32_t id_of(int32_t declared) const;
  const PinInfo* pin(int32_t id) const;  // the declared pin behind `id`, or null

  // Inputs. A signal fills the pin's buffer for every block; default constant 0.
  void set_input(int32_t id, Signal s);
  // A new stream state of an input: EVT_PIN_STATUS at `clock` (default: now). Before open it sets
  // the state that open reports (default ST_STATIC for audio pins, ST_ONE_CHANGE for values).
  void set_state(int32_t id, int32_t state);
  void set_state(int32_t id, int32_t state, uint32_t clock);
  // A new value of a value input: written to the member, then EVT_PIN_STATUS with `state`, both at
  // the next processing. Before open: the value open writes. Conversions are saturating.
  void set_float(int32_t id, float v, int32_t state = ST_ONE_CHANGE);
  void set_int(int32_t id, int32_t v, int32_t state = ST_ONE_CHANGE);
  void set_bool(int32_t id, bool v, int32_t state = ST_ONE_CHANGE);
  void set_choice(int32_t id, int32_t v, int32_t state = ST_ONE_CHANGE);
  void set_text(int32_t id, const std::string& v, int32_t state = ST_ONE_CHANGE);
  // Any event, delivered at its time_stamp (link is ignored).
  void queue_event(const QxEvent& e);

  // Members bound to pins, read now (0 / empty when the pin has no member); throws logic_error
  // once the part is closed, as the members went with the module object.
  float read_float(int32_t id) const;
  int32_t read_int(int32_t id) const;
  bool read_bool(int32_t id) const;
  int32_t read_choice(int32_t id) const;
  std::string read_text(int32_t id) const;

  // Processing: n samples in blocks of `block` (0 = the block size; at most the block size).
  // Each block fills the inputs, delivers due events at their clocks by splitting the block, and
  // appends the block to output(). Only this instance; Host::run processes all of them.
  void run(uint32_t n, uint32_t block = 0);
  // Exactly one process call (offset, count) on a block that starts at the current clock; due
  // events (at or before clock + offset) go first. The clock then advances by offset + count.
  void process_call(int32_t offset, int32_t count);
  // Samples an audio output produced (appended block by block), and the live pin buffer.
  const std::vector<float>& output(int32_t id) const;
  void clear_outputs();
  const float* buffer(int32_t id) const;

  // What the part sent.
  const std::vector<PinStatus>& statuses() const { return statuses_; }
  const std::vector<uint32_t>& sleeps() const { return sleeps_; }
  const std::vector<Midi>& midi() const { return midi_; }
  const std::vector<OutputText>& texts() const { return texts_; }
  const std::vector<QxEvent>& added_events() const { return added_events_; }
  bool asleep() const { return asleep_; }
  int64_t process_calls() const { return process_calls_; }

  // Which of the records above (and the output samples) the host keeps, for the whole run by
  // default. A user that will read no more of one switches it off: what it held is dropped and
  // nothing more is added, so a long run does not grow with it.
  enum Record : uint32_t {
    kStatuses = 1u << 0,
    kSleeps = 1u << 1,
    kMidi = 1u << 2,
    kTexts = 1u << 3,
    kAddedEvents = 1u << 4,
    kOutput = 1u << 5,
    kAllRecords = (1u << 6) - 1,
  };
  void keep_records(uint32_t which);
  uint32_t kept_records() const { return kept_; }
  bool keeps(Record r) const { return (kept_ & r) != 0; }

  // HOST_IS_PIN_CONNECTED answers (default 0).
  void set_connected(int32_t id, intptr_t answer);
  // Route HOST_SET_OUTPUT_TEXT of `id` to GUI pin `gui_pin` of the same instance (-1: nowhere),
  // as a wire in a patch would carry it. Default: the declared pin of `id` when that pin is a
  // panel pin as well (IO_UI_COMMUNICATION), else nowhere (the text only leaves the part).
  void route_text(int32_t id, int32_t gui_pin);

  QXMod_struct_base2* record() const { return record_; }

 private:
  friend class Host;
  friend class Instance;
  friend class Gui;
  friend struct Callbacks;
  struct Pin {
    int32_t declared = -1;
    int32_t type = DT_FLOAT32;
    int32_t direction = DR_INPUT;
    void* member = nullptr;
    float* buffer = nullptr;  // block_size floats in samples_, for DT_FSAMPLE pins
    std::vector<float> captured;
    Signal signal;
    int32_t state = ST_STATIC;
    intptr_t connected = 0;
    int32_t ivalue = 0;  // value inputs: the host's value (written before open)
    float fvalue = 0.0f;
    std::string text;       // storage of a text input the member points at
    std::string last_sent;  // last value carried to the GUI (shared DR_OUT pins)
    int32_t route = -2;     // -2 default route
  };
  struct Write {  // a member write that goes with a queued event
    bool present = false;
    int32_t id = 0;
    int32_t ivalue = 0;
    float fvalue = 0.0f;
    std::string text;
  };
  struct Pending {
    QxEvent event{};
    uint64_t seq = 0;
    Write write;
  };

  explicit Dsp(Instance& owner);

 public:
  ~Dsp();
  Dsp(const Dsp&) = delete;
  Dsp& operator=(const Dsp&) = delete;

 private:
  Pin& pin_at(int32_t id, const char* what);
  const Pin& pin_at(int32_t id, const char* what) const;
  void need_open(const char* what) const;
  void need_part(const char* what) const;
  void queue(const QxEvent& e, Write w);
  void queue_value(int32_t id, Write w, int32_t state);
  void apply(const Write& w);
  void point_members();
  void fill_inputs(uint32_t start, uint32_t samples);
  void capture(uint32_t from, uint32_t to);
  void deliver_due(uint32_t block_start, uint32_t upto, uint32_t position);
  bool has_event_before(uint32_t t, uint32_t& next) const;
  void call_process(uint32_t block_start, int32_t offset, int32_t count);
  void call_event(const Pending& p, bool late);
  void process_block(uint32_t start, uint32_t length);
  void reserve_capture(uint32_t n);
  void build_pins();
  uint32_t clock_answer() const;
  int32_t text_route(int32_t id) const;
  void collect_shared(Gui& g);
  static std::string snapshot(const Pin& p);

  Instance& owner_;
  QXMod_struct_base2* record_ = nullptr;  // null once closed
  std::unique_ptr<PartContext> ctx_;
  QXProcessEntry process_entry_ = nullptr;
  bool made_ = false, open_ = false, closed_ = false;
  int32_t pin_count_ = 0;
  bool pin_count_set_ = false;
  float sample_rate_ = 44100.0f;
  int32_t block_size_ = 64;
  std::vector<Pin> pins_;
  // The sample buffers of all pins, in one allocation with a gap between buffers, so that no
  // two buffers lie a multiple of 4 KiB apart (where a copy between them runs slow on x86).
  std::vector<float> samples_;
  std::vector<Pending> queue_;
  uint64_t queue_seq_ = 0;
  std::vector<PinStatus> statuses_;
  std::vector<uint32_t> sleeps_;
  std::vector<Midi> midi_;
  std::vector<OutputText> texts_;
  std::vector<QxEvent> added_events_;
  bool asleep_ = false;
  int64_t process_calls_ = 0;
  uint32_t kept_ = kAllRecords;
};

// The GUI part of an instance. Pins are named by GUI pin index: the declared pins in declared
// order (panel and DSP pins alike), then pins added with GUIHOST_ADD_PIN, then repeats.
class Gui {
 public:
  bool exists() const;  // makeModule made a GUI part (true also after close)
  bool closed() const { return closed_; }

  // GUI_INITIALISE with index 1 for true. GUIHOST_ADD_PIN during an initialise reuses, in order,
  // the pins added during an earlier one when type and direction match (a reload keeps its pins
  // and values); other added pins are appended.
  void init(bool flag = false);
  void close();  // GUI_CLOSE
  // GUI_IDLE up to n times, while the part keeps idle calls on; returns the calls made.
  int idle(int n = 1);
  bool idle_on() const { return idle_on_; }
  intptr_t notify(int32_t pin);                                         // GUI_PIN_VALUE_CHANGE
  intptr_t connect(int32_t pin);                                        // GUI_NEW_CONNECTION
  intptr_t disconnect(int32_t pin);                                     // GUI_DISCONNECT
  intptr_t message(int32_t value, int32_t index, void* ptr = nullptr);  // GUI_MODULE_MSG
  intptr_t paint(void* wnd = nullptr);
  intptr_t mouse_down(int32_t x, int32_t y, uint32_t flags = 0, void* wnd = nullptr);
  intptr_t mouse_up(int32_t x, int32_t y, uint32_t flags = 0, void* wnd = nullptr);
  intptr_t mouse_move(int32_t x, int32_t y, uint32_t flags = 0, void* wnd = nullptr);
  intptr_t window_open(void* wnd = nullptr);
  intptr_t window_close(void* wnd = nullptr);
  intptr_t dispatch(int32_t opcode, intptr_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                    float opt = 0.0f);

  // User edits: store, then GUI_PIN_VALUE_CHANGE always (extra texts: stored only).
  void set_int(int32_t pin, int32_t v);
  void set_float(int32_t pin, float v);
  void set_bool(int32_t pin, bool v);
  void set_text(int32_t pin, const std::string& v);
  void set_extra(int32_t pin, const std::u16string& v);
  // An 8-bit text, widened through the platform's code page as a module's extra text is.
  void set_extra(int32_t pin, const std::string& v);
  // A text stored as loading a patch stores it: no GUI_PIN_VALUE_CHANGE, nothing carried to the
  // DSP part (for a module's reload, GUI_INITIALISE with index 1, to find). load_int and
  // load_float store a value the same way.
  void load_text(int32_t pin, const std::string& v);
  void load_int(int32_t pin, int32_t v);
  void load_float(int32_t pin, float v);
  // Reads (unknown pins: 0 / empty).
  int32_t int_value(int32_t pin) const;
  float float_value(int32_t pin) const;
  bool bool_value(int32_t pin) const;
  std::string text(int32_t pin) const;
  std::u16string extra(int32_t pin) const;
  // Narrowed through the platform's code page, as a module reads it ('?' outside the code page).
  std::string extra_text(int32_t pin) const;
  const std::vector<GuiPin>& pins() const { return pins_; }
  int32_t added_pins() const;

  // GUIHOST_GET_PIN_COUNT answer; default the number of pins. Growing it adds repeats of the last
  // declared pin to the store.
  int32_t pin_count() const;
  void set_pin_count(int32_t n);

  void set_echo(Echo e) { echo_ = e; }
  Echo echo() const { return echo_; }
  bool captured() const { return captured_; }
  // GUIHOST_FIND_FILE answer (default: the name asked for) and GUIHOST_QUERY_25 answer.
  void set_find_file(const std::u16string& answer);
  void clear_find_file();
  // With `on`, an answer as long as the buffer or longer fills it to its last unit and leaves no
  // terminator, as a host that copies without bounds care would.
  void set_find_file_unterminated(bool on) { find_file_unterminated_ = on; }
  void set_query25(intptr_t answer) { query25_ = answer; }
  // GUIHOST_GET_EXTRA_DATA answers `answer` for the length of every extra text, as a host that
  // misreports it (the texts written stay the true ones, cut to the buffer asked with).
  void set_extra_length(intptr_t answer) {
    extra_length_set_ = true;
    extra_length_ = answer;
  }

  QXGUI_struct_base* record() const { return record_; }

 private:
  friend class Host;
  friend class Instance;
  friend class Dsp;
  friend struct Callbacks;
  explicit Gui(Instance& owner);

 public:
  ~Gui();
  Gui(const Gui&) = delete;
  Gui& operator=(const Gui&) = delete;

 private:
  void need_part(const char* what) const;
  GuiPin* find(intptr_t pin);
  const GuiPin* find(intptr_t pin) const;
  GuiPin& pin_at(int32_t pin, const char* what);
  void writable(int32_t pin, const char* what);  // an open part and a known pin, else throws
  enum class Origin { Module, User, Carried, Loaded };
  struct Carry {  // a DSP -> GUI text or value waiting for the next pump
    int32_t pin = 0;
    bool is_text = false, is_float = false;
    std::string text;
    int32_t ivalue = 0;
    float fvalue = 0.0f;
  };
  void seed(const std::vector<PinInfo>& declared);
  static void seed_pin(GuiPin& p, const std::string& default_text);
  int32_t add_pin(int32_t type, int32_t direction, const std::string& name);
  void store_text(int32_t pin, const std::string& t, Origin o);
  void store_int(int32_t pin, int32_t v, Origin o);
  void store_float(int32_t pin, float v, Origin o);
  void after_store(int32_t pin, bool changed, Origin o);
  void carry_to_dsp(int32_t pin);
  void send_notify(int32_t pin);
  void grow_to(int32_t n);

  Instance& owner_;
  QXGUI_struct_base* record_ = nullptr;  // null once closed
  std::unique_ptr<PartContext> ctx_;
  bool made_ = false, closed_ = false;
  std::vector<GuiPin> pins_;
  int32_t declared_count_ = 0;
  int32_t count_answer_ = -1;
  bool idle_on_ = false;
  bool captured_ = false;
  Echo echo_ = Echo::Normal;
  std::vector<int> notifying_;  // per pin: GUI_PIN_VALUE_CHANGE frames in progress
  int notify_depth_ = 0;
  bool runaway_reported_ = false;
  size_t cur_entry_ = SIZE_MAX;  // log entry of the callback being answered
  std::vector<Carry> inbox_;
  bool in_init_ = false;
  size_t replay_ = 0;  // added pins matched during the current initialise
  std::vector<int32_t> added_order_;
  bool find_file_set_ = false;
  std::u16string find_file_;
  bool find_file_unterminated_ = false;
  intptr_t query25_ = 0;
  bool extra_length_set_ = false;
  intptr_t extra_length_ = 0;
};

// One module placed in the patch: a DSP part and (where the type has one) a GUI part.
//
// The two parts never call each other; the host carries between them, queued:
// - a GUI write (module or user) of a pin flagged IO_UI_COMMUNICATION|IO_ALSO_DSP that is not
//   DR_OUT reaches the DSP member, with EVT_PIN_STATUS ST_ONE_CHANGE, at the next processing;
// - a DSP member of such a pin that is DR_OUT, when it changed, and every HOST_SET_OUTPUT_TEXT
//   (to the declared pin of its DSP pin id when that is a panel pin too, or where
//   Dsp::route_text says) reach the GUI pin, with GUI_PIN_VALUE_CHANGE, when the host pumps:
//   after every block, or Host::pump().
class Instance {
 public:
  Dsp& dsp() { return dsp_; }
  Gui& gui() { return gui_; }
  const Dsp& dsp() const { return dsp_; }
  const Gui& gui() const { return gui_; }
  int number() const { return number_; }  // creation number, as in the log ("dsp0", "gui0")
  const TypeInfo& type() const { return type_; }
  const std::vector<PinInfo>& pins() const { return pins_; }  // the declared pins
  const Library& library() const { return *lib_; }
  Host& host() { return host_; }
  // dsp().open() and gui().init(false), for the parts that exist.
  void start();

 private:
  friend class Host;
  friend class Dsp;
  friend class Gui;
  friend struct Callbacks;
  Instance(Host& h, const Library& lib, int number) : host_(h), lib_(&lib), number_(number) {}
  Host& host_;
  const Library* lib_;
  int number_;
  TypeInfo type_;
  std::vector<PinInfo> pins_;
  Dsp dsp_{*this};
  Gui gui_{*this};
  std::vector<Instance*> clones_;  // the clone group, this instance included; empty = none
};

// Which parts Host::add makes. GuiOnly still makes the DSP part to read the pin table (the
// declared pins are the GUI pins too) and closes it again at once.
enum class Parts { Both, DspOnly, GuiOnly };

class Host {
 public:
  static constexpr int kMaxPins = 1024;       // pin table reads stop here
  static constexpr int kMaxNotifyDepth = 32;  // nested GUI_PIN_VALUE_CHANGE per part

  // Resets the platform stand-in.
  Host();
  // Closes every part still open (GUI parts first), then unloads the files.
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Loads a file once (later calls return the same library); throws Error.
  const Library& load(const std::string& path);
  // Places module type `type` of the file: makeModule for the parts asked (a type without a
  // part just lacks it), record checks (throws Error on a wrong mark, version or null entry),
  // then the pin table. Neither part is opened or initialised.
  Instance& add(const std::string& path, int32_t type = 0, Parts parts = Parts::Both);
  const std::vector<std::unique_ptr<Instance>>& instances() const { return instances_; }

  // The voice-clone list that HOST_FIRST_CLONE and HOST_NEXT_CLONE walk, in order; each member's
  // list is this one. An instance in no group walks a list of itself alone.
  void clone_group(const std::vector<Instance*>& members);

  // Defaults for instances added later.
  void set_block_size(int32_t samples) { block_size_ = samples; }
  void set_sample_rate(float rate) { sample_rate_ = rate; }
  // Keep calling process for parts that asked to sleep (default: they wait for an event).
  void set_process_sleepers(bool on) { process_sleepers_ = on; }
  bool process_sleepers() const { return process_sleepers_; }

  // The sample clock: the first sample not yet processed.
  uint32_t clock() const { return clock_; }
  // Processes every open DSP part, in creation order, block by block (see Dsp::run).
  void run(uint32_t n, uint32_t block = 0);
  // Carries DSP -> GUI texts and values now (run and process_call do it after every block).
  void pump();

  Log& log() { return log_; }
  const Log& log() const { return log_; }
  // Faults found while modules were running: runaway echo, null process entry, caps reached...
  const std::vector<std::string>& faults() const { return faults_; }
  bool ok() const { return faults_.empty(); }
  // The faults so far, which are then forgotten (for tests that provoke one on purpose).
  std::vector<std::string> take_faults();
  void fault(const std::string& message);

 private:
  friend class Dsp;
  friend class Gui;
  friend class Instance;
  friend struct Callbacks;
  friend class ClockScope;
  std::vector<PinInfo> read_pins(Instance& inst);
  void advance(uint32_t n) { clock_ += n; }
  // After a host -> module call: when memory ran out inside one of its callbacks (which answered
  // 0 to the module), the outermost call throws std::bad_alloc to the host's user.
  void after_module_call();

  Log log_;
  std::map<std::string, std::unique_ptr<Library>> libs_;
  std::vector<std::unique_ptr<Instance>> instances_;
  int32_t block_size_ = 64;
  float sample_rate_ = 44100.0f;
  bool process_sleepers_ = false;
  uint32_t clock_ = 0;
  // What HOST_SAMPLE_CLOCK and HOST_GET_BLOCK_START_CLOCK answer right now.
  uint32_t answer_clock_ = 0;
  uint32_t block_start_ = 0;
  bool in_block_ = false;     // between the start and the end of a block
  bool in_dsp_call_ = false;  // inside a process or event call
  bool out_of_memory_ = false;
  std::vector<std::string> faults_;
};

}  // namespace qx
