// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

// Start-up and peak memory of the program against a bare Qt window, or
// against the same windows in stock Qt widgets: runs the two alternately,
// A B A B, and prints one Markdown row and one JSON line for each measure.
//
//   bench_startup FIRST_FRAME_PROGRAM PAIRS LABEL [baseline|stock]

#include "StartupReport.h"

#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Each measurement starts the given program as a child process, reads two numbers from its
// standard output and combines them with the kernel's resource usage for that child. One
// unrecorded run of each mode comes first, then the requested pairs fill parallel vectors in which
// one index means one pair. Reports are written only after every pair has succeeded, so a failure
// part-way prints no results.
extern char **environ;

namespace {

struct Run
{
    double milliseconds = 0; // process start to the first painted frame
    double peakMiB = 0;
    double privateDirtyMiB = 0; // at the first frame
};

// Fills run only on success; on false it is untouched. The program is started by path, without a
// PATH search, and its mode is its sole argument.
bool runOnce(const char *program, const char *mode, Run &run)
{
    int output[2];
    if (pipe(output) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    char *const argv[] = {const_cast<char *>(program), const_cast<char *>(mode), nullptr};
    pid_t pid = 0;
    // Taken before the spawn, so process creation counts. The child's first number is subtracted
    // from this, so it must be nanoseconds on the same clock.
    const long long started = MonotonicNanos();
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds this write end, the read loop below would never see end of file.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        return false;
    }
    char text[64] = {};
    ssize_t length = 0;
    // One byte stays zero to end the string for sscanf: after 63 bytes the size asked for is 0,
    // read returns 0 and the loop stops.
    for (ssize_t got; (got = read(output[0], text + length, sizeof text - 1 - size_t(length))) > 0;)
        length += got;
    close(output[0]);
    int status = 0;
    rusage usage{};
    // Reaps the child and gets its usage alone, not a maximum over earlier runs.
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || length == 0)
        return false;
    long long painted = 0;
    long privateDirtyKiB = 0;
    if (std::sscanf(text, "%lld %ld", &painted, &privateDirtyKiB) != 2)
        return false;
    run.milliseconds = double(painted - started) / 1e6;
    run.privateDirtyMiB = double(privateDirtyKiB) / 1024.0;
    // Linux gives ru_maxrss in KiB, so 51200 becomes 50 MiB.
    run.peakMiB = double(usage.ru_maxrss) / 1024.0;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: bench_startup FIRST_FRAME_PROGRAM PAIRS LABEL [baseline|stock]\n");
        return 2;
    }
    const char *program = argv[1];
    const int pairs = std::atoi(argv[2]);
    const char *label = argv[3];
    const char *against = argc == 5 ? argv[4] : "baseline";

    Run warmUp;
    if (!runOnce(program, "segmira", warmUp) || !runOnce(program, against, warmUp)) {
        std::fprintf(stderr, "bench_startup: %s did not show a frame\n", program);
        return 1;
    }
    std::vector<double> time, baseTime, timeRatio, memory, baseMemory, memoryRatio, dirty, baseDirty, dirtyRatio;
    for (int i = 0; i < pairs; ++i) {
        Run a, b;
        if (!runOnce(program, "segmira", a) || !runOnce(program, against, b)) {
            std::fprintf(stderr, "bench_startup: a run failed\n");
            return 1;
        }
        time.push_back(a.milliseconds);
        baseTime.push_back(b.milliseconds);
        // Dividing within a pair compares neighbouring runs: 300 ms against 200 ms gives 1.5, and
        // above 1 means the first mode took more.
        timeRatio.push_back(a.milliseconds / b.milliseconds);
        memory.push_back(a.peakMiB);
        baseMemory.push_back(b.peakMiB);
        memoryRatio.push_back(a.peakMiB / b.peakMiB);
        dirty.push_back(a.privateDirtyMiB);
        baseDirty.push_back(b.privateDirtyMiB);
        dirtyRatio.push_back(a.privateDirtyMiB / b.privateDirtyMiB);
    }
    ReportPairs(label, against, "start-up to first frame", "ms", time, baseTime, timeRatio);
    ReportPairs(label, against, "peak memory", "MiB", memory, baseMemory, memoryRatio);
    ReportPairs(label, against, "private dirty memory at first frame", "MiB", dirty, baseDirty, dirtyRatio);
    return 0;
}
