#!/usr/bin/python3
"""Runs every benchmark side by side on one local gateway and prints one table of medians and ratios.

Velkora is measured through the loaded module (velkora_driver), against boto3 (boto3_driver.py),
the floor of a bare libcurl loop (floor_driver) and, for large objects, curl's own command. The
large objects also go over a network-like link: the shaped relay (shaped_relay) in front of the
gateway.
"""
import argparse
import contextlib
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
import uuid

from boto3_driver import make_client

HERE = os.path.dirname(os.path.abspath(__file__))
os.environ["AWS_EC2_METADATA_DISABLED"] = "true"

FULL = {"runs": 3, "large_runs": 2, "small_count": 300, "list_keys": 10000,
        "large_mib": {"loopback": 1024, "network-like": 256}}
SMOKE = {"runs": 1, "large_runs": 1, "small_count": 5, "list_keys": 30,
         "large_mib": {"loopback": 9, "network-like": 2}}

# Every connection of the network-like link, each direction: its rate and its delay.
NETWORK_LIKE = {"bytes-per-second": 25_000_000, "delay-ms": 10}
RELAY_LIMIT_S = 1800  # the relay stops by itself then, should this runner not stop it

GOALS = {  # measurement: (ratio name, at most)
    "small": [("velkora/boto3", 0.5), ("velkora/floor", 1.2)],
    "list": [("velkora/boto3", 0.5)],
    ("loopback", "get"): [("velkora/curl", 1.0)],
    ("loopback", "put"): [("velkora/curl", 1.05)],
    ("network-like", "get"): [("velkora/curl", 0.2), ("velkora/boto3", 1.0)],
    ("network-like", "put"): [("velkora/curl", 1.05)],
}
# Shown beside the goals of the large objects, without a goal of their own.
LARGE_SHOWN = ["velkora/curl", "velkora/boto3"]
STARTUP_GOAL_S = 0.050
MEMORY_GOAL_MIB = 64


def read_env(path):
    env = {}
    with open(path) as lines:
        for line in lines:
            name, _, value = line.strip().partition("=")
            if name:
                env[name] = value
    return env


class Bench:
    def __init__(self, args, env, sizes):
        self.args, self.env, self.sizes = args, env, sizes
        self.work = tempfile.mkdtemp(prefix="velkora-bench-")
        self.rows = []

    def client(self, endpoint, ca):
        # Enough connections for the threads that seed the listing bucket.
        return make_client(endpoint, self.env["AWS_ACCESS_KEY_ID"],
                           self.env["AWS_SECRET_ACCESS_KEY"], ca, connections=32)

    def transports(self):
        yield "http", self.env["AWS_ENDPOINT_URL"], ""
        if self.env.get("VELKORA_S3_HTTPS_ENDPOINT"):
            yield "https", self.env["VELKORA_S3_HTTPS_ENDPOINT"], self.env["VELKORA_S3_CA_BUNDLE"]

    def driver(self, tool, op, endpoint, ca, **extra):
        """Runs one driver process; answers its JSON, wall seconds and peak resident KiB."""
        common = ["--access-key", self.env["AWS_ACCESS_KEY_ID"], "--secret-key",
                  self.env["AWS_SECRET_ACCESS_KEY"], "--work-dir", self.work]
        for name, value in extra.items():
            common += ["--" + name.replace("_", "-"), str(value)]
        child_env = dict(os.environ)
        if tool == "velkora":
            command = [os.path.join(self.args.build, "bench", "velkora_driver"), op, "--plugin",
                       os.path.join(self.args.build, "plugin", "Velkora.fmx")] + common
            child_env["AWS_ENDPOINT_URL"] = endpoint
            if ca:
                child_env["AWS_CA_BUNDLE"] = ca
        elif tool == "boto3":
            command = ["/usr/bin/python3", os.path.join(HERE, "boto3_driver.py"), op,
                       "--endpoint", endpoint, "--ca-bundle", ca] + common
        else:
            command = [os.path.join(self.args.build, "bench", "floor_driver"), op,
                       "--endpoint", endpoint, "--ca-bundle", ca] + common
        return self.run(command, child_env, parse=True)

    def run(self, command, env=None, parse=False):
        # /usr/bin/time reports the child's own peak: a child forked from this Python process
        # would inherit the parent's peak in its rusage.
        peak_file = os.path.join(self.work, "peak")
        started = time.perf_counter()
        process = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak_file] + command,
                                 env=env, capture_output=True, text=True)
        wall = time.perf_counter() - started
        if process.returncode != 0:
            sys.exit(f"{' '.join(command[:2])} failed: {process.stderr.strip() or process.stdout.strip()}")
        with open(peak_file) as peak:
            peak_kib = int(peak.read().split()[-1])
        return (json.loads(process.stdout) if parse else None), wall, peak_kib

    def record(self, measurement, transport, unit, values, goals, velkora_at_most=None,
               link="loopback", shown=()):
        """goals: ratio limits ("velkora/boto3", 0.5); velkora_at_most: a limit on the value itself;
        shown: ratios given without a goal."""
        row = {"measurement": measurement, "transport": transport, "link": link, "unit": unit,
               "values": values}
        if velkora_at_most is not None:
            row["goals"] = {"velkora": velkora_at_most}
        for name, limit in list(goals) + [(name, None) for name in shown]:
            left, right = name.split("/")
            if left in values and right in values and values[right] > 0:
                row.setdefault("ratios", {})[name] = values[left] / values[right]
                if limit is not None:
                    row.setdefault("goals", {})[name] = limit
        self.rows.append(row)

    def fresh_bucket(self, client, label):
        name = f"bench-{label}-{uuid.uuid4().hex[:10]}"
        client.create_bucket(Bucket=name)
        return name

    def small(self):
        with open(os.path.join(self.work, "small.bin"), "wb") as out:
            out.write(os.urandom(4096))
        for transport, endpoint, ca in self.transports():
            client = self.client(endpoint, ca)
            per_tool = {}
            for _ in range(self.sizes["runs"]):
                for tool in ("velkora", "boto3", "floor"):
                    bucket = self.fresh_bucket(client, "small")
                    answer, _, _ = self.driver(tool, "small", endpoint, ca, bucket=bucket,
                                               count=self.sizes["small_count"])
                    for op, seconds in answer.items():
                        per_tool.setdefault(op, {}).setdefault(tool, []).append(seconds)
            for op, tools in per_tool.items():
                values = {tool: statistics.median(samples) for tool, samples in tools.items()}
                self.record(f"small {op} 4 KiB", transport, "s/call", values, GOALS["small"])

    def listing(self):
        transport, endpoint, ca = next(self.transports())
        client = self.client(endpoint, ca)
        bucket = self.fresh_bucket(client, "list")
        from concurrent.futures import ThreadPoolExecutor

        with ThreadPoolExecutor(16) as pool:
            list(pool.map(lambda i: client.put_object(Bucket=bucket, Key=f"k/{i:06d}", Body=b"x"),
                          range(self.sizes["list_keys"])))
        samples = {"velkora": [], "boto3": []}
        for _ in range(self.sizes["runs"]):
            for tool in samples:
                answer, _, _ = self.driver(tool, "list", endpoint, ca, bucket=bucket,
                                           count=self.sizes["list_keys"])
                samples[tool].append(answer["list"])
        values = {tool: statistics.median(s) for tool, s in samples.items()}
        self.record(f"list {self.sizes['list_keys']} keys", transport, "s", values, GOALS["list"])

    def curl_command(self, op, endpoint, ca, bucket, key):
        url = f"{endpoint}/{bucket}/{key}"
        # curl 7.88 signs but does not add the payload header that S3 requires.
        command = ["curl", "-sS", "-f", "--aws-sigv4", "aws:amz:us-east-1:s3", "--user",
                   f"{self.env['AWS_ACCESS_KEY_ID']}:{self.env['AWS_SECRET_ACCESS_KEY']}",
                   "-H", "x-amz-content-sha256: UNSIGNED-PAYLOAD"]
        if ca:
            command += ["--cacert", ca]
        if op == "large-get":
            command += ["-o", os.path.join(self.work, "large.out"), url]
        elif op == "large-put":
            command += ["-T", os.path.join(self.work, "large.bin"), url]
        else:
            command += ["-o", os.devnull, url]
        return self.run(command)

    @contextlib.contextmanager
    def network_like(self, endpoint):
        """The endpoint behind the network-like link, for as long as the block runs."""
        command = [os.path.join(self.args.build, "bench", "shaped_relay"), endpoint,
                   "--max-seconds", str(RELAY_LIMIT_S)]
        for name, value in NETWORK_LIKE.items():
            command += ["--" + name, str(value)]
        relay = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        try:
            shaped = relay.stdout.readline().strip()
            if not shaped:
                sys.exit("shaped_relay did not start")
            yield shaped
        finally:
            relay.stdin.close()  # its end of input: it stops
            relay.wait(timeout=60)

    def large(self):
        for link, mib in self.sizes["large_mib"].items():
            with open(os.path.join(self.work, "large.bin"), "wb") as out:
                block = os.urandom(1 << 20)
                for _ in range(mib):
                    out.write(block)
            # Over HTTP Velkora signs the body's SHA-256 where curl sends it unsigned; over HTTPS
            # both send it unsigned, so that row compares like with like.
            for transport, endpoint, ca in self.transports():
                if link == "loopback":
                    self.large_over(link, transport, endpoint, endpoint, ca, mib)
                    continue
                with self.network_like(endpoint) as shaped:
                    self.large_over(link, transport, endpoint, shaped, ca, mib)

    def large_over(self, link, transport, direct, endpoint, ca, mib):
        """The tools measured through endpoint; the bucket seeded and cleaned through direct."""
        client = self.client(direct, ca)
        bucket = self.fresh_bucket(client, "large")
        client.upload_file(os.path.join(self.work, "large.bin"), bucket, "seed")
        client.put_object(Bucket=bucket, Key="tiny", Body=b"x")
        idle = {
            "velkora": self.driver("velkora", "idle", endpoint, ca)[2],
            "boto3": self.driver("boto3", "idle", endpoint, ca)[2],
            "curl": self.curl_command("idle", endpoint, ca, bucket, "tiny")[2],
        }
        for op in ("large-get", "large-put"):
            wall = {tool: [] for tool in idle}
            peak = {tool: [] for tool in idle}
            for _ in range(self.sizes["large_runs"]):
                for tool in idle:
                    key = "seed" if op == "large-get" else f"up-{tool}"
                    if tool == "curl":
                        _, seconds, rss = self.curl_command(op, endpoint, ca, bucket, key)
                    else:
                        _, seconds, rss = self.driver(tool, op, endpoint, ca, bucket=bucket, key=key)
                    wall[tool].append(seconds)
                    peak[tool].append((rss - idle[tool]) / 1024)
                    if op == "large-put":
                        client.delete_object(Bucket=bucket, Key=key)
            name = f"{op[6:]} {mib} MiB"
            self.record(name, transport, "s", {t: statistics.median(s) for t, s in wall.items()},
                        GOALS[(link, op[6:])], link=link, shown=LARGE_SHOWN)
            self.record(name + " memory", transport, "MiB above idle",
                        {t: statistics.median(s) for t, s in peak.items()}, [], MEMORY_GOAL_MIB,
                        link=link)
        # The gateway keeps objects in memory: the seed goes before the next transport's.
        client.delete_object(Bucket=bucket, Key="seed")

    def startup(self):
        transport, endpoint, ca = next(self.transports())
        samples = {"velkora": [], "boto3": []}
        for _ in range(max(self.sizes["runs"], 3)):
            for tool in samples:
                samples[tool].append(self.driver(tool, "startup", endpoint, ca)[0]["startup"])
        self.record("start-up to first answer", transport, "s",
                    {t: statistics.median(s) for t, s in samples.items()}, [], STARTUP_GOAL_S)


def verdict(row):
    results = []
    for name, limit in row.get("goals", {}).items():
        value = row["ratios"][name] if "/" in name else row["values"][name]
        results.append(value <= limit)
    if not results:
        return ""
    return "met" if all(results) else "MISSED"


def print_table(rows):
    header = (f"{'measurement':<25} {'transport':<9} {'link':<12} {'velkora':>10} {'boto3':>10} "
              f"{'floor/curl':>10}  ratios")
    print(header)
    print("-" * len(header))
    for row in rows:
        v = row["values"]
        other = v.get("floor", v.get("curl"))
        cells = [f"{v[t]:10.4f}" if t in v else f"{'':>10}" for t in ("velkora", "boto3")]
        cells.append(f"{other:10.4f}" if other is not None else f"{'':>10}")
        goals = row.get("goals", {})
        ratios = ", ".join(f"{n} {r:.2f}" + (f" (goal <= {goals[n]})" if n in goals else "")
                           for n, r in row.get("ratios", {}).items())
        if not ratios and goals:
            ratios = f"goal velkora <= {goals['velkora']} {row['unit']}"
        print(f"{row['measurement']:<25} {row['transport']:<9} {row['link']:<12} {' '.join(cells)}  "
              f"{ratios} {verdict(row)}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--env", required=True, help="the gateway's env file")
    parser.add_argument("--build", required=True, help="the release build folder")
    parser.add_argument("--out", required=True, help="file for the JSON lines")
    parser.add_argument("--smoke", action="store_true", help="tiny sizes and counts")
    args = parser.parse_args()
    bench = Bench(args, read_env(args.env), SMOKE if args.smoke else FULL)
    for step in (bench.startup, bench.small, bench.listing, bench.large):
        started = time.perf_counter()
        step()
        print(f"bench: {step.__name__} took {time.perf_counter() - started:.0f} s", file=sys.stderr)
    with open(args.out, "w") as out:
        for row in bench.rows:
            out.write(json.dumps(row) + "\n")
    print_table(bench.rows)
    subprocess.run(["rm", "-rf", bench.work], check=False)


if __name__ == "__main__":
    main()
