// heduo-cli: the naming engine for people and scripts (UTF-8 in and out).
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/program_version.h"
#include "store/data_folder.h"
#include "cli/cli.h"

namespace {

void PrintHelp(std::ostream& out) {
  out << "usage: heduo-cli [--data-dir DIR] [--service URL] COMMAND [ARGS...]\n"
         "       heduo-cli --version\n\n"
         "Global options may stand before or after the command:\n"
         "  --data-dir DIR   the folder holding the settings and the local store\n"
         "                   (default: the per-user application data folder)\n"
         "  --service URL    the data service's base address, such as\n"
         "                   http://127.0.0.1:8731/soft/shujuku/ (default: the\n"
         "                   configuration file heduo.ini in the data folder)\n\n"
         "Commands:\n";
  for (const auto& c : heduo::cli::Commands()) out << "  " << c.usage << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace heduo;
  // The standard streams get buffers of their own (nothing here writes
  // through C's stdio): standard input can then tell how much is waiting
  // (pillars streams its answers by that), and output goes out in blocks.
  std::ios::sync_with_stdio(false);
  // A file size limit (ulimit -f) makes a write past it fail with EFBIG,
  // reported like any failed write, instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> rest;
  std::filesystem::path dataFolder;
  std::string service;
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--data-dir") {
      if (i + 1 >= argc) {
        std::cerr << "heduo-cli: --data-dir needs a folder\n";
        return cli::kBadInput;
      }
      dataFolder = argv[++i];
    } else if (arg.rfind("--data-dir=", 0) == 0) {
      dataFolder = arg.substr(11);
    } else if (arg == "--service") {
      if (i + 1 >= argc) {
        std::cerr << "heduo-cli: --service needs an address\n";
        return cli::kBadInput;
      }
      service = argv[++i];
    } else if (arg.rfind("--service=", 0) == 0) {
      service = arg.substr(10);
    } else if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--version") {
      std::cout << "heduo-cli " << app::ProgramVersion() << "\n";
      return cli::kOk;
    } else {
      rest.push_back(arg);
    }
  }
  if (help || rest.empty()) {
    PrintHelp(help ? std::cout : std::cerr);
    return help ? cli::kOk : cli::kBadInput;
  }
  if (dataFolder.empty()) dataFolder = store::DefaultDataFolder();
  const cli::Context ctx{dataFolder, std::cout, std::cerr, std::cin, service};
  const std::string name = rest.front();
  rest.erase(rest.begin());
  for (const auto& c : cli::Commands())
    if (name == c.name) {
      int status = c.run(ctx, rest);
      // Answers that did not reach their file (a full disk, a size limit)
      // are a failure.
      errno = 0;
      if (!std::cout.flush()) {
        const int err = errno;
        std::cerr << "heduo-cli: cannot write the output" << (err ? std::string(": ") + std::strerror(err) : "")
                  << "\n";
        if (status == cli::kOk) status = cli::kFailure;
      }
      return status;
    }
  std::cerr << "heduo-cli: unknown command " << cli::Quote(name) << " (see heduo-cli --help)\n";
  return cli::kBadInput;
}
