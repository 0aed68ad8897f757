#pragma once

#include <stdexcept>

namespace softhyph {

// A failure whose message is written for the user and shown as it stands. It is thrown where
// the failure is found and caught once: at the window's event boundary or in a program's main.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace softhyph
