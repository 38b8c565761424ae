// The framework runtime: start-up, runtime errors, checked access through object references,
// pins that keep an object alive while outside code holds its address, and ending the program.
//
// An object reference is a std::shared_ptr; the null object is the empty pointer.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace framework {

// A runtime error raised by the program; it stops the program with its message when uncaught.
class RuntimeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class NullObjectError : public RuntimeError {
 public:
  NullObjectError() : RuntimeError("Attempt to access field or method of Null object") {}
};

class AbstractMethodError : public RuntimeError {
 public:
  AbstractMethodError() : RuntimeError("Attempt to call abstract method") {}
};

class NullFunctionError : public RuntimeError {
 public:
  NullFunctionError() : RuntimeError("Attempt to call uninitialized function pointer") {}
};

// Starts the runtime once: installs the handler that reports an uncaught runtime error.
// Returns true on the call that did the work, false on every later call.
bool StartRuntime();

// The object behind a reference; raises NullObjectError for the null object.
template <class T>
T& Checked(const std::shared_ptr<T>& object) {
  if (!object) throw NullObjectError();
  return *object;
}

// The object as a T when it is one, else the null object.
template <class T, class U>
std::shared_ptr<T> Cast(const std::shared_ptr<U>& object) {
  return std::dynamic_pointer_cast<T>(object);
}

[[noreturn]] inline void AbstractMethod() { throw AbstractMethodError(); }

// Calls a function value; an empty one raises NullFunctionError.
template <class R, class... Params, class... Args>
R CallChecked(const std::function<R(Params...)>& function, Args&&... args) {
  if (!function) throw NullFunctionError();
  return function(std::forward<Args>(args)...);
}

// Pins keep an object alive while outside code holds only its address. Each Pin counts once;
// the object is released when Unpin has been called as often. Safe to call from any thread.
void* PinObject(std::shared_ptr<void> object);
template <class T>
void* Pin(const std::shared_ptr<T>& object) {
  return PinObject(
      std::static_pointer_cast<void>(std::const_pointer_cast<std::remove_const_t<T>>(object)));
}
// Returns false when the address was not pinned.
bool Unpin(const void* address);
int PinCount(const void* address);
std::shared_ptr<void> PinnedObject(const void* address);
// The pinned object at an address, as the type it was pinned as; the null object when unpinned.
template <class T>
std::shared_ptr<T> Pinned(const void* address) {
  return std::static_pointer_cast<T>(PinnedObject(address));
}

// Writes the message of an uncaught runtime error to standard error.
void ReportUncaught(const std::exception& error);

// Runs a program body: returns 0 when it ends normally; anything it throws is reported and
// the result is 1 ("Runtime error: unknown exception" for what is not a std::exception).
int RunProgram(const std::function<void()>& body);

// Ends the process with exit code 0 after flushing standard output.
[[noreturn]] void EndProgram();

}  // namespace framework
