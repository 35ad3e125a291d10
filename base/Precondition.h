#pragma once
// A broken precondition is a fault of the program, not of its input or its files: it is
// thrown and caught only at a program's edge (its main, the automatic run). Files and input
// that fail report it as a result (bool and errorString()), never by an exception.

#include <memory>
#include <stdexcept>
#include <string>

namespace base {

// The object a caller must have created first; throws std::logic_error naming it otherwise.
template <class T>
T& required(T* object, const char* name) {
    if (!object) throw std::logic_error(std::string(name) + " was not created");
    return *object;
}
template <class T>
T& required(const std::unique_ptr<T>& object, const char* name) {
    return required(object.get(), name);
}

}  // namespace base
