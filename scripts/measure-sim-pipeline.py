#!/usr/bin/env python3
"""Resident memory of audio-server-sim under a client that pipelines queries and never reads.

    scripts/measure-sim-pipeline.py <path to audio-server-sim> [queries] [seconds]

Logs in, writes all queries ("select * from ipamp") in one go from a second thread, reads
nothing, and samples the server's VmRSS until it stops growing or the time is up. Prints the
server's peak and final resident size.
"""
import hashlib, hmac, re, socket, subprocess, sys, threading, time


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return -1


def main():
    binary = sys.argv[1]
    queries = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 30
    sim = subprocess.Popen([binary, "--port", "0", "--quiet"], stdout=subprocess.PIPE, text=True)
    port = int(re.search(r":(\d+)$", sim.stdout.readline().strip()).group(1))
    s = socket.create_connection(("127.0.0.1", port))
    t = time.strftime("%Y-%m-%d %H:%M:%S")
    proof = hmac.new(b"admin123", f"Name$admin$PassWord$admin123$Time${t}".encode(),
                     hashlib.sha1).hexdigest()
    body = f'{{"Name":"admin","PassWord":"{proof}","Time":"{t}"}}\n'
    s.sendall((f"LOGIN DBP/1.0\r\nCSeq: 1\r\nPacket-Type:TalkManagerLogin\r\n"
               f"Content-Length:{len(body)}\r\n\r\n{body}").encode())
    reply = s.recv(4096)
    assert reply.startswith(b"DBP/1.0 200 OK"), reply
    sql = "select * from ipamp"
    batch = "".join(f"GET DBP/1.0\r\nCSeq: {i}\r\nPacket-Type:SqlConfig\r\n"
                    f"Packet-Subtype: TerminalList\r\nContent-Length:{len(sql)}\r\n\r\n{sql}"
                    for i in range(2, queries + 2)).encode()
    def write():
        try:
            s.sendall(batch)
        except OSError:
            pass  # the server went away at the end of the measurement

    threading.Thread(target=write, daemon=True).start()
    start = time.time()
    base = status_kib(sim.pid, "VmRSS")
    last, stable_since = base, time.time()
    while time.time() - start < seconds:
        time.sleep(0.2)
        rss = status_kib(sim.pid, "VmRSS")
        if abs(rss - last) > 1024:
            last, stable_since = rss, time.time()
        elif time.time() - stable_since > 3:
            break
    print(f"queries {queries}: server RSS before {base / 1024:.1f} MiB, "
          f"peak {status_kib(sim.pid, 'VmHWM') / 1024:.1f} MiB, "
          f"now {status_kib(sim.pid, 'VmRSS') / 1024:.1f} MiB "
          f"after {time.time() - start:.1f} s")
    sim.terminate()
    sim.wait()


if __name__ == "__main__":
    main()
