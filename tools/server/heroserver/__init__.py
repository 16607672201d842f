"""The embedded game server: the centre, login, character and game servers and the HTTP update
server that a developer runs beside the client on one machine (127.0.0.1 only)."""
