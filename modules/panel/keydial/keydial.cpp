// keydial: drives a panel knob ("Animation Position", 0 to 1) from keys held while the knob is
// clicked, from double clicks and from panel buttons, by snap, glide or spring. The keys come
// from the key file keymapper writes; without one, the QWERTY list.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "double_click.h"
#include "float_to_int.h"
#include "idle_ticks.h"
#include "key_file.h"
#include "qx_about.h"
#include "qx_platform.h"

namespace {

enum Pin {
  kMouseDown = 0,
  kResetValue = 1,
  kInterval = 2,
  kPosition = 3,
  kReset = 4,
  kRandomize = 5,
  kMode = 6,
  kAnimation = 7,
  kVelocity = 8,
  kCopy = 9,
  kPaste = 10,
  kHasBuffer = 11,
  kIsInfinite = 12,
  kFlagA = 13,  // 13-16: flags A to D
  kFilePath = 17,
  kReloadTrigger = 18,
};

// Positions of the key list and the actions of their keys.
enum Key {
  kValueKeys = 20,   // 0-19: the fixed values of kKeyValues
  kSetFlag = 20,     // 20-23: flag A-D := "Mouse Down"
  kToggleFlag = 24,  // 24-27: toggle flag A-D
  kToggleInfinite = 28,
  kKeyZero = 29,
  kKeyOne = 30,
  kCopyKey = 31,
  kPasteKey = 32,
  kInvert = 33,
  kStepDown = 34,
  kStepUp = 35,
  kPolledKeys = 40,  // the clearing poll queries positions 0-39
};

const float kKeyValues[kValueKeys] = {0.1f,  0.2f,  0.3f,  0.4f,  0.5f,  0.6f,  0.7f,
                                      0.8f,  0.9f,  1.0f,  0.15f, 0.25f, 0.35f, 0.45f,
                                      0.55f, 0.65f, 0.75f, 0.85f, 0.95f, 0.0f};

enum { kKeysSize = 200, kKeysStored = 199, kKeysKept = 100, kVkControl = 0x11 };
const float kEmptyBuffer = 2.0f;

const QXPinRow kPins[] = {
    {"Mouse Down", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Reset Value", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Interval (ms)", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Animation Position", DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Reset", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Randomize", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Mode", DR_INPUT, DT_CHOICE, nullptr, "DClick2Reset=0,DClick2Random=1", IO_UI_COMMUNICATION},
    {"Animation", DR_INPUT, DT_CHOICE, nullptr, "Snap=0,Glide=1", IO_UI_COMMUNICATION},
    {"Velocity", DR_SETTING, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Copy", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Paste", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Has Buffer", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Is Infinite", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"A", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"B", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"C", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"D", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"File Path", DR_INPUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Reload Trigger", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
};

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  void Initialise(bool flag) override {
    QXGuiTemplate::Initialise(flag);  // idle calls off, then SetDefaults when flag is false
    LoadKeyFile();
    ClearingPoll();
  }

  // Every notification counts and polls, the echoes of the module's own writes included.
  void OnGuiPinValueChange(QxGuiPin* pin) override {
    int k = pin->getIndex();
    if (k == kReloadTrigger && getPin(kReloadTrigger)->getValueInt() == 1) LoadKeyFile();
    qx_count_tick(m_notices);
    ClearingPoll();
    const int anim = getPin(kAnimation)->getValueInt();
    const bool ctrl = qxp_GetAsyncKeyState(kVkControl) != 0;
    if (ctrl && (k == kReset || k == kRandomize)) k = k == kReset ? kRandomize : kReset;
    switch (k) {
      case kMouseDown:
        OnMouseDown(anim, ctrl);
        break;
      case kPosition:
        OnPosition();
        break;
      case kReset:
        MoveTo(anim, getPin(kResetValue)->getValueFloat());
        break;
      case kRandomize:
        if (getPin(kRandomize)->getValueInt() == 0) MoveTo(anim, RandomValue());
        break;
      case kCopy:
        if (getPin(kCopy)->getValueInt() == 0) CopyPosition();
        break;
      case kPaste:
        if (getPin(kPaste)->getValueInt() != 0 || m_copy_buffer > 1.0f) break;
        MoveTo(anim, m_copy_buffer);
        m_copy_buffer = kEmptyBuffer;
        getPin(kHasBuffer)->setValueFloat(0.0f);
        break;
      default:
        break;
    }
  }

  // Resolves the key file path, shows it on "File Path" and reads the key list.
  void LoadKeyFile() {
    const QxKeyFilePath found = qx_key_file_path(*this);
    getPin(kFilePath)->setValueText(found.path);
    ReadKeyFile(found.path.c_str());
    m_keys[kKeysKept] = '\0';
  }

  // Joins the lines of the file into m_keys (at most 199 characters); positions after the new
  // NUL keep what they held. No file that opens (a folder at the path does not): the QWERTY list
  // and four NULs.
  void ReadKeyFile(const char* path) {
    FILE* file = qxp_fopen(path, "r");
    if (file == nullptr) {
      memcpy(m_keys, qx_key_list(0), QX_KEY_LIST_LENGTH);
      memset(m_keys + QX_KEY_LIST_LENGTH, 0, kPolledKeys - QX_KEY_LIST_LENGTH);
      return;
    }
    // Read as text (a Ctrl-Z byte ends the file, CR LF reads as LF), a line break of what is
    // read, an LF with the CR before it if there is one, is dropped: a CR is held back until the
    // next character shows whether it ends a line. Any other CR is a character of its line.
    int n = 0;
    bool held_cr = false;
    for (int c = fgetc(file); c != EOF && n < kKeysStored; c = fgetc(file)) {
      if (c == '\n') {
        held_cr = false;
        continue;
      }
      if (held_cr) {
        m_keys[n++] = '\r';
        held_cr = false;
        if (n == kKeysStored) break;
      }
      if (c == '\r') {
        held_cr = true;
        continue;
      }
      m_keys[n++] = static_cast<char>(c);
    }
    if (held_cr && n < kKeysStored) m_keys[n++] = '\r';
    m_keys[n] = '\0';
    fclose(file);
  }

 protected:
  void SetDefaults() override {
    if (getPin(kInterval)->getValueFloat() == 0.0f) getPin(kInterval)->setValueFloat(200.0f);
    if (getPin(kVelocity)->getValueFloat() == 0.0f) {
      getPin(kResetValue)->setValueFloat(0.5f);
      getPin(kVelocity)->setValueFloat(0.1f);
    }
    getPin(kHasBuffer)->setValueFloat(0.0f);
  }

  // One animation step per idle call; animations run only after the first notifications.
  void Idle() override {
    if (m_notices <= 2) {
      SetIdle(false);
      return;
    }
    const float old = m_anim_pos;
    if (getPin(kAnimation)->getValueInt() == 2) {
      float s =
          m_anim_pos > m_anim_target ? m_anim_step + m_anim_speed : m_anim_step - m_anim_speed;
      m_anim_pos -= s;
      if ((old < m_anim_target && m_anim_target < m_anim_pos) ||
          (old > m_anim_target && m_anim_target > m_anim_pos)) {
        s *= 0.41263f;
      }
      m_anim_speed *= 0.9f;
      m_anim_step = s;
      if (-0.015 < s && s < 0.015 && fabs(static_cast<double>(m_anim_target - m_anim_pos)) < 0.02) {
        SetIdle(false);
        m_anim_pos = m_anim_target;
      }
      SetPosition(m_anim_pos);
    } else {
      const float p = Position();
      m_anim_pos = m_anim_target > p ? p + m_anim_step : p;
      if (m_anim_pos > m_anim_target) m_anim_pos -= m_anim_step;
      SetPosition(m_anim_pos);
      if (fabsf(m_anim_pos - m_anim_target) <= m_anim_step) {
        m_anim_pos = m_anim_target;
        SetPosition(m_anim_target);
        SetIdle(false);
      }
    }
  }

 private:
  float Position() { return getPin(kPosition)->getValueFloat(); }
  void SetPosition(float v) { getPin(kPosition)->setValueFloat(v); }

  // A position of the key list names a key when its code, as a signed 8-bit value, is positive.
  bool Held(int position) {
    const signed char code = static_cast<signed char>(m_keys[position]);
    return code > 0 && qxp_GetAsyncKeyState(code) != 0;
  }
  // Queries positions 0-39 and drops the results, so that only keys still down count later.
  void ClearingPoll() {
    for (int i = 0; i < kPolledKeys; ++i) Held(i);
  }
  // A test at a release: "Mouse Down" read afresh is 0.
  bool Released() { return getPin(kMouseDown)->getValueInt() == 0; }

  static float RandomValue() { return static_cast<float>(qxp_rand() % 1000) / 1000.0f; }

  // Glide: steps of "Velocity" per idle call. Spring: displacement 0, speed |"Velocity"|.
  void StartAnimation(bool spring, float v) {
    if (spring) m_anim_step = 0.0f;
    m_anim_target = v;
    m_anim_pos = Position();
    const float velocity = getPin(kVelocity)->getValueFloat();
    if (!spring) m_anim_step = velocity;
    m_anim_speed = fabsf(velocity);
    SetIdle(true);
  }
  // Reaches v at once (anim 0), by glide (1) or by spring (2); any other anim does nothing.
  void MoveTo(int anim, float v) {
    if (anim == 0) {
      SetPosition(v);
    } else if (anim == 1 || anim == 2) {
      StartAnimation(anim == 2, v);
    }
  }

  void CopyPosition() {
    m_copy_buffer = Position();
    getPin(kHasBuffer)->setValueFloat(1.0f);
  }

  void OnMouseDown(int anim, bool ctrl) {
    m_infinite = truncf(getPin(kIsInfinite)->getValueFloat());
    const int md = getPin(kMouseDown)->getValueInt();
    const bool toggle_infinite = Held(kToggleInfinite);
    if (getPin(kMouseDown)->getValueInt() == 1 && toggle_infinite) {
      m_infinite = m_infinite == 0.0f ? 1.0f : 0.0f;
      getPin(kIsInfinite)->setValueFloat(m_infinite);
    }
    if (m_infinite == 1.0f) {
      if (Position() == 1.0f) {
        SetPosition(0.0f);
        m_prev_pos = 0.9f;
      } else if (Position() == 0.0f) {
        SetPosition(1.0f);
        m_prev_pos = 0.9f;
      }
    }
    if (md == 0) DoubleClickTest(anim, ctrl);

    float v = 0.0f;
    bool chosen = false;
    auto value_key = [&](int position, float value) {
      if (Held(position)) {
        v = value;
        chosen = true;
      }
    };
    for (int i = 0; i < kValueKeys; ++i) value_key(i, kKeyValues[i]);
    value_key(kKeyOne, 1.0f);
    value_key(kKeyZero, 0.0f);

    if (Held(kStepDown) && Released()) {
      float x = Position() - getPin(kVelocity)->getValueFloat();
      if (m_infinite == 1.0f && x <= 0.0f) {
        x = 1.0f;
      } else if (x <= 0.0f) {
        x = 0.0f;
      }
      SetPosition(x);
      m_prev_pos = x;
    }
    if (Held(kStepUp) && Released()) {
      float x = Position() + getPin(kVelocity)->getValueFloat();
      if (m_infinite == 1.0f && x >= 1.0f) {
        x = 0.0f;
      } else if (x >= 1.0f) {
        x = 1.0f;
      }
      SetPosition(x);
      m_prev_pos = x;
    }
    if (Held(kInvert) && Released()) {
      v = 1.0f - Position();
      chosen = true;
    }
    if (Held(kCopyKey)) CopyPosition();

    const bool paste_key = Held(kPasteKey);
    if (getPin(kHasBuffer)->getValueFloat() == 1.0f && Released() && paste_key &&
        m_copy_buffer <= 1.0f) {
      getPin(kHasBuffer)->setValueFloat(0.0f);
      MoveTo(anim, m_copy_buffer);
    } else if (chosen) {
      MoveTo(anim, v);
    }

    for (int i = 0; i < 4; ++i) {
      if (!Held(kSetFlag + i)) continue;
      const int md = getPin(kMouseDown)->getValueInt();  // before the shared handle is re-aimed
      getPin(kFlagA + i)->setValueInt(md);
      getPin(kMouseDown)->getValueInt();  // read once more after the write; the value is unused
    }
    int flags[4];  // the flags as the pins hold them after the set keys
    for (int i = 0; i < 4; ++i) flags[i] = getPin(kFlagA + i)->getValueInt();
    for (int i = 0; i < 4; ++i) {
      if (!Held(kToggleFlag + i) || !Released()) continue;
      getPin(kFlagA + i)->setValueInt(flags[i] == 1 ? 0 : 1);
    }
  }

  // At a release: a single click counts and becomes the reference; a release within
  // "Interval (ms)" of the reference is a double click, to "Reset Value" or a random value.
  void DoubleClickTest(int anim, bool ctrl) {
    const int32_t since = qx_click(m_last_click);
    const int32_t interval = qx_trunc_int32(getPin(kInterval)->getValueFloat());
    if (since > interval || m_clicks <= 0) {
      qx_count_tick(m_clicks);
      return;
    }
    const int mode = getPin(kMode)->getValueInt();
    const bool random = (mode == 0 && ctrl) || (mode == 1 && !ctrl);
    const float v = random ? RandomValue() : getPin(kResetValue)->getValueFloat();
    if (anim == 1 || anim == 2) {
      StartAnimation(anim == 2, v);
    } else {
      SetPosition(v);
    }
  }

  // The wrap rule: with "Is Infinite", a position of exactly 1.0 becomes 0.0 and 0.0 becomes
  // 1.0. The notification of that write finds m_wrapping set and only records the position.
  void OnPosition() {
    if (m_infinite == 1.0f && !m_wrapping) {
      if (Position() == 1.0f && m_prev_pos <= 1.0f) {
        m_wrapping = true;
        SetPosition(0.0f);
      } else if (Position() == 0.0f && m_prev_pos >= 0.0f) {
        m_wrapping = true;
        SetPosition(1.0f);
      }
    }
    m_prev_pos = Position();
    m_wrapping = false;
  }

  int32_t m_last_click = 0;  // clock reading of the last release
  int m_clicks = 0;  // only grows: once one release is counted, a quick release is a double click
  int m_notices = 0;
  float m_anim_pos = 0.0f;
  float m_anim_target = 0.0f;
  float m_anim_step = 0.0f;  // glide: step per idle call; spring: current displacement
  float m_anim_speed = 0.0f;
  float m_copy_buffer = kEmptyBuffer;  // above 1.0: empty
  float m_infinite = 0.0f;
  bool m_wrapping = false;
  float m_prev_pos = 0.0f;
  char m_keys[kKeysSize] = {};
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "keydial", nullptr, QX_FIRST_MAKER_ABOUT, nullptr))
