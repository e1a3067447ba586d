// The main window in tests: started over a program folder the way a user starts the program.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/program_folder.h"
#include "ui/form1.h"

// Builds and shows the main window over `folder` and lets the first turns of the event loop run
// (start-up notes appear then).
[[nodiscard]] std::unique_ptr<Form1> start_main_window(const program_folder& folder);

// The window of type T that the main window has made and shows now, or nullptr.
template <class T>
[[nodiscard]] T* shown_window(const Form1& w) {
    for (T* window : w.findChildren<T*>(Qt::FindDirectChildrenOnly))
        if (window->isVisible()) return window;
    return nullptr;
}

// settei.dat as a first start writes it: every class and method 0, the first-start flags,
// unlocked, dependents "０".
[[nodiscard]] std::vector<std::string> first_start_settings_lines();
