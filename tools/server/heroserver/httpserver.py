"""What the embedded server's HTTP listeners (the update server, the payment server) stand on."""

import http.server
import threading


class ThreadedHttpServer:
    """An HTTP server on its own thread, a thread per request; port 0 takes a free one."""

    def __init__(self, handler, host, port, name):
        self.httpd = http.server.ThreadingHTTPServer((host, port), handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self._thread = threading.Thread(target=self.httpd.serve_forever, name=name, daemon=True)

    def start(self):
        self._thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()
