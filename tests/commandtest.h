// A fixture that runs the built command as a process in a fresh temporary
// directory.
#ifndef MORVELIN_COMMANDTEST_H
#define MORVELIN_COMMANDTEST_H

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "testutil.h"

namespace fs = std::filesystem;

struct Outcome {
  int status;          // the exit status, -1 if the process did not exit
  std::string output;  // standard output
  std::string errors;  // standard error, where only a sanitizer would write
};

inline const std::string kTwoWordsHex = ":0400000025002D0AA0\n:00000001FF\n";

class CommandTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/morvelin-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    WriteFile(Path(name), bytes);
  }
  std::string Read(const std::string& name) const { return ReadFile(Path(name)); }

  // Everything in the directory, relative to it; links are not followed.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
      names.insert(entry.path().lexically_relative(dir_).string());
    return names;
  }

  // Runs the command with `args` in the directory, what it prints captured.
  // `while_running`, if given, is called here once the command has started.
  Outcome Morvelin(const std::vector<std::string>& args,
                   const std::function<void()>& while_running = nullptr) const {
    int out[2];
    if (pipe(out) != 0) return {-1, "pipe failed", ""};
    FilePtr errors(std::tmpfile());
    pid_t pid = fork();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(fileno(errors.get()), STDERR_FILENO);
      close(out[0]);
      close(out[1]);
      if (chdir(dir_.c_str()) != 0) _exit(127);
      std::vector<char*> argv{const_cast<char*>(MORVELIN_EXE)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(MORVELIN_EXE, argv.data());
      _exit(127);
    }
    close(out[1]);
    if (while_running) while_running();
    Outcome run{-1, "", ""};
    char block[4096];
    ssize_t got;
    while ((got = read(out[0], block, sizeof block)) > 0)
      run.output.append(block, static_cast<std::size_t>(got));
    close(out[0]);
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    run.errors = Contents(errors.get());
    return run;
  }

  std::string dir_;
};

#endif
