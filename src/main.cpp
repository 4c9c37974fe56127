#include "shell/program.h"
#include "terminal/terminal_backend.h"

int main() { return quillmark::terminal::RunInTerminal(quillmark::shell::RunProgram); }
