// The command-line tool's shared pieces: the context a command runs in and
// the helpers that check and convert what a person typed.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/local_store.h"
#include "engine/gbk_text.h"

namespace heduo::calendar {
struct DateTime;
}
namespace heduo::app {
class NamingSession;
}

namespace heduo::cli {

// Exit statuses: 0 success, 1 a failure of the environment (store, files),
// 2 bad input or usage.
constexpr int kOk = 0, kFailure = 1, kBadInput = 2;

struct Context {
  std::filesystem::path dataFolder;
  std::ostream& out;
  std::ostream& err;
  std::istream& in;
  // The data service's base address given with --service (empty: the one in
  // the configuration file).
  std::string serviceAddress = {};

  // Opens the local store of the data folder and installs its three-talent
  // readings for scoring; reports the failure, or the damage of a store
  // that opened, on err.
  bool OpenStore(store::LocalStore& store) const;
  bool OpenStore(app::NamingSession& session) const;
  // Prints "heduo-cli: message" on err (made printable) and returns
  // kBadInput.
  int BadInput(const std::string& message) const;
};

// A person's input for a message: in double quotes, with control
// characters, bidirectional formatting characters and bytes that are not
// UTF-8 escaped (\n, \x1b, \u202e ...), a quote or backslash escaped, and
// cut after 64 characters with its length in bytes said.
std::string Quote(std::string_view input);
// A text for the terminal (a message holding a path or an address): the
// same characters escaped as by Quote, nothing cut.
std::string Printable(std::string_view text);
// Text that comes from elsewhere (a service's reply, a web page, a
// configuration file) for the terminal: escaped as by Printable, but line
// breaks and tabs stay (a "\r\n" becomes "\n").
std::string ForeignText(std::string_view utf8);

// A person's UTF-8 text as GBK, or nullopt after reporting the problem.
std::optional<GbkText> ToGbk(const Context& ctx, std::string_view utf8, std::string_view what);

// Says on err that the four pillars of the moment cannot be computed because
// it lies outside the calendar's range, and returns kBadInput.
int OutOfCalendarRange(const Context& ctx, std::string_view command, const calendar::DateTime& moment);

// A whole decimal number and nothing else, or nothing.
std::optional<long long> WholeNumber(std::string_view text);

// A name argument: non-empty Chinese characters only.
std::optional<GbkText> ParseName(const Context& ctx, std::string_view utf8);

// Takes "--surname S" (or "--surname=S") out of `args`: S as GBK in
// `surname` (empty when not given). False after reporting a bad value.
bool TakeSurnameOption(const Context& ctx, std::vector<std::string>& args, GbkText& surname);

// A full name of the command line with the length of its family name. With
// a family name given (--surname) that family name decides: a NAME starting
// with it keeps it, any other NAME is the given name behind it. Without one,
// a name starting with a compound family name of the reviewed list is read
// with it (欧阳修: 欧阳 + 修), a four-character name with two, any other with one.
struct CliFullName {
  GbkText name;
  int surnameChars = 1;
};
std::optional<CliFullName> ParseFullName(const Context& ctx, std::string_view utf8, const GbkText& surname);

using Handler = int (*)(const Context&, const std::vector<std::string>& args);

struct Command {
  const char* name;
  const char* usage;
  Handler run;
  int order = 0;  // place in the help listing
};

// Every registered command, in help order.
const std::vector<Command>& Commands();

// Registers a command at start-up; use through HEDUO_CLI_COMMAND in the file
// that implements it.
struct CommandRegistrar {
  explicit CommandRegistrar(Command command);
};

#define HEDUO_CLI_CONCAT_(a, b) a##b
#define HEDUO_CLI_CONCAT(a, b) HEDUO_CLI_CONCAT_(a, b)
// HEDUO_CLI_COMMAND(order, "name", "usage line", handler)
#define HEDUO_CLI_COMMAND(order, name, usage, handler) \
  static const ::heduo::cli::CommandRegistrar HEDUO_CLI_CONCAT(registrar_, __LINE__)({name, usage, handler, order})

}  // namespace heduo::cli
