"""The benchmarks' shared main honours the benchmark library's own flags and
still exits with 1 when a benchmark reports that its work failed."""
import json
import os
import subprocess
import sys

probe = sys.argv[1]


def run(*args, fail=False):
    env = dict(os.environ)
    env.pop("KASA_PROBE_FAIL", None)
    if fail:
        env["KASA_PROBE_FAIL"] = "1"
    return subprocess.run([probe, *args], env=env, capture_output=True, text=True)


done = run("--benchmark_format=json")
assert done.returncode == 0, done.stderr
names = [b["name"] for b in json.loads(done.stdout)["benchmarks"]]
assert names == ["Works/iterations:10", "FailsWhenAsked/iterations:10"], names

failed = run("--benchmark_format=json", fail=True)
assert failed.returncode == 1, failed.returncode
errors = [b for b in json.loads(failed.stdout)["benchmarks"] if b.get("error_occurred")]
assert [b["error_message"] for b in errors] == ["asked to fail"], errors

console = run(fail=True)
assert console.returncode == 1 and "asked to fail" in console.stdout, console.stdout
assert not console.stdout.lstrip().startswith("{"), console.stdout

assert run("--no_such_flag").returncode == 1
print("ok")
