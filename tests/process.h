// Running the game's start-up, or the game itself, in a child process and
// reading what it printed and how it ended: the start-up paths end the
// process's library session, print on the standard streams and decide the
// exit status, so they can only be watched from outside. Beside it, the few
// file helpers the tests share.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test_process {

struct Outcome {
    bool exited = false;     // ended through exit(), not by a signal or the time limit
    int status = -1;         // exit status when exited
    int signal = 0;          // the signal that ended it, if any
    bool timed_out = false;  // still running at the limit, and killed
    std::string out;         // standard output
    std::string err;         // standard error
};

inline std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh folder of its own under the system's temporary folder.
// The id of a process that has ended (until the system hands it out again).
inline pid_t ended_process_id()
{
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

inline std::string make_temp_dir()
{
    std::string pattern = "/tmp/rerador-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

inline void remove_tree(const std::string& dir)
{
    const std::string command = "rm -rf '" + dir + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "could not remove %s\n", dir.c_str());
    }
}

namespace detail {

// Waits for the child; kills it (by its pid) when the limit is reached.
inline void wait_for(pid_t pid, std::chrono::milliseconds limit, Outcome& outcome)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int wstatus = 0;
    while (waitpid(pid, &wstatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            outcome.timed_out = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(wstatus)) {
        outcome.exited = true;
        outcome.status = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
        outcome.signal = WTERMSIG(wstatus);
    }
}

// Forks with the child's standard output and error going to files of dir;
// the child runs in_child and never returns from here, the parent runs
// while_running (if any) and then waits.
inline Outcome fork_captured(const std::string& dir, std::chrono::milliseconds limit,
                             const std::function<void()>& in_child,
                             const std::function<void(pid_t)>& while_running = nullptr)
{
    const std::string out_path = dir + "/stdout";
    const std::string err_path = dir + "/stderr";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::abort();
    }
    if (pid == 0) {
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        close(out);
        close(err);
        in_child();
        _exit(127);
    }
    if (while_running) {
        while_running(pid);
    }
    Outcome outcome;
    wait_for(pid, limit, outcome);
    outcome.out = read_file(out_path);
    outcome.err = read_file(err_path);
    return outcome;
}

}  // namespace detail

// Runs body in a child process and ends the child with exit(body()), so that
// the library's exit handlers run as they do after main. while_running gets
// the child's pid as soon as it is started.
inline Outcome run_in_child(const std::string& dir, std::chrono::milliseconds limit,
                            const std::function<int()>& body,
                            const std::function<void(pid_t)>& while_running = nullptr)
{
    return detail::fork_captured(
        dir, limit, [&] { std::exit(body()); }, while_running);
}

// Starts program in cwd with the given environment changes: "NAME=value"
// sets, a bare "NAME" unsets; and with ARGS as its arguments.
inline Outcome run_program(const std::string& program, const std::string& cwd,
                           const std::vector<std::string>& env_changes,
                           std::chrono::milliseconds limit, const std::string& capture_dir,
                           const std::vector<std::string>& args = {})
{
    return detail::fork_captured(capture_dir, limit, [&] {
        for (const std::string& change : env_changes) {
            const auto eq = change.find('=');
            if (eq == std::string::npos) {
                unsetenv(change.c_str());
            } else {
                setenv(change.substr(0, eq).c_str(), change.substr(eq + 1).c_str(), 1);
            }
        }
        if (chdir(cwd.c_str()) != 0) {
            std::perror("chdir");
            _exit(126);
        }
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        std::perror("execv");
        _exit(126);
    });
}

// Number of line ends in text.
inline int count_lines(const std::string& text)
{
    int lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// Whether text is one line of its own: something, and no line end.
inline bool one_line(const std::string& text)
{
    return !text.empty() && text.find('\n') == std::string::npos;
}

// The names in folder, "." and ".." left out, in byte order; none when the
// folder cannot be read.
inline std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace test_process
