// The process service on its backend (POSIX or Win32): this test program starts copies of itself
// as children (the "--child" modes below) and checks what comes back through the pipe.
#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// All of a child's output, read until it closes it.
std::string readAll(plat::ChildProcess* child)
{
    std::string text;
    char buffer[4096];
    // Reading stops on 0 and also on a negative result.
    for (long long got; (got = plat::readChildOutput(child, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

struct ChildRun {
    std::string output;
    // -2 marks a child that never started, since runChild then returns {}; it differs from the -1
    // of an ended child and from every exit status the tests expect.
    int status = -2;
};

ChildRun runChild(const std::vector<std::string>& arguments)
{
    // "--child" leads the list so that main hands the run to child(), which reads the mode from
    // argv[2].
    std::vector<std::string> all = {"--child"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::string problem;
    plat::ChildProcess* child = plat::startChildProcess(plat::runningProgramPath(), all, problem);
    EXPECT_NE(child, nullptr) << problem;
    if (!child)
        return {};
    ChildRun run;
    // All output is read before waiting: a child writing more than the pipe holds blocks until it
    // is read, and it would never exit.
    run.output = readAll(child);
    run.status = plat::waitChildProcess(child);
    return run;
}

TEST(Process, ArgumentsReachTheChildExactlyAsGiven)
{
    const std::vector<std::vector<std::string>> cases = {
        {"plain"},
        {"with space", "two  spaces", "\ttab"},
        {""},
        {"quote\"inside", "\"quoted\"", "\""},
        {"trailing\\", "a b\\", "\\\\server\\share\\"},
        {"back\\\\slashes\\\"then quote", "\\\"", "C:\\Program Files\\x.m3"},
        {"-j", "3", "--thumbnail", "256", "in put.m3", "out\\put.png"},
        {"*?", "%PATH%", "a&b|c<d>e^f", "'single'"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        std::string expected;
        for (const std::string& argument : arguments)
            expected += argument + '\n' + '\0';
        std::vector<std::string> echo = {"echo"};
        echo.insert(echo.end(), arguments.begin(), arguments.end());
        const ChildRun run = runChild(echo);
        EXPECT_EQ(run.output, expected) << "first argument: " << arguments[0];
        EXPECT_EQ(run.status, 0);
    }
}

TEST(Process, TheExitStatusIsTheChildsOwn)
{
    for (int status : {0, 1, 2, 42, 255}) {
        SCOPED_TRACE(status);
        const ChildRun run = runChild({"exit", std::to_string(status)});
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.status, status);
    }
}

TEST(Process, ALargeOutputArrivesWhole)
{
    const ChildRun run = runChild({"flood", "3000000"});
    ASSERT_EQ(run.output.size(), 3000000u);
    // Every 4099th byte is sampled against the child's pattern; for example, byte 4099 is 'a' +
    // 17, which is 'r'.
    for (std::size_t i = 0; i < run.output.size(); i += 4099)
        ASSERT_EQ(run.output[i], static_cast<char>('a' + i % 26)) << i;
    EXPECT_EQ(run.status, 0);
}

TEST(Process, AnEndedChildClosesItsOutputAndHasNoStatus)
{
    std::string problem;
    plat::ChildProcess* child = plat::startChildProcess(plat::runningProgramPath(), {"--child", "hang"}, problem);
    ASSERT_NE(child, nullptr) << problem;
    // Six zeroed bytes leave a terminator after the 5 read, for EXPECT_STREQ.
    char first[6] = {};
    ASSERT_EQ(plat::readChildOutput(child, first, 5), 5); // it is running, and waiting
    EXPECT_STREQ(first, "ready");
    plat::endChildProcess(child);
    EXPECT_EQ(readAll(child), "");
    // An ended child's output drains empty, and its status is -1.
    EXPECT_EQ(plat::waitChildProcess(child), -1);
}

TEST(Process, AProgramThatCannotStartIsRefusedWithTheReason)
{
    std::string problem;
    const std::string missing = plat::runningProgramPath() + "-missing";
    EXPECT_EQ(plat::startChildProcess(missing, {}, problem), nullptr);
    EXPECT_FALSE(problem.empty());
}

TEST(Process, TheWatchdogEndsAHungProcessWithItsStatus)
{
    const ChildRun run = runChild({"watchdog"});
    EXPECT_EQ(run.output, "ready");
    // The child sleeps 120 seconds, so status 7, the second argument to startWatchdog, shows the
    // watchdog ended it first.
    EXPECT_EQ(run.status, 7);
}

// The children: echo writes each argument and a newline and a NUL byte (so that any byte shows),
// exit N ends with N, flood N writes N bytes, hang and watchdog wait for ever (the latter armed).
int child(int argc, char** argv)
{
    // argv[1] is "--child"; without a mode the child falls through and returns 5.
    const std::string mode = argc > 2 ? argv[2] : "";
    if (mode == "echo") {
        for (int i = 3; i < argc; ++i) {
            const std::string line = std::string(argv[i]) + '\n' + '\0';
            if (!plat::writeStandardOutput(line.data(), line.size()))
                return 3;
        }
        return 0;
    }
    if (mode == "exit" && argc > 3)
        return std::atoi(argv[3]);
    if (mode == "flood" && argc > 3) {
        std::string text(static_cast<std::size_t>(std::atol(argv[3])), '\0');
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        return plat::writeStandardOutput(text.data(), text.size()) ? 0 : 3;
    }
    if (mode == "hang" || mode == "watchdog") {
        if (mode == "watchdog")
            plat::startWatchdog(1, 7);
        plat::writeStandardOutput("ready", 5);
        std::this_thread::sleep_for(std::chrono::seconds(120));
        // Status 4 is reached only if the sleep runs out without the child being ended.
        return 4;
    }
    return 5;
}

} // namespace

int main(int argc, char** argv)
{
    // Children are dispatched before InitGoogleTest, so Google Test never sees their arguments.
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
