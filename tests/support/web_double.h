// Starts and stops the local HTTPS web-service double (web_double.py) for a test.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "engine/io/json.h"

namespace rk::test {

struct WebDoubleOptions {
    std::string postKey = "0123456789abcdef0123456789abcdef";  // 32 bytes
    std::string postIv = "fedcba9876543210";                  // 16 bytes
    bool wrongHostName = false;  // serve a certificate issued for another host name
};

class WebDouble {
public:
    explicit WebDouble(WebDoubleOptions options = {});
    ~WebDouble();
    WebDouble(const WebDouble&) = delete;
    WebDouble& operator=(const WebDouble&) = delete;

    // Makes the certificates (once per process), starts the server and waits until it listens.
    bool start();
    void stop();

    int port() const { return port_; }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_); }
    // The CA that signed the server's certificate, and one that did not.
    static std::string caFile();
    static std::string otherCaFile();
    const WebDoubleOptions& options() const { return options_; }
    const std::string& error() const { return error_; }

    // Replaces the answers: "motd", "servers" [{name, level, type, players, url}], "records" {level: {...}},
    // "accounts" {handle: {password, token}}, "best" {level: score}, "banned" [texts], "listingAccepted",
    // and "failures" {path: {"delay": s} | {"status": n, "body": text} | {"body": text} | {"close": true}}.
    void setScript(const Json& script);
    // Every request so far: {method, path, query, headers, body, plain (decrypted text), data (its JSON)}.
    std::vector<Json> requests() const;

private:
    WebDoubleOptions options_;
    std::string dir_;
    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
    std::string error_;
};

// A loopback port on which nothing listens (bound briefly and released).
int unusedLoopbackPort();

}  // namespace rk::test
