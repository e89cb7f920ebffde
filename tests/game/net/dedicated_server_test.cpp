// The shipped program started as a dedicated server, a child process on a free 127.0.0.1 port, and two real
// clients in this process that join it over ENet and play a deathmatch to its end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "game/net/server_high_scores.h"
#include "net_fixture.h"

extern char** environ;

namespace game {
namespace {

using testing::Machine;

// The game program next to this test program's folder (build/rackavale beside build/tests/).
std::filesystem::path gameProgram() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : self.parent_path().parent_path() / "rackavale";
}

// `rackavale --server ...` as a child process, ended by its own pid when the test is done.
struct ServerProcess {
    pid_t pid = -1;
    std::filesystem::path log;

    explicit ServerProcess(const std::vector<std::string>& options) {
        const std::filesystem::path program = gameProgram();
        if (!std::filesystem::exists(program)) return;
        log = std::filesystem::temp_directory_path() / ("rk_server_" + std::to_string(::getpid()) + ".log");
        std::vector<std::string> args{program.string(), "--server"};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
        for (char** e = environ; *e; ++e) {
            if (std::string_view(*e).starts_with("SDL_")) continue;
            env.emplace_back(*e);
        }
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~ServerProcess() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            for (int k = 0; k < 200 && ::waitpid(pid, &status, WNOHANG) == 0; ++k) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (::waitpid(pid, &status, WNOHANG) == 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
            }
        }
        std::error_code ec;
        if (!log.empty()) std::filesystem::remove(log, ec);
    }
    bool running() const { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }
    std::string output() const {
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Clients stepped at the host's own pace: the server runs on the wall clock.
struct RealTimeClients {
    std::vector<std::unique_ptr<Machine>> machines;
    bool stepUntil(const std::function<bool()>& done, double seconds) {
        const auto start = std::chrono::steady_clock::now();
        auto next = start;
        while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
            if (done()) return true;
            for (auto& m : machines) m->tree.frame(testing::kFrame);
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        return done();
    }
    Machine& join(int port, const std::string& name) {
        machines.push_back(Machine::atTitle());
        Machine& c = *machines.back();
        c.root->configUsername = name;
        c.net().thePort = port;
        EXPECT_TRUE(c.net().start_client("127.0.0.1"));
        EXPECT_TRUE(stepUntil([&] { return c.net().connectionStatus == 2 && c.player(); }, 20)) << name << " joined";
        return c;
    }
};

TEST(OnlineMatch, TheDedicatedServerProgramHostsADeathmatchToItsResults) {
    const int port = testing::freePort();
    ServerProcess server({"LEVEL=1", "MODE=1", "PORT=" + std::to_string(port), "TIME=14"});
    ASSERT_GT(server.pid, 0) << "the game program " << gameProgram() << " did not start";
    RealTimeClients clients;
    clients.stepUntil([] { return false; }, 1.0);  // the server loads its level
    ASSERT_TRUE(server.running()) << server.output();

    Machine& a = clients.join(port, "ALICE");
    Machine& b = clients.join(port, "BOB");
    const std::int64_t idA = a.net().myNetworkID, idB = b.net().myNetworkID;
    ASSERT_TRUE(clients.stepUntil([&] { return a.avatarOf(idB) && b.avatarOf(idA); }, 5)) << "they see each other";

    // ALICE's blasts kill BOB: the kill line reaches both feeds and BOB learns who defeated him.
    const std::string line = "ALICE\ndefeated\nBOB";
    bool killed = false;
    for (int k = 0; k < 40 && !killed; ++k) {
        a.net().client_send_request(
            {{"ac", "g_s"}, {"i", "Player_" + std::to_string(idB)}, {"bw", "explode"}, {"u", 1}, {"x", 0}, {"y", 0}});
        killed = clients.stepUntil([&] { return testing::feedShows(a, line) && testing::feedShows(b, line); }, 0.15);
    }
    ASSERT_TRUE(killed) << server.output();
    EXPECT_TRUE(testing::shownMessage(b).starts_with("Defeated by ALICE"));

    // The server's clock ends the match: each client pauses behind results that credit ALICE's kill.
    for (Machine* m : {&a, &b}) {
        ASSERT_TRUE(clients.stepUntil([&] {
            auto* o = dynamic_cast<ServerHighScores*>(m->level()->serverHighScores.get());
            return o && !o->icon()->visible();
        }, 20)) << server.output();
        auto* overlay = dynamic_cast<ServerHighScores*>(m->level()->serverHighScores.get());
        EXPECT_NE(overlay->stats()->text().find("ALICE (100)"), std::string::npos) << overlay->stats()->text();
        EXPECT_TRUE(m->tree.isPaused());
    }
    EXPECT_TRUE(server.running());
}

}  // namespace
}  // namespace game
