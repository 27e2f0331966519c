/*
 * Implements orvik-config as a table of commands. run_config_tool picks the entry whose name and
 * argument count both match; otherwise it prints the usage text and returns the usage status. Each
 * handler checks its input and reports one line on err before touching the store. It then calls
 * the process store or the backup functions and turns their failure into kToolFailed. The three
 * streams travel together in Io, so tests can pass string streams in place of the process's own.
 */
#include "config_tool.h"

#include <array>
#include <istream>
#include <ostream>
#include <string>

#include "configstore.h"
#include "store.h"
#include "store_file.h"

namespace orvik::configstore {
namespace {

constexpr std::string_view kUsage =
    "usage: orvik-config get KEY\n"
    "       orvik-config set KEY VALUE\n"
    "       orvik-config set KEY -        (the value is all of standard input)\n"
    "       orvik-config unset KEY\n"
    "       orvik-config show\n"
    "       orvik-config commit | uncommit | default\n"
    "       orvik-config backup FILE | restore FILE\n"
    "The store's files lie under $ORVIK_ROOT when it is set; FILE is a host path.\n";

// A value argument of exactly "-" means standard input, so the value "-" itself cannot be set from
// the command line.
constexpr std::string_view kStdinValue = "-";

struct Io {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

int fail(Io& io, std::string_view message) {
  io.err << "orvik-config: " << message << '\n';
  return kToolFailed;
}

int invalid_key(Io& io, std::string_view key) {
  io.err << "orvik-config: invalid key '" << key << "'\n";
  return kToolFailed;
}

// At most one byte more than a value may hold, so that a long input is
// refused without being held whole.
std::string read_value(std::istream& in) {
  // Reads at most kValueMaxLength + 1 bytes. A longer input yields a value one byte too long,
  // which do_set refuses; gcount trims a shorter input to what was actually read.
  std::string value(kValueMaxLength + 1, '\0');
  in.read(value.data(), static_cast<std::streamsize>(value.size()));
  value.resize(static_cast<std::size_t>(in.gcount()));
  return value;
}

int do_get(std::span<const std::string_view> args, Io& io) {
  if (!valid_key(args[0])) return invalid_key(io, args[0]);
  std::string key(args[0]);
  // An unset key prints an empty line, because the value is always followed by a newline.
  io.out << config_get(key.c_str()) << '\n';
  return kToolOk;
}

int do_set(std::span<const std::string_view> args, Io& io) {
  if (!valid_key(args[0])) return invalid_key(io, args[0]);
  std::string value = args[1] == kStdinValue ? read_value(io.in) : std::string(args[1]);
  // The NUL and length checks run before the store is touched, whichever source the value came
  // from.
  if (value.find('\0') != std::string::npos) return fail(io, "value contains a NUL byte");
  if (value.size() > kValueMaxLength) return fail(io, "value longer than 65535 bytes");
  if (process_store().set(args[0], value) != 0) return fail(io, "cannot write the working copy");
  return kToolOk;
}

int do_unset(std::span<const std::string_view> args, Io& io) {
  if (!valid_key(args[0])) return invalid_key(io, args[0]);
  if (process_store().unset(args[0]) != 0) return fail(io, "cannot write the working copy");
  return kToolOk;
}

int do_show(std::span<const std::string_view>, Io& io) {
  io.out << process_store().current().format();
  return kToolOk;
}

int do_commit(std::span<const std::string_view>, Io& io) {
  if (process_store().commit() != 0) return fail(io, "cannot write the persistent copy");
  return kToolOk;
}

int do_uncommit(std::span<const std::string_view>, Io& io) {
  if (process_store().uncommit() != 0) return fail(io, "cannot write the working copy");
  return kToolOk;
}

int do_default(std::span<const std::string_view>, Io& io) {
  if (process_store().reset_to_defaults() != 0) {
    return fail(io, "cannot reset the working copy to the factory defaults");
  }
  return kToolOk;
}

int do_backup(std::span<const std::string_view> args, Io& io) {
  std::string path(args[0]);
  // FILE is used as given, as a host path, whereas config_backup maps its path through host_path.
  if (backup_to_file(path) != 0) return fail(io, "cannot write " + path);
  return kToolOk;
}

int do_restore(std::span<const std::string_view> args, Io& io) {
  std::string path(args[0]);
  switch (restore_from_file(path)) {
    case RestoreResult::accepted:
      return kToolOk;
    case RestoreResult::unreadable:
      return fail(io, "cannot read " + path);
    case RestoreResult::not_a_backup:
      return fail(io, path + " is not a configuration backup");
    case RestoreResult::not_stored:
      // A file that passed every check but could not be written leaves the switch and reaches the
      // working-copy failure.
      break;
  }
  return fail(io, "cannot write the working copy");
}

struct Command {
  std::string_view name;
  std::size_t arguments;
  int (*run)(std::span<const std::string_view> args, Io& io);
};

constexpr std::array kCommands{
    Command{"get", 1, do_get},         Command{"set", 2, do_set},
    Command{"unset", 1, do_unset},     Command{"show", 0, do_show},
    Command{"commit", 0, do_commit},   Command{"uncommit", 0, do_uncommit},
    Command{"default", 0, do_default}, Command{"backup", 1, do_backup},
    Command{"restore", 1, do_restore},
};

}  // namespace

int run_config_tool(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                    std::ostream& err) {
  Io io{in, out, err};
  if (!args.empty()) {
    for (const Command& command : kCommands) {
      // The count must match exactly, so "get a b" or "show x" reaches the usage text rather than
      // a handler. args.size() - 1 cannot underflow here because args is not empty.
      if (command.name == args[0] && command.arguments == args.size() - 1) {
        return command.run(args.subspan(1), io);
      }
    }
  }
  err << kUsage;
  return kToolUsage;
}

}  // namespace orvik::configstore
