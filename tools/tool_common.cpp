// The converter's and the thumbnailer's shared plumbing: options, usage errors, jobs planned from
// the inputs, and the runner that prints their reports in input order.
//
//  [X] One parser for the common options, with the converter's messages; help, version and "--"
//      for every tool through readProgramArgument
//  [X] Folder inputs through the file layer's listing; the .m3 rule; outputs folded for case
//  [X] Worker threads, a printing thread, a progress count overwritten by each report
//  [X] Stops seen by the printing thread between reports, by the workers between jobs
//  [ ] Option abbreviations or "--option=value" (never taken: the tools take whole words)
#include "tools/tool_common.h"

#include "model/mesh.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/stop.h"
#include "platform/toolchain_gaps.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <shared_mutex>
#include <system_error>
#include <thread>

namespace tool {

namespace {

Program gProgram{"", "", "files", "converted"};

std::string formatted(const char* format, va_list arguments)
{
    char small[512];
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(small, sizeof small, format, arguments);
    std::string text;
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof small) {
        text = small;
    } else if (length >= 0) {
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.pop_back();
    }
    va_end(again);
    return text;
}

// ASCII letters folded, as the file system's lookup of the program's names compares them.
std::string foldedName(std::string name)
{
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

bool endsInModelSuffix(const std::string& fileName)
{
    return fileName.size() >= 3 && foldedName(fileName.substr(fileName.size() - 3)) == ".M3";
}


Job refused(const std::string& input, const std::string& outputFolder)
{
    return Job{input, outputFolder, false, false, false, {}};
}

// The models of a folder input, in the folder search's order, each writing into outputFolder;
// with recursive, its subfolders' after them, mirrored below outputFolder. A folder that cannot
// be read is a job that is not run.
void addFolder(const std::string& folder, const std::string& outputFolder, bool recursive, std::vector<Job>& jobs)
{
    std::vector<std::string> files, folders;
    const plat::FolderListing listing = plat::listFolder(plat::nativePath(folder), "*.m3", files, recursive ? &folders : nullptr);
    if (listing != plat::FolderListing::Listed) {
        Job& failed = jobs.emplace_back(refused(folder, outputFolder));
        say(failed.report, true, "%s: %s: the folder cannot be read\n", gProgram.name, folder.c_str());
        return;
    }
    for (const std::string& file : files)
        jobs.push_back(Job{inFolder(folder, file), outputFolder, true, false, false, {}});
    for (const std::string& sub : folders)
        addFolder(inFolder(folder, sub), inFolder(outputFolder, sub), true, jobs);
}

void printReport(const Report& report)
{
    for (const Report::Line& line : report.lines)
        std::fputs(line.text.c_str(), line.toError ? stderr : stdout);
}

} // namespace

std::string inFolder(const std::string& folder, const std::string& name)
{
    const std::size_t separator = plat::lastFolderSeparator(folder);
    if (separator != std::string::npos && separator + 1 == folder.size())
        return folder + name;
    return folder + plat::kNativeFolderSeparators[0] + name;
}

void setProgram(const Program& program)
{
    gProgram = program;
}

const Program& program()
{
    return gProgram;
}

int usageError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string text = formatted(format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", gProgram.name, text.c_str(), gProgram.name);
    return kExitUsage;
}

void say(Report& report, bool toError, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    report.lines.push_back({toError, formatted(format, arguments)});
    va_end(arguments);
}

bool isInput(const std::string& arg, const CommonOptions& options)
{
    return plat::argumentKind(arg, options.optionsDone) == plat::ArgumentKind::Operand;
}

bool readProgramArgument(const std::string& arg, bool& optionsDone, bool& done)
{
    switch (plat::argumentKind(arg, optionsDone)) {
    case plat::ArgumentKind::EndOfOptions:
        optionsDone = true;
        return true;
    case plat::ArgumentKind::Help:
        std::fputs(gProgram.usage, stdout);
        done = true;
        return true;
    case plat::ArgumentKind::Version:
        std::printf("%s %s\n", gProgram.name, VANTOREL_VERSION);
        done = true;
        return true;
    case plat::ArgumentKind::Option:
    case plat::ArgumentKind::Operand:
        break;
    }
    return false;
}

Parsed parseCommonOption(const std::vector<std::string>& args, std::size_t& i, CommonOptions& options, int& status)
{
    const std::string& arg = args[i];
    if (isInput(arg, options))
        return Parsed::NotMine;
    bool done = false;
    if (readProgramArgument(arg, options.optionsDone, done)) {
        if (done) {
            status = kExitOk;
            return Parsed::Stop;
        }
    } else if (arg == "-o") {
        if (i + 1 >= args.size()) {
            status = usageError("-o needs a folder");
            return Parsed::Stop;
        }
        options.outputFolder = args[++i];
        options.outputFolderGiven = true;
    } else if (arg == "-r") {
        options.recursive = true;
    } else if (arg.rfind("-j", 0) == 0) {
        const std::string count = arg.size() > 2 ? arg.substr(2) : (i + 1 < args.size() ? args[++i] : "");
        unsigned value = 0;
        const auto parsed = std::from_chars(count.data(), count.data() + count.size(), value);
        if (count.empty() || parsed.ec != std::errc() || parsed.ptr != count.data() + count.size() || value < 1 ||
            value > kMostWorkers) {
            status = usageError("-j needs a number of %s at a time from 1 to %u", gProgram.units, kMostWorkers);
            return Parsed::Stop;
        }
        options.workers = value;
    } else {
        return Parsed::NotMine;
    }
    return Parsed::Taken;
}

std::string outputOf(const Job& job, const char* suffix)
{
    return inFolder(job.outputFolder, nameWithoutSuffix(plat::fileNameOf(job.input)) + suffix);
}

std::vector<Job> planJobs(const std::vector<std::string>& inputs, const std::string& outputFolder, bool recursive,
                          const char* suffix)
{
    std::vector<Job> jobs;
    for (const std::string& input : inputs) {
        std::vector<std::string> files;
        const std::size_t before = jobs.size();
        if (plat::listFolder(plat::nativePath(input), "*.m3", files, nullptr) == plat::FolderListing::NotAFolder) {
            Job& job = jobs.emplace_back(Job{input, outputFolder, true, false, false, {}});
            // The output's name drops the input's last three characters: a name without the
            // suffix would lose letters of its own (model -> mo.obj).
            if (!endsInModelSuffix(plat::fileNameOf(input))) {
                job.run = false;
                say(job.report, true, "%s: %s: not %s: a model's file name ends in .m3 (letters in any case)\n",
                    gProgram.name, input.c_str(), gProgram.doneVerb);
            }
            continue;
        }
        addFolder(input, outputFolder, recursive, jobs);
        if (jobs.size() == before) {
            Job& empty = jobs.emplace_back(refused(input, outputFolder));
            say(empty.report, true, "%s: %s: no *.m3 file in the folder%s\n", gProgram.name, input.c_str(),
                recursive ? " or below it" : "");
        }
    }
    // Names equal but for case are one file on Windows, and on a folder that folds case.
    std::map<std::string, std::size_t> claimed; // folded output, the job that writes it
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!jobs[i].run)
            continue;
        const auto [first, added] = claimed.try_emplace(foldedName(outputOf(jobs[i], suffix)), i);
        if (added)
            continue;
        jobs[i].run = false;
        say(jobs[i].report, true, "%s: %s: %s is written for %s already; not %s\n", gProgram.name, jobs[i].input.c_str(),
            outputOf(jobs[i], suffix).c_str(), jobs[first->second].input.c_str(), gProgram.doneVerb);
    }
    return jobs;
}

void makeOutputFolders(std::vector<Job>& jobs)
{
    std::map<std::string, std::string> madeFolders; // each folder, and why it could not be made
    for (Job& job : jobs) {
        if (!job.run)
            continue;
        auto [made, added] = madeFolders.try_emplace(job.outputFolder);
        if (added && !plat::makeFolders(plat::nativePath(job.outputFolder), made->second) && made->second.empty())
            made->second = "it cannot be made";
        if (!made->second.empty()) {
            job.run = false;
            say(job.report, true, "%s: %s: the folder cannot be made: %s\n", gProgram.name, job.outputFolder.c_str(),
                made->second.c_str());
        }
    }
}

void JobsDone::mark(std::size_t index)
{
    std::lock_guard<std::mutex> hold(lock);
    done[index] = 1;
    changed.notify_all();
}

bool printInInputOrder(std::vector<Job>& jobs, JobsDone& done, bool showProgress)
{
    bool allOk = true;
    int countWidth = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        {
            // The wait wakes now and then to see a stop, which no job marks.
            std::unique_lock<std::mutex> hold(done.lock);
            while (!done.changed.wait_for(hold, std::chrono::milliseconds(50), [&] { return done.done[i] != 0; }))
                if (plat::stopRequested())
                    break;
            if (done.done[i] == 0)
                break;
        }
        if (countWidth > 0) // the count is overwritten, then written again
            std::fprintf(stderr, "\r%*s\r", countWidth, "");
        printReport(jobs[i].report);
        if (jobs[i].outOfMemory) // printed without taking memory, which may still be short
            std::fprintf(stderr, "%s: %s: not %s: not enough memory\n", gProgram.name, jobs[i].input.c_str(),
                         gProgram.doneVerb);
        std::fflush(stdout);
        jobs[i].report = {};
        allOk = jobs[i].ok && !jobs[i].stopsRun && allOk;
        if (jobs[i].stopsRun)
            break;
        if (showProgress)
            countWidth = std::fprintf(stderr, "\r%zu/%zu", i + 1, jobs.size()) - 1;
    }
    if (countWidth > 0)
        std::fputc('\n', stderr);
    return allOk && !plat::stopRequested();
}

void reportStop(const std::vector<Job>& jobs)
{
    std::size_t done = 0, toDo = 0;
    for (const Job& job : jobs) {
        toDo += job.run;
        done += job.run && job.doneBeforeStop;
    }
    std::fflush(stdout);
    std::fprintf(stderr, "%s: stopped by %s: %zu of %zu %s done, the others not %s\n", gProgram.name,
                 plat::stopCause(), done, toDo, gProgram.units, gProgram.doneVerb);
}

int exitStatus(bool allOk)
{
    if (plat::stopRequested())
        return plat::stopExitStatus();
    return allOk ? kExitOk : kExitFailed;
}

bool runJobs(std::vector<Job>& jobs, unsigned workers, const std::function<void(Job&)>& work, bool showProgress,
             const std::function<void()>& finishThread)
{
    JobsDone done(jobs.size());
    std::atomic<std::size_t> next = 0;
    std::atomic<bool> stopped = false;
    std::shared_mutex alone; // held shared by each job, alone by one run again for want of memory or files
    auto attempt = [&](Job& job) {
        try {
            std::shared_lock<std::shared_mutex> shared(alone);
            work(job);
            if (!job.report.retryAlone)
                return;
        } catch (const std::bad_alloc&) {
        }
        std::unique_lock<std::shared_mutex> only(alone);
        try {
            job.report = {};
            job.ok = false;
            work(job);
        } catch (const std::bad_alloc&) {
            job.report = {};
            job.ok = false;
            job.outOfMemory = true;
        }
    };
    auto worker = [&] {
        for (std::size_t i; !stopped && !plat::stopRequested() && (i = next++) < jobs.size();) {
            if (jobs[i].run)
                attempt(jobs[i]);
            jobs[i].doneBeforeStop = !plat::stopRequested();
            stopped = stopped || jobs[i].stopsRun;
            done.mark(i);
        }
        if (finishThread)
            finishThread();
    };
    if (!plat::kThreadsStart) { // one job after another on this thread, then their reports
        worker();
        return printInInputOrder(jobs, done, showProgress);
    }
    // workers threads work; this one only prints, so it never takes a worker's place.
    std::vector<std::thread> threads;
    const std::size_t count = std::min<std::size_t>(workers, jobs.size());
    try {
        for (std::size_t t = 0; t < count; ++t)
            threads.emplace_back(worker);
    } catch (const std::system_error&) {
        // A thread that cannot start (a limit on processes, or on memory) means fewer threads.
    }
    if (threads.empty())
        worker(); // none could start: this thread works first, then prints
    const bool allOk = printInInputOrder(jobs, done, showProgress);
    for (std::thread& thread : threads)
        thread.join();
    if (plat::stopRequested())
        reportStop(jobs);
    return allOk;
}

} // namespace tool
