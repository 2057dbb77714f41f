// The command line on Windows: the process's wide command line split by the shell's own rule and
// turned into the ANSI code page the program's paths are in.
//
// Implemented features:
//  [X] GetCommandLineW split by CommandLineToArgvW, the program's name dropped
//  [X] Each argument converted with WideCharToMultiByte(CP_ACP); '?' for what the page lacks
//  [X] The parent's console for standard output and error that have no handle (AttachConsole)
//  [ ] main's argc and argv (not used: they are the C runtime's split, which may differ)
#include "platform/command_line.h"

#include <cstdio>
#include <windows.h>
#include <shellapi.h>

namespace plat {

namespace {

std::string ansiOf(const wchar_t* wide)
{
    const int size = ::WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return std::string();
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(size - 1)); // without the terminating zero
    return text;
}

} // namespace

std::vector<std::string> programArguments(int, char**)
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** split = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!split)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(ansiOf(split[i]));
    ::LocalFree(split);
    return arguments;
}

void attachParentConsole()
{
    auto leadsSomewhere = [](DWORD stream) {
        const HANDLE handle = ::GetStdHandle(stream);
        return handle != nullptr && handle != INVALID_HANDLE_VALUE;
    };
    const bool output = leadsSomewhere(STD_OUTPUT_HANDLE);
    const bool error = leadsSomewhere(STD_ERROR_HANDLE);
    if ((output && error) || !::AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    FILE* reopened = nullptr;
    if (!output && freopen_s(&reopened, "CONOUT$", "w", stdout) == 0)
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!error)
        freopen_s(&reopened, "CONOUT$", "w", stderr);
}

} // namespace plat
