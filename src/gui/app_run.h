// The program's start and end: options, the single-instance check, the main
// window and the local store.
#pragma once

namespace heduo::gui {

// Runs the program; answers the process exit status.
int RunHeduo(int argc, char** argv);

}  // namespace heduo::gui
