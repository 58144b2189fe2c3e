// Start-up to the first paint: the program beside a Qt Widgets hello world
// built the same way, started in turn, each with the first-paint probe
// linked in (first_paint_probe.cpp). For each, the median over the runs of
// the time from starting the process to its window's first expose and to
// its first paint, and the program's times as multiples of the hello
// world's. Run it with the display to measure on (an X server: xvfb-run, or
// QT_QPA_PLATFORM=offscreen); the first argument is the count of runs of
// each (default 21).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long Now() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct Times {
  double exposed;  // ms after the start
  double painted;
};

// Starts program and reads the probe's report.
Times Run(const char* program) {
  int out[2];
  if (::pipe(out) != 0) std::exit(2);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t child = 0;
  const long long start = Now();
  if (posix_spawn(&child, program, &actions, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", program);
    std::exit(2);
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string report;
  char buffer[256];
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  long long exposed = 0;
  long long painted = 0;
  if (std::sscanf(report.c_str(), "exposed %lld\npainted %lld", &exposed, &painted) != 2 ||
      !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s reported no first paint: %s\n", program, report.c_str());
    std::exit(2);
  }
  return {static_cast<double>(exposed - start) / 1e6, static_cast<double>(painted - start) / 1e6};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 21;
  const char* programs[] = {TARVELO_HELLO_WORLD, TARVELO_PROGRAM};
  std::vector<Times> times[2];
  Run(programs[0]);  // the libraries into the page cache for both
  Run(programs[1]);
  for (int run = 0; run < runs; ++run) {
    // Turn about, so that neither always follows the other.
    for (int i = 0; i < 2; ++i) {
      const int which = (run + i) % 2;
      times[which].push_back(Run(programs[which]));
    }
  }
  double medians[2][2];
  for (int which = 0; which < 2; ++which) {
    std::vector<double> exposed;
    std::vector<double> painted;
    for (const Times& t : times[which]) {
      exposed.push_back(t.exposed);
      painted.push_back(t.painted);
    }
    medians[which][0] = Median(exposed);
    medians[which][1] = Median(painted);
  }
  std::printf("%-22s %12s %14s   (median of %d runs)\n", "", "exposed (ms)", "painted (ms)", runs);
  std::printf("%-22s %12.1f %14.1f\n", "Qt Widgets hello world", medians[0][0], medians[0][1]);
  std::printf("%-22s %12.1f %14.1f\n", "the program", medians[1][0], medians[1][1]);
  std::printf("%-22s %11.2fx %13.2fx\n", "program / hello world", medians[1][0] / medians[0][0],
              medians[1][1] / medians[0][1]);
  return 0;
}
