// The arguments every program reads alike, on every system.
//
// Implemented features:
//  [X] -h and --help, --version, "--" ending the options; "-" alone an operand
//  [ ] Options joined ("-rj4") or written "--name=value" (no program takes them)
#include "platform/command_line.h"

namespace plat {

ArgumentKind argumentKind(const std::string& argument, bool optionsDone)
{
    if (optionsDone || argument.size() < 2 || argument[0] != '-')
        return ArgumentKind::Operand;
    if (argument == "-h" || argument == "--help")
        return ArgumentKind::Help;
    if (argument == "--version")
        return ArgumentKind::Version;
    if (argument == "--")
        return ArgumentKind::EndOfOptions;
    return ArgumentKind::Option;
}

} // namespace plat
