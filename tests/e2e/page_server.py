#!/usr/bin/env python3
"""Serves test pages on loopback and records what they report.

page_server.py ROOT REPORT_DIR [PORT]
  GET  /...          files under ROOT
  POST /report/NAME  the body is written to REPORT_DIR/NAME
Prints the port it listens on as its first line.
"""
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=sys.argv[1], **kwargs)

    def do_POST(self):
        if not self.path.startswith("/report/"):
            self.send_error(404)
            return
        name = os.path.basename(self.path[len("/report/"):]) or "report"
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with open(os.path.join(sys.argv[2], name + ".tmp"), "wb") as out:
            out.write(body)
        os.replace(os.path.join(sys.argv[2], name + ".tmp"), os.path.join(sys.argv[2], name))
        self.send_response(204)
        self.end_headers()

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


port = int(sys.argv[3]) if len(sys.argv) > 3 else 0
server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
