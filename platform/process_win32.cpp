// Processes on Win32: worker copies of the program started with CreateProcessA, their output read
// through an anonymous pipe, and a watchdog thread.
//
// Implemented features:
//  [X] The running program's own path (GetModuleFileNameA, any length)
//  [X] A child started with arguments passed exactly as given: each quoted as CommandLineToArgvW
//      reads it back (backslashes doubled only before a quotation mark); its standard output a
//      pipe read here, its standard input NUL, its standard error shared
//  [X] Only the child's own three handles are inheritable while it starts, so another child's
//      pipe never stays open in it (a worker's end of file would wait for every later worker)
//  [X] A worker's own standard output written byte for byte (WriteFile, no text-mode newlines)
//  [X] Blocking reads of a child's output (ReadFile; a broken pipe is the end of its output)
//  [X] Ending a child at once (TerminateProcess), waiting for it (WaitForSingleObject) and its
//      exit status (GetExitCodeProcess); ended or crashed (an exception code) gives -1
//  [X] A stop reaches a child through the console both share (nothing to pass on)
//  [X] A watchdog thread that ends this process with a status after a number of seconds
//  [ ] Job objects (a child outlives this process when it is killed; workers end on their own)
//  [ ] Several threads starting children at once (the handles made inheritable would leak across)
#include "platform/process.h"

#include <windows.h>

namespace plat {

struct ChildProcess {
    HANDLE process = nullptr;
    HANDLE output = nullptr; // the read end of the child's standard output
    bool ended = false;      // endChildProcess ended it
};

namespace {

// One argument as CommandLineToArgvW splits it back out: bare when it needs no quoting, else in
// quotation marks with each run of backslashes doubled where a quotation mark (inner or the
// closing one) follows it, and each inner quotation mark escaped.
void appendQuoted(std::string& line, const std::string& argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += argument;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            line.append(backslashes * 2 + 1, '\\');
        else
            line.append(backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

std::string systemMessage(DWORD code)
{
    char text[512];
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                    text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == '.'))
        --length;
    return length > 0 ? std::string(text, length) : "error " + std::to_string(code);
}

// An inheritable copy of a handle of this process, for a child to be started; null on failure.
HANDLE inheritableCopy(HANDLE handle)
{
    HANDLE copy = nullptr;
    if (!handle || handle == INVALID_HANDLE_VALUE ||
        !::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, TRUE,
                           DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

void closeIfOpen(HANDLE handle)
{
    if (handle && handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle);
}

DWORD WINAPI watchdog(void* parameter)
{
    const auto* armed = static_cast<const std::pair<unsigned, int>*>(parameter);
    ::Sleep(armed->first * 1000u);
    // At once, as _exit does: no atexit handlers or DLL detaching while the program may be inside GL.
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(armed->second));
    return 0;
}

} // namespace

std::string runningProgramPath()
{
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return "";
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2); // cut short: the path is longer than the buffer
    }
}

ChildProcess* startChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                                std::string& problem)
{
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, nullptr, 0)) { // neither end inheritable
        problem = systemMessage(::GetLastError());
        return nullptr;
    }
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE input = ::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                 0, nullptr);
    HANDLE output = inheritableCopy(writeEnd);
    HANDLE error = inheritableCopy(::GetStdHandle(STD_ERROR_HANDLE)); // null when there is none
    ::CloseHandle(writeEnd);

    // argv[0] is read up to the next quotation mark, with no escapes; a Windows path holds none.
    std::string line = "\"" + program + "\"";
    for (const std::string& argument : arguments) {
        line += ' ';
        appendQuoted(line, argument);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input == INVALID_HANDLE_VALUE ? nullptr : input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    PROCESS_INFORMATION started{};
    const bool made = output && ::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                                 nullptr, &startup, &started);
    const DWORD why = made ? 0 : output ? ::GetLastError() : ERROR_INVALID_HANDLE;
    // The child has its copies; ours go at once, so this process sees the end of its output.
    closeIfOpen(input);
    closeIfOpen(output);
    closeIfOpen(error);
    if (!made) {
        ::CloseHandle(readEnd);
        problem = systemMessage(why);
        return nullptr;
    }
    ::CloseHandle(started.hThread);
    return new ChildProcess{started.hProcess, readEnd, false};
}

long long readChildOutput(ChildProcess* child, void* buffer, std::size_t size)
{
    const DWORD most = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(child->output, buffer, most, &got, nullptr))
            return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
        if (got > 0 || most == 0)
            return got;
        // A zero-byte write of the child reads as nothing: the output is still open.
    }
}

bool writeStandardOutput(const void* data, std::size_t size)
{
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD put = 0;
        if (!out || out == INVALID_HANDLE_VALUE || !::WriteFile(out, bytes, chunk, &put, nullptr) || put == 0)
            return false;
        bytes += put;
        size -= put;
    }
    return true;
}

void endChildProcess(ChildProcess* child)
{
    child->ended = true;
    ::TerminateProcess(child->process, 1);
}

void askChildToStop(ChildProcess*)
{
    // Started without a console of its own, the child gets the console's Ctrl+C, Ctrl+Break and
    // close events as this process does.
}

int waitChildProcess(ChildProcess* child)
{
    ::WaitForSingleObject(child->process, INFINITE);
    DWORD code = 0;
    const bool known = ::GetExitCodeProcess(child->process, &code);
    const bool ended = child->ended;
    ::CloseHandle(child->process);
    ::CloseHandle(child->output);
    delete child;
    // An unhandled exception ends a process with its code (0xC0000005 and the like): a crash.
    if (!known || ended || code >= 0xC0000000u)
        return -1;
    return static_cast<int>(code);
}

void startWatchdog(unsigned seconds, int exitStatus)
{
    static std::pair<unsigned, int> armed;
    static bool started = false;
    if (started)
        return;
    started = true;
    armed = {seconds, exitStatus};
    HANDLE thread = ::CreateThread(nullptr, 0, watchdog, &armed, 0, nullptr);
    if (thread)
        ::CloseHandle(thread);
}

} // namespace plat
