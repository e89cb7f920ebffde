// What an online match costs its host: a dedicated server with a level loaded and 1, 4 or 16 idle clients joined
// over ENet on 127.0.0.1, each client a process of its own, every machine on the fixed 60 Hz step. Counters:
// - host_cpu_ms_per_tick: CPU time of the host's own frames (its scene, its sends and receives), per tick;
// - bytes_per_client_per_s: bytes the host's transport sent (ENet headers included) per client per second.
// Every machine runs in real time, as it does in play (ENet's pings and acknowledgements keep the wall clock); one
// benchmark iteration is three seconds of the match (a longer run for a profile: --benchmark_min_time counts the
// runner's CPU, a few percent of the wall time). The runs of a level share one match that gains clients from run to
// run; the joins and a settling second are not measured. Level 15's chase starts with the first client and
// gains bike bombers up to the host's bound within seconds: its runs begin after 15 s of it, so that each of
// them measures the chase at its full size and not the moment the benchmark happens to reach.
// The host's CPU is its own thread's (CLOCK_THREAD_CPUTIME_ID) around its frames only, pacing sleeps excluded; the
// clients are processes forked before the host is built, so they share none of its pages and the host pays for
// no copy-on-write of them.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/net/enet_transport.h"
#include "game/level/main_game.h"
#include "game/net/network.h"
#include "game/shell/real_main.h"
#include "game/shell/slideshow.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kTicksPerIteration = 180;  // three seconds: one iteration is enough for the runner
constexpr std::size_t kMaxClients = 16;

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Machine {
    rk::SceneTree tree;
    game::REALMain* root = nullptr;

    explicit Machine(std::vector<std::string> args) {
        game::ShellSetup s;
        s.args = std::move(args);
        s.keepWindowed = true;
        s.seed = 11;
        root = tree.root()->addChild(std::make_unique<game::REALMain>(std::move(s)));
    }
    game::Network& net() { return root->network(); }
    game::MainGame* level() { return root->newGame.get(); }
};

// A client in a process of its own, as a player's machine is: through the splash screens and the intro to the
// title screen, a join, then idle frames in real time until its host goes or the benchmark ends.
[[noreturn]] void runClient(int port, pid_t parent) {
    Machine c(std::vector<std::string>{"rackavale"});
    for (double t = 0; t < 3.3; t += kFrame) c.tree.frame(kFrame);
    if (game::Slideshow* show = c.root->theSlideshow.get()) show->loadlevel();
    for (int k = 0; k < 3; ++k) c.tree.frame(kFrame);
    c.net().thePort = port;
    if (!c.net().start_client("127.0.0.1")) std::_Exit(1);
    auto next = std::chrono::steady_clock::now();
    for (bool joined = false;;) {
        c.tree.frame(kFrame);
        joined = joined || c.net().connectionStatus == 2;
        if (getppid() != parent || (joined && c.net().connectionType != 2)) std::_Exit(0);
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
}

class Match {
public:
    explicit Match(int level) : chaseSettle_(level == 15 ? 15.0 : 0.0) {
        rk::EnetTransport probe{"probe"};
        if (probe.createServer(0, 1, "127.0.0.1") != rk::NetError::Ok) return;
        const int port = probe.localPort();
        probe.close();
        for (std::size_t k = 0; k < kMaxClients; ++k) {
            if (!forkWaitingClient(port)) return;
        }
        host_ = std::make_unique<Machine>(std::vector<std::string>{
            "rackavale", "--server", "LEVEL=" + std::to_string(level), "MODE=0", "PORT=" + std::to_string(port)});
        next_ = Clock::now();
        for (int k = 0; k < 20; ++k) pacedTick();
        port_ = port;
    }
    ~Match() {
        for (const Waiting& w : waiting_) close(w.go);  // a client never started reads the end and leaves
        for (pid_t pid : clients_) kill(pid, SIGKILL);
        for (const Waiting& w : waiting_) waitpid(w.pid, nullptr, 0);
        for (pid_t pid : clients_) waitpid(pid, nullptr, 0);
    }

    // Starts clients until there are `count` and waits for them to be in the game (a record each on the host),
    // then lets the match settle for a second; false when they do not all join within 30 s. The host admits a
    // few half-joined connections per address at a time, so the clients start two at a time.
    bool haveClients(std::size_t count) {
        if (port_ == 0 || !host_->level() || count > kMaxClients) return false;
        if (clients_.size() >= count) return true;
        next_ = Clock::now();
        bool joined = false;
        for (int k = 0; k < 30 * 60 && !joined; ++k) {
            const std::size_t in = host_->net().totalPlayers.size();
            while (clients_.size() < count && clients_.size() < in + 2) {
                if (!startWaitingClient()) return false;
            }
            pacedTick();
            joined = host_->net().totalPlayers.size() >= count;
        }
        for (int k = 0; k < 60; ++k) pacedTick();
        for (; chaseSettle_ > 0; chaseSettle_ -= kFrame) pacedTick();
        return joined;
    }

    // One host tick on the fixed step in real time, as the server runs it; returns its CPU seconds.
    double pacedTick() {
        const double before = threadCpuSeconds();
        hostFrame();
        const double cpu = threadCpuSeconds() - before;
        next_ += std::chrono::microseconds(16667);
        const auto now = Clock::now();
        if (next_ > now) {
            std::this_thread::sleep_until(next_);
        } else if (now - next_ > std::chrono::milliseconds(100)) {
            next_ = now;  // far behind: no catching up in a burst
        }
        return cpu;
    }

    std::size_t clients() const { return clients_.size(); }
    std::uint64_t hostBytesSent() { return host_->net().transport().bytesSent(); }

private:
    // A client process that waits on a pipe for its start.
    struct Waiting {
        pid_t pid;
        int go;
    };

    bool forkWaitingClient(int port) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            return false;
        }
        if (pid == 0) {
            close(fds[1]);
            for (const Waiting& w : waiting_) close(w.go);
            char go = 0;
            if (read(fds[0], &go, 1) != 1) std::_Exit(0);
            close(fds[0]);
            runClient(port, parent);
        }
        close(fds[0]);
        waiting_.push_back({pid, fds[1]});
        return true;
    }

    bool startWaitingClient() {
        if (waiting_.empty()) return false;
        const Waiting w = waiting_.front();
        waiting_.erase(waiting_.begin());
        const char go = 1;
        const bool ok = write(w.go, &go, 1) == 1;
        close(w.go);
        clients_.push_back(w.pid);
        return ok;
    }

    // Apart, so that a profile can tell the host's frame from the rest.
    [[gnu::noinline]] void hostFrame() { host_->tree.frame(kFrame); }

    using Clock = std::chrono::steady_clock;
    std::unique_ptr<Machine> host_;
    std::vector<Waiting> waiting_;
    std::vector<pid_t> clients_;
    int port_ = 0;
    double chaseSettle_;  // seconds of play before the first measured run
    Clock::time_point next_;
};

// The runs of a level share its match, which gains clients from run to run. The last match is freed at exit
// before the game's own statics go.
std::unique_ptr<Match> match;
int matchLevel = -1;

Match& matchFor(int level) {
    if (matchLevel != level) {
        match.reset();
        match = std::make_unique<Match>(level);
        if (matchLevel == -1) std::atexit([] { match.reset(); });
        matchLevel = level;
    }
    return *match;
}

void BM_Match(benchmark::State& state) {
    static const bool quiet = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        signal(SIGPIPE, SIG_IGN);  // a start written to a client that already left is only a failed start
        rk::setLogSink([](std::string_view text, bool isError) {
            if (isError) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        });
        return true;
    }();
    (void)quiet;
    const int level = static_cast<int>(state.range(0));
    const int clients = static_cast<int>(state.range(1));
    Match& match = matchFor(level);
    if (!match.haveClients(static_cast<std::size_t>(clients))) {
        state.SkipWithError("the match did not start");
        return;
    }
    double cpu = 0, sent = 0;
    std::int64_t ticks = 0;
    std::uint64_t sentSoFar = match.hostBytesSent();
    for (auto _ : state) {
        for (int k = 0; k < kTicksPerIteration; ++k) {
            cpu += match.pacedTick();
            // Counted tick by tick: a transport the host replaces (the next map) starts its count again.
            const std::uint64_t now = match.hostBytesSent();
            if (now >= sentSoFar) sent += static_cast<double>(now - sentSoFar);
            sentSoFar = now;
        }
        ticks += kTicksPerIteration;
    }
    const double seconds = static_cast<double>(ticks) * kFrame;
    state.counters["host_cpu_ms_per_tick"] = 1000 * cpu / static_cast<double>(ticks);
    state.counters["bytes_per_client_per_s"] = sent / static_cast<double>(match.clients()) / seconds;
}
BENCHMARK(BM_Match)
    ->Args({1, 1})->Args({1, 4})->Args({1, 16})
    ->Args({18, 1})->Args({18, 4})->Args({18, 16})
    ->Args({15, 1})->Args({15, 4})->Args({15, 16})
    ->Unit(benchmark::kMillisecond);

}  // namespace
