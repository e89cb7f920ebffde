// Process control and certificates for the web-service double.
#include "web_double.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

// Runs a Python HTTPS server as a child process and makes the certificates it serves with the
// openssl command. The certificates are shared by the whole test process, while each WebDouble
// owns a temporary folder, a child process and the read end of a pipe. Control goes from start(),
// which spawns the server and reads its port from the pipe, to stop(), which ends and reaps it.
// Meanwhile script and request log pass through files in the folder, so setScript() and requests()
// need no connection to the server.
extern char** environ;

namespace rk::test {
namespace {

namespace fs = std::filesystem;

// Two lowercase digits per byte, high half first: the character '0' (0x30) becomes "30". Hex lets
// key bytes that an argument could not carry, such as a zero byte, go on the command line.
std::string hexOf(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Unsigned matters: a negative char shifted right would index before the digit table.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// True just when the shell reports exit status 0; the output is thrown away, so callers learn that
// a command failed but not why.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Certificates made once per test process: a CA, a server certificate for 127.0.0.1 and localhost that it
// signs, one for another host name, and an unrelated CA.
struct Certificates {
    std::string dir;
    bool ok = false;

    Certificates() {
        char tmpl[] = "/tmp/rk_web_double_XXXXXX";
        // On failure dir stays empty and ok stays false, which the destructor and start() both
        // test.
        if (!::mkdtemp(tmpl)) return;
        dir = tmpl;
        // The quotes close before the slash, so d + "ca.key" still reaches the shell as one word.
        const std::string d = "'" + dir + "'/";
        const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
        auto ca = [&](const std::string& name) {
            return run("openssl req -x509 " + ec + "-keyout " + d + name + ".key -out " + d + name +
                       ".pem -days 3 -subj /CN=" + name +
                       " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
        };
        auto leaf = [&](const std::string& name, const std::string& san) {
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before openssl reads it.
            std::ofstream(dir + "/" + name + ".ext") << "subjectAltName=" << san
                                                     << "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
            return run("openssl req " + ec + "-keyout " + d + name + ".key -out " + d + name +
                       ".csr -subj /CN=" + name) &&
                   run("openssl x509 -req -in " + d + name + ".csr -CA " + d + "ca.pem -CAkey " + d +
                       "ca.key -CAcreateserial -days 3 -out " + d + name + ".pem -extfile " + d + name + ".ext");
        };
        // Order matters: leaf() signs with ca.pem and ca.key, so ca("ca") comes first, and the
        // first failure skips the rest.
        ok = ca("ca") && ca("other_ca") && leaf("server", "IP:127.0.0.1,DNS:localhost") &&
             leaf("wrong_name", "DNS:wrong-name.invalid");
    }
    ~Certificates() {
        std::error_code e;
        if (!dir.empty()) fs::remove_all(dir, e);
    }
};

Certificates& certificates() {
    // Built on the first call, which may come from caFile() before any start(), and removed with
    // its folder at process exit.
    static Certificates certs;
    return certs;
}

// A bare name is left for posix_spawnp to look up in PATH.
std::string pythonPath() { return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

}  // namespace

WebDouble::WebDouble(WebDoubleOptions options) : options_(std::move(options)) {}

WebDouble::~WebDouble() {
    // The server must be gone before the folder with its script and request log is deleted.
    stop();
    std::error_code e;
    if (!dir_.empty()) fs::remove_all(dir_, e);
}

std::string WebDouble::caFile() { return certificates().dir + "/ca.pem"; }
std::string WebDouble::otherCaFile() { return certificates().dir + "/other_ca.pem"; }

bool WebDouble::start() {
    stop();
    if (!certificates().ok) {
        error_ = "cannot make certificates with the openssl command";
        return false;
    }
    // The folder is made once per object, so a script set earlier survives a restart. The empty
    // object gives the server a script file to open from the beginning.
    if (dir_.empty()) {
        char tmpl[] = "/tmp/rk_web_double_run_XXXXXX";
        if (!::mkdtemp(tmpl)) {
            error_ = "cannot make a temporary folder";
            return false;
        }
        dir_ = tmpl;
        setScript(Json::object());
    }
    const std::string certDir = certificates().dir;
    // Both certificates are signed by the same CA, so with wrongHostName a client trusting
    // caFile() can object to the name alone.
    const std::string name = options_.wrongHostName ? "wrong_name" : "server";
    std::vector<std::string> args = {pythonPath(),
                                     std::string(RK_TEST_DIR) + "/support/web_double.py",
                                     "--cert", certDir + "/" + name + ".pem",
                                     "--key", certDir + "/" + name + ".key",
                                     "--key-hex", hexOf(options_.postKey),
                                     "--iv-hex", hexOf(options_.postIv),
                                     "--script", dir_ + "/script.json",
                                     "--records", dir_ + "/requests.jsonl"};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // list must end in null.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec keeps both original ends out of the child; the copy made on its stdout does
    // not carry the flag and stays open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error_ = "pipe failed";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const int rc = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // Stored before rc is checked, so a later stop() closes it after a failed spawn too. With the
    // parent's write end closed, a child that exits early shows up as end of file in the read
    // loop.
    out_ = pipeFds[0];
    if (rc != 0) {
        pid_ = -1;
        error_ = "cannot start python3";
        return false;
    }

    // Wait for "PORT <n>\n".
    std::string line;
    // The line may arrive in pieces. Each wait lasts up to 10 seconds, and a timeout, error or end
    // of file leaves the loop for the prefix check.
    while (line.find('\n') == std::string::npos) {
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) break;
        char buf[64];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    if (line.rfind("PORT ", 0) != 0) {
        error_ = "the double did not start: " + line;
        stop();
        return false;
    }
    // Skips the five characters of "PORT ", so "PORT 8443" gives 8443; text that is no number
    // gives 0 and start() returns false.
    port_ = std::atoi(line.c_str() + 5);
    return port_ > 0;
}

void WebDouble::stop() {
    // The guard is essential: kill() with -1 would signal every process the user may signal.
    // Resetting pid_, out_ and port_ makes repeated calls harmless.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        // Reaps the child so no zombie remains, trying again when a signal interrupts the wait.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    if (out_ >= 0) {
        ::close(out_);
        out_ = -1;
    }
    port_ = 0;
}

void WebDouble::setScript(const Json& script) {
    const std::string path = dir_ + "/script.json";
    {
        // Written aside and closed first, then renamed over the old file, so a reader sees either
        // the old script or the new one, not half of it.
        std::ofstream(path + ".tmp") << script.dump();
    }
    std::error_code e;
    fs::rename(path + ".tmp", path, e);
}

std::vector<Json> WebDouble::requests() const {
    std::vector<Json> out;
    std::ifstream in(dir_ + "/requests.jsonl");
    std::string line;
    while (std::getline(in, line)) {
        // Lines that do not parse, such as one still being written, are skipped; a missing log
        // gives an empty list.
        if (auto j = parseJson(line)) out.push_back(std::move(*j));
    }
    return out;
}

int unusedLoopbackPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return 0;
    // The zeroed port asks the system to pick a free one, which getsockname then reads back; 0 is
    // returned if any step fails.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
        port = ntohs(a.sin_port);
    }
    ::close(s);
    return port;
}

}  // namespace rk::test
