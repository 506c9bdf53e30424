// runProgram by fork and exec with its output collected, and the scratch directory a run works in.
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace karven::test_support {

// An inherited entry is left out when its name is in `without` or is set again by `with`, so a
// replaced variable shows up once: with "A=1" given, an inherited "A=2" is dropped and "A=1" is
// appended at the end.
std::vector<std::string> environmentWith(const std::vector<std::string>& with,
                                         const std::vector<std::string>& without) {
  // The name ends at the first '=', so a value may hold '=' itself; an entry with no '=' is all
  // name.
  const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = nameOf(entry);
    bool dropped = false;
    // Whole names are compared, so dropping "PATH" leaves a variable that merely begins with it.
    for (const std::string& w : without) dropped = dropped || w == name;
    for (const std::string& w : with) dropped = dropped || nameOf(w) == name;
    if (!dropped) entries.push_back(entry);
  }
  entries.insert(entries.end(), with.begin(), with.end());
  return entries;
}

// The pointers lead into the strings of entries, so entries must outlive the array and stay
// unchanged until execve has read it. The const_cast only meets execve's signature, which does not
// write through them.
std::vector<char*> environmentArray(const std::vector<std::string>& entries) {
  std::vector<char*> array;
  for (const std::string& entry : entries) array.push_back(const_cast<char*>(entry.c_str()));
  array.push_back(nullptr);
  return array;
}

// One poll loop feeds standard input and drains both outputs together. Doing them one after the
// other could deadlock, with the child blocked on a full output pipe while this side is blocked on
// its input.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const std::string& workingDirectory, int timeoutSeconds,
                         const std::vector<std::string>* environment, const ChildSetup& setup) {
  // Built before the fork: the child only calls what is safe there.
  const std::vector<std::string> entries = environment ? *environment : environmentWith({}, {});
  std::vector<char*> envp = environmentArray(entries);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The child must drop its copy of in[1] above all: while it held a write end itself, it would
    // never see the end of its input.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    // Exit status 126 tells that the directory could not be entered, 127 below that the program
    // could not be started.
    if (chdir(workingDirectory.c_str()) != 0) _exit(126);
    setup.apply();
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // With the child's ends closed here, end of file on out and err comes once the last process
  // holding them lets go.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // A write larger than the room in the pipe then takes what fits and returns, so the loop gets
  // back to reading the outputs.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  // A child that ends without reading its input makes the write fail with EPIPE; by default the
  // signal would end this process instead.
  signal(SIGPIPE, SIG_IGN);
  ProgramResult result;
  std::size_t sent = 0;
  bool inOpen = true, outOpen = true, errOpen = true;
  // Closing at once gives the child an immediate end of file on standard input.
  if (input.empty()) {
    close(in[1]);
    inOpen = false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (outOpen || errOpen) {
    pollfd fds[3];
    int n = 0;
    if (outOpen) fds[n++] = {out[0], POLLIN, 0};
    if (errOpen) fds[n++] = {err[0], POLLIN, 0};
    if (inOpen) fds[n++] = {in[1], POLLOUT, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // On timeout the child is killed, so the result has signal 9 and exitStatus -1, along with the
    // output collected so far.
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    // An interrupted poll leaves revents at the 0 set above, so the pass below handles nothing and
    // the time left is worked out afresh.
    if (poll(fds, static_cast<nfds_t>(n), static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in[1]) {
        const ssize_t w = write(in[1], input.data() + sent, input.size() - sent);
        if (w > 0) sent += static_cast<std::size_t>(w);
        // Any error but a full pipe means the input is no longer wanted: it counts as sent, and
        // the pipe is closed below.
        if (w < 0 && errno != EAGAIN) sent = input.size();
        if (sent >= input.size()) {
          close(in[1]);
          inOpen = false;
        }
        continue;
      }
      char buf[65536];
      const ssize_t r = read(fds[i].fd, buf, sizeof buf);
      // End of file and a read error alike finish this stream; the loop goes on for the other one.
      if (r <= 0) {
        if (fds[i].fd == out[0]) outOpen = false;
        else errOpen = false;
        continue;
      }
      (fds[i].fd == out[0] ? result.out : result.err).append(buf, static_cast<std::size_t>(r));
    }
  }
  if (inOpen) close(in[1]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::string builtProgram(const std::string& name) { return std::string(KARVEN_BINARY_DIR) + "/" + name; }

// A final line feed adds no empty line: "a\nb" and "a\nb\n" both give two lines, and empty text
// gives none. A CR before the line feed stays in the line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

ScratchDir::ScratchDir() {
  // mkdtemp writes the chosen name over the Xs, so this has to be a writable array.
  char tmpl[] = "/tmp/karven-test-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

ScratchDir::~ScratchDir() {
  // The error_code form reports a failed removal without throwing, which a destructor must not do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// Folders missing on the way to name are created, and an existing file is overwritten.
void ScratchDir::write(const std::string& name, const std::string& contents) const {
  const std::filesystem::path p = file(name);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << contents;
}

// A missing file reads as an empty string, just like an empty one; exists() tells them apart.
std::string ScratchDir::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool ScratchDir::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

// The folders above the target are created first, as copy does not make them. A file already at
// the target makes copy throw.
void ScratchDir::copyFromSource(const std::string& sourcePath, const std::string& as) const {
  const std::filesystem::path target = file(as);
  std::filesystem::create_directories(target.parent_path());
  std::filesystem::copy(std::filesystem::path(KARVEN_SOURCE_DIR) / sourcePath, target,
                        std::filesystem::copy_options::recursive);
}

}  // namespace karven::test_support
