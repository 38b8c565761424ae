/*
 * Keeps a table of held state and press counts per GLFW key, which detail::OnKey fills while
 * events are polled. It answers queries by Windows virtual-key code. A query first maps the code
 * to up to two GLFW keys, then reads or clears those table entries. The table therefore only
 * changes inside Flip or PollEvents. The close request is read from, and cleared on, the current
 * graphics' window.
 */
#include "framework/input.h"

#include <GLFW/glfw3.h>

#include <array>

#include "framework/graphics.h"

namespace framework {

namespace {

struct KeyState {
  bool down = false;
  int hits = 0;
};

// Indexed by GLFW key code; GLFW_KEY_LAST + 1 entries fit every valid code.
std::array<KeyState, GLFW_KEY_LAST + 1>& Keys() {
  static std::array<KeyState, GLFW_KEY_LAST + 1> keys;
  return keys;
}

// The GLFW keys behind one virtual-key code; the generic Shift, Ctrl and Alt codes stand for
// either side.
struct VkMapping {
  int vk;
  int key;
  // Left as GLFW_KEY_UNKNOWN (-1) for single keys; the queries skip negative codes.
  int other = GLFW_KEY_UNKNOWN;
};

const VkMapping kFixedKeys[] = {
    {8, GLFW_KEY_BACKSPACE},
    {9, GLFW_KEY_TAB},
    {13, GLFW_KEY_ENTER},
    {16, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT},
    {17, GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL},
    {18, GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT},
    {19, GLFW_KEY_PAUSE},
    {20, GLFW_KEY_CAPS_LOCK},
    {27, GLFW_KEY_ESCAPE},
    {32, GLFW_KEY_SPACE},
    {33, GLFW_KEY_PAGE_UP},
    {34, GLFW_KEY_PAGE_DOWN},
    {35, GLFW_KEY_END},
    {36, GLFW_KEY_HOME},
    {37, GLFW_KEY_LEFT},
    {38, GLFW_KEY_UP},
    {39, GLFW_KEY_RIGHT},
    {40, GLFW_KEY_DOWN},
    {44, GLFW_KEY_PRINT_SCREEN},
    {45, GLFW_KEY_INSERT},
    {46, GLFW_KEY_DELETE},
    {91, GLFW_KEY_LEFT_SUPER},
    {92, GLFW_KEY_RIGHT_SUPER},
    {93, GLFW_KEY_MENU},
    {106, GLFW_KEY_KP_MULTIPLY},
    {107, GLFW_KEY_KP_ADD},
    {109, GLFW_KEY_KP_SUBTRACT},
    {110, GLFW_KEY_KP_DECIMAL},
    {111, GLFW_KEY_KP_DIVIDE},
    {144, GLFW_KEY_NUM_LOCK},
    {145, GLFW_KEY_SCROLL_LOCK},
    {160, GLFW_KEY_LEFT_SHIFT},
    {161, GLFW_KEY_RIGHT_SHIFT},
    {162, GLFW_KEY_LEFT_CONTROL},
    {163, GLFW_KEY_RIGHT_CONTROL},
    {164, GLFW_KEY_LEFT_ALT},
    {165, GLFW_KEY_RIGHT_ALT},
    {186, GLFW_KEY_SEMICOLON},
    {187, GLFW_KEY_EQUAL},
    {188, GLFW_KEY_COMMA},
    {189, GLFW_KEY_MINUS},
    {190, GLFW_KEY_PERIOD},
    {191, GLFW_KEY_SLASH},
    {192, GLFW_KEY_GRAVE_ACCENT},
    {219, GLFW_KEY_LEFT_BRACKET},
    {220, GLFW_KEY_BACKSLASH},
    {221, GLFW_KEY_RIGHT_BRACKET},
    {222, GLFW_KEY_APOSTROPHE},
};

std::array<int, 2> GlfwKeysOf(int vk) {
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
    return {vk, GLFW_KEY_UNKNOWN};  // same codes
  // Keypad codes map in order: 96 gives GLFW_KEY_KP_0 and 105 gives GLFW_KEY_KP_9.
  if (vk >= 96 && vk <= 105) return {GLFW_KEY_KP_0 + vk - 96, GLFW_KEY_UNKNOWN};
  // 112 gives GLFW_KEY_F1 and 135 gives GLFW_KEY_F24.
  if (vk >= 112 && vk <= 135) return {GLFW_KEY_F1 + vk - 112, GLFW_KEY_UNKNOWN};
  // A linear search where the first match wins. An unmapped code yields two unknown keys, so
  // KeyDown and KeyHit return 0 for it.
  for (const VkMapping& m : kFixedKeys) {
    if (m.vk == vk) return {m.key, m.other};
  }
  return {GLFW_KEY_UNKNOWN, GLFW_KEY_UNKNOWN};
}

bool CloseRequested() {
  std::shared_ptr<Graphics> graphics = CurrentGraphics();
  if (!graphics || !glfwWindowShouldClose(graphics->Window())) return false;
  // The flag is reset so that each close request is reported only once.
  glfwSetWindowShouldClose(graphics->Window(), GLFW_FALSE);
  return true;
}

}  // namespace

int KeyDown(int vk) {
  for (int key : GlfwKeysOf(vk)) {
    // Skips the unknown (-1) entry. A generic code such as 16 counts as down when either side is
    // held.
    if (key >= 0 && Keys()[key].down) return 1;
  }
  return 0;
}

int KeyHit(int vk) {
  int hits = 0;
  for (int key : GlfwKeysOf(vk)) {
    if (key < 0) continue;
    // Both sides are summed and cleared. Example: left Shift then right Shift gives 2 for code 16,
    // and a following KeyHit(161) returns 0.
    hits += Keys()[key].hits;
    Keys()[key].hits = 0;
  }
  return hits;
}

int AppTerminate() { return CloseRequested() ? 1 : 0; }

void FlushKeys() {
  // Also clears held flags, so a key still physically held reads as up until it is pressed again.
  Keys().fill(KeyState{});
  if (std::shared_ptr<Graphics> graphics = CurrentGraphics()) {
    glfwSetWindowShouldClose(graphics->Window(), GLFW_FALSE);
  }
}

namespace detail {

void OnKey(int glfw_key, int action) {
  // Out-of-range codes, including GLFW_KEY_UNKNOWN, are ignored.
  if (glfw_key < 0 || glfw_key > GLFW_KEY_LAST) return;
  KeyState& state = Keys()[glfw_key];
  if (action == GLFW_PRESS) {
    state.down = true;
    // GLFW_REPEAT matches neither branch, so auto-repeat neither adds a hit nor changes the held
    // state.
    ++state.hits;
  } else if (action == GLFW_RELEASE) {
    state.down = false;
  }
}

}  // namespace detail

}  // namespace framework
