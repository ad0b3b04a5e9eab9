// Test helpers for the one error path: what an action fails with.
#pragma once

#include <optional>
#include <string>

#include "base/fatal_error.h"

namespace vrxu::testing {

// The FatalError that `action` throws, or nothing when it ends without one.
template <typename Action>
std::optional<FatalError> fatalErrorOf(Action&& action) {
  try {
    action();
  } catch (const FatalError& error) {
    return error;
  }
  return std::nullopt;
}

// The message of the FatalError that `action` throws, or "" when it ends without one.
template <typename Action>
std::string failureOf(Action&& action) {
  const std::optional<FatalError> error = fatalErrorOf(action);
  return error ? error->message() : std::string();
}

}  // namespace vrxu::testing
