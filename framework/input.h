// The keyboard by Windows virtual-key code, and the window's close request.
#pragma once

namespace framework {

// Non-zero while the key is held.
int KeyDown(int vk);
// Presses (not auto-repeats) since the last call for that key; the count is then cleared.
int KeyHit(int vk);
// Non-zero once the window was asked to close since the last call; then cleared.
int AppTerminate();
// Forgets every held key, hit and close request.
void FlushKeys();

namespace detail {
// Window event entry points, shared by the GLFW callbacks and by tests.
void OnKey(int glfw_key, int action);
}  // namespace detail

}  // namespace framework
