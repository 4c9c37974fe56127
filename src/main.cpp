#include "platform/terminal_backend.h"
#include "shell/program.h"

int main() { return quillmark::platform::RunInTerminal(quillmark::shell::RunProgram); }
