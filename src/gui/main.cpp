// heduo: the desktop program.
#include "gui/app_run.h"

int main(int argc, char** argv) { return heduo::gui::RunHeduo(argc, argv); }
