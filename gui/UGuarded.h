#pragma once
// Runs one handler as the application runs every event: an error that
// escapes it is handed to report (the window's standard error box) and the
// window goes on.

#include <exception>
#include <utility>

template <class F, class Report>
void RunGuarded(F&& handler, Report&& report) {
  try {
    std::forward<F>(handler)();
  } catch (const std::exception& error) {
    report(error.what());
  } catch (...) {
    report("Unknown error");
  }
}
