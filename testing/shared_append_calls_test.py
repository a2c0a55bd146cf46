"""BM_SharedAppendCalls says so when the kernel's count of system calls
could not be had: its label and a line on the error output give why, and
kernel_calls is left out rather than shown as nothing counted. The trace
folder is pointed (KASA_TRACING_DIR) at one the kernel's trace file system
is not mounted on, and at one whose tracepoint the kernel does not know."""
import json
import os
import subprocess
import sys
import tempfile

benchmark = sys.argv[1]
SKIP = 77


def run(tracing_dir):
    env = dict(os.environ, KASA_TRACING_DIR=tracing_dir)
    done = subprocess.run(
        [benchmark, "--benchmark_filter=BM_SharedAppendCalls/processes:1/work_us:0/", "--benchmark_format=json"],
        env=env, capture_output=True, text=True, timeout=240)
    return done, json.loads(done.stdout)["benchmarks"]


with tempfile.TemporaryDirectory() as folder:
    unknown = os.path.join(folder, "unknown")
    os.makedirs(os.path.join(unknown, "events/raw_syscalls/sys_enter"))
    with open(os.path.join(unknown, "events/raw_syscalls/sys_enter/id"), "w") as f:
        f.write("2147483000\n")
    cases = [
        ("not mounted", os.path.join(folder, "none"), "the kernel's trace file system is not mounted there"),
        ("unknown tracepoint", unknown, "the kernel refused to count"),
    ]
    for name, tracing_dir, why in cases:
        done, benchmarks = run(tracing_dir)
        assert len(benchmarks) == 1, (name, benchmarks)
        b = benchmarks[0]
        said = "BM_SharedAppendCalls/processes:1/work_us:0: kernel_calls not counted: "
        assert said in done.stderr and why in done.stderr, (name, done.stderr)
        if b.get("error_occurred"):
            # The traced run needs ptrace, which this machine does not allow.
            if "could not be traced" in b["error_message"]:
                print("skipped:", b["error_message"])
                sys.exit(SKIP)
            raise AssertionError((name, b["error_message"]))
        assert done.returncode == 0, (name, done.returncode, done.stderr)
        assert b["label"].startswith("kernel_calls not counted: ") and why in b["label"], (name, b.get("label"))
        assert "kernel_calls" not in b, (name, b)
        assert b["syscalls"] > 0, (name, b)
print("ok")
