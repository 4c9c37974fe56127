// The least a program linked as Quillmark is can take to start: it loads the
// same libraries (the C++ runtime, curses) and prints a version line, and
// does nothing else. The keystroke benchmark times it beside Quillmark's and
// dialog's --version, which parts what the libraries cost from what the
// program's own start costs.
#include <curses.h>

#include <cstdio>
#include <string>

// A function of the curses library that is never called, so that the linker
// keeps the library.
int (*volatile CursesEnd)() = endwin;

int main(int argc, char**) {
  // And a string of the C++ runtime.
  const std::string version = argc > 1 ? "libraries_only 1.0" : curses_version();
  std::puts(version.c_str());
  return 0;
}
