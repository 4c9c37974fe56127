#include "terminal/terminal_backend.h"
#include "shell/program.h"

int main() { return quillmark::terminal::RunInTerminal(quillmark::shell::RunProgram); }
