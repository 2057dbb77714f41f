// What the converter and the thumbnailer share: their options' common part, usage errors and exit
// statuses, the inputs as jobs (folders, -r, the .m3 rule, outputs that collide), the -j runner
// that prints each job's report in input order, and the progress count.
//
//  [X] -h/--help, --version, -o DIR, -r, -j N (1 to 256), "--", unknown options: one parser
//  [X] A usage error is its line and one line pointing at --help; exit statuses 0, 1, 2
//  [X] A folder stands for its *.m3 files (any case); -r mirrors its subfolders below -o
//  [X] A file input whose name does not end in .m3 (any case) is refused
//  [X] Two outputs named alike but for case collide: the later job is refused, naming the first
//  [X] N jobs at a time on N threads; this thread only prints, in input order
//  [X] Paths joined with the platform's own separator, as typed before it
//  [X] A done/total count in place on a terminal, cleared before each report
//  [X] A stop (SIGINT, SIGTERM, a closed console) ends the run: no job begun after it, one line
//      saying how many were done, the stop's exit status
//  [X] Fewer threads when not all can start (none: the jobs run on the printing thread first)
//  [X] A job that runs out of memory or open files is run again alone; short alone, it is reported
//  [ ] Jobs run in other processes (the thumbnailer's workers feed the printer themselves)
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tool {

inline constexpr int kExitOk = 0;     // every file done cleanly
inline constexpr int kExitFailed = 1; // some file could not be done, or was damaged
inline constexpr int kExitUsage = 2;  // the command line was wrong
inline constexpr unsigned kMostWorkers = 256;

// The program's name, its help text, and the noun and verb its messages use for one file
// ("files", "converted"). Set once by main before anything else here is called.
struct Program {
    const char* name;
    const char* usage;
    const char* units;    // for -j: "a number of UNITS at a time"
    const char* doneVerb; // "not VERB" when a job is refused
};
void setProgram(const Program& program);
const Program& program();

// "NAME: MESSAGE" and a line pointing at --help, on standard error; returns kExitUsage.
[[gnu::format(printf, 1, 2)]] int usageError(const char* format, ...);

// What one job printed, line by line in order, so that jobs done at the same time are reported
// one after another in input order.
struct Report {
    struct Line {
        bool toError; // standard error, else standard output
        std::string text;
    };
    std::vector<Line> lines;
    // Set by work that could not have a resource (open files) it may have once no other job
    // runs: nothing of the job is written, and it is run again alone (see runJobs).
    bool retryAlone = false;
};
[[gnu::format(printf, 3, 4)]] void say(Report& report, bool toError, const char* format, ...);

// The options both tools take. parseCommonOption looks at args[i]: Taken (i moved past its
// value), NotMine (the tool's own option, or an input), or Stop with the exit status in status
// (after help, version or a usage error).
struct CommonOptions {
    std::string outputFolder = ".";
    bool outputFolderGiven = false;
    bool recursive = false;
    unsigned workers = 1;
    bool optionsDone = false; // after "--" every argument is an input
    std::vector<std::string> inputs;
};
enum class Parsed { Taken, NotMine, Stop };
Parsed parseCommonOption(const std::vector<std::string>& args, std::size_t& i, CommonOptions& options, int& status);
// True when args[i] is an input (not an option): after "--", "-" alone, or no leading dash.
bool isInput(const std::string& arg, const CommonOptions& options);
// Reads the arguments every program takes (plat::argumentKind): "--" sets optionsDone; -h/--help
// prints the program's usage and --version its version on standard output and set done (the
// program ends with kExitOk). False for any other argument, which is the program's own.
bool readProgramArgument(const std::string& arg, bool& optionsDone, bool& done);

// One input to work on, or a problem with one found before any work (then not run).
struct Job {
    std::string input;        // as typed, or a folder's path and a name in it
    std::string outputFolder; // -o, or its mirrored subfolder with -r
    bool run = true;
    bool ok = false;
    bool stopsRun = false; // the run ends after this job is reported (no job after it is begun)
    Report report;
    bool doneBeforeStop = false; // finished (well or not) before any stop was asked for
    bool outOfMemory = false;    // could not be done for want of memory, even alone
};
// The path of name inside folder, as the user typed the folder: joined with the platform's own
// separator ("Content\\Export\\cube.obj" on Windows), none added after one that ends it.
std::string inFolder(const std::string& folder, const std::string& name);
// DIR/NAME + suffix for a job: its output folder, the input's name less its last three characters.
std::string outputOf(const Job& job, const char* suffix);
// The inputs as jobs: a file as it stands (refused unless its name ends in .m3), a folder as its
// models (with recursive, its subfolders' after them, mirrored below outputFolder). Two jobs whose
// outputs (with suffix) are named alike but for case make the later one refused, naming the first.
std::vector<Job> planJobs(const std::vector<std::string>& inputs, const std::string& outputFolder, bool recursive,
                          const char* suffix);
// Makes each job's output folder (the first time it is needed); a job whose folder cannot be
// made is refused.
void makeOutputFolders(std::vector<Job>& jobs);

// Which jobs are finished, marked from any thread, waited for by the printing thread.
struct JobsDone {
    explicit JobsDone(std::size_t count) : done(count, 0) {}
    void mark(std::size_t index);
    std::mutex lock;
    std::condition_variable changed;
    std::vector<char> done;
};
// Prints each job's report as soon as it and all before it are done, with a count of those done
// on a terminal (when showProgress). Stops after a job that stopsRun, or at a stop (platform/stop.h).
// True when every job printed was ok and none stopped the run.
bool printInInputOrder(std::vector<Job>& jobs, JobsDone& done, bool showProgress);
// After a stop: one line saying how many jobs were done before it ("stopped by SIGTERM: 3 of 10
// files done, the others not converted").
void reportStop(const std::vector<Job>& jobs);
// The exit status of a run: after a stop the stop's, else kExitOk when allOk, else kExitFailed.
int exitStatus(bool allOk);

// Runs work on every job to run, workers jobs at a time on as many threads, while this thread
// prints the reports in input order; each thread calls finishThread (when given) once it has no
// more jobs. True when every job was ok. When not every thread can start, fewer work. A job whose
// work throws std::bad_alloc, or whose report asks to retryAlone, is run again once no other runs
// (its report begun afresh); when that fails so too, it is not done and its report says so. After a stop, no job is begun, and the stop
// is reported once those under way have ended.
bool runJobs(std::vector<Job>& jobs, unsigned workers, const std::function<void(Job&)>& work, bool showProgress,
             const std::function<void()>& finishThread = {});

} // namespace tool
