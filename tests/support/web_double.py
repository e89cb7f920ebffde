#!/usr/bin/env python3
"""Local HTTPS stand-in for the web service, for tests.

Serves the service's paths on 127.0.0.1 over TLS with a certificate made at test time, decrypts posted
bodies (Base64, then AES-256-CBC under the key and IV given on the command line, via the openssl
command), appends every request to a JSON-lines file and answers from a JSON script file that the test
may rewrite between requests. Prints "PORT <n>" once it listens.
"""
import argparse
import base64
import binascii
import json
import os
import ssl
import subprocess
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

RECORD_KEYS = ["score0", "score1", "score2", "scoreusername0", "scoreusername1", "scoreusername2",
               "time0", "timeusername0", "totaldead0", "totaldeadusername0", "coptotal0", "copusername0",
               "loot0", "lootusername0", "graffiti0", "graffitiusername0", "tvs0", "tvsusername0",
               "streak0", "streakusername0"]

POST_PATHS = {"/scores/account.php", "/scores/submit.php", "/scores/server_status.php",
              "/scores/onlinehighscores.php"}
GET_PATHS = {"/scores/servers.php", "/scores/scores.php"}


def load_script(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def decrypt(body, key_hex, iv_hex):
    try:
        cipher = base64.b64decode(body, validate=True)
    except (binascii.Error, ValueError):
        return None
    if not cipher:
        return None
    done = subprocess.run(["openssl", "enc", "-d", "-aes-256-cbc", "-K", key_hex, "-iv", iv_hex],
                          input=cipher, capture_output=True)
    if done.returncode != 0:
        return None
    try:
        return done.stdout.decode("ascii")
    except UnicodeDecodeError:
        return None


def lines_to_fields(text):
    """"KEY: value" or "Key:value" lines as a dict keyed by the upper-case key."""
    fields = {}
    for line in text.split("\n"):
        if ":" in line:
            k, v = line.split(":", 1)
            fields[k.strip().upper()] = v[1:] if v.startswith(" ") else v
    return fields


class Handler(BaseHTTPRequestHandler):
    server_version = "WebDouble/1"

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        self.handle_request("GET")

    def do_POST(self):
        self.handle_request("POST")

    def handle_request(self, method):
        opts = self.server.opts
        script = load_script(opts.script)
        parts = urlsplit(self.path)
        path = parts.path
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length > 0 else b""
        body = raw.decode("latin-1")
        plain = decrypt(body, opts.key_hex, opts.iv_hex) if method == "POST" else None
        data = None
        if plain is not None:
            try:
                data = json.loads(plain)
            except ValueError:
                data = None
        record = {"method": method, "path": path, "query": parts.query,
                  "headers": {k: v for k, v in self.headers.items()},
                  "body": body, "plain": plain, "data": data}
        with self.server.lock:
            with open(opts.records, "a", encoding="utf-8") as f:
                f.write(json.dumps(record) + "\n")

        failure = script.get("failures", {}).get(path)
        if failure:
            if failure.get("delay"):
                time.sleep(float(failure["delay"]))
            if failure.get("close"):
                self.close_connection = True
                self.connection.close()
                return
            if "status" in failure or "body" in failure:
                self.reply(int(failure.get("status", 200)), failure.get("body", ""), "text/html")
                return

        if method == "GET" and path in GET_PATHS:
            self.reply_json(200, self.answer_get(path, parse_qs(parts.query), script))
        elif method == "POST" and path in POST_PATHS:
            if data is None or not isinstance(data, dict) or "data" not in data:
                self.reply(400, "bad body", "text/plain")
            else:
                self.reply_json(200, self.answer_post(path, data["data"], script))
        elif path in GET_PATHS or path in POST_PATHS:
            self.reply(405, "method not allowed", "text/plain")
        else:
            self.reply(404, "not found", "text/plain")

    def answer_get(self, path, query, script):
        if path == "/scores/servers.php":
            out = {"motd": script.get("motd", "")}
            for i, s in enumerate(script.get("servers", [])):
                out["game_name_%d" % i] = s.get("name", "")
                out["game_level_%d" % i] = s.get("level", "")
                out["game_type_%d" % i] = s.get("type", "")
                out["game_players_%d" % i] = s.get("players", "")
                out["game_url_%d" % i] = s.get("url", "")
            return out
        level = (query.get("level") or [""])[0]
        out = {k: "" for k in RECORD_KEYS}
        out.update(script.get("records", {}).get(level, {}))
        return out

    def answer_post(self, path, payload, script):
        accounts = script.get("accounts", {})
        if path == "/scores/account.php":
            fields = lines_to_fields(payload if isinstance(payload, str) else "")
            handle, password = fields.get("LOGIN", ""), fields.get("PASSWORD", "")
            acc = accounts.get(handle)
            if acc and acc.get("password") == password:
                return ["ok", "Welcome back, %s!" % handle, acc.get("token", "")]
            return ["error", "Login failed: wrong handle or password."]
        if path == "/scores/submit.php":
            fields = lines_to_fields(payload if isinstance(payload, str) else "")
            acc = accounts.get(fields.get("HANDLE", ""))
            if not acc or acc.get("password") != fields.get("PASSWORD", ""):
                return ["error", "Wrong handle or password."]
            level, score = fields.get("LEVEL", ""), int(fields.get("SCORE", "0") or 0)
            best = self.server.best.setdefault(level, int(script.get("best", {}).get(level, 0)))
            message = "Score submitted successfully."
            if score > best:
                self.server.best[level] = score
                message += " HIGH SCORE!"
            return ["ok", message]
        if path == "/scores/server_status.php":
            if not script.get("listingAccepted", True):
                return ["error", "Listing refused."]
            banned = script.get("banned", [])
            text = "Successfully listed"
            if banned:
                text += "/////" + "/////".join(banned) + "/////"
            return ["ok", text]
        count = len(payload) if isinstance(payload, list) else 0
        return ["ok", "Recorded %d scores." % count]

    def reply_json(self, status, value):
        self.reply(status, json.dumps(value), "application/json")

    def reply(self, status, text, content_type):
        data = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(data)


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # refused handshakes and dropped clients are part of the tests


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cert", required=True)
    ap.add_argument("--key", required=True)
    ap.add_argument("--key-hex", required=True)
    ap.add_argument("--iv-hex", required=True)
    ap.add_argument("--script", required=True)
    ap.add_argument("--records", required=True)
    opts = ap.parse_args()

    server = Server(("127.0.0.1", 0), Handler)
    server.opts = opts
    server.lock = threading.Lock()
    server.best = {}
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(opts.cert, opts.key)
    server.socket = ctx.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever(poll_interval=0.05)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
